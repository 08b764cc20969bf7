// The two large history charts on a real main window: opened by a double click on a row's
// "Chart" cell, drawing that row's series as bars or a line, the value bubble of a clicked point,
// the trends page of the term, and the picture and data saves.
#include "MainFormRig.h"
#include "QStringPrinter.h"

#include "charts/ChartForm.h"
#include "charts/KeywordsEverywhereChartForm.h"
#include "core/Shell.h"
#include "core/Texts.h"
#include "grid/GridView.h"
#include "kit/HelpForm.h"
#include "keywords/KeywordsEverywhereForm.h"
#include "table/GridModel.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace tessaly;
using namespace Qt::StringLiterals;
using gui::ChartWindow;
using tessaly::test::MainFormRig;

namespace {

// A year of weekly counts with a 57 in week 20 and a count the service garbled in week 30.
QString yearOfWeeks(QList<qint64>* counts = nullptr, QStringList* dates = nullptr) {
  // The history cell is wrapped in <Z>…</Z>, with each entry written as date=value and ended by
  // '|'. The tests also write short rows in this form directly.
  QString cell = u"<Z>"_s;
  for (int week = 1; week <= 52; ++week) {
    // Week 20 is 57 and week 30 counts 0. The rest are week*7 mod 101: week 3 gives 21, week 15
    // gives 105 - 101 = 4. So every value stays within 0..100.
    const qint64 count = week == 20 ? 57 : week == 30 ? 0 : (week * 7) % 101;
    const QString date = u"Wk %1, 2024"_s.arg(week);
    // Week 30 is written as "n/a" while 0 goes into counts, so the chart is expected to read that
    // text as 0.
    cell += date + u'=' + (week == 30 ? u"n/a"_s : QString::number(count)) + u'|';
    if (counts) *counts << count;
    if (dates) *dates << date;
  }
  return cell + u"</Z>"_s;
}

struct Row {
  QString keyword, country, chart;
};

int appendRow(ResultsTable& grid, const Row& row) {
  // If column 2 of row 1 is empty, the table still holds only its blank first row, which is
  // reused; otherwise a new row is added. The row used is returned.
  const int r = grid.cell(2, 1).isEmpty() ? 1 : grid.addRow();
  grid.addCheckBox(r);
  // Cells are placed by column title, so the rows do not depend on column order.
  InsertToGridFNC(grid, row.chart, u"Chart"_s, r);
  InsertToGridFNC(grid, row.keyword, u"Keyword"_s, r);
  InsertToGridFNC(grid, row.country, u"Country"_s, r);
  return r;
}

QList<qint64> shownCounts(const ChartWindow& chart) {
  QList<qint64> out;
  // Only a bar series with exactly one bar set, or a line series, is read back. Anything else
  // gives an empty list, which fails the comparison with the expected counts.
  if (auto* bars = qobject_cast<QBarSeries*>(chart.series())) {
    if (bars->count() != 1) return {};
    for (int i = 0; i < bars->barSets().first()->count(); ++i) out << qint64(bars->barSets().first()->at(i));
  } else if (auto* line = qobject_cast<QLineSeries*>(chart.series())) {
    for (int i = 0; i < line->count(); ++i) {
      // Each line point must sit at its index on x, from 0 to n-1, matching the order of the bar
      // categories.
      EXPECT_EQ(line->at(i).x(), i);
      out << qint64(line->at(i).y());
    }
  }
  return out;
}

QStringList categories(const ChartWindow& chart) {
  const auto axes = chart.chart()->axes(Qt::Horizontal);
  // Without a category axis on the horizontal, the list comes back empty.
  auto* x = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis*>(axes.first());
  return x ? x->categories() : QStringList();
}

std::pair<double, double> yRange(const ChartWindow& chart) {
  const auto axes = chart.chart()->axes(Qt::Vertical);
  auto* y = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
  // Without a value axis the result is -1, -1, so the range checks fail instead of reading a null
  // axis.
  return y ? std::pair{y->min(), y->max()} : std::pair{-1.0, -1.0};
}

// Pixels between the largest value's height and the top of the plot: the room its label has.
qreal roomAbove(const ChartWindow& chart, qreal largest) {
  return chart.chart()->mapToPosition(QPointF(0, largest), chart.series()).y() - chart.chart()->plotArea().top();
}

// The value axis's tick interval (its labels are the round values up to the largest).
double tickInterval(const ChartWindow& chart) {
  const auto axes = chart.chart()->axes(Qt::Vertical);
  auto* y = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
  // Likewise -1 when there is no value axis.
  return y ? y->tickInterval() : -1;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as empty, so a missing file fails any content check.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ChartWindowsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The trends address is set to a local base so the page opened by ViewBtn can be compared with
    // a fixed URL.
    qputenv("TESSALY_TRENDS_URL", "http://127.0.0.1:9/trends");
    rig = std::make_unique<MainFormRig>();
    // Every URL the window asks to open is recorded in opened and reported as opened. TearDown
    // puts the previous opener back before the window is destroyed.
    previousOpener = setUrlOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
    trends = &rig->grids().table(TableId::Trends);
    ASSERT_NE(trends, nullptr);
  }
  void TearDown() override {
    setUrlOpener(previousOpener);
    rig.reset();
    qunsetenv("TESSALY_TRENDS_URL");
  }

