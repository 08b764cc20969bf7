#pragma once
// The browser window's bookmarks: a two-level tree (top-level folders and bookmarks; a folder holds
// bookmarks) kept in "bookmarks.txt" in the data folder, one line per node in tree order. A folder
// line is its name; a bookmark line is label "|" link; a line inside a folder starts with a TAB.
#include <QList>
#include <QString>

namespace tessaly {

struct BookmarkNode {
  QString text;  // a folder's name or a bookmark's label
  QString link;  // empty for a folder
  bool folder = false;
  QList<BookmarkNode> children;  // a folder's bookmarks

  static BookmarkNode makeFolder(const QString& name, QList<BookmarkNode> bookmarks = {});
  static BookmarkNode makeBookmark(const QString& label, const QString& link);
};

// Written out: a defaulted comparison cannot see through the list of its own type.
bool operator==(const BookmarkNode& a, const BookmarkNode& b);
inline bool operator!=(const BookmarkNode& a, const BookmarkNode& b) { return !(a == b); }

using BookmarkTree = QList<BookmarkNode>;

class Bookmarks {
public:
  // The file is read whole into memory: anything longer than this is cut there.
  static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

  // The tree from the file's text. Damaged text loads what it can: any line ends (CR LF, LF, CR),
  // blank lines skipped, several leading TABs read as one, a nested line with no folder above it
  // taken to the top level, a nested line without "|" opening a top-level folder of its own.
  static BookmarkTree parse(const QString& text);
  // The file's text: UTF-8 lines ending in CR LF, in tree order.
  static QString format(const BookmarkTree& tree);

  // The bookmarks restored by "Default", built on the site roots of the settings.
  static BookmarkTree defaults(const QString& pinterestRoot, const QString& trendsRoot);

  // Reads `path`; when the file is missing, `defaults` are written to it first and returned.
  static BookmarkTree load(const QString& path, const BookmarkTree& defaults);
  // Writes through a temporary file that replaces `path` only when complete. False on failure
  // (the old file stays as it was).
  static bool save(const QString& path, const BookmarkTree& tree);

  // Whether `name` (trimmed, letter case ignored) equals the text of a top-level entry other than
  // the one at `exceptIndex`; an empty trimmed name is never taken.
  static bool nameTaken(const BookmarkTree& tree, const QString& name, int exceptIndex = -1);
  // The top-level entry whose trimmed text equals `name` (letter case ignored), or -1.
  static int topLevelIndex(const BookmarkTree& tree, const QString& name);

  // A new bookmark: with a folder name, at the end of the top-level entry of that name, or in a new
  // folder of that name appended at the top level when there is none; without one, at the top level.
  static void addBookmark(BookmarkTree& tree, const QString& label, const QString& link, const QString& folderName);
  // Where a dragged node would land: onto a node, beside a node (before or after it), or in the
  // empty space below the tree (the top level).
  enum class DropPlace { OnNode, BesideNode, Empty };
  // Whether the tree keeps its two levels: nodes go onto folders only, never onto bookmarks, and a
  // folder never ends up inside another folder.
  static bool dropAllowed(bool movingFolder, DropPlace place, bool targetFolder, bool targetTopLevel);

  // The names the bookmark dialog offers as folders: the text of every top-level entry.
  static QStringList topLevelTexts(const BookmarkTree& tree);
};

}  // namespace tessaly
