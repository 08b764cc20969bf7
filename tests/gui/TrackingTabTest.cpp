// The Tracking tab on a real main window with a history store in a throwaway data folder: the
// list of saved searches with their last run and next due time, "Track this search" from the
// Pins tab, and "Show changes" writing the last two runs into the Changes table, where a run that
// was stopped makes the items it lacks "not seen" rather than gone.
#include "FakePinterest.h"
#include "QStringPrinter.h"
#include "MainFormRig.h"

#include "core/HttpFetcher.h"

#include "collectors/PinsTab.h"
#include "kit/MessageBoxPort.h"
#include "table/GridLookup.h"
#include "tools/Query.h"
#include "keywords/KeLists.h"
#include "keywords/KeywordsEverywhereForm.h"
#include "tools/Workbench.h"
#include "tracking/HistoryStore.h"
#include "tracking/TrackingTab.h"
#include "TrackingStoreHelpers.h"
#include "trends/TrendsImportForm.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <ostream>

using namespace tessaly;
using namespace tessaly::gui;
using namespace tessaly::tracking;
using namespace Qt::StringLiterals;

namespace {

// One day in seconds (86400). Intervals are stored in seconds, and the list shows kDay as "1d" and
// 7 * kDay as "7d".
constexpr qint64 kDay = 24 * 3600;

// Runs `act` on the first modal dialog once it is up; one `act` left open is cancelled so a
// failing test cannot hang.
void whenModal(std::function<void(QDialog*)> act) {
  // The timer has no parent and deletes itself once it finds a dialog. It polls every 10 ms
  // because the dialog's own event loop, entered by the click, is what keeps firing it.
  auto* poll = new QTimer;
  poll->setInterval(10);
  // The timer is the connection's context, so the lambda is dropped along with the timer.
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // The timer is stopped before `act` runs, so a nested event loop inside `act` cannot fire it
    // again and hand a second dialog to the same `act`.
    poll->stop();
    poll->deleteLater();
    act(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  poll->start();
}

// Builds one item for a run: key, title, rank and a Saves figure, with every other figure left
// unset.
Observation pin(const char* id, const char* title, int rank, double saves) {
  Observation o;
  o.key = QLatin1String(id);
  o.label = QLatin1String(title);
  o.rank = rank;
  o.figures[Figure::Saves] = saves;
  return o;
}

// The fake site the window's tools reach, set before the window reads its hosts.
struct FakeSite {
  // Set in the constructor, and the fixture declares `site` before `rig`, so the window reads the
  // fake's root when it is built. It is also destroyed after the window.
  FakeSite() { qputenv("TESSALY_PINTEREST_URL", fake.root().toUtf8()); }
  ~FakeSite() {
    // The destructor body runs before the `fake` member is destroyed, so waiting here keeps any
    // fetch still running from outliving the fake server.
    HttpFetcher::waitForWorkers();
    // Points the variable away from this fake, so later windows in the same process do not reach a
    // server that is gone.
    qputenv("TESSALY_PINTEREST_URL", "http://127.0.0.1:9");
  }
  test::FakePinterest fake;
};

// The store is opened only through openStore(), so a test can first put its own file where the
// store lives.
class TrackingTabTest : public ::testing::Test {
protected:
  void SetUp() override {
    tab = rig.form->findChild<TrackingTab*>();
    ASSERT_NE(tab, nullptr);
    rig.form->show();
  }
  // Same path the tab gets from the same settings, so rows written through `store` are what the
  // tab reads.
  QString storeFile() const { return HistoryStore::defaultLocation(rig.form->settings()); }
  bool openStore() {
    const bool ok = store.open(storeFile());
    EXPECT_TRUE(ok) << store.error().toStdString();
    return ok;
  }
  // `interval` is in seconds; 0 saves the search as on request.
  qint64 addPinSearch(const QString& name, const QString& phrase, qint64 interval) {
    return test::addTrackedSearch(store, name, Query{.tool = QueryTool::PinSearch, .terms = {phrase}}, interval);
  }
  // The new run's id is dropped; tests read runs back with store.runs().
  void addRun(qint64 queryId, RunStatus status, const QList<Observation>& items, const QDateTime& at) {
    test::addFinishedRun(store, queryId, status, items, at);
  }
  QTreeWidget* list() const { return rig.form->findChild<QTreeWidget*>(u"TrackedSearchesTV"_s); }
  // Texts of every column of top-level row `i`, in column order.
  QStringList row(int i) const {
    QStringList cells;
    const QTreeWidgetItem* item = list()->topLevelItem(i);
    for (int c = 0; c < item->columnCount(); ++c) cells << item->text(c);
    return cells;
  }
  QString label() const { return rig.form->findChild<QLabel*>(u"TrackStoreLabel"_s)->text(); }
  QStringList messages(MessageBoxPort::Kind kind) const { return test::portMessages(rig.form->port(), kind); }
  void click(const char* name) { test::clickButton(rig.form.get(), name); }

  FakeSite site;
  test::MainFormRig rig;
  HistoryStore store;
  TrackingTab* tab = nullptr;
};

TEST_F(TrackingTabTest, ListsSavedSearchesWithLastRunAndNextDue) {
  ASSERT_TRUE(openStore());
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const qint64 daily = addPinSearch(u"boho bedroom"_s, u"boho bedroom"_s, kDay);
  const qint64 weekly = addPinSearch(u"linen"_s, u"linen sheets"_s, 7 * kDay);
  addPinSearch(u"never run"_s, u"rattan chair"_s, 0);
  // Worked case: last run at now − 2d with a 1d interval is due at now − 1d, already past, so it
  // shows "now".
  addRun(daily, RunStatus::Ok, {pin("1", "a", 1, 10)}, now.addSecs(-2 * kDay));  // due again
  // A failed attempt is due at the next pass; its summary is long, as a real failed run's is.
  const QString summary = u"3 of 50 pins collected; 47 detail requests answered 500 Internal Server Error"_s;
  // Written directly rather than through addRun, because the helper passes an empty summary and
  // this run needs a long one.
  const std::optional<qint64> failed = store.beginRun(weekly, now.addSecs(-kDay));
  ASSERT_TRUE(failed);
  ASSERT_TRUE(store.finishRun(*failed, RunStatus::Failed, summary, {}, {}, now.addSecs(-kDay + 60)));

  ASSERT_TRUE(tab->refresh());
  ASSERT_EQ(list()->topLevelItemCount(), 3);
  QHash<QString, QStringList> rows;
  // Rows are keyed by name, so the test does not depend on the order the list sorts them in.
  for (int i = 0; i < 3; ++i) rows.insert(row(i).first(), row(i));
  // Name, tool, search, every, last run, status, next due.
  EXPECT_EQ(rows[u"boho bedroom"_s].mid(1, 4), (QStringList{u"pins search"_s, u"boho bedroom"_s, u"1d"_s,
                                                             now.addSecs(-2 * kDay).toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s)}));
  EXPECT_EQ(rows[u"boho bedroom"_s][5], u"ok"_s);
  EXPECT_EQ(rows[u"boho bedroom"_s][6], u"now"_s);
  EXPECT_EQ(rows[u"linen"_s][5], u"failed"_s) << "the word; the summary is in its tooltip";
  // Last run at now − 1d with a 7d interval would not be due for six days; "now" comes from the
  // run having failed.
  EXPECT_EQ(rows[u"linen"_s][6], u"now"_s);
  // From column 3: every, last run, status, next due. A search with no run has an empty status.
  EXPECT_EQ(rows[u"never run"_s].mid(3), (QStringList{u"on request"_s, u"never"_s, QString(), u"on request"_s}));
  EXPECT_TRUE(label().contains(storeFile())) << label().toStdString();

  QHash<QString, const QTreeWidgetItem*> items;
  for (int i = 0; i < 3; ++i) items.insert(list()->topLevelItem(i)->text(0), list()->topLevelItem(i));
  EXPECT_EQ(items[u"linen"_s]->toolTip(5), u"failed: "_s + summary);
  // Colours are checked by channel margins, not exact values, so any clearly red or green shade
  // passes.
  const QColor bad = items[u"linen"_s]->foreground(5).color(), good = items[u"boho bedroom"_s]->foreground(5).color();
  EXPECT_GT(bad.red(), bad.green() + 80) << "failed reads red";
  EXPECT_GT(good.green(), good.red() + 40) << "ok reads green";

  // In view at the window's size: every column without scrolling, rows as tall as a table's.
  rig.form->findChild<QTabWidget*>(u"MainTabControl"_s)->setCurrentIndex(MainForm::tabForGrid(u"ChangesGrid"_s));
  // Lets the tab switch and layout settle before any geometry is measured.
  QApplication::processEvents();
  ASSERT_TRUE(list()->isVisible());
  // The header's total column width must fit in the viewport, so no horizontal scrolling is
  // needed.
  EXPECT_LE(list()->header()->length(), list()->viewport()->width()) << "no column past the list's right edge";
  // Each row must be at least 8 px taller than the font's line height.
  EXPECT_GE(list()->visualItemRect(list()->topLevelItem(0)).height(), list()->fontMetrics().height() + 8);
}

TEST_F(TrackingTabTest, RunStoresTheRunAndStopStoresItAsStopped) {
  // One thread makes detail requests run one after another, so the delay set later adds up per
  // pin.
  rig.form->settings().writeString(u"NumThreads"_s, u"1"_s);
  QStringList ids;
  for (int i = 0; i < 4; ++i) ids << u"77439054530000%1"_s.arg(i);
  site.fake.setSearchResults(u"tulips"_s, ids);
  ASSERT_TRUE(openStore());
  const qint64 id = addPinSearch(u"tulips"_s, u"tulips"_s, 0);
  ASSERT_TRUE(tab->refresh());
  ASSERT_TRUE(tab->selectName(u"tulips"_s));

  // The store is read straight after the click, so the test relies on the run having finished and
  // been stored before the click returns.
  click("TrackRunBtn");
  QList<RunInfo> runs = store.runs(id);
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0].status, RunStatus::Ok) << runs[0].summary.toStdString();
  EXPECT_EQ(store.snapshot(runs[0].id)->items.size(), 4);
  EXPECT_EQ(row(0)[5], u"ok"_s);
  // Row 1 of the Pins table stays empty, so the tracked run's items went only to the store.
  EXPECT_TRUE(rig.pins().cell(rig.col("Pin ID"), 1).isEmpty()) << "a tracked run leaves the Pins table alone";

  // The window's "Stop" ends the tracked run, which is kept as stopped with what it reached.
  site.fake.setDetailDelay(400);
  // Queued before the click, so it fires from the event loop the run spins. At 150 ms the first
  // 400 ms detail answer has not arrived, so fewer than 4 items are reached.
  QTimer::singleShot(150, rig.form.get(), [this] { click("AbortBtn"); });
  click("TrackRunBtn");
  runs = store.runs(id);
  ASSERT_EQ(runs.size(), 2);
  EXPECT_EQ(runs[1].status, RunStatus::Stopped) << runs[1].summary.toStdString();
  EXPECT_LT(store.snapshot(runs[1].id)->items.size(), 4);
  EXPECT_TRUE(row(0)[5].startsWith(u"stopped"_s)) << row(0)[5].toStdString();
  // After a stop the tab must be ready for another run.
  EXPECT_FALSE(tab->isRunning());
}