  // A real double click on the "Chart" cell of a table row in a view that is on screen.
  static void doubleClickChart(gui::GridView* view, int tableRow) {
    ResultsTable& grid = *view->table();
    // The table row is mapped to the model's row before the index is taken, because the view shows
    // the model rather than the table.
    const QModelIndex index =
        view->gridModel()->index(view->gridModel()->mapFromTableRow(tableRow), GetColIndex(grid, u"Chart"_s));
    // scrollTo brings the cell into the viewport, so the centre of its visualRect is a point the
    // double click can reach.
    view->scrollTo(index);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  }
  void showTrendsTab() {
    rig->form->show();
    auto* tabs = rig->form->findChild<QTabWidget*>(u"MainTabControl"_s);
    ASSERT_NE(tabs, nullptr);
    // Tab indexes run one ahead of gridNames, so the grid's position plus one selects its tab.
    tabs->setCurrentIndex(gui::MainForm::gridNames().indexOf(u"TrendGrid"_s) + 1);
    // The double click needs the view on screen, so this waits until the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig->form.get()));
  }
  static void settle(QWidget* w) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Pending events are run so layout and chart geometry settle before point positions are read.
    QCoreApplication::processEvents();
  }

  std::unique_ptr<MainFormRig> rig;
  ResultsTable* trends = nullptr;
  UrlOpener previousOpener;
  QList<QUrl> opened;
};

