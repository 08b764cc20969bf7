/*
 * Turns a profile answer into a UserRecord and writes it into one row of the people table. The
 * constructor registers the kind with DetailKind under "USERS", with GetUserData as the parse step
 * and isUser as the acceptance test. It also keeps the site root without trailing slashes for
 * building profile links. WriteUserRow takes the user name and id from the row's hidden data in
 * column 0, appends the image and any missing id, and fills each named column. writeRow, the
 * override given to DetailKind, forwards to WriteUserRow, and InsertUserThread passes a worker's
 * answer to insertAnswer.
 */
#include "collectors/UserDetails.h"

#include "core/ParsedAnswer.h"
#include "core/PeopleRequests.h"
#include "core/PinterestRequests.h"
#include "core/Texts.h"
#include "core/TextHelpers.h"
#include "engine/RowCleanup.h"
#include "table/CellMarkup.h"
#include "table/ResultsTable.h"

namespace tessaly {

namespace {

// The entry order of every record follows this table. The first string of each pair is the lookup
// name used below, the second is the path after the data prefix.
const RecordField kFields[] = {
    {"followers", "follower_count"},
    {"last pin", "last_pin_save_time"},
    {"id", "id"},
    {"about", "about"},
    {"video pin count", "video_pin_count"},
    {"image", "image_large_url"},
    {"name", "full_name"},
    {"board count", "board_count"},
    {"domain verified", "domain_verified"},
    {"profile views", "profile_views"},
    {"interest count", "interest_following_count"},
    {"story pin count", "story_pin_count"},
    {"pin count", "pin_count"},
    {"location", "location"},
    {"website link", "website_url"},
    {"following", "following_count"},
    {"username", "username"},
    {"profile reach", "profile_reach"},
    {"group board count", "group_board_count"},
    {"merchant verified", "is_verified_merchant"},
};

// A value counts only when it is neither empty nor the placeholder that ReadRecordFields stores
// for a missing value.
bool isGiven(const QString& v) { return !v.isEmpty() && v != notGivenText; }
QString yesNo(bool on) { return on ? QStringLiteral("YES") : QStringLiteral("NO"); }

}  // namespace

// The parse lambda runs the static GetUserData. The accept lambda keeps only records that carry an
// account id.
UserDetails::UserDetails(const QString& pinterestRoot)
    : DetailKind({QStringLiteral("USERS"), QStringLiteral("User"), QStringLiteral("image"),
                  [](const QString& body) { return GetUserData(body); },
                  [](const UserRecord& rec) { return rec.isUser; }}),
      root_(pinterestRoot) {
  while (root_.endsWith(QLatin1Char('/'))) root_.chop(1);
}

UserRecord UserDetails::GetUserData(const QString& sourceCode) {
  UserRecord rec;
  const ParsedAnswer answer(sourceCode);
  // "about" is the only field made single-line, so a multi-line bio stays on one line in its cell.
  ReadRecordFields(answer, kFields, rec, "about");
  // An answer that parses but has no id still yields a full record of placeholders with isUser
  // false.
  rec.isUser = answer.isValid() && isGiven(rec.value(QStringLiteral("id")));
  return rec;
}

void UserDetails::GetUserData(const QString& username, UserRecord& userRecords, const QString& sourceCode,
                              const QString& pinterestRoot, const std::function<QString(const QString&)>& fetch) {
  QString source = sourceCode;
  // The profile is fetched only when no source is given, the name is not blank and a fetcher
  // exists. Otherwise the given source, possibly empty, is parsed.
  if (source.isEmpty() && !username.trimmed().isEmpty() && fetch)
    source = fetch(UserResourceUrl(pinterestRoot, username.trimmed(), PinterestTimeStamp()));
  userRecords = GetUserData(source);
}

QStringList UserDetails::recordKeyPaths() { return RecordKeyPaths(kFields); }

QString UserDetails::SearchRowData(const QString& userName, const QString& userId) {
  // For example, "anna" and "42" give "<Z>Username:anna|UserId:42|</Z>". HiddenItem later reads
  // the same keys back.
  return QStringLiteral("<Z>Username:") + userName + QStringLiteral("|UserId:") + userId + QStringLiteral("|</Z>");
}

QString UserDetails::ImportRowData(const QString& userName) {
  return QStringLiteral("<Z>Username:") + userName + QStringLiteral("|</Z>");
}

QString UserDetails::LastPinText(const QString& value) {
  // For example, "12:30:00 +0000" gives "12:30:00". The placeholder has no "+" and so gives an
  // empty cell.
  const qsizetype plus = value.indexOf(QLatin1Char('+'));
  return plus < 0 ? QString() : value.left(plus).trimmed();
}

void UserDetails::WriteUserRow(ResultsTable& grid, int row, const UserRecord& rec, const QString& pictureName) const {
  // Rows below 1 and rows past the end are ignored.
  if (row < 1 || row >= grid.rowCount()) return;
  const RowColumns cols(grid);
  auto put = [&](const char* title, const QString& value) { cols.put(grid, row, title, value); };
  auto v = [&rec](const char* name) { return rec.value(QLatin1String(name)); };
  auto count = [&](const char* name) { return InsertNumberCommas(v(name)); };

  const QString hidden = grid.cell(0, row);
  const QString userName = HiddenItem(hidden, QStringLiteral("Username"));
  QString userId = HiddenItem(hidden, QStringLiteral("UserId"));
  // A search row already holds its id. An imported row takes the id from the record and gets it
  // appended to its hidden data below.
  const bool hadId = !userId.isEmpty();
  if (!hadId) userId = v("id");

  // Trace: "<Z>Username:anna|</Z>" is cut at the last "</Z>", then "Image:u|", "UserId:42|" and
  // "</Z>" are appended in that order.
  QString data = hidden;
  const qsizetype close = data.lastIndexOf(QLatin1String("</Z>"));
  if (close >= 0) data.truncate(close);
  // Hidden data that lacked the opening marker gets one, so the result is always enclosed in
  // <Z>...</Z>.
  if (!data.startsWith(QLatin1String("<Z>"))) data = QStringLiteral("<Z>") + data;
  data += QStringLiteral("Image:") + v("image") + QLatin1Char('|');
  if (!hadId) data += QStringLiteral("UserId:") + userId + QLatin1Char('|');
  data += QStringLiteral("</Z>");

  grid.beginUpdate();
  grid.setCell(0, row, data);
  cols.putPicture(grid, row, pictureName);
  // The id cell links to the profile page built from the stripped root and the user name.
  put("User ID", markupLink(UserPageAddress(root_, userName), userId));
  put("Username", userName);
  put("Name", v("name"));
  // The count columns pass through InsertNumberCommas. The text columns are written as read.
  put("Followers", count("followers"));
  put("Following", count("following"));
  put("Board Count", count("board count"));
  put("Pin Count", count("pin count"));
  put("Video Pin Count", count("video pin count"));
  put("Store Pin Count", count("story pin count"));
  put("Interest Count", count("interest count"));
  put("Profile Views", count("profile views"));
  put("Profile Reach", count("profile reach"));
  put("Group Board Count", count("group board count"));
  put("Last Pin", LastPinText(v("last pin")));
  put("Location", v("location"));
  // A link whatever the value, "not-given" included; the cell follows only web addresses.
  const QString website = v("website link");
  put("Website", markupLink(website + QLatin1Char('/'), website));
  // YES only for "true" in any case. The placeholder and any other text give NO.
  put("Domain Verified", yesNo(v("domain verified").toLower() == QLatin1String("true")));
  put("Merchant Verified", yesNo(v("merchant verified").toLower() == QLatin1String("true")));
  put("About", v("about"));
  grid.endUpdate();
}

// Its outcome is whatever DetailKind::insertAnswer returns for this row.
RowOutcome UserDetails::InsertUserThread(ResultsTable& grid, int row, const ThreadAnswer& answer,
                                         const PreparedAnswer* prepared) {
  return insertAnswer(grid, row, answer, prepared);
}

}  // namespace tessaly
