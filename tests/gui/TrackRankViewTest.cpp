// The Tracking tab's rank view on a real main window: "Show ranks" and "All ranks" fill the Ranks
// table beside the Changes table and bring it to the front, "Show changes" brings the changes
// back, and the File menu saves the ranks.
#include "MainFormRig.h"
#include "QStringPrinter.h"

#include "files/FileMenus.h"
#include "grid/GridView.h"
#include "filters/FilterCommands.h"
#include "filters/FilterTextForm.h"
#include "table/GridModel.h"
#include "kit/MessageBoxPort.h"
#include "table/GridLookup.h"
#include "tools/Query.h"
#include "tools/Workbench.h"
#include "tracking/HistoryStore.h"
#include "tracking/TrackingTab.h"
#include "tracking/ItemHistoryForm.h"
#include "tracking/RunComparePanel.h"
#include "TrackingStoreHelpers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QJsonDocument>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <ostream>

using namespace tessaly;
using namespace tessaly::gui;
using namespace tessaly::tracking;
using namespace Qt::StringLiterals;

namespace {

// "a* b": pins in rank order, a star marking the run's "mine".
QList<Observation> listed(const QString& items) {
  QList<Observation> out;
  int rank = 0;
  for (QString word : items.split(u' ', Qt::SkipEmptyParts)) {
    Observation o;
    o.mine = word.endsWith(u'*');
    if (o.mine) word.chop(1);
    o.key = word;
    o.label = u"Pin "_s + word;
    o.rank = ++rank;
    out.append(o);
  }
  return out;
}

class TrackRankViewTest : public test::TrackingWindowTest {
protected:
  qint64 addSearch(const QString& name, const QString& phrase) {
    return test::addTrackedSearch(store, name, Query{.tool = QueryTool::PinSearch, .terms = {phrase}});
  }
  void addRun(qint64 queryId, RunStatus status, const QString& items) {
    test::addFinishedRun(store, queryId, status, listed(items));
  }
  // The ranks table's rows as "Search|Run Status|Item|Rank|Rank Move|Result".
  QStringList ranks() {
    const ResultsTable& t = rig.grids().table(TableId::Ranks);
    QStringList out;
    for (int r = 1; r < t.rowCount(); ++r) {
      QStringList cells;
      for (const char* title : {"Search", "Run Status", "Item", "Rank", "Rank Move", "Result"})
        cells << t.cell(GetColIndex(t, QLatin1String(title)), r);
      if (cells.join(QString()).isEmpty()) continue;
      out << cells.join(u'|');
    }
    return out;
  }
  QString frontTable() const {
    auto* pages = rig.form->findChild<QTabWidget*>(u"TrackingTabTables"_s);
    return pages ? pages->tabText(pages->currentIndex()) : QString();
  }

};

TEST_F(TrackRankViewTest, ShowRanksFillsTheRanksGridForTheSelectedSearchOrAll) {
  const qint64 boho = addSearch(u"boho"_s, u"boho bedroom"_s);
  const qint64 attic = addSearch(u"attic"_s, u"attic room"_s);
  addSearch(u"empty"_s, u"never run"_s);
  addRun(boho, RunStatus::Ok, u"x y a*"_s);
  addRun(boho, RunStatus::Failed, u"x"_s);
  addRun(boho, RunStatus::Ok, u"a* x"_s);
  addRun(attic, RunStatus::Ok, u"b* x"_s);
  addRun(attic, RunStatus::Ok, u"x y"_s);
  ASSERT_TRUE(tab->refresh());
  ASSERT_TRUE(tab->selectName(u"boho"_s));

  EXPECT_EQ(frontTable(), u"Changes"_s);
  click("TrackRanksBtn");
  EXPECT_EQ(ranks(), (QStringList{u"boho|ok|a|3||ranked"_s, u"boho|failed|a|||not seen"_s, u"boho|ok|a|1|2|ranked"_s}));
  EXPECT_EQ(frontTable(), u"Ranks"_s);
  GridView* view = rig.grids().view(TableId::Ranks);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->model()->rowCount(), 3);
  const QString said = rig.form->findChild<QLabel*>(u"TrackStoreLabel"_s)->text();
  EXPECT_EQ(said, u"Ranks of \"boho\": 1 item of mine over 3 runs"_s);