TEST_F(ChartWindowsTest, TrendRowOpensAsBarsOrLineAndTheChoiceIsRemembered) {
  QList<qint64> counts;
  QStringList dates;
  // The short "tea" row takes row 1 and the year row the next. Both exist so a later double click
  // can be seen to swap the shown row.
  appendRow(*trends, {u"tea"_s, u"GB"_s, u"<Z>Jan 7, 2024=12|Jan 14, 2024=80|</Z>"_s});
  const int year = appendRow(*trends, {u"red summer dress"_s, u"US"_s, yearOfWeeks(&counts, &dates)});
  showTrendsTab();
  gui::GridView* view = rig->grids().view(TableId::Trends);
  doubleClickChart(view, year);

  gui::ChartForm* chart = rig->grids().chartForm();
  ASSERT_TRUE(chart->isVisible());
  EXPECT_FALSE(trends->isChecked(year)) << "a double click on the chart does not flip the row's check";
  EXPECT_EQ(chart->windowTitle(), u"Searches Over Time"_s);
  EXPECT_EQ(chart->SearchTerm, u"red summer dress"_s);
  EXPECT_EQ(chart->CountryCode, u"US"_s);
  EXPECT_EQ(chart->TrendGridRow, year);
  EXPECT_EQ(chart->chart()->title(), u"US Search Trends Over Time for: red summer dress"_s);
  EXPECT_TRUE(chart->drawsBars()) << "bars until the user says otherwise";
  ASSERT_TRUE(qobject_cast<QBarSeries*>(chart->series()));
  EXPECT_EQ(shownCounts(*chart), counts);
  EXPECT_EQ(categories(*chart), dates);
  // Searches are an index to 100; the scale reaches a little past it so the tallest bar's label
  // (upright for a year of weeks) stands whole above the bar.
  EXPECT_EQ(yRange(*chart).first, 0.0);
  EXPECT_GT(yRange(*chart).second, 100.0);
  EXPECT_LT(yRange(*chart).second, 140.0);
  EXPECT_EQ(tickInterval(*chart), 25.0);
  EXPECT_GE(roomAbove(*chart, 100), QFontMetricsF(QFont()).horizontalAdvance(u"100"_s));
  EXPECT_TRUE(chart->findChild<QLabel*>(u"StatusLabel1"_s)->text().isEmpty());

  // The user draws a line; the window is open, so another row's double click reloads it at once.
  auto* bars = chart->findChild<QCheckBox*>(u"BarsCBX"_s);
  ASSERT_NE(bars, nullptr);
  // Unchecking BarsCBX redraws at once as a line with the same counts, and stores "0" under
  // ChartBars.
  bars->click();
  ASSERT_TRUE(qobject_cast<QLineSeries*>(chart->series()));
  EXPECT_EQ(shownCounts(*chart), counts);
  EXPECT_EQ(rig->form->settings().readString(tessaly::setting::ChartBars.name()), u"0"_s);
  // Row 1 is the short tea row. The open window takes it without being reopened and keeps the line
  // style.
  doubleClickChart(view, 1);
  EXPECT_EQ(chart->SearchTerm, u"tea"_s);
  EXPECT_EQ(shownCounts(*chart), (QList<qint64>{12, 80}));
  EXPECT_EQ(categories(*chart), (QStringList{u"Jan 7, 2024"_s, u"Jan 14, 2024"_s}));

  chart->close();
  // Closing clears the term and country, which also stops ViewBtn from opening a page, as the
  // trends test shows.
  EXPECT_TRUE(chart->SearchTerm.isEmpty());
  EXPECT_TRUE(chart->CountryCode.isEmpty());

  // The next start: a new window reads the stored choice when it is shown.
  gui::ChartForm next(*trends, rig->form->settings(), rig->form.get());
  next.openRow(year);
  EXPECT_FALSE(next.findChild<QCheckBox*>(u"BarsCBX"_s)->isChecked());
  ASSERT_TRUE(qobject_cast<QLineSeries*>(next.series()));
  EXPECT_EQ(shownCounts(next), counts);
  // Clicking the box back writes "1", so the stored choice follows each change.
  next.findChild<QCheckBox*>(u"BarsCBX"_s)->click();
  EXPECT_TRUE(qobject_cast<QBarSeries*>(next.series()));
  EXPECT_EQ(rig->form->settings().readString(tessaly::setting::ChartBars.name()), u"1"_s);
}

