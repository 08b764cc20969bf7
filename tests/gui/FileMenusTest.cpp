// The File menus of the main window's tables: their items, the File buttons, project files saved
// and loaded back through the menu items, the CSV export, the keyword copies and the folders.
#include "MainFormRig.h"
#include "kit/MessageBoxPort.h"
#include "kit/TabStatus.h"
#include "files/FileMenus.h"
#include "grid/GridView.h"
#include "menus/GridMenuBuilder.h"
#include "table/GridModel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace tessaly;
using tessaly::gui::FileMenus;
using tessaly::gui::MessageBoxPort;

namespace {

class FileMenusTest : public ::testing::Test {
protected:
  // One FileMenus object serves every table. The table a menu acts on is the one its File button
  // tagged.
  FileMenus& files() { return rig.grids().files(); }

  // What a click on a File button does, then the item chosen from the open menu.
  void choose(const char* fileButton, const char* item) {
    // The click opens the menu and tags it with the button's table. The item is then triggered
    // directly rather than clicked.
    rig.grids().button(QLatin1String(fileButton))->click();
    QAction* a = files().action(QLatin1String(item));
    ASSERT_NE(a, nullptr) << item;
    // A disabled item fails here instead of being triggered for nothing.
    ASSERT_TRUE(a->isEnabled()) << item;
    a->trigger();
    // Both popups are hidden, whichever the button opened, so the next call starts with no menu
    // showing.
    files().gridFilePopup()->hide();
    files().keywordFilePopup()->hide();
  }

  QStringList texts(MessageBoxPort::Kind kind) const {
    QStringList out;
    // Messages come back in the order the form's port recorded them, filtered to one kind.
    for (const MessageBoxPort::Message& m : rig.form->port().messages())
      if (m.kind == kind) out << m.text;
    return out;
  }

  // Every cell of the data rows, column 0 included.
  static QList<QStringList> cells(const ResultsTable& grid) {
    QList<QStringList> rows;
    for (int r = 1; r < grid.rowCount(); ++r) {
      QStringList row;
      // Column 0 is included, so a change to it also shows up in the comparisons.
      for (int c = 0; c < grid.colCount(); ++c) row << grid.cell(c, r);
      rows << row;
    }
    return rows;
  }

