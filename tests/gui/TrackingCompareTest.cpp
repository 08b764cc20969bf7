// Choosing which two runs of a tracked search the Tracking tab compares, and one item of the
// Changes table over every run of its search in the chart window, on a real main window with a
// history store in a throwaway data folder.
#include "MainFormRig.h"
#include "QStringPrinter.h"

#include "charts/ChartWindow.h"
#include "core/Shell.h"
#include "grid/GridView.h"
#include "kit/MessageBoxPort.h"
#include "table/GridLookup.h"
#include "table/GridModel.h"
#include "tools/Query.h"
#include "tracking/HistoryStore.h"
#include "tracking/ItemHistoryForm.h"
#include "tracking/RunComparePanel.h"
#include "tracking/Schedule.h"
#include "tracking/TrackingTab.h"
#include "TrackingStoreHelpers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <ostream>

using namespace tessaly;
using namespace tessaly::gui;
using namespace tessaly::tracking;
using namespace Qt::StringLiterals;

namespace {

// Runs are placed whole days apart from t0, so each run's start text from at() is distinct; day 3,
// for example, is t0 plus 259200 seconds.
constexpr qint64 kDay = 24 * 3600;

// Builds a pin observation whose key is `id`, labelled "Pin " plus the key, with the given rank
// and only the Saves figure set.
Observation pin(const char* id, int rank, std::optional<double> saves) {
  Observation o;
  o.key = QLatin1String(id);
  o.label = u"Pin "_s + o.key;
  o.rank = rank;
  o.figures[Figure::Saves] = saves;
  return o;
}

// Tracking-window tests that also capture URL opening, so a save that shows its folder is recorded
// in `opened` instead of opening anything.
class TrackingCompareTest : public test::TrackingWindowTest {
protected:
  void SetUp() override {
    TrackingWindowTest::SetUp();
    // The replacement opener records the URL and reports success. The previous opener is kept so
    // TearDown can put it back for later tests.
    previousOpener = setUrlOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
  }
  // Restores the opener that SetUp replaced.
  void TearDown() override { setUrlOpener(previousOpener); }
  // The search's name is also its one query term, so "boho" searches for "boho". The tool defaults
  // to a pin search.
  qint64 addSearch(const QString& name, QueryTool tool = QueryTool::PinSearch) {
    return test::addTrackedSearch(store, name, Query{.tool = tool, .terms = {name}});
  }
  // A finished run `day` days after t0.
  qint64 addRun(qint64 queryId, RunStatus status, const QList<Observation>& items, int day) {
    // The run is stamped `day` days after t0. Chooser entries and chart points are then
    // predictable through at().
    return test::addFinishedRun(store, queryId, status, items, t0.addSecs(day * kDay));
  }
  // The local-time text of a run started `day` days after t0, in the form the choosers and charts
  // show start times.
  QString at(int day) const { return localTimeText(t0.addSecs(day * kDay)); }
  RunComparePanel* panel() const { return tab->comparePanel(); }
  QComboBox* from() const { return panel()->fromChooser(); }
  QComboBox* to() const { return panel()->toChooser(); }
  // Picks the entry whose item data is the run id. The ASSERT only leaves this helper, so a
  // missing run fails without stopping the caller.
  void choose(QComboBox* chooser, qint64 runId) {
    const int i = chooser->findData(runId);
    ASSERT_GE(i, 0) << "run " << runId;
    chooser->setCurrentIndex(i);
    // QComboBox emits activated only for user interaction, not for setCurrentIndex. Emitting it
    // here makes the panel treat the pick as the user's.
    Q_EMIT chooser->activated(i);  // as a pick by the user
  }
  // The Changes table as item → change, saves before and after.
  QHash<QString, QStringList> changes() const {
    // Reads the Changes table from row 1 and skips rows with an empty Item. Rows are keyed by
    // item, so row order does not matter; a repeated item keeps its last row.
    const ResultsTable& t = rig.form->grids().table(TableId::Changes);
    const auto cell = [&](const char* column, int r) { return t.cell(GetColIndex(t, QLatin1String(column)), r); };
    QHash<QString, QStringList> rows;
    for (int r = 1; r < t.rowCount(); ++r)
      if (!cell("Item", r).isEmpty())
        rows.insert(cell("Item", r), {cell("Change", r), cell("Saves Before", r), cell("Saves After", r)});
    return rows;
  }
  // Puts the Changes view's current cell on the item's row.
  void pointAt(const QString& item) {
    // View rows can differ from table rows, for example when sorted. Each view row is mapped
    // through mapToTableRow before its Item is read.
    GridView* view = rig.form->grids().view(TableId::Changes);
    ASSERT_NE(view, nullptr);
    const ResultsTable& t = *view->table();
    for (int v = 0; v < view->model()->rowCount(); ++v)
      if (t.cell(GetColIndex(t, u"Item"_s), view->gridModel()->mapToTableRow(v)) == item) {
        // The current cell goes in the Label column of that row; History takes its item from the
        // current row.
        view->setCurrentIndex(view->model()->index(v, GetColIndex(t, u"Label"_s)));
        return;
      }
    FAIL() << "no row for " << item.toStdString();
  }