TEST_F(ChartWindowsTest, ClickingAPointShowsItsDateAndValue) {
  const int row = appendRow(*trends, {u"tea"_s, u"US"_s, yearOfWeeks()});
  gui::ChartForm* chart = rig->grids().chartForm();
  chart->openRow(row);
  settle(chart);
  QWidget* viewport = chart->chartView()->viewport();
  // Both styles are tried: bars first, then the line.
  for (const bool asBars : {true, false}) {
    auto* box = chart->findChild<QCheckBox*>(u"BarsCBX"_s);
    box->setChecked(asBars);
    QCoreApplication::processEvents();
    // The bubble is hidden before each click, so its visibility afterwards shows what that click
    // did.
    chart->bubble()->hide();
    // Index 19 is week 20, whose value yearOfWeeks set to 57. The position is first checked to map
    // back to that index, then clicked for real.
    const QPoint at = chart->pointPosition(19).toPoint();
    ASSERT_EQ(chart->pointAt(at), 19) << asBars;
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    ASSERT_TRUE(chart->bubble()->isVisible()) << asBars;
    EXPECT_EQ(chart->bubble()->label()->text(), u"<b>Date:</b> Wk 20, 2024<br><b>Search Volume Index:</b> 57"_s);
    // 180 wide; taller only when the font needs it.
    EXPECT_EQ(chart->bubble()->width(), 180);
    EXPECT_GE(chart->bubble()->height(), 58);

    // Away from every point nothing opens, and the cursor says so.
    chart->bubble()->hide();
    // A point 150 pixels above week 20's point lies off every bar and point, so pointAt gives -1
    // and the click opens nothing.
    const QPoint empty = (chart->pointPosition(19) + QPointF(0, -150)).toPoint();
    EXPECT_EQ(chart->pointAt(empty), -1) << asBars;
    QTest::mouseClick(viewport, Qt::LeftButton, {}, empty);
    EXPECT_FALSE(chart->bubble()->isVisible()) << asBars;
    // The cursor follows the hover: an arrow off the points, a pointing hand over one.
    QTest::mouseMove(viewport, empty);
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(viewport, at);
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
  }
}

TEST_F(ChartWindowsTest, ViewOnTrendsOpensTheTermsPageOnlyWhileARowIsShown) {
  // The term holds spaces and an ampersand so the encoding of the page's query can be checked.
  const int row = appendRow(*trends, {u"red summer dress & hat"_s, u"US"_s, yearOfWeeks()});
  gui::ChartForm* chart = rig->grids().chartForm();
  chart->openRow(row);
  chart->findChild<QPushButton*>(u"ViewBtn"_s)->click();
  ASSERT_EQ(opened.size(), 1);
  // Spaces become %20 and the ampersand %26, so the whole term stays one query value next to the
  // country code.
  EXPECT_EQ(opened.first().toString(QUrl::FullyEncoded),
            u"http://127.0.0.1:9/trends/?country=US&terms=red%20summer%20dress%20%26%20hat"_s);
  chart->close();
  // After close the term is gone and the button opens nothing, so opened keeps its single URL.
  chart->findChild<QPushButton*>(u"ViewBtn"_s)->click();
  EXPECT_EQ(opened.size(), 1) << "closing forgot the term";
}

