/*
 * Exercises Bookmarks, a two-level tree of folders and bookmarks stored as lines. In this format a
 * folder name sits at the line start, a bookmark is a tab-indented "label|link", lines end in CRLF
 * and the file starts with a UTF-8 byte order mark. The tests cover the defaults and their file
 * round trip, parsing of damaged text, a ten-thousand-line tree, failed saves, names holding the
 * format's separators, name clashes, where addBookmark places new entries, and which drags
 * dropAllowed permits. Trees are compared through `describe` so a mismatch prints readably.
 */
#include "browser/Bookmarks.h"

#include "TempDataDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace tessaly;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

BookmarkNode folder(const char* name, QList<BookmarkNode> kids = {}) {
  return BookmarkNode::makeFolder(u(name), std::move(kids));
}
BookmarkNode mark(const char* label, const char* link) { return BookmarkNode::makeBookmark(u(label), u(link)); }

std::string describe(const BookmarkTree& tree) {
  std::string out;
  for (const BookmarkNode& n : tree) {
    out += n.folder ? "[" + n.text.toStdString() + "]" : n.text.toStdString() + "=" + n.link.toStdString();
    for (const BookmarkNode& c : n.children)
      out += " {" + (c.folder ? "[" + c.text.toStdString() + "]" : c.text.toStdString() + "=" + c.link.toStdString()) + "}";
    out += "; ";
  }
  return out;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  // An unreadable file gives an empty array, so the byte checks below fail instead of throwing.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(Bookmarks, DefaultsSurviveTheFileRoundTripInItsLineFormat) {
  test::TempDataDir dir;
  const QString path = dir.path() + u("bookmarks.txt");
  // The Pinterest login link is built from the first root, and the country=US link from the
  // second.
  const BookmarkTree defaults = Bookmarks::defaults(u("https://pin.example/"), u("https://trends.example"));
  ASSERT_EQ(defaults.size(), 3);
  EXPECT_EQ(Bookmarks::topLevelTexts(defaults), (QStringList{u("Pinterest"), u("Google"), u("Bing")}));
  EXPECT_EQ(defaults.at(0).children.size(), 6);
  EXPECT_EQ(defaults.at(0).children.at(0).link, u("https://pin.example/login/"));
  EXPECT_EQ(defaults.at(0).children.at(2).link, u("https://trends.example/?country=US"));
  for (const BookmarkNode& f : defaults) {
    EXPECT_TRUE(f.folder);
    for (const BookmarkNode& b : f.children) EXPECT_TRUE(b.link.startsWith(u("https://"))) << b.text.toStdString();
  }

  // A missing file is written with the defaults first.
  ASSERT_FALSE(QFile::exists(path));
  // The first load finds no file, so it returns the fallback and writes it out.
  EXPECT_EQ(Bookmarks::load(path, defaults), defaults);
  ASSERT_TRUE(QFile::exists(path));
  // An empty fallback here proves the tree came from the file just written.
  EXPECT_EQ(Bookmarks::load(path, {}), defaults) << "read back from the file, not the fallback";

  const QByteArray bytes = readAll(path);
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "Pinterest\r\n\tLogin|https://pin.example/login/\r\n"));
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  // The 12 line endings are 3 folder lines plus 6, 2 and 1 bookmark lines. The 9 tabs are one per
  // bookmark line, so no line holds two.
  EXPECT_EQ(bytes.count("\r\n"), 3 + 6 + 2 + 1);
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "no bare line feeds";
  EXPECT_EQ(bytes.count("\t"), 6 + 2 + 1);
}

