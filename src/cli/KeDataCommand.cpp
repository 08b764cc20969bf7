#include "KeDataCommand.h"

#include "ListInput.h"

#include "StderrPort.h"
#include "OutputSession.h"
#include "TableOutput.h"

#include "UserSecrets.h"
#include "keywords/KeLists.h"
#include "tools/Workbench.h"

#include <QFile>

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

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

// The environment first, then where the window keeps the key: the keychain, or the file kept
// in the data folder when the desktop has no keychain.
QString apiKey(const QString& dataDir) {
  const QString fromEnvironment = qEnvironmentVariable(KeDataCommand::keyVariable).trimmed();
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  return userSecrets(dataDir)->read(kKeywordsEverywhereAccount).trimmed();
}

}  // namespace

KeDataCommand::KeDataCommand()
    : Command({u"ke"_s, u"data"_s},
              u"Asks Keywords Everywhere for each keyword's volume and history (key: TESSALY_KE_API_KEY, "
              u"the keychain or the data folder's credentials file)."_s,
              {Argument::file(u"KEYWORDS.txt"_s, u"one keyword phrase per line"_s)},
              {codeOption(u"--country"_s, keCountryItems(), u"country code: au, ca, in, nz, za, uk or us; none: Global"_s,
                          {}),
               codeOption(u"--currency"_s, keCurrencyItems(), u"three-letter currency code"_s, u"usd"_s),
               Option::choice(u"--source"_s, {u"cli"_s, u"gkp"_s},
                              u"cli: Keyword Planner and clickstream data; gkp: Keyword Planner only"_s, u"cli"_s),
               Option::output(TableId::KE)}) {}

int KeDataCommand::run(const Context& c) const {
  QStringList lines;
  if (!readListFile(c.args.argument(u"KEYWORDS.txt"_s), &lines, c.err)) return 1;

  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(TableId::KE);
  bench.ke().client.onCredits = [&c](const QString& label) { c.err << label << Qt::endl; };

  KeRequestOptions options;
  const QString country = c.args.value(u"--country"_s).trimmed();
  const int countryIndex = country.isEmpty() ? keDefaultCountryIndex : keItemIndexForCode(keCountryItems(), country);
  options.country = keItemCode(keCountryItems().at(countryIndex));
  options.countryDisplay = keCountryDisplay(keCountryItems().at(countryIndex));
  options.currency = keItemCode(keCurrencyItems().at(keItemIndexForCode(keCurrencyItems(), c.args.value(u"--currency"_s))));
  options.dataSource = c.args.value(u"--source"_s);

  bench.ke().client.addKeywords(grid, lines);
  const KeRunSummary summary = bench.ke().client.GetDataBtnClick(grid, apiKey(bench.settings().DataDir), options);
  if (summary.refused || summary.filled == 0) {
    c.err << summary.text() << Qt::endl;
    return 1;
  }
  const bool written = writeTable(grid, c.args.value(u"-o"_s), c.err, &bench.settings());
  if (written) reportWritten(c.err, summary.filled, c.args.value(u"-o"_s));
  // Scripts read the summary as the last line, whatever happened to the file.
  reportSummary(c.err, summary.text(), !written || summary.failedRequests != 0);
  return written && summary.failedRequests == 0 ? 0 : 1;
}

}  // namespace tessaly::cli
