/*
 * Reads a board's detail answer into a BoardRecord and writes that record into one row of a
 * ResultsTable. GetBoardData walks the kFields paths and the related-interests list, and marks the
 * record as a board only when the answer parses and gives an id. Its overload fetches the board's
 * detail address first when it has no text to parse. WriteBoardRow merges the record with items
 * already kept in the row's hidden cell, column 0, rewrites that cell through DetailHiddenData,
 * then fills the columns by title. InsertBoardThread passes answers to DetailKind's shared
 * insertAnswer, which the constructor sets up with the "BOARDS" kind, the parser and the board
 * test.
 */
#include "collectors/BoardDetails.h"

#include "collectors/BoardRequests.h"
#include "collectors/CategoryList.h"
#include "core/ParsedAnswer.h"
#include "core/PinterestRequests.h"
#include "core/TextHelpers.h"
#include "core/Texts.h"
#include "engine/RowCleanup.h"
#include "table/CellMarkup.h"
#include "table/PictureStore.h"
#include "table/ResultsTable.h"

namespace tessaly {

namespace {

// Each entry pairs a record name with the path ReadRecordFields reads; "|" steps into a nested
// member, so "owner|username" is the username inside owner.
const RecordField kFields[] = {
    {"name", "name"},
    {"id", "id"},
    {"description", "description"},
    {"topic", "topic"},
    {"category", "category"},
    {"followers", "follower_count"},
    {"pin count", "pin_count"},
    {"cover image", "image_cover_url"},
    {"modified", "board_order_modified_at"},
    {"owner name", "owner|full_name"},
    {"owner username", "owner|username"},
    {"owner country", "owner|country"},
    {"owner id", "owner|id"},
    {"owner url", "owner|domain_url"},
    {"owner image", "owner|image_medium_url"},
    // Not in the board's own fields: the owner's count, for rows that came from a link list.
    {"owner followers", "owner|follower_count"},
    {"can join", "collaborator_requests_enabled"},
    {"is group", "is_collaborative"},
};

// A value counts only when it is neither empty nor notGivenText, so placeholder texts never become
// ids, paths or links.
bool isGiven(const QString& v) { return !v.isEmpty() && v != notGivenText; }
QString yesNo(bool on) { return on ? QStringLiteral("YES") : QStringLiteral("NO"); }

}  // namespace

// Trailing slashes are chopped because every board path starts with "/", so root_ + "/owner/slug/"
// joins with a single slash.
BoardDetails::BoardDetails(const QString& pinterestRoot)
    : DetailKind({QStringLiteral("BOARDS"), QStringLiteral("Board"), QStringLiteral("cover image"),
                  [](const QString& body) { return GetBoardData(body); },
                  [](const BoardRecord& rec) { return rec.isBoard; }}),
      root_(pinterestRoot) {
  while (root_.endsWith(QLatin1Char('/'))) root_.chop(1);
}

BoardRecord BoardDetails::GetBoardData(const QString& sourceCode) {
  BoardRecord rec;
  const ParsedAnswer answer(sourceCode);
  ReadRecordFields(answer, kFields, rec, "description");
  const ParsedAnswer list = answer.node(QStringLiteral("resource_response|data|seo_related_interests"));
  // The entry is added only when the list is an array; an array whose names all clean to empty
  // still adds an empty "related interests".
  if (list.isArray()) {
    QString joined;
    for (const ParsedAnswer& item : list.items()) {
      const QString name = CleanWebText(item.memberText(QStringLiteral("name")));
      if (!name.isEmpty()) joined += name + QStringLiteral(", ");
    }
    if (joined.endsWith(QStringLiteral(", "))) joined.chop(2);
    rec.entries.append({QStringLiteral("related interests"), joined.trimmed()});
  }
  // A parsed answer without a usable id is not a board, which the DetailKind board test reads
  // through isBoard.
  rec.isBoard = answer.isValid() && isGiven(rec.value(QStringLiteral("id")));
  return rec;
}

void BoardDetails::GetBoardData(const QString& username, const QString& slug, const QString& sourceCode,
                                BoardRecord& boardRecords, const QString& pinterestRoot,
                                const std::function<QString(const QString&)>& fetch) {
  QString source = sourceCode;
  // It fetches only when no text was passed, both names are non-blank and a fetch function exists;
  // otherwise the given text, possibly empty, is parsed as it is.
  if (source.isEmpty() && !username.trimmed().isEmpty() && !slug.trimmed().isEmpty() && fetch)
    source = fetch(BoardDetailUrl(pinterestRoot, username.trimmed(), slug.trimmed(), PinterestTimeStamp()));
  boardRecords = GetBoardData(source);
}

QString BoardDetails::LastModifiedText(const QString& modified) {
  // Keeps the text before the first '+', trimmed: "X +0000" gives "X". A text without '+' gives an
  // empty cell.
  const qsizetype plus = modified.indexOf(QLatin1Char('+'));
  return plus < 0 ? QString() : modified.left(plus).trimmed();
}

QString BoardDetails::DetailHiddenData(const QString& hidden, const BoardRecord& rec, const QString& ownerFollowers) {
  QString body = hidden.trimmed();
  if (body.startsWith(QStringLiteral("<Z>"))) body.remove(0, 3);
  const qsizetype close = body.lastIndexOf(QStringLiteral("</Z>"));
  if (close >= 0) body.truncate(close);
  // Items of an earlier detail step make way for the new ones.
  QStringList items;
  for (const QString& item : body.split(QLatin1Char('|'), Qt::SkipEmptyParts))
    if (!item.startsWith(QStringLiteral("Image:")) && !item.startsWith(QStringLiteral("UserImage:"))) items << item;
  QString out = QStringLiteral("<Z>") + items.join(QLatin1Char('|'));
  if (!items.isEmpty()) out += QLatin1Char('|');
  // BoardId and OwnerFollowers are checked in the original hidden text, so values that are already
  // there are kept and never doubled.
  if (HiddenItem(hidden, QStringLiteral("BoardId")).isEmpty())
    out += QStringLiteral("BoardId:") + rec.value(QStringLiteral("id")) + QLatin1Char('|');
  if (HiddenItem(hidden, QStringLiteral("OwnerFollowers")).isEmpty())
    out += QStringLiteral("OwnerFollowers:") + ownerFollowers + QLatin1Char('|');
  out += QStringLiteral("Image:") + rec.value(QStringLiteral("cover image")) + QStringLiteral("|UserImage:") +
         rec.value(QStringLiteral("owner image")) + QStringLiteral("|</Z>");
  return out;
}

void BoardDetails::WriteBoardRow(ResultsTable& grid, int row, const BoardRecord& rec, const QString& pictureName) const {
  // Row 0 and rows past the end are left alone.
  if (row < 1 || row >= grid.rowCount()) return;
  const RowColumns cols(grid);
  auto put = [&](const char* title, const QString& value) { cols.put(grid, row, title, value); };
  auto v = [&rec](const char* name) { return rec.value(QLatin1String(name)); };

  const QString hidden = grid.cell(0, row);
  // Items already in the hidden cell take precedence over the answer's values.
  QString boardId = HiddenItem(hidden, QStringLiteral("BoardId"));
  if (boardId.isEmpty()) boardId = v("id");
  QString boardUrl = HiddenItem(hidden, QStringLiteral("BoardUrl"));
  // A row without its path (made elsewhere) takes the owner and slug of the answer.
  if (boardUrl.isEmpty() && isGiven(v("owner username")))
    boardUrl = QLatin1Char('/') + v("owner username") + QLatin1Char('/') + HiddenItem(hidden, QStringLiteral("Slug")) +
               QLatin1Char('/');
  QString ownerFollowers = HiddenItem(hidden, QStringLiteral("OwnerFollowers"));
  // If the row and the answer both lack the owner's count, nothingText is used, and the Owner
  // Followers column then skips comma formatting.
  if (ownerFollowers.isEmpty()) ownerFollowers = isGiven(v("owner followers")) ? v("owner followers") : nothingText;

  // The hidden cell, the picture and every column are written inside one beginUpdate/endUpdate
  // pair.
  grid.beginUpdate();
  grid.setCell(0, row, DetailHiddenData(hidden, rec, ownerFollowers));
  cols.putPicture(grid, row, pictureName);
  const QString address = root_ + boardUrl;
  put("Board ID", markupLink(address, boardId));
  put("Board Name", v("name"));
  put("Board Followers", InsertNumberCommas(v("followers")));
  put("Pin Count", InsertNumberCommas(v("pin count")));
  put("Board Link", markupLink(address, address));
  put("Topic", v("topic"));
  put("Category", CategoryDisplayName(v("category")));
  put("Last Modified", LastModifiedText(v("modified")));
  put("Owner Name", v("owner name"));
  put("Owner Followers", ownerFollowers == nothingText ? nothingText : InsertNumberCommas(ownerFollowers));
  put("Owner Username", v("owner username"));
  put("Owner Country", v("owner country"));
  const QString ownerUrl = v("owner url");
  put("Owner Url", isGiven(ownerUrl) ? markupLink(QStringLiteral("http://") + ownerUrl, QStringLiteral("http://") + ownerUrl)
                                     : notGivenText);
  put("Related Interests", v("related interests"));
  put("Description", v("description"));
  // Only the exact text "true" gives YES. A missing or not-given value gives NO.
  put("Can Join Board", yesNo(v("can join") == QLatin1String("true")));
  put("Is Group Board", yesNo(v("is group") == QLatin1String("true")));
  grid.endUpdate();
}

RowOutcome BoardDetails::InsertBoardThread(ResultsTable& grid, int row, const ThreadAnswer& answer,
                                           const PreparedAnswer* prepared) {
  return insertAnswer(grid, row, answer, prepared);
}

}  // namespace tessaly
