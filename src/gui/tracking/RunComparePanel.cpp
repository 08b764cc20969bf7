#include "tracking/RunComparePanel.h"

#include "grid/GridView.h"
#include "kit/MessageBoxPort.h"
#include "kit/NamedWidgets.h"
#include "kit/ResultsGrids.h"
#include "kit/ToolContext.h"
#include "keywords/KeFigures.h"
#include "table/GridLookup.h"
#include "table/GridModel.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"
#include "tools/Workbench.h"
#include "tracking/ItemHistory.h"
#include "tracking/ItemHistoryForm.h"
#include "tracking/RunItemCounts.h"
#include "tracking/Schedule.h"
#include "tracking/TableSnapshot.h"
#include "tracking/Tracker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace tessaly::gui {

using namespace Qt::StringLiterals;
using namespace tessaly::tracking;

namespace {

QString plural(qsizetype n, const QString& word) {
  return QString::number(n) + u' ' + word + (n == 1 ? QString() : u"s"_s);
}

std::pair<qint64, qint64> countKey(const RunInfo& r) { return {r.id, r.started.toSecsSinceEpoch()}; }

// "2026-12-13 17:14 — ok, 48 items (run 3)": the run number is the one `track diff --from` takes.
QString runText(const RunInfo& r, std::optional<int> items) {
  QString text = localTimeText(r.started) + u" \u2014 "_s + runStatusName(r.status);
  if (items) text += u", "_s + plural(*items, u"item"_s);
  return text + u" (run "_s + QString::number(r.id) + u')';
}

// A figure as the tables that collect it show it: counts and averages grouped by thousands, the
// trend slope and spike with two decimals.
QString shownFigure(Figure f, const QString& stored) {
  bool ok = false;
  const double v = stored.toDouble(&ok);
  if (!ok) return stored;
  const bool twoDecimals = f == Figure::TrendSlope || f == Figure::TrendSpike;
  return keFormatNumber(v, twoDecimals ? 2 : 0);
}

// The Changes table after a comparison of runs of a `source` search: the figure columns that
// table has (the rest hidden, or a keyword run's volumes come after 28 empty pin and board
// columns), its numbers as that table shows them.
void presentAs(ResultsTable& changes, TableId source) {
  const QList<Figure> kept = trackedFigures(source);
  // A search this version cannot read keeps every figure column.
  if (kept.isEmpty()) return;
  const TableInfo& info = tableInfo(TableId::Changes);
  const auto defaultWidth = [&info](const QString& title) {
    for (const DefaultColumn& d : info.defaultColumns)
      if (title == QLatin1String(d.title)) return d.width;
    return 120;
  };
  changes.beginUpdate();
  // Keywords have no title of their own: an empty Label column would only push the figures away.
  if (const std::optional<TableFacts> facts = tableFacts(source)) {
    const int label = GetColIndex(changes, u"Label"_s);
    if (label > 0 && facts->labelColumn.isEmpty()) changes.setColWidth(label, 0);
    else if (label > 0 && changes.colWidth(label) <= 0) changes.setColWidth(label, defaultWidth(u"Label"_s));
  }
  for (Figure f : allFigures()) {
    const QStringList titles = changeColumnTitles(f);  // before, after, change, change %
    for (int i = 0; i < titles.size(); ++i) {
      const int c = GetColIndex(changes, titles.at(i));
      if (c <= 0) continue;
      if (!kept.contains(f)) {
        changes.setColWidth(c, 0);
        continue;
      }
      // Hidden after a comparison of another kind of search.
      if (changes.colWidth(c) <= 0) changes.setColWidth(c, defaultWidth(titles.at(i)));
      if (i == 3) continue;  // percentages stay as they are
      for (int r = 1; r < changes.rowCount(); ++r)
        if (const QString& cell = changes.cell(c, r); !cell.isEmpty()) changes.setCell(c, r, shownFigure(f, cell));
    }
  }
  changes.endUpdate();
}

}  // namespace

RunComparePanel::RunComparePanel(ToolContext& context, QWidget* parent) : QWidget(parent), ctx_(context) {
  setObjectName(u"RunComparePanel"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  const auto chooser = [this](const char* name, const QString& tip) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    c->setMinimumContentsLength(28);
    c->setToolTip(tip);
    // Only a pick by the user is kept when the list is read again.
    connect(c, &QComboBox::activated, this, [this] {
      pickedFrom_ = FromCBX->currentData().toLongLong();
      pickedTo_ = ToCBX->currentData().toLongLong();
    });
    return c;
  };
  FromCBX = chooser("TrackFromCBX", u"The earlier run to compare"_s);
  ToCBX = chooser("TrackToCBX", u"The later run to compare"_s);
  auto* from = new QLabel(u"Compare runs from"_s, this);
  from->setBuddy(FromCBX);
  auto* to = new QLabel(u"to"_s, this);
  to->setBuddy(ToCBX);
  HistoryBtn = namedButton("TrackHistoryBtn", u"History"_s, "office-chart-bar", this);
  HistoryBtn->setToolTip(u"The item on the current row of the Changes or Ranks table over every run of its search, as a chart"_s);
  connect(HistoryBtn, &QPushButton::clicked, this, &RunComparePanel::HistoryBtnClick);
  row->addWidget(from);
  row->addWidget(FromCBX);
  row->addWidget(to);
  row->addWidget(ToCBX);
  row->addStretch(1);
  row->addWidget(HistoryBtn);
  clearChoosers();
}

