// "Mine": usernames and domains as people type them in the settings, matched against owners and
// links as the tables show them.
#include "tracking/MineRules.h"

#include "TempDataDir.h"
#include "core/AppSettings.h"
#include "table/GridCatalogue.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"
#include "table/TableSet.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace Qt::StringLiterals;
using namespace tessaly;
using namespace tessaly::tracking;

namespace {

TEST(MineRules, UsernamesAndDomainsAsTyped) {
  const MineRules rules({u"@MyShop"_s, u"https://www.pinterest.com/studio_two/"_s, u"  "_s},
                        {u"https://www.myshop.example/about"_s, u"Blog.Example."_s});
  // The names stay in the order they were typed, with the blank one dropped.
  EXPECT_EQ(rules.usernames(), (QStringList{u"myshop"_s, u"studio_two"_s}));
  EXPECT_EQ(rules.domains(), (QStringList{u"myshop.example"_s, u"blog.example"_s}));
  struct Case {
    const char* owner;
    const char* link;
    bool mine;
  };
  // Owners match whole usernames, ignoring case, so myshop2 is not myshop. A link matches the
  // domain itself or any subdomain, so notmyshop.example and myshop.example.evil.test do not
  // match, even though they contain the text.
  const Case cases[] = {
      {"myshop", "", true},
      {"MYSHOP", "", true},
      {"myshop2", "", false},
      {"studio_two", "", true},
      {"", "myshop.example", true},
      {"", "www.myshop.example", true},
      {"", "https://shop.myshop.example/p/1?x=2", true},
      {"", "http://notmyshop.example/", false},
      {"", "https://myshop.example.evil.test/", false},
      {"", "https://blog.example/post", true},
      {"", "", false},
      {"someone", "https://elsewhere.example/", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rules.isMine(QLatin1String(c.owner), QLatin1String(c.link)), c.mine) << c.owner << " " << c.link;
  // A default MineRules has empty lists and matches nothing, not even inputs that the rules above
  // accept.
  EXPECT_FALSE(MineRules().isMine(u"myshop"_s, u"myshop.example"_s)) << "no rules, nothing is mine";
}

TEST(MineRules, SavedInTheSettingsAndAppliedToTableRows) {
  test::TempDataDir data;
  AppSettings settings;
  // "@Me" and "me" become the same name, so the save writes a single "me".
  MineRules::save(settings, {u"@Me"_s, u"me"_s}, {u"me.example"_s});
  EXPECT_EQ(settings.readString(u"MyUsernames"_s), u"me"_s);
  // The value written by hand mixes commas, a semicolon and a newline; fromSettings splits on each
  // of them and yields four names.
  settings.writeString(u"MyUsernames"_s, u"me, @other;third\nfourth"_s);
  const MineRules rules = MineRules::fromSettings(settings);
  EXPECT_EQ(rules.usernames().size(), 4);

  TableSet tables;
  GridCatalogue catalogue;
  // SetGrid with "all" gives the Boards table its columns, which lets GetColIndex find "Owner
  // Username" and "Owner Url" below.
  catalogue.SetGrid(tables, u"all"_s, settings);
  ResultsTable& boards = tables.table(TableId::Boards);
  // Cells are set at indices 1 and 2, and index 3 has no data and is expected not to be mine.
  boards.addRow();
  boards.addRow();
  boards.setCell(GetColIndex(boards, u"Owner Username"_s), 1, u"third"_s);
  boards.setCell(GetColIndex(boards, u"Owner Url"_s), 2,
                 u"<a href=\"http://www.me.example\">http://www.me.example</a>"_s);
  EXPECT_TRUE(rules.isMineRow(boards, TableId::Boards, 1));
  EXPECT_TRUE(rules.isMineRow(boards, TableId::Boards, 2));
  EXPECT_FALSE(rules.isMineRow(boards, TableId::Boards, 3));
  ResultsTable& keywords = tables.table(TableId::Keywords);
  EXPECT_FALSE(rules.isMineRow(keywords, TableId::Keywords, 1)) << "keywords have no owner";
}

// The settings file edited by hand, as the README's "lists separated by commas" invites.
TEST(MineRules, ListsTypedIntoTheSettingsFile) {
  // Each form is written straight into the ini file: plain, with a space, quoted as one value, and
  // with a trailing comma. All four must read as alice and bob.
  for (const char* form : {"alice,bob", "alice, bob", "\"alice, bob\"", "alice,bob,"}) {
    SCOPED_TRACE(form);
    // Each form gets its own data directory and settings, so no form reads a file left by another.
    test::TempDataDir data;
    AppSettings settings;
    QFile ini(settings.SoftIniFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The keys sit under [SETTINGS], the section that fromSettings is expected to read.
    ini.write(QByteArray("[SETTINGS]\nMyUsernames=") + form + "\nMyDomains=shop.example,blog.example\n");
    ini.close();
    const MineRules rules = MineRules::fromSettings(settings);
    EXPECT_EQ(rules.usernames(), (QStringList{u"alice"_s, u"bob"_s}));
    EXPECT_EQ(rules.domains(), (QStringList{u"shop.example"_s, u"blog.example"_s}));
  }
}

}  // namespace
