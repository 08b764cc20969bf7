/*
 * Reads, writes and edits the two-level bookmark tree. parse turns the file's text into nodes and
 * format turns them back. format blanks line breaks and "|" in names so that parse reads the same
 * structure back. load and save put these on a file, with a missing file seeded from the defaults.
 * addBookmark, topLevelIndex and nameTaken all match top-level names trimmed and without letter
 * case, and dropAllowed judges drags against the same two levels.
 */
#include "browser/Bookmarks.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

namespace tessaly {

BookmarkNode BookmarkNode::makeFolder(const QString& name, QList<BookmarkNode> bookmarks) {
  BookmarkNode n;
  n.text = name;
  n.folder = true;
  n.children = std::move(bookmarks);
  return n;
}

BookmarkNode BookmarkNode::makeBookmark(const QString& label, const QString& link) {
  BookmarkNode n;
  n.text = label;
  n.link = link;
  return n;
}

// Children are compared in order and recursively, so the same bookmarks in another order are
// unequal.
bool operator==(const BookmarkNode& a, const BookmarkNode& b) {
  if (a.text != b.text || a.link != b.link || a.folder != b.folder || a.children.size() != b.children.size())
    return false;
  for (qsizetype i = 0; i < a.children.size(); ++i)
    if (!(a.children.at(i) == b.children.at(i))) return false;
  return true;
}

BookmarkTree Bookmarks::parse(const QString& text) {
  BookmarkTree tree;
  QString normal = text;
  // save writes a UTF-8 byte order mark; without this the first node's text would begin with
  // U+FEFF.
  if (normal.startsWith(QChar(0xFEFF))) normal.remove(0, 1);
  // CR LF must go first: replacing lone CRs first would turn each CR LF into two breaks.
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (QString line : normal.split(QLatin1Char('\n'))) {
    bool nested = false;
    // Any number of leading TABs marks the line as nested.
    while (line.startsWith(QLatin1Char('\t'))) {
      nested = true;
      line.remove(0, 1);
    }
    if (line.trimmed().isEmpty()) continue;
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    if (bar < 0) {
      // A folder cannot live inside a folder: a nested name opens a folder at the top level.
      tree << BookmarkNode::makeFolder(line);
      continue;
    }
    BookmarkNode bookmark = BookmarkNode::makeBookmark(line.left(bar), line.mid(bar + 1));
    // A nested bookmark joins the last top-level entry only when that entry is a folder; otherwise
    // it stays at the top level.
    if (nested && !tree.isEmpty() && tree.last().folder) tree.last().children << bookmark;
    else tree << bookmark;
  }
  return tree;
}

QString Bookmarks::format(const BookmarkTree& tree) {
  const QString eol = QStringLiteral("\r\n");
  // A line break inside a name would split it into two nodes on the next load.
  auto oneLine = [](QString s) {
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
  };
  QString out;
  for (const BookmarkNode& node : tree) {
    if (node.folder) {
      // A folder name holding "|" would load as a bookmark.
      out += oneLine(node.text).replace(QLatin1Char('|'), QLatin1Char(' ')) + eol;
      for (const BookmarkNode& child : node.children)
        out += QLatin1Char('\t') + oneLine(child.text).replace(QLatin1Char('|'), QLatin1Char(' ')) +
               QLatin1Char('|') + oneLine(child.link) + eol;
    } else {
      out += oneLine(node.text).replace(QLatin1Char('|'), QLatin1Char(' ')) + QLatin1Char('|') +
             oneLine(node.link) + eol;
    }
  }
  return out;
}

BookmarkTree Bookmarks::defaults(const QString& pinterestRoot, const QString& trendsRoot) {
  auto trimmed = [](QString root) {
    while (root.endsWith(QLatin1Char('/'))) root.chop(1);
    return root;
  };
  const QString pin = trimmed(pinterestRoot);
  const QString trends = trimmed(trendsRoot);
  // The search engines are only asked for pages of the Pinterest host the settings name.
  const QString host = QUrl(pin).host().isEmpty() ? QStringLiteral("www.pinterest.com") : QUrl(pin).host();
  return {
      BookmarkNode::makeFolder(
          QStringLiteral("Pinterest"),
          {BookmarkNode::makeBookmark(QStringLiteral("Login"), pin + QStringLiteral("/login/")),
           BookmarkNode::makeBookmark(QStringLiteral("Explore"), pin + QStringLiteral("/ideas/")),
           BookmarkNode::makeBookmark(QStringLiteral("Trends"), trends + QStringLiteral("/?country=US")),
           BookmarkNode::makeBookmark(QStringLiteral("Search"), pin + QStringLiteral("/search/pins/?q=funny")),
           BookmarkNode::makeBookmark(QStringLiteral("Search Boards"),
                                      pin + QStringLiteral("/search/boards/?q=funny&rs=content_type_filter")),
           BookmarkNode::makeBookmark(QStringLiteral("Search Users"),
                                      pin + QStringLiteral("/search/users/?q=funny&rs=content_type_filter"))}),
      BookmarkNode::makeFolder(
          QStringLiteral("Google"),
          {BookmarkNode::makeBookmark(QStringLiteral("Google Pinterest Pin Search"),
                                      QStringLiteral("https://www.google.com/search?q=site%3A") + host +
                                          QStringLiteral("%2Fpin%2F&num=100")),
           BookmarkNode::makeBookmark(QStringLiteral("Google Pinterest Board Search"),
                                      QStringLiteral("https://www.google.com/search?q=site%3A") + host +
                                          QStringLiteral("+fun+-%22%2Fpins%2F%22&num=100"))}),
      BookmarkNode::makeFolder(
          QStringLiteral("Bing"),
          {BookmarkNode::makeBookmark(QStringLiteral("Bing Pinterest Pin Search"),
                                      QStringLiteral("https://www.bing.com/search?q=site%3A") + host +
                                          QStringLiteral("%2Fpin%2F&count=50"))}),
  };
}

// A missing file yields the defaults even if writing them fails. An existing file that cannot be
// opened yields an empty tree. Past kMaxFileBytes the read stops, possibly inside a line.
BookmarkTree Bookmarks::load(const QString& path, const BookmarkTree& defaults) {
  QFile file(path);
  if (!file.exists()) {
    save(path, defaults);
    return defaults;
  }
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.read(kMaxFileBytes);
  return parse(QString::fromUtf8(bytes));
}

bool Bookmarks::save(const QString& path, const BookmarkTree& tree) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The byte order mark comes first, and parse strips it on the next load.
  const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + format(tree).toUtf8();
  // On a short write the temporary file is dropped, so the file at path is not replaced.
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// With duplicate names, the lowest index wins.
int Bookmarks::topLevelIndex(const BookmarkTree& tree, const QString& name) {
  const QString wanted = name.trimmed();
  if (wanted.isEmpty()) return -1;
  for (int i = 0; i < tree.size(); ++i)
    if (tree.at(i).text.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// exceptIndex lets an entry being renamed keep its own name; the default of -1 excludes no entry.
bool Bookmarks::nameTaken(const BookmarkTree& tree, const QString& name, int exceptIndex) {
  const QString wanted = name.trimmed();
  if (wanted.isEmpty()) return false;
  for (int i = 0; i < tree.size(); ++i)
    if (i != exceptIndex && tree.at(i).text.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return true;
  return false;
}

void Bookmarks::addBookmark(BookmarkTree& tree, const QString& label, const QString& link, const QString& folderName) {
  const BookmarkNode bookmark = BookmarkNode::makeBookmark(label, link);
  // A name of only spaces counts as no folder.
  if (folderName.trimmed().isEmpty()) {
    tree << bookmark;
    return;
  }
  const int at = topLevelIndex(tree, folderName);
  if (at >= 0) {
    // The named entry takes the bookmark; one that was a bookmark itself becomes a folder
    // holding it, so the tree keeps two levels and nothing is lost.
    BookmarkNode& entry = tree[at];
    if (!entry.folder) {
      // The old bookmark is copied into the new folder before the entry is overwritten. A
      // top-level bookmark "News" thus becomes folder "News" holding itself and then the new
      // bookmark.
      BookmarkNode folder = BookmarkNode::makeFolder(entry.text, {entry});
      entry = folder;
    }
    entry.children << bookmark;
    return;
  }
  tree << BookmarkNode::makeFolder(folderName.trimmed(), {bookmark});
}

bool Bookmarks::dropAllowed(bool movingFolder, DropPlace place, bool targetFolder, bool targetTopLevel) {
  switch (place) {
    // Onto a node: a bookmark may go onto a folder only. Beside a node: anything may go beside a
    // top-level node, but only a bookmark beside a nested one. Empty space is the top level, so
    // anything goes there.
    case DropPlace::OnNode: return targetFolder && !movingFolder;
    case DropPlace::BesideNode: return targetTopLevel || !movingFolder;
    case DropPlace::Empty: return true;
  }
  // Reached only for a value outside the three places.
  return false;
}

// Texts come in tree order, folders and bookmarks alike.
QStringList Bookmarks::topLevelTexts(const BookmarkTree& tree) {
  QStringList texts;
  for (const BookmarkNode& node : tree) texts << node.text;
  return texts;
}

}  // namespace tessaly
