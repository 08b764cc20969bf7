/*
 * Declares `annotations search` with a phrase argument, a scope choice and a total count, all
 * filling the Annotations table. Its query copies the checked values into a search query.
 */
#include "AnnotationsSearchCommand.h"

#include "TableCommand.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

AnnotationsSearchCommand::AnnotationsSearchCommand()
    : TableCommand({u"annotations"_s, u"search"_s},
                   u"Collects the annotations of the pins a phrase finds, with their interest figures."_s,
                   {Argument::text(u"PHRASE"_s, u"the words to search for"_s)},
                   {Option::choice(u"--scope"_s, {u"pins"_s, u"videos"_s}, u"what to search"_s, u"pins"_s),
                    Option::count(u"--total"_s, u"annotations to collect at most"_s, 50)}, TableId::Annotations) {}

// The parser sets the declared defaults before reading the line. An omitted --scope therefore
// yields "pins" and an omitted --total yields 50, and the phrase travels as the only term.
std::optional<Query> AnnotationsSearchCommand::query(const Context& c, Workbench&, int*) const {
  return Query{.tool = QueryTool::AnnotationSearch,
               .terms = {c.args.argument(u"PHRASE"_s)},
               .scope = c.args.value(u"--scope"_s),
               .total = c.args.integer(u"--total"_s)};
}

}  // namespace tessaly::cli
