/*
 * Turns the seed text and --range into a Keywords query that the shared table command runs and
 * writes.
 */
#include "KeywordsGenerateCommand.h"

#include "OutputSession.h"
#include "TableOutput.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

KeywordsGenerateCommand::KeywordsGenerateCommand()
    : TableCommand({u"keywords"_s, u"generate"_s},
                   u"Grows seed keywords into Pinterest's search suggestions over a letter and digit range."_s,
                   {Argument::text(u"SEED[,SEED...]"_s, u"one seed, or several separated by commas; * marks where the range goes"_s)},
                   {Option::choice(u"--range"_s, {u"0"_s, u"1"_s, u"2"_s, u"3"_s},
                                   u"where the range goes: 0 after the seed, 1 before, 2 both, 3 two characters after"_s, u"0"_s)}, TableId::Keywords) {}

std::optional<Query> KeywordsGenerateCommand::query(const Context& c, Workbench&, int*) const {
  // The whole seed text, commas included, goes in as a single term. --range has passed its choice
  // check, so toInt yields 0 to 3.
  return Query{.tool = QueryTool::Keywords,
               .terms = {c.args.argument(u"SEED[,SEED...]"_s)},
               .range = c.args.value(u"--range"_s).toInt()};
}

}  // namespace tessaly::cli
