/*
 * Exercises the user-agent helpers: the built-in list and its random draw, reading a list from
 * JSON-like text, the version score, choosing the best entry under include and exclude word lists,
 * and an abortable pause. The fetch source and the event pump are passed in as callables, so the
 * tests run without network or window.
 */
#include "core/UserAgents.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tessaly;

// The list has 12 entries, where entries 4 and 9 are the same, leaving 11 distinct. 2000 draws are
// expected to reach each of them.
TEST(UserAgentsTest, FixedListKeepsOrderAndDrawsEveryPosition) {
  const QStringList& list = UserAgents::list();
  ASSERT_EQ(list.size(), 12);
  EXPECT_EQ(list.at(0), QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
                                       "Gecko) Chrome/132.0.0.0 Safari/537.36"));
  EXPECT_EQ(list.at(4), list.at(9));
  EXPECT_EQ(list.at(11), QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
                                        "Gecko) Chrome/133.0.0.0 Safari/537.36 Edg/133.0.0.0"));
  EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), 11);

  QSet<QString> drawn;
  for (int i = 0; i < 2000; ++i) {
    const QString ua = UserAgents::random();
    ASSERT_TRUE(list.contains(ua)) << ua.toStdString();
    drawn.insert(ua);
  }
  EXPECT_EQ(drawn.size(), 11);
}

TEST(UserAgentsTest, ListTextIsScannedForQuotedStringsThenSortedWithoutCase) {
  // Quoted strings are trimmed, empty ones dropped, and the unterminated "dangling] is not taken;
  // parseUserAgentList keeps the text's order.
  const QString json = QStringLiteral("[\n  \"  zeta/1  \",\n  \"\",\n  \"Alpha/2\",\n  \"beta/3\"\n, \"dangling]");
  EXPECT_EQ(parseUserAgentList(json), (QStringList{QStringLiteral("zeta/1"), QStringLiteral("Alpha/2"),
                                                   QStringLiteral("beta/3")}));

  QStringList agents{QStringLiteral("left over")};
  // GetUserAgents2 replaces the old contents and sorts the entries without regard to case. An
  // empty fetch leaves the list empty.
  GetUserAgents2(agents, [&] { return json; });
  EXPECT_EQ(agents, (QStringList{QStringLiteral("Alpha/2"), QStringLiteral("beta/3"), QStringLiteral("zeta/1")}));

  GetUserAgents2(agents, [] { return QString(); });  // no network
  EXPECT_TRUE(agents.isEmpty());
}

// Each text after a "/" that reads as digits and dots counts with its dots removed, and the counts
// are summed in 64 bits. For example, Mozilla/5.0 → 50, Gecko/20100101 → 20100101, Firefox/133.0 →
// 1330; "rv:133.0" has no slash and counts nothing.
TEST(UserAgentsTest, VersionScoreAddsEveryVersionWithDotsRemoved) {
  struct Case {
    const char* entry;
    qint64 score;
  };
  const Case cases[] = {
      {"Mozilla/5.0 (X11; Linux i686; rv:133.0) Gecko/20100101 Firefox/133.0", 50 + 20100101 + 1330},
      {"Chrome/132.0.0.0 Safari/537.36", 132000 + 53736},
      {"Name/beta Other/x1", 0},
      {"No slash at all", 0},
      {"Big/99999.99999", 9999999999LL},  // past 32 bits
      {"Trailing/", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(userAgentVersionScore(QString::fromLatin1(c.entry)), c.score) << c.entry;
}

// Every comma-separated must-word has to appear and no must-not word may appear, with words
// trimmed and compared without regard to case. Among the entries left, the highest score wins.
// chromeI686's Gecko/20991231 makes it the top scorer when there are no word lists, while "chrome"
// and "edg/" exclude it and edge for the browser request.
TEST(UserAgentsTest, PicksTheNewestEntryThatMatchesTheWordLists) {
  const QString ffOld = QStringLiteral("Mozilla/5.0 (X11; Linux i686; rv:128.0) Gecko/20100101 Firefox/128.0");
  const QString ffNew = QStringLiteral("Mozilla/5.0 (X11; Linux i686; rv:134.0) Gecko/20100101 Firefox/134.0");
  const QString ff64 = QStringLiteral("Mozilla/5.0 (X11; Linux x86_64; rv:135.0) Gecko/20100101 Firefox/135.0");
  const QString chromeI686 = QStringLiteral(
      "Mozilla/5.0 (X11; Linux i686) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/134.0.0.0 Safari/537.36 "
      "Gecko/20991231 firefox-compatible");
  const QString edge = QStringLiteral(
      "Mozilla/5.0 (X11; Linux i686; rv:999.0) Gecko/20991231 Firefox/999.0 Edg/133.0.0.0");
  const QStringList list{QStringLiteral("  ") + ffOld + QStringLiteral(" "), chromeI686, ff64, ffNew, edge};

  struct Case {
    const char* name;
    QString must, mustNot, expected;
  };
  const Case cases[] = {
      {"browser window's request", QStringLiteral("x11,linux i686,firefox"), QStringLiteral("chrome,edg/"), ffNew},
      {"no word lists: highest score", QString(), QString(), chromeI686},
      {"blanks and letter case ignored", QStringLiteral(" X11 , LINUX I686 ,"), QStringLiteral(" Chrome , EDG/ "), ffNew},
      {"nothing qualifies", QStringLiteral("windows"), QString(), QString()},
      {"exclusion only", QString(), QStringLiteral("i686"), ff64},
  };
  for (const Case& c : cases) EXPECT_EQ(GetUserAgentFromList2(list, c.must, c.mustNot), c.expected) << c.name;

  EXPECT_EQ(GetUserAgentFromList2({}, QString(), QString()), QString());
}

// The result counts abort-flag polls, and the pump runs after every 1024 polls. Zero seconds gives
// one poll and no pump, and an abort already set gives zero polls.
TEST(UserAgentsTest, PauseSoftwarePollsTheAbortFlagAndPumpsEvery1024Polls) {
  std::atomic<int> myabort{0};
  int pumps = 0;
  const auto pump = [&] { ++pumps; };

  EXPECT_EQ(PauseSoftware(0, myabort, pump), 1);
  EXPECT_EQ(pumps, 0);

  myabort = 1;
  EXPECT_EQ(PauseSoftware(60, myabort, pump), 0);
  EXPECT_EQ(pumps, 0);

  // A "Stop" pressed while the window processes its messages ends the wait at the next poll.
  myabort = 0;
  const qint64 polls = PauseSoftware(60, myabort, [&] {
    if (++pumps == 2) myabort = 1;
  });
  // The second pump sets the flag, so the wait stops at poll 2 × 1024 = 2048.
  EXPECT_EQ(polls, 2048);
  EXPECT_EQ(pumps, 2);
}
