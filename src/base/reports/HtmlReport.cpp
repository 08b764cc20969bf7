/*
 * Turns a results table into a web page, either the interactive table or the feed of cards.
 * Templates are read from resources once, with CR LF line ends. Rows are rendered into one string,
 * or in pieces handed to a Sink as they are made. dataTableTo writes one header cell per shown
 * column and one row per table row, each cell escaped or rebuilt from the program's parsed markup.
 * feedCardsTo finds columns by header title through Cards and writes one card per row. write sends
 * the frame text before the placeholder, then the row pieces, then the rest, as UTF-8 after a
 * byte-order mark with NULs removed.
 */
#include "reports/HtmlReport.h"
#include "files/SaveFile.h"

#include "core/PinterestRequests.h"
#include "core/UserPort.h"
#include "table/CellMarkup.h"
#include "table/ColumnKinds.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QFile>
#include <QIODevice>

#include <functional>
#include <QUrl>

namespace tessaly {

using namespace Qt::StringLiterals;

namespace {

// Every line the report writes ends with this, whatever line ends the template files use.
const QString kCrLf = u"\r\n"_s;

// A compiled-in template under :/reports/ as text. CR LF is first folded to LF so the second pass
// does not turn it into CR CR LF. A missing resource yields an empty string, not an error.
QString resourceText(const QString& name) {
  QFile f(u":/reports/"_s + name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(f.readAll());
  text.replace(u"\r\n"_s, u"\n"_s);
  text.replace(u'\n', kCrLf);
  return text;
}

// Each template loaded once; the feed templates get the shared feed script and style here, before
// any cell is spliced in, so no cell text is ever searched for a placeholder.
const QString& tableTemplate() {
  static const QString t = resourceText(u"table.html"_s);
  return t;
}

const QString& feedTemplate(TableId id) {
  // The style and script placeholders are filled while the template holds no cell text. A missing
  // feed.css or feed.js leaves an empty string in their place.
  static const auto load = [](const char* file) {
    QString t = resourceText(QLatin1String(file));
    t.replace(u"%%FEEDSTYLE%%"_s, resourceText(u"feed.css"_s));
    t.replace(u"%%FEEDSCRIPT%%"_s, resourceText(u"feed.js"_s));
    return t;
  };
  static const QString pins = load("pin-feed.html");
  static const QString boards = load("board-feed.html");
  static const QString users = load("user-feed.html");
  switch (id) {
    case TableId::Boards: return boards;
    case TableId::Users: return users;
    default: return pins;
  }
}

// `page` with every occurrence of `placeholder` (case ignored) replaced by `content`; the content
// is spliced in, never searched again.
QString splice(const QString& page, const QString& placeholder, const QString& content) {
  QString out;
  out.reserve(page.size() + content.size());
  qsizetype from = 0;
  while (true) {
    // The search runs over `page` only and resumes after each match, so a placeholder inside
    // `content` is copied verbatim and never replaced.
    const qsizetype at = page.indexOf(placeholder, from, Qt::CaseInsensitive);
    if (at < 0) break;
    out += QStringView(page).mid(from, at - from);
    out += content;
    from = at + placeholder.size();
  }
  out += QStringView(page).mid(from);
  return out;
}

// Drops the alpha byte and pads to six digits: for 0xFF00FF00, number() gives "ff00", which is
// padded to "#00ff00".
QString colorCode(quint32 argb) { return u"#"_s + QString::number(argb & 0xFFFFFFu, 16).rightJustified(6, u'0'); }

// An address as an attribute value: only http/https addresses, escaped; anything else is dropped.
QString webAddress(const QString& address) {
  const QString t = address.trimmed();
  return isWebLink(t) ? escapeMarkup(t) : QString();
}

// A cell as page markup: the program's own links (web targets only, opening in a new window) and
// colours are rebuilt from the parsed cell; every text, and every cell that is not the program's
// markup, is escaped.
void appendCell(QString& out, const ResultsTable& grid, int col, int row, ColumnKind kind) {
  const auto m = grid.markup(col, row);
  if (!m) {
    // A link column the grid draws as a link is a link here too, even where its cells carry the
    // program's link markup in a column that does not render markup.
    if (kind == ColumnKind::Link || kind == ColumnKind::Id) {
      const CellLink link = readCellLink(grid.cell(col, row));
      const QString target = webAddress(link.target);
      if (!target.isEmpty()) {
        out += u"<a target=\"_blank\" href=\""_s + target + u"\">"_s + escapeMarkup(link.text) + u"</a>"_s;
        return;
      }
      // A target that is not an http/https address loses its link but keeps its text, escaped.
      out += escapeMarkup(link.text);
      return;
    }
    out += escapeMarkup(grid.cell(col, row));
    return;
  }
  // Each span is escaped first and then wrapped, colour inside and link outside, so a coloured
  // linked span becomes <a ...><font ...>text</font></a>.
  for (const CellSpan& s : m->spans) {
    QString piece = escapeMarkup(s.text);
    // A colour of 0 means the span has none; either colour alone still opens a font element.
    if (s.foreground || s.background) {
      QString open = u"<font"_s;
      if (s.foreground) open += u" color=\""_s + colorCode(s.foreground) + u'"';
      if (s.background) open += u" style=\"background-color:"_s + colorCode(s.background) + u'"';
      piece = open + u'>' + piece + u"</font>"_s;
    }
    const QString target = webAddress(s.link);
    if (!target.isEmpty()) piece = u"<a target=\"_blank\" href=\""_s + target + u"\">"_s + piece + u"</a>"_s;
    out += piece;
  }
}

// The link target inside a cell: the first link of the program's markup, else the text between
// the cell's first two double quotes (unescaped); only web addresses count.
QString cellTarget(const ResultsTable& grid, int col, int row) {
  // Column 0 holds the hidden row data, and -1 is what Cards::col returns for a missing title, so
  // both give no target.
  if (col <= 0) return {};
  QString target;
  if (const auto m = grid.markup(col, row)) {
    target = m->firstLink();
  } else {
    const QString& cell = grid.cell(col, row);
    const qsizetype q1 = cell.indexOf(u'"');
    const qsizetype q2 = q1 < 0 ? -1 : cell.indexOf(u'"', q1 + 1);
    if (q2 > q1) target = unescapeMarkup(QStringView(cell).mid(q1 + 1, q2 - q1 - 1));
  }
  // The result is unescaped and so not yet fit for markup; Cards::target escapes it before it is
  // written.
  return isWebLink(target) ? target.trimmed() : QString();
}

// Writes the feed cards, finding columns by header title rather than position, so a card reads the
// same fields whatever the column order. A title the table lacks reads as empty text.
struct Cards {
  const ResultsTable& grid;
  QString site;
  QHash<QString, int> cols;

  Cards(const ResultsTable& g, const ReportOptions& options) : grid(g), site(HtmlReport::siteAddress(options)) {
    // Row 0 holds the titles; they are trimmed and lower-cased, and where two columns share a
    // title the leftmost wins.
    for (int c = 1; c < g.colCount(); ++c) {
      const QString title = g.cell(c, 0).trimmed().toLower();
      if (!cols.contains(title)) cols.insert(title, c);
    }
  }
  int col(const char* title) const { return cols.value(QString::fromLatin1(title).toLower(), -1); }
  QString visible(int row, const char* title) const {
    const int c = col(title);
    // A missing column (-1) gives an empty string; otherwise the grid's visible text, trimmed.
    return c > 0 ? grid.visibleText(c, row).trimmed() : QString();
  }
  QString text(int row, const char* title) const { return escapeMarkup(visible(row, title)); }
  bool yes(int row, const char* title) const { return visible(row, title).compare(u"YES"_s, Qt::CaseInsensitive) == 0; }
  QString target(int row, const char* title) const { return escapeMarkup(cellTarget(grid, col(title), row)); }

  struct Box {
    const char* cls;
    const char* column;
    const char* label;
  };

  // Every argument must already be escaped or passed through webAddress, since nothing here
  // escapes. This opens the card's outer div, which icons closes.
  static void top(QString& out, const QString& profilePicture, const QString& profileLink, const QString& name,
                  const QString& dateLine) {
    out += u"<div class=\"element-item fb-post\">"_s + kCrLf + u"<div class=\"post-top\">"_s + kCrLf;
    out += u"\t<div class=\"post-profile-image\"><img src=\""_s + profilePicture + u"\" /></div>"_s + kCrLf;
    out += u"    <div class=\"post-pagename\"><a href=\""_s + profileLink + u"\" target=\"_blank\">"_s + name +
           u"</a></div>"_s + kCrLf;
    out += u"    <div class=\"post-created\"><span class=\"date\">"_s + dateLine + u"</span></div>"_s + kCrLf;
    out += u"</div>"_s + kCrLf;
  }
  static void message(QString& out, const QString& text, const QString& link, const QString& picture) {
    out += u"<div class=\"post-message\">"_s + text + u"</div>"_s + kCrLf;
    out += u"<div class=\"post-media\"><a href=\""_s + link + u"\" target=\"_blank\"><img src=\""_s + picture +
           u"\" /></a></div>"_s + kCrLf;
  }
  void bottom(QString& out, int row, std::initializer_list<Box> boxes) const {
    out += u"<div class=\"post-bottom\">"_s + kCrLf;
    for (const Box& b : boxes) {
      out += u"  <div class=\"post-box\"><span class=\""_s + QLatin1String(b.cls) + u"\">"_s + text(row, b.column) +
             u"</span><br>"_s + kCrLf;
      out += u"    <span style=\"font-size:11px; margin-top:2px;\">"_s + QLatin1String(b.label) + u"</span></div>"_s +
             kCrLf;
    }
    out += u"</div>"_s + kCrLf;
  }
  // Closes both the icon row and the card div opened by top, so each card must end with exactly
  // one call here. An empty string still writes an empty box.
  static void icons(QString& out, std::initializer_list<QString> boxes) {
    out += u"<div class=\"icon-bottom\">"_s + kCrLf;
    for (const QString& b : boxes) out += u"    <div class=\"icon-box\">"_s + b + u"</div>"_s + kCrLf;
    out += u" </div>"_s + kCrLf + u"</div>"_s + kCrLf;
  }
  QString profile(const QString& username) const {
    if (username.isEmpty()) return {};
    return escapeMarkup(site + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(username)) + u'/');
  }

  void pin(QString& out, int row) const {
    const QString& hidden = grid.cell(0, row);
    top(out, webAddress(visible(row, "Pinner Image")), profile(visible(row, "Pinner Username")),
        text(row, "Pinner Name"), u"Created: "_s + text(row, "Created"));
    message(out, text(row, "Title"), target(row, "Pin ID"), webAddress(HtmlReport::pictureAddress(hidden)));
    // Each sort button sorts the figure it names, so the card carries both "Saves" and "Shares".
    bottom(out, row,
           {{"saves", "Saves", "Saves"},
            {"shares", "Shares", "Shares"},
            {"repins", "Repins", "Repins"},
            {"comments", "Comments", "Comments"}});
    bottom(out, row,
           {{"reactions", "Total Reactions", "Reactions"},
            {"followers", "Pinner Followers", "Followers"},
            {"removes", "Removes", "Removes"}});
    icons(out, {yes(row, "Is Repin") ? u"✔ Repin"_s : QString(), yes(row, "Is Video") ? u"✔ Video"_s : QString(),
                yes(row, "Is Promoted") ? u"✔ Advertisment"_s : QString()});
  }
  void board(QString& out, int row) const {
    const QString& hidden = grid.cell(0, row);
    top(out, webAddress(HtmlReport::hiddenValue(hidden, u"UserImage:"_s)), profile(visible(row, "Owner Username")),
        text(row, "Owner Name"), u"Last Modified: "_s + text(row, "Last Modified"));
    message(out, text(row, "Board Name"), target(row, "Board Link"),
            webAddress(HtmlReport::hiddenValue(hidden, u"Image:"_s)));
    bottom(out, row,
           {{"pin_count", "Pin Count", "Pin Count"},
            {"board_followers", "Board Followers", "Board Followers"},
            {"owner_followers", "Owner Followers", "Owner Followers"}});
    // Boards have no flags, so three empty boxes are written; the icon row and the card's closing
    // tag still appear.
    icons(out, {QString(), QString(), QString()});
  }
  void user(QString& out, int row) const {
    // The same picture serves as the profile image and as the card's media.
    const QString picture = webAddress(HtmlReport::hiddenValue(grid.cell(0, row), u"Image:"_s));
    top(out, picture, profile(visible(row, "Username")), text(row, "Name"), u"Last Pin: "_s + text(row, "Last Pin"));
    message(out, text(row, "About"), target(row, "User ID"), picture);
    bottom(out, row,
           {{"board_count", "Board Count", "Board Count"},
            {"pin_count", "Pin Count", "Pin Count"},
            {"board_followers", "Followers", "Board Followers"}});
    bottom(out, row,
           {{"video_pin_count", "Video Pin Count", "Video Pin Count"},
            {"interest_count", "Interest Count", "Interest Count"},
            {"profile_views", "Profile Views", "Profile Views"}});
    icons(out, {yes(row, "Domain Verified") ? u"✔ Domain Verified"_s : QString(),
                yes(row, "Merchant Verified") ? u"✔ Merchant Verified"_s : QString()});
  }
};

}  // namespace

QString HtmlReport::siteAddress(const ReportOptions& options) {
  // SiteRoot's result is kept only when it is an http/https address; any other result falls back
  // to the public site.
  const QString root = SiteRoot(options.siteRoot.trimmed());
  return isWebLink(root) ? root : u"https://www.pinterest.com"_s;
}

QString HtmlReport::hiddenValue(const QString& hidden, const QString& key) {
  // A key is matched at a field's start, so "Image:" is not found inside "OriginalImage:".
  qsizetype p = -1;
  for (qsizetype from = 0;;) {
    p = hidden.indexOf(key, from);
    if (p < 0) return {};
    if (p == 0 || !hidden.at(p - 1).isLetterOrNumber()) break;
    from = p + 1;
  }
  const qsizetype start = p + key.size();
  qsizetype end = hidden.indexOf(u'|', start);
  if (end < 0) end = hidden.indexOf(u"</Z>"_s, start);
  return hidden.mid(start, end < 0 ? -1 : end - start).trimmed();
}

QString HtmlReport::pictureAddress(const QString& hidden) {
  const QString original = hiddenValue(hidden, u"OriginalImage:"_s);
  return original.isEmpty() ? hiddenValue(hidden, u"Image:"_s) : original;
}

namespace {

// Pages are made in pieces of about this many characters and handed on, so a 100,000-row page
// never sits in memory whole, twice (as text and as UTF-8).
constexpr qsizetype kPiece = 1 << 19;

}  // namespace

// Collects every piece into one string; this sink never refuses, so dataTableTo's result needs no
// check.
QString HtmlReport::dataTable(const ResultsTable& grid, const ReportOptions& options) {
  QString all;
  dataTableTo(grid, [&all](QString& piece) {
    all += piece;
    piece.clear();
    return true;
  }, options);
  return all;
}

bool HtmlReport::dataTableTo(const ResultsTable& grid, const Sink& sink, const ReportOptions& options) {
  QList<int> shown;
  // Column 0 and columns of width 0 are left out; `shown`, `kinds` and `columnKinds` stay
  // index-aligned for the row loop.
  for (int c = 1; c < grid.colCount(); ++c)
    if (grid.colWidth(c) > 0) shown << c;
  QString out;
  out.reserve(kPiece + 65536);
  out += u"<table width=\"100%\" id=\"example\" border=\"0\" cellspacing=\"1\" cellpadding=\"5\">"_s + kCrLf;
  out += u"<thead>"_s + kCrLf + u"<tr> "_s + kCrLf;
  out += u"<td>Actions</td>"_s + kCrLf;
  QList<int> kinds;  // 1 picture, 2 text box, 0 plain
  QList<ColumnKind> columnKinds;
  for (int c : shown) {
    const QString title = grid.cell(c, 0).trimmed();
    const QString escaped = escapeMarkup(title);
    if (title == u"Title"_s || title == u"Description"_s)
      out += u"<td><div style=\"width:400px\">"_s + escaped + u"</div></td>"_s + kCrLf;
    else if (title == u"Hashtags"_s)
      out += u"<td><div style=\"width:300px\">"_s + escaped + u"</div></td>"_s + kCrLf;
    else
      out += u"<td>"_s + escaped + u"</td>"_s + kCrLf;
    // Decided once per column from the exact, case-sensitive title, so the row loop does no title
    // comparisons.
    kinds << (title == u"Image"_s ? 1 : (title == u"Annotations"_s || title == u"Related Interests"_s) ? 2 : 0);
    columnKinds << columnKind(grid, c);
  }
  out += u"</tr> "_s + kCrLf + u"</thead>"_s + kCrLf + u"<tbody>"_s + kCrLf;
  for (int r = 1; r < grid.rowCount(); ++r) {
    // Hidden rows are skipped only when the options ask for shown rows alone.
    if (options.onlyShown && grid.isRowHidden(r)) continue;
    out += u"<tr>"_s + kCrLf;
    out += u"<td><a class=\"remove_row\" href=\"javascript:void(0)\">Remove</a></td>"_s + kCrLf;
    for (qsizetype i = 0; i < shown.size(); ++i) {
      const int c = shown[i];
      switch (kinds[i]) {
        case 1:
          // The Image column ignores its own cell and shows the picture named in the row's hidden
          // data, or an empty src when that is not a web address.
          out += u"<td><div class=\"img-wrapper\"><div class=\"img-container\"><img class=\"img-pic\" src=\""_s +
                 webAddress(pictureAddress(grid.cell(0, r))) + u"\" /></div></div></td>"_s;
          break;
        case 2:
          // Text boxes get the visible text, escaped, never markup.
          out += u"<td><textarea style=\"width:400px; height:50px\">"_s + escapeMarkup(grid.visibleText(c, r)) +
                 u"</textarea></td>"_s;
          break;
        default:
          out += u"<td>"_s;
          // A date carries its value for the page's sort, which otherwise compares the text
          // ("Fri, 02 Feb 2024" before "Fri, 05 Dec 2014").
          if (columnKinds[i] == ColumnKind::Date) {
            // A date that cannot be read falls through to an ordinary cell; the break below leaves
            // the switch, not only the if.
            if (const auto date = readCellDate(grid.cell(c, r))) {
              out += u"<time datetime=\""_s + isoDateText(*date) + u"\">"_s;
              appendCell(out, grid, c, r, columnKinds[i]);
              out += u"</time></td>"_s;
              break;
            }
          }
          appendCell(out, grid, c, r, columnKinds[i]);
          out += u"</td>"_s;
      }
      out += kCrLf;
    }
    out += u"</tr>"_s + kCrLf;
    // Pieces are handed on once they pass kPiece characters, always at a row boundary. A refusing
    // sink stops the output at once, without the closing tags.
    if (out.size() >= kPiece && !sink(out)) return false;
  }
  out += u"</tbody>"_s + kCrLf + u"</table>"_s + kCrLf;
  // The remainder, with the closing tags, is always passed on, even when it is the whole table.
  return sink(out);
}

QString HtmlReport::tablePageFrame() {
  QString page = tableTemplate();
  page.replace(u"%%PAGETITLE%%"_s, u"Report"_s, Qt::CaseInsensitive);
  page.remove(u"%%COLSORTING%%"_s, Qt::CaseInsensitive);
  return page;
}

QString HtmlReport::tablePage(const ResultsTable& grid, const ReportOptions& options) {
  return splice(tablePageFrame(), tablePlaceholder, dataTable(grid, options));
}

bool HtmlReport::hasFeed(const QString& gridName) {
  const TableInfo* info = tableInfoByName(gridName);
  return info && info->hasFeed;
}

QString HtmlReport::feedCards(const ResultsTable& grid, const ReportOptions& options) {
  QString all;
  feedCardsTo(grid, [&all](QString& piece) {
    all += piece;
    piece.clear();
    return true;
  }, options);
  return all;
}

bool HtmlReport::feedCardsTo(const ResultsTable& grid, const Sink& sink, const ReportOptions& options) {
  const auto id = tableIdByName(grid.name());
  // A table with no feed yields nothing and still reports success.
  if (!hasFeed(grid.name())) return true;
  const Cards cards(grid, options);
  QString out;
  out.reserve(kPiece + 65536);
  for (int r = 1; r < grid.rowCount(); ++r) {
    if (options.onlyShown && grid.isRowHidden(r)) continue;
    // Pins and boards get their own cards; any other feed table gets the people card.
    if (id == TableId::Pins) cards.pin(out, r);
    else if (id == TableId::Boards) cards.board(out, r);
    else cards.user(out, r);
    if (out.size() >= kPiece && !sink(out)) return false;
  }
  return sink(out);
}

QString HtmlReport::feedPage(const ResultsTable& grid, const ReportOptions& options) {
  const auto id = tableIdByName(grid.name());
  if (!id || !hasFeed(grid.name())) return {};
  return splice(feedTemplate(*id), feedPlaceholder, feedCards(grid, options));
}

QString HtmlReport::page(const ResultsTable& grid, ReportKind kind, const ReportOptions& options) {
  return kind == ReportKind::Table ? tablePage(grid, options) : feedPage(grid, options);
}

namespace {
// A page's text as UTF-8 without NULs: a NUL is no character a page may carry, and browsers
// and parsers drop it, replace it or stop at it, each their own way.
QByteArray pageBytes(QStringView text) {
  QByteArray bytes = text.toUtf8();
  // UTF-8 encodes only U+0000 as a zero byte, so dropping zero bytes removes exactly the NUL
  // characters and leaves every other character intact.
  bytes.removeIf([](char c) { return c == '\0'; });
  return bytes;
}
}  // namespace

bool HtmlReport::write(const QString& page, QIODevice* device) {
  // An empty page counts as failure, so no file holding only a byte-order mark is written.
  if (!device || !device->isWritable() || page.isEmpty()) return false;
  QByteArray bytes("\xEF\xBB\xBF");
  bytes += pageBytes(page);
  return device->write(bytes) == bytes.size();
}

bool HtmlReport::write(const ResultsTable& grid, ReportKind kind, QIODevice* device, const ReportOptions& options) {
  if (!device || !device->isWritable()) return false;
  const auto id = tableIdByName(grid.name());
  // A feed needs a known table that has one; this check also guards the *id on the next line.
  if (kind == ReportKind::Feed && (!id || !hasFeed(grid.name()))) return false;
  const QString frame = kind == ReportKind::Table ? tablePageFrame() : feedTemplate(*id);
  const QString placeholder = kind == ReportKind::Table ? tablePlaceholder : feedPlaceholder;
  // The rows are streamed into the one place the frame holds for them.
  const qsizetype at = frame.indexOf(placeholder, 0, Qt::CaseInsensitive);
  // Streaming needs exactly one placeholder. With none or several, the page is built whole and
  // splice fills each occurrence.
  if (at < 0 || frame.indexOf(placeholder, at + 1, Qt::CaseInsensitive) >= 0) return write(page(grid, kind, options), device);
  const auto put = [device](QStringView text) {
    const QByteArray bytes = pageBytes(text);
    return device->write(bytes) == bytes.size();
  };
  // Each piece is written and then emptied whether or not the write succeeded; a false result
  // stops the row loop.
  const Sink sink = [&put](QString& piece) {
    const bool ok = put(piece);
    piece.clear();
    return ok;
  };
  // Order: byte-order mark, frame up to the placeholder, the rows in pieces, then the frame after
  // it. The first failed write ends the output.
  if (device->write("\xEF\xBB\xBF", 3) != 3 || !put(QStringView(frame).left(at))) return false;
  const bool rows = kind == ReportKind::Table ? dataTableTo(grid, sink, options) : feedCardsTo(grid, sink, options);
  return rows && put(QStringView(frame).mid(at + placeholder.size()));
}

bool HtmlReport::save(const ResultsTable& grid, ReportKind kind, const QString& fileName, UserPort& port,
                      const ReportOptions& options) {
  // An empty table is refused with a warning, and a feed for a table without one is refused
  // silently.
  if (isGridEmpty(grid)) {
    port.warning(u"The data table is empty"_s);
    return false;
  }
  if (kind == ReportKind::Feed && !hasFeed(grid.name())) return false;
  return saveThroughTemporary(fileName, port, [&](QIODevice* file) { return write(grid, kind, file, options); });
}

}  // namespace tessaly