RunComparePanel::~RunComparePanel() = default;

ItemHistoryForm* RunComparePanel::historyForm() const { return historyForm_; }

void RunComparePanel::clearChoosers() {
  runs_.clear();
  for (QComboBox* c : {FromCBX, ToCBX}) {
    const QSignalBlocker quiet(c);
    c->clear();
    c->setEnabled(false);
  }
}

void RunComparePanel::setSearch(const QString& name) {
  // No selection is what the list passes through while it is read again: the search and the
  // user's pick stay for when it is selected once more.
  if (name.isEmpty()) {
    clearChoosers();
    return;
  }
  if (name != search_) pickedFrom_ = pickedTo_ = 0;
  search_ = name;
  HistoryStore store;
  std::optional<SavedQuery> query;
  if (store.openConfigured(ctx_.bench.settings(), ctx_.secrets)) query = store.query(name);
  // The tab's list says what is wrong with the store; the choosers just stay empty.
  if (!query) {
    clearChoosers();
    return;
  }
  fill(store, *query);
}

void RunComparePanel::fill(HistoryStore& store, const SavedQuery& query) {
  if (query.name != search_) pickedFrom_ = pickedTo_ = 0;
  search_ = query.name;
  clearChoosers();
  runs_ = store.finishedRuns(query.id);
  if (countsLocation_ != store.location()) {
    itemCounts_.clear();
    countsLocation_ = store.location();
  }
  QList<qint64> uncounted;
  for (const RunInfo& r : runs_)
    if (!itemCounts_.contains(countKey(r))) uncounted << r.id;
  // Without counts (the store could not say) the runs are listed all the same.
  if (const std::optional<QHash<qint64, int>> counts = uncounted.isEmpty() ? std::nullopt : runItemCounts(store, uncounted))
    for (const RunInfo& r : runs_)
      if (uncounted.contains(r.id)) itemCounts_.insert(countKey(r), counts->value(r.id));
  for (QComboBox* c : {FromCBX, ToCBX}) {
    const QSignalBlocker quiet(c);
    for (const RunInfo& r : runs_) {
      const auto count = itemCounts_.constFind(countKey(r));
      c->addItem(runText(r, count == itemCounts_.cend() ? std::nullopt : std::optional(*count)), r.id);
      if (!r.summary.isEmpty()) c->setItemData(c->count() - 1, r.summary.simplified(), Qt::ToolTipRole);
    }
    c->setEnabled(!runs_.isEmpty());
  }
  const int last = int(runs_.size()) - 1;
  int from = std::max(0, last - 1), to = last;
  if (pickedFrom_ > 0) {
    const int f = FromCBX->findData(pickedFrom_), t = ToCBX->findData(pickedTo_);
    if (f >= 0 && t >= 0) from = f, to = t;
    else pickedFrom_ = pickedTo_ = 0;  // a picked run was removed: start again from the last two
  }
  const QSignalBlocker quietFrom(FromCBX), quietTo(ToCBX);
  FromCBX->setCurrentIndex(from);
  ToCBX->setCurrentIndex(to);
}

qsizetype RunComparePanel::chosenIndex(const QComboBox* chooser) const {
  const qint64 id = chooser->currentData().toLongLong();
  for (qsizetype i = 0; i < runs_.size(); ++i)
    if (runs_[i].id == id) return i;
  return -1;
}

