/*
 * Builds and runs the Tracking tab: a list of the searches saved in the history store, buttons
 * that run one or every due search, remove one or compare two of its runs, and a label under the
 * list for the store's location or its error. Each button handler opens its own HistoryStore and
 * reads the selected search through selectedQuery. Runs go through runPlan, which drives one
 * Tracker at a time. tracker_ points at that tracker only while runPlan is on the stack, and
 * isRunning, busy and the Stop handler all read that pointer. refresh rebuilds the list after each
 * change and whenever the tab is shown with no run going; controls() must have built the widgets
 * first, which refresh and selectName ensure by calling it.
 */
#include "tracking/TrackingTab.h"

#include "kit/MessageBoxPort.h"
#include "kit/NamedWidgets.h"
#include "kit/RunControls.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"
#include "tracking/RankView.h"
#include "tracking/RunComparePanel.h"
#include "tracking/Schedule.h"
#include "tracking/TableSnapshot.h"
#include "tracking/Tracker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace tessaly::gui {

using namespace Qt::StringLiterals;
using namespace tessaly::tracking;

namespace {

// Column order of the list; ColumnCount is the number of columns, and ColumnCount - 1 names the
// last one, Next due, which is set to stretch.
enum Column { NameCol, ToolCol, TermsCol, EveryCol, LastRunCol, StatusCol, NextDueCol, ColumnCount };

// A run's state at a glance; the run's summary is in the tooltip and in the run choosers.
QColor statusColour(const QString& word) {
  if (word == u"ok") return QColor(0x1b, 0x7a, 0x2e);
  if (word == u"partial" || word == u"stopped") return QColor(0xb3, 0x6b, 0x00);
  if (word == u"failed") return QColor(0xb0, 0x00, 0x20);
  // Any other word, an empty status included, gives an invalid colour, so refresh leaves that
  // cell's foreground as it is.
  return {};
}

// An interval of zero or less means the search has no schedule and is run only when asked.
QString everyText(qint64 seconds) { return seconds > 0 ? intervalText(seconds) : u"on request"_s; }

QString termsText(const SavedQuery& saved) {
  // readQuery gives nothing when the saved search cannot be turned back into a Query; the row is
  // still listed, with a note in place of its terms.
  const std::optional<Query> q = Tracker::readQuery(saved);
  if (!q) return u"(cannot run in this version)"_s;
  // One term is shown as it is; any other count is shown as a number, e.g. three terms give "3
  // lines" and an empty list gives "0 lines".
  if (q->terms.size() == 1) return q->terms.first();
  return QString::number(q->terms.size()) + u" lines"_s;
}

// Rows as tall as a results table's: the list is read beside those tables.
class TableRowHeight : public QStyledItemDelegate {
public:
  // The minimum row height is the list's font height plus 8, never below 22: a font 15 pixels high
  // gives 23, one 12 high gives 22.
  explicit TableRowHeight(QWidget* list)
      : QStyledItemDelegate(list), height_(std::max(list->fontMetrics().height() + 8, 22)) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Only raises the style's own height, so a row whose content needs more than height_ keeps its
    // larger size.
    s.setHeight(std::max(s.height(), height_));
    return s;
  }

private:
  int height_;
};

// Shows the list again each time the tab comes into view: searches saved from other tabs or by a
// scheduled command-line run appear without a button.
class ShowWatcher : public QObject {
public:
  ShowWatcher(TrackingTab* tab, QObject* parent) : QObject(parent), tab_(tab) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // No refresh while a run is going, since runPlan refreshes when it ends; the event is passed
    // on, not swallowed, so the frame still shows.
    if (event->type() == QEvent::Show && !tab_->isRunning()) tab_->refresh();
    return QObject::eventFilter(watched, event);
  }

private:
  TrackingTab* tab_;
};

}  // namespace

TrackingTab::TrackingTab(ToolContext& context, QObject* parent) : ToolTab(parent), ctx_(context) {
  setObjectName(u"TrackingTool"_s);
  // Stop from the window's run controls is acted on only while this tab has a tracker: stopAsked_
  // makes runPlan skip the rest of its plan, and stop() ends the search in progress.
  connect(&ctx_.runs, &RunControls::stopAsked, this, [this] {
    if (!tracker_) return;
    stopAsked_ = true;
    tracker_->stop();
  });
}

TrackingTab::~TrackingTab() = default;

