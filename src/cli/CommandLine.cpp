/*
 * Parses one command line in stages. Global options are read up to the first word that is not an
 * option, the longest run of command words is matched against the table, and then the command's
 * options and positional words are read. The positionals go to the declared arguments, after which
 * required options and crossCheck are tested. The first problem found becomes a usage error.
 * Everything is built in a fresh CommandLine, so no state survives between calls.
 */
#include "CommandLine.h"

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

// Linear search by exact name; the first declaration with that name wins.
const Option* find(const QList<Option>& options, const QString& name) {
  for (const Option& o : options)
    if (o.name == name) return &o;
  return nullptr;
}

// Result of a scan: `problem` stays empty when every word passed, and `help` is set when --help
// stopped the scan.
struct Scan {
  QString problem;
  bool help = false;
};

// Reads options and positional words from words[i] on into `into` and `positionals`. Global
// options stop at the first word that is no option (the command); a command's options run to
// the end, "--" making every later word positional (a phrase that starts with "-").
// With `passThrough` the options not declared, and "--" with every later word, go to `positionals`
// in their place, for the command that reads them.
Scan scanOptions(const QList<Option>& options, const QStringList& words, qsizetype& i, bool stopAtWord,
                 ParsedArgs& into, QStringList& positionals, bool passThrough = false) {
  // Defaults are stored before any word is read, so an explicit value replaces them. The "given
  // twice" check below depends on a default not counting as set.
  for (const Option& o : options)
    if (!o.defaultValue.isEmpty()) into.setDefault(o.name, o.defaultValue);
  bool wordsOnly = false;
  for (; i < words.size(); ++i) {
    const QString& w = words[i];
    // A word that does not start with "-", or is "-" alone, is a positional. "-x" and "--total"
    // are read as options.
    if (wordsOnly || w.size() < 2 || !w.startsWith(u'-')) {
      // In global mode the scan returns with `i` on the command's first word, and parse() takes
      // the rest from there.
      if (stopAtWord) return {};
      positionals << w;
      continue;
    }
    // --help ends the scan at once, even after other problems-free words.
    if (w == u"--help") return {{}, true};
    // In global mode "--" is not special and falls through to the unknown-option message.
    if (w == u"--" && !stopAtWord) {
      wordsOnly = true;
      if (passThrough) positionals << w;
      continue;
    }
    // Only long options split at "=": "--total=5" gives the name "--total", while "-o=x" stays
    // whole and does not match.
    const qsizetype eq = w.startsWith(u"--") ? w.indexOf(u'=') : -1;
    const QString name = eq > 0 ? w.left(eq) : w;
    const Option* o = find(options, name);
    if (!o) {
      // A global option placed after the command gets a message that says where it belongs.
      if (!stopAtWord && find(GlobalOptions::declarations(), name))
        return {name + u" is a global option: give it before the command"_s};
      // Under passThrough an undeclared option is kept as a positional, and so is a value word
      // that follows it.
      if (passThrough) {
        positionals << w;
        continue;
      }
      return {u"unknown option "_s + name};
    }
    QString value;
    // Values come as "--total=5" or "--total 5". A trailing "--total" gives "--total needs N", and
    // "=" on a flag is rejected.
    if (!o->takesValue()) {
      if (eq > 0) return {name + u" takes no value"_s};
    } else if (eq > 0) {
      value = w.mid(eq + 1);
    } else if (i + 1 < words.size()) {
      value = words[++i];
    } else {
      return {name + u" needs "_s + o->valueName};
    }
    if (into.isSet(name)) return {name + u" is given twice"_s};
    // The option's own check sees the raw text, and its message is passed through unchanged.
    if (o->check) {
      const QString problem = o->check(value);
      if (!problem.isEmpty()) return {problem};
    }
    into.set(name, value);
  }
  return {};
}

// Hands the positional words to the declared arguments in order; a repeated argument takes the
// rest. Returns the problem, or an empty text.
QString assignArguments(const Command& command, const QStringList& words, ParsedArgs& into) {
  // Positionals are handed out in declaration order. With arguments A and a repeated B, the words
  // x y z give A=x and B=y,z. A non-repeated argument takes at most one word.
  qsizetype next = 0;
  for (const Argument& a : command.arguments()) {
    const qsizetype take = a.repeated ? words.size() - next : qMin<qsizetype>(1, words.size() - next);
    // A required argument with no word left fails here, before any later argument is looked at.
    if (take == 0 && a.required) return u"needs "_s + a.name;
    for (qsizetype k = 0; k < take; ++k) {
      const QString& value = words[next++];
      if (a.check) {
        const QString problem = a.check(value);
        if (!problem.isEmpty()) return problem;
      }
      into.addArgument(a.name, value);
    }
  }
  // Words left after every argument has taken its share are reported one at a time, the first of
  // them named.
  if (next < words.size()) return u"unexpected argument "_s + words[next];
  return {};
}