  UrlOpener previousOpener;
  QList<QUrl> opened;
  // Ten days back, so runs on days 0 to 3 all lie in the past.
  const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-10 * kDay);
};

TEST_F(TrackingCompareTest, ChoosersListTheFinishedRunsAndDefaultToTheLastTwo) {
  const qint64 boho = addSearch(u"boho"_s);
  // Three finished runs (the middle one failed), one still running, a second search with one run,
  // and a search never run.
  const qint64 r1 = addRun(boho, RunStatus::Ok, {pin("1", 1, 10), pin("2", 2, 20), pin("3", 3, 30)}, 0);
  const qint64 r2 = addRun(boho, RunStatus::Failed, {pin("1", 1, 11)}, 1);
  const qint64 r3 = addRun(boho, RunStatus::Ok, {pin("1", 1, 12), pin("2", 2, 21)}, 2);
  // This run is begun but never finished. The count of 3 below shows unfinished runs are not
  // listed.
  ASSERT_TRUE(store.beginRun(boho, t0.addSecs(3 * kDay)));  // still running: nothing to compare yet
  const qint64 linen = addSearch(u"linen"_s);
  const qint64 l1 = addRun(linen, RunStatus::Ok, {pin("9", 1, 1)}, 0);
  addSearch(u"never run"_s);

  ASSERT_TRUE(tab->refresh());
  ASSERT_TRUE(tab->selectName(u"boho"_s));
  ASSERT_EQ(from()->count(), 3);
  ASSERT_EQ(to()->count(), 3);
  EXPECT_EQ(from()->itemText(0), at(0) + u" \u2014 ok, 3 items (run %1)"_s.arg(r1));
  EXPECT_EQ(from()->itemText(1), at(1) + u" \u2014 failed, 1 item (run %1)"_s.arg(r2));
  EXPECT_EQ(to()->itemText(2), at(2) + u" \u2014 ok, 2 items (run %1)"_s.arg(r3));
  // The defaults are the last two finished runs, r2 and r3, even though r2 failed.
  EXPECT_EQ(from()->currentData().toLongLong(), r2);
  EXPECT_EQ(to()->currentData().toLongLong(), r3);

  // The user's pick stays when the list is read again; another search lists its own runs.
  choose(from(), r1);
  // Re-reading the list keeps both the selected search and the From pick of r1.
  ASSERT_TRUE(tab->refresh());
  EXPECT_EQ(tab->selectedName(), u"boho"_s);
  EXPECT_EQ(from()->currentData().toLongLong(), r1);
  ASSERT_TRUE(tab->selectName(u"linen"_s));
  EXPECT_EQ(from()->count(), 1);
  EXPECT_EQ(from()->currentData().toLongLong(), l1);
  EXPECT_EQ(to()->currentData().toLongLong(), l1);
  // With no runs, the choosers are empty and From is disabled.
  ASSERT_TRUE(tab->selectName(u"never run"_s));
  EXPECT_EQ(from()->count(), 0);
  EXPECT_FALSE(from()->isEnabled());
  // Back on the first search, the choice starts again from the last two.
  ASSERT_TRUE(tab->selectName(u"boho"_s));
  // Selecting another search and coming back drops the earlier pick; From is r2 again.
  EXPECT_EQ(from()->currentData().toLongLong(), r2);
}

