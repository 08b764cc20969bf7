// The tables' context menus: what each table's menu offers, the copy commands' clipboard text and
// messages, the check-box menu, the web searches and files dropped on the keyword tables.
#include "RecordingPort.h"
#include "TempDataDir.h"
#include "core/AppSettings.h"
#include "core/RunState.h"
#include "core/Shell.h"
#include "filters/FilterCommands.h"
#include "grid/GridView.h"
#include "menus/Clipboard.h"
#include "menus/GridDropFilter.h"
#include "menus/GridMenuBuilder.h"
#include "menus/GridMenus.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/GridModel.h"
#include "table/QuickFilters.h"
#include "table/ResultsTable.h"
#include "table/TableSet.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>

using namespace tessaly;
using namespace tessaly::gui;

namespace {

// Every table from the catalogue gets its own view with the menus installed, kept by table name,
// so each test can open any table's context menu.
class GridMenusTest : public ::testing::Test {
protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    catalogue.SetGrid(tables, QStringLiteral("all"), settings);
    // Runs after SetGrid, so the loop covers the tables the catalogue set up.
    for (ResultsTable* t : tables.all()) {
      views[t->name()] = std::make_unique<GridView>(t);
      menus.install(views[t->name()].get());
    }
    // Counts each hint start instead of showing one; the copy test checks this count.
    menus.setHintStarter([this] { ++hints; });
  }
  // The URL opener is set outside the fixture, and a test's opener captures that test's locals, so
  // it is reset after every test.
  void TearDown() override { setUrlOpener({}); }

  ResultsTable* table(const char* name) const { return tables.GetGridObjectByName(QLatin1String(name)); }
  // Uses std::map's operator[], so an unknown name adds an empty entry and returns null.
  GridView* view(const char* name) { return views[QLatin1String(name)].get(); }

