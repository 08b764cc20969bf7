/*
 * Builds the text of each Pinterest resource request address from the site root, the caller's
 * values and a time stamp, so the builders can be tested as plain strings. Two encoders do the
 * work: EncodeRequestValue percent-encodes a value for the address, and JsonEscape makes it fit
 * inside a JSON string; EncodeDataValue chains them for values placed in the "data" JSON. Each
 * builder trims trailing slashes from the root and adds the resource path. It then appends the
 * query with its source_url, the data text and usually the "_" time stamp. No state is shared;
 * only PinterestTimeStamp reads the clock.
 */
#include "core/PinterestRequests.h"
#include "core/TextHelpers.h"

#include <QByteArray>
#include <QDateTime>

namespace tessaly {

namespace {

// Forwards to the public SiteRoot further down, whose declaration in the header makes it visible
// here.
QString siteRoot(const QString& root) { return SiteRoot(root); }

// Tests single UTF-8 bytes: any byte of a non-ASCII character falls outside every range and case
// here, so it is always percent-encoded.
bool keptAsWritten(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-': case '.': case '_': case '~':
    case '!': case '\'': case '(': case ')': case '*': case ',': case ':': case '@': case '/':
    case '$':
      return true;
    default:
      return false;
  }
}

}  // namespace

// The only function here whose result changes between calls, read from the system clock in whole
// seconds.
qint64 PinterestTimeStamp() { return QDateTime::currentSecsSinceEpoch(); }

QString PinterestResourcePath(const QString& resourceName) {
  return QStringLiteral("/resource/") + resourceName + QStringLiteral("/get/");
}

QString EncodeRequestValue(const QString& value) {
  // Upper-case digits, so "&" (0x26) becomes "%26" and a newline (0x0A) "%0A".
  static const char hex[] = "0123456789ABCDEF";
  // Works on UTF-8 bytes, so "é" becomes its two bytes C3 A9, written "%C3%A9".
  const QByteArray utf8 = value.toUtf8();
  QString out;
  // Three output characters per byte is the most any byte can take.
  out.reserve(utf8.size() * 3);
  for (char c : utf8) {
    // A blank becomes "+", while a literal "+" is not in the kept set and becomes "%2B", so the
    // two stay distinct.
    if (c == ' ') {
      out += QLatin1Char('+');
    } else if (keptAsWritten(c)) {
      out += QLatin1Char(c);
    } else {
      // Unsigned, so the shift and mask give indexes 0 to 15 even for bytes above 0x7F, which are
      // negative as a signed char.
      const auto b = static_cast<unsigned char>(c);
      out += QLatin1Char('%');
      out += QLatin1Char(hex[b >> 4]);
      out += QLatin1Char(hex[b & 0x0F]);
    }
  }
  return out;
}

// Only quote, backslash and characters below 0x20 change; everything else, non-ASCII included, is
// copied as it is.
QString JsonEscape(const QString& value) {
  QString out;
  out.reserve(value.size() + 8);
  for (QChar c : value) {
    const char16_t u = c.unicode();
    switch (u) {
      case u'"': out += QStringLiteral("\\\""); break;
      case u'\\': out += QStringLiteral("\\\\"); break;
      case u'\n': out += QStringLiteral("\\n"); break;
      case u'\r': out += QStringLiteral("\\r"); break;
      case u'\t': out += QStringLiteral("\\t"); break;
      case u'\b': out += QStringLiteral("\\b"); break;
      case u'\f': out += QStringLiteral("\\f"); break;
      default:
        if (u < 0x20)
          out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
          out += c;
    }
  }
  return out;
}

// Escaping must come first so that the backslashes it adds are encoded too: a quote becomes \" and
// then "%5C%22".
QString EncodeDataValue(const QString& value) { return EncodeRequestValue(JsonEscape(value)); }

QString SiteRoot(const QString& root) {
  QString r = root;
  while (r.endsWith(QLatin1Char('/'))) r.chop(1);
  return r;
}

