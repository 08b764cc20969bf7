/*
 * Tests of AppSettings, each run against a TempDataDir so the settings read and write an ini file
 * under a throwaway directory. The TempDataDir is built before the AppSettings, since the settings
 * take their DataDir from it when constructed. Values are stored with writeString or by writing
 * the ini by hand. They are then read back through the same or a fresh instance to check defaults,
 * number parsing, round trips, the precedence of overrides and list handling.
 */
#include "core/AppSettings.h"
#include "TempDataDir.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace tessaly;

TEST(AppSettings, FirstStartUsesDefaults) {
  test::TempDataDir tmp;
  AppSettings s;
  EXPECT_EQ(s.DataDir, tmp.path());
  // SoftIniFile is tmp.path() with the file name appended directly, so the data directory path
  // carries its own trailing separator.
  EXPECT_EQ(s.SoftIniFile, tmp.path() + QStringLiteral("Tessaly2.ini"));
  // Constructing the settings does not create the ini file.
  EXPECT_FALSE(s.iniExists());
  // Nothing is stored yet, so the thread count falls back to 5.
  EXPECT_EQ(s.GetNumThreads(), 5);
  // With no saved folder, loading the working folder falls back to DocumentsDir.
  s.loadWorkingDir();
  EXPECT_EQ(s.WorkingDir, s.DocumentsDir);
  EXPECT_EQ(s.lastWorkingFolder(), s.DocumentsDir);
}

TEST(AppSettings, NumThreadsReadsWholeNumbersOnly) {
  test::TempDataDir tmp;
  AppSettings s;
  // Only a whole number counts, with surrounding spaces trimmed: "12" gives 12 and " 7 " gives 7,
  // while letters, an empty value and "3.5" each fall back to 5.
  const struct { const char* stored; int expected; } cases[] = {{"12", 12}, {"abc", 5}, {"", 5}, {"3.5", 5}, {" 7 ", 7}};
  for (const auto& c : cases) {
    // One instance serves every case, so each write must be seen by the next GetNumThreads without
    // a reload.
    s.writeString(QStringLiteral("NumThreads"), QString::fromLatin1(c.stored));
    EXPECT_EQ(s.GetNumThreads(), c.expected) << c.stored;
  }
}

TEST(AppSettings, WorkingDirRoundTripsThroughTheIniFile) {
  test::TempDataDir tmp;
  AppSettings s;
  // The comma and space in the path check that the value is not split into a list on its way
  // through the ini.
  s.WorkingDir = QStringLiteral("/tmp/some, folder/");
  s.SaveWorkingDir();
  // A second instance reads from the file, so this checks what reached disk rather than what one
  // object holds in memory.
  AppSettings again;
  again.loadWorkingDir();
  EXPECT_EQ(again.WorkingDir, QStringLiteral("/tmp/some, folder/"));
  QFile ini(s.SoftIniFile);
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("[SETTINGS]"));
}

TEST(AppSettings, HostsFollowFlagThenEnvironmentThenIni) {
  test::TempDataDir tmp;
  // The variable is saved and cleared so that the ini value is the first one seen.
  const QByteArray before = qgetenv("TESSALY_PINTEREST_URL");
  qunsetenv("TESSALY_PINTEREST_URL");
  {
    AppSettings s;
    s.writeString(QStringLiteral("PinterestUrl"), QStringLiteral("http://127.0.0.1:1/"));
  }
  // The trailing slash stored in the ini is dropped on reading.
  EXPECT_EQ(AppSettings().hosts().pinterest, QStringLiteral("http://127.0.0.1:1"));
  qputenv("TESSALY_PINTEREST_URL", "http://127.0.0.1:2");
  EXPECT_EQ(AppSettings().hosts().pinterest, QStringLiteral("http://127.0.0.1:2"));
  HostOverrides o;
  o.pinterest = QStringLiteral("http://127.0.0.1:3");
  EXPECT_EQ(AppSettings(o).hosts().pinterest, QStringLiteral("http://127.0.0.1:3"));
  qputenv("TESSALY_PINTEREST_URL", before);
}

// Comma lists typed into the settings file by hand: QSettings reads bare commas as a list (whose
// text used to come back empty) and a quoted value as one text; both read as the list typed.
TEST(AppSettings, HandWrittenListsReadInEitherForm) {
  struct Case {
    const TextSetting* setting;  // nullptr: read by key text, as the per-window and per-table keys are
    const char* key;
    const char* line;  // as typed after "key="
    QString expected;
  };
  // Spaces around bare commas are trimmed, a quoted value keeps its inner space, RecentFiles comes
  // back one path per line, and a trailing comma survives.
  const Case cases[] = {
      {&setting::MyUsernames, "MyUsernames", "alice,bob", QStringLiteral("alice,bob")},
      {&setting::MyUsernames, "MyUsernames", " alice , bob ", QStringLiteral("alice,bob")},
      {&setting::MyUsernames, "MyUsernames", "\"alice, bob\"", QStringLiteral("alice, bob")},
      {&setting::MyUsernames, "MyUsernames", "alice", QStringLiteral("alice")},
      {&setting::MyDomains, "MyDomains", "shop.example,blog.shop.example", QStringLiteral("shop.example,blog.shop.example")},
      {&setting::RecentFileList, "RecentFiles", "/a/one.qzdf,/b/two.qzkf", QStringLiteral("/a/one.qzdf\n/b/two.qzkf")},
      {nullptr, "MainFormSize", "1200,800", QStringLiteral("1200,800")},
      {nullptr, "KeywordGrid", "Keyword|160|text,Rank|50|number,", QStringLiteral("Keyword|160|text,Rank|50|number,")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.line);
    // Each case gets a fresh data directory, so its ini holds only the one line written below.
    test::TempDataDir tmp;
    AppSettings s;
    QFile ini(s.SoftIniFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QByteArray("[SETTINGS]\n") + c.key + '=' + c.line + '\n');
    ini.close();
    EXPECT_EQ(c.setting ? s.value(*c.setting) : s.readString(QString::fromLatin1(c.key)), c.expected);
  }
}
