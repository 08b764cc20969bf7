/*
 * Turns a pin's detail answer into a PinRecord and writes it into a results row. GetPinData reads
 * every kFields entry that has a key path below "resource_response|data|", then fills the
 * path-less entries from scans of the whole answer (hashtags, annotations, idea-pin page links)
 * and from the media-source flag. The entries stay in kFields order, which lets fieldIndex map a
 * name straight to its position. WritePinRow formats the record into the named columns and hides
 * the picture and link data in cell 0. InsertPinThread hands an answer to the DetailKind base,
 * which was built here with GetPinData as its parser and isPin as its test.
 */
#include "collectors/PinDetails.h"

#include "collectors/CategoryList.h"
#include "collectors/ResourceRecord.h"
#include "core/ParsedAnswer.h"
#include "core/PinterestRequests.h"
#include "core/Texts.h"
#include "core/TextHelpers.h"
#include "engine/RowCleanup.h"
#include "table/CellColors.h"
#include "table/GridCompare.h"
#include "table/ResultsTable.h"

#include <QHash>

#include <cmath>

namespace tessaly {

namespace {

// Record entries read by key path after "resource_response|data|". An empty path marks the
// entries made otherwise (text scans, idea links, the AI flag).
const RecordField kFields[] = {
    {"domain", "domain"},
    {"pin id", "id"},
    {"is repin", "is_repin"},
    {"created", "created_at"},
    {"title", "grid_title"},
    {"is native", "is_native"},
    {"link", "link"},
    {"repins", "repin_count"},
    {"category", "category"},
    {"description", "description"},
    {"type", "type"},
    {"site name", "rich_summary|site_name"},
    {"Comments", "aggregated_pin_data|comment_count"},
    {"Saves", "aggregated_pin_data|aggregated_stats|saves"},
    {"Shares", "share_count"},
    {"Removes", "aggregated_pin_data|aggregated_stats|done"},
    {"pinner id", "pinner|id"},
    {"pinner location", "pinner|location"},
    {"pinner username", "pinner|username"},
    {"pinner image", "pinner|image_medium_url"},
    {"pinner name", "pinner|full_name"},
    {"pinner followers", "pinner|follower_count"},
    {"board id", "board|id"},
    {"board image", "board|image_cover_url"},
    {"board link", "board|url"},
    {"board category", "board|category"},
    {"board name", "board|name"},
    {"reaction good idea", "reaction_counts|7"},
    {"reaction love", "reaction_counts|1"},
    {"reaction thanks", "reaction_counts|13"},
    {"reaction wow", "reaction_counts|11"},
    {"reaction laughing", "reaction_counts|5"},
    {"creator image", "native_creator|image_medium_url"},
    {"creator username", "native_creator|username"},
    {"creator location", "native_creator|location"},
    {"creator fullname", "native_creator|full_name"},
    {"creator id", "native_creator|id"},
    {"creator link", "native_creator|domain_url"},
    {"creator followers", "native_creator|follower_count"},
    {"promoter image", "promoter|image_medium_url"},
    {"promoter username", "promoter|username"},
    {"promoter location", "promoter|location"},
    {"promoter fullname", "promoter|full_name"},
    {"promoter id", "promoter|id"},
    {"promoter link", "promoter|domain_url"},
    {"promoter followers", "promoter|follower_count"},
    {"pin image square", "images|136x136|url"},
    {"pin image", "images|orig|url"},
    {"video link", "videos|video_list|V_720P|url"},
    {"video duration", "videos|video_list|V_720P|duration"},
    {"video thumbnail", "videos|video_list|V_720P|thumbnail"},
    {"hashtags", ""},
    {"method", "method"},
    {"story id", "story_pin_data_id"},
    {"board type", "board_activity|type"},
    {"dominant color", "dominant_color"},
    {"idea links", ""},
    {"annotations", ""},
    {"image signature", "image_signature"},
    {"ai modified", ""},
};
// The number of record entries; GetPinData reserves this many, and fieldIndex covers positions 0
// to kFieldCount - 1.
constexpr int kFieldCount = int(std::size(kFields));

// Maps each lower-cased entry name to its position in kFields. It is built once, on the first
// call, and is only read after that.
const QHash<QString, int>& fieldIndex() {
  static const QHash<QString, int> index = [] {
    QHash<QString, int> h;
    for (int i = 0; i < kFieldCount; ++i) h.insert(QString::fromLatin1(kFields[i].name).toLower(), i);
    return h;
  }();
  return index;
}

bool isGiven(const QString& v) { return !v.isEmpty() && v != notGivenText; }
QString yesNo(bool on) { return on ? QStringLiteral("YES") : QStringLiteral("NO"); }

// The pin's own member at `path`; when the answer has none there, the first member named `key`
// anywhere in it, in the order written (any letter case for the lists), as a search of the text
// finds it.
ParsedAnswer ownOrFirst(const ParsedAnswer& answer, const QString& path, std::string_view key,
                        Qt::CaseSensitivity cs) {
  // The pin's own path comes first. The search of the whole answer applies only when that path is
  // absent, so a nested object's member cannot hide the pin's own.
  const ParsedAnswer own = answer.node(path);
  return own.isValid() ? own : answer.firstMember(key, cs);
}

// The strings of a list, each trimmed, the empty ones left out; none when it is absent, null or
// not a list.
QStringList listTexts(const ParsedAnswer& list) {
  QStringList out;
  // Items that give empty text are dropped, so a list of blanks yields an empty list and the
  // callers show notGivenText.
  for (const ParsedAnswer& item : list.items()) {
    const QString text = item.text();
    if (!text.isEmpty()) out << text;
  }
  return out;
}

// The first string inside `page`, in the order written, that holds `part`; empty when none does.
QString firstStringWith(const ParsedAnswer& page, QLatin1StringView part) {
  QString found;
  // Returning found.isEmpty() stops the walk at the first string that holds part.
  page.walk([&](std::string_view, const ParsedAnswer& v) {
    const QString text = v.text();
    if (text.contains(part)) found = text;
    return found.isEmpty();
  });
  return found;
}

// The first text `read` gives for a member named `key` inside `page`, in the order written.
QString firstOfMember(const ParsedAnswer& page, std::string_view key,
                      const std::function<QString(const ParsedAnswer&)>& read) {
  QString found;
  page.walk([&](std::string_view name, const ParsedAnswer& v) {
    // A member named key whose read gives empty text does not stop the walk, so a later member of
    // that name can still supply the result.
    if (name == key) found = read(v);
    return found.isEmpty();
  });
  return found;
}

// The picture of a page: its image's original; without one, the first "url" member that comes
// after the first "image" member, in the order written (inside the image's own value or after it).
// The original comes first in the service's answers, and asking for it by name keeps the choice
// whatever the order of an image's sizes.
QString pagePicture(const ParsedAnswer& page) {
  const QString original = firstOfMember(page, "image", [](const ParsedAnswer& image) {
    // A notGivenText result counts as none, so the walk goes on to the next "image" member instead
    // of taking the placeholder.
    const QString url = image.value(QStringLiteral("images|originals|url"));
    return url == notGivenText ? QString() : url;
  });
  if (!original.isEmpty()) return original;
  bool afterImage = false;
  QString picture;
  // The fallback scans in written order. Members up to and including the first "image" only raise
  // the flag, and the first "url" member after it is taken, nested or not.
  page.walk([&](std::string_view name, const ParsedAnswer& v) {
    if (!afterImage) {
      afterImage = name == "image";
      return true;
    }
    if (name != "url") return true;
    picture = v.text();
    return false;
  });
  return picture;
}

// One page's links: its mp4, or the 720p mp4 of its stream and its picture, "^"-joined.
QString pageLink(const ParsedAnswer& page) {
  static const QLatin1StringView mp4(".mp4");
  static const QLatin1StringView m3u8(".m3u8");
  // The 720p file when the page has one (the same file a stream is turned into below), so the
  // choice does not depend on the order of the video list; else the first mp4 written.
  QString withMp4 = firstOfMember(page, "V_720P", [](const ParsedAnswer& video) {
    // Only a V_720P entry whose url holds ".mp4" counts; one with a stream url is passed over here
    // and handled by the m3u8 branch.
    const QString url = video.memberText(QStringLiteral("url"));
    return url.contains(QLatin1StringView(".mp4")) ? url : QString();
  });
  if (withMp4.isEmpty()) withMp4 = firstStringWith(page, mp4);
  if (!withMp4.isEmpty()) {
    // The link is cut from the last "http" before ".mp4" up to and including ".mp4", so
    // surrounding text and any query string after it are dropped.
    const qsizetype at = withMp4.indexOf(mp4);
    const qsizetype http = withMp4.lastIndexOf(QLatin1StringView("http"), at);
    // A string with ".mp4" but no "http" before it gives an empty link, and the page's picture is
    // not tried then.
    return http < 0 ? QString() : withMp4.mid(http, at - http) + mp4;
  }
  QString video;
  const QString stream = firstStringWith(page, m3u8);
  if (!stream.isEmpty()) {
    // The stream address up to ".m3u8" has its "/iht/hls/" part swapped for "/mc/720p/" and ".mp4"
    // appended, which makes the mp4 file's address.
    video = stream.left(stream.indexOf(m3u8));
    video.replace(QLatin1StringView("/iht/hls/"), QLatin1StringView("/mc/720p/"));
    video += mp4;
  }
  const QString picture = pagePicture(page);
  if (video.isEmpty()) return picture;
  if (picture.isEmpty()) return video;
  // A page with both a video and a picture gives "video^picture"; with only one of them, that one
  // alone.
  return video + QLatin1Char('^') + picture;
}

}  // namespace

QString PinRecord::value(const QString& name) const {
  // The fast path trusts the index only when the entry at that position really has the name.
  // Otherwise a case-insensitive scan of all entries decides, and the result is empty when no
  // entry matches.
  const auto it = fieldIndex().constFind(name.toLower());
  if (it != fieldIndex().cend() && *it < entries.size() &&
      entries.at(*it).first.compare(name, Qt::CaseInsensitive) == 0)
    return entries.at(*it).second;
  for (const auto& [n, v] : entries)
    if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
  return {};
}

// The base gets the kind "PINS", the label "Pin", the entry that names the thumbnail picture,
// GetPinData as the parser and isPin as the test of a usable record.
PinDetails::PinDetails(const QString& pinterestRoot)
    : DetailKind({QStringLiteral("PINS"), QStringLiteral("Pin"), QStringLiteral("pin image square"),
                  [](const QString& body) { return GetPinData(body); },
                  [](const PinRecord& rec) { return rec.isPin; }}),
      root_(pinterestRoot) {
  while (root_.endsWith(QLatin1Char('/'))) root_.chop(1);
}

QString PinDetails::ScanHashtags(const QString& s) { return ScanHashtags(ParsedAnswer(s)); }

QString PinDetails::ScanHashtags(const ParsedAnswer& answer) {
  const QStringList tags = listTexts(
      ownOrFirst(answer, QStringLiteral("resource_response|data|hashtags"), "hashtags", Qt::CaseInsensitive));
  // Tags are joined with a bare comma; with no tags the result is notGivenText, never an empty
  // string.
  return tags.isEmpty() ? notGivenText : tags.join(QLatin1Char(','));
}

QString PinDetails::ScanAnnotations(const QString& s) { return ScanAnnotations(ParsedAnswer(s)); }

QString PinDetails::ScanAnnotations(const ParsedAnswer& answer) {
  const QStringList words = listTexts(ownOrFirst(answer, QStringLiteral("resource_response|data|pin_join|visual_annotation"),
                                                 "visual_annotation", Qt::CaseInsensitive));
  // Annotations are joined with a comma and a space, so for example ["cat", "sofa"] gives "cat,
  // sofa".
  return words.isEmpty() ? notGivenText : words.join(QStringLiteral(", "));
}

QString PinDetails::GetIdeaPinLinks(const QString& s) { return GetIdeaPinLinks(ParsedAnswer(s)); }

QString PinDetails::GetIdeaPinLinks(const ParsedAnswer& answer) {
  const ParsedAnswer story =
      ownOrFirst(answer, QStringLiteral("resource_response|data|story_pin_data"), "story_pin_data", Qt::CaseSensitive);
  // With no story object the result is an empty string, not notGivenText, so the entry stays empty
  // after CleanWebText.
  if (!story.isObject()) return {};
  ParsedAnswer pages = story.node(QStringLiteral("pages"));
  // The pages list is taken from story's own "pages" member first, then from the first "pages"
  // member anywhere inside it.
  if (!pages.isValid()) pages = story.firstMember("pages");
  // Every item of the list is a page, whatever its "type" says (many real pages have none).
  QString result;
  for (const ParsedAnswer& page : pages.items()) {
    if (!page.isObject()) continue;
    const QString link = pageLink(page);
    // Each link gets a '^' after it, so a non-empty result always ends with '^', and the links of
    // one page are themselves '^'-joined.
    if (!link.isEmpty()) result += link + QLatin1Char('^');
  }
  return result;
}

PinRecord PinDetails::GetPinData(const QString& sourceCode) {
  PinRecord rec;
  rec.entries.reserve(kFieldCount);
  const ParsedAnswer answer(sourceCode);
  static const QString prefix = QStringLiteral("resource_response|data|");
  for (const RecordField& f : kFields) {
    const QString name = QString::fromLatin1(f.name);
    QString v;
    // Entries with a path are read and cleaned. The four with an empty path start empty and are
    // set below.
    if (f.path[0] != '\0') v = CleanWebText(answer.value(prefix + QLatin1String(f.path)));
    // Appending in kFields order keeps entry i at position i, which both fieldIndex and the fast
    // path in value() rely on.
    rec.entries.append({name, v});
  }
  auto set = [&rec](int i, const QString& v) { rec.entries[i].second = v; };
  // Every name looked up below is in kFields, so idx.value never falls back to its default 0.
  const QHash<QString, int>& idx = fieldIndex();
  set(idx.value(QStringLiteral("title")), RemoveNewLinesInCell(rec.entries[idx.value(QStringLiteral("title"))].second));
  set(idx.value(QStringLiteral("description")),
      RemoveNewLinesInCell(rec.entries[idx.value(QStringLiteral("description"))].second));
  set(idx.value(QStringLiteral("hashtags")), CleanWebText(ScanHashtags(answer)));
  set(idx.value(QStringLiteral("idea links")), CleanWebText(GetIdeaPinLinks(answer)));
  set(idx.value(QStringLiteral("annotations")), CleanWebText(ScanAnnotations(answer)));
  // Trace of the flag: no value (notGivenText) gives NO, "15" gives NO, and any other value gives
  // YES.
  const QString ai = answer.value(prefix + QStringLiteral("digital_media_source_type"));
  set(idx.value(QStringLiteral("ai modified")), yesNo(ai != notGivenText && ai != QLatin1String("15")));
  // A record counts as a pin only when the answer parsed and the pin id entry holds a real value.
  rec.isPin = answer.isValid() && isGiven(rec.value(QStringLiteral("pin id")));
  return rec;
}

void PinDetails::GetPinData(const QString& pinId, PinRecord& pinRecords, const QString& sourceCode,
                            const QString& pinterestRoot, const std::function<QString(const QString&)>& fetch) {
  QString source = sourceCode;
  // Only a real id is worth a request; an empty one cannot name a pin.
  if (source.isEmpty() && !pinId.trimmed().isEmpty() && fetch)
    source = fetch(PinDetailUrl(pinterestRoot, pinId.trimmed(), PinterestTimeStamp()));
  pinRecords = GetPinData(source);
}

QString PinDetails::ThumbnailName(const QString& url) {
  // A url without "http" in any letter case gives notGivenText instead of a file name.
  if (!url.contains(QLatin1String("http"), Qt::CaseInsensitive)) return notGivenText;
  // The last path segment is taken and cut at '?', so ".../ab12.jpg?x=1" gives "ab12.jpg" before
  // PictureStore::safeName sees it.
  QString name = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype q = name.indexOf(QLatin1Char('?'));
  if (q >= 0) name.truncate(q);
  return PictureStore::safeName(name, url);
}

QString PinDetails::HiddenRowData(const PinRecord& rec) const {
  // The result takes the form "<Z>Image:<square>|OriginalImage:<orig>|pinLink:<pin
  // page>|IdeaLinks:<links>|</Z>". Each value follows its label and ends at the next '|'.
  return QStringLiteral("<Z>Image:") + rec.value(QStringLiteral("pin image square")) +
         QStringLiteral("|OriginalImage:") + rec.value(QStringLiteral("pin image")) + QStringLiteral("|pinLink:") +
         PinPageAddress(root_, rec.value(QStringLiteral("pin id"))) + QStringLiteral("|IdeaLinks:") +
         rec.value(QStringLiteral("idea links")) + QStringLiteral("|</Z>");
}

void PinDetails::WritePinRow(ResultsTable& grid, int row, const PinRecord& rec, const QString& pictureName) const {
  // Only rows from 1 up to the last row are written; any other row leaves the grid untouched.
  if (row < 1 || row >= grid.rowCount()) return;
  const RowColumns cols(grid);
  auto put = [&](const char* title, const QString& value) { cols.put(grid, row, title, value); };
  auto v = [&rec](const char* name) { return rec.value(QLatin1String(name)); };

  // All cell writes sit between beginUpdate and endUpdate, so the row is redrawn once.
  grid.beginUpdate();
  grid.setCell(0, row, HiddenRowData(rec));
  cols.putPicture(grid, row, pictureName);
  put("Title", v("title"));
  put("Saves", InsertNumberCommas(v("Saves")));
  put("Shares", InsertNumberCommas(v("Shares")));
  put("Repins", InsertNumberCommas(v("repins")));
  put("Comments", InsertNumberCommas(v("Comments")));
  put("Removes", InsertNumberCommas(v("Removes")));
  put("Is AI Modified", v("ai modified"));

  static const char* const kReactions[][2] = {{"Good Idea", "reaction good idea"},
                                              {"Love", "reaction love"},
                                              {"Thanks", "reaction thanks"},
                                              {"Wow", "reaction wow"},
                                              {"Laughing", "reaction laughing"}};
  double total = 0;
  for (const auto& r : kReactions) {
    QString value = v(r[1]);
    // A missing count is shown as "0" and adds nothing to the total.
    if (value == notGivenText) value = QStringLiteral("0");
    bool ok = false;
    const double n = value.toDouble(&ok);
    // toDouble takes "nan" and "inf" as numbers; they are not counts.
    if (ok && std::isfinite(n)) total += n;
    put(r[0], InsertNumberCommas(value));
  }
  // The sum is printed with no decimals before commas are added; for example, reactions 3, 12 and
  // 0 show "15".
  put("Total Reactions", InsertNumberCommas(QString::number(total, 'f', 0)));
  put("Description", v("description"));
  put("Category", CategoryDisplayName(v("category")));
  put("Hashtags", v("hashtags"));
  QString created = v("created");
  const qsizetype plus = created.indexOf(QLatin1Char('+'));
  // Everything from the first '+' on is dropped and the rest trimmed; a value without '+' is kept
  // whole.
  if (plus >= 0) created = created.left(plus).trimmed();
  put("Created", created);
  put("Method", v("method"));
  put("Domain", v("domain"));
  put("Site Name", v("site name"));
  put("Link", v("link"));
  // Only the exact text "true" gives YES; a missing value or any other text gives NO.
  put("Is Repin", yesNo(v("is repin") == QLatin1String("true")));
  // These four flags are YES when their entry holds a real value and NO when it is empty or
  // notGivenText.
  put("Is Promoted", yesNo(isGiven(v("promoter username"))));
  put("Is Video", yesNo(isGiven(v("video link"))));
  put("Is Story", yesNo(isGiven(v("story id"))));
  put("Is Group Board", yesNo(isGiven(v("board type"))));
  put("Video link", v("video link"));
  put("Video Length", v("video duration"));
  put("Video Thumbnail", v("video thumbnail"));
  put("Pinner Image", v("pinner image"));
  put("Pinner Username", v("pinner username"));
  put("Pinner Name", v("pinner name"));
  put("Pinner Location", v("pinner location"));
  put("Pinner Followers", InsertNumberCommas(v("pinner followers")));
  put("Board Name", v("board name"));
  const QString boardLink = v("board link");
  if (isGiven(boardLink)) {
    // The board link read from the answer is appended straight to the root and shown as a link to
    // itself.
    const QString address = root_ + boardLink;
    put("Board Link", markupLink(address, address));
  } else {
    put("Board Link", notGivenText);
  }
  put("Board Category", v("board category"));
  put("Board Image", v("board image"));
  put("Creator Image", v("creator image"));
  put("Creator Username", v("creator username"));
  put("Creator Name", v("creator fullname"));
  put("Creator Location", v("creator location"));
  put("Creator Link", v("creator link"));
  put("Creator Followers", InsertNumberCommas(v("creator followers")));
  put("Promoter Image", v("promoter image"));
  put("Promoter Username", v("promoter username"));
  put("Promoter Name", v("promoter fullname"));
  put("Promoter Location", v("promoter location"));
  put("Promoter Link", v("promoter link"));
  put("Promoter Followers", InsertNumberCommas(v("promoter followers")));
  const QString color = v("dominant color");
  if (isGiven(color)) {
    // The cell holds a " COLOR " sample drawn on the pin's colour, with its text in the contrast
    // colour GetContrastColorHex gives, followed by the colour value. Both colours are escaped.
    put("Dominant Color", QStringLiteral("<FONT color=\"") + escapeMarkup(GetContrastColorHex(color)) +
                              QStringLiteral("\" bgcolor=\"") + escapeMarkup(color) +
                              QStringLiteral("\"> COLOR </FONT> ") + escapeMarkup(color));
  } else {
    put("Dominant Color", notGivenText);
  }
  put("Image Signature", v("image signature"));
  put("Annotations", v("annotations"));
  grid.endUpdate();
}

RowOutcome PinDetails::InsertPinThread(ResultsTable& grid, int row, const ThreadAnswer& answer,
                                       const PreparedAnswer* prepared) {
  // The DetailKind base does the work, using the parser and the pin test given to it in the
  // constructor.
  return insertAnswer(grid, row, answer, prepared);
}

QStringList PinDetails::detailKeyPaths() {
  QStringList paths;
  // Only entries with a key path are listed, each as its full path under
  // "resource_response|data|"; the four scanned entries have none.
  for (const RecordField& f : kFields)
    if (*f.path) paths << QStringLiteral("resource_response|data|") + QLatin1String(f.path);
  return paths;
}

}  // namespace tessaly
