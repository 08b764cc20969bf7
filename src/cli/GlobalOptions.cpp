/*
 * Keeps each global option's declaration beside the function that stores its value, so help order
 * and parsing come from one list. declarations() hands the parser and the help only the Option
 * parts, in list order. from() walks the same list after parsing and calls each apply whose option
 * was given, leaving the GlobalOptions defaults for the rest. Most values land in the host
 * overrides the workbench gets; threads, the whole-command limit, quiet, plain numbers and the
 * standard-output format are fields of their own.
 */
#include "GlobalOptions.h"

#include "core/SettingKeys.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

// An option paired with where its value goes; a null apply marks an option that puts nothing into
// GlobalOptions.
struct GlobalOption {
  Option option;
  void (*apply)(GlobalOptions&, const QString&);
};

const QList<GlobalOption>& table() {
  // Built once, on the first call, and shared by both functions, so their order always agrees.
  static const QList<GlobalOption> list = {
      {Option::text(u"--pinterest-url"_s, u"U"_s, u"the Pinterest site root"_s),
       [](GlobalOptions& g, const QString& v) { g.overrides.pinterest = v; }},
      {Option::text(u"--trends-url"_s, u"U"_s, u"the Pinterest Trends root"_s),
       [](GlobalOptions& g, const QString& v) { g.overrides.trends = v; }},
      {Option::text(u"--ke-url"_s, u"U"_s, u"the Keywords Everywhere root"_s),
       [](GlobalOptions& g, const QString& v) { g.overrides.keywordsEverywhere = v; }},
      {Option::text(u"--shortlink-prefix"_s, u"U"_s, u"scheme and host of short pin links"_s),
       [](GlobalOptions& g, const QString& v) { g.overrides.shortlinkPrefix = v; }},
      {Option::text(u"--data-dir"_s, u"D"_s, u"the folder of settings and data"_s),
       [](GlobalOptions& g, const QString& v) { g.overrides.dataDir = v; }},
      {Option::integer(u"--threads"_s, u"N"_s, u"requests at once (details, searches ahead, downloads)"_s,
                       setting::NumThreads.min, setting::NumThreads.max,
                       u"the \"%1\" setting"_s.arg(setting::NumThreads.name())),
       [](GlobalOptions& g, const QString& v) { g.threads = v.toInt(); }},
      {Option::integer(u"--timeout"_s, u"S"_s,
                       u"seconds one request may take in all: a page or an answer S, a picture or video "
                       "%1 x S; also how long a connection or a stalled answer is waited for"_s
                           .arg(NetworkOptions::defaultMediaTimeoutFactor),
                       setting::RequestTimeout.min, setting::RequestTimeout.max,
                       u"the \"%1\" setting, %2 s"_s.arg(setting::RequestTimeout.name())
                           .arg(setting::RequestTimeout.defaultValue)),
       [](GlobalOptions& g, const QString& v) { g.overrides.timeoutSeconds = v.toInt(); }},
      {Option::integer(u"--max-time"_s, u"S"_s,
                       u"seconds the whole command may take; a run cut short writes what it collected "
                       "(exit 3) or fails (exit 1)"_s,
                       1, 7 * 24 * 3600, u"no limit"_s),
       [](GlobalOptions& g, const QString& v) { g.maxTimeSeconds = v.toInt(); }},
      {Option::text(u"--proxy"_s, u"URL"_s, u"send every request through this proxy"_s),
       [](GlobalOptions& g, const QString& v) { g.overrides.proxy = v; }},
      {Option::flag(u"--quiet"_s, u"say nothing on standard error but errors"_s),
       [](GlobalOptions& g, const QString&) { g.quiet = true; }},
      {Option::flag(u"--plain-numbers"_s, u"CSV and TXT: counts without thousands separators (185659, not 185,659)"_s),
       [](GlobalOptions& g, const QString&) { g.plainNumbers = true; }},
      {Option::choice(u"--format"_s, {u"csv"_s, u"jsonl"_s}, u"what -o - writes on standard output"_s, u"csv"_s),
       [](GlobalOptions& g, const QString& v) { g.format = v; }},
      {Option::flag(u"--version"_s, u"print the version and exit"_s), nullptr},
      {Option::flag(u"--help"_s, u"print this help and exit"_s), nullptr},
  };
  return list;
}

}  // namespace

QList<Option> GlobalOptions::declarations() {
  QList<Option> options;
  for (const GlobalOption& g : table()) options << g.option;
  return options;
}

GlobalOptions GlobalOptions::from(const ParsedArgs& args) {
  GlobalOptions globals;
  // Integer values are read with toInt without a check here, because each value has already passed
  // its declared range check; --max-time, for example, only allows 1 to 604800, which is a week of
  // seconds. A flag's apply ignores the value it is handed.
  for (const GlobalOption& g : table())
    if (g.apply && args.isSet(g.option.name)) g.apply(globals, args.value(g.option.name));
  return globals;
}

}  // namespace tessaly::cli
