/*
 * Declares `boards user`, whose --total takes either a number or "all", and builds a board-feed
 * query for the named user. The option's own check runs during parsing, so query() sees only
 * accepted values.
 */
#include "BoardsUserCommand.h"

#include "TableCommand.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

// Without the user's own row there is no board count to page by; "all" asks until the feed ends.
constexpr int kAllBoards = 100'000;

// Returns an empty text to accept and the problem text to reject. "ALL" and "all" pass, "0" and
// "100001" fail, and "12" passes.
QString countOrAll(const QString& value) {
  if (value.compare(u"all"_s, Qt::CaseInsensitive) == 0) return {};
  bool ok = false;
  const int n = value.toInt(&ok);
  return ok && n >= 1 && n <= kAllBoards ? QString() : u"expected a whole number from 1 to 100000, or all"_s;
}

}  // namespace

BoardsUserCommand::BoardsUserCommand()
    : TableCommand({u"boards"_s, u"user"_s}, u"Lists a user's boards, then collects each board's details."_s,
                   {Argument::text(u"USERNAME"_s, u"the user name as in the profile address"_s)},
                   {Option{u"--total"_s, u"N|all"_s, u"boards to collect at most"_s, u"50"_s, false, countOrAll}}, TableId::Boards) {}

std::optional<Query> BoardsUserCommand::query(const Context& c, Workbench&, int*) const {
  const QString total = c.args.value(u"--total"_s);
  // "all" in any case becomes a total of 0. Any other value has already passed countOrAll, so
  // toInt gives a number from 1 to 100000.
  return Query{.tool = QueryTool::BoardsOfUser,
               .terms = {c.args.argument(u"USERNAME"_s)},
               .total = total.compare(u"all"_s, Qt::CaseInsensitive) == 0 ? 0 : total.toInt()};
}

}  // namespace tessaly::cli