  // Appends data rows: each a list of (column title, value).
  static void addRows(ResultsTable* t, const QList<QList<QPair<QString, QString>>>& rows) {
    for (const auto& values : rows) {
      // An empty table's first data row is row 1 and is filled in place; each later row is
      // appended. The check box is added before the values, which are placed by column title.
      const int r = isGridEmpty(*t) ? 1 : t->addRow();
      t->addCheckBox(r);
      for (const auto& [title, value] : values) InsertToGridFNC(*t, value, title, r);
    }
  }
  // The shown text of the link is the id, which is what the copy commands are expected to return
  // for the Pin ID column.
  static QString pinLink(const QString& id) {
    return QStringLiteral("<a href=\"https://www.pinterest.com/pin/%1/\">%1</a>").arg(id);
  }
  // Pins get ids from 101 and titles from "Pin title 1" upward; only pin 1 has the hashtags "a,
  // b", and the rest have "c, d".
  void addPins(int count) {
    QList<QList<QPair<QString, QString>>> rows;
    for (int i = 1; i <= count; ++i)
      rows.append({{QStringLiteral("Pin ID"), pinLink(QString::number(100 + i))},
                   {QStringLiteral("Title"), QStringLiteral("Pin title %1").arg(i)},
                   {QStringLiteral("Hashtags"), i == 1 ? QStringLiteral("a, b") : QStringLiteral("c, d")}});
    addRows(table("PinGrid"), rows);
  }
  QAction* item(QMenu* menu, const char* name) {
    // The action is found by object name; a missing item is reported by name and null is returned.
    QAction* a = findMenuAction(menu, QLatin1String(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  // Opens (prepares) the context menu of a table and triggers one of its items.
  void trigger(const char* grid, const char* name) {
    // Preparing the menu for a view sets which items it shows, and triggering then acts on that
    // view's table.
    QMenu* menu = menus.prepareContextMenu(view(grid));
    // A failed ASSERT here ends only this helper, not the calling test, which then goes on.
    ASSERT_NE(menu, nullptr);
    QAction* a = item(menu, name);
    ASSERT_NE(a, nullptr);
    a->trigger();
  }

  test::TempDataDir data;
  test::RecordingPort port;
  AppSettings settings;
  RunState run;
  TableSet tables;
  GridCatalogue catalogue;
  QuickFilters quick;
  // Both command objects are built after, and bound to, the members above them; menus gets the
  // filter commands by pointer.
  FilterCommands filters{tables, catalogue, settings, port, quick, nullptr};
  GridMenus menus{tables, catalogue, settings, run, port, &filters, nullptr, nullptr};
  // Declared after menus, so the views are destroyed before the menus installed on them.
  std::map<QString, std::unique_ptr<GridView>> views;
  int hints = 0;
};

TEST_F(GridMenusTest, EachTableGetsItsMenuWithItsOwnItems) {
  // objectName -> shown on PinGrid, BoardGrid, UserGrid.
  const struct {
    const char* name;
    bool pin, board, user;
  } gridPopup[] = {
      {"DownloadMI", true, false, false},
      {"AnalyzeSelectedBoardPinsMI", false, true, false},
      {"AnalyzeSelectedUserPinsMI", false, false, true},
      {"AnalyzeSelectedUserBoardsMI", false, false, true},
      {"SendSelectedPinsToAnnotationsMI", true, false, false},
      {"SendAllInterestsToAnnotationsMI", false, true, false},
      {"CopyAllPinLinksMI", true, false, false},
      {"CopySelectedBoardLinksMI", false, true, false},
      {"CopyAllUserLinksMI", false, false, true},
      {"CopySelectedImageSignaturesMI", true, false, false},
      {"CopySelectedHashtagsMI", true, false, false},
      {"GP_KeywordsCopyAllRowsToClipMI", true, true, true},
      {"MenuItem60", true, true, true},
      {"GP_SearchGoogleSearchMI", true, true, true},
      {"MenuItem151", true, true, true},
  };
  // Board, then people, then pins again: what one table hid comes back for the next.
  for (const char* grid : {"BoardGrid", "UserGrid", "PinGrid"}) {
    QMenu* menu = menus.prepareContextMenu(view(grid));
    ASSERT_EQ(menu, menus.gridPopup());
    for (const auto& row : gridPopup) {
      // Any grid other than PinGrid or BoardGrid takes the user column.
      const bool expected = QLatin1String(grid) == QLatin1String("PinGrid")     ? row.pin
                            : QLatin1String(grid) == QLatin1String("BoardGrid") ? row.board
                                                                                : row.user;
      EXPECT_EQ(isShownIn(menu, item(menu, row.name)), expected) << grid << " " << row.name;
    }
  }

  // The keyword menu: the trends items only on the keywords table.
  QMenu* keywords = menus.prepareContextMenu(view("TrendGrid"));
  ASSERT_EQ(keywords, menus.keywordGridPopup());
  EXPECT_FALSE(isShownIn(keywords, item(keywords, "SendSelectedToTrendsMI")));
  EXPECT_FALSE(keywords->actions().at(2)->isVisible());  // the separator in third place
  EXPECT_TRUE(isShownIn(keywords, item(keywords, "GetSearchVolumeMI")));
  EXPECT_TRUE(isShownIn(keywords, item(keywords, "KeywordsCopyAllKeywordsMI")));
  // Preparing for KeywordGrid reuses the same menu object and brings both back.
  menus.prepareContextMenu(view("KeywordGrid"));
  EXPECT_TRUE(isShownIn(keywords, item(keywords, "SendSelectedToTrendsMI")));
  EXPECT_TRUE(keywords->actions().at(2)->isVisible());
  menus.prepareContextMenu(view("KEGrid"));
  for (const char* hidden : {"GetSearchVolumeMI", "SendAllToKEMI", "SendSelectedKeywordsToAnnotaionsMI"})
    EXPECT_FALSE(isShownIn(keywords, item(keywords, hidden))) << hidden;
  // Positions are counted from 1, hence pos - 1 as the index; each must be a separator that KEGrid
  // hides.
  for (int pos : {3, 7, 9, 12}) {
    ASSERT_TRUE(keywords->actions().at(pos - 1)->isSeparator()) << pos;
    EXPECT_FALSE(keywords->actions().at(pos - 1)->isVisible()) << pos;
  }
  EXPECT_TRUE(isShownIn(keywords, item(keywords, "KG_GridSearchMI")));

  // The annotations table has its own menu, which names its column copies after annotations.
  QMenu* annotations = menus.prepareContextMenu(view("AnnotationGrid"));
  ASSERT_EQ(annotations, menus.annotationsGridPopup());
  EXPECT_EQ(item(annotations, "AG_KeywordsCopyAllKeywordsMI")->text(), QStringLiteral("Copy ALL annotations to clipboard"));
  EXPECT_EQ(item(annotations, "MenuItem128")->text(), QStringLiteral("Show filters"));
  EXPECT_TRUE(isShownIn(keywords, item(keywords, "GetSearchVolumeMI")));  // opening it shows the keyword menu again

  // Commands of tools not wired yet are present but cannot be chosen.
  EXPECT_FALSE(item(menus.gridPopup(), "DownloadMI")->isEnabled());
  EXPECT_FALSE(item(keywords, "SendToPinSearchMI")->isEnabled());
  EXPECT_TRUE(item(menus.gridPopup(), "GP_DeleteSelectedRowsMI")->isEnabled());
}

TEST_F(GridMenusTest, CopyCommandsPutTheVisibleTextOnTheClipboard) {
  addPins(3);
  ResultsTable* pins = table("PinGrid");

  // Nothing is ticked yet, so there is a warning, no clipboard text and no hint.
  trigger("PinGrid", "CopySelectedPinLinksMI");
  EXPECT_EQ(port.warnings, QStringList{QStringLiteral(
                               "There are no selected rows. Select the row checkboxes for the pins you want.")});
  EXPECT_EQ(hints, 0);

  // Ticking rows 1 and 3 copies the hrefs of 101 and 103 joined with "\r\n", puts the message in
  // status slot 3 and starts one hint.
  pins->setChecked(1, true);
  pins->setChecked(3, true);
  trigger("PinGrid", "CopySelectedPinLinksMI");
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("https://www.pinterest.com/pin/101/\r\nhttps://www.pinterest.com/pin/103/"));
  EXPECT_EQ(port.statusText[3], QStringLiteral("Pin links have been copied to clipboard"));
  EXPECT_EQ(hints, 1);

  // Rows 1 and 3 are still ticked, so "a, b" and "c, d" are split into one tag per line.
  trigger("PinGrid", "CopySelectedHashtagsMI");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\r\nb\r\nc\r\nd"));

  // Whole rows: link cells give what they show, fields are tab-separated.
  trigger("PinGrid", "GP_KeywordsCopyAllRowsToClipMI");
  const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("101\tPin title 1\ta, b"));
  EXPECT_EQ(port.statusText[2], QStringLiteral("The data has been copied to the clipboard"));

  // Highlighted items come from the view's selected cells.
  GridView* v = view("PinGrid");
  const int title = GetColIndex(*pins, QStringLiteral("Title"));
  // Model row 1 holds table row 2, since the view's model has no row for table row 0, so this cell
  // is "Pin title 2".
  v->selectionModel()->select(v->gridModel()->index(1, title), QItemSelectionModel::ClearAndSelect);
  trigger("PinGrid", "GP_KeywordsCopyHighlightedItemsToClipMI");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Pin title 2"));
}

// Titles from the web may hold ">" and links may hold "&": every copy route hands over what the
// grid shows, never the text between a ">" and the next "<", nor "&amp;".
TEST_F(GridMenusTest, EveryCopyCopiesWhatTheCellShows) {
  ResultsTable* pins = table("PinGrid");
  // The first link's href holds the "&amp;" entity and its title a ">"; the second title holds
  // ">>".
  addRows(pins, {{{QStringLiteral("Pin ID"),
                   QStringLiteral("<a href=\"https://pins.test/pin/7/?a=1&amp;b=2\">7</a>")},
                  {QStringLiteral("Title"), QStringLiteral("5 > 3 reasons")}},
                 {{QStringLiteral("Pin ID"), pinLink(QStringLiteral("8"))},
                  {QStringLiteral("Title"), QStringLiteral("Shop now >> link in bio")}}});
  GridView* v = view("PinGrid");
  const int id = GetColIndex(*pins, QStringLiteral("Pin ID"));
  const int title = GetColIndex(*pins, QStringLiteral("Title"));
  // Guards the premise that the table itself already reports the title with its ">".
  ASSERT_EQ(pins->visibleText(title, 1), QStringLiteral("5 > 3 reasons"));
  // Selects the id and title cells of model rows 0 and 1, the two data rows, four cells in all.
  const auto highlight = [&] {
    v->selectionModel()->clearSelection();
    for (int row : {0, 1})
      for (int col : {id, title})
        v->selectionModel()->select(v->gridModel()->index(row, col), QItemSelectionModel::Select);
  };
  // Each route has its action and the text it must leave; Ctrl+C joins lines with "\n" while the
  // menu commands use "\r\n", and the link copy turns "&amp;" into "&".
  struct Case {
    const char* route;
    std::function<void()> copy;
    QString expected;
  } cases[] = {
      {"Copy ALL rows", [&] { trigger("PinGrid", "GP_KeywordsCopyAllRowsToClipMI"); },
       QStringLiteral("7\t5 > 3 reasons\r\n8\tShop now >> link in bio")},
      {"Copy HIGHLIGHTED items",
       [&] {
         highlight();
         trigger("PinGrid", "GP_KeywordsCopyHighlightedItemsToClipMI");
       },
       QStringLiteral("7\t5 > 3 reasons\r\n8\tShop now >> link in bio")},
      {"Ctrl+C",
       [&] {
         highlight();
         QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
       },
       QStringLiteral("7\t5 > 3 reasons\n8\tShop now >> link in bio")},
      {"Copy ALL pin links", [&] { trigger("PinGrid", "CopyAllPinLinksMI"); },
       QStringLiteral("https://pins.test/pin/7/?a=1&b=2\r\nhttps://www.pinterest.com/pin/8/")},
  };
  for (const Case& c : cases) {
    // The first two routes expect the same text, so without this reset the second would pass even
    // if it copied nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
    c.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected) << c.route;
  }
}

