// The Trends tab on a real main window against the fake trends site: its controls, Generate
// filling rows with their thumbnails, the import window's two modes, and keywords sent from
// another table landing in the import list.
#include "FakeTrends.h"
#include "QStringPrinter.h"
#include "TempDataDir.h"

#include "TabRig.h"
#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "kit/SendTargets.h"
#include "core/HttpFetcher.h"
#include "core/SecretStore.h"
#include "grid/GridView.h"
#include "kit/HelpForm.h"
#include "menus/GridMenuBuilder.h"
#include "menus/GridMenus.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "trends/TrendsImportForm.h"
#include "trends/TrendsTab.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>

using namespace tessaly;
using namespace tessaly::gui;
using namespace Qt::StringLiterals;
using tessaly::test::FakeTerm;
using tessaly::test::FakeTrends;

namespace {

// Runs `act` on the next modal dialog named `name`, then closes it if `act` left it open.
void whenModal(std::function<void(QDialog*)> act, const QString& name) {
  // Polls every 10 ms instead of waiting, because the dialog's exec() runs its own event loop and
  // this timer fires inside it. The timer has no parent, so deleteLater() is what frees it once
  // the matching dialog is found.
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act, name] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog->objectName() != name) return;
    // The poll stops before `act` runs, so a nested loop started by `act` cannot fire it again for
    // the same dialog.
    poll->stop();
    poll->deleteLater();
    act(dialog);
    // Rejecting a dialog `act` left open ends its exec(), so the click that opened it can return
    // to the test.
    if (dialog->isVisible()) dialog->reject();
  });
  poll->start();
}

class TrendsTabTest : public ::testing::Test {
protected:
  // The trends root URL is pointed at the fake site before the window is built. Quitting on the
  // last closed window is turned off so closing dialogs cannot end the application.
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("TESSALY_TRENDS_URL", site.root().toUtf8());
    // Besides the Trends tab, the rig builds the Keywords table, which the last test uses as the
    // sending table.
    form = std::make_unique<test::TabRig>(TableId::Trends, QList<TableId>{TableId::Keywords});
    // With boxes suppressed, the port records each message instead of showing it, and messages()
    // reads them back by kind.
    form->port().setBoxesSuppressed(true);
    // The window reads trends through its signed-in browser; these tests read the fake site over
    // plain HTTP instead.
    form->workbench().trends().setPageLoader(nullptr);
    tab = form->findChild<TrendsTab*>();
    ASSERT_NE(tab, nullptr);
    form->show();
  }
  // TearDown runs before the fixture's members are destroyed. The window is destroyed first, then
  // its fetch workers are awaited while the fake site still exists.
  void TearDown() override {
    form.reset();
    HttpFetcher::waitForWorkers();
    qputenv("TESSALY_TRENDS_URL", "http://127.0.0.1:9");
  }
  template <typename T>
  T* child(const char* name) const {
    T* w = form->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  ResultsTable& grid(const QString& name = u"TrendGrid"_s) { return *form->grids().tableNamed(name); }
  QStringList column(const char* title) {
    QStringList out;
    const int col = GetColIndex(grid(), QLatin1String(title));
    // Row 0 is skipped and data rows run from 1 to rowCount()-1. So rowCount()-1 is the data row
    // count: 75 trends means rowCount() is 76.
    for (int r = 1; r < grid().rowCount(); ++r) out << grid().cell(col, r);
    return out;
  }
  QStringList messages(MessageBoxPort::Kind kind) const {
    QStringList out;
    for (const auto& m : form->port().messages())
      if (m.kind == kind) out << m.text;
    return out;
  }
  QString currentTab() {
    auto* tabs = child<QTabWidget>("MainTabControl");
    return tabs->tabText(tabs->currentIndex());
  }

  test::TempDataDir data;
  FakeTrends site;
  std::unique_ptr<test::TabRig> form;
  TrendsTab* tab = nullptr;
};