  click("TrackAllRanksBtn");
  EXPECT_EQ(ranks(), (QStringList{u"attic|ok|b|1||ranked"_s, u"attic|ok|b|||not in results"_s, u"boho|ok|a|3||ranked"_s,
                                  u"boho|failed|a|||not seen"_s, u"boho|ok|a|1|2|ranked"_s}));
  EXPECT_TRUE(messages(MessageBoxPort::Kind::Information).isEmpty());

  // The window's keys act on the table in front: Find opens its search over Ranks.
  ASSERT_TRUE(rig.form->FindKeyPress());
  ASSERT_NE(rig.grids().filters().filterTextForm(), nullptr);
  EXPECT_EQ(rig.grids().filters().filterTextForm()->grid(), &rig.grids().table(TableId::Ranks));
  rig.grids().filters().filterTextForm()->close();

  // "History" takes a Ranks row's item over every run of that row's search.
  const ResultsTable& table = rig.grids().table(TableId::Ranks);
  for (int v = 0; v < view->model()->rowCount(); ++v)
    if (table.cell(GetColIndex(table, u"Search"_s), view->gridModel()->mapToTableRow(v)) == u"attic"_s) {
      view->setCurrentIndex(view->model()->index(v, GetColIndex(table, u"Label"_s)));
      break;
    }
  click("TrackHistoryBtn");
  ItemHistoryForm* chart = tab->comparePanel()->historyForm();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->history().key, u"b"_s);
  ASSERT_EQ(chart->history().points.size(), 2);
  EXPECT_EQ(chart->points().size(), 1) << "the run that did not list it is left out";
  EXPECT_EQ(chart->points().first().count, 1);

  click("TrackChangesBtn");
  EXPECT_EQ(frontTable(), u"Changes"_s);

  // A search with no items of mine says why its table is empty.
  ASSERT_TRUE(tab->selectName(u"empty"_s));
  click("TrackRanksBtn");
  EXPECT_TRUE(ranks().isEmpty());
  const QStringList infos = messages(MessageBoxPort::Kind::Information);
  ASSERT_EQ(infos.size(), 1);
  EXPECT_TRUE(infos.first().contains(u"Settings window's Tracking page"_s)) << infos.first().toStdString();
}

// The ranks table, like the changes table, has no project file; its File menu saves the rest.
TEST_F(TrackRankViewTest, TheRanksFileMenuSavesEveryFormatButAProjectFile) {
  const qint64 boho = addSearch(u"boho"_s, u"boho bedroom"_s);
  addRun(boho, RunStatus::Ok, u"x a*"_s);
  addRun(boho, RunStatus::Ok, u"a* x"_s);
  ASSERT_TRUE(tab->refresh());
  ASSERT_TRUE(tab->selectName(u"boho"_s));
  click("TrackRanksBtn");

  FileMenus& files = rig.grids().files();
  EXPECT_EQ(files.menuFor(u"RanksGrid"_s), files.menuFor(u"ChangesGrid"_s));
  const struct {
    const char* item;
    QString file;
  } saves[] = {{"WrittenSaveToCSVMI", rig.data.path() + u"ranks.csv"_s},
               {"WrittenSaveToXLSXMI", rig.data.path() + u"ranks.xlsx"_s},
               {"WrittenSaveToJSONLMI", rig.data.path() + u"ranks.jsonl"_s}};
  for (const auto& s : saves) {
    SCOPED_TRACE(s.item);
    files.setNextFileNames({s.file});
    rig.grids().button(u"RanksFileBtn"_s)->click();
    QMenu* menu = files.menuFor(u"RanksGrid"_s);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QAction* a = files.action(QLatin1String(s.item));
    ASSERT_NE(a, nullptr);
    a->trigger();
    menu->hide();
    QFile f(s.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Both runs ranked the pin: two rows.
    if (s.file.endsWith(u".xlsx"_s)) EXPECT_TRUE(bytes.startsWith("PK"));
    else EXPECT_EQ(bytes.count("ranked"), 2) << bytes.toStdString();
  }
  EXPECT_TRUE(messages(MessageBoxPort::Kind::Error).isEmpty());
}

}  // namespace
