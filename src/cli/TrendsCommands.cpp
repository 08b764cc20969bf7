/*
 * Defines the four `trends` subcommands as TableCommands. Each constructor sets the command words,
 * help, arguments, the shared --country option and the Trends table; each query() builds a Query
 * with its own QueryTool, its terms and the country, and TableCommand does the collecting and
 * writing. keywords and related read their phrases from a file through keywordLines, generate
 * passes the seed as its only term, and latest passes no terms at all.
 */
#include "TrendsCommands.h"

#include "ListInput.h"

#include "tools/Workbench.h"
#include "trends/TrendCountries.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

// One-country entries go by their code, regions by their name: a code list such as "GB, IE"
// would need quoting in every script.
Option countryOption() {
  // Built anew on each call from trendCountryItems, so the help text lists the entries in that
  // order; an entry whose display code holds a comma is listed by its slug.
  QStringList codes, regions;
  for (const QString& item : trendCountryItems()) {
    const QString code = trendDisplayCode(item);
    if (code.contains(u',')) regions << trendCountrySlug(item);
    else codes << code;
  }
  Option o = Option::text(u"--country"_s, u"C"_s,
                          u"a country code ("_s + codes.join(u", "_s) + u") or a region ("_s + regions.join(u", "_s) +
                              u"), case ignored"_s);
  // Without --country the query asks for US.
  o.defaultValue = u"US"_s;
  // An empty string means the value is accepted; any value for which trendCountryIndex returns a
  // negative index gets the message.
  o.check = [](const QString& value) {
    return trendCountryIndex(value) >= 0 ? QString()
                                         : u"--country takes a country code such as US or a region such as "
                                           u"southern-europe"_s;
  };
  return o;
}

// The list a file gives, as the import reads it: line ends without "\r", trailing blank lines dropped.
std::optional<QStringList> keywordLines(const Context& c) {
  QStringList lines;
  // readListFile is given c.err; when it fails, the query returns std::nullopt and nothing runs.
  if (!readListFile(c.args.argument(u"KEYWORDS.txt"_s), &lines, c.err)) return std::nullopt;
  // Strips one trailing carriage return from each line, so a CRLF line "cats\r" becomes the term
  // "cats".
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

std::optional<Query> trendsQuery(const Context& c, QueryTool tool, QStringList terms = {}) {
  // Always returns a value; the optional type lets each query() override return it as it is. The
  // country is the option's value, "US" when none was given.
  return Query{.tool = tool, .terms = std::move(terms), .country = c.args.value(u"--country"_s)};
}

}  // namespace

TrendsGenerateCommand::TrendsGenerateCommand()
    : TableCommand({u"trends"_s, u"generate"_s},
                   u"Lists the Pinterest Trends terms that start with a seed phrase followed by each letter and digit."_s,
                   {Argument::text(u"SEED"_s, u"the seed phrase"_s)}, {countryOption()}, TableId::Trends) {}

// The seed phrase is the only term; the workbench and the status pointer are not used.
std::optional<Query> TrendsGenerateCommand::query(const Context& c, Workbench&, int*) const {
  return trendsQuery(c, QueryTool::TrendsGenerate, {c.args.argument(u"SEED"_s)});
}

TrendsKeywordsCommand::TrendsKeywordsCommand()
    : TableCommand({u"trends"_s, u"keywords"_s},
                   u"Reads the Pinterest Trends history of each keyword phrase a file lists (exact terms only)."_s,
                   {Argument::file(u"KEYWORDS.txt"_s, u"one keyword phrase per line"_s)},
                   {countryOption()}, TableId::Trends) {}

std::optional<Query> TrendsKeywordsCommand::query(const Context& c, Workbench&, int*) const {
  const std::optional<QStringList> lines = keywordLines(c);
  // std::nullopt when the keyword file could not be read.
  return lines ? trendsQuery(c, QueryTool::TrendsKeywords, *lines) : std::nullopt;
}

TrendsRelatedCommand::TrendsRelatedCommand()
    : TableCommand({u"trends"_s, u"related"_s},
                   u"Lists the terms Pinterest Trends relates to each keyword phrase a file lists, with their history."_s,
                   {Argument::file(u"KEYWORDS.txt"_s, u"one keyword phrase per line"_s)},
                   {countryOption()}, TableId::Trends) {}

std::optional<Query> TrendsRelatedCommand::query(const Context& c, Workbench&, int*) const {
  const std::optional<QStringList> lines = keywordLines(c);
  return lines ? trendsQuery(c, QueryTool::TrendsRelated, *lines) : std::nullopt;
}

TrendsLatestCommand::TrendsLatestCommand()
    : TableCommand({u"trends"_s, u"latest"_s},
                   u"Lists the current top trending Pinterest terms with a year of weekly history."_s, {},
                   {countryOption()}, TableId::Trends) {}

std::optional<Query> TrendsLatestCommand::query(const Context& c, Workbench&, int*) const {
  // No terms: the latest list needs only the country.
  return trendsQuery(c, QueryTool::TrendsLatest);
}

}  // namespace tessaly::cli