QString FilteredSearchUrl(const QString& root, const QString& phrase, const QString& scope, const QString& bookmark,
                          qint64 timeStamp) {
  // One trimmed text feeds both the address and the data, so the two always agree.
  const QString trimmed = TrimBlanks(phrase);
  // Only the inserted values are encoded; the JSON's own braces, quotes and colons travel
  // literally.
  const QString data =
      QStringLiteral("{\"options\":{\"bookmarks\":[\"") + EncodeDataValue(bookmark) +
      QStringLiteral("\"],\"isPrefetch\":false,\"article\":null,\"appliedProductFilters\":\"---\","
                     "\"auto_correction_disabled\":false,\"corpus\":null,\"customized_rerank_type\":null,"
                     "\"filters\":null,\"query\":\"") +
      EncodeDataValue(trimmed) +
      QStringLiteral("\",\"query_pin_sigs\":null,\"redux_normalize_feed\":true,\"rs\":\"filter\","
                     "\"scope\":\"") +
      EncodeDataValue(scope) +
      QStringLiteral("\",\"source_id\":null,\"no_fetch_context_on_resource\":false},"
                     "\"context\":{}}");
  // The scope appears twice, as a path segment of source_url and as "scope" in the data.
  return siteRoot(root) + PinterestResourcePath(QStringLiteral("BaseSearchResource")) + QStringLiteral("?source_url=/search/") +
         EncodeRequestValue(scope) + QStringLiteral("/?q=") + EncodeRequestValue(trimmed) +
         QStringLiteral("&rs=filter&data=") + data + QStringLiteral("&_=") + QString::number(timeStamp);
}

QString PinSearchUrl(const QString& root, const QString& phrase, const QString& scope,
                     const QString& bookmark, qint64 timeStamp, int pageSize) {
  const QString trimmed = TrimBlanks(phrase);
  // Encoded once and used both for q and for term_meta[], where "|typed" follows it unencoded.
  const QString inAddress = EncodeRequestValue(trimmed);
  // The page size goes in as a bare JSON number here, unlike BoardFeedUrl.
  const QString data = QStringLiteral("{\"options\":{\"bookmarks\":[\"") + EncodeDataValue(bookmark) +
                       QStringLiteral("\"],\"page_size\":") + QString::number(pageSize) +
                       QStringLiteral(",\"isPrefetch\":false,\"query\":\"") +
                       EncodeDataValue(trimmed) + QStringLiteral("\",\"scope\":\"") +
                       EncodeDataValue(scope) +
                       QStringLiteral("\",\"no_fetch_context_on_resource\":false},\"context\":{}}");
  return siteRoot(root) + PinterestResourcePath(QStringLiteral("BaseSearchResource")) +
         QStringLiteral("?source_url=/search/pins/?q=") + inAddress + QStringLiteral("&rs=typed&") +
         QStringLiteral("term_meta[]=") + inAddress + QStringLiteral("|typed&") +
         QStringLiteral("_=") + QString::number(timeStamp) + QStringLiteral("&data=") + data;
}

// The pin id appears both in the source_url path and as the "id" in the data.
QString PinDetailUrl(const QString& root, const QString& pinId, qint64 timeStamp) {
  const QString data =
      QStringLiteral("{\"options\":{\"isPrefetch\":false,\"id\":\"") + EncodeDataValue(pinId) +
      QStringLiteral("\",\"field_set_key\":\"auth_web_main_pin\",\"is_landing_page\":false,"
                     "\"allowStale\":false,\"no_fetch_context_on_resource\":false},\"context\":{}}");
  return siteRoot(root) + PinterestResourcePath(QStringLiteral("PinResource")) +
         QStringLiteral("?source_url=/pin/") + EncodeRequestValue(pinId) +
         QStringLiteral("/&data=") + data + QStringLiteral("&_=") + QString::number(timeStamp);
}