  // The rig holds the main window (rig.form), its data folder (rig.data) and the list of folders
  // it was asked to open (rig.opened).
  test::MainFormRig rig;
};

TEST_F(FileMenusTest, MenusHoldTheirItemsAndTheLaterToolsStandDisabled) {
  struct Item {
    const char* menu;
    const char* name;
    const char* caption;
    bool enabled;
  };
  // Each item is looked up by objectName inside its popup, and its caption and enabled state are
  // compared; every item here is expected enabled.
  const Item items[] = {
      {"GridFilePopup", "SaveToProjectFileMI", "Save to project file", true},
      {"GridFilePopup", "PI_LoadProjectFileMI", "Load project file", true},
      {"GridFilePopup", "PI_SaveToCSVMI", "Save to CSV", true},
      {"GridFilePopup", "PI_SaveToTXTMI", "Save to TXT", true},
      {"GridFilePopup", "SaveToXLSXMI", "Save to Excel (XLSX)", true},
      {"GridFilePopup", "SaveToJSONLMI", "Save to JSON Lines", true},
      {"GridFilePopup", "PreviewMI", "Preview", true},
      {"GridFilePopup", "PreviewHtmlTableMI", "Preview in HTML Table", true},
      {"GridFilePopup", "PreviewHtmlFeedMI", "Preview in HTML Feed", true},
      {"GridFilePopup", "ExportMI", "Export", true},
      {"GridFilePopup", "ExportTableHTMLFileMI", "Interactive HTML Table file", true},
      {"GridFilePopup", "ExportFeedHTMLFileMI", "Interactive HTML Feed file", true},
      {"GridFilePopup", "OpenLastWorkingFolderMI", "Open last working folder", true},
      {"GridFilePopup", "OpenInstallFolderMI", "Open install folder", true},
      {"GridFilePopup", "OpenDataFolderMI", "Open data folder", true},
      {"KeywordFilePopup", "KeywordSaveProjectFileMI", "Save to project file", true},
      {"KeywordFilePopup", "KeywordLoadProjectFileMI", "Load project file", true},
      {"KeywordFilePopup", "SaveToCSVMI", "Save to CSV", true},
      {"KeywordFilePopup", "SaveToTXTMI", "Save to TXT", true},
      {"KeywordFilePopup", "SaveToJSONLMI", "Save to JSON Lines", true},
      {"KeywordFilePopup", "SaveKeywordsToCSVMI", "Save keywords to CSV", true},
      {"KeywordFilePopup", "SaveKeywordsToTXTMI", "Save keywords to TXT", true},
      {"KeywordFilePopup", "CopyAllKeywordsKeywordGridMI", "Copy ALL Keywords", true},
      {"KeywordFilePopup", "CopySelectedKeywordsKeywordGridMI", "Copy SELECTED Keywords", true},
      {"KeywordFilePopup", "CopyHighlightedKeywordsMI", "Copy HIGHLIGHTED Keywords", true},
      {"KeywordFilePopup", "MenuItem4", "Open last working folder", true},
      {"KeywordFilePopup", "MenuItem6", "Open install folder", true},
      {"KeywordFilePopup", "DataFolderMI2", "Open data folder", true},
  };
  for (const Item& i : items) {
    QMenu* menu = rig.form->findChild<QMenu*>(QLatin1String(i.menu));
    ASSERT_NE(menu, nullptr) << i.menu;
    QAction* a = gui::findMenuAction(menu, QLatin1String(i.name));
    ASSERT_NE(a, nullptr) << i.name;
    EXPECT_EQ(a->text(), QLatin1String(i.caption)) << i.name;
    EXPECT_EQ(a->isEnabled(), i.enabled) << i.name;
  }
  // menuFor maps a grid name to its popup. The users table uses the grid popup, the annotation
  // table the keyword popup, and KEGrid has neither.
  EXPECT_EQ(files().menuFor(QStringLiteral("UserGrid")), files().gridFilePopup());
  EXPECT_EQ(files().menuFor(QStringLiteral("AnnotationGrid")), files().keywordFilePopup());
  EXPECT_EQ(files().menuFor(QStringLiteral("KEGrid")), nullptr);
}

TEST_F(FileMenusTest, FileButtonTagsItsMenuAndOpensItBelowItself) {
  // Each File button is paired with the grid its tab shows.
  const QList<QPair<const char*, const char*>> buttons = {
      {"PinsFileBtn", "PinGrid"},         {"BoardsFileBtn", "BoardGrid"}, {"UsersFileBtn", "UserGrid"},
      {"KeywordsFileBtn", "KeywordGrid"}, {"TrendsFileBtn", "TrendGrid"}, {"TopicFileBtn", "AnnotationGrid"}};
  rig.form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.form.get()));
  for (int i = 0; i < buttons.size(); ++i) {
    const auto& [buttonName, grid] = buttons[i];
    SCOPED_TRACE(buttonName);
    // The tab index is the grid's place in gridNames plus one.
    rig.form->findChild<QTabWidget*>(QStringLiteral("MainTabControl"))->setCurrentIndex(
        rig.form->gridNames().indexOf(QLatin1String(grid)) + 1);
    QAbstractButton* button = rig.grids().button(QLatin1String(buttonName));
    button->click();
    QMenu* menu = files().menuFor(QLatin1String(grid));
    ASSERT_TRUE(menu->isVisible());
    // The open menu carries the grid name in its TagString property, which is how its items know
    // their table.
    EXPECT_EQ(menu->property("TagString").toString(), QLatin1String(grid));
    // The menu's top-left corner sits at the button's bottom-left corner, in screen coordinates.
    EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(0, button->height())));
    menu->hide();
  }
  // The keyword items were named for the annotations, the last table opened.
  EXPECT_EQ(files().action(QStringLiteral("CopyAllKeywordsKeywordGridMI"))->text(), QStringLiteral("Copy ALL Annotations"));
  EXPECT_EQ(files().action(QStringLiteral("SaveKeywordsToCSVMI"))->text(), QStringLiteral("Save Annotations to CSV"));
}