TEST_F(ChartWindowsTest, SavesThePictureAndTheDataThroughTheSaveDialog) {
  QTemporaryDir out;
  QList<qint64> counts;
  QStringList dates;
  const int row = appendRow(*trends, {u"red summer dress"_s, u"US"_s, yearOfWeeks(&counts, &dates)});
  gui::ChartForm* chart = rig->grids().chartForm();
  // Messages are recorded in the port rather than shown, so the failed write at the end can be
  // read back.
  chart->port().setBoxesSuppressed(true);
  chart->openRow(row);
  settle(chart);
  AppSettings& settings = rig->form->settings();
  // This is the folder the save dialog is first offered; a cancelled save must leave it unchanged.
  const QString startFolder = settings.WorkingDir;

  struct Asked {
    QString folder, name, filter;
  } asked;
  QString answer;
  // The save dialog is replaced by this function, which records what it was asked and returns
  // answer. While answer is empty, as at the first call, the save is cancelled.
  chart->chooseSaveFile = [&](const QString& folder, const QString& name, const QString& filter) {
    asked = {folder, name, filter};
    return answer;
  };

  auto* popup = chart->findChild<QMenu*>(u"SavePopup"_s);
  ASSERT_NE(popup, nullptr);
  QStringList captions;
  for (QAction* a : popup->actions())
    if (!a->isSeparator()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{u"Save chart to PNG image"_s, u"Save chart to JPG image"_s,
                                   u"Save chart data to TXT file"_s, u"Save chart data to CSV file"_s,
                                   u"Open last working folder"_s}));
  // SaveBtn only drops the popup down; the saves themselves are reached through its items.
  chart->findChild<QPushButton*>(u"SaveBtn"_s)->click();
  EXPECT_TRUE(popup->isVisible());
  popup->close();

  // Cancelled: nothing is written and the working folder stays.
  EXPECT_FALSE(chart->SaveValues(u"png"_s));
  EXPECT_EQ(asked.folder, startFolder);
  // The default name turns the term's spaces into underscores, then adds the country and
  // "-chart.png".
  EXPECT_EQ(asked.name, u"red_summer_dress-US-chart.png"_s);
  EXPECT_EQ(asked.filter, u"PNG Image File (*.png *.PNG)"_s);
  EXPECT_TRUE(opened.isEmpty());

  struct Case {
    const char* ext;
    const char* typed;  // what the user typed in the dialog
    const char* written;
  };
  // A name typed without an extension gets the chosen one. "chart.old.png" saved as JPG becomes
  // chart.jpg, so the last extension is replaced. "data.txt" is kept as typed.
  const Case cases[] = {
      {"png", "chart", "chart.png"}, {"jpg", "chart.old.png", "chart.jpg"},
      {"txt", "data.txt", "data.txt"}, {"csv", "data", "data.csv"}};
  // Data files start with the term line, the country line and a header. Then comes one CRLF line
  // per week with the date quoted, since dates such as "Wk 20, 2024" contain a comma; week 30 is
  // written as 0.
  const QByteArray expectedData = [&] {
    QByteArray b = "Search Phrase: red summer dress,\r\nCountry: US,\r\nWeek Ending Date,Search Volume Index\r\n";
    for (int i = 0; i < dates.size(); ++i) b += "\"" + dates[i].toUtf8() + "\"," + QByteArray::number(counts[i]) + "\r\n";
    return b;
  }();
  for (const Case& c : cases) {
    const QString ext = QLatin1String(c.ext);
    answer = out.filePath(QLatin1String(c.typed));
    const QString path = out.filePath(QLatin1String(c.written));
    // Items are found by name: png looks up "SavePNGMI", csv "SaveCSVMI".
    QAction* item = popup->findChild<QAction*>(u"Save"_s + ext.toUpper() + u"MI"_s);
    ASSERT_NE(item, nullptr) << c.ext;
    item->trigger();
    EXPECT_TRUE(QFile::exists(path)) << c.ext;
    if (ext == u"png" || ext == u"jpg") {
      const QImage img(path, ext == u"png" ? "PNG" : "JPG");
      ASSERT_FALSE(img.isNull()) << c.ext;
      // The picture is the chart view's size in device pixels, that is, its size times the device
      // pixel ratio.
      EXPECT_EQ(img.size(), chart->chartView()->size() * chart->chartView()->devicePixelRatio()) << c.ext;
    } else {
      EXPECT_EQ(readAll(path), expectedData) << c.ext;
    }
    // Each successful save moves the working folder to the file's folder and opens that folder
    // through the URL opener.
    EXPECT_EQ(QDir(settings.WorkingDir), QDir(out.path())) << c.ext;
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(QDir(opened.last().toLocalFile()), QDir(out.path())) << "the folder is shown in the file manager";
  }
  EXPECT_EQ(QDir(settings.lastWorkingFolder()), QDir(out.path())) << "the folder was stored";
  // Four saves make exactly four files, so nothing extra is left in the folder.
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 4) << "no temporary files left behind";
  EXPECT_TRUE(chart->port().messages().isEmpty());
  opened.clear();
  popup->findChild<QAction*>(u"OpenLastWorkingFolderMI"_s)->trigger();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(QDir(opened.first().toLocalFile()), QDir(out.path()));

  // A folder that is not there: the user is told, nothing else changes.
  answer = out.filePath(u"missing/data.csv"_s);
  const int openedBefore = int(opened.size());
  // The folder "missing" does not exist, so this write fails.
  EXPECT_FALSE(chart->SaveValues(u"csv"_s));
  ASSERT_EQ(chart->port().messages().size(), 1);
  EXPECT_TRUE(chart->port().messages().first().text.startsWith(u"Could not write the file "_s));
  EXPECT_EQ(opened.size(), openedBefore);
  // The message is the only effect of the failure: no folder is opened and the working folder
  // stays as the last good save left it.
  EXPECT_EQ(QDir(settings.WorkingDir), QDir(out.path()));
}

