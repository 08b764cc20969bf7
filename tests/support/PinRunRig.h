#pragma once
// Everything a pin collector needs, wired to a FakePinterest: settings in a temporary data folder,
// the pin table from the catalogue, the run state, fetcher, run engine, pin details and search.
#include "FakePinterest.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "collectors/PinDetails.h"
#include "collectors/PinSearch.h"
#include "core/AppSettings.h"
#include "core/HttpFetcher.h"
#include "core/RunState.h"
#include "engine/RunEngine.h"
#include "table/GridCatalogue.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace tessaly::test {

// Waits in an event loop until `engine`'s run has ended; false on time-out.
// Tests dispatch on a short tick: the engine's behaviour is the same at any tick, and the
// product's 200 ms would only make them wait.
inline constexpr int kTestTickMs = 10;

inline bool waitForRun(RunEngine& engine, int timeoutMs = 60000) {
  if (!engine.isActive()) return true;
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&engine, &RunEngine::runFinished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  return finished;
}

struct PinRunRig {
  explicit PinRunRig(bool registerPins = true)
      : settings([this] {
          HostOverrides o;
          o.pinterest = fake.root();
          return o;
        }()),
        fetcher(settings.hosts(), run),
        engine(run, fetcher, port, nullptr, kTestTickMs),
        details(settings.hosts().pinterest),
        search(run, fetcher, engine, port, settings.hosts().pinterest) {
    catalogue.SetGrid(tables, QStringLiteral("PinGrid"), settings);
    if (registerPins) engine.registerKind(details.runKind());
    engine.setControlsState([this](const QString& s) { controls << s; });
  }
  ResultsTable& grid() { return *tables.GetGridObjectByName(QStringLiteral("PinGrid")); }

  FakePinterest fake;
  TempDataDir dataDir;
  AppSettings settings;
  RunState run;
  RecordingPort port;
  HttpFetcher fetcher;
  RunEngine engine;
  TableSet tables;
  GridCatalogue catalogue;
  PinDetails details;
  PinSearch search;
  QStringList controls;
};

}  // namespace tessaly::test
