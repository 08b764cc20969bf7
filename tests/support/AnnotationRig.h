#pragma once
// A workbench wired to a fake Pinterest with the annotation routes, a temporary data folder, the
// short test tick and an empty AnnotationGrid; waits for the annotation tool to go idle.
#include "FakeAnnotations.h"
#include "PinRunRig.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace tessaly::test {

struct AnnotationRig {
  explicit AnnotationRig(int threads = 5)
      : annotations(fake), bench(port, [&] {
          WorkbenchOptions o;
          o.overrides.pinterest = fake.root();
          o.overrides.shortlinkPrefix = fake.root() + QStringLiteral("/short");
          o.threads = threads;
          o.tickIntervalMs = kTestTickMs;
          return o;
        }()) {
    grid = &bench.freshTable(TableId::Annotations);
  }
  Annotations& tool() { return bench.annotations().collectors; }

  // Waits until no collector, detail run or extra pass is going; false on time-out.
  bool waitIdle(int timeoutMs = 60000) {
    QElapsedTimer t;
    t.start();
    while (!tool().idle() && t.elapsed() < timeoutMs) {
      QEventLoop loop;
      QTimer::singleShot(5, &loop, &QEventLoop::quit);
      loop.exec();
    }
    return tool().idle();
  }
  // Every cell of columns 1.. of every data row, row by row, the site root written ROOT.
  QList<QStringList> cells() const {
    QList<QStringList> out;
    for (int r = 1; r < grid->rowCount(); ++r) {
      QStringList row;
      // The fake's port differs from rig to rig; tables are compared without it.
      for (int c = 1; c < grid->colCount(); ++c)
        row << QString(grid->cell(c, r)).replace(fake.root(), QStringLiteral("ROOT"));
      out << row;
    }
    return out;
  }
  QString cell(const QString& title, int row) const;
  QStringList column(const QString& title) const {
    QStringList out;
    for (int r = 1; r < grid->rowCount(); ++r) out << cell(title, r);
    return out;
  }

  TempDataDir dataDir;
  FakePinterest fake;
  FakeAnnotations annotations;
  RecordingPort port;
  Workbench bench;
  ResultsTable* grid = nullptr;
};

inline QString AnnotationRig::cell(const QString& title, int row) const {
  const int c = GetColIndex(*grid, title);
  return c > 0 ? grid->cell(c, row) : QStringLiteral("<no column>");
}

}  // namespace tessaly::test