// The category key is both the "feed" in the data and a segment of source_url "/all/<key>/".
QString CategoryFeedUrl(const QString& root, const QString& key, const QString& bookmark,
                        qint64 timeStamp, int pageSize) {
  const QString data =
      QStringLiteral("{\"options\":{\"feed\":\"") + EncodeDataValue(key) +
      QStringLiteral("\",\"page_size\":") + QString::number(pageSize) +
      QStringLiteral(",\"scope\":null,\"bookmarks\":[\"") + EncodeDataValue(bookmark) +
      QStringLiteral("\"],\"is_category_feed\":true}"
                     ",\"context\":{\"app_version\":\"addc92b\"},\"module\":{\"name\":\"GridItems\","
                     "\"options\":{\"scrollable\":true,\"show_grid_footer\":true,\"centered\":true,"
                     "\"reflow_all\":true,\"virtualize\":true,\"item_options\":{\"show_pinner\":true,"
                     "\"show_pinned_from\":false,\"show_board\":true,\"show_via\":false},"
                     "\"layout\":\"variable_height\"}},\"append\":true,\"error_strategy\":2}");
  return siteRoot(root) + PinterestResourcePath(QStringLiteral("CategoryFeedResource")) +
         QStringLiteral("?source_url=/all/") + EncodeRequestValue(key) + QStringLiteral("/&data=") +
         data + QStringLiteral("&_=") + QString::number(timeStamp);
}

// No "_" time stamp is added; the user name travels both as the username parameter and inside the
// data.
QString UserPinsUrl(const QString& root, const QString& userName, const QString& bookmark,
                    int pageSize) {
  return siteRoot(root) + PinterestResourcePath(QStringLiteral("UserPinsResource")) +
         QStringLiteral("?username=") + EncodeRequestValue(userName) +
         QStringLiteral("&data={\"options\":{\"page_size\":") + QString::number(pageSize) +
         QStringLiteral(",\"bookmarks\":[\"") + EncodeDataValue(bookmark) +
         QStringLiteral("\"],\"username\":\"") + EncodeDataValue(userName) + QStringLiteral("\"}}");
}

// The page size goes in as a quoted JSON string, unlike the other builders.
QString BoardFeedUrl(const QString& root, const QString& boardId, const QString& bookmark,
                     int pageSize, qint64 timeStamp) {
  const QString data =
      QStringLiteral("{\"options\":{\"page_size\":\"") + QString::number(pageSize) +
      QStringLiteral("\",\"bookmarks\":[\"") + EncodeDataValue(bookmark) +
      QStringLiteral("\"],\"isPrefetch\":false,\"board_id\":\"") + EncodeDataValue(boardId) +
      QStringLiteral("\",\"article\":null,\"appliedProductFilters\":\"---\","
                     "\"auto_correction_disabled\":false,\"corpus\":null,"
                     "\"customized_rerank_type\":null,\"filters\":null,\"query_pin_sigs\":null,"
                     "\"redux_normalize_feed\":true,\"rs\":\"filter\",\"scope\":\"boards\","
                     "\"source_id\":null,\"no_fetch_context_on_resource\":false},\"context\":{}}");
  return siteRoot(root) + PinterestResourcePath(QStringLiteral("BoardFeedResource")) +
         QStringLiteral("?source_url=/search/boards/?rs=filter&data=") + data +
         QStringLiteral("&_=") + QString::number(timeStamp);
}

// Trims only the ends and replaces each inner blank, so "  red  roses " gives "red++roses".
QString InterestTextOf(const QString& name) { return name.trimmed().replace(QLatin1Char(' '), QLatin1Char('+')); }

namespace {
// The "+" standing for a blank in an interest text travels as itself, so the service reads it as
// the blank it stands for; every other character is encoded as usual.
QString keepPlus(QString encoded) { return encoded.replace(QStringLiteral("%2B"), QStringLiteral("+")); }
}  // namespace