// Keeps whatever the line already holds, such as the parsed globals, and marks it as a usage
// error.
CommandLine usageError(CommandLine line, const QString& where, const QString& problem) {
  line.action = CommandLine::Action::UsageError;
  line.where = where;
  line.problem = problem;
  return line;
}

// For the words "pins search x", a command whose words match "pins search" beats a shorter prefix.
// On equal length the earlier table entry stays.
const Command* longestMatch(const QStringList& words, const CommandList& table) {
  const Command* best = nullptr;
  for (const auto& c : table) {
    const QStringList& w = c->words();
    if (words.mid(0, w.size()) == w && (!best || w.size() > best->words().size())) best = c.get();
  }
  return best;
}

}  // namespace

CommandLine CommandLine::parse(const QStringList& words, const CommandList& table) {
  CommandLine line;
  qsizetype i = 0;
  ParsedArgs globalArgs;
  QStringList none;
  // Global options are scanned in stop-at-word mode, so `none` never receives a word.
  const Scan globals = scanOptions(GlobalOptions::declarations(), words, i, true, globalArgs, none);
  if (globals.help) {
    line.action = Action::Help;
    return line;
  }
  if (!globals.problem.isEmpty()) return usageError(line, {}, globals.problem);
  // Version is answered only after help and after any problem with the global options.
  if (globalArgs.isSet(u"--version"_s)) {
    line.action = Action::Version;
    return line;
  }
  line.globals = GlobalOptions::from(globalArgs);

  const QStringList rest = words.mid(i);
  if (rest.isEmpty()) return usageError(line, {}, u"no command given"_s);
  const Command* command = longestMatch(rest, table);
  // No command matched. If the first word opens several commands, the message lists their second
  // words, and "GROUP --help" asks for that group's help.
  if (!command) {
    // The first word of several commands ("pins") needs the next word to name one of them.
    QStringList next;
    for (const auto& c : table)
      if (c->words().size() > 1 && c->words().first() == rest.first()) next << c->words().at(1);
    if (next.isEmpty()) return usageError(line, {}, u"unknown command "_s + rest.first());
    if (rest.size() > 1 && rest[1] == u"--help") {
      line.action = Action::Help;
      line.group = rest.first();
      return line;
    }
    const QString known = u" (one of: "_s + next.join(u", "_s) + u')';
    if (rest.size() == 1) return usageError(line, rest.first(), u"needs a command"_s + known);
    return usageError(line, rest.first(), u"unknown command "_s + rest[1] + known);
  }

  bool help = false;
  // Only the words after the matched command's words go on to the command's own scan.
  const QString problem = parseCommandWords(*command, words.mid(i + command->words().size()), line.args, &help);
  if (help) {
    line.action = Action::Help;
    line.command = command;
    return line;
  }
  if (!problem.isEmpty()) return usageError(line, command->name(), problem);
  line.action = Action::Run;
  line.command = command;
  return line;
}

// Pass-through applies only when the last declared argument asks for it.
QString CommandLine::parseCommandWords(const Command& command, const QStringList& words, ParsedArgs& args, bool* help,
                                       const QStringList& notRequired) {
  qsizetype i = 0;
  QStringList positionals;
  const bool passThrough = !command.arguments().isEmpty() && command.arguments().last().passThrough;
  const Scan scan = scanOptions(command.options(), words, i, false, args, positionals, passThrough);
  *help = scan.help;
  if (scan.help) return {};
  if (!scan.problem.isEmpty()) return scan.problem;
  const QString problem = assignArguments(command, positionals, args);
  if (!problem.isEmpty()) return problem;
  // Required options are tested after the positionals, so a missing argument is reported before a
  // missing option.
  for (const Option& o : command.options())
    if (o.required && !args.isSet(o.name) && !notRequired.contains(o.name))
      return u"needs "_s + o.name + u' ' + o.valueName;
  // The cross check runs last, and only when every single value has passed.
  return command.crossCheck(args);
}

}  // namespace tessaly::cli
