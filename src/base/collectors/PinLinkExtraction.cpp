/*
 * Scans pasted page text for pin, board and user links and appends the new ones to a caller's
 * list. Markers are searched in an ASCII lower-cased copy, while values are cut from the original
 * text at the same positions, so their case is kept. QuoteFinder spares rescans for the next
 * double quote, and LinkList keeps the list free of case-folded duplicates, including links the
 * caller already had. ExtractLinksInto wraps the scan for the content dialog and warns when the
 * input is blank or yields nothing.
 */
#include "collectors/PinLinkExtraction.h"

#include "collectors/BoardLinks.h"
#include "core/JsonPath.h"
#include "core/TextHelpers.h"
#include "core/UserPort.h"

#include <QSet>

#include <limits>

namespace tessaly {
namespace {


// An id after "/pin/" runs over ASCII letters, digits, '-' and '_'; the first other character ends
// it, so "/pin/123/?x" gives "123".
bool isIdChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
         u == u'-' || u == u'_';
}

QString withoutTrailingSlash(const QString& root) {
  QString r = MyTrim(root);
  while (r.endsWith(QLatin1Char('/'))) r.chop(1);
  return r;
}

// Finds double quotes for searches that mostly move forward: the answer of the last search is
// reused while it still lies ahead, so a text with many markers and few quotes is scanned once.
class QuoteFinder {
public:
  explicit QuoteFinder(const QString& s) : s_(s) {}
  // The cached quote is reused only when `from` has not moved back and that quote (or the lack of
  // one) still lies at or after `from`. For example, a quote found at 50 when searching from 10
  // answers next(20) without a search, while next(60) searches again.
  qsizetype next(qsizetype from) {
    if (from >= lastFrom_ && (found_ < 0 || found_ >= from)) {
      lastFrom_ = from;
      return found_;
    }
    lastFrom_ = from;
    found_ = s_.indexOf(QLatin1Char('"'), from);
    return found_;
  }

private:
  const QString& s_;
  // Starting at the largest value makes the first call always search.
  qsizetype lastFrom_ = std::numeric_limits<qsizetype>::max();
  qsizetype found_ = -1;
};

// The text between the first double quote at or after `from` and the next one; `ok` is false when
// either quote is missing.
QString quotedValue(const QString& s, QuoteFinder& quotes, qsizetype from, bool* ok) {
  const qsizetype open = quotes.next(from);
  // The closing quote is searched from just past the opening one, so an empty value "" gives an
  // empty string with ok true.
  const qsizetype close = open < 0 ? -1 : quotes.next(open + 1);
  *ok = close >= 0;
  return *ok ? s.mid(open + 1, close - open - 1) : QString();
}

// The quoted value of the "href=" that follows each `marker`.
QStringList hrefsAfter(const QString& s, const QString& lower, const QString& marker) {
  QStringList values;
  QuoteFinder quotes(s);
  static const QString href = QStringLiteral("href=");
  // -2 means no search yet; -1 means no "href=" remains anywhere ahead.
  qsizetype h = -2;  // the last "href=" found; reused while it lies after the marker
  for (qsizetype at = lower.indexOf(marker); at >= 0; at = lower.indexOf(marker, at + marker.size())) {
    // A new search runs only when the last "href=" lies before the end of this marker.
    if (h == -2 || (h >= 0 && h < at + marker.size())) h = lower.indexOf(href, at + marker.size());
    // When no "href=" follows this marker, none can follow a later one, so the loop stops.
    if (h < 0) break;
    bool ok = false;
    const QString v = quotedValue(s, quotes, h + href.size(), &ok);
    if (ok) values << v;
  }
  return values;
}

// Gives the quoted text that follows each marker occurrence, in text order, skipping occurrences
// with no closing quote.
QStringList quotedAfterEach(const QString& s, const QString& lower, const QString& marker) {
  QStringList values;
  QuoteFinder quotes(s);
  for (qsizetype at = lower.indexOf(marker); at >= 0; at = lower.indexOf(marker, at + marker.size())) {
    bool ok = false;
    // The marker may end with the opening quote itself; search from its start so both forms work.
    const QString v =
        quotedValue(s, quotes, at + marker.size() - (marker.endsWith(QLatin1Char('"')) ? 1 : 0), &ok);
    if (ok) values << v;
  }
  return values;
}

// The caller's list with a case-folded index beside it, so each new link is checked in constant
// time instead of against every link before it.
class LinkList {
public:
  // Seeds the index with the caller's existing links, so duplicates of those are skipped too.
  explicit LinkList(QStringList& links) : links_(links) {
    seen_.reserve(links.size());
    for (const QString& l : std::as_const(links)) seen_.insert(l.toCaseFolded());
  }
  // The first spelling of a link is kept; later ones that differ only in case are dropped.
  void add(const QString& link) {
    if (!seen_.contains(link.toCaseFolded())) {
      seen_.insert(link.toCaseFolded());
      links_ << link;
    }
  }

private:
  QStringList& links_;
  QSet<QString> seen_;
};

// Collects ids from "/pin/" path segments and from data-test-pin-id attributes. Duplicates are
// dropped exactly (case kept), only ids IsPin accepts are kept, and the ids are then split by
// whether they are numeric.
void extractPins(const QString& s, const QString& lower, LinkList& links, const QString& pinType,
                 const QString& root) {
  QStringList ids;
  QSet<QString> seenIds;
  auto retain = [&ids, &seenIds](const QString& id) {
    if (!seenIds.contains(id) && IsPin(id)) {
      seenIds.insert(id);
      ids << id;
    }
  };
  static const QString pinMarker = QStringLiteral("/pin/");
  for (qsizetype at = lower.indexOf(pinMarker); at >= 0; at = lower.indexOf(pinMarker, at + 1)) {
    const qsizetype start = at + pinMarker.size();
    qsizetype end = start;
    while (end < s.size() && isIdChar(s.at(end))) ++end;
    retain(s.mid(start, end - start));
  }
  for (const QString& id : quotedAfterEach(s, lower, QStringLiteral("data-test-pin-id=")))
    retain(id);

  // "both" sets both flags. With "pins", an id such as "AbC-1" is not numeric and wantOther is
  // false, so it is skipped.
  const bool wantNumeric = pinType == QLatin1String("pins") || pinType == QLatin1String("both");
  const bool wantOther = pinType == QLatin1String("ads") || pinType == QLatin1String("both");
  for (const QString& id : std::as_const(ids)) {
    const bool numeric = IsNumberText(id);
    if ((numeric && wantNumeric) || (!numeric && wantOther)) links.add(root + QStringLiteral("/pin/") + id);
  }
}

// "https://www.pinterest.com/owner/slug/" -> "owner".
QString boardOwner(const QString& link) {
  // Traced on the example: "pinterest." is found, rest starts one past it
  // ("interest.com/owner/slug/"), the part after its first '/' is "owner/slug/", and the text
  // before the next '/' gives "owner".
  const qsizetype at = AsciiLower(link).indexOf(QLatin1String("pinterest."));
  QString rest = link.mid(at + 1);
  rest = rest.mid(rest.indexOf(QLatin1Char('/')) + 1);
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  return slash >= 0 ? rest.left(slash) : rest;
}

}  // namespace

