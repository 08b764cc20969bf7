/*
 * Declares `annotations pins`, which takes one file of pin addresses, ids or short links, has no
 * options and fills the Annotations table. Its query passes the file's lines on as terms.
 */
#include "AnnotationsPinsCommand.h"

#include "ListInput.h"
#include "TableCommand.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

AnnotationsPinsCommand::AnnotationsPinsCommand()
    : TableCommand({u"annotations"_s, u"pins"_s}, u"Collects the annotations of the pins a file lists, one row per pin."_s,
                   {Argument::file(u"LINKS.txt"_s, u"one pin address, pin id or short link per line"_s)},
                   {}, TableId::Annotations) {}

// A failed read returns no query and the reason is already on `err`. An empty file gives an empty
// term list, because there is no emptiness check here.
std::optional<Query> AnnotationsPinsCommand::query(const Context& c, Workbench&, int*) const {
  QStringList lines;
  if (!readListFile(c.args.argument(u"LINKS.txt"_s), &lines, c.err)) return std::nullopt;
  return Query{.tool = QueryTool::AnnotationPins, .terms = lines};
}

}  // namespace tessaly::cli