TEST_F(GridMenusTest, ChecksPopupAndRowCommandsWorkOnTheirTable) {
  // Three keyword rows with "shoes" twice, so one of them is a duplicate.
  addRows(table("KeywordGrid"), {{{QStringLiteral("Keyword"), QStringLiteral("shoes")}},
                                 {{QStringLiteral("Keyword"), QStringLiteral("boots")}},
                                 {{QStringLiteral("Keyword"), QStringLiteral("shoes")}}});
  ResultsTable* keywords = table("KeywordGrid");

  // The header check-box picture opens ChecksPopup aimed at the table.
  filters.openFilterDialogFor(view("KeywordGrid"), 0, QPoint(5, 5), false);
  EXPECT_EQ(menus.checksPopup()->property("TagString").toString(), QStringLiteral("KeywordGrid"));
  // Hiding the popup does not drop its target; the item still acts on KeywordGrid.
  menus.checksPopup()->hide();
  item(menus.checksPopup(), "SelectChecksAllMI")->trigger();
  EXPECT_TRUE(keywords->isChecked(1) && keywords->isChecked(2) && keywords->isChecked(3));
  EXPECT_EQ(port.statusText[3], QStringLiteral("Selected rows: 3"));

  // The count of 4 is row 0 plus the three data rows; with all of them ticked, nothing is deleted
  // and nothing warns.
  trigger("KeywordGrid", "KG_GridDeleteUnSelectedRowsMI");  // every row ticked: nothing to do
  EXPECT_EQ(keywords->rowCount(), 4);
  EXPECT_TRUE(port.warnings.isEmpty());

  // The second "shoes" goes, leaving row 0 and two data rows; the count lands in status slot 2,
  // and the view is enabled again afterwards.
  trigger("KeywordGrid", "KG_RemoveDuplicatesMI");
  EXPECT_EQ(keywords->rowCount(), 3);
  EXPECT_EQ(port.statusText[2], QStringLiteral("1 duplicates removed"));
  EXPECT_TRUE(view("KeywordGrid")->isEnabled());

  item(menus.checksPopup(), "UnselectChecksAllMI")->trigger();
  // All rows are unticked now, so the delete warns instead of acting.
  trigger("KeywordGrid", "KG_DeleteSelectedRowsMI");
  EXPECT_EQ(port.warnings, QStringList{QStringLiteral(
                               "No rows are selected. You must select the checkbox for at least one row.")});

  // Answers yes to the next confirm; the clear asks once and then empties the table.
  port.nextAnswer = true;
  trigger("KeywordGrid", "KG_GridClearAllMI");
  EXPECT_EQ(port.confirms, QStringList{QStringLiteral("Clear all data?")});
  EXPECT_TRUE(isGridEmpty(*keywords));
}