TEST_F(TrackingCompareTest, ShowChangesComparesTheChosenPairAndRefusesAPairOutOfOrder) {
  const qint64 id = addSearch(u"boho"_s);
  const qint64 r1 = addRun(id, RunStatus::Ok, {pin("1", 1, 10), pin("2", 2, 20)}, 0);
  const qint64 r2 = addRun(id, RunStatus::Ok, {pin("1", 1, 25), pin("3", 2, 5)}, 1);
  const qint64 r3 = addRun(id, RunStatus::Stopped, {pin("3", 1, 6)}, 2);
  ASSERT_TRUE(tab->refresh());
  ASSERT_TRUE(tab->selectName(u"boho"_s));

  // One chosen From/To pair and the Changes table expected from it, as item → change, saves
  // before, saves after.
  struct Case {
    qint64 from, to;
    QHash<QString, QStringList> expected;
  };
  // In r1→r2, pin 1 is kept (10 to 25), pin 2 is gone (20 before, nothing after), and pin 3 is new
  // (5 after). In r1→r3, r3 was stopped, so pins 1 and 2 count as not seen.
  const Case cases[] = {
      // An older pair than the default: what changed between the first two runs only.
      {r1, r2,
       {{u"1"_s, {u"kept"_s, u"10"_s, u"25"_s}}, {u"2"_s, {u"gone"_s, u"20"_s, u""_s}}, {u"3"_s, {u"new"_s, u""_s, u"5"_s}}}},
      // Against a stopped run, what it lacks is not seen, never gone.
      {r1, r3,
       {{u"1"_s, {u"not seen"_s, u"10"_s, u""_s}}, {u"2"_s, {u"not seen"_s, u"20"_s, u""_s}},
        {u"3"_s, {u"new"_s, u""_s, u"6"_s}}}},
  };
  for (const Case& c : cases) {
    choose(from(), c.from);
    choose(to(), c.to);
    click("TrackChangesBtn");
    EXPECT_EQ(changes(), c.expected) << "runs " << c.from << " to " << c.to;
  }
  EXPECT_TRUE(messages(MessageBoxPort::Kind::Warning).isEmpty());

  // The same run twice, or the later run as From: refused, and the table keeps the last comparison.
  const QHash<QString, QStringList> last = changes();
  // {r2, r2} is the same run twice; {r3, r1} puts the later run as From.
  const std::pair<qint64, qint64> refused[] = {{r2, r2}, {r3, r1}};
  for (const auto& [f, t] : refused) {
    // Messages are cleared first so each refusal is checked for exactly one warning of its own.
    rig.form->port().clearMessages();
    choose(from(), f);
    choose(to(), t);
    click("TrackChangesBtn");
    const QStringList warnings = messages(MessageBoxPort::Kind::Warning);
    ASSERT_EQ(warnings.size(), 1) << f << " to " << t;
    EXPECT_TRUE(warnings.first().contains(f == t ? u"same run"_s : u"later than"_s)) << warnings.first().toStdString();
    EXPECT_EQ(changes(), last);
  }
}

