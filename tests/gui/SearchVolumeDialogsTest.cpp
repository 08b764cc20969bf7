// The search-volume dialog and the annotation viewer on a real main window: the "Search Volume"
// button and the grid menu item cut a table into sets and copy them, exports dropped on the
// dialog or the table fill its hidden columns, and a double click on a pin's annotations opens the
// viewer that looks up counts from the (fake) site, writes them back and sends its keywords on.
#include "FakeAnnotations.h"
#include "QStringPrinter.h"
#include "MainFormRig.h"

#include "kit/MessageBoxPort.h"
#include "core/Shell.h"
#include "grid/GridView.h"
#include "keywords/AnnotationCounts.h"
#include "keywords/SearchVolumeImport.h"
#include "menus/GridMenuBuilder.h"
#include "table/GridModel.h"
#include "menus/GridMenus.h"
#include "volume/AnnotationForm.h"
#include "volume/CsvDropArea.h"
#include "volume/SearchDataForm.h"
#include "volume/VolumeDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <ostream>

using namespace tessaly;
using namespace tessaly::gui;
using namespace Qt::StringLiterals;

namespace {

// TESSALY_FIXTURES must be a string literal, because it is joined with "/volume/" at compile time
// inside QStringLiteral.
QString fixture(const char* name) { return QStringLiteral(TESSALY_FIXTURES "/volume/") + QLatin1String(name); }

// Starts a local fake Pinterest site and records, instead of opening, any web page the window asks
// the browser for.
class SearchVolumeDialogsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The variable is set before the rig is built, so the window sees the fake site's root from
    // the start.
    qputenv("TESSALY_PINTEREST_URL", site.root().toUtf8());
    rig = std::make_unique<test::MainFormRig>();
    rig->form->show();
    // Swaps in a recorder for the browser call and keeps the previous opener so TearDown can
    // restore it; returning true reports the page as opened.
    previousOpener = setUrlOpener([this](const QUrl& url) {
      pages << url;
      return true;
    });
  }
  // Restores the opener and destroys the window before the site goes away with the fixture, then
  // points the variable at a fixed local address instead of the fake site.
  void TearDown() override {
    setUrlOpener(previousOpener);
    rig.reset();
    qputenv("TESSALY_PINTEREST_URL", "http://127.0.0.1:9");
  }

  template <typename T>
  T* child(const char* name) const {
    T* w = rig->form->findChild<T*>(QLatin1String(name));
    // A missing widget is recorded as a failure naming it; the function still returns null.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  ResultsTable& table(const char* name) { return *rig->grids().tableNamed(QLatin1String(name)); }
  // Returns null until the first time the dialog is created. After it is closed, it usually still
  // exists but is hidden.
  SearchDataForm* dialog() { return rig->form->findChild<SearchDataForm*>(); }
  QStringList messages(MessageBoxPort::Kind kind) const {
    QStringList out;
    for (const auto& m : rig->form->port().messages())
      if (m.kind == kind) out << m.text;
    return out;
  }
  // Keyword rows as a generator leaves them: a rank in column 1 and the keyword.
  void fillKeywords(ResultsTable& grid, const QStringList& words) {
    const int kw = GetColIndex(grid, u"Keyword"_s);
    // beginUpdate/endUpdate bracket the bulk fill so the table treats it as one update.
    grid.beginUpdate();
    for (int i = 0; i < words.size(); ++i) {
      const int r = i == 0 ? 1 : grid.addRow();
      grid.addCheckBox(r);
      grid.setCell(1, r, QString::number(i + 1));
      grid.setCell(kw, r, words.at(i));
      grid.setCell(3, r, u"seed"_s);
    }
    grid.endUpdate();
  }
  QStringList setColumn(int col) {
    QStringList out;
    QTableWidget* sets = dialog()->copyGrid();
    // Missing cells become empty strings, so the list always has one entry per row of the copy
    // grid.
    for (int r = 0; r < sets->rowCount(); ++r) out << (sets->item(r, col) ? sets->item(r, col)->text() : QString());
    return out;
  }

  test::FakePinterest site;
  // Built on site, which is declared first; members are built in declaration order, so site exists
  // before interests.
  test::FakeAnnotations interests{site};
  std::unique_ptr<test::MainFormRig> rig;
  UrlOpener previousOpener;
  // Cleared before each check that compares it.
  QList<QUrl> pages;  // web pages the window asked the browser for
};

