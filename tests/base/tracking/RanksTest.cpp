// Where my items ranked, from a table of cases: each case is a few small runs written as text and
// the rows expected; then the same rules read back from a real store with several searches.
#include "tracking/Ranks.h"

#include "PostgresTestStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tessaly::tracking;

namespace {

constexpr RunStatus Ok = RunStatus::Ok, Failed = RunStatus::Failed, Stopped = RunStatus::Stopped,
                    Running = RunStatus::Running;

// "a* b c*": items in rank order; a star marks the run's "mine".
QList<Observation> listed(const QString& items) {
  QList<Observation> out;
  int rank = 0;
  for (QString word : items.split(u' ', Qt::SkipEmptyParts)) {
    Observation o;
    o.mine = word.endsWith(u'*');
    if (o.mine) word.chop(1);
    o.key = word;
    o.rank = ++rank;
    out.append(o);
  }
  return out;
}

// One row as "run item result rank move" ("2 a ranked 1 +1"), the result's spaces as underscores.
QString describe(const RankRow& r) {
  QString text = QString::number(r.run.id) + u' ' + r.key + u' ' + placingText(r.placing).replace(u' ', u'_');
  if (r.rank) text += u' ' + QString::number(*r.rank);
  if (r.rankMove) text += (*r.rankMove > 0 ? u" +"_s : u" "_s) + QString::number(*r.rankMove);
  return text;
}

struct Case {
  const char* name;
  QList<std::pair<RunStatus, const char*>> runs;
  QStringList expected;
};

TEST(Ranks, PlacesOfMyItemsFromATableOfCases) {
  const Case cases[] = {
      {"mine ranked, the rest ignored", {{Ok, "x a* y"}}, {u"1 a ranked 2"_s}},
      {"nothing of mine: no rows", {{Ok, "a b c"}, {Ok, "c b"}}, {}},
      {"moved up and down", {{Ok, "x y a*"}, {Ok, "a* x"}, {Ok, "x a*"}},
       {u"1 a ranked 3"_s, u"2 a ranked 1 +2"_s, u"3 a ranked 2 -1"_s}},
      {"absent from a complete run", {{Ok, "a*"}, {Ok, "x y"}}, {u"1 a ranked 1"_s, u"2 a not_in_results"_s}},
      {"a failed run did not see it: the move is from the run before", {{Ok, "x a*"}, {Failed, "x"}, {Ok, "a*"}},
       {u"1 a ranked 2"_s, u"2 a not_seen"_s, u"3 a ranked 1 +1"_s}},
      {"back after a complete run without it: no move", {{Ok, "x a*"}, {Ok, "x"}, {Ok, "a*"}},
       {u"1 a ranked 2"_s, u"2 a not_in_results"_s, u"3 a ranked 1"_s}},
      {"a stopped run that reached it ranks it", {{Ok, "a*"}, {Stopped, "x a*"}},
       {u"1 a ranked 1"_s, u"2 a ranked 2 -1"_s}},
      {"marked mine once is mine in every run", {{Ok, "a x"}, {Ok, "x a*"}},
       {u"1 a ranked 1"_s, u"2 a ranked 2 -1"_s}},
      {"a run still running is left out", {{Ok, "a*"}, {Running, "a*"}}, {u"1 a ranked 1"_s}},
      {"a repeated item counts at its best place", {{Ok, "x a* a*"}, {Ok, "a* x a*"}},
       {u"1 a ranked 2"_s, u"2 a ranked 1 +1"_s}},
      {"ranked by place, then the missing in the order first seen", {{Ok, "p* q*"}, {Ok, "r* q*"}},
       {u"1 p ranked 1"_s, u"1 q ranked 2"_s, u"1 r not_in_results"_s, u"2 r ranked 1"_s, u"2 q ranked 2 0"_s,
        u"2 p not_in_results"_s}},
      {"a failed run with nothing", {{Failed, ""}, {Ok, "b*"}}, {u"1 b not_seen"_s, u"2 b ranked 1"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QList<RankedRun> runs;
    for (const auto& [status, items] : c.runs) {
      RankedRun r;
      r.info.id = runs.size() + 1;
      r.info.status = status;
      r.items = listed(QString::fromLatin1(items));
      runs.append(r);
    }
    QStringList got;
    for (const RankRow& row : rankRows(u"boho"_s, u"boho bedroom"_s, runs)) {
      EXPECT_EQ(row.search, u"boho"_s);
      EXPECT_EQ(row.keyword, u"boho bedroom"_s);
      got << describe(row);
    }
    EXPECT_EQ(got, c.expected) << got.join(u" | "_s).toStdString();
  }
}

// A pin without a title is stored with the tables' "not-given": the Ranks table names it by its id.
TEST(Ranks, AnUntitledItemIsLabelledByItsKey) {
  struct LabelCase {
    const char* name;
    QStringList labels;  // the item's label in each run
    QString expected;
  } cases[] = {
      {"titled", {u"Boho rug"_s}, u"Boho rug"_s},
      {"placeholder", {u"not-given"_s}, u"a"_s},
      {"no label", {QString()}, u"a"_s},
      {"a later placeholder keeps the title", {u"Boho rug"_s, u"not-given"_s}, u"Boho rug"_s},
  };
  for (const LabelCase& c : cases) {
    QList<RankedRun> runs;
    for (const QString& label : c.labels) {
      RankedRun r;
      r.info.id = runs.size() + 1;
      r.info.status = Ok;
      r.items = listed(u"a*"_s);
      r.items[0].label = label;
      runs.append(r);
    }
    const QList<RankRow> rows = rankRows(u"s"_s, {}, runs);
    ASSERT_EQ(rows.size(), c.labels.size()) << c.name;
    for (const RankRow& row : rows) EXPECT_EQ(row.label, c.expected) << c.name;
  }
}

TEST(Ranks, ItemsOfDifferentKindsWithOneIdAreDifferentItems) {
  RankedRun r;
  r.info.id = 1;
  r.info.status = Ok;
  r.items = listed(u"42* 42"_s);
  r.items[1].kind = ItemKind::Board;
  const QList<RankRow> rows = rankRows(u"s"_s, {}, {r});
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].kind, ItemKind::Pin);
  EXPECT_EQ(rows[0].rank, 1);
}

SavedQuery saved(const QString& name, const QStringList& terms) {
  const QJsonObject json{{u"tool"_s, u"pins search"_s}, {u"terms"_s, QJsonArray::fromStringList(terms)}};
  return SavedQuery{0, name, u"pins search"_s, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)), 0};
}

