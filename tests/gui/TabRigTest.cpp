// A tool tab stands on its own: each is made from its descriptor on a workbench, the kit's grids
// and port, without the main window, and its search starts as a query into its own table.
#include "FakePinterest.h"
#include "FakeTypeahead.h"
#include "TabRig.h"
#include "TempDataDir.h"

#include "core/HttpFetcher.h"
#include "grid/GridView.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace Qt::StringLiterals;

namespace {

TEST(TabRig, EveryToolTabIsBuiltAloneWithItsTableAndCommandBar) {
  test::TempDataDir data;
  for (const gui::ToolInfo& info : gui::toolInfos()) {
    SCOPED_TRACE(info.caption.toStdString());
    test::TabRig rig(info.table);
    EXPECT_NE(rig.grids().view(info.table), nullptr) << "the tab's own table is shown";
    EXPECT_NE(rig.findChild<QWidget*>(info.bar.fileBtn), nullptr);
    for (const QString& name : info.searchButtons)
      EXPECT_NE(rig.findChild<QAbstractButton*>(name), nullptr) << name.toStdString();
    for (const QString& target : info.sendTargets)
      EXPECT_TRUE(rig.sendTargets().has(target)) << "the descriptor names what the tab registers: "
                                                 << target.toStdString();
    // The other tools' tables exist on the workbench but no view of theirs is made.
    for (const gui::ToolInfo& other : gui::toolInfos())
      if (other.table != info.table) EXPECT_EQ(rig.grids().view(other.table), nullptr);
  }
}

TEST(TabRig, ATabsSearchRunsAsAQueryIntoItsOwnTable) {
  test::TempDataDir data;
  test::FakePinterest site;
  test::FakeTypeahead typeahead(site);
  typeahead.setSuggestions(u"tea a"_s, {u"tea art"_s, u"tea at five"_s});
  qputenv("TESSALY_PINTEREST_URL", site.root().toUtf8());
  {
    test::TabRig rig(TableId::Keywords);
    rig.findChild<QLineEdit*>(u"KeywordsSearchEdit"_s)->setText(u"tea"_s);
    QTest::mouseClick(rig.findChild<QAbstractButton*>(u"KeywordsSearchBtn"_s), Qt::LeftButton);
    const ResultsTable& grid = rig.grids().table(TableId::Keywords);
    QStringList keywords;
    const int col = GetColIndex(grid, u"Keyword"_s);
    for (int r = 1; r < grid.rowCount(); ++r) keywords << grid.cell(col, r);
    EXPECT_TRUE(keywords.contains(u"tea art"_s)) << keywords.join(u", "_s).toStdString();
    EXPECT_EQ(rig.statusText(3), rig.workbench().keywords().generator.lastSummary().text());
  }
  HttpFetcher::waitForWorkers();
  qputenv("TESSALY_PINTEREST_URL", "http://127.0.0.1:9");
}

}  // namespace