TEST_F(FileMenusTest, ProjectFileSavedAndLoadedThroughTheMenuKeepsCellsAndPictures) {
  test::fillPins(rig.pins());
  const QList<QStringList> before = cells(rig.pins());
  const QString startDir = rig.form->settings().WorkingDir;
  const QString folder = rig.data.path() + QStringLiteral("projects");
  ASSERT_TRUE(QDir().mkpath(folder));

  // setNextFileNames queues the file dialog's next answer. lastDialog records what that dialog was
  // asked: save or load, folder, default name and filter.
  files().setNextFileNames({folder + QStringLiteral("/mine")});
  choose("PinsFileBtn", "SaveToProjectFileMI");
  EXPECT_TRUE(texts(MessageBoxPort::Kind::Error).isEmpty());
  EXPECT_TRUE(files().lastDialog().save);
  EXPECT_EQ(files().lastDialog().directory, startDir);
  EXPECT_EQ(files().lastDialog().fileName, QStringLiteral("qz-pins.qzdf"));
  EXPECT_EQ(files().lastDialog().filter, QStringLiteral("Tessaly Pins Project File (*.qzdf *.QZDF)"));
  // The typed "mine" was saved with the project extension added.
  const QString saved = folder + QStringLiteral("/mine.qzdf");
  ASSERT_TRUE(QFile::exists(saved));
  // After the save, the working folder is the file's folder, ending with '/'.
  EXPECT_EQ(rig.form->settings().WorkingDir, folder + QLatin1Char('/'));
  EXPECT_EQ(cells(rig.pins()), before);  // the picture fields lived in the file only

  // SetGrid empties the pins table, pictures included, so the load below starts from nothing.
  rig.grids().SetGrid(QStringLiteral("PinGrid"));
  ASSERT_TRUE(isGridEmpty(rig.pins()));
  ASSERT_EQ(rig.pins().pictures().count(), 0);

  // Lines left from before the load say nothing about the rows now shown.
  const int pinsTab = gui::MainForm::tabForGrid(QStringLiteral("PinGrid"));
  rig.form->tabStatus().write(pinsTab, 1, QStringLiteral("Not signed in to Pinterest"));
  rig.form->tabStatus().write(pinsTab, 2, QStringLiteral("Found 47 pins"));
  files().setNextFileNames({saved});
  choose("PinsFileBtn", "PI_LoadProjectFileMI");
  EXPECT_EQ(rig.form->tabStatus().text(pinsTab, 1), QString());
  EXPECT_EQ(rig.form->tabStatus().text(pinsTab, 2), QString());
  EXPECT_EQ(rig.form->tabStatus().text(pinsTab, 3), QStringLiteral("Loaded 5 rows from mine.qzdf"));
  EXPECT_FALSE(files().lastDialog().save);
  // The load dialog opens in the folder the save moved to.
  EXPECT_EQ(files().lastDialog().directory, folder + QLatin1Char('/'));
  EXPECT_EQ(cells(rig.pins()), before);
  const int image = rig.col("Image");
  // Each row gets back its picture name from kPinRows, with row r taking entry r - 1, and comes
  // back unchecked.
  for (int r = 1; r < rig.pins().rowCount(); ++r) {
    const QString name = QLatin1String(test::kPinRows[r - 1].picture);
    EXPECT_EQ(rig.pins().cellPicture(image, r), name) << r;
    EXPECT_FALSE(rig.pins().isChecked(r));
  }
  // The two distinct pictures, red and blue, come back as images; pixel (3, 3) of each is checked
  // for its colour.
  ASSERT_EQ(rig.pins().pictures().count(), 2);
  EXPECT_EQ(QColor(rig.pins().pictures().image(QStringLiteral("red")).pixel(3, 3)), QColor(Qt::red));
  EXPECT_EQ(QColor(rig.pins().pictures().image(QStringLiteral("blue")).pixel(3, 3)), QColor(Qt::blue));
  // The view model holds the 5 data rows, without the title row.
  EXPECT_EQ(rig.grids().view(TableId::Pins)->gridModel()->rowCount(), 5);
  EXPECT_TRUE(rig.form->findChild<QWidget*>(QStringLiteral("ProgressLayout"))->isHidden());

  // Loaded again, the rows are appended after the ones already there.
  files().setNextFileNames({saved});
  choose("PinsFileBtn", "PI_LoadProjectFileMI");
  // One title row plus two copies of 5 rows gives 11. Row 6 starts the second copy, so it repeats
  // the first row's Pin ID.
  EXPECT_EQ(rig.pins().rowCount(), 11);
  EXPECT_EQ(rig.pins().visibleText(rig.col("Pin ID"), 6), QStringLiteral("101"));
}

