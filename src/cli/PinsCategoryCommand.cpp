/*
 * Declares the category command, which takes one or more category keys or names checked against
 * CategorySearch as arguments are parsed. It builds a category query from them and, once the run
 * has begun, explains on standard error why nothing came.
 */
#include "PinsCategoryCommand.h"

#include "TableCommand.h"

#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

// Returns an error message for a key or name CategorySearch does not know, else an empty string.
QString knownCategory(const QString& keyOrName) {
  return CategorySearch::CategoryKeyFor(keyOrName).isEmpty() ? u"unknown category \""_s + keyOrName + u'"'
                                                             : QString();
}

}  // namespace

PinsCategoryCommand::PinsCategoryCommand()
    : TableCommand({u"pins"_s, u"category"_s}, u"Collects the pins of Pinterest categories and each pin's details."_s,
                   {Argument{u"KEY_OR_NAME"_s, u"a category key (home_decor) or its name (\"Home Decor\")"_s, true, true,
                             false, knownCategory}},
                   {Option::count(u"--total"_s, u"pins per category at most"_s, 50)}, TableId::Pins) {}

std::optional<Query> PinsCategoryCommand::query(const Context& c, Workbench&, int*) const {
  return Query{.tool = QueryTool::PinCategories,
               .terms = c.args.arguments(u"KEY_OR_NAME"_s),
               .total = c.args.integer(u"--total"_s)};
}

void PinsCategoryCommand::started(const Context& c, Workbench& bench, const Query&, RunStart start) const {
  // This only adds the note; whether the command fails is left to TableCommand::run.
  if (start == RunStart::Ended && bench.pins().categories.rowsAdded() == 0)
    c.err << "tessaly-cli: no pins were found" << Qt::endl;
  // The window ends a refused page silently; a script needs to know why nothing came.
  if (start == RunStart::Stopped)
    c.err << "tessaly-cli: a category page was not found; the search ended without details" << Qt::endl;
}

}  // namespace tessaly::cli
