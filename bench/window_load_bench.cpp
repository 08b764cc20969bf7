// The real main window with a large pins project, as a user meets it: the project opened from Home
// (Ctrl+O), shown on the Pins tab, scrolled by jumps, paged through to the last row, sorted once by
// a header click and narrowed by one ready-made quick filter. Prints wall and CPU time of each step
// with the resident and peak memory (VmRSS, VmHWM from /proc/self/status) after it.
//
// Peak memory belongs to the whole process, so each run measures one row count. Run it under a
// display (Xvfb) to measure what a desktop does; the offscreen platform paints the same widgets:
//   Xvfb :71 -screen 0 1400x900x24 &
//   DISPLAY=:71 QT_QPA_PLATFORM=xcb build/release/bin/window_load_bench --rows 100000
// Options: --rows N (default 10000), --no-paging (skip paging through every row), --shots DIR (save
// a picture of the screen after each step, to see what was measured; the pictures' own memory then
// shows in the steps after the first).
// The project file is made by the program's own writer in a child process (so that making it does
// not count toward this one's peak) and kept in $TMPDIR (or /tmp) for later runs.
#include "PinsProjectFile.h"
#include "TempDataDir.h"
#include "app/MainForm.h"
#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "browser/WebPageView.h"
#include "core/SecretStore.h"
#include "files/FileMenus.h"
#include "filters/FilterCommands.h"
#include "filters/FilterNumberForm.h"
#include "grid/GridView.h"
#include "table/GridLookup.h"
#include "table/GridModel.h"
#include "table/ResultsTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

using namespace tessaly;

namespace {

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMb(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray key = QByteArray(field) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

double cpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

QString loadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

// One timed step: wall and CPU time from its start, memory after it.
class Step {
public:
  explicit Step(const char* name) : name_(name), cpu0_(cpuMs()) { wall_.start(); }
  void done(const QString& note = {}) {
    const double wall = double(wall_.nsecsElapsed()) / 1e6, cpu = cpuMs() - cpu0_;
    std::printf("%-34s %10.0f %10.0f %10.0f %10.0f  %s\n", name_, wall, cpu, statusMb("VmRSS"), statusMb("VmHWM"),
                qPrintable(note));
    std::fflush(stdout);
    if (!shots.isEmpty()) {
      // "quick filter Shares > 1,000" -> "quick-filter-Shares"
      QString file;
      for (const QString& word : QString::fromLatin1(name_).split(QLatin1Char(' '))) {
        const QString kept = word.section(QLatin1Char(':'), 0, 0).section(QLatin1Char(','), 0, 0);
        if (kept.isEmpty() || !kept.front().isLetter()) break;
        file += (file.isEmpty() ? QString() : QStringLiteral("-")) + kept;
        if (kept.size() != word.size()) break;
      }
      QGuiApplication::primaryScreen()->grabWindow(0).save(
          shots + QStringLiteral("/%1-%2.png").arg(++shotCount, 2, 10, QLatin1Char('0')).arg(file));
    }
  }

  static inline QString shots;  // where --shots puts its pictures; empty: none
  static inline int shotCount = 0;

private:
  const char* name_;
  double cpu0_;
  QElapsedTimer wall_;
};

// Lets queued work (the model reset's layout, the first-fill column fit) run, then paints the
// viewport at once: what the user sees when the step is over.
void settleAndPaint(gui::GridView* view) {
  QCoreApplication::processEvents();
  view->viewport()->repaint();
}

int makeProject(int rows) {
  test::TempDataDir data;
  AppSettings settings;
  GridCatalogue catalogue;
  const QString file = bench::pinsProjectFile(rows, settings, catalogue);
  std::printf("%s\n", qPrintable(file));
  return QFileInfo::exists(file) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  gui::WebPageView::prepareEngine();
  QApplication app(argc, argv);
  int rows = 10000;
  bool paging = true, makeOnly = false;
  const QStringList args = QCoreApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--rows") && i + 1 < args.size()) rows = args[++i].toInt();
    else if (args[i] == QLatin1String("--no-paging")) paging = false;
    else if (args[i] == QLatin1String("--make-only")) makeOnly = true;
    else if (args[i] == QLatin1String("--shots") && i + 1 < args.size()) Step::shots = args[++i];
    else {
      std::fprintf(stderr, "usage: window_load_bench [--rows N] [--no-paging] [--shots DIR]\n");
      return 2;
    }
  }
  if (rows < 1) return 2;
  if (makeOnly) return makeProject(rows);

  const QString file = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")) + QStringLiteral("/tessaly-bench-pins-") +
                       QString::number(rows) + QStringLiteral(".qzdf");
  if (!QFileInfo::exists(file)) {
    std::printf("making %s ...\n", qPrintable(file));
    std::fflush(stdout);
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--make-only"), QStringLiteral("--rows"), QString::number(rows)}) != 0) {
      std::fprintf(stderr, "could not make %s\n", qPrintable(file));
      return 1;
    }
  }

