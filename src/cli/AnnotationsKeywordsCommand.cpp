/*
 * Declares `annotations keywords`, which takes one input file, has no options and fills the
 * Annotations table. Its query turns the file's lines into keyword terms.
 */
#include "AnnotationsKeywordsCommand.h"

#include "ListInput.h"
#include "TableCommand.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

AnnotationsKeywordsCommand::AnnotationsKeywordsCommand()
    : TableCommand({u"annotations"_s, u"keywords"_s}, u"Looks up the interest page of each keyword phrase a file lists."_s,
                   {Argument::file(u"KEYWORDS.txt"_s, u"one keyword phrase per line"_s)},
                   {}, TableId::Annotations) {}

// When the file cannot be read, readListFile has already written the reason and no query is
// returned. An empty file is not rejected here and yields an empty term list.
std::optional<Query> AnnotationsKeywordsCommand::query(const Context& c, Workbench&, int*) const {
  QStringList lines;
  if (!readListFile(c.args.argument(u"KEYWORDS.txt"_s), &lines, c.err)) return std::nullopt;
  return Query{.tool = QueryTool::AnnotationKeywords, .terms = lines};
}

}  // namespace tessaly::cli