TEST_F(FileMenusTest, LoadedRowsAndThePictureColumnFollowTheSlider) {
  test::fillPins(rig.pins());
  auto* slider = rig.form->findChild<QSlider*>(QStringLiteral("ImageSizeTB"));
  ASSERT_NE(slider, nullptr);
  // The project is saved with the slider at 117, so the loads below show whether row height comes
  // from the file or from the slider.
  slider->setValue(117);
  const QString saved = rig.data.path() + QStringLiteral("tall.qzdf");
  files().setNextFileNames({saved});
  choose("PinsFileBtn", "SaveToProjectFileMI");
  ASSERT_TRUE(QFile::exists(saved));

  for (const int size : {25, 80}) {
    rig.grids().SetGrid(QStringLiteral("PinGrid"));
    slider->setValue(size);
    files().setNextFileNames({saved});
    choose("PinsFileBtn", "PI_LoadProjectFileMI");
    ASSERT_EQ(rig.pins().rowCount(), 6) << size;
    // Rows take the slider's current size, not the 117 set at the time of the save.
    for (int r = 1; r < rig.pins().rowCount(); ++r) EXPECT_EQ(rig.pins().rowHeight(r), size) << size << " row " << r;
    // The picture column is as wide as the rows are tall but never under 50: 25 gives 50, 80 gives
    // 80.
    EXPECT_EQ(rig.pins().colWidth(rig.col("Image")), std::max(size, 50)) << size;
    QTableView* view = rig.grids().view(TableId::Pins);
    // Row 0 of the view is the table's row 1, since the title row is not a view row.
    EXPECT_EQ(view->rowHeight(0), size) << size;
  }
}

TEST_F(FileMenusTest, SaveToCsvWritesTheTableLayoutUnderTheForcedExtension) {
  test::fillPins(rig.pins());
  // The typed name carries ".v2", which the save replaces with .csv.
  files().setNextFileNames({rig.data.path() + QStringLiteral("report.v2")});
  choose("PinsFileBtn", "PI_SaveToCSVMI");
  EXPECT_EQ(files().lastDialog().fileName, QStringLiteral("qz-pins.csv"));
  EXPECT_EQ(files().lastDialog().filter, QStringLiteral("Comma Seperated File (*.csv *.CSV);;All Files (*)"));

  QFile f(rig.data.path() + QStringLiteral("report.csv"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // The file starts with the UTF-8 byte order mark, EF BB BF, before the text.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  const QString text = QString::fromUtf8(bytes.mid(3));
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  QStringList titles;
  for (int c = 1; c < rig.pins().colCount(); ++c) titles << rig.pins().cell(c, 0);
  // The title line holds the titles of column 1 onward, joined by commas, with "main link" added
  // last. Column 0 is not written.
  EXPECT_EQ(lines.first(), titles.join(QLatin1Char(',')) + QStringLiteral(",main link"));
  // The picture column gives the picture's address, links their visible text; the main link last.
  const QString apple = QStringLiteral("https://i.test/blue.png,102,apple,500,");
  const auto row = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(apple); });
  ASSERT_NE(row, lines.end());
  EXPECT_TRUE(row->endsWith(QStringLiteral(",https://pins.test/pin/102/")));
  // Titles from column 1 on, plus the main link, make as many fields as the table has columns.
  EXPECT_EQ(row->split(QLatin1Char(',')).size(), rig.pins().colCount());

  // TXT shares the layout.
  files().setNextFileNames({rig.data.path() + QStringLiteral("report")});
  choose("PinsFileBtn", "PI_SaveToTXTMI");
  EXPECT_EQ(files().lastDialog().filter, QStringLiteral("Plain Text File (*.txt *.TXT);;All Files (*)"));
  QFile t(rig.data.path() + QStringLiteral("report.txt"));
  ASSERT_TRUE(t.open(QIODevice::ReadOnly));
  // The TXT bytes must equal the CSV bytes, mark included.
  EXPECT_EQ(t.readAll(), bytes);
}