// The Changes table of a keyword run shows the keyword table's figure, as that table shows it,
// not its volumes after 28 empty pin and board columns; a pins comparison brings the pin
// figures back.
TEST_F(TrackingCompareTest, ChangesShowTheComparedTablesColumnsAndNumbers) {
  // A keyword observation carrying only its search volume.
  const auto keyword = [](const char* phrase, int rank, double volume) {
    Observation o;
    o.kind = ItemKind::Keyword;
    o.key = QLatin1String(phrase);
    o.rank = rank;
    o.figures[Figure::SearchVolume] = volume;
    return o;
  };
  const qint64 words = addSearch(u"boho decor"_s, QueryTool::Keywords);
  addRun(words, RunStatus::Ok, {keyword("boho decor", 1, 12000), keyword("boho rug", 2, 880)}, 0);
  addRun(words, RunStatus::Ok, {keyword("boho decor", 1, 15500), keyword("boho rug", 2, 1000)}, 1);
  const qint64 pins = addSearch(u"boho"_s);
  addRun(pins, RunStatus::Ok, {pin("1", 1, 1200)}, 0);
  addRun(pins, RunStatus::Ok, {pin("1", 1, 2500)}, 1);
  ASSERT_TRUE(tab->refresh());
  // Brings the main window's page holding ChangesGrid to the front so its view's column visibility
  // is what the window shows.
  rig.form->findChild<QTabWidget*>(u"MainTabControl"_s)->setCurrentIndex(MainForm::tabForGrid(u"ChangesGrid"_s));

  struct Case {
    QString search, item;
    QString figure;       // the compared table's figure
    QStringList absent;   // figures of other tables
    QStringList numbers;  // before, after, change
  } cases[] = {
      {u"boho decor"_s, u"boho decor"_s, u"Search Volume"_s, {u"Saves"_s, u"Followers"_s, u"Pin Count"_s},
       {u"12,000"_s, u"15,500"_s, u"3,500"_s}},
      {u"boho"_s, u"1"_s, u"Saves"_s, {u"Search Volume"_s, u"Pin Count"_s}, {u"1,200"_s, u"2,500"_s, u"1,300"_s}},
  };
  GridView* view = rig.form->grids().view(TableId::Changes);
  const ResultsTable& t = rig.form->grids().table(TableId::Changes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search.toStdString());
    ASSERT_TRUE(tab->selectName(c.search));
    click("TrackChangesBtn");
    // Lets pending events be handled before the view's hidden columns are read.
    QApplication::processEvents();
    int row = -1;
    // The last row whose Item matches wins; row 0 is never taken, so the check below fails if none
    // matched.
    for (int r = 1; r < t.rowCount(); ++r)
      if (t.cell(GetColIndex(t, u"Item"_s), r) == c.item) row = r;
    ASSERT_GT(row, 0);
    QStringList numbers;
    for (const char* part : {" Before", " After", " Change"}) {
      // The figure's Before, After and Change columns must be visible. The other tables' figures,
      // Change % included, must stay hidden.
      const int col = GetColIndex(t, c.figure + QLatin1String(part));
      EXPECT_FALSE(view->isColumnHidden(col)) << (c.figure + QLatin1String(part)).toStdString();
      numbers << t.cell(col, row);
    }
    EXPECT_EQ(numbers, c.numbers);
    for (const QString& other : c.absent)
      for (const char* part : {" Before", " After", " Change", " Change %"})
        EXPECT_TRUE(view->isColumnHidden(GetColIndex(t, other + QLatin1String(part))))
            << (other + QLatin1String(part)).toStdString();
  }
}

