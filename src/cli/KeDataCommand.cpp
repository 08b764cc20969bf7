/*
 * Builds a Keywords Everywhere data query from a keyword list file and three options. Country and
 * currency are checked against the code lists the Keywords Everywhere window uses, and the codes
 * put in the query are read back from those lists. Before the query is returned, the workbench
 * gets its API key and a hook that prints each credits label on the command's standard error.
 */
#include "KeDataCommand.h"

#include "ListInput.h"
#include "UserSecrets.h"

#include "keywords/KeLists.h"
#include "tools/Workbench.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

// The check refuses a value the list lookup does not find, and it also refuses a blank value.
// Leaving --country out keeps its empty default, which query reads as Global.
Option codeOption(const QString& name, const QStringList& items, const QString& help, const QString& defaultValue) {
  Option o = Option::text(name, u"C"_s, help);
  o.defaultValue = defaultValue;
  o.check = [name, items](const QString& value) {
    return keItemIndexForCode(items, value) >= 0 && !value.trimmed().isEmpty()
               ? QString()
               : name + u" takes one of the codes the Keywords Everywhere window lists"_s;
  };
  return o;
}

}  // namespace

KeDataCommand::KeDataCommand()
    : TableCommand({u"ke"_s, u"data"_s},
                   u"Asks Keywords Everywhere for each keyword's volume and history (key: TESSALY_KE_API_KEY, "
                   u"the keychain or the data folder's credentials file)."_s,
                   {Argument::file(u"KEYWORDS.txt"_s, u"one keyword phrase per line"_s)},
                   {codeOption(u"--country"_s, keCountryItems(), u"country code: au, ca, in, nz, za, uk or us; none: Global"_s,
                               {}),
                    codeOption(u"--currency"_s, keCurrencyItems(), u"three-letter currency code"_s, u"usd"_s),
                    Option::choice(u"--source"_s, {u"cli"_s, u"gkp"_s},
                                   u"cli: Keyword Planner and clickstream data; gkp: Keyword Planner only"_s, u"cli"_s)},
                   TableId::KE) {}

std::optional<Query> KeDataCommand::query(const Context& c, Workbench& bench, int*) const {
  QStringList lines;
  // A list that cannot be read ends the command here, with the reason already on standard error
  // and no query.
  if (!readListFile(c.args.argument(u"KEYWORDS.txt"_s), &lines, c.err)) return std::nullopt;
  giveKeApiKey(bench);
  // The stream, not the context: `track add` asks for the query with a context of its own making.
  bench.ke().client.onCredits = [&err = c.err](const QString& label) { err << label << Qt::endl; };
  const QString country = c.args.value(u"--country"_s).trimmed();
  return Query{.tool = QueryTool::KeData,
               .terms = lines,
               .country = country.isEmpty() ? QString() : keItemCode(keCountryItems().at(keItemIndexForCode(keCountryItems(), country))),
               .currency = keItemCode(keCurrencyItems().at(keItemIndexForCode(keCurrencyItems(), c.args.value(u"--currency"_s)))),
               .source = c.args.value(u"--source"_s)};
}

}  // namespace tessaly::cli