TEST_F(GridMenusTest, SearchOpensAtMostTenPagesOneAfterAnother) {
  QList<QList<QPair<QString, QString>>> rows;
  // Twelve keyword rows, more than the ten pages a search may open.
  for (int i = 1; i <= 12; ++i) rows.append({{QStringLiteral("Keyword"), QStringLiteral("red shoes %1").arg(i)}});
  addRows(table("KeywordGrid"), rows);
  QStringList opened;
  // Records each URL fully encoded instead of opening it, and reports success.
  setUrlOpener([&](const QUrl& url) {
    opened.append(url.toString(QUrl::FullyEncoded));
    return true;
  });

  // Nothing is ticked, so no page opens and the warning explains the limit.
  trigger("KeywordGrid", "KG_SearchGoogleSearchMI");
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(port.warnings,
            QStringList{QStringLiteral("You must select at least one checkbox in the first column to search Google "
                                       "Search. Please note you can only select a total of 10 products to search at "
                                       "one time.")});

  for (int r = 1; r <= 12; ++r) table("KeywordGrid")->setChecked(r, true);
  menus.setSearchPageInterval(5);
  // With all twelve ticked, the first page opens at once with its spaces sent as "+", and the rest
  // wait in the pending queue.
  trigger("KeywordGrid", "KG_SearchGoogleSearchMI");
  ASSERT_EQ(opened.size(), 1);  // the rest follow on the timer
  EXPECT_EQ(opened.first(), QStringLiteral("https://www.google.com/search?num=100&q=red+shoes+1"));
  // Waits up to 5000 ms for the queue to run dry; only ten pages in all are opened for the twelve
  // ticked rows.
  EXPECT_TRUE(QTest::qWaitFor([&] { return menus.pendingSearchPages().isEmpty(); }, 5000));
  EXPECT_EQ(opened.size(), 10);
}

