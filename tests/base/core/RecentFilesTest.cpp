/*
 * Checks the recent-files list kept in the settings. The newest entry comes first, and adding a
 * path again moves it to the front. A blank path is ignored. A fresh settings object reads the
 * same list back. The list holds at most RecentFiles::kMaximum entries, and remove drops exactly
 * one.
 */
#include "core/RecentFiles.h"

#include "TempDataDir.h"
#include "core/AppSettings.h"

#include <gtest/gtest.h>

using namespace tessaly;

TEST(RecentFiles, NewestFirstWithoutRepeatsAndCapped) {
  test::TempDataDir tmp;
  AppSettings settings;
  EXPECT_TRUE(RecentFiles::list(settings).isEmpty());

  const QString a = tmp.path() + QStringLiteral("a.qzdf"), b = tmp.path() + QStringLiteral("b b.qzbf");
  RecentFiles::add(settings, a);
  RecentFiles::add(settings, b);
  RecentFiles::add(settings, a);  // opened again: back in front, not listed twice
  RecentFiles::add(settings, QStringLiteral("  "));
  EXPECT_EQ(RecentFiles::list(settings), (QStringList{a, b}));

  // The list survives a restart through the settings file.
  AppSettings again;
  EXPECT_EQ(RecentFiles::list(again), (QStringList{a, b}));

  for (int i = 0; i < RecentFiles::kMaximum + 3; ++i)
    RecentFiles::add(settings, tmp.path() + QStringLiteral("p%1.qzdf").arg(i));
  const QStringList capped = RecentFiles::list(settings);
  ASSERT_EQ(capped.size(), RecentFiles::kMaximum);
  // The loop adds kMaximum + 3 paths, so the newest, which must head the list, has index kMaximum
  // + 2. a and b were added earlier and have dropped off the end.
  EXPECT_EQ(capped.first(), tmp.path() + QStringLiteral("p%1.qzdf").arg(RecentFiles::kMaximum + 2));
  EXPECT_FALSE(capped.contains(a));

  RecentFiles::remove(settings, capped.first());
  EXPECT_EQ(RecentFiles::list(settings).size(), RecentFiles::kMaximum - 1);
  EXPECT_FALSE(RecentFiles::list(settings).contains(capped.first()));
}