// The interest and sourceUrl both pass through keepPlus, so a "+" made by InterestTextOf arrives
// as "+" and not "%2B".
QString InterestUrl(const QString& root, const QString& interest, const QString& sourceUrl,
                    qint64 timeStamp) {
  const QString data =
      QStringLiteral("{\"options\":{\"field_set_key\":\"ideas_hub\",\"get_page_metadata\":true,"
                     "\"interest\":\"") +
      keepPlus(EncodeDataValue(interest)) +
      QStringLiteral("\",\"is_internal_preview\":false},\"context\":{}}");
  return siteRoot(root) + PinterestResourcePath(QStringLiteral("InterestResource")) +
         QStringLiteral("?source_url=") + keepPlus(EncodeRequestValue(sourceUrl)) + QStringLiteral("&data=") + data +
         QStringLiteral("&_=") + QString::number(timeStamp);
}

QString InterestIdFromAddress(const QString& address) {
  const qsizetype ideas = address.indexOf(QLatin1String("/ideas/"), 0, Qt::CaseInsensitive);
  if (ideas < 0) return {};
  // Seven is the length of "/ideas/", so rest starts at the slug.
  QString rest = address.mid(ideas + 7);
  const qsizetype slugEnd = rest.indexOf(QLatin1Char('/'));
  if (slugEnd < 0) return {};
  rest.remove(0, slugEnd + 1);
  const qsizetype end = rest.indexOf(QLatin1Char('/'));
  if (end >= 0) rest.truncate(end);
  return rest.trimmed();
}

// The cell is trimmed before comparing, and the placeholder texts are compared case-sensitively.
bool IsAnnotationId(const QString& cell) {
  const QString t = cell.trimmed();
  return !t.isEmpty() && t != QLatin1String("not-given") && t != QLatin1String("not-extracted") &&
         t != QLatin1String("not-found");
}

QString TopicDetailUrl(const QString& root, const QString& name, const QString& annotationId,
                       const QString& random12, qint64 timeStamp) {
  QString interest;
  QString slug;
  // With an id, name "Red Roses" and id "9123" give interest "9123" and slug "Red-Roses/9123"; the
  // name keeps its case here.
  if (IsAnnotationId(annotationId)) {
    interest = annotationId.trimmed();
    slug = name.trimmed().replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('/') + interest;
  } else {
    // Without an id, "Red Roses" gives "red+roses" as both interest and slug.
    interest = InterestTextOf(name.toLower());
    slug = interest;
  }
  // Unlike the other builders, the interest is only JSON-escaped here and the whole data text is
  // percent-encoded afterwards, so braces and quotes travel as "%7B" and "%22".
  const QString data =
      QStringLiteral("{\"options\":{\"field_set_key\":\"ideas_hub\",\"get_page_metadata\":true,"
                     "\"interest\":\"") +
      JsonEscape(interest) + QStringLiteral("\",\"is_internal_preview\":false},\"context\":{}}");
  // The service reads "+" in the interest as a blank, so it travels as written.
  QString encoded = keepPlus(EncodeRequestValue(data));
  encoded.replace(QStringLiteral("%3A"), QStringLiteral(":")).replace(QStringLiteral("%2C"), QStringLiteral(","));
  // A "+" typed into a name is a blank to the service as well; anything else in the slug is encoded.
  const QString encodedSlug = keepPlus(EncodeRequestValue(slug));
  // random12 is inserted as given, without encoding, after a literal "/+".
  return siteRoot(root) + PinterestResourcePath(QStringLiteral("InterestResource")) +
         QStringLiteral("?source_url=/ideas/") + encodedSlug + QStringLiteral("/+") + random12 +
         QStringLiteral("/&data=") + encoded + QStringLiteral("&_=") + QString::number(timeStamp);
}

// Encodes the pin id and always ends with a slash.
QString PinPageAddress(const QString& root, const QString& pinId) {
  return siteRoot(root) + QStringLiteral("/pin/") + EncodeRequestValue(pinId) +
         QStringLiteral("/");
}

}  // namespace tessaly
