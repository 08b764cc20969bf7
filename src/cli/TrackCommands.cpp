/*
 * Carries out the `track` subcommands against a history store of saved queries and their runs.
 * `add` parses a collecting command's words with that command's own parser and stores its query
 * under a name, optionally with an interval. `list`, `run`, `diff`, `history`, `export` and
 * `remove` look a search up by its trimmed name and work on its runs. Each `run` method builds a
 * Session and must call `open` before it uses the store. Writes to "-" go through the current
 * OutputSession, while files go through QSaveFile. Exit status is 0 on success, 1 on a failure,
 * and 2 when `add` meets a usage error.
 */
#include "TrackCommands.h"

#include "CommandLine.h"
#include "CommandTable.h"
#include "HelpText.h"
#include "OutputSession.h"
#include "StderrPort.h"
#include "TableCommand.h"
#include "TableOutput.h"
#include "UserSecrets.h"
#include "core/AppSettings.h"

#include "table/ResultsTable.h"
#include "tools/Workbench.h"
#include "tracking/Schedule.h"
#include "tracking/HistoryStore.h"
#include "tracking/ItemHistory.h"
#include "tracking/TableSnapshot.h"
#include "tracking/Tracker.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <climits>

namespace tessaly::cli {

using namespace Qt::StringLiterals;
using namespace tessaly::tracking;

namespace {

// Intervals are counted in seconds.
constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * kHour;

// The standard port, keeping the last thing it had to say: the reason a run did not start is
// kept with the run.
class TrackPort : public StderrPort {
public:
  using StderrPort::StderrPort;
  void warning(const QString& text) override {
    last = text;
    StderrPort::warning(text);
  }
  void error(const QString& text) override {
    last = text;
    StderrPort::error(text);
  }
  // In `track run`, the explainer reads this after each run and it is cleared before the next one,
  // so it only ever holds the current run's message.
  QString last;
};

// What every track command works on: a workbench for the settings and the tools, and the store.
struct Session {
  // `port` is declared before `bench`, so it is constructed first and can be handed to the
  // workbench; reordering the members would pass in an unconstructed port.
  explicit Session(const Context& c) : port(c.err), bench(port, c.globals.workbench()) { giveKeApiKey(bench); }
  bool open(QTextStream& err) {
    const std::unique_ptr<SecretStore> secrets = userSecrets(bench.settings().DataDir);
    if (store.openConfigured(bench.settings(), secrets.get())) return true;
    err << "tessaly-cli: " << store.error() << Qt::endl;
    return false;
  }
  std::optional<SavedQuery> find(const QString& name, QTextStream& err) {
    // The lookup uses the trimmed name, but the error message repeats the text exactly as it was
    // typed.
    std::optional<SavedQuery> q = store.query(name.trimmed());  // as `track add` saved it
    if (!q)
      err << "tessaly-cli: no tracked search is named \"" << name << "\" in " << store.shownLocation()
          << " (tessaly-cli track list shows them)" << Qt::endl;
    return q;
  }
  TrackPort port;
  Workbench bench;
  HistoryStore store;
};

Argument nameArgument() {
  return Argument::text(u"NAME"_s, u"the tracked search's name, as track list shows it"_s);
}

// A name or a term as the terminal may show it: control characters (an escape sequence could
// retitle or clear the user's terminal) written as \xHH.
QString shown(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    // C0 controls, DEL and C1 controls are escaped as two upper-case hex digits. ESC becomes
    // "\x1B" and U+0085 becomes "\x85", while U+00A0 and above pass through unchanged.
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
      out += u"\\x"_s + QString::number(u, 16).toUpper().rightJustified(2, u'0');
    else
      out += ch;
  }
  return out;
}

QString quotedTerm(const QString& raw) {
  const QString text = shown(raw);
  // Quoting applies when the shown text has a space or is empty: `boho bedroom` becomes "boho
  // bedroom" in quotes, and an empty term becomes "".
  return text.contains(u' ') || text.isEmpty() ? u'"' + text + u'"' : text;
}

// "pins search \"boho bedroom\" --total 50"
QString describe(const Query& q) {
  QStringList parts{queryToolName(q.tool)};
  // A single term is shown quoted as needed, while several terms are shown only by their count,
  // for example "(3 lines)".
  if (q.terms.size() == 1) parts << quotedTerm(q.terms.first());
  else if (q.terms.size() > 1) parts << u'(' + QString::number(q.terms.size()) + u" lines)"_s;
  const QJsonObject json = q.toJson();
  // Only keys present in the query's JSON are shown. Their defaults (scope pins, an empty country,
  // currency usd, source cli) are left out, and a total of 0 is shown as "all".
  if (json.contains(u"scope"_s) && q.scope != u"pins"_s) parts << u"--scope "_s + q.scope;
  if (json.contains(u"total"_s)) parts << u"--total "_s + (q.total == 0 ? u"all"_s : QString::number(q.total));
  if (json.contains(u"range"_s)) parts << u"--range "_s + QString::number(q.range);
  if (json.contains(u"country"_s) && !q.country.isEmpty()) parts << u"--country "_s + q.country;
  if (json.contains(u"currency"_s) && q.currency != u"usd"_s) parts << u"--currency "_s + q.currency;
  if (json.contains(u"source"_s) && q.source != u"cli"_s) parts << u"--source "_s + q.source;
  return parts.join(u' ');
}

QString describe(const SavedQuery& saved) {
  const std::optional<Query> q = Tracker::readQuery(saved);
  // A saved query that no longer reads back is still listed, by its stored tool name.
  return q ? describe(*q) : saved.tool + u" (cannot run in this version)"_s;
}

// An invalid time gives an empty string rather than a malformed date.
QString isoTime(const QDateTime& t) { return t.isValid() ? t.toUTC().toString(Qt::ISODate) : QString(); }

// Columns padded to their widest cell; the last column as it is.
QString aligned(const QList<QStringList>& rows) {
  // Widths are tracked per column index, and rows may have different lengths.
  QList<qsizetype> widths;
  for (const QStringList& r : rows)
    for (qsizetype i = 0; i < r.size(); ++i) {
      if (widths.size() <= i) widths << 0;
      widths[i] = qMax(widths[i], r[i].size());
    }
  QString text;
  for (const QStringList& r : rows) {
    QString line;
    // Every column but the last is padded to its width plus two. For rows ["NAME","EVERY"] and
    // ["a","1d"], column 0 is padded to 6, so "a" is followed by five spaces. Trimming drops
    // trailing spaces when a last cell is empty.
    for (qsizetype i = 0; i < r.size(); ++i) line += i + 1 < r.size() ? r[i].leftJustified(widths[i] + 2) : r[i];
    text += line.trimmed() + u'\n';
  }
  return text;
}

// "-" or a name ending in one of `extensions`.
ValueCheck outputCheck(const QStringList& extensions) {
  // The check returns an empty string to accept a value. On rejection the message lists the dotted
  // extensions, for example "OUT must end in .csv or .jsonl". The extension comparison is
  // case-insensitive.
  return [extensions](const QString& value) {
    if (isStandardOutput(value)) return QString();
    const QString ext = QFileInfo(value).suffix().toLower();
    QStringList dotted;
    for (const QString& e : extensions) dotted << u'.' + e;
    return extensions.contains(ext) ? QString() : u"OUT must end in "_s + dotted.join(u" or "_s);
  };
}

// Writes `bytes` to `target` whole or not at all, or for "-" to standard output.
bool writeBytes(const QString& target, const QByteArray& bytes, QTextStream& err) {
  if (isStandardOutput(target)) {
    const OutputSession& session = OutputSession::current();
    if (session.stdoutDevice) {
      // The raw device must take every byte; a short write falls through to the error below.
      if (session.stdoutDevice->write(bytes) == bytes.size()) return true;
    } else if (session.out) {
      *session.out << QString::fromUtf8(bytes);
      session.out->flush();
      return true;
    }
    err << "tessaly-cli: could not write to standard output" << Qt::endl;
    return false;
  }
  QSaveFile file(target);
  // The steps short-circuit, so a failed open or a short write skips the commit. The target only
  // appears or changes at commit.
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
  file.cancelWriting();
  err << "tessaly-cli: could not write " << target << Qt::endl;
  return false;
}

bool wantsJsonLines(const QString& target) {
  // For standard output the run's --format decides; for a file the ".jsonl" extension decides, in
  // any case. Every other target gets CSV.
  if (isStandardOutput(target)) return OutputSession::current().format == u"jsonl"_s;
  return QFileInfo(target).suffix().compare(u"jsonl"_s, Qt::CaseInsensitive) == 0;
}

// Compact form plus a newline gives one JSON object per line.
QByteArray jsonLine(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n'; }

}  // namespace

// ---- intervals -------------------------------------------------------------------------------

std::optional<qint64> parseInterval(const QString& text) {
  // The text is 1 to 4 digits and one unit (h, d or w), in any case, with spaces allowed around
  // it. "2w" gives 2 × 7 × 86400 = 1209600 seconds. "0h" is rejected, as is anything over 366
  // days: "52w" (364 days) passes and "53w" (371 days) does not.
  static const QRegularExpression form(u"^\\s*(\\d{1,4})\\s*([hdw])\\s*$"_s, QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const qint64 n = m.captured(1).toLongLong();
  const QChar unit = m.captured(2).at(0).toLower();
  const qint64 seconds = n * (unit == u'h' ? kHour : unit == u'd' ? kDay : 7 * kDay);
  if (seconds <= 0 || seconds > 366 * kDay) return std::nullopt;
  return seconds;
}

// ---- track add -------------------------------------------------------------------------------

TrackAddCommand::TrackAddCommand()
    : Command({u"track"_s, u"add"_s},
              u"Saves a search to track: any collecting command with its arguments and options, without -o."_s,
              {Argument::text(u"TOOL-COMMAND"_s, u"the collecting command's words: pins search, boards user, trends latest, ..."_s),
               Argument{u"ARGS"_s, u"that command's arguments and options, as it takes them"_s, false, true, false, {}, true}},
              {Option{u"--name"_s, u"N"_s, u"the name to track it by"_s, {}, true,
                      [](const QString& v) { return v.trimmed().isEmpty() ? u"--name is empty"_s : QString(); }},
               Option{u"--every"_s, u"PERIOD"_s,
                      u"how often track run --due runs it: hours, days or weeks (12h, 1d, 7d, 2w); without it only on request"_s,
                      {}, false,
                      [](const QString& v) {
                        // Because --every is validated here at parse time, `run` can read it with
                        // value_or(0).
                        return parseInterval(v) ? QString() : u"--every takes hours, days or weeks up to a year: 12h, 1d, 7d, 2w"_s;
                      }}}) {}

// Among table-collecting commands, the one whose words are a prefix of `words` and that has the
// most words wins. If both "pins" and "pins search" were such commands, "pins search x" would pick
// "pins search". `*nameWords` gets that word count, so the remaining words are the tool's own
// arguments.
const TableCommand* TrackAddCommand::toolFor(const QStringList& words, qsizetype* nameWords) {
  const TableCommand* best = nullptr;
  for (const auto& c : commandTable()) {
    const auto* table = dynamic_cast<const TableCommand*>(c.get());
    if (!table || words.mid(0, c->words().size()) != c->words()) continue;
    if (!best || c->words().size() > best->words().size()) best = table;
  }
  if (best && nameWords) *nameWords = best->words().size();
  return best;
}

namespace {

QStringList toolWords(const ParsedArgs& args) {
  // TOOL-COMMAND holds one word and ARGS the rest; together they rebuild the command line as it
  // was typed.
  return QStringList{args.argument(u"TOOL-COMMAND"_s)} + args.arguments(u"ARGS"_s);
}

}  // namespace

QString TrackAddCommand::crossCheck(const ParsedArgs& args) const {
  const QStringList words = toolWords(args);
  qsizetype nameWords = 0;
  // `run` dereferences toolFor's result without testing it, so an unknown command has to be
  // rejected here.
  if (!toolFor(words, &nameWords)) {
    QStringList names;
    for (const auto& c : commandTable())
      if (dynamic_cast<const TableCommand*>(c.get())) names << c->name();
    return u"TOOL-COMMAND must be a command that collects a table ("_s + names.join(u", "_s) + u')';
  }
  // Scanning stops at "--", so any "-o" after it counts as a value, not the option. Both the "-o
  // OUT" and "-o=OUT" forms are refused.
  for (qsizetype i = nameWords; i < words.size() && words[i] != u"--"_s; ++i)
    if (words[i] == u"-o"_s || words[i].startsWith(u"-o="_s))
      return u"-o is not used: a tracked search keeps its results in the history store (track diff and track "
             "export write them)"_s;
  return {};
}

int TrackAddCommand::run(const Context& c) const {
  const QStringList words = toolWords(c.args);
  qsizetype nameWords = 0;
  const TableCommand* tool = toolFor(words, &nameWords);
  ParsedArgs toolArgs;
  bool help = false;
  // The words after the command's name go through the collecting command's own parser, so its
  // options and value checks apply unchanged.
  const QString problem = CommandLine::parseCommandWords(*tool, words.mid(nameWords), toolArgs, &help, {u"-o"_s});
  if (help) {
    // Help asked for inside the tool's words shows the collecting command's help, not this
    // command's.
    c.out << commandHelp(*tool);
    return 0;
  }
  // The collecting command's own message, pointing at its own help.
  if (!problem.isEmpty()) {
    writeUsageError(c.err, tool->name(), problem);
    // A usage error exits with 2, unlike the runtime failures below, which exit with 1.
    return 2;
  }
  if (!inputFilesExist(*tool, toolArgs, c.err)) return 1;

  Session s(c);
  if (!s.open(c.err)) return 1;
  const QString name = c.args.value(u"--name"_s).trimmed();
  int status = 1;
  // The Context is rebuilt around the tool and its parsed arguments, so `query` reads them as if
  // that command had been run. `status` starts at 1 unless query sets another value.
  const std::optional<Query> query = tool->query(Context{*tool, c.globals, toolArgs, c.out, c.err}, s.bench, &status);
  if (!query) return status;
  const qint64 interval = c.args.isSet(u"--every"_s) ? parseInterval(c.args.value(u"--every"_s)).value_or(0) : 0;
  SavedQuery saved{0, name, queryToolName(query->tool), Tracker::queryText(*query), interval};
  QString why;
  // The stored text must read back as a query; a search that would fail later is refused before
  // anything is stored.
  if (!Tracker::readQuery(saved, &why)) {
    c.err << "tessaly-cli: this search cannot be tracked: " << why << Qt::endl;
    return 1;
  }
  if (!s.store.addQuery(saved)) {
    c.err << "tessaly-cli: " << s.store.error() << Qt::endl;
    return 1;
  }
  // The name is shown escaped, because it is user text going to the terminal.
  c.out << "Tracking \"" << shown(name) << "\": " << describe(*query)
        << (interval > 0 ? u", every "_s + intervalText(interval) : u", on request"_s) << Qt::endl;
  return 0;
}

// ---- track list ------------------------------------------------------------------------------

TrackListCommand::TrackListCommand()
    : Command({u"track"_s, u"list"_s},
              u"Lists the tracked searches with their last run and when each is due, or one search's runs."_s,
              {Argument{u"NAME"_s, u"a tracked search: list its runs instead"_s, false, false, false, {}}}, {}) {}

int TrackListCommand::run(const Context& c) const {
  Session s(c);
  if (!s.open(c.err)) return 1;
  if (!c.args.arguments(u"NAME"_s).isEmpty()) {
    const std::optional<SavedQuery> q = s.find(c.args.argument(u"NAME"_s), c.err);
    if (!q) return 1;
    QList<QStringList> rows{{u"RUN"_s, u"STARTED"_s, u"ENDED"_s, u"STATUS"_s, u"SUMMARY"_s}};
    for (const RunInfo& r : s.store.runs(q->id))
      rows << QStringList{QString::number(r.id), localTimeText(r.started), localTimeText(r.ended), runStatusName(r.status),
                          r.summary.simplified()};
    c.out << shown(q->name) << ": " << describe(*q) << Qt::endl;
    // Only the header row means the search has no runs.
    if (rows.size() == 1) c.out << "No runs yet (tessaly-cli track run " << quotedTerm(q->name) << ")." << Qt::endl;
    else c.out << aligned(rows);
    return 0;
  }

  const QList<SavedQuery> queries = s.store.queries();
  if (queries.isEmpty()) {
    // An empty list together with a store error means the read failed, not that nothing is
    // tracked.
    if (!s.store.error().isEmpty()) {
      c.err << "tessaly-cli: " << s.store.error() << Qt::endl;
      return 1;
    }
    c.out << "No tracked searches in " << s.store.shownLocation() << "; add one with tessaly-cli track add." << Qt::endl;
    return 0;
  }
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QList<QStringList> rows{{u"NAME"_s, u"EVERY"_s, u"RUNS"_s, u"LAST RUN"_s, u"STATUS"_s, u"NEXT DUE"_s, u"SEARCH"_s}};
  for (const SavedQuery& q : queries) {
    const QList<RunInfo> runs = s.store.runs(q.id);
    // The pointer into `runs` stays valid because `runs` outlives this iteration; the list's last
    // entry is taken as the latest run.
    const RunInfo* last = runs.isEmpty() ? nullptr : &runs.last();
    const QString due = dueText(q.intervalSeconds, last, now);
    rows << QStringList{shown(q.name),
                        q.intervalSeconds > 0 ? intervalText(q.intervalSeconds) : u"-"_s,
                        QString::number(runs.size()),
                        last ? localTimeText(last->started) : u"never"_s,
                        last ? runStatusName(last->status) : u"-"_s,
                        due,
                        describe(q)};
  }
  c.out << aligned(rows);
  return 0;
}

// ---- track run -------------------------------------------------------------------------------

TrackRunCommand::TrackRunCommand()
    : Command({u"track"_s, u"run"_s},
              u"Runs tracked searches now and keeps what they saw: the named ones, all, or those due."_s,
              {Argument{u"NAME"_s, u"a tracked search to run"_s, false, true, false, {}}},
              {Option::flag(u"--all"_s, u"run every tracked search"_s),
               Option::flag(u"--due"_s,
                            u"run those due: never run, last attempt not ok (failed, stopped, interrupted), or the "
                            "interval passed since the last ok run (for a timer; two at once never run one search "
                            "twice)"_s)}) {}

QString TrackRunCommand::crossCheck(const ParsedArgs& args) const {
  // Exactly one of NAME..., --all or --due must be given.
  const int given = int(!args.arguments(u"NAME"_s).isEmpty()) + int(args.isSet(u"--all"_s)) + int(args.isSet(u"--due"_s));
  if (given == 0) return u"needs NAME..., --all or --due"_s;
  if (given > 1) return u"takes NAME..., --all or --due, one of them"_s;
  return {};
}

int TrackRunCommand::run(const Context& c) const {
  Session s(c);
  if (!s.open(c.err)) return 1;
  Tracker tracker(s.bench, s.store);
  // The explainer reads the port's last message by reference, so it sees whatever was reported
  // during the run in progress; `s` outlives `tracker`.
  tracker.setExplainer([&s] { return s.port.last; });

  struct Planned {
    SavedQuery query;
    // A claimed run is the run id the store reserved for a due search; 0 means the run is not
    // claimed.
    qint64 claimed = 0;
  };
  QList<Planned> plan;
  bool failed = false;
  if (c.args.isSet(u"--due"_s)) {
    const std::optional<QList<ClaimedRun>> claims = s.store.claimDueRuns();
    if (!claims) {
      c.err << "tessaly-cli: " << s.store.error() << Qt::endl;
      return 1;
    }
    const QList<SavedQuery> all = s.store.queries();
    // Claims are matched to queries by id, and a claim with no matching query adds nothing to the
    // plan.
    for (const ClaimedRun& claim : *claims)
      for (const SavedQuery& q : all)
        if (q.id == claim.queryId) plan << Planned{q, claim.runId};
    if (plan.isEmpty()) {
      // Nothing being due is not a failure: the exit is 0, and with --quiet nothing is printed.
      if (!OutputSession::current().quiet) c.out << "No tracked search is due." << Qt::endl;
      return 0;
    }
  } else if (c.args.isSet(u"--all"_s)) {
    for (const SavedQuery& q : s.store.queries()) plan << Planned{q, 0};
    if (plan.isEmpty()) {
      // Unlike --due, --all with nothing tracked is an error.
      c.err << "tessaly-cli: no tracked searches in " << s.store.shownLocation() << Qt::endl;
      return 1;
    }
  } else {
    for (const QString& name : c.args.arguments(u"NAME"_s)) {
      // Unknown names are reported and mark the exit as failed, but the names that were found
      // still run.
      if (const std::optional<SavedQuery> q = s.find(name, c.err)) plan << Planned{*q, 0};
      else failed = true;
    }
  }

  for (const Planned& p : plan) {
    // Cleared so the explainer cannot report the previous search's message.
    s.port.last.clear();
    std::optional<TrackedRun> r;
    if (p.claimed > 0) r = tracker.runClaimed(p.query, p.claimed);
    else r = tracker.run(p.query);
    if (!r) {
      c.err << "tessaly-cli: " << p.query.name << ": " << s.store.error() << Qt::endl;
      failed = true;
      continue;
    }
    // Said only once the store has it: a run that could not be stored has no status to report.
    if (!r->stored) {
      c.err << "tessaly-cli: " << p.query.name << ": run " << r->runId << " was not stored: " << s.store.error()
            << Qt::endl;
      failed = true;
      continue;
    }
    c.out << p.query.name << ": run " << r->runId << ' ' << runStatusName(r->status) << ", " << r->items
          << (r->items == 1 ? " item" : " items") << (r->summary.isEmpty() ? u""_s : u". "_s + r->summary) << Qt::endl;
    // A status other than Ok gives exit 1, and the remaining searches still run.
    if (r->status != RunStatus::Ok) failed = true;
  }
  return failed ? 1 : 0;
}

// ---- track diff ------------------------------------------------------------------------------

TrackDiffCommand::TrackDiffCommand()
    : Command({u"track"_s, u"diff"_s},
              u"What changed between two runs of a tracked search (by default its last two): new, gone and "
              "not seen items, rank moves and each figure's change."_s,
              {nameArgument()},
              {Option::integer(u"--from"_s, u"RUN"_s, u"the earlier run, as track list NAME shows it"_s, 1, INT_MAX),
               Option::integer(u"--to"_s, u"RUN"_s, u"the later run (default: the last finished one)"_s, 1, INT_MAX),
               Option::output(TableId::Changes)}) {}

int TrackDiffCommand::run(const Context& c) const {
  Session s(c);
  if (!s.open(c.err)) return 1;
  const std::optional<SavedQuery> q = s.find(c.args.argument(u"NAME"_s), c.err);
  if (!q) return 1;
  // Positions in `finished`, not run ids, pick the pair; the options give ids, which `indexOf`
  // turns into positions.
  const QList<RunInfo> finished = s.store.finishedRuns(q->id);
  const auto indexOf = [&](const QString& option) -> std::optional<qsizetype> {
    const qint64 id = c.args.value(option).toLongLong();
    for (qsizetype i = 0; i < finished.size(); ++i)
      if (finished[i].id == id) return i;
    c.err << "tessaly-cli: run " << id << " is not a finished run of \"" << q->name << "\" (tessaly-cli track list "
          << quotedTerm(q->name) << " lists them)" << Qt::endl;
    return std::nullopt;
  };
  // `to` defaults to the last finished run, and `from` to the one before it. With finished ids
  // [3,5,8] the pair is runs 5 and 8. With one run, `from` stays empty; with none, `to` is -1.
  // Either case ends in the message below.
  std::optional<qsizetype> to = finished.size() - 1, from;
  if (c.args.isSet(u"--to"_s) && !(to = indexOf(u"--to"_s))) return 1;
  if (c.args.isSet(u"--from"_s)) {
    if (!(from = indexOf(u"--from"_s))) return 1;
  } else if (*to >= 1) {
    from = *to - 1;
  }
  if (!from || *to < 0) {
    c.err << "tessaly-cli: \"" << q->name << "\" has " << finished.size()
          << (finished.size() == 1 ? " finished run" : " finished runs")
          << "; a diff needs two (tessaly-cli track run " << quotedTerm(q->name) << ')' << Qt::endl;
    return 1;
  }
  const RunInfo& older = finished[*from];
  const RunInfo& newer = finished[*to];
  // Both snapshots must load before anything is diffed; either missing aborts with the store's
  // error.
  std::optional<Snapshot> runs[2] = {s.store.snapshot(older.id), s.store.snapshot(newer.id)};
  if (!runs[0] || !runs[1]) {
    c.err << "tessaly-cli: " << s.store.error() << Qt::endl;
    return 1;
  }
  const QList<ItemChange> changes = diffRuns(*runs[0], *runs[1]);
  ResultsTable& table = s.bench.freshTable(TableId::Changes);
  writeChanges(changes, table);
  const QString target = c.args.value(u"-o"_s);
  // The table is written before the summary lines, so a failed write prints no counts.
  if (!writeTable(table, target, c.err, &s.bench.settings())) return 1;

  const ChangeCounts n = countChanges(changes);
  // For a run that did not complete, items absent from it are counted as "not seen" rather than
  // gone or new; this notice says so.
  for (const RunInfo* r : {&older, &newer})
    if (!isComplete(r->status))
      c.err << "tessaly-cli: run " << r->id << " " << runStatusName(r->status)
            << ": items missing from it are \"not seen\", not new or gone" << Qt::endl;
  if (!OutputSession::current().quiet)
    c.err << "tessaly-cli: runs " << older.id << " and " << newer.id << ": " << n.added << " new, " << n.gone
          << " gone, " << n.kept << " kept, " << n.notSeen << " not seen" << Qt::endl;
  reportWritten(c.err, changes.size(), target);
  return 0;
}

// ---- track history ---------------------------------------------------------------------------

TrackHistoryCommand::TrackHistoryCommand()
    : Command({u"track"_s, u"history"_s}, u"One item's rank and figures over the runs of a tracked search."_s,
              {nameArgument(),
               Argument::text(u"ITEM"_s, u"the item's id as its table shows it: a pin, board or user id, a keyword"_s)},
              {Option{u"-o"_s, u"OUT"_s, u"the file to write, as its extension says: .csv or .jsonl; - for standard output"_s,
                      {}, true, outputCheck({u"csv"_s, u"jsonl"_s})}}) {}

int TrackHistoryCommand::run(const Context& c) const {
  Session s(c);
  if (!s.open(c.err)) return 1;
  const std::optional<SavedQuery> saved = s.find(c.args.argument(u"NAME"_s), c.err);
  if (!saved) return 1;
  QString why;
  const std::optional<Query> query = Tracker::readQuery(*saved, &why);
  if (!query) {
    c.err << "tessaly-cli: \"" << saved->name << "\" cannot be read by this version: " << why << Qt::endl;
    return 1;
  }
  const std::optional<TableFacts> facts = tableFacts(query->table());
  // When the query's table has no registered facts, items are looked up as pins.
  const ItemKind kind = facts ? facts->kind : ItemKind::Pin;
  const QString wanted = c.args.argument(u"ITEM"_s).trimmed();

  const auto seenAny = [](const QList<HistoryPoint>& points) {
    return std::any_of(points.begin(), points.end(), [](const HistoryPoint& p) { return p.seen; });
  };
  QString key = wanted;
  std::optional<QList<HistoryPoint>> points = s.store.history(saved->id, kind, key);
  if (!points) {
    c.err << "tessaly-cli: " << s.store.error() << Qt::endl;
    return 1;
  }
  // No point marked as seen means the exact key never matched, so a keyword with a country suffix
  // is tried next.
  if (!seenAny(*points)) {
    // Keywords of trends tables are kept with their country ("boho bedroom (US)"): a bare keyword
    // names the one the latest run that has it saw.
    QStringList matches;
    const QList<RunInfo> runs = s.store.runs(saved->id);
    // Runs are searched newest first, stopping at the first run with any key that starts with the
    // word plus " (". For "boho bedroom", "boho bedroom (US)" matches, and a run holding both a US
    // and a GB entry makes the name ambiguous. Snapshots that fail to load are skipped.
    for (auto r = runs.crbegin(); r != runs.crend() && matches.isEmpty(); ++r)
      if (const std::optional<Snapshot> snap = s.store.snapshot(r->id))
        for (const Observation& o : snap->items)
          if (o.key.startsWith(wanted + u" ("_s, Qt::CaseInsensitive)) matches << o.key;
    if (matches.size() > 1) {
      c.err << "tessaly-cli: " << wanted << " names several items: \"" << matches.join(u"\", \""_s)
            << "\"; give one of them" << Qt::endl;
      return 1;
    }
    if (matches.isEmpty()) {
      c.err << "tessaly-cli: no run of \"" << saved->name << "\" saw " << wanted << Qt::endl;
      return 1;
    }
    key = matches.first();
    // History is read again under the full key that matched.
    points = s.store.history(saved->id, kind, key);
    if (!points) {
      c.err << "tessaly-cli: " << s.store.error() << Qt::endl;
      return 1;
    }
  }

  const ItemHistory history{key, trackedFigures(query->table()), *points};
  const QString target = c.args.value(u"-o"_s);
  const QByteArray bytes = wantsJsonLines(target)
                               ? historyJsonLines(history)
                               : historyCsv(history, s.bench.settings().CsvFormulaGuard(), !isStandardOutput(target));
  if (!writeBytes(target, bytes, c.err)) return 1;
  // The reported count is the number of history points, one per run.
  reportWritten(c.err, points->size(), target);
  return 0;
}

// ---- track export ----------------------------------------------------------------------------

TrackExportCommand::TrackExportCommand()
    : Command({u"track"_s, u"export"_s},
              u"Writes a tracked search and every run of it as JSON Lines: one object per run with the items it saw."_s,
              {nameArgument()},
              {Option{u"-o"_s, u"OUT"_s, u"the file to write: .jsonl; - for standard output"_s, {}, true,
                      outputCheck({u"jsonl"_s})}}) {}

int TrackExportCommand::run(const Context& c) const {
  Session s(c);
  if (!s.open(c.err)) return 1;
  const std::optional<SavedQuery> saved = s.find(c.args.argument(u"NAME"_s), c.err);
  if (!saved) return 1;
  // Saved text that does not parse as an object gives an empty object here rather than an error.
  const QJsonObject search = QJsonDocument::fromJson(saved->json.toUtf8()).object();
  QByteArray bytes;
  const QList<RunInfo> runs = s.store.runs(saved->id);
  // The whole export is built in memory before writing, so a snapshot that fails to load means no
  // file is written at all.
  for (const RunInfo& r : runs) {
    const std::optional<Snapshot> snap = s.store.snapshot(r.id);
    if (!snap) {
      c.err << "tessaly-cli: " << s.store.error() << Qt::endl;
      return 1;
    }
    QJsonArray items;
    for (const Observation& o : snap->items) {
      QJsonObject item{{u"kind"_s, itemKindName(o.kind)}, {u"id"_s, o.key}, {u"label"_s, o.label},
                       {u"rank"_s, o.rank},          {u"mine"_s, o.mine}};
      for (Figure f : allFigures())
        if (o.figures[f]) item.insert(QLatin1String(figureColumn(f)), figureJson(f, o.figures[f]));
      items.append(item);
    }
    // Each line is one run. "every" is null for on-request searches, and "ended" is null when the
    // run has no valid end time.
    bytes += jsonLine({{u"query"_s, saved->name},
                       {u"tool"_s, saved->tool},
                       {u"search"_s, search},
                       {u"every"_s, saved->intervalSeconds > 0 ? QJsonValue(intervalText(saved->intervalSeconds))
                                                               : QJsonValue::Null},
                       {u"run"_s, r.id},
                       {u"started"_s, isoTime(r.started)},
                       {u"ended"_s, r.ended.isValid() ? QJsonValue(isoTime(r.ended)) : QJsonValue::Null},
                       {u"status"_s, runStatusName(r.status)},
                       {u"summary"_s, r.summary},
                       {u"items"_s, items}});
  }
  const QString target = c.args.value(u"-o"_s);
  if (!writeBytes(target, bytes, c.err)) return 1;
  reportWritten(c.err, runs.size(), target);
  return 0;
}

// ---- track remove ----------------------------------------------------------------------------

TrackRemoveCommand::TrackRemoveCommand()
    : Command({u"track"_s, u"remove"_s}, u"Removes a tracked search with all its runs."_s, {nameArgument()}, {}) {}

int TrackRemoveCommand::run(const Context& c) const {
  Session s(c);
  if (!s.open(c.err)) return 1;
  const std::optional<SavedQuery> q = s.find(c.args.argument(u"NAME"_s), c.err);
  if (!q) return 1;
  // Runs are counted before removal, because they go with the search.
  const qsizetype runs = s.store.runs(q->id).size();
  // The stored name is used, not the typed text, which may differ by surrounding spaces.
  if (!s.store.removeQuery(q->name)) {
    c.err << "tessaly-cli: " << s.store.error() << Qt::endl;
    return 1;
  }
  c.out << "Removed \"" << q->name << "\" and its " << runs << (runs == 1 ? " run." : " runs.") << Qt::endl;
  return 0;
}

}  // namespace tessaly::cli