TEST_F(TrendsTabTest, ControlsCarryTheirNamesCaptionsAndHints) {
  // A null hint means the tooltip is not checked, only the caption and the enabled state.
  const struct {
    const char* name;
    const char* text;
    const char* hint;
  } buttons[] = {
      {"TrendsBtn", "   Generate", nullptr},
      {"TrendsLatestBtn", "Latest Trends", "Get the latest search trends from Pinterest"},
      {"TrendsImportBtn", "Import Keywords", "Get search volume data"},
      {"TrendsSearchVolumeBtn", "Search Volume", "Get search volume data"},
      {"TrendsKEBtn", "Keywords Everywhere", nullptr},
      {"TrendsClearBtn", "Clear", nullptr},
      {"TrendsColumnsBtn", "Columns", nullptr},
      {"TrendsFileBtn", "File", nullptr},
      {"TrendsFiltersBtn", "Filters", nullptr},
  };
  for (const auto& b : buttons) {
    auto* w = child<QAbstractButton>(b.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->text(), QLatin1String(b.text)) << b.name;
    if (b.hint) EXPECT_EQ(w->toolTip(), QLatin1String(b.hint)) << b.name;
    EXPECT_TRUE(w->isEnabled()) << b.name;
  }
  auto* country = child<QComboBox>("CountryCBX");
  ASSERT_EQ(country->count(), 19);
  EXPECT_EQ(country->currentIndex(), 0);
  // Index 3 is the entry that the Generate test below picks.
  EXPECT_EQ(country->itemText(3), u"Southern Europe (IT, ES, PT, GR, MT)"_s);
  EXPECT_EQ(country->itemText(18), u"Australasia (AU, NZ)"_s);
  EXPECT_EQ(child<QLabel>("TrendSearchLabel")->text(), u"Seed Search Phrase:"_s);

  // Clicking Image10 opens the help form with TrendsTab::helpText at a fixed width of 335.
  QTest::mouseClick(child<QAbstractButton>("Image10"), Qt::LeftButton);
  ASSERT_NE(tab->helpForm(), nullptr);
  EXPECT_TRUE(tab->helpForm()->isVisible());
  EXPECT_EQ(tab->helpForm()->label()->text(), TrendsTab::helpText);
  EXPECT_EQ(tab->helpForm()->width(), 335);
}

TEST_F(TrendsTabTest, EnterGeneratesRowsWithThumbnailsForTheChosenCountry) {
  // The chosen entry's codes reach the request joined by '+' (IT+ES+PT+GR+MT) and reach the
  // Country column joined by ", ".
  child<QComboBox>("CountryCBX")->setCurrentIndex(3);
  auto* edit = child<QLineEdit>("TrendSearchEdit");
  edit->setText(u"Dog Toys"_s);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);

  // A seed of "Dog Toys" leads to 37 prefix_match requests and 75 rows, with the seed stored
  // lowercased. The status line repeats both numbers.
  EXPECT_EQ(site.requests("/prefix_match/"), 37);
  EXPECT_EQ(site.params("/prefix_match/", "country").first(), u"IT+ES+PT+GR+MT"_s);
  ASSERT_EQ(grid().rowCount() - 1, 75);
  EXPECT_EQ(column("Seed").first(), u"dog toys"_s);
  EXPECT_EQ(column("Country").first(), u"IT, ES, PT, GR, MT"_s);
  const int chart = GetColIndex(grid(), u"Chart"_s);
  for (int r = 1; r < grid().rowCount(); ++r) {
    // A Chart cell holds a picture id, not an image. pictures().image() resolves that id to the
    // 130x50 thumbnail.
    const QImage picture = grid().pictures().image(grid().cellPicture(chart, r));
    ASSERT_FALSE(picture.isNull()) << r;
    EXPECT_EQ(picture.size(), QSize(130, 50));
  }
  EXPECT_EQ(child<QLabel>("StatusLabel2")->text(), u"Done"_s);
  EXPECT_EQ(child<QLabel>("StatusLabel3")->text(), u"Read 37 of 37 pages; added 75 trends."_s);
  EXPECT_TRUE(child<QWidget>("TrendsBtn")->isEnabled());
  EXPECT_FALSE(child<QWidget>("ProgressLayout")->isVisible());

  // An empty seed: the warning, no request.
  edit->clear();
  QTest::mouseClick(child<QAbstractButton>("TrendsBtn"), Qt::LeftButton);
  EXPECT_EQ(messages(MessageBoxPort::Kind::Warning), QStringList{u"Enter a search phrase"_s});
  // The request count is unchanged at 37, so the empty seed reached no page.
  EXPECT_EQ(site.requests("/prefix_match/"), 37);

  // Clear asks first.
  form->port().setNextAnswer(false);
  QTest::mouseClick(child<QAbstractButton>("TrendsClearBtn"), Qt::LeftButton);
  EXPECT_EQ(grid().rowCount() - 1, 75);
  form->port().setNextAnswer(true);
  QTest::mouseClick(child<QAbstractButton>("TrendsClearBtn"), Qt::LeftButton);
  EXPECT_TRUE(isGridEmpty(grid()));
}

