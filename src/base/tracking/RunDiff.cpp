/*
 * Compares two snapshots item by item. indexOf maps each (kind, key) to its best-ranked position.
 * diffRuns walks the later snapshot's best appearances in rank order and pairs each with its
 * earlier one, then adds the items found only in the earlier run. countChanges tallies the result.
 * oneSided and compare build the per-item and per-figure records. Whether an unmatched item is
 * new, gone or not seen depends only on whether the other snapshot's run was complete.
 */
#include "tracking/RunDiff.h"

#include <QHash>

namespace tessaly::tracking {

namespace {

using ItemKey = std::pair<int, QString>;

// Position of each item's first (best-ranked) appearance; the snapshot is in rank order but a
// project file may not be, so the rank decides.
QHash<ItemKey, qsizetype> indexOf(const Snapshot& s) {
  QHash<ItemKey, qsizetype> index;
  index.reserve(s.items.size());
  for (qsizetype i = 0; i < s.items.size(); ++i) {
    const Observation& o = s.items.at(i);
    auto it = index.find({int(o.kind), o.key});
    if (it == index.end()) index.insert({int(o.kind), o.key}, i);
    else if (o.rank < s.items.at(*it).rank) *it = i;
  }
  return index;
}

FigureChange compare(std::optional<double> before, std::optional<double> after) {
  FigureChange c{before, after, {}, {}};
  if (before && after) {
    c.delta = *after - *before;
    // For example, 200 then 250 gives a delta of 50 and 25 percent. A before of zero gives the
    // delta but no percent.
    if (*before != 0) c.percent = *c.delta / *before * 100.0;
  }
  return c;
}

ItemChange oneSided(const Observation& o, Change change, bool later) {
  ItemChange c;
  c.kind = o.kind;
  c.key = o.key;
  c.label = o.label;
  c.change = change;
  (later ? c.newRank : c.oldRank) = o.rank;
  for (Figure f : allFigures())
    c.figures[size_t(f)] = later ? compare(std::nullopt, o.figures[f]) : compare(o.figures[f], std::nullopt);
  c.mine = o.mine;
  return c;
}

}  // namespace

ChangeCounts countChanges(const QList<ItemChange>& changes) {
  ChangeCounts n;
  for (const ItemChange& c : changes) {
    switch (c.change) {
      case Change::New: ++n.added; break;
      case Change::Gone: ++n.gone; break;
      case Change::Kept: ++n.kept; break;
      case Change::NotSeenBefore:
      case Change::NotSeenNow: ++n.notSeen; break;
    }
  }
  return n;
}

QString changeText(Change c) {
  switch (c) {
    case Change::New: return QStringLiteral("new");
    case Change::Gone: return QStringLiteral("gone");
    case Change::Kept: return QStringLiteral("kept");
    case Change::NotSeenBefore: return QStringLiteral("not seen before");
    case Change::NotSeenNow: return QStringLiteral("not seen");
  }
  return {};
}

QList<ItemChange> diffRuns(const Snapshot& before, const Snapshot& after) {
  const QHash<ItemKey, qsizetype> old = indexOf(before);
  const QHash<ItemKey, qsizetype> now = indexOf(after);

  // Best appearances in rank order; a stable sort keeps the file's order among equal ranks.
  const auto ordered = [](const Snapshot& s, const QHash<ItemKey, qsizetype>& index) {
    QList<qsizetype> picks;
    picks.reserve(index.size());
    for (qsizetype i = 0; i < s.items.size(); ++i) {
      const Observation& o = s.items.at(i);
      // Keeps a position only when it is the item's best one, so each item appears once.
      if (index.value({int(o.kind), o.key}) == i) picks.append(i);
    }
    std::stable_sort(picks.begin(), picks.end(),
                     [&s](qsizetype a, qsizetype b) { return s.items.at(a).rank < s.items.at(b).rank; });
    return picks;
  };

  QList<ItemChange> out;
  out.reserve(now.size() + old.size());
  for (qsizetype i : ordered(after, now)) {
    const Observation& o = after.items.at(i);
    const auto was = old.constFind({int(o.kind), o.key});
    if (was == old.cend()) {
      out.append(oneSided(o, isComplete(before.status) ? Change::New : Change::NotSeenBefore, true));
      continue;
    }
    const Observation& p = before.items.at(*was);
    ItemChange c;
    c.kind = o.kind;
    c.key = o.key;
    // A later run that gave no label keeps the earlier one.
    c.label = o.label.isEmpty() ? p.label : o.label;
    c.change = Change::Kept;
    c.oldRank = p.rank;
    c.newRank = o.rank;
    c.rankMove = p.rank - o.rank;
    for (Figure f : allFigures()) c.figures[size_t(f)] = compare(p.figures[f], o.figures[f]);
    // Mine in either run counts, so losing the mark in the later run does not hide the item.
    c.mine = o.mine || p.mine;
    out.append(c);
  }
  for (qsizetype i : ordered(before, old)) {
    const Observation& p = before.items.at(i);
    // Items found in both runs were already written by the first loop.
    if (now.contains({int(p.kind), p.key})) continue;
    out.append(oneSided(p, isComplete(after.status) ? Change::Gone : Change::NotSeenNow, false));
  }
  return out;
}

}  // namespace tessaly::tracking