// Both daily searches have never run, so both are due; the on-request one is never due and must
// not be run.
TEST_F(TrackingTabTest, StopDuringRunDueEndsThePlanWithoutLeavingClaimsOpen) {
  rig.form->settings().writeString(u"NumThreads"_s, u"1"_s);
  site.fake.setSearchResults(u"tulips"_s, {u"774390545300001"_s, u"774390545300002"_s, u"774390545300003"_s});
  site.fake.setDetailDelay(400);
  ASSERT_TRUE(openStore());
  const qint64 first = addPinSearch(u"a tulips"_s, u"tulips"_s, kDay);
  const qint64 second = addPinSearch(u"b tulips"_s, u"tulips"_s, kDay);
  addPinSearch(u"on request"_s, u"tulips"_s, 0);
  ASSERT_TRUE(tab->refresh());

  // The stop lands during the first search's first detail request.
  QTimer::singleShot(150, rig.form.get(), [this] { click("AbortBtn"); });
  click("TrackRunDueBtn");
  QList<RunStatus> statuses;
  for (const qint64 id : {first, second})
    for (const RunInfo& r : store.runs(id)) statuses << r.status;
  // The first run is kept as stopped; the second search never started, so its claim went back
  // and it holds no run at all (nor an open one).
  EXPECT_EQ(statuses, (QList<RunStatus>{RunStatus::Stopped}));
  EXPECT_TRUE(store.runs(second).isEmpty()) << "the second search never ran";
  // An on-request search takes no part in "run due".
  EXPECT_TRUE(store.runs(store.query(u"on request"_s)->id).isEmpty());
}