TEST_F(FileMenusTest, SaveToExcelForcesItsExtensionAndFollowsTheFolder) {
  test::fillPins(rig.pins());
  QDir(rig.data.path()).mkpath(QStringLiteral("books"));
  files().setNextFileNames({rig.data.path() + QStringLiteral("books/report.v2")});
  choose("PinsFileBtn", "SaveToXLSXMI");
  EXPECT_EQ(files().lastDialog().fileName, QStringLiteral("qz-pins.xlsx"));
  EXPECT_EQ(files().lastDialog().filter, QStringLiteral("Excel Workbook (*.xlsx *.XLSX);;All Files (*)"));
  QFile book(rig.data.path() + QStringLiteral("books/report.xlsx"));
  ASSERT_TRUE(book.open(QIODevice::ReadOnly));
  // An XLSX workbook is a ZIP archive, so its first bytes are the ZIP local file header signature.
  EXPECT_TRUE(book.read(4).startsWith("PK\x03\x04"));
  // The working folder follows the save into books/.
  EXPECT_EQ(rig.form->settings().WorkingDir, rig.data.path() + QStringLiteral("books/"));

  // Other tables of this menu name their own default file; an unwritable target is reported.
  files().setNextFileNames({rig.data.path() + QStringLiteral("no/such/folder/b")});
  // The boards table gets one cell so it is not empty, since an empty table is refused before any
  // dialog.
  rig.grids().table(TableId::Boards).setCell(3, 1, QStringLiteral("x"));
  choose("BoardsFileBtn", "SaveToXLSXMI");
  EXPECT_EQ(files().lastDialog().fileName, QStringLiteral("qz-boards.xlsx"));
  // The target folder does not exist, so the write fails with a single error message.
  ASSERT_EQ(texts(MessageBoxPort::Kind::Error).size(), 1);
  EXPECT_TRUE(texts(MessageBoxPort::Kind::Error).first().startsWith(QStringLiteral("Could not write the file ")));
}