TEST_F(SearchVolumeDialogsTest, SearchVolumeCutsTheTableIntoSetsAndCopiesOneSetAtATime) {
  auto* button = child<QAbstractButton>("KeywordSearchVolumeBtn");
  ASSERT_TRUE(button->isEnabled());
  // With the keyword table empty, the button only warns and no dialog is shown.
  button->click();
  EXPECT_EQ(messages(MessageBoxPort::Kind::Warning), QStringList{u"There are no keywords in the grid"_s});
  EXPECT_TRUE(dialog() == nullptr || !dialog()->isVisible());

  QStringList words;
  for (int i = 1; i <= 1700; ++i) words << u"keyword %1"_s.arg(i);
  fillKeywords(table("KeywordGrid"), words);
  button->click();
  ASSERT_NE(dialog(), nullptr);
  ASSERT_TRUE(dialog()->isVisible());
  EXPECT_EQ(dialog()->windowTitle(), u"Get Keyword Search Data"_s);
  EXPECT_EQ(dialog()->size(), QSize(568, 399));

  // A set size of 800 cuts 1700 keywords into 800 + 800 + 100; a size of 2500 holds all 1700 in
  // one set. Switching back to 800 checks that the table is cut again, not kept from the earlier
  // size.
  const struct {
    const char* size;
    QStringList names, sizes;
  } cases[] = {
      {"800", {u"Set 1"_s, u"Set 2"_s, u"Set 3"_s}, {u"800"_s, u"800"_s, u"100"_s}},
      {"2500", {u"Set 1"_s}, {u"1700"_s}},
      {"800", {u"Set 1"_s, u"Set 2"_s, u"Set 3"_s}, {u"800"_s, u"800"_s, u"100"_s}},
  };
  for (const auto& c : cases) {
    dialog()->setBox()->setCurrentText(QLatin1String(c.size));
    EXPECT_EQ(setColumn(1), c.names) << c.size;
    EXPECT_EQ(setColumn(2), c.sizes) << c.size;
  }

  // "Copy" of the third set: its hundred keywords, the chosen tool's page, the notice.
  const struct {
    // A null radio means the browser box is unticked, which disables the SearchVolume choice and
    // opens no page.
    const char* radio;  // chosen before the click; nullptr: the browser box unticked
    QList<QUrl> opened;
  } copies[] = {
      {"GooglePlannerRB", {QUrl(SearchDataForm::googlePlannerUrl)}},
      {"SearchVolumeRB", {QUrl(SearchDataForm::searchVolumeUrl)}},
      {nullptr, {}},
  };
  for (const auto& c : copies) {
    pages.clear();
    // The clipboard is cleared before each click so text left by the previous pass cannot satisfy
    // the check.
    QApplication::clipboard()->clear();
    auto* browser = dialog()->findChild<QCheckBox*>(u"OpenBrowserCB"_s);
    browser->setChecked(c.radio != nullptr);
    if (c.radio) dialog()->findChild<QRadioButton*>(QLatin1String(c.radio))->setChecked(true);
    EXPECT_EQ(dialog()->findChild<QRadioButton*>(u"SearchVolumeRB"_s)->isEnabled(), c.radio != nullptr);
    auto* copy = dialog()->copyGrid()->findChild<QAbstractButton*>(u"CopyBtn3"_s);
    ASSERT_NE(copy, nullptr);
    copy->click();
    // Set 3 holds keywords 1601 to 1700, which is words.mid(1600), joined with CRLF.
    EXPECT_EQ(QApplication::clipboard()->text(), words.mid(1600).join(u"\r\n"_s)) << c.radio;
    EXPECT_EQ(pages, c.opened) << (c.radio ? c.radio : "no browser");
    EXPECT_EQ(dialog()->statusLabel()->text(), u"Set 3 Keywords have been copied"_s);
    EXPECT_TRUE(dialog()->hintTimer()->isActive());
  }
  dialog()->findChild<QAbstractButton*>(u"CloseBtn"_s)->click();
  EXPECT_FALSE(dialog()->isVisible());
}