TEST_F(TrackingCompareTest, HistoryChartsThePinsSavesOverTheRunsThatSawIt) {
  const qint64 id = addSearch(u"boho"_s);
  // Pin 7 is seen in the runs of days 0, 1 and 3, with saves 10, 25 and 40 and ranks 2, 1 and 2.
  // The stopped run of day 2 lists only pin 8.
  const qint64 r1 = addRun(id, RunStatus::Ok, {pin("7", 2, 10), pin("8", 1, 3)}, 0);
  addRun(id, RunStatus::Ok, {pin("7", 1, 25), pin("8", 2, 4)}, 1);
  addRun(id, RunStatus::Stopped, {pin("8", 1, 4)}, 2);  // stopped before it reached pin 7
  addRun(id, RunStatus::Ok, {pin("8", 1, 5), pin("7", 2, 40)}, 3);
  ASSERT_TRUE(tab->refresh());
  ASSERT_TRUE(tab->selectName(u"boho"_s));

  // Without a comparison there is no row to take an item from.
  click("TrackHistoryBtn");
  // History with no comparison shown has no row to take an item from: one warning, and no chart
  // window.
  ASSERT_EQ(messages(MessageBoxPort::Kind::Warning).size(), 1);
  EXPECT_EQ(panel()->historyForm(), nullptr);

  click("TrackChangesBtn");
  pointAt(u"7"_s);
  click("TrackHistoryBtn");
  ItemHistoryForm* chart = panel()->historyForm();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->isVisible());
  // The stopped run that missed pin 7 is left out, leaving three points of four runs.
  EXPECT_EQ(chart->points(), (QList<ChartPoint>{{at(0), 10}, {at(1), 25}, {at(3), 40}}));
  auto* bars = qobject_cast<QBarSeries*>(chart->series());
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->barSets().first()->count(), 3);
  EXPECT_EQ(bars->barSets().first()->at(2), 40.0);
  // Only Saves was ever set on the pin, so the choices are Saves and rank, where nullopt stands
  // for rank.
  EXPECT_EQ(chart->chartable(), (QList<std::optional<Figure>>{Figure::Saves, std::nullopt}))
      << "the pin's other figures were never known; its rank always is";
  EXPECT_TRUE(chart->noteText().startsWith(u"3 of 4 runs charted; not seen in 1 run that failed or stopped"_s))
      << chart->noteText().toStdString();

  // Switching to rank charts 2, 1, 2 over the same three runs.
  ASSERT_TRUE(chart->showFigure(std::nullopt));
  EXPECT_EQ(chart->points(), (QList<ChartPoint>{{at(0), 2}, {at(1), 1}, {at(3), 2}}));

  // The history saved as CSV: every run, the one that did not see the pin included.
  QTemporaryDir dir;
  chart->port().setBoxesSuppressed(true);
  // The chooser returns the suggested name inside the temporary folder, so the history is written
  // as boho-7-history.csv there.
  chart->chooseSaveFile = [&dir](const QString&, const QString& name, const QString&) { return dir.filePath(name); };
  ASSERT_TRUE(chart->saveHistory(u"csv"_s));
  QFile csv(dir.filePath(u"boho-7-history.csv"_s));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  // The byte-order mark is removed and lines split on CRLF. Five lines are a header and one line
  // for each of the four runs.
  const QStringList lines = QString::fromUtf8(csv.readAll()).remove(QChar(0xFEFF)).split(u"\r\n"_s, Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith(u"Item,Run,Started,Status,Seen,Rank,Mine,Saves"_s)) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith(u"7,%1,"_s.arg(r1)) && lines[1].endsWith(u",ok,yes,2,,10,,,,"_s))
      << lines[1].toStdString();
  EXPECT_TRUE(lines[3].endsWith(u",stopped,no,,,,,,,"_s)) << lines[3].toStdString();
  // After saving, the folder is opened once, as a local-file URL ending in a slash.
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(dir.path() + u'/')}) << "the folder is shown, as chart saves do";
}

TEST_F(TrackingCompareTest, HistoryOfABoardOrAKeywordChartsItsOwnFigureUnderItsTablesName) {
  struct Case {
    QueryTool tool;
    ItemKind kind;
    const char* key;
    Figure figure;  // the one figure the runs kept
    QString caption;
  };
  // One case per item kind, each naming the only figure its runs record and the y-axis title
  // expected for it.
  const Case cases[] = {
      {QueryTool::BoardSearch, ItemKind::Board, "918073224500", Figure::Followers, u"Board Followers"_s},
      {QueryTool::TrendsGenerate, ItemKind::Keyword, "boho bedroom (US)", Figure::Trend1Month, u"1 Month Average"_s},
  };
  for (const Case& c : cases) {
    // The tool's name serves as both the search name and its query term.
    const QString name = queryToolName(c.tool);
    const qint64 id = addSearch(name, c.tool);
    // Two runs, on days 0 and 1, with the figure at 40 and then 41.
    for (int day = 0; day < 2; ++day) {
      Observation o;
      o.kind = c.kind;
      o.key = QLatin1String(c.key);
      o.rank = 1;
      o.figures[c.figure] = 40 + day;
      addRun(id, RunStatus::Ok, {o}, day);
    }
    ASSERT_TRUE(tab->refresh());
    ASSERT_TRUE(tab->selectName(name));
    click("TrackChangesBtn");
    pointAt(QLatin1String(c.key));
    click("TrackHistoryBtn");
    ItemHistoryForm* chart = panel()->historyForm();
    ASSERT_NE(chart, nullptr) << name.toStdString();
    // The chart opens on the one figure the runs kept, titled with that table's caption.
    EXPECT_EQ(chart->shownFigure(), std::optional(c.figure)) << name.toStdString();
    EXPECT_EQ(chart->kind().yTitle, c.caption);
    EXPECT_EQ(chart->points(), (QList<ChartPoint>{{at(0), 40}, {at(1), 41}})) << name.toStdString();
  }
  EXPECT_TRUE(messages(MessageBoxPort::Kind::Warning).isEmpty());
}

}  // namespace