TEST_F(TrendsTabTest, ARunLocksTheControlsAndStopEndsIt) {
  child<QLineEdit>("TrendSearchEdit")->setText(u"dog toys"_s);
  // A 5 ms latency per request keeps the run going long enough for the 1 ms probe to catch it
  // between pages.
  site.server().setLatency(5);
  QList<bool> enabledDuring;
  bool stopShown = false;
  // Looks at the window while the third page is awaited, then presses "Stop".
  QTimer probe;
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
    // The probe acts only once: after at least three requests, and before enabledDuring has any
    // entries.
    if (site.requests("/prefix_match/") < 3 || !enabledDuring.isEmpty()) return;
    for (const char* name : {"TrendsBtn", "TrendsLatestBtn", "TrendsImportBtn", "TrendSearchEdit", "TrendsFileBtn"})
      enabledDuring << child<QWidget>(name)->isEnabled();
    auto* stop = child<QAbstractButton>("AbortBtn");
    stopShown = stop->isVisible() && stop->isEnabled();
    QTest::mouseClick(stop, Qt::LeftButton);
  });
  probe.start();
  // The probe fires during this click, so the run handles events while it works. The click returns
  // only after Stop has ended the run.
  QTest::mouseClick(child<QAbstractButton>("TrendsBtn"), Qt::LeftButton);
  probe.stop();
  EXPECT_EQ(enabledDuring, (QList<bool>{false, false, false, false, false}));
  EXPECT_TRUE(stopShown);
  // Fewer than the 37 requests of a full run shows that Stop cut the run short.
  EXPECT_LT(site.requests("/prefix_match/"), 37);
  EXPECT_TRUE(child<QLabel>("StatusLabel3")->text().startsWith(u"Stopped: "_s))
      << child<QLabel>("StatusLabel3")->text().toStdString();
  EXPECT_TRUE(child<QWidget>("TrendsBtn")->isEnabled());
}

TEST_F(TrendsTabTest, ImportWindowRunsTheChosenModeAndEmptiesItsList) {
  site.setRelatedTerms(u"cat tree"_s, {{u"cat tower"_s, u"3,4"_s}});
  TrendsImportForm& import = tab->importForm();
  EXPECT_EQ(import.windowTitle(), u"Extract Trends From Imported Keywords"_s);

  // "Go" with an empty list: the warning, and the window stays open.
  bool stayedOpen = false;
  whenModal(
      [&](QDialog* d) {
        // With the memo empty, the action warns and leaves the dialog open. whenModal then rejects
        // it, so no request is made.
        d->findChild<QAction*>(u"GetTrendsKeywordsMI"_s)->trigger();
        stayedOpen = d->isVisible();
      },
      u"ImportForm"_s);
  QTest::mouseClick(child<QAbstractButton>("TrendsImportBtn"), Qt::LeftButton);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(messages(MessageBoxPort::Kind::Warning), QStringList{u"You must enter at least one keyword phrase."_s});
  EXPECT_EQ(site.server().requestCount(), 0);

  QString countLine;
  whenModal(
      [&](QDialog* d) {
        // The blank middle line is not counted, as "(2)" shows, and only two requestTerm values
        // are sent.
        d->findChild<QPlainTextEdit*>(u"KeywordsMemo"_s)->setPlainText(u"cat tree\n\ndog toys"_s);
        countLine = d->findChild<QLabel*>(u"Label1"_s)->text();
        d->findChild<QAction*>(u"GetTrendsRelatedMI"_s)->trigger();
      },
      u"ImportForm"_s);
  QTest::mouseClick(child<QAbstractButton>("TrendsImportBtn"), Qt::LeftButton);
  EXPECT_EQ(countLine, u"Insert one keyword phrase per line (2):"_s);
  EXPECT_EQ(site.params("/related_terms/", "requestTerm"), (QStringList{u"cat tree"_s, u"dog toys"_s}));
  EXPECT_EQ(column("Keyword"), (QStringList{u"cat tower"_s, u"dog toys diy"_s, u"Cozy dog toys"_s}));
  EXPECT_EQ(column("Seed"), QStringList(3, u"Import - Related"_s));
  // After a run the import list is emptied, so the next opening starts blank.
  EXPECT_TRUE(import.memo()->toPlainText().isEmpty());

  whenModal(
      [&](QDialog* d) {
        d->findChild<QPlainTextEdit*>(u"KeywordsMemo"_s)->setPlainText(u"garden path"_s);
        d->findChild<QAction*>(u"GetTrendsKeywordsMI"_s)->trigger();
      },
      u"ImportForm"_s);
  QTest::mouseClick(child<QAbstractButton>("TrendsImportBtn"), Qt::LeftButton);
  EXPECT_EQ(site.params("/prefix_match/", "query"), QStringList{u"garden path"_s});
  EXPECT_EQ(column("Keyword").last(), u"garden path"_s);
  EXPECT_EQ(column("Seed").last(), u"Import"_s);
  const int chart = GetColIndex(grid(), u"Chart"_s);
  EXPECT_FALSE(grid().pictures().image(grid().cellPicture(chart, grid().rowCount() - 1)).isNull());
}