TEST(Bookmarks, DamagedFilesLoadWhatTheyCan) {
  // The cases show the parser's rules. A lone LF or CR ends a line like CRLF, and any run of tabs
  // marks a nested line. A nested line joins the last folder above it, or the top level after a
  // bookmark or at the start. A nested line without a bar still opens a new top-level folder. Only
  // the first bar splits label from link.
  struct Case {
    const char* name;
    QString text;
    BookmarkTree expected;
  } cases[] = {
      {"line feeds only", u("F\n\ta|http://a\nb|http://b\n"),
       {folder("F", {mark("a", "http://a")}), mark("b", "http://b")}},
      {"carriage returns only", u("F\r\ta|http://a\rb|http://b"),
       {folder("F", {mark("a", "http://a")}), mark("b", "http://b")}},
      {"several tabs read as one", u("F\r\n\t\t\ta|http://a\r\n"), {folder("F", {mark("a", "http://a")})}},
      {"nested line with no folder above", u("\ta|http://a\r\nb|http://b\r\n\tc|http://c\r\n"),
       {mark("a", "http://a"), mark("b", "http://b"), mark("c", "http://c")}},
      {"nested name opens a folder of its own", u("F\r\n\tG\r\n\ta|http://a\r\n"),
       {folder("F"), folder("G", {mark("a", "http://a")})}},
      {"blank and space-only lines skipped", u("\r\n  \r\nF\r\n\t\r\n\ta|http://a\r\n\r\n"),
       {folder("F", {mark("a", "http://a")})}},
      {"the link keeps later bars", u("a|http://x/?q=1|2\r\n"), {mark("a", "http://x/?q=1|2")}},
      {"empty label", u("|http://x\r\n"), {mark("", "http://x")}},
      {"byte order mark", QChar(0xFEFF) + u("F\r\n"), {folder("F")}},
      {"nothing", QString(), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(Bookmarks::parse(c.text)), describe(c.expected)) << c.name;
}

TEST(Bookmarks, TenThousandLinesLoadAndSaveWhole) {
  test::TempDataDir dir;
  const QString path = dir.path() + u("bookmarks.txt");
  QString text;
  // The loop writes 100 folder lines and 100 × 99 = 9900 bookmark lines, 10000 lines in all.
  for (int f = 0; f < 100; ++f) {
    text += u("Folder %1\r\n").arg(f);
    for (int b = 0; b < 99; ++b) text += u("\tLabel %1.%2|https://site.example/%1/%2\r\n").arg(f).arg(b);
  }
  const BookmarkTree tree = Bookmarks::parse(text);
  ASSERT_EQ(tree.size(), 100);
  int bookmarks = 0;
  for (const BookmarkNode& n : tree) bookmarks += int(n.children.size());
  EXPECT_EQ(bookmarks, 9900);
  EXPECT_EQ(tree.at(57).children.at(31).link, u("https://site.example/57/31"));
  // format reproduces the input exactly, without a byte order mark. The mark seen in the file
  // above is therefore added by save.
  EXPECT_EQ(Bookmarks::format(tree), text);
  ASSERT_TRUE(Bookmarks::save(path, tree));
  EXPECT_EQ(Bookmarks::load(path, {}), tree);
}

TEST(Bookmarks, SavingNeverLeavesAHalfFile) {
  test::TempDataDir dir;
  const QString path = dir.path() + u("bookmarks.txt");
  const BookmarkTree first = {folder("F", {mark("a", "http://a")})};
  ASSERT_TRUE(Bookmarks::save(path, first));
  // A folder where the file should be: nothing can be written, and no temporary file stays behind.
  const QString blocked = dir.path() + u("blocked");
  ASSERT_TRUE(QDir().mkpath(blocked));
  // Saving onto a directory fails, and saving into a missing folder fails. Afterwards the listing
  // shows only the first file, with no temporary left over, and its contents are unchanged.
  EXPECT_FALSE(Bookmarks::save(blocked, first));
  EXPECT_FALSE(Bookmarks::save(dir.path() + u("missing/bookmarks.txt"), first));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u("bookmarks.txt")});
  EXPECT_EQ(Bookmarks::load(path, {}), first);
}

TEST(Bookmarks, NamesThatBreakTheLineFormatAreMadeSafe) {
  const BookmarkTree tree = {folder("A|B", {mark("x|y", "http://l/1\r\n2")}), mark("multi\nline", "http://m")};
  const BookmarkTree back = Bookmarks::parse(Bookmarks::format(tree));
  // Bars and line breaks become spaces, one space per character. So "1\r\n2" turns into "1  2",
  // which keeps every entry on one line with a single separator.
  EXPECT_EQ(describe(back), describe({folder("A B", {mark("x y", "http://l/1  2")}), mark("multi line", "http://m")}));
}

