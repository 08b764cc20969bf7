#pragma once
// The pin collector rig with a port that logs every status-line text (the category and link
// tests assert the progress texts in order), and the pin ids of the table.
#include "collectors/PinDetails.h"
#include "collectors/PinSearch.h"
#include "core/AppSettings.h"
#include "core/HttpFetcher.h"
#include "core/RunState.h"
#include "engine/RunEngine.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include "FakePinterest.h"
#include "PinRunRig.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include <functional>

namespace tessaly::test {

class LogPort : public RecordingPort {
public:
  QStringList status2;
  std::function<void(const QString&)> onStatus2;
  void status(int label, const QString& t) override {
    RecordingPort::status(label, t);
    if (label != 2) return;
    status2 << t;
    if (onStatus2) onStatus2(t);
  }
};

struct PinToolsHarness {
  TempDataDir dataDir;
  FakePinterest fake;
  AppSettings settings;
  TableSet tables;
  GridCatalogue catalogue;
  ResultsTable& grid;
  Hosts hosts;
  RunState run;
  HttpFetcher fetcher{hosts, run};
  LogPort port;
  RunEngine engine{run, fetcher, port, nullptr, kTestTickMs};
  PinDetails details;
  PinSearch pins;
  QStringList controls;

  PinToolsHarness()
      : grid(*tables.GetGridObjectByName(QStringLiteral("PinGrid"))),
        details(fake.root()),
        pins(run, fetcher, engine, port, fake.root()) {
    hosts.pinterest = fake.root();
    catalogue.SetDefaultGridCols();
    catalogue.SetGrid(tables, QStringLiteral("PinGrid"), settings);
    engine.registerKind(details.runKind());
    engine.setControlsState([this](const QString& s) { controls << s; });
  }
  ~PinToolsHarness() { HttpFetcher::waitForWorkers(); }

  bool waitForRun() { return test::waitForRun(engine); }

  // The pin ids of the data rows, in row order.
  QStringList pinIds() const {
    QStringList ids;
    const int col = GetColIndex(grid, QStringLiteral("Pin ID"));
    for (int row = 1; row < grid.rowCount(); ++row) {
      const QString id = PinSearch::pinIdFromCell(grid.cell(col, row));
      if (!id.isEmpty()) ids << id;
    }
    return ids;
  }
  QString cell(const char* title, int row) const {
    return grid.cell(GetColIndex(grid, QString::fromUtf8(title)), row);
  }
};

}  // namespace tessaly::test