TEST_F(TrendsTabTest, ImportListFilesAddOnlyNewLinesAndSaveTheTrimmedOnes) {
  QTemporaryDir dir;
  // The QFile is closed when it goes out of scope at the lambda's end, so the text is on disk
  // before loadKeywordsFile reads it.
  auto write = [&](const char* name, const QByteArray& text) {
    QFile f(dir.filePath(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return f.fileName();
  };
  TrendsImportForm& import = tab->importForm();
  import.setLines({u"Dog Toys"_s, u""_s});
  // A line already listed (case and blanks aside) or repeated in the file is not added again.
  EXPECT_TRUE(import.loadKeywordsFile(write("a.txt", "\xEF\xBB\xBF  dog toys \r\ncat tree\r\n\r\nCAT TREE\r\ngarden path")));
  EXPECT_EQ(import.lines(), (QStringList{u"Dog Toys"_s, u"cat tree"_s, u"garden path"_s}));
  // An empty file returns false and warns "the file was empty".
  EXPECT_FALSE(import.loadKeywordsFile(write("empty.txt", "")));
  EXPECT_EQ(messages(MessageBoxPort::Kind::Warning), QStringList{u"the file was empty"_s});

  import.setLines({u"  dog toys "_s, u""_s, u"cat tree"_s});
  // The save is asked for out.csv, yet out.txt is the file read back. Lines are trimmed, blanks
  // dropped, and lines joined by CRLF with no trailing line break.
  EXPECT_TRUE(import.saveKeywordsFile(dir.filePath(u"out.csv"_s)));
  QFile saved(dir.filePath(u"out.txt"_s));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("dog toys\r\ncat tree"));
  import.setLines({u"   "_s});
  // A list of only blanks returns false, warns, and creates no file.
  EXPECT_FALSE(import.saveKeywordsFile(dir.filePath(u"none.txt"_s)));
  EXPECT_EQ(messages(MessageBoxPort::Kind::Warning).last(), u"The data is empty."_s);
  EXPECT_FALSE(QFile::exists(dir.filePath(u"none.txt"_s)));
}

TEST_F(TrendsTabTest, KeywordsSentFromAnotherTableLandInTheImportList) {
  ResultsTable& keywords = grid(u"KeywordGrid"_s);
  const int keywordCol = GetColIndex(keywords, u"Keyword"_s);
  for (const char* k : {"red shoes", "blue hat", "green scarf"}) {
    const int r = isGridEmpty(keywords) ? 1 : keywords.addRow();
    // Every keyword except "red shoes" is ticked, so the send carries "blue hat" and "green
    // scarf".
    keywords.addCheckBox(r, qstrcmp(k, "red shoes") != 0);
    keywords.setCell(keywordCol, r, QLatin1String(k));
  }
  tab->importForm().memo()->setPlainText(u"already here"_s);
  // Starting on tab 0 makes it observable that sending switches to the Trends tab.
  child<QTabWidget>("MainTabControl")->setCurrentIndex(0);

  QStringList seen;
  QString shownTab;
  whenModal(
      [&](QDialog*) {
        // The list is read while the import form is open, because whenModal rejects the form right
        // after.
        seen = tab->importForm().memo()->toPlainText().split(u'\n');
        shownTab = currentTab();
      },
      u"ImportForm"_s);
  QMenu* menu = form->grids().menus().prepareContextMenu(form->grids().view(TableId::Keywords));
  ASSERT_NE(menu, nullptr);
  QAction* send = findMenuAction(menu, u"SendSelectedToTrendsMI"_s);
  ASSERT_NE(send, nullptr);
  ASSERT_TRUE(send->isEnabled());
  send->trigger();
  // The ticked keywords are appended after the line already in the list.
  EXPECT_EQ(seen, (QStringList{u"already here"_s, u"blue hat"_s, u"green scarf"_s}));
  EXPECT_EQ(shownTab, u"Trends"_s);
  // Cancelled: nothing was asked, the list stays for next time.
  EXPECT_EQ(site.server().requestCount(), 0);
  // Rejecting the form cancels the run, so the three lines stay in the list.
  EXPECT_EQ(tab->importForm().memo()->toPlainText().split(u'\n').size(), 3);
}

}  // namespace