TEST_F(SearchVolumeDialogsTest, AnImportedExportFillsTheHiddenColumnsOfTheMatchingRowsAndShowsThem) {
  ResultsTable& keywords = table("KeywordGrid");
  // "Rose Gold" is the same keyword as "rose gold" in different case, and "unlisted" is not in the
  // export; both cases show in the expected cells below.
  fillKeywords(keywords, {u"rose gold"_s, u"garden ideas"_s, u"Rose Gold"_s, u"unlisted"_s});
  const SearchDataTarget target = SearchDataTarget::of(keywords);
  GridView* view = rig->grids().view(TableId::Keywords);
  // The figure columns stay hidden until an import fills them.
  ASSERT_TRUE(view->isColumnHidden(target.VolumeCol));

  child<QAbstractButton>("KeywordSearchVolumeBtn")->click();
  ASSERT_TRUE(dialog()->isVisible());
  // A file of neither kind, chosen from the drop area: nothing changes, the dialog stays.
  dialog()->setNextFiles({fixture("neither.csv")});
  dialog()->DropTarget1Click();
  EXPECT_TRUE(dialog()->isVisible());
  EXPECT_EQ(keywords.cell(target.VolumeCol, 1), QString());
  // The picker opens in the last working folder from the window's settings.
  EXPECT_EQ(dialog()->lastPickerStart(), rig->form->settings().lastWorkingFolder());

  // A planner export dropped on the drop area.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(fixture("planner-utf16le.csv"))});
  QDragEnterEvent over(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dialog()->dropTarget(), &over);
  EXPECT_TRUE(over.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dialog()->dropTarget(), &drop);
  // The dialog closes once figures have been imported.
  EXPECT_FALSE(dialog()->isVisible()) << "the dialog closes once figures came in";
  EXPECT_TRUE(rig->form->statusText(3).startsWith(u"Imported search data from planner-utf16le.csv: "_s))
      << "and the status line says so: " << rig->form->statusText(3).toStdString();

  const struct {
    int col;
    QStringList cells;
  } columns[] = {
      {target.VolumeCol, {u"2,400"_s, u"12,100"_s, u"2,400"_s, u"0"_s}},
      {target.cpcCol, {u"0.85"_s, u"-"_s, u"0.85"_s, u"0"_s}},
      {target.CompCol, {u"Low"_s, u"High"_s, u"Low"_s, u"0"_s}},
  };
  for (const auto& c : columns) {
    QStringList cells;
    for (int r = 1; r < keywords.rowCount(); ++r) cells << keywords.cell(c.col, r);
    // Row 0 holds the column header, which labels a failing column in the message.
    EXPECT_EQ(cells, c.cells) << keywords.cell(c.col, 0).toStdString();
    EXPECT_FALSE(view->isColumnHidden(c.col));
    // Each filled column is shown at a width of 110.
    EXPECT_EQ(view->columnWidth(c.col), 110);
  }

  // Dropped straight onto the trends table, without the dialog.
  ResultsTable& trends = table("TrendGrid");
  fillKeywords(trends, {u"rose gold"_s, u"boho bedroom"_s});
  const SearchDataTarget trendTarget = SearchDataTarget::of(trends);
  QWidget* viewport = rig->grids().view(TableId::Trends)->viewport();
  // The same mime object is reused, now carrying the SearchVolume tool's export.
  mime.setUrls({QUrl::fromLocalFile(fixture("searchvolume-utf8.csv"))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent onTable(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &onTable);
  // Volume cells show the export's own text: "2400" here but "1,300" in the next row.
  EXPECT_EQ(trends.cell(trendTarget.VolumeCol, 1), u"2400"_s);
  EXPECT_EQ(trends.cell(trendTarget.VolumeCol, 2), u"1,300"_s);
  EXPECT_EQ(trends.colWidth(trendTarget.cpcCol), 0) << "figures of the SearchVolume tool leave CPC hidden";
  // A drop straight onto the table fills it without opening the dialog.
  EXPECT_FALSE(dialog()->isVisible());
}

TEST_F(SearchVolumeDialogsTest, TheGridMenuItemAimsTheDialogAtTheTableItWasOpenedOn) {
  fillKeywords(table("TrendGrid"), {u"rose gold"_s, u"boho bedroom"_s, u"garden ideas"_s});
  GridMenus& menus = rig->grids().menus();
  // The menu is built for the view it will open on; its Search Volume item aims the dialog at that
  // view's table.
  QMenu* menu = menus.prepareContextMenu(rig->grids().view(TableId::Trends));
  ASSERT_NE(menu, nullptr);
  QAction* item = findMenuAction(menu, u"GetSearchVolumeMI"_s);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  ASSERT_NE(dialog(), nullptr);
  ASSERT_TRUE(dialog()->isVisible());
  EXPECT_EQ(dialog()->target().theGrid, &table("TrendGrid"));
  // Three keywords fit in a single set of 3.
  EXPECT_EQ(setColumn(2), QStringList{u"3"_s});
  dialog()->close();

  // On an empty keyword table the item warns like the button.
  menus.prepareContextMenu(rig->grids().view(TableId::Keywords));
  // The second call's result is not used; the keyword table's popup is fetched directly.
  findMenuAction(menus.keywordGridPopup(), u"GetSearchVolumeMI"_s)->trigger();
  EXPECT_EQ(messages(MessageBoxPort::Kind::Warning), QStringList{u"There are no keywords in the grid"_s});
  // The dialog still exists from the first part but stays hidden, because the empty keyword table
  // only produces a warning.
  EXPECT_FALSE(dialog()->isVisible());
}

// Adds a way to open the annotation viewer by a real double click on a table cell.
class AnnotationViewerTest : public SearchVolumeDialogsTest {
protected:
  // Double-clicks the viewer cell of `row` in the table's view, as a user would.
  AnnotationForm* doubleClick(const char* gridName, int row) {
    GridView* view = rig->grids().viewNamed(QLatin1String(gridName));
    // PinGrid keeps its list in "Annotations"; other tables keep theirs in "Related Interests".
    const int col = GetColIndex(*view->table(), QLatin1String(gridName) == u"PinGrid"_s ? u"Annotations"_s
                                                                                        : u"Related Interests"_s);
    // Table row r is view row r - 1, because table row 0 holds the headers.
    const QModelIndex index = view->gridModel()->index(row - 1, col);
    // Scrolls first so the cell is on screen before its rectangle is clicked.
    view->scrollTo(index);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return rig->form->findChild<AnnotationForm*>();
  }
  // An empty memo splits into one empty string, which is why the empty case below expects
  // {QString()}.
  QStringList memoLines(AnnotationForm* f) { return f->memo()->toPlainText().split(u'\n'); }
};

TEST_F(AnnotationViewerTest, ACellOpensAsOneAnnotationPerLineAndItsKeywordsGoToTheAnnotationsTool) {
  ResultsTable& pins = rig->pins();
  test::fillPins(pins);
  const int ann = rig->col("Annotations");
  // The count "2,345" contains a comma, yet it stays on one line: the list is not split at every
  // comma.
  pins.setCell(ann, 2, u"rose gold (2,345), pink (10)"_s);
  // Spaces around each item are trimmed.
  pins.setCell(ann, 3, u"boho bedroom,  garden ideas ,rose gold"_s);
  // "not-given" opens as an empty list.
  pins.setCell(ann, 4, u"not-given"_s);
  ResultsTable& boards = table("BoardGrid");
  boards.setCell(GetColIndex(boards, u"Related Interests"_s), 1, u"wall art, boho decor"_s);
  boards.setCell(2, 1, u"board"_s);

  const struct {
    const char* grid;
    int row;
    QString title;
    QStringList lines;
  } cases[] = {
      {"PinGrid", 2, u"Annotations"_s, {u"rose gold (2,345)"_s, u"pink (10)"_s}},
      {"PinGrid", 3, u"Annotations"_s, {u"boho bedroom"_s, u"garden ideas"_s, u"rose gold"_s}},
      {"PinGrid", 4, u"Annotations"_s, {QString()}},
      {"BoardGrid", 1, u"Related Interests"_s, {u"wall art"_s, u"boho decor"_s}},
  };
  for (const auto& c : cases) {
    AnnotationForm* viewer = doubleClick(c.grid, c.row);
    ASSERT_NE(viewer, nullptr) << c.grid;
    EXPECT_TRUE(viewer->isVisible()) << c.grid << c.row;
    EXPECT_EQ(viewer->topLabel()->text(), c.title);
    EXPECT_EQ(memoLines(viewer), c.lines) << c.grid << c.row;
    EXPECT_EQ(viewer->sourceRow(), c.row);
    // Row 2 has no check box after fillPins, but for rows that do, the double click must not
    // toggle it.
    EXPECT_FALSE(pins.isChecked(c.row)) << "the double click opens the viewer instead of ticking the row";
    viewer->close();
  }

  // Nothing to send from an empty list.
  AnnotationForm* viewer = doubleClick("PinGrid", 4);
  viewer->SendMIClick();
  // An empty list sends nothing and shows kNoAnnotationKeywordsText as a notice.
  EXPECT_EQ(messages(MessageBoxPort::Kind::Information), QStringList{kNoAnnotationKeywordsText});

  // The counted list arrives as bare keywords, once each, on the Annotations tool's Keywords page.
  auto* memo = child<QPlainTextEdit>("TopicKeywordsMemo");
  // "pink" is already on the Keywords page, so sending adds only "rose gold", with its count
  // stripped.
  memo->setPlainText(u"pink"_s);
  viewer = doubleClick("PinGrid", 2);
  viewer->SendMIClick();
  EXPECT_FALSE(viewer->isVisible());
  EXPECT_EQ(memo->toPlainText().split(u'\n'), (QStringList{u"pink"_s, u"rose gold"_s}));
  auto* tabs = child<QTabWidget>("MainTabControl");
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), u"Annotations"_s);

  viewer = doubleClick("PinGrid", 3);
  viewer->CopyMIClick();
  // Copy puts the memo lines on the clipboard joined with "\n".
  EXPECT_EQ(QApplication::clipboard()->text(), u"boho bedroom\ngarden ideas\nrose gold"_s);
}