QWidget* TrackingTab::controls() {
  // Widgets are built once; later calls return the same frame, which lets refresh and selectName
  // call this to be sure list_ exists.
  if (frame_) return frame_;
  frame_ = new QFrame;
  frame_->setObjectName(u"TrackingFrame"_s);
  auto* row = new QHBoxLayout(frame_);

  auto* left = new QVBoxLayout;
  list_ = new QTreeWidget(frame_);
  list_->setObjectName(u"TrackedSearchesTV"_s);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAlternatingRowColors(true);
  list_->setColumnCount(ColumnCount);
  list_->setHeaderLabels({u"Name"_s, u"Tool"_s, u"Search"_s, u"Every"_s, u"Last run"_s, u"Status"_s, u"Next due"_s});
  list_->setItemDelegate(new TableRowHeight(list_));
  list_->setMinimumHeight(140);
  list_->setMaximumHeight(190);
  // Each column as wide as what it holds, so Last run, Status and Next due are in view without
  // scrolling; long search terms are cut short, whole in their tooltip.
  list_->header()->setStretchLastSection(true);
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Stretch on the last column takes the place of ResizeToContents there, so the columns fill the
  // list's width.
  list_->header()->setSectionResizeMode(ColumnCount - 1, QHeaderView::Stretch);
  storeLabel_ = namedLabel("TrackStoreLabel", QString(), frame_);
  storeLabel_->setWordWrap(true);
  storeLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  left->addWidget(list_, 1);
  // The two runs "Show changes" compares, listed for the selected search, and an item's history.
  compare_ = new RunComparePanel(ctx_, frame_);
  // Each change of the current item tells the panel, by name, which search to list runs for; with
  // no item the name is empty.
  connect(list_, &QTreeWidget::currentItemChanged, compare_, [this] { compare_->setSearch(selectedName()); });
  left->addWidget(compare_);
  left->addWidget(storeLabel_);

  auto* buttons = new QVBoxLayout;
  auto* run = namedButton("TrackRunBtn", u"Run"_s, "media-playback-start", frame_);
  auto* due = namedButton("TrackRunDueBtn", u"Run due"_s, "view-refresh", frame_);
  auto* changes = namedButton("TrackChangesBtn", u"Show changes"_s, "view-list-details", frame_);
  auto* remove = namedButton("TrackRemoveBtn", u"Remove"_s, "edit-delete", frame_);
  run->setToolTip(u"Run the selected search now and keep what it saw"_s);
  due->setToolTip(u"Run every search whose interval has passed since its last run"_s);
  changes->setToolTip(u"What changed between the two runs chosen under the list, in the table below"_s);
  for (QPushButton* b : {run, due, changes, remove}) buttons->addWidget(b);
  (new RankView(ctx_, [this] { return selectedName(); }, this))->addButtons(buttons, frame_);
  buttons->addStretch(1);
  row->addLayout(left, 1);
  row->addLayout(buttons);

  connect(run, &QPushButton::clicked, this, &TrackingTab::RunBtnClick);
  connect(due, &QPushButton::clicked, this, &TrackingTab::RunDueBtnClick);
  connect(changes, &QPushButton::clicked, this, &TrackingTab::ShowChangesBtnClick);
  connect(remove, &QPushButton::clicked, this, &TrackingTab::RemoveBtnClick);
  // A double click on a row does the same as Show changes.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TrackingTab::ShowChangesBtnClick);
  // The watcher is owned by the tab and filters the frame's events, so every Show of the frame
  // reaches it.
  frame_->installEventFilter(new ShowWatcher(this, this));
  return frame_;
}

void TrackingTab::showProblem(const QString& text) {
  // Problems are shown in their own colour; refresh and Show changes reset the style sheet when
  // they write an ordinary message.
  storeLabel_->setStyleSheet(u"color: #b00020;"_s);
  storeLabel_->setText(text);
}

bool TrackingTab::openStore(HistoryStore& store, bool quiet) {
  // quiet is used by refresh, which runs on every show, so the error goes under the list without a
  // message box; button handlers pass false and also get the box.
  if (store.openConfigured(ctx_.bench.settings(), ctx_.secrets)) return true;
  showProblem(store.error());
  if (!quiet) ctx_.port.error(store.error());
  return false;
}

