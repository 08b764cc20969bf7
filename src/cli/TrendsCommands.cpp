#include "TrendsCommands.h"

#include "AnnotationsFinish.h"
#include "StderrPort.h"
#include "OutputSession.h"
#include "TableOutput.h"

#include "tools/Workbench.h"
#include "trends/TrendCountries.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

// One-country entries go by their code, regions by their name: a code list such as "GB, IE"
// would need quoting in every script.
Option countryOption() {
  QStringList codes, regions;
  for (const QString& item : trendCountryItems()) {
    const QString code = trendDisplayCode(item);
    if (code.contains(u',')) regions << trendCountrySlug(item);
    else codes << code;
  }
  Option o = Option::text(u"--country"_s, u"C"_s,
                          u"a country code ("_s + codes.join(u", "_s) + u") or a region ("_s + regions.join(u", "_s) +
                              u"), case ignored"_s);
  o.defaultValue = u"US"_s;
  o.check = [](const QString& value) {
    return trendCountryIndex(value) >= 0 ? QString()
                                         : u"--country takes a country code such as US or a region such as "
                                           u"southern-europe"_s;
  };
  return o;
}

int countryIndex(const Context& c) {
  const int index = trendCountryIndex(c.args.value(u"--country"_s));
  return index >= 0 ? index : 0;
}

// Writes the table when the run added rows, then leaves the run's summary as the last line.
int finish(Workbench& bench, ResultsTable& grid, const Context& c) {
  const TrendsRunSummary& summary = bench.trends().client.lastSummary();
  int status = 1;
  if (summary.added > 0) {
    const QString target = c.args.value(u"-o"_s);
    if (writeTable(grid, target, c.err, &bench.settings())) {
      reportWritten(c.err, summary.added, target);
      status = 0;
    }
  }
  reportSummary(c.err, summary.text(), status != 0);
  return status;
}

int importRun(const Context& c, bool related) {
  QString memo;
  if (!readMemoFile(c.args.argument(u"KEYWORDS.txt"_s), &memo, c.err)) return 1;
  QStringList lines = memo.split(u'\n');
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"TrendGrid"_s);
  TrendsClient& client = bench.trends().client;
  const auto outcome = related ? client.GetTrendsDataRelated(grid, lines, countryIndex(c))
                               : client.GetTrendsDataKeywords(grid, lines, countryIndex(c));
  if (outcome == RunStart::Refused) return 1;
  return finish(bench, grid, c);
}

}  // namespace

TrendsGenerateCommand::TrendsGenerateCommand()
    : Command({u"trends"_s, u"generate"_s},
              u"Lists the Pinterest Trends terms that start with a seed phrase followed by each letter and digit."_s,
              {Argument::text(u"SEED"_s, u"the seed phrase"_s)}, {countryOption(), Option::output(u"TrendGrid"_s)}) {}

int TrendsGenerateCommand::run(const Context& c) const {
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"TrendGrid"_s);
  const auto outcome = bench.trends().client.TrendsBtnClick(grid, c.args.argument(u"SEED"_s), countryIndex(c));
  if (outcome == RunStart::Refused) return 1;
  return finish(bench, grid, c);
}

TrendsKeywordsCommand::TrendsKeywordsCommand()
    : Command({u"trends"_s, u"keywords"_s},
              u"Reads the Pinterest Trends history of each keyword phrase a file lists (exact terms only)."_s,
              {Argument::file(u"KEYWORDS.txt"_s, u"one keyword phrase per line"_s)},
              {countryOption(), Option::output(u"TrendGrid"_s)}) {}

int TrendsKeywordsCommand::run(const Context& c) const { return importRun(c, false); }

TrendsRelatedCommand::TrendsRelatedCommand()
    : Command({u"trends"_s, u"related"_s},
              u"Lists the terms Pinterest Trends relates to each keyword phrase a file lists, with their history."_s,
              {Argument::file(u"KEYWORDS.txt"_s, u"one keyword phrase per line"_s)},
              {countryOption(), Option::output(u"TrendGrid"_s)}) {}

int TrendsRelatedCommand::run(const Context& c) const { return importRun(c, true); }

TrendsLatestCommand::TrendsLatestCommand()
    : Command({u"trends"_s, u"latest"_s},
              u"Lists the current top trending Pinterest terms with a year of weekly history."_s, {},
              {countryOption(), Option::output(u"TrendGrid"_s)}) {}

int TrendsLatestCommand::run(const Context& c) const {
  StderrPort port(c.err);
  Workbench bench(port, c.globals.workbench());
  ResultsTable& grid = bench.freshTable(u"TrendGrid"_s);
  bench.trends().client.TrendsLatestBtnClick2(grid, countryIndex(c));
  return finish(bench, grid, c);
}

}  // namespace tessaly::cli