TEST_F(AnnotationViewerTest, LookedUpCountsFillTheLinesAndGoBackIntoTheRow) {
  test::FakeInterest rose;
  rose.id = u"901"_s;
  rose.name = u"Rose Gold"_s;
  rose.volumes = {2345};
  test::FakeInterest pink;
  pink.id = u"902"_s;
  pink.name = u"Pink"_s;
  // The fake answers pink with 0 first and 10 second; the viewer ends up showing 10, and the site
  // sees two requests for pink.
  pink.volumes = {0, 10};
  interests.addInterest(rose);
  interests.addInterest(pink);

  ResultsTable& pins = rig->pins();
  test::fillPins(pins);
  const int ann = rig->col("Annotations");
  // The stale count "(1)" and the bare "pink" are both replaced by looked-up counts.
  pins.setCell(ann, 3, u"rose gold (1), pink"_s);

  AnnotationForm* viewer = doubleClick("PinGrid", 3);
  ASSERT_NE(viewer, nullptr);
  QStringList titles;
  // Each memo change records the title and whether the controls button is enabled at that moment.
  QObject::connect(viewer->memo(), &QPlainTextEdit::textChanged, viewer,
                   [&] { titles << viewer->topLabel()->text() + (viewer->controlsButton()->isEnabled() ? u" on"_s : u" off"_s); });
  viewer->SearchVolumeMIClick();
  EXPECT_EQ(memoLines(viewer), (QStringList{u"rose gold (2,345)"_s, u"pink (10)"_s}));
  // The counted lines go back into row 3, joined with ", ".
  EXPECT_EQ(pins.cell(ann, 3), u"rose gold (2,345), pink (10)"_s);
  // During the lookup the title shows its progress and the controls button stays disabled; both
  // return to normal afterwards.
  EXPECT_EQ(titles, (QStringList{u"Extracting 1 of 2 off"_s, u"Extracting 2 of 2 off"_s}));
  EXPECT_EQ(viewer->topLabel()->text(), u"Annotations"_s);
  EXPECT_TRUE(viewer->controlsButton()->isEnabled());
  EXPECT_EQ(interests.interestRequests(u"902"_s), 2);

  // The row changed while the viewer was open: the counts stay in the viewer only.
  viewer = doubleClick("PinGrid", 2);
  // The row changes while the viewer is open: the new counts stay in the viewer, and the row keeps
  // the text set here.
  pins.setCell(ann, 2, u"something else"_s);
  viewer->memo()->setPlainText(u"rose gold"_s);
  viewer->SearchVolumeMIClick();
  EXPECT_EQ(memoLines(viewer), QStringList{u"rose gold (2,345)"_s});
  EXPECT_EQ(pins.cell(ann, 2), u"something else"_s);

  // After trimming, this is the "not-given" marker, so the lookup gives the same notice as an
  // empty list.
  viewer->memo()->setPlainText(u" not-given "_s);
  viewer->SearchVolumeMIClick();
  EXPECT_EQ(messages(MessageBoxPort::Kind::Information), QStringList{kNoAnnotationKeywordsText});
}

}  // namespace

namespace {

// The Trends tab's "Search Volume" opens the same dialog on the trends table's keywords.
TEST_F(SearchVolumeDialogsTest, TrendsSearchVolumeCutsTheTrendsTable) {
  QStringList words;
  for (int i = 1; i <= 900; ++i) words << u"trend %1"_s.arg(i);
  fillKeywords(table("TrendGrid"), words);
  auto* button = child<QAbstractButton>("TrendsSearchVolumeBtn");
  ASSERT_TRUE(button->isEnabled());
  button->click();
  ASSERT_NE(dialog(), nullptr);
  ASSERT_TRUE(dialog()->isVisible());
  dialog()->setBox()->setCurrentText(u"800"_s);
  // A set size of 800 cuts the 900 trend keywords into sets of 800 and 100.
  EXPECT_EQ(setColumn(2), (QStringList{u"800"_s, u"100"_s}));
}

}  // namespace