bool TrackingTab::refresh() {
  controls();
  // The name selected before the rebuild is kept so that search is selected again if it is still
  // listed; otherwise the first row is.
  const QString keep = selectedName();
  list_->clear();
  HistoryStore store;
  if (!openStore(store, true)) return false;
  const QList<SavedQuery> queries = store.queries();
  // An empty list together with an error means the read failed; an empty list with no error falls
  // through to the "No tracked searches" text.
  if (queries.isEmpty() && !store.error().isEmpty()) {
    showProblem(store.error());
    return false;
  }
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // Terms are cut to about 36 average characters wide; the whole text stays in the column's
  // tooltip.
  const int termsWidth = list_->fontMetrics().averageCharWidth() * 36;
  for (const SavedQuery& q : queries) {
    const QList<RunInfo> runs = store.runs(q.id);
    // The run list's last entry is used as the search's last run; with no runs, last is null, Last
    // run reads "never" and Status is empty.
    const RunInfo* last = runs.isEmpty() ? nullptr : &runs.last();
    const QString due = dueText(q.intervalSeconds, last, now);
    const QString status = last ? runStatusName(last->status) : QString();
    const QString terms = termsText(q);
    auto* item = new QTreeWidgetItem(
        list_, QStringList{q.name, q.tool, list_->fontMetrics().elidedText(terms, Qt::ElideRight, termsWidth),
                           everyText(q.intervalSeconds), last ? localTimeText(last->started) : u"never"_s, status, due});
    item->setToolTip(TermsCol, terms);
    if (last) {
      // The tooltip is "status: summary" when the summary has text, else just the status word;
      // simplified() folds line breaks and runs of spaces in the summary to single spaces.
      item->setToolTip(StatusCol, last->summary.isEmpty() ? status : status + u": "_s + last->summary.simplified());
      if (const QColor colour = statusColour(status); colour.isValid()) item->setForeground(StatusCol, colour);
    }
  }
  storeLabel_->setStyleSheet(QString());
  // No searches give the hint, one gives the singular form, and e.g. 4 give "4 tracked searches
  // in" followed by the store's shown location.
  storeLabel_->setText(queries.isEmpty()
                           ? u"No tracked searches in %1 yet: use \"Track this search\" beside a search button."_s.arg(
                                 store.shownLocation())
                           : (queries.size() == 1 ? u"1 tracked search in %1"_s.arg(store.shownLocation())
                                                  : u"%1 tracked searches in %2"_s.arg(queries.size()).arg(store.shownLocation())));
  if (!keep.isEmpty()) selectName(keep);
  if (!list_->currentItem() && list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
  return true;
}

QString TrackingTab::selectedName() const {
  // list_ is null until controls() has run; the name is then empty, as with no selection.
  const QTreeWidgetItem* item = list_ ? list_->currentItem() : nullptr;
  return item ? item->text(NameCol) : QString();
}

bool TrackingTab::selectName(const QString& name) {
  controls();
  // Names are matched exactly, case included; the first matching row is selected, and when none
  // matches the selection is left as it was and false is returned.
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (list_->topLevelItem(i)->text(NameCol) == name) {
      list_->setCurrentItem(list_->topLevelItem(i));
      return true;
    }
  return false;
}

std::optional<SavedQuery> TrackingTab::selectedQuery(HistoryStore& store) {
  // busy() and openStore tell the user themselves, so callers only return on nullopt.
  if (busy() || !openStore(store, false)) return std::nullopt;
  const QString name = selectedName();
  if (name.isEmpty()) {
    ctx_.port.warning(u"Select a tracked search in the list first."_s);
    return std::nullopt;
  }
  std::optional<SavedQuery> q = store.query(name);
  // A missing search with no store error means it was removed since the list was last read; in
  // both cases the list is read again.
  if (!q) {
    ctx_.port.warning(store.error().isEmpty()
                          ? u"\"%1\" is no longer in %2.\n\nThe list is shown again."_s.arg(name, store.shownLocation())
                          : store.error());
    refresh();
  }
  return q;
}

bool TrackingTab::busy() {
  // Busy when this tab's tracker exists or the workbench's engine or run reports activity; the
  // hint is shown and callers start nothing.
  if (!tracker_ && !ctx_.bench.engine().isActive() && !ctx_.bench.run().isRunning) return false;
  ctx_.showHint(u"A run is in progress: wait for it or press Stop"_s);
  return true;
}

void TrackingTab::runPlan(HistoryStore& store, const QList<std::pair<SavedQuery, qint64>>& plan) {
  // The tracker lives on this stack frame; tracker_ points at it so Stop can reach it, and the
  // scope guard clears the pointer however the function is left.
  Tracker tracker(ctx_.bench, store);
  tracker.setStoreProgress([this](int stored) {
    ctx_.port.status(2, u"Storing the run: %1 items"_s.arg(stored));
    // Events are processed while items are stored so the window repaints and Stop can be pressed
    // during a long store.
    ctx_.port.processEvents();
  });
  tracker_ = &tracker;
  // Reset for each plan so a Stop from an earlier plan does not cancel this one.
  stopAsked_ = false;
  const auto done = qScopeGuard([this] { tracker_ = nullptr; });

  int ok = 0;
  QStringList problems;
  // claimed is a run id taken by claimDueRuns, or 0 for a plain Run; a claimed search goes through
  // runClaimed with that id.
  for (const auto& [query, claimed] : plan) {
    if (stopAsked_) {
      // A claim left open would keep the search "running" until this program ends; given back,
      // the search is due again at the next pass.
      if (claimed > 0 && !store.releaseClaim(claimed)) problems << query.name + u": "_s + store.error();
      continue;
    }
    ctx_.port.status(1, u"Tracking \"%1\""_s.arg(query.name));
    std::optional<TrackedRun> r = claimed > 0 ? std::optional(tracker.runClaimed(query, claimed)) : tracker.run(query);
    // An empty result is reported with the store's current error and the plan goes on with the
    // next search.
    if (!r) {
      problems << query.name + u": "_s + store.error();
      continue;
    }
    // A result that was not stored counts as a problem whatever its status; only stored Ok runs
    // count as complete, and other statuses are listed as e.g. "Daily: partial (summary)".
    if (!r->stored) problems << query.name + u": "_s + store.error();
    else if (r->status == RunStatus::Ok) ++ok;
    else problems << u"%1: %2%3"_s.arg(query.name, runStatusName(r->status),
                                        r->summary.isEmpty() ? QString() : u" ("_s + r->summary.simplified() + u')');
  }
  // Cleared before refresh so isRunning already reads false while the list is rebuilt; the guard
  // then clears it again harmlessly.
  tracker_ = nullptr;
  refresh();
  // E.g. a plan of 3 where 2 ended Ok and one was stopped gives "Tracked runs: 2 of 3 complete"
  // and a warning naming the stopped one; searches skipped after Stop are not counted as problems
  // unless their claim could not be released.
  const QString summary = u"Tracked runs: %1 of %2 complete"_s.arg(ok).arg(plan.size());
  ctx_.port.status(3, summary);
  if (!problems.isEmpty())
    ctx_.port.warning(summary + u".\n\n"_s + problems.join(u'\n') +
                      u"\n\nItems such a run did not reach are \"not seen\" in its changes, not gone."_s);
}

void TrackingTab::RunBtnClick() {
  HistoryStore store;
  const std::optional<SavedQuery> q = selectedQuery(store);
  if (!q) return;
  // A search run by hand carries no claim, hence 0.
  runPlan(store, {{*q, 0}});
}

void TrackingTab::RunDueBtnClick() {
  // busy is checked before anything is claimed, so no claim is taken for a plan that cannot start.
  if (busy()) return;
  HistoryStore store;
  if (!openStore(store, false)) return;
  // Every claim taken here is either run or released by runPlan; a failed claim shows the store's
  // error and nothing runs.
  const std::optional<QList<ClaimedRun>> claims = store.claimDueRuns();
  if (!claims) {
    ctx_.port.error(store.error());
    return;
  }
  QList<std::pair<SavedQuery, qint64>> plan;
  const QList<SavedQuery> all = store.queries();
  // Claims are matched to searches by id; a claim whose search is not in the list read just after
  // gets no entry in the plan.
  for (const ClaimedRun& claim : *claims)
    for (const SavedQuery& q : all)
      if (q.id == claim.queryId) plan << std::pair{q, claim.runId};
  if (plan.isEmpty()) {
    ctx_.port.information(u"No tracked search is due."_s);
    return;
  }
  runPlan(store, plan);
}

void TrackingTab::RemoveBtnClick() {
  HistoryStore store;
  const std::optional<SavedQuery> q = selectedQuery(store);
  if (!q) return;
  // Asks first because the search's runs are removed with it.
  if (!ctx_.port.confirm(u"Remove the tracked search \"%1\" with all its runs?"_s.arg(q->name))) return;
  // The list is read again whether or not the removal worked.
  if (!store.removeQuery(q->name)) ctx_.port.error(store.error());
  refresh();
}

void TrackingTab::ShowChangesBtnClick() {
  HistoryStore store;
  const std::optional<SavedQuery> q = selectedQuery(store);
  if (!q) return;
  // Nothing comes back when the panel has nothing to show; the label and status bar are then left
  // as they are.
  const std::optional<QString> text = compare_->showChanges(store, *q);
  if (!text) return;
  storeLabel_->setStyleSheet(QString());
  storeLabel_->setText(*text);
  ctx_.port.status(3, *text);
}

}  // namespace tessaly::gui
