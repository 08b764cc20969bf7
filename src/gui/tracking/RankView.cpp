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
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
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
  auto* names = namedButton("TrackMyNamesBtn", u"My names…"_s, "user-identity", frame);
  ranks->setToolTip(u"Where my pins and boards ranked in each run of the selected search, in the Ranks table"_s);
  all->setToolTip(u"Where my pins and boards ranked in each run of every tracked search"_s);
  names->setToolTip(u"The usernames and domains whose pins, boards and profiles count as mine"_s);
  for (QPushButton* b : {ranks, all, names}) buttons->addWidget(b);
  connect(ranks, &QPushButton::clicked, this, &RankView::ShowRanksBtnClick);
  connect(all, &QPushButton::clicked, this, &RankView::AllRanksBtnClick);
  connect(names, &QPushButton::clicked, this, &RankView::MyNamesBtnClick);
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
  if (!store.open(HistoryStore::defaultLocation(ctx_.bench.settings()))) {
    ctx_.port.error(store.error());
    return false;
  }
  QList<SavedQuery> queries;
  if (searchName.isEmpty()) {
    queries = store.queries();
    if (queries.isEmpty() && !store.error().isEmpty()) {
      ctx_.port.error(store.error());
      return false;
    }
  } else if (const std::optional<SavedQuery> q = store.query(searchName)) {
    queries << *q;
  } else {
    ctx_.port.warning(store.error().isEmpty() ? u"\"%1\" is no longer in %2."_s.arg(searchName, store.location())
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
    const QString why =
        MineRules::fromSettings(ctx_.bench.settings()).isEmpty()
            ? u"No usernames or domains of yours are set, so no run marked an item as yours. Add them with "
              "\"My names…\"; the runs after that mark your pins, boards and profiles."_s
            : u"No finished run of %1 listed an item of yours."_s.arg(what);
    say(u"Ranks of %1: no items of mine"_s.arg(what));
    ctx_.port.information(why);
    return true;
  }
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

void RankView::MyNamesBtnClick() {
  const MineRules now = MineRules::fromSettings(ctx_.bench.settings());
  QDialog dialog(ctx_.window);
  dialog.setObjectName(u"MyNamesDialog"_s);
  dialog.setWindowTitle(u"My names"_s);
  auto* form = new QFormLayout(&dialog);
  auto* users = new QLineEdit(now.usernames().join(u", "_s), &dialog);
  users->setObjectName(u"MyUsernamesEdit"_s);
  users->setPlaceholderText(u"myshop, @otheraccount"_s);
  auto* domains = new QLineEdit(now.domains().join(u", "_s), &dialog);
  domains->setObjectName(u"MyDomainsEdit"_s);
  domains->setPlaceholderText(u"myshop.com"_s);
  users->setMinimumWidth(360);
  form->addRow(u"My usernames:"_s, users);
  form->addRow(u"My domains:"_s, domains);
  auto* note = new QLabel(u"Pins, boards and profiles of these accounts, or linking to these sites, are marked as "
                          "mine when a run is stored; runs stored before a change keep their marks."_s,
                          &dialog);
  note->setWordWrap(true);
  form->addRow(note);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(box);
  connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return;
  static const QRegularExpression separators(u"[,;\\s]+"_s);
  MineRules::save(ctx_.bench.settings(), users->text().split(separators, Qt::SkipEmptyParts),
                  domains->text().split(separators, Qt::SkipEmptyParts));
}

}  // namespace tessaly::gui
