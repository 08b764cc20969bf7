/*
 * Adds the Tracking tab's two rank buttons and answers them by reading the configured history
 * store. The selected search (from the `selectedName` callback) or every saved search is read into
 * rank rows, which fill the Ranks table, and that table is brought to the front. The outcome is
 * reported on the tab's label and in the status bar. `addButtons` should run before any ranks are
 * shown, because it finds the label that `say` writes to.
 */
#include "tracking/RankView.h"

#include "kit/MessageBoxPort.h"
#include "kit/NamedWidgets.h"
#include "kit/ResultsGrids.h"
#include "kit/TableHosts.h"
#include "grid/GridView.h"
#include "tools/Workbench.h"
#include "tracking/HistoryStore.h"
#include "tracking/MineRules.h"
#include "tracking/Ranks.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSet>
#include <QTreeWidget>

namespace tessaly::gui {

using namespace Qt::StringLiterals;
using namespace tessaly::tracking;

RankView::RankView(ToolContext& context, std::function<QString()> selectedName, QObject* parent)
    : QObject(parent), ctx_(context), selectedName_(std::move(selectedName)) {
  setObjectName(u"TrackRankView"_s);
}

void RankView::addButtons(QBoxLayout* buttons, QWidget* frame) {
  auto* ranks = namedButton("TrackRanksBtn", u"Show ranks"_s, "go-top", frame);
  auto* all = namedButton("TrackAllRanksBtn", u"All ranks"_s, frame);
  ranks->setToolTip(u"Where my pins and boards ranked in each run of the selected search, in the Ranks table"_s);
  all->setToolTip(u"Where my pins and boards ranked in each run of every tracked search"_s);
  for (QPushButton* b : {ranks, all}) buttons->addWidget(b);
  connect(ranks, &QPushButton::clicked, this, &RankView::ShowRanksBtnClick);
  connect(all, &QPushButton::clicked, this, &RankView::AllRanksBtnClick);
  // Found by object name; when the frame has no such label, `say` reports only in the status bar.
  label_ = frame->findChild<QLabel*>(u"TrackStoreLabel"_s);

  // The changes are written into the table behind the ranks: show it when they are asked for.
  const auto showChanges = [this] { bringToFront(ctx_.grids.view(TableId::Changes)); };
  if (auto* changes = frame->findChild<QPushButton*>(u"TrackChangesBtn"_s))
    connect(changes, &QPushButton::clicked, this, showChanges);
  if (auto* list = frame->findChild<QTreeWidget*>(u"TrackedSearchesTV"_s))
    connect(list, &QTreeWidget::itemDoubleClicked, this, showChanges);
}

void RankView::say(const QString& text) {
  if (label_) {
    // Any style sheet set on the label earlier is cleared, so this line shows in the label's
    // default look.
    label_->setStyleSheet(QString());
    label_->setText(text);
  }
  ctx_.port.status(3, text);
}

void RankView::ShowRanksBtnClick() {
  const QString name = selectedName_();
  if (name.isEmpty()) {
    ctx_.port.warning(u"Select a tracked search in the list first."_s);
    return;
  }
  showRanks(name);
}

void RankView::AllRanksBtnClick() { showRanks({}); }

bool RankView::showRanks(const QString& searchName) {
  HistoryStore store;
  if (!store.openConfigured(ctx_.bench.settings(), ctx_.secrets)) {
    ctx_.port.error(store.error());
    return false;
  }
  QList<SavedQuery> queries;
  if (searchName.isEmpty()) {
    // An empty list with no store error just means nothing is tracked. That case goes on and ends
    // in the "no items of mine" message rather than an error.
    queries = store.queries();
    if (queries.isEmpty() && !store.error().isEmpty()) {
      ctx_.port.error(store.error());
      return false;
    }
  } else if (const std::optional<SavedQuery> q = store.query(searchName)) {
    queries << *q;
  } else {
    // A failed lookup with no store error means the search was removed after the list was shown.
    ctx_.port.warning(store.error().isEmpty()
                          ? u"\"%1\" is no longer in %2."_s.arg(searchName, store.shownLocation())
                                              : store.error());
    return false;
  }
  QString error;
  const std::optional<QList<RankRow>> rows = readRanks(store, queries, &error);
  if (!rows) {
    ctx_.port.error(error);
    return false;
  }
  writeRanks(*rows, ctx_.bench.freshTable(TableId::Ranks));
  bringToFront(ctx_.grids.view(TableId::Ranks));

  const QString what = searchName.isEmpty() ? u"%1 tracked searches"_s.arg(queries.size()) : u"\"%1\""_s.arg(searchName);
  if (rows->isEmpty()) {
    // With no usernames or domains set, no run could have marked anything as mine, so the message
    // says what to set instead of blaming the runs.
    const QString why =
        MineRules::fromSettings(ctx_.bench.settings()).isEmpty()
            ? u"No usernames or domains of yours are set, so no run marked an item as yours. Add them on the "
              "Settings window's Tracking page; the runs after that mark your pins, boards and profiles."_s
            : u"No finished run of %1 listed an item of yours."_s.arg(what);
    say(u"Ranks of %1: no items of mine"_s.arg(what));
    ctx_.port.information(why);
    return true;
  }
  // Items are told apart by search plus kind name joined to the key, so one pin ranked in two
  // searches counts twice. For example, pin A in runs 1 and 2 plus board B in run 2 gives "2 items
  // of mine over 2 runs".
  QSet<std::pair<QString, QString>> items;
  QSet<qint64> runs;
  for (const RankRow& r : *rows) {
    items.insert({r.search, itemKindName(r.kind) + r.key});
    runs.insert(r.run.id);
  }
  say(u"Ranks of %1: %2 item%3 of mine over %4 run%5"_s.arg(what)
          .arg(items.size())
          .arg(items.size() == 1 ? QString() : u"s"_s)
          .arg(runs.size())
          .arg(runs.size() == 1 ? QString() : u"s"_s));
  return true;
}

}  // namespace tessaly::gui