// Writes 4096 bytes of 'x' where the store lives before anything opens it. The tab has to report
// this path and leave the file untouched, not replace it.
TEST_F(TrackingTabTest, AStoreThatIsNotADatabaseIsNamed) {
  QFile file(storeFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(4096, 'x'));
  file.close();
  // refresh() returns false when the store cannot be read, and the list stays empty.
  EXPECT_FALSE(tab->refresh());
  EXPECT_TRUE(label().contains(storeFile())) << label().toStdString();
  EXPECT_EQ(list()->topLevelItemCount(), 0);
  // Running with no usable store gives exactly one error that names the file.
  click("TrackRunBtn");
  const QStringList errors = messages(MessageBoxPort::Kind::Error);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.first().contains(storeFile())) << errors.first().toStdString();
  QFile check(storeFile());
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), QByteArray(4096, 'x')) << "the file is left as it was";
}

TEST_F(TrackingTabTest, TrackThisSearchStoresThePinsTabsQuery) {
  auto* pins = rig.form->findChild<PinsTab*>();
  ASSERT_NE(pins, nullptr);
  rig.form->findChild<QLineEdit*>(u"PinsSearchEdit"_s)->setText(u"boho bedroom"_s);
  // Index 1 of SearchInCBX is the scope the query reports as "videos", checked just below.
  rig.form->findChild<QComboBox*>(u"SearchInCBX"_s)->setCurrentIndex(1);
  auto* total = rig.form->findChild<QComboBox*>(u"TotalPinsCBX"_s);
  // Last entry of the total-pins box, so a non-default count is part of the stored query.
  total->setCurrentIndex(total->count() - 1);
  const std::optional<Query> current = pins->currentQuery();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->scope, u"videos"_s);

  // The dialog is modal and the click blocks until it closes, so its handler must be armed before
  // each click.
  const auto track = [&](const QString& name, int interval) {
    whenModal([&](QDialog* d) {
      d->findChild<QLineEdit*>(u"TrackNameEdit"_s)->setText(name);
      d->findChild<QComboBox*>(u"TrackIntervalCBX"_s)->setCurrentIndex(interval);
      d->accept();
    });
    click("TrackPinSearchBtn");
  };
  // The name is stored trimmed: "  my boho  " is found below as "my boho". Interval index 2 stores
  // 7 * kDay.
  track(u"  my boho  "_s, 2);
  ASSERT_TRUE(openStore());
  const std::optional<SavedQuery> saved = store.query(u"my boho"_s);
  ASSERT_TRUE(saved) << store.error().toStdString();
  EXPECT_EQ(saved->tool, u"pins search"_s);
  EXPECT_EQ(saved->intervalSeconds, 7 * kDay);
  QString why;
  // `why` receives the parse error, shown if the JSON cannot be read back.
  const std::optional<Query> back = Query::fromJson(QJsonDocument::fromJson(saved->json.toUtf8()).object(), &why);
  ASSERT_TRUE(back) << why.toStdString();
  // The stored query must round-trip to exactly what the Pins tab reported.
  EXPECT_EQ(*back, *current);

  // The same name again is refused, naming the store; the saved search stays as it was.
  track(u"my boho"_s, 1);
  const QStringList warnings = messages(MessageBoxPort::Kind::Warning);
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings.first().contains(u"already exists"_s) && warnings.first().contains(storeFile()))
      << warnings.first().toStdString();
  EXPECT_EQ(store.queries().size(), 1);
  EXPECT_EQ(store.query(u"my boho"_s)->intervalSeconds, 7 * kDay);

  // An empty phrase is not a search: nothing is asked or stored.
  rig.form->findChild<QLineEdit*>(u"PinsSearchEdit"_s)->clear();
  // Clears earlier messages so the count below comes from this click alone.
  rig.form->port().clearMessages();
  // No dialog handler is armed here, so this click must warn and return without opening the name
  // dialog.
  click("TrackPinSearchBtn");
  EXPECT_EQ(messages(MessageBoxPort::Kind::Warning).size(), 1);
  EXPECT_EQ(store.queries().size(), 1);

  // The Tracking tab shows it when it comes into view.
  rig.form->findChild<QTabWidget*>(u"MainTabControl"_s)->setCurrentIndex(MainForm::tabForGrid(u"ChangesGrid"_s));
  ASSERT_EQ(list()->topLevelItemCount(), 1);
  EXPECT_EQ(row(0).mid(0, 4), (QStringList{u"my boho"_s, u"pins search"_s, u"boho bedroom"_s, u"7d"_s}));
}