TEST_F(ChartWindowsTest, KeywordsEverywhereRowOpensItsVolumeHistory) {
  gui::KeywordsEverywhereForm* ke = rig->form->keywordsEverywhereForm();
  ke->port().setBoxesSuppressed(true);
  ResultsTable& grid = ke->grid();
  // A row whose history is notGivenText takes row 1. It is used at the end to check the refusal.
  appendRow(grid, {u"bare"_s, u"Global"_s, notGivenText});
  const int row = appendRow(grid, {u"tea pot"_s, u"Global"_s,
                                   u"<Z>January, 2024=1200|February, 2024=12000|March, 2024=800|</Z>"_s});
  ke->show();
  settle(ke);
  doubleClickChart(ke->view(), row);

  gui::KeywordsEverywhereChartForm* chart = ke->chartForm();
  ASSERT_TRUE(chart->isVisible());
  EXPECT_EQ(chart->windowTitle(), u"Search Volume History"_s);
  EXPECT_EQ(chart->chart()->title(), u"Global Search Volume Over Time for: tea pot"_s);
  // This window offers no choice between bars and line, and no button for the trends page.
  EXPECT_EQ(chart->findChild<QCheckBox*>(u"BarsCBX"_s), nullptr);
  EXPECT_EQ(chart->findChild<QPushButton*>(u"ViewBtn"_s), nullptr);
  ASSERT_TRUE(qobject_cast<QBarSeries*>(chart->series()));
  EXPECT_EQ(shownCounts(*chart), (QList<qint64>{1200, 12000, 800}));
  EXPECT_EQ(categories(*chart), (QStringList{u"January, 2024"_s, u"February, 2024"_s, u"March, 2024"_s}));
  EXPECT_EQ(yRange(*chart).first, 0.0);
  EXPECT_GT(yRange(*chart).second, 12000.0) << "scaled to the largest month, with room for its label";
  EXPECT_LT(yRange(*chart).second, 12000.0 * 1.4);
  // Here the room asked for is the font's height, whereas the weekly chart above asked for the
  // width of "100".
  EXPECT_GE(roomAbove(*chart, 12000), QFontMetricsF(QFont()).height());
  // The volume is shown with a thousands separator, so 12000 appears as "12,000", under "Search
  // Volume" rather than the index caption.
  EXPECT_EQ(chart->bubbleText(1), u"<b>Date:</b> February, 2024<br><b>Search Volume:</b> 12,000"_s);

  QTemporaryDir out;
  chart->chooseSaveFile = [&out](const QString&, const QString& name, const QString&) { return out.filePath(name); };
  ASSERT_TRUE(chart->SaveValues(u"txt"_s));
  // The default data name ends in "-data.txt". The lines follow the trends format, with
  // "Date,Search Volume" as the header.
  EXPECT_EQ(readAll(out.filePath(u"tea_pot-Global-data.txt"_s)),
            "Search Phrase: tea pot,\r\nCountry: Global,\r\nDate,Search Volume\r\n\"January, 2024\",1200\r\n"
            "\"February, 2024\",12000\r\n\"March, 2024\",800\r\n");

  // Closing keeps the row; a row without history is refused by the table's window.
  chart->close();
  // Unlike ChartForm, closing this window keeps its term.
  EXPECT_EQ(chart->SearchTerm, u"tea pot"_s);
  doubleClickChart(ke->view(), 1);
  EXPECT_FALSE(chart->isVisible());
  ASSERT_EQ(ke->port().messages().size(), 1);
  // The refusal message ends with the row's keyword and a closing quote.
  EXPECT_EQ(ke->port().messages().first().text, gui::KeywordsEverywhereForm::noHistoryMessage + u"bare\""_s);
}

}  // namespace