  std::printf("rows %d, file %.1f MB, platform %s, load average %s\n", rows,
              double(QFileInfo(file).size()) / (1024.0 * 1024.0), qPrintable(QGuiApplication::platformName()),
              qPrintable(loadAverage()));
  std::printf("%-34s %10s %10s %10s %10s\n", "step", "wall ms", "cpu ms", "RSS MB", "peak MB");

  test::TempDataDir data;  // before the window: it reads its folders at once
  QApplication::setQuitOnLastWindowClosed(false);
  Step start("window shown");
  auto form = std::make_unique<gui::MainForm>(std::make_unique<MemorySecretStore>());
  form->port().setBoxesSuppressed(true);
  form->show();
  QCoreApplication::processEvents();
  form->repaint();
  start.done();
  const double baseRss = statusMb("VmRSS");

  // Ctrl+O on Home: the file dialog answers the project; its table's tab comes to the front.
  Step load("open project, first screen painted");
  form->grids().files().setNextFileNames({file});
  if (!form->OpenProjectKeyPress()) {
    std::fprintf(stderr, "the project did not open\n");
    return 1;
  }
  ResultsTable* pins = &form->grids().table(TableId::Pins);
  gui::GridView* view = form->grids().view(TableId::Pins);
  if (!pins || !view || !view->isVisible() || view->gridModel()->rowCount() != rows) {
    std::fprintf(stderr, "the Pins table does not show %d rows\n", rows);
    return 1;
  }
  settleAndPaint(view);
  const double peakAfterLoad = statusMb("VmHWM"), rssAfterLoad = statusMb("VmRSS");
  load.done();

  QScrollBar* bar = view->verticalScrollBar();
  {
    // Dragging the scroll bar: 100 jumps spread over the table, each painted.
    Step s("scroll: 100 jumps, each painted");
    for (int i = 1; i <= 100; ++i) {
      bar->setValue(int(qint64(bar->maximum()) * ((i * 37) % 100) / 99));
      view->viewport()->repaint();
    }
    bar->setValue(0);
    settleAndPaint(view);
    s.done();
  }
  if (paging) {
    // Page Down from the first row to the last: every row's thumbnail is drawn once.
    Step s("page through every row");
    int pages = 0;
    for (int v = 0;; v += std::max(bar->pageStep(), 1)) {
      bar->setValue(std::min(v, bar->maximum()));
      view->viewport()->repaint();
      ++pages;
      if (pages % 64 == 0) QCoreApplication::processEvents();
      if (v >= bar->maximum()) break;
    }
    bar->setValue(0);
    settleAndPaint(view);
    s.done(QStringLiteral("%1 pages").arg(pages));
  }
  {
    // One click on the "Saves" title: the table's own sort rules, then the sorted screen.
    Step s("sort by Saves (header click)");
    const int saves = GetColIndex(*pins, QStringLiteral("Saves"));
    if (!view->headerClick(saves, false)) {
      std::fprintf(stderr, "the sort was refused\n");
      return 1;
    }
    settleAndPaint(view);
    s.done(QStringLiteral("first row %1").arg(pins->visibleText(saves, view->gridModel()->mapToTableRow(0))));
  }
  {
    // The quick filter as a user sets it: the header icon opens the dialog, a list item applies.
    gui::FilterCommands& filters = form->grids().filters();
    const int shares = GetColIndex(*pins, QStringLiteral("Shares"));
    QHeaderView* header = view->horizontalHeader();
    const QPoint at = header->viewport()->mapToGlobal(QPoint(std::max(0, header->sectionViewportPosition(shares)), header->height()));
    if (!filters.openFilterDialogFor(view, shares, at, false)) {
      std::fprintf(stderr, "the quick filter did not open\n");
      return 1;
    }
    gui::FilterNumberForm* dialog = filters.filterNumberForm();
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("FiltersListBox"));
    const QList<QListWidgetItem*> items = list ? list->findItems(QStringLiteral("Greater > 1,000"), Qt::MatchExactly)
                                               : QList<QListWidgetItem*>();
    if (items.isEmpty()) {
      std::fprintf(stderr, "no ready-made filter \"Greater > 1,000\" for Shares\n");
      return 1;
    }
    Step s("quick filter Shares > 1,000");
    dialog->FiltersListBoxItemClick(items.first());
    settleAndPaint(view);
    s.done(QStringLiteral("%1 of %2 rows shown").arg(view->gridModel()->rowCount()).arg(rows));
    dialog->hide();
  }

  std::printf("per row: peak while loading %.1f KB, resident after load %.1f KB (both less the empty window's "
              "%.0f MB)\n",
              (peakAfterLoad - baseRss) * 1024.0 / rows, (rssAfterLoad - baseRss) * 1024.0 / rows, baseRss);
  std::fflush(stdout);

  // No save question on the way out.
  form->setGridsNotEmpty({});
  form.reset();
  return 0;
}
