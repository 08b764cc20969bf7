/*
 * Builds the two help screens from the declarations themselves. The main help lists each command,
 * or only one group's, with its usage, summary and argument rows, then the global options, the run
 * bounds and the exit statuses. The command help shows one command's rows plus --help. Every row
 * is a name and its help, laid out by columns() at a shared width so the help text lines up.
 */
#include "HelpText.h"

#include "core/SettingKeys.h"

#include <QList>
#include <QPair>

namespace tessaly::cli {

using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QPair<QString, QString>>;

// Two aligned columns: the name, then its help from a common column.
qsizetype widest(const Rows& rows) {
  qsizetype width = 0;
  for (const auto& r : rows) width = qMax(width, r.first.size());
  return width;
}

// Each name is padded to width + 2, so help starts two spaces past the widest name: if "-o OUT" (6
// characters) is the widest, help starts 8 characters after the indent. A width passed in can only
// widen the column, never narrow it.
QString columns(const Rows& rows, int indent, qsizetype width = 0) {
  width = qMax(width, widest(rows));
  QString text;
  for (const auto& r : rows)
    text += QString(indent, u' ') + r.first.leftJustified(width + 2) + r.second + u'\n';
  return text;
}

Rows argumentRows(const Command& c) {
  Rows rows;
  // A repeated argument shows as NAME..., and an option that takes a value shows with its value
  // name, as in "-o OUT".
  for (const Argument& a : c.arguments()) rows << qMakePair(a.repeated ? a.name + u"..."_s : a.name, a.help);
  for (const Option& o : c.options())
    rows << qMakePair(o.takesValue() ? o.name + u' ' + o.valueName : o.name, o.fullHelp());
  return rows;
}

const char* kExitStatus =
    "Exit status: 0 success (every item the run listed was filled), 1 the run failed or found nothing,\n"
    "2 a usage error, 3 a partial result: rows were written but some were lost (standard error says\n"
    "how many and why).\n";

// Why no run can hang: every bound a run has, and the setting or option that moves it.
QString boundsText() {
  // The numbers and setting names are filled in from the settings' declarations, so the text
  // follows their defaults.
  return u"Every run is bounded in time:\n"
         "  - one request takes at most --timeout seconds in all (a picture or video: %1 x --timeout);\n"
         "  - a site that asks to slow down for longer than the \"%2\" setting (%3 s) ends the run as\n"
         "    rate-limited, saying when to try again; shorter waits are waited out, 3 times at most;\n"
         "  - a site that fails \"%4\" (%5) requests in a row ends the run as unreachable;\n"
         "  - --max-time S ends the whole command after S seconds.\n"
         "A run ended early writes the rows it has (exit 3) or none (exit 1), and says why.\n"_s
      .arg(NetworkOptions::defaultMediaTimeoutFactor)
      .arg(setting::RetryAfterMax.name())
      .arg(setting::RetryAfterMax.defaultValue)
      .arg(setting::FailuresInRowMax.name())
      .arg(setting::FailuresInRowMax.defaultValue);
}

}  // namespace

QString mainHelp(const CommandList& table, const QString& group) {
  const QString command = group.isEmpty() ? u"COMMAND"_s : group + u" COMMAND"_s;
  QString text = u"Usage: tessaly-cli [GLOBAL OPTIONS] "_s + command + u" ...\n"_s;
  text += u"       tessaly-cli "_s + command + u" --help\n\nCommands:\n"_s;
  QList<const Command*> listed;
  // One width across every listed command, so the help of all commands starts in the same column
  // rather than each block aligning on its own.
  qsizetype width = 0;
  for (const auto& c : table) {
    // A group keeps only the commands whose first word it is; an empty group keeps them all.
    if (!group.isEmpty() && c->words().first() != group) continue;
    listed << c.get();
    width = qMax(width, widest(argumentRows(*c)));
  }
  for (const Command* c : listed) {
    text += u"  "_s + c->usage() + u'\n';
    text += u"      "_s + c->summary() + u'\n';
    text += columns(argumentRows(*c), 6, width);
    text += u'\n';
  }
  Rows globals;
  for (const Option& o : GlobalOptions::declarations())
    globals << qMakePair(o.takesValue() ? o.name + u' ' + o.valueName : o.name, o.fullHelp());
  text += u"Global options (before COMMAND):\n"_s + columns(globals, 2);
  text += u'\n' + boundsText();
  text += u'\n' + QLatin1String(kExitStatus);
  return text;
}

QString commandHelp(const Command& c) {
  QString text = u"Usage: tessaly-cli [GLOBAL OPTIONS] "_s + c.usage() + u"\n\n"_s + c.summary() + u"\n\n"_s;
  Rows rows = argumentRows(c);
  // --help is not among the command's own declarations, so it is added to its rows here.
  rows << qMakePair(u"--help"_s, u"print this help and exit"_s);
  text += u"Arguments and options:\n"_s + columns(rows, 2);
  text += u"\nGlobal options: see tessaly-cli --help\n"_s + QLatin1String(kExitStatus);
  return text;
}

}  // namespace tessaly::cli