// Any pinType other than the five listed adds nothing. Links already in `found` are never added
// again.
void ExtractPinterestLinks(const QString& s, QStringList& found, const QString& pinType,
                           const QString& siteRoot) {
  const QString root = withoutTrailingSlash(siteRoot);
  const QString lower = AsciiLower(s);
  const QString boardCard = QStringLiteral("data-test-id=\"board-card\"");
  const QString hrefQuote = QStringLiteral("href=\"");
  LinkList links(found);

  if (pinType == QLatin1String("pins") || pinType == QLatin1String("ads") ||
      pinType == QLatin1String("both")) {
    extractPins(s, lower, links, pinType, root);
  } else if (pinType == QLatin1String("boards")) {
    // Board-card hrefs are site-relative paths, so the root is prefixed. Quoted absolute hrefs are
    // kept as they stand when CheckBoardLink accepts them.
    for (const QString& v : hrefsAfter(s, lower, boardCard)) {
      if (!v.isEmpty()) links.add(root + v);
    }
    for (const QString& v : quotedAfterEach(s, lower, hrefQuote)) {
      const QString link = MyTrim(v);
      if (CheckBoardLink(link)) links.add(link);
    }
  } else if (pinType == QLatin1String("users")) {
    // User links come from three sources: user cards (prefixed with the root), the owner segment
    // of board-card paths ("/owner/slug/" gives root + "/owner"), and the owner of absolute board
    // links.
    for (const QString& v : hrefsAfter(s, lower, QStringLiteral("data-test-id=\"user-rep-with-card\""))) {
      if (!v.isEmpty()) links.add(root + v);
    }
    for (const QString& v : hrefsAfter(s, lower, boardCard)) {
      QString name = MyTrim(v);
      if (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
      const qsizetype slash = name.indexOf(QLatin1Char('/'));
      if (slash >= 0) name.truncate(slash);
      if (!name.isEmpty()) links.add(root + QLatin1Char('/') + name);
    }
    for (const QString& v : quotedAfterEach(s, lower, hrefQuote)) {
      const QString link = MyTrim(v);
      if (CheckBoardLink(link)) links.add(root + QLatin1Char('/') + boardOwner(link) + QLatin1Char('/'));
    }
  }
}

// The links are gathered into a fresh list first, so the warning can tell "no links" apart. Each
// link is then trimmed, and blank ones are skipped before deduplication against `targetLines`.
bool ExtractLinksInto(const QString& content, const QString& linkType, const QString& siteRoot,
                      QStringList& targetLines, UserPort& port) {
  const QString text = MyTrim(content);
  if (text.isEmpty()) {
    port.warning(QStringLiteral("You must enter content containing pinterest links"));
    return false;
  }
  QStringList found;
  ExtractPinterestLinks(text, found, linkType, siteRoot);
  if (found.isEmpty()) {
    port.warning(QStringLiteral("No pinterest links were found"));
    return false;
  }
  LinkList lines(targetLines);
  for (const QString& link : std::as_const(found)) {
    const QString l = MyTrim(link);
    if (!l.isEmpty()) lines.add(l);
  }
  return true;
}

}  // namespace tessaly
