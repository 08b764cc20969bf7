// The diff rules from a table of cases: each case is two small runs written as text and the
// changes expected, so a rule's edge (an incomplete run, a repeated item, a zero before) reads
// as one line.
#include "tracking/RunDiff.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tessaly::tracking;

namespace {

// "a:3 b c:7" — items in rank order, each with its saves after the colon when known.
Snapshot run(RunStatus status, const QString& items) {
  // run parses words like "key" or "key:saves" and gives them ranks from 1 by position. A word
  // without a colon leaves Saves unset rather than zero: "a:3 b" gives a at rank 1 with Saves 3,
  // and b at rank 2 with no Saves.
  Snapshot s;
  s.status = status;
  int rank = 0;
  for (const QString& word : items.split(u' ', Qt::SkipEmptyParts)) {
    Observation o;
    o.kind = ItemKind::Pin;
    // section(':', 0, 0) takes the text before the first colon, and section(':', 1) takes the
    // rest.
    o.key = word.section(u':', 0, 0);
    o.rank = ++rank;
    if (word.contains(u':')) o.figures[Figure::Saves] = word.section(u':', 1).toDouble();
    s.items.append(o);
  }
  return s;
}

// One change as "key change old>new move" ("b kept 2>1 +1"); ranks are "-" when absent.
QString describe(const ItemChange& c) {
  // A missing rank is written "-", and the spaces in changeText become underscores, so each row
  // stays a list of words split by spaces.
  const auto rank = [](const std::optional<int>& r) { return r ? QString::number(*r) : u"-"_s; };
  QString text = c.key + u' ' + changeText(c.change).replace(u' ', u'_') + u' ' + rank(c.oldRank) + u'>' +
                 rank(c.newRank);
  // Only a positive move gets a "+"; zero and negative moves are written bare, as "0" and "-1".
  if (c.rankMove) text += (*c.rankMove > 0 ? u" +"_s : u" "_s) + QString::number(*c.rankMove);
  return text;
}

struct Case {
  const char* name;
  RunStatus beforeStatus;
  const char* before;
  RunStatus afterStatus;
  const char* after;
  QStringList expected;
};

constexpr RunStatus Ok = RunStatus::Ok, Failed = RunStatus::Failed, Stopped = RunStatus::Stopped;

TEST(RunDiff, PresenceAndRankFromATableOfCases) {
  // rankMove is the old rank minus the new one, so a move from 2 to 1 is +1. Rows come in the
  // later run's order, then the items it lacks in the earlier run's order: "a b" to "b c" gives b,
  // c, then a. A failed or stopped later run turns "gone" into not_seen, and a failed or stopped
  // earlier run turns "new" into not_seen_before.
  const Case cases[] = {
      {"same list", Ok, "a b", Ok, "a b", {u"a kept 1>1 0"_s, u"b kept 2>2 0"_s}},
      {"new and gone between complete runs", Ok, "a b", Ok, "b c",
       {u"b kept 2>1 +1"_s, u"c new ->2"_s, u"a gone 1>-"_s}},
      {"later run failed: missing is not gone", Ok, "a b c", Failed, "a",
       {u"a kept 1>1 0"_s, u"b not_seen 2>-"_s, u"c not_seen 3>-"_s}},
      {"later run stopped: missing is not gone", Ok, "a b", Stopped, "b", {u"b kept 2>1 +1"_s, u"a not_seen 1>-"_s}},
      {"earlier run failed: extra is not new", Failed, "a", Ok, "a b", {u"a kept 1>1 0"_s, u"b not_seen_before ->2"_s}},
      {"both incomplete", Stopped, "a b", Failed, "b c",
       {u"b kept 2>1 +1"_s, u"c not_seen_before ->2"_s, u"a not_seen 1>-"_s}},
      {"incomplete later run still shows new items", Ok, "a", Failed, "z", {u"z new ->1"_s, u"a not_seen 1>-"_s}},
      {"moves both ways", Ok, "a b c d", Ok, "d c b a",
       {u"d kept 4>1 +3"_s, u"c kept 3>2 +1"_s, u"b kept 2>3 -1"_s, u"a kept 1>4 -3"_s}},
      {"repeated item counts at its best rank", Ok, "a b a", Ok, "b a a", {u"b kept 2>1 +1"_s, u"a kept 1>2 -1"_s}},
      {"empty earlier run", Ok, "", Ok, "a", {u"a new ->1"_s}},
      {"empty later run", Ok, "a", Ok, "", {u"a gone 1>-"_s}},
      {"empty failed later run", Ok, "a", Failed, "", {u"a not_seen 1>-"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList got;
    // Each case's texts are parsed with the statuses the case gives, and every change is kept in
    // the order diffRuns returns it.
    for (const ItemChange& ch : diffRuns(run(c.beforeStatus, QString::fromLatin1(c.before)),
                                         run(c.afterStatus, QString::fromLatin1(c.after))))
      got << describe(ch);
    EXPECT_EQ(got, c.expected) << got.join(u" | "_s).toStdString();
  }
}

// delta is after minus before, and percent is delta over before times 100: 200 to 250 gives 50 and
// 25, and 80 to 60 gives -20 and -25. A zero before still gives a delta but no percent.
TEST(RunDiff, FigureChangesAndPercentages) {
  struct FigureCase {
    const char* name;
    const char* before;
    const char* after;
    std::optional<double> delta, percent;
  };
  const FigureCase cases[] = {
      {"grew", "a:200", "a:250", 50.0, 25.0},
      {"fell", "a:80", "a:60", -20.0, -25.0},
      {"unchanged", "a:5", "a:5", 0.0, 0.0},
      {"from zero: no percent", "a:0", "a:4", 4.0, std::nullopt},
      {"unknown before", "a", "a:4", std::nullopt, std::nullopt},
      {"unknown after", "a:4", "a", std::nullopt, std::nullopt},
  };
  for (const FigureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<ItemChange> out =
        diffRuns(run(Ok, QString::fromLatin1(c.before)), run(Ok, QString::fromLatin1(c.after)));
    ASSERT_EQ(out.size(), 1);
    // The figures array is indexed by the numeric value of the Figure.
    const FigureChange& f = out[0].figures[size_t(Figure::Saves)];
    EXPECT_EQ(f.delta, c.delta);
    EXPECT_EQ(f.percent, c.percent);
    // Figures the runs never carried stay unknown rather than becoming zero.
    EXPECT_FALSE(out[0].figures[size_t(Figure::Followers)].before.has_value());
  }

  // A gone item keeps its last figures as "before"; a new one has only "after".
  const QList<ItemChange> out = diffRuns(run(Ok, u"a:9"_s), run(Ok, u"b:3"_s));
  // The new b comes first and the gone a second, following the order rule of the first test.
  ASSERT_EQ(out.size(), 2);
  EXPECT_EQ(out[0].figures[size_t(Figure::Saves)].after, 3.0);
  EXPECT_FALSE(out[0].figures[size_t(Figure::Saves)].before);
  EXPECT_EQ(out[1].figures[size_t(Figure::Saves)].before, 9.0);
  // With no after value, the gone item has no delta.
  EXPECT_FALSE(out[1].figures[size_t(Figure::Saves)].delta);
}

TEST(RunDiff, ItemsOfDifferentKindsWithOneIdAreDifferentItems) {
  // Both runs hold the key "42"; changing only the kind in the later run turns it into a different
  // item.
  Snapshot before = run(Ok, u"42"_s), after = run(Ok, u"42"_s);
  after.items[0].kind = ItemKind::Board;
  after.items[0].mine = true;
  const QList<ItemChange> out = diffRuns(before, after);
  ASSERT_EQ(out.size(), 2);
  // The Board is new and carries the later run's mine flag, while the earlier Pin is gone and not
  // mine.
  EXPECT_EQ(out[0].change, Change::New);
  EXPECT_EQ(out[0].kind, ItemKind::Board);
  EXPECT_TRUE(out[0].mine);
  EXPECT_EQ(out[1].change, Change::Gone);
  EXPECT_FALSE(out[1].mine);
}

}  // namespace