// Each case types a phrase into one tab's search box and presses that tab's track button.
TEST_F(TrackingTabTest, EachPhraseSearchTabTracksWhatItsSearchButtonWouldRun) {
  struct Case {
    const char* edit;
    const char* button;
    const char* tool;
    QString phrase;
  };
  const Case cases[] = {
      {"BoardsSearchEdit", "TrackBoardSearchBtn", "boards search", u"reading nook"_s},
      {"PeopleSearchEdit", "TrackPeopleSearchBtn", "people search", u"interior stylist"_s},
      {"KeywordsSearchEdit", "TrackKeywordsSearchBtn", "keywords generate", u"wall art"_s},
      {"TrendSearchEdit", "TrackTrendsSearchBtn", "trends generate", u"cottagecore"_s},
      {"TopicSearchEdit", "TrackTopicSearchBtn", "annotations search", u"mid century"_s},
  };
  ASSERT_TRUE(openStore());
  for (const Case& c : cases) {
    rig.form->findChild<QLineEdit*>(QLatin1String(c.edit))->setText(c.phrase);
    // The phrase is accepted as offered and the interval is left at its default, which stores 0
    // (on request).
    whenModal([&](QDialog* d) {
      EXPECT_EQ(d->findChild<QLineEdit*>(u"TrackNameEdit"_s)->text(), c.phrase) << "the phrase is offered as the name";
      d->accept();
    });
    click(c.button);
    const std::optional<SavedQuery> saved = store.query(c.phrase);
    ASSERT_TRUE(saved) << c.button;
    EXPECT_EQ(saved->tool, QLatin1String(c.tool));
    EXPECT_EQ(saved->intervalSeconds, 0);
    const std::optional<Query> back = Query::fromJson(QJsonDocument::fromJson(saved->json.toUtf8()).object());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->terms, QStringList{c.phrase});
  }
  // None of the five saves may raise any message.
  EXPECT_TRUE(rig.form->port().messages().isEmpty());
}

