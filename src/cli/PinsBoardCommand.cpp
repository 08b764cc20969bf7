/*
 * Resolves a board given either as a numeric id or as an address into the numeric id a
 * pins-of-board query needs; an address costs one request to the board resource before the query
 * is built.
 */
#include "PinsBoardCommand.h"

#include "TableCommand.h"

#include "collectors/BoardLinks.h"
#include "core/JsonPath.h"
#include "core/ParsedAnswer.h"
#include "core/PinterestRequests.h"
#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

// The board id behind a board address: its detail request names it.
QString boardIdOf(const Workbench& bench, const BoardLinkParts& board) {
  // Trailing slashes are trimmed so that joining the resource path gives no doubled slash.
  QString root = bench.settings().hosts().pinterest;
  while (root.endsWith(QLatin1Char('/'))) root.chop(1);
  // The data value is JSON built by hand; owner and slug go through EncodeDataValue before being
  // spliced into its quoted fields.
  const QString data = u"{\"options\":{\"isPrefetch\":false,\"username\":\""_s + EncodeDataValue(board.owner) +
                       u"\",\"slug\":\""_s + EncodeDataValue(board.slug) +
                       u"\",\"field_set_key\":\"detailed\",\"no_fetch_context_on_resource\":false},\"context\":{}}"_s;
  const QString url = root + PinterestResourcePath(u"BoardResource"_s) + u"?source_url=/"_s +
                      EncodeRequestValue(board.owner) + u"/"_s + EncodeRequestValue(board.slug) + u"/&data="_s + data +
                      u"&_="_s + QString::number(PinterestTimeStamp());
  // Anything but a numeric id at that path gives an empty string, which the caller reports as a
  // board it could not find.
  const QString id = ParsedAnswer(bench.fetcher().MyScraper(url)).value(u"resource_response|data|id"_s);
  return IsNumberText(id) ? id : QString();
}

}  // namespace

PinsBoardCommand::PinsBoardCommand()
    : TableCommand({u"pins"_s, u"board"_s}, u"Collects the pins of one board, then each pin's details."_s,
                   {Argument::text(u"BOARD_ID_OR_LINK"_s, u"the board's id or its address"_s)},
                   {Option::count(u"--total"_s, u"pins to collect at most"_s, 50)}, TableId::Pins) {}

std::optional<Query> PinsBoardCommand::query(const Context& c, Workbench& bench, int* status) const {
  const QString given = c.args.argument(u"BOARD_ID_OR_LINK"_s).trimmed();
  QString boardId = given;
  // Text that is already a number is taken as the id without any request.
  if (!IsNumberText(given)) {
    // Read as the board import reads a typed link: regional sites, queries and sections too.
    const BoardLinkParts board = BoardFromLine(given, bench.settings().hosts().pinterest);
    if (board.path.isEmpty()) {
      c.err << "tessaly-cli: not a board id or board address: " << given << Qt::endl;
      *status = 2;
      return std::nullopt;
    }
    boardId = boardIdOf(bench, board);
    if (boardId.isEmpty()) {
      c.err << "tessaly-cli: could not find the board " << given << Qt::endl;
      return std::nullopt;
    }
  }
  return Query{.tool = QueryTool::PinsOfBoard, .terms = {boardId}, .total = c.args.integer(u"--total"_s)};
}

}  // namespace tessaly::cli