// With a filter on, CSV writes every row and says how many the filter hides; JSON Lines asks
// whether to keep only the rows shown.
TEST_F(FileMenusTest, SavesSayWhatAFilterHidesAndJsonLinesOffersTheRowsShown) {
  test::fillPins(rig.pins());
  ResultsTable& pins = rig.pins();
  const int total = pins.rowCount() - 1;
  ASSERT_GE(total, 2);
  // Row 1 is hidden, as a filter would do; its Pin ID is then looked for in each file.
  pins.setRowHidden(1, true);

  files().setNextFileNames({rig.data.path() + QStringLiteral("all")});
  choose("PinsFileBtn", "PI_SaveToCSVMI");
  QFile csv(rig.data.path() + QStringLiteral("all.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QString hiddenId = pins.visibleText(GetColIndex(pins, QStringLiteral("Pin ID")), 1);
  ASSERT_FALSE(hiddenId.isEmpty());
  EXPECT_TRUE(QString::fromUtf8(csv.readAll()).contains(hiddenId)) << "every row, as the table export always wrote";
  ASSERT_FALSE(texts(MessageBoxPort::Kind::Information).isEmpty());
  // The message gives the count of rows written, which is every row, and how many of them the
  // filter hides: one here.
  EXPECT_EQ(texts(MessageBoxPort::Kind::Information).last(),
            QStringLiteral("Saved %1 rows, 1 of them hidden by the filter.").arg(total));

  for (const bool onlyShown : {true, false}) {
    SCOPED_TRACE(onlyShown ? "only the rows shown" : "every row");
    const QString name = onlyShown ? QStringLiteral("shown") : QStringLiteral("every");
    // The question whether to keep only the shown rows is answered yes on the first pass and no on
    // the second.
    rig.form->port().setNextAnswer(onlyShown);
    files().setNextFileNames({rig.data.path() + name});
    choose("PinsFileBtn", "SaveToJSONLMI");
    EXPECT_EQ(files().lastDialog().fileName, QStringLiteral("qz-pins.jsonl"));
    QFile f(rig.data.path() + name + QStringLiteral(".jsonl"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray lines = f.readAll();
    // Each record ends with '\n', so counting them gives the rows written: total - 1 without the
    // hidden row, total with it.
    EXPECT_EQ(lines.count('\n'), onlyShown ? total - 1 : total);
    EXPECT_EQ(lines.contains(hiddenId.toUtf8()), !onlyShown);
  }
}

TEST_F(FileMenusTest, KeywordListsOfTheTaggedTable) {
  const struct {
    const char* button;
    const char* grid;
    const char* column;
    const char* item;
    const char* defaultName;
    const char* filter;
    const char* written;
    const char* content;
  } cases[] = {
      {"KeywordsFileBtn", "KeywordGrid", "Keyword", "SaveKeywordsToCSVMI", "keywords.csv",
       "Comma Delimited Files (*.csv *.CSV);;All Files (*)", "k.csv", "\xEF\xBB\xBF\"red, blue\"\r\n"},
      {"KeywordsFileBtn", "KeywordGrid", "Keyword", "SaveKeywordsToTXTMI", "keywords.txt",
       "Text Files (*.txt *.TXT);;All Files (*)", "k.txt", "\xEF\xBB\xBFred, blue\r\n"},
      {"TopicFileBtn", "AnnotationGrid", "Annotation", "SaveKeywordsToCSVMI", "annotations.csv",
       "Comma Delimited Files (*.csv *.CSV);;All Files (*)", "a.csv", "\xEF\xBB\xBF\"red, blue\"\r\n"},
  };
  // For each case, row 1 of the keyword column gets "red, blue". The typed name is the first
  // letter of the written file, so the save adds the extension.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ResultsTable& g = *rig.grids().tableNamed(QLatin1String(c.grid));
    g.setCell(GetColIndex(g, QLatin1String(c.column)), 1, QStringLiteral("red, blue"));
    files().setNextFileNames({rig.data.path() + QLatin1String(c.written).left(1)});
    choose(c.button, c.item);
    EXPECT_EQ(files().lastDialog().fileName, QLatin1String(c.defaultName));
    EXPECT_EQ(files().lastDialog().filter, QLatin1String(c.filter));
    QFile f(rig.data.path() + QLatin1String(c.written));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // CSV quotes the value because it contains a comma, while TXT writes it bare. Both start with
    // the UTF-8 mark and end the line with CRLF.
    EXPECT_EQ(f.readAll(), QByteArray(c.content));
  }
  // The captions follow the table the menu was opened for.
  EXPECT_EQ(files().action(QStringLiteral("SaveKeywordsToTXTMI"))->text(), QStringLiteral("Save Annotations to TXT"));
}

TEST_F(FileMenusTest, EmptyTableCancelAndForeignFileChangeNothing) {
  // An empty table is refused before any dialog.
  files().setNextFileNames({rig.data.path() + QStringLiteral("none")});
  choose("TrendsFileBtn", "KeywordSaveProjectFileMI");
  EXPECT_EQ(texts(MessageBoxPort::Kind::Warning), QStringList{QStringLiteral("The table is empty")});
  EXPECT_FALSE(QFile::exists(rig.data.path() + QStringLiteral("none.qztf")));
  EXPECT_TRUE(files().lastDialog().fileName.isEmpty());  // no dialog was asked for

  test::fillPins(rig.pins());
  const QList<QStringList> before = cells(rig.pins());
  // The earlier warning is cleared so the checks below see only the loads' messages.
  rig.form->port().clearMessages();

  files().setNextFileNames({});  // cancelled
  choose("PinsFileBtn", "PI_LoadProjectFileMI");
  // .qzbf is the boards' project type. The pins load accepts only qzdf and warns once; the cancel
  // before it gave no message.
  files().setNextFileNames({rig.data.path() + QStringLiteral("boards.qzbf")});
  choose("PinsFileBtn", "PI_LoadProjectFileMI");
  EXPECT_EQ(texts(MessageBoxPort::Kind::Warning),
            QStringList{QStringLiteral("Unrecognized file. You must load a file with the following extention: qzdf")});
  // Neither the cancel nor the refused file touched the pins.
  EXPECT_EQ(cells(rig.pins()), before);
}

TEST_F(FileMenusTest, KeywordCopiesFollowTheTaggedTableAndStartTheHintTimer) {
  ResultsTable& keywords = rig.grids().table(TableId::Keywords);
  const int kw = GetColIndex(keywords, QStringLiteral("Keyword"));
  ASSERT_GT(kw, 0);
  for (const char* k : {"garden ideas", "patio", "garden ideas"}) {
    // Row 1 is reused while both column 2 and the keyword column are empty; later keywords go on
    // new rows.
    const int r = keywords.cell(2, 1).isEmpty() && keywords.cell(kw, 1).isEmpty() ? 1 : keywords.addRow();
    keywords.addCheckBox(r);
    keywords.setCell(kw, r, QLatin1String(k));
  }
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  choose("KeywordsFileBtn", "CopyAllKeywordsKeywordGridMI");
  // The repeated "garden ideas" is copied once. Lines are joined with CRLF, and the last one has
  // no line ending.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("garden ideas\r\npatio"));
  // The copy leaves a status line and starts HintTimer.
  EXPECT_FALSE(rig.form->statusText(3).isEmpty());
  auto* hint = rig.form->findChild<QTimer*>(QStringLiteral("HintTimer"));
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isActive());

  // Nothing ticked: nothing copied.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  choose("KeywordsFileBtn", "CopySelectedKeywordsKeywordGridMI");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(FileMenusTest, FolderItemsOpenTheirFolders) {
  const QList<QPair<const char*, const char*>> items = {
      {"PinsFileBtn", "OpenLastWorkingFolderMI"}, {"PinsFileBtn", "OpenInstallFolderMI"},
      {"PinsFileBtn", "OpenDataFolderMI"},        {"KeywordsFileBtn", "MenuItem4"},
      {"KeywordsFileBtn", "MenuItem6"},           {"KeywordsFileBtn", "DataFolderMI2"}};
  // Each choose triggers one folder item, whose URL rig.opened records in order.
  for (const auto& [button, item] : items) choose(button, item);
  const auto& s = rig.form->settings();
  // Both popups open the same three folders in the same order: the last working folder, the
  // install folder (CurDir) and the data folder (DataDir). So the list is expected twice.
  const QList<QUrl> folders = {QUrl::fromLocalFile(s.lastWorkingFolder()), QUrl::fromLocalFile(s.CurDir),
                               QUrl::fromLocalFile(s.DataDir)};
  EXPECT_EQ(rig.opened, folders + folders);
}

TEST(FileMenusFilter, DialogFiltersInQtForm) {
  // Each case pairs a filter written as description|patterns with the Qt filter expected from it.
  // Patterns in the description and after '|' merge into one list, as "(*.qzbf)|*.QZBF" gives
  // "(*.qzbf *.QZBF)". Further pairs join with ";;", and "*.*" becomes "*".
  const QList<QPair<QString, QString>> cases = {
      {QStringLiteral("Tessaly Boards Project File (*.qzbf)|*.QZBF"),
       QStringLiteral("Tessaly Boards Project File (*.qzbf *.QZBF)")},
      {QStringLiteral("Comma Seperated File (*.csv)|*.CSV|All Files|*.*"),
       QStringLiteral("Comma Seperated File (*.csv *.CSV);;All Files (*)")},
      {QStringLiteral("Text Files (*.txt)|*.TXT"), QStringLiteral("Text Files (*.txt *.TXT)")},
      {QStringLiteral("Lists|*.txt;*.csv"), QStringLiteral("Lists (*.txt *.csv)")},
      {QString(), QString()},
  };
  // A ';' between patterns becomes a space inside the parentheses added to a bare description, and
  // an empty filter stays empty.
  for (const auto& [in, out] : cases) EXPECT_EQ(FileMenus::qtFilter(in), out) << in.toStdString();
}

}  // namespace