// Lists are searches too: the annotation pages' pins and keywords, and the keywords of the
// Keywords Everywhere window with the country, currency and source chosen there.
TEST_F(TrackingTabTest, ListSearchesAreTrackedWithTheirOwnPagesControls) {
  // Pages 1 and 2 of this tab control hold the pins and keywords memos used below.
  auto* pages = rig.form->findChild<QTabWidget*>(u"AnnotationsTabControl"_s);
  ASSERT_NE(pages, nullptr);
  KeywordsEverywhereForm* ke = rig.form->keywordsEverywhereForm();
  // The keywords go into the Keywords Everywhere grid. The country is set to "uk" and the source
  // to index 1, which the case below expects as "gkp". The currency is never set, yet "usd" is
  // expected.
  rig.form->workbench().ke().client.addKeywords(ke->grid(), {u"red shoes"_s, u"blue hats"_s});
  ke->findChild<QComboBox*>(u"CountryCB"_s)->setCurrentIndex(
      keItemIndexForCode(keCountryItems(), u"uk"_s));
  ke->findChild<QComboBox*>(u"DataSourceCB"_s)->setCurrentIndex(1);

  struct Case {
    std::function<void()> prepare;
    const char* button;
    QString name;
    Query expected;
  };
  const Case cases[] = {
      {[&] {
         pages->setCurrentIndex(1);
         rig.form->findChild<QPlainTextEdit*>(u"TopicPinsMemo"_s)->setPlainText(u"101\n202\n"_s);
       },
       "TrackTopicPinsMemoBtn", u"pin list"_s,
       Query{.tool = QueryTool::AnnotationPins, .terms = {u"101"_s, u"202"_s}}},
      {[&] {
         pages->setCurrentIndex(2);
         rig.form->findChild<QPlainTextEdit*>(u"TopicKeywordsMemo"_s)->setPlainText(u"boho\nrustic decor"_s);
       },
       "TrackTopicKeywordsMemoBtn", u"keyword list"_s,
       Query{.tool = QueryTool::AnnotationKeywords, .terms = {u"boho"_s, u"rustic decor"_s}}},
      {[] {}, "TrackKeSearchBtn", u"volumes"_s,
       Query{.tool = QueryTool::KeData,
             .terms = {u"red shoes"_s, u"blue hats"_s},
             .country = u"uk"_s,
             .currency = u"usd"_s,
             .source = u"gkp"_s}},
  };
  // The import dialogs' lists; the Trends one is made when first opened.
  whenModal([](QDialog* d) { d->reject(); });
  // The Trends dialog is opened and rejected at once only so it exists for the lookups below.
  click("TrendsImportBtn");
  // Builds a `prepare` action that finds the dialog when the case runs, not when the table of
  // cases is built.
  const auto listOf = [&](std::function<QDialog*()> dialog, const char* memo, const QString& text) {
    // Captures by value, because the action is stored in a Case and runs after this call returns.
    return [=] {
      QDialog* d = dialog();
      ASSERT_NE(d, nullptr);
      d->findChild<QPlainTextEdit*>(QLatin1String(memo))->setPlainText(text);
    };
  };
  // Finds a dialog by object name; used both in the cases and in the layout check at the end.
  const auto named = [this](const char* name) {
    return [this, name] { return rig.form->findChild<QDialog*>(QLatin1String(name)); };
  };
  // The Trends import dialog is found by its type, not by an object name.
  const auto trendsImport = [this]() -> QDialog* { return rig.form->findChild<TrendsImportForm*>(); };
  const Case lists[] = {
      {listOf(named("BoardsImportForm"), "LinksMemo", u"https://www.pinterest.com/anna/recipes/"_s), "TrackBoardsListBtn",
       u"boards list"_s, Query{.tool = QueryTool::BoardLinks, .terms = {u"https://www.pinterest.com/anna/recipes/"_s}}},
      {listOf(named("UsersImportForm"), "LinksMemo", u"anna\nbob"_s), "TrackPeopleListBtn", u"people list"_s,
       Query{.tool = QueryTool::PeopleLinks, .terms = {u"anna"_s, u"bob"_s}}},
      {listOf(trendsImport, "KeywordsMemo", u"tea\ncoffee"_s), "TrackTrendsListBtn", u"trends list"_s,
       Query{.tool = QueryTool::TrendsKeywords, .terms = {u"tea"_s, u"coffee"_s}, .country = u"US"_s}},
  };
  ASSERT_TRUE(openStore());
  // Both arrays are gathered by pointer so a single loop covers them.
  QList<const Case*> all;
  for (const Case& c : cases) all << &c;
  for (const Case& c : lists) all << &c;
  for (const Case* each : all) {
    const Case& c = *each;
    // Tags each failure with the button it came from.
    SCOPED_TRACE(c.button);
    c.prepare();
    QString offered;
    QWidget* over = nullptr;
    whenModal([&](QDialog* d) {
      offered = d->findChild<QLineEdit*>(u"TrackNameEdit"_s)->text();
      // Records which window the name dialog was parented to, checked right after the click.
      over = d->parentWidget();
      d->findChild<QLineEdit*>(u"TrackNameEdit"_s)->setText(c.name);
      d->accept();
    });
    auto* button = rig.form->findChild<QAbstractButton*>(QLatin1String(c.button));
    ASSERT_NE(button, nullptr);
    button->click();
    // Over the window holding the button (Keywords Everywhere stays in front), a name offered.
    EXPECT_EQ(over, button->window());
    // Worked case: one term is offered as itself (the boards URL), and two terms such as 101 and
    // 202 give "101 and 1 more".
    EXPECT_EQ(offered, c.expected.terms.size() == 1 ? c.expected.terms.first()
                                                    : c.expected.terms.first() + u" and 1 more"_s);
    const std::optional<SavedQuery> saved = store.query(c.name);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->tool, queryToolName(c.expected.tool));
    const std::optional<Query> back = Query::fromJson(QJsonDocument::fromJson(saved->json.toUtf8()).object());
    ASSERT_TRUE(back);
    // Compared as JSON, so every field of the query must match, not only the tool and terms.
    EXPECT_EQ(back->toJson(), c.expected.toJson());
  }
  EXPECT_TRUE(rig.form->port().messages().isEmpty());

  // The list dialogs make room for their extra button: no caption in their row is cut, however
  // small they were last left.
  for (QDialog* d : {named("BoardsImportForm")(), named("UsersImportForm")(), trendsImport()}) {
    ASSERT_NE(d, nullptr);
    // Forces a small size; every visible button in the dialog must still be at least as wide as
    // its size hint.
    d->resize(360, 400);
    d->show();
    QApplication::processEvents();
    for (auto* b : d->findChildren<QPushButton*>())
      if (b->isVisible()) EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
    d->hide();
  }
}