TEST_F(GridMenusTest, DroppedFilesReachTheImportOnlyWhenTheTableHoldsData) {
  QStringList received;
  QString receivedGrid;
  // The callback records which table received the drop and the file list it was handed.
  GridDropFilter* drop = GridDropFilter::install(view("KeywordGrid"), [&](ResultsTable& grid, const QStringList& files) {
    receivedGrid = grid.name();
    received = files;
  });
  ASSERT_NE(drop, nullptr);
  QWidget* target = view("KeywordGrid")->viewport();
  QMimeData mime;
  // Two local files, one with a space in its path, and a web URL that is expected to be left out.
  mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/planner one.csv")), QUrl(QStringLiteral("https://x.test/a")),
                QUrl::fromLocalFile(QStringLiteral("/tmp/two.csv"))});

  // The table holds no data yet, so the drag is refused.
  QDragEnterEvent enterEmpty(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enterEmpty);
  EXPECT_FALSE(enterEmpty.isAccepted());

  addRows(table("KeywordGrid"),
          {{{QStringLiteral("Keyword"), QStringLiteral("shoes")}, {QStringLiteral("Word Count"), QStringLiteral("1")}}});
  // With one row in the table the drag is accepted, and although move is offered too, the drop
  // action is set to copy.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);

  // Only the local paths arrive, in their original order and with the space kept.
  QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &dropEvent);
  EXPECT_EQ(receivedGrid, QStringLiteral("KeywordGrid"));
  EXPECT_EQ(received, (QStringList{QStringLiteral("/tmp/planner one.csv"), QStringLiteral("/tmp/two.csv")}));
}

TEST(KeywordFileMenu, ItemsReadForTheTable) {
  QMenu file;
  const char* names[] = {"SaveKeywordsToCSVMI", "SaveKeywordsToTXTMI", "CopyAllKeywordsKeywordGridMI",
                         "CopySelectedKeywordsKeywordGridMI", "CopyHighlightedKeywordsMI"};
  // Placeholder captions; the items are matched by object name and renamed by the call below.
  for (const char* name : names) file.addAction(QStringLiteral("?"))->setObjectName(QLatin1String(name));
  const auto captions = [&] {
    QStringList out;
    for (QAction* a : file.actions()) out << a->text();
    return out;
  };
  // For AnnotationGrid every caption names annotations.
  KeywordFilePopupPopup(&file, QStringLiteral("AnnotationGrid"));
  EXPECT_EQ(captions(), (QStringList{QStringLiteral("Save Annotations to CSV"), QStringLiteral("Save Annotations to TXT"),
                                     QStringLiteral("Copy ALL Annotations"), QStringLiteral("Copy SELECTED Annotations"),
                                     QStringLiteral("Copy HIGHLIGHTED Annotations")}));
  // For TrendGrid the wording switches to keywords, in lower case in the save item and capitalised
  // in the copy item.
  KeywordFilePopupPopup(&file, QStringLiteral("TrendGrid"));
  EXPECT_EQ(captions().first(), QStringLiteral("Save keywords to CSV"));
  EXPECT_EQ(captions().last(), QStringLiteral("Copy HIGHLIGHTED Keywords"));
}

TEST(ClipboardHelpers, CopyAndPasteTrim) {
  // Surrounding spaces and the trailing line break are trimmed before the text goes on the
  // clipboard.
  CopyToClip(QStringLiteral("  pasted text \r\n"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("pasted text"));
  QGuiApplication::clipboard()->setText(QStringLiteral("\t line one\nline two  "));
  // Pasting trims both ends but keeps the line break inside.
  EXPECT_EQ(PasteFromClip(), QStringLiteral("line one\nline two"));
}

}  // namespace
