/*
 * Builds the report of where the user's items ranked. readRanks loads, for each saved query, its
 * finished runs and only the observations of items that some run marked mine. rankRows turns those
 * runs into one RankRow per item of mine per run, and writeRanks copies the rows into a results
 * table. rankRows makes two passes over the runs: the first fixes the list of items of mine and
 * their labels, and the second places each item in every run and carries the last known rank
 * forward to compute moves. Runs with status Running are skipped in both passes.
 */
#include "tracking/Ranks.h"

#include "core/Texts.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tracking/Schedule.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

namespace tessaly::tracking {

using namespace Qt::StringLiterals;

namespace {

using ItemKey = std::pair<int, QString>;

}  // namespace

QString placingText(Placing p) {
  switch (p) {
    case Placing::Ranked: return u"ranked"_s;
    case Placing::NotInResults: return u"not in results"_s;
    case Placing::NotSeen: return u"not seen"_s;
  }
  return {};
}

QString searchKeyword(const SavedQuery& query) {
  QStringList terms;
  // Terms that are not strings, or are blank after trimming, are dropped. Text that is not a JSON
  // object gives no terms and so an empty keyword.
  for (const QJsonValue& t : QJsonDocument::fromJson(query.json.toUtf8()).object().value(u"terms"_s).toArray())
    if (const QString s = t.toString().trimmed(); !s.isEmpty()) terms << s;
  return terms.join(u"; "_s);
}

QList<RankRow> rankRows(const QString& search, const QString& keyword, const QList<RankedRun>& runs) {
  // The items of mine in the order they were first seen, with the latest label each had.
  QList<ItemKey> mine;
  QHash<ItemKey, QString> labels;
  for (const RankedRun& r : runs) {
    if (r.info.status == RunStatus::Running) continue;
    for (const Observation& o : r.items) {
      const ItemKey key{int(o.kind), o.key};
      // An item marked mine in any run joins the list, so earlier runs that did not mark it still
      // report it.
      if (o.mine && !mine.contains(key)) mine.append(key);
      // An untitled pin was stored with the tables' placeholder: it names nothing.
      if (!o.label.isEmpty() && o.label != notGivenText) labels.insert(key, o.label);
    }
  }

  QList<RankRow> out;
  // The last rank each item had in a run that knew where it was: a run that did not reach it
  // keeps the one before, a complete run without it clears it.
  QHash<ItemKey, int> lastRank;
  for (const RankedRun& r : runs) {
    if (r.info.status == RunStatus::Running) continue;
    // An item listed twice counts at its best place, as the diff counts it.
    QHash<ItemKey, int> rank;
    for (const Observation& o : r.items) {
      const ItemKey key{int(o.kind), o.key};
      const auto it = rank.find(key);
      if (it == rank.end()) rank.insert(key, o.rank);
      else if (o.rank < *it) *it = o.rank;
    }
    QList<RankRow> ranked, missing;
    for (const ItemKey& key : mine) {
      RankRow row;
      row.search = search;
      row.keyword = keyword;
      row.run = r.info;
      row.kind = ItemKind(key.first);
      row.key = key.second;
      row.label = labels.value(key, key.second);
      if (const auto it = rank.constFind(key); it != rank.cend()) {
        row.placing = Placing::Ranked;
        row.rank = *it;
        // For example, a last rank of 7 and a rank of 3 now give a move of 4, a climb. An item
        // with no last rank gets no move.
        if (const auto before = lastRank.constFind(key); before != lastRank.cend()) row.rankMove = *before - *it;
        lastRank.insert(key, *it);
        ranked.append(row);
      } else {
        // A complete run without the item clears its last rank, so its next appearance has no
        // move. An incomplete run leaves the rank in place, so the move is measured across that
        // run.
        row.placing = isComplete(r.info.status) ? Placing::NotInResults : Placing::NotSeen;
        if (row.placing == Placing::NotInResults) lastRank.remove(key);
        missing.append(row);
      }
    }
    // Only ranked rows are sorted, by rank. The missing rows keep the order of the mine list and
    // follow them.
    std::stable_sort(ranked.begin(), ranked.end(), [](const RankRow& a, const RankRow& b) { return *a.rank < *b.rank; });
    out += ranked;
    out += missing;
  }
  return out;
}

std::optional<QList<RankRow>> readRanks(HistoryStore& store, const QList<SavedQuery>& queries, QString* error) {
  const auto fail = [&](const QString& doing, const QSqlError& err) -> std::optional<QList<RankRow>> {
    if (error)
      *error = u"The history store "_s + HistoryStore::withoutPassword(store.location()) + u": "_s + doing + u" failed: "_s +
               (err.databaseText().isEmpty() ? err.text() : err.databaseText());
    return std::nullopt;
  };
  QList<RankRow> out;
  for (const SavedQuery& q : queries) {
    const QString doing = u"reading the ranks of \""_s + q.name + u'"';
    QList<RankedRun> runs;
    // Maps a run id to its position in runs, so each result row can be filed under its run.
    QHash<qint64, qsizetype> runAt;
    for (const RunInfo& info : store.finishedRuns(q.id)) {
      runAt.insert(info.id, runs.size());
      runs.append({info, {}});
    }
    // An empty run list means either a search never run, which is skipped, or a read that failed;
    // the store's error tells them apart.
    if (runs.isEmpty()) {
      if (!store.error().isEmpty()) {
        if (error) *error = store.error();
        return std::nullopt;
      }
      continue;
    }
    // Only the items some run of this search marked mine: the rest of a long history stays unread.
    QSqlQuery sql(store.database());
    sql.setForwardOnly(true);
    // The inner select picks the items marked mine in any run of this query. The outer one fetches
    // every observation of those items across the query's runs, by run and in rank order.
    sql.prepare(u"SELECT o.run_id, i.kind, i.key, i.label, o.item_rank, o.mine "
                "FROM observations o JOIN runs r ON r.id = o.run_id JOIN items i ON i.id = o.item_id "
                "WHERE r.query_id = ? AND r.status <> 0 AND o.item_id IN ("
                "SELECT m.item_id FROM observations m JOIN runs mr ON mr.id = m.run_id "
                "WHERE mr.query_id = ? AND m.mine <> 0) "
                "ORDER BY o.run_id, o.item_rank"_s);
    sql.addBindValue(q.id);
    sql.addBindValue(q.id);
    if (!sql.exec()) return fail(doing, sql.lastError());
    while (sql.next()) {
      const auto at = runAt.constFind(sql.value(0).toLongLong());
      if (at == runAt.cend()) continue;  // a run that finished after the list was read
      Observation o;
      o.kind = ItemKind(sql.value(1).toInt());
      o.key = sql.value(2).toString();
      o.label = sql.value(3).toString();
      o.rank = sql.value(4).toInt();
      o.mine = sql.value(5).toInt() != 0;
      runs[*at].items.append(std::move(o));
    }
    // next() returns false both at the end and on a failure, so the error is checked after the
    // loop.
    if (sql.lastError().isValid()) return fail(doing, sql.lastError());
    out += rankRows(q.name, searchKeyword(q), runs);
  }
  return out;
}

void writeRanks(const QList<RankRow>& rows, ResultsTable& table) {
  const auto col = [&table](const QString& title) { return GetColIndex(table, title); };
  const int searchCol = col(u"Search"_s), keywordCol = col(u"Keyword"_s), runCol = col(u"Run"_s),
            timeCol = col(u"Run Time"_s), statusCol = col(u"Run Status"_s), kindCol = col(u"Kind"_s),
            itemCol = col(u"Item"_s), labelCol = col(u"Label"_s), rankCol = col(u"Rank"_s),
            moveCol = col(u"Rank Move"_s), resultCol = col(u"Result"_s);
  const auto put = [&table](int c, int row, const QString& text) {
    // Titles the table's layout lacks are skipped rather than written to a wrong column.
    if (c > 0) table.setCell(c, row, text);
  };
  table.beginUpdate();
  // Rows are written from 1 upward. The count is the RankRows plus one, and never below two, even
  // with no rows.
  table.setRowCount(std::max<qsizetype>(2, rows.size() + 1));
  int row = 0;
  for (const RankRow& r : rows) {
    ++row;
    put(searchCol, row, r.search);
    put(keywordCol, row, r.keyword);
    put(runCol, row, QString::number(r.run.id));
    put(timeCol, row, localTimeText(r.run.started));
    put(statusCol, row, runStatusName(r.run.status));
    put(kindCol, row, itemKindName(r.kind));
    put(itemCol, row, r.key);
    put(labelCol, row, r.label);
    put(rankCol, row, r.rank ? QString::number(*r.rank) : QString());
    put(moveCol, row, r.rankMove ? QString::number(*r.rankMove) : QString());
    put(resultCol, row, placingText(r.placing));
  }
  table.endUpdate();
}

}  // namespace tessaly::tracking