// Stores one run of `items` ("a* b", as above) with labels "Title a", ...
void storeRun(HistoryStore& store, qint64 queryId, RunStatus status, const QString& items) {
  const std::optional<qint64> run = store.beginRun(queryId);
  ASSERT_TRUE(run) << store.error().toStdString();
  QList<Observation> obs = listed(items);
  for (Observation& o : obs) o.label = u"Title "_s + o.key;
  ASSERT_TRUE(store.finishRun(*run, status, {}, obs)) << store.error().toStdString();
}

void readFromTheStore(const QString& location) {
  HistoryStore store;
  ASSERT_TRUE(store.open(location)) << store.error().toStdString();
  const qint64 boho = store.addQuery(saved(u"boho"_s, {u"boho bedroom"_s})).value();
  const qint64 attic = store.addQuery(saved(u"attic"_s, {u"attic room"_s})).value();
  const qint64 quiet = store.addQuery(saved(u"quiet"_s, {u"nothing of mine"_s})).value();

  storeRun(store, boho, Ok, u"x a* b"_s);
  storeRun(store, boho, Failed, u"x"_s);
  storeRun(store, boho, Ok, u"a* x"_s);
  // The same pin is in the attic search too, but never marked mine there: the marks are per search.
  storeRun(store, attic, Ok, u"a c*"_s);
  storeRun(store, attic, Ok, u"x"_s);
  storeRun(store, quiet, Ok, u"a b"_s);
  // A claim still running is no finished run.
  ASSERT_TRUE(store.beginRun(attic));

  QString error;
  const std::optional<QList<RankRow>> rows = readRanks(store, store.queries(), &error);
  ASSERT_TRUE(rows) << error.toStdString();
  QStringList got;
  for (const RankRow& r : *rows) got << r.search + u'/' + r.keyword + u' ' + describe(r) + u' ' + r.label;
  // queries() lists by name: attic, boho, quiet. Run ids are the store's.
  EXPECT_EQ(got, (QStringList{u"attic/attic room 4 c ranked 2 Title c"_s,
                              u"attic/attic room 5 c not_in_results Title c"_s,
                              u"boho/boho bedroom 1 a ranked 2 Title a"_s,
                              u"boho/boho bedroom 2 a not_seen Title a"_s,
                              u"boho/boho bedroom 3 a ranked 1 +1 Title a"_s}))
      << got.join(u" | "_s).toStdString();

  // One search alone.
  const std::optional<QList<RankRow>> one = readRanks(store, {*store.query(u"boho"_s)}, &error);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->size(), 3);
  EXPECT_EQ(one->at(0).run.status, Ok);
  EXPECT_EQ(one->at(1).run.status, Failed);
  EXPECT_TRUE(one->at(0).run.started.isValid());
}

// On SQLite, and on PostgreSQL too when scripts/test-postgres.sh runs a server.
TEST(Ranks, ReadFromTheStorePerSearchWithItsOwnMarks) {
  QTemporaryDir dir;
  QStringList locations{dir.filePath(u"History.sqlite"_s)};
  if (const QString url = tessaly::test::postgresTestUrl(); !url.isEmpty()) {
    const QString wiped = tessaly::test::wipePostgresStore(url);
    ASSERT_TRUE(wiped.isEmpty()) << wiped.toStdString();
    locations << url;
  }
  for (const QString& location : locations) {
    SCOPED_TRACE(location.toStdString());
    readFromTheStore(location);
  }
}

}  // namespace