std::optional<QString> RunComparePanel::showChanges(HistoryStore& store, const SavedQuery& query) {
  // The runs as they are now: a run may have finished, or the search been run, since they were listed.
  fill(store, query);
  if (runs_.size() < 2) {
    ctx_.port.information(u"\"%1\" has %2 finished run%3: changes need two. Press Run to add one."_s.arg(query.name)
                              .arg(runs_.size())
                              .arg(runs_.size() == 1 ? QString() : u"s"_s));
    return std::nullopt;
  }
  const qsizetype from = chosenIndex(FromCBX), to = chosenIndex(ToCBX);
  if (from < 0 || to < 0) return std::nullopt;
  const RunInfo older = runs_[from], newer = runs_[to];
  if (from == to) {
    ctx_.port.warning(u"From and To are the same run (%1): choose two different runs to compare."_s.arg(
        localTimeText(older.started)));
    return std::nullopt;
  }
  if (from > to) {
    ctx_.port.warning(u"From (%1) is later than To (%2): choose the earlier run as From."_s.arg(
        localTimeText(older.started), localTimeText(newer.started)));
    return std::nullopt;
  }
  const std::optional<Snapshot> before = store.snapshot(older.id), after = store.snapshot(newer.id);
  if (!before || !after) {
    ctx_.port.error(store.error());
    return std::nullopt;
  }
  const QList<ItemChange> changes = diffRuns(*before, *after);
  ResultsTable& table = ctx_.bench.freshTable(TableId::Changes);
  writeChanges(changes, table);
  if (const std::optional<Query> q = Tracker::readQuery(query)) presentAs(table, q->table());
  compared_ = query.name;

  const ChangeCounts n = countChanges(changes);
  QString text = u"%1: runs of %2 and %3: %4 new, %5 gone, %6 kept, %7 not seen"_s.arg(query.name)
                     .arg(localTimeText(older.started), localTimeText(newer.started))
                     .arg(n.added)
                     .arg(n.gone)
                     .arg(n.kept)
                     .arg(n.notSeen);
  for (const RunInfo* r : {&older, &newer})
    if (!isComplete(r->status))
      text += u"; the run of %1 %2: what it lacks is \"not seen\", not gone"_s.arg(localTimeText(r->started),
                                                                                   runStatusName(r->status));
  return text;
}

void RunComparePanel::HistoryBtnClick() {
  // The table in front: a Ranks row names its own search; a Changes row belongs to the pair
  // compared last.
  const GridView* ranksView = ctx_.grids.view(TableId::Ranks);
  const bool ranks = ranksView && ranksView->isVisible();
  const TableId shown = ranks ? TableId::Ranks : TableId::Changes;
  const ResultsTable& table = ctx_.grids.table(shown);
  const GridView* view = ctx_.grids.view(shown);
  int row = -1;
  if (view) {
    if (const QModelIndex current = view->currentIndex(); current.isValid())
      row = view->gridModel()->mapToTableRow(current.row());
    else if (const QList<int> rows = view->highlightedTableRows(); !rows.isEmpty())
      row = rows.first();
  }
  const int kindCol = GetColIndex(table, u"Kind"_s), itemCol = GetColIndex(table, u"Item"_s),
            labelCol = GetColIndex(table, u"Label"_s);
  const QString key = row >= 1 && itemCol > 0 ? table.cell(itemCol, row) : QString();
  const std::optional<ItemKind> kind = kindCol > 0 && row >= 1 ? itemKindByName(table.cell(kindCol, row)) : std::nullopt;
  const int searchCol = ranks ? GetColIndex(table, u"Search"_s) : 0;
  const QString search = ranks ? (searchCol > 0 && row >= 1 ? table.cell(searchCol, row) : QString()) : compared_;
  if (search.isEmpty() || key.isEmpty() || !kind) {
    ctx_.port.warning(ranks ? u"Choose an item's row in the Ranks table first: \"Show ranks\" fills it."_s
                            : u"Choose an item's row in the Changes table first: \"Show changes\" fills it."_s);
    return;
  }

  HistoryStore store;
  if (!store.openConfigured(ctx_.bench.settings(), ctx_.secrets)) {
    ctx_.port.error(store.error());
    return;
  }
  const std::optional<SavedQuery> saved = store.query(search);
  if (!saved) {
    ctx_.port.warning(store.error().isEmpty() ? u"\"%1\" is no longer in %2."_s.arg(search, store.shownLocation())
                                              : store.error());
    return;
  }
  const std::optional<QList<HistoryPoint>> points = store.history(saved->id, *kind, key);
  if (!points) {
    ctx_.port.error(store.error());
    return;
  }
  QList<Figure> figures;
  QMap<Figure, QString> captions;
  if (const std::optional<Query> query = Tracker::readQuery(*saved)) {
    figures = trackedFigures(query->table());
    if (const std::optional<TableFacts> facts = tableFacts(query->table()))
      for (const auto& [figure, title] : facts->figureColumns) captions.insert(figure, title);
  }
  if (figures.isEmpty())
    // A search this version cannot read: every figure a run kept for the item.
    for (Figure f : allFigures())
      for (const HistoryPoint& p : *points)
        if (p.figures[f]) {
          figures << f;
          break;
        }

  if (!historyForm_)
    historyForm_ = new ItemHistoryForm(ctx_.grids.table(TableId::Changes), ctx_.bench.settings(), ctx_.window);
  historyForm_->showHistory(search, labelCol > 0 ? table.cell(labelCol, row) : QString(),
                            ItemHistory{key, figures, *points}, captions);
}

}  // namespace tessaly::gui