// Three runs a day apart from t0: only the Ok run at t0 + 1d and the stopped run at t0 + 2d are
// compared.
TEST_F(TrackingTabTest, ShowChangesWritesTheLastTwoRunsIntoTheChangesTable) {
  ASSERT_TRUE(openStore());
  const qint64 id = addPinSearch(u"boho"_s, u"boho bedroom"_s, 0);
  const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-3 * kDay);
  // An older run that must not take part, then a complete run and a stopped one.
  addRun(id, RunStatus::Ok, {pin("9", "old", 1, 1)}, t0);
  addRun(id, RunStatus::Ok, {pin("1", "one", 1, 100), pin("2", "two", 2, 50), pin("3", "three", 3, 7)}, t0.addSecs(kDay));
  addRun(id, RunStatus::Stopped, {pin("2", "two", 1, 75), pin("4", "four", 2, 5)}, t0.addSecs(2 * kDay));
  ASSERT_TRUE(tab->refresh());
  ASSERT_TRUE(tab->selectName(u"boho"_s));

  click("TrackChangesBtn");
  // The Changes table is read through the grids, not through the tab.
  const ResultsTable& changes = rig.grids().table(TableId::Changes);
  const auto cell = [&](const char* column, int r) { return changes.cell(GetColIndex(changes, QLatin1String(column)), r); };
  QHash<QString, QStringList> rows;
  // Starts at row 1, leaving row 0 out, and keys each row by its item.
  for (int r = 1; r < changes.rowCount(); ++r)
    rows.insert(cell("Item", r), {cell("Change", r), cell("Old Rank", r), cell("New Rank", r), cell("Rank Move", r),
                                  cell("Saves Before", r), cell("Saves After", r), cell("Saves Change %", r)});
  ASSERT_EQ(rows.size(), 4) << "items 1-4, not the older run's 9";
  // Worked case: pin 2 moves from rank 2 to rank 1 (a move of 1), and saves go from 50 to 75, (75
  // − 50) / 50 = 50.0 %.
  EXPECT_EQ(rows[u"2"_s], (QStringList{u"kept"_s, u"2"_s, u"1"_s, u"1"_s, u"50"_s, u"75"_s, u"50.0"_s}));
  EXPECT_EQ(rows[u"4"_s].first(), u"new"_s);
  // Missing from the stopped run: not seen, never gone.
  EXPECT_EQ(rows[u"1"_s].first(), u"not seen"_s);
  EXPECT_EQ(rows[u"3"_s].first(), u"not seen"_s);
  // The label says the newer run was stopped.
  EXPECT_TRUE(label().contains(u"stopped"_s)) << label().toStdString();

  // With one finished run there is nothing to compare.
  const qint64 single = addPinSearch(u"single"_s, u"linen"_s, 0);
  addRun(single, RunStatus::Ok, {pin("1", "one", 1, 1)}, t0);
  ASSERT_TRUE(tab->refresh());
  ASSERT_TRUE(tab->selectName(u"single"_s));
  click("TrackChangesBtn");
  const QStringList infos = messages(MessageBoxPort::Kind::Information);
  ASSERT_EQ(infos.size(), 1);
  EXPECT_TRUE(infos.first().contains(u"1 finished run"_s)) << infos.first().toStdString();
}

}  // namespace