TEST(Bookmarks, FolderNamesMustDifferFromOtherTopLevelEntries) {
  const BookmarkTree tree = {folder("Pinterest", {mark("Inside", "http://i")}), folder("Google"),
                             mark("Loose", "http://l")};
  struct Case {
    const char* name;
    int except;
    bool taken;
  } cases[] = {
      {"Pinterest", -1, true},
      {"  pinterest ", -1, true},
      {"PINTEREST", 0, false},  // renaming a folder to its own name in other case
      {"Google", 0, true},      // renaming the first folder to the second one's name
      {"loose", -1, true},      // top-level bookmarks count as entries too
      {"Inside", -1, false},    // only the top level is compared
      {"Bing", -1, false},
      {"   ", -1, false},
  };
  // Names are trimmed and compared case-insensitively against top-level entries only, bookmarks
  // included. The entry at index `except` is skipped, so a folder may be renamed to its own name
  // in another case.
  for (const Case& c : cases) EXPECT_EQ(Bookmarks::nameTaken(tree, u(c.name), c.except), c.taken) << c.name;
}

TEST(Bookmarks, NewBookmarksGoWhereTheirFolderNameSays) {
  struct Case {
    const char* name;
    const char* folderName;
    BookmarkTree expected;
  } cases[] = {
      {"no folder: top level", "", {folder("Pins", {mark("a", "http://a")}), mark("Loose", "http://l"), mark("n", "http://n")}},
      {"existing folder, other case and blanks", "  pins ",
       {folder("Pins", {mark("a", "http://a"), mark("n", "http://n")}), mark("Loose", "http://l")}},
      {"unknown folder is made", "Later",
       {folder("Pins", {mark("a", "http://a")}), mark("Loose", "http://l"), folder("Later", {mark("n", "http://n")})}},
      {"a top-level bookmark's name makes it a folder holding both", "LOOSE",
       {folder("Pins", {mark("a", "http://a")}), folder("Loose", {mark("Loose", "http://l"), mark("n", "http://n")})}},
  };
  // The tree is rebuilt for each case. A blank folder name appends at the top level. An existing
  // folder matches trimmed and in any case, and an unknown name appends a new folder at the end. A
  // top-level bookmark's name turns it into a folder of that name, in its place, holding both
  // bookmarks.
  for (const Case& c : cases) {
    BookmarkTree tree = {folder("Pins", {mark("a", "http://a")}), mark("Loose", "http://l")};
    Bookmarks::addBookmark(tree, u("n"), u("http://n"), u(c.folderName));
    EXPECT_EQ(describe(tree), describe(c.expected)) << c.name;
  }
}

TEST(Bookmarks, DragsKeepTheTreeAtTwoLevels) {
  using P = Bookmarks::DropPlace;
  struct Case {
    const char* name;
    bool movingFolder;
    P place;
    bool targetFolder, targetTopLevel;
    bool allowed;
  } cases[] = {
      {"bookmark onto a folder", false, P::OnNode, true, true, true},
      {"bookmark onto a top-level bookmark", false, P::OnNode, false, true, false},
      {"bookmark onto a bookmark in a folder", false, P::OnNode, false, false, false},
      {"folder onto a folder", true, P::OnNode, true, true, false},
      {"bookmark between a folder's bookmarks", false, P::BesideNode, false, false, true},
      {"folder between a folder's bookmarks", true, P::BesideNode, false, false, false},
      {"folder between top-level entries", true, P::BesideNode, true, true, true},
      {"bookmark between top-level entries", false, P::BesideNode, false, true, true},
      {"folder below the tree", true, P::Empty, false, false, true},
  };
  // The rules keep two levels. Only a bookmark may be dropped onto a node, and only onto a folder.
  // Beside a nested bookmark only bookmarks fit, while folders go between top-level entries or
  // below the tree.
  for (const Case& c : cases)
    EXPECT_EQ(Bookmarks::dropAllowed(c.movingFolder, c.place, c.targetFolder, c.targetTopLevel), c.allowed) << c.name;
}
