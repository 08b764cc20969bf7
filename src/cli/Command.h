#pragma once
// One tessaly-cli command: the words that name it, a one-line summary, its positional arguments
// and options, declared once in its constructor, and what it does. The parser, the usage errors
// and both help texts are derived from the declaration; CommandTable.cpp lists the commands.
#include "GlobalOptions.h"
#include "Option.h"
#include "ParsedArgs.h"

#include <QTextStream>

namespace tessaly::cli {

class Command;

// What a command's run gets: the checked values of its command line and the two streams.
struct Context {
  const Command& command;
  const GlobalOptions& globals;
  const ParsedArgs& args;
  QTextStream& out;
  QTextStream& err;
};

class Command {
public:
  virtual ~Command() = default;

  const QStringList& words() const { return words_; }
  QString name() const { return words_.join(u' '); }
  const QString& summary() const { return summary_; }
  const QList<Argument>& arguments() const { return arguments_; }
  const QList<Option>& options() const { return options_; }
  // "pins search PHRASE [--scope pins|videos] [--total N] -o OUT"
  QString usage() const;

  // A problem that involves several values (each value alone already passed its check), or an
  // empty text. Runs before any file is read, so it is reported as a usage error.
  virtual QString crossCheck(const ParsedArgs& args) const { return {}; }

  // Returns the exit status: 0 success, 1 the run failed or found nothing, 2 a usage error, 3 a
  // partial result (rows written, some lost).
  // Progress and messages go to `context.err`, the result's one-line account to `context.out`.
  virtual int run(const Context& context) const = 0;

protected:
  Command(QStringList words, QString summary, QList<Argument> arguments, QList<Option> options)
      : words_(std::move(words)),
        summary_(std::move(summary)),
        arguments_(std::move(arguments)),
        options_(std::move(options)) {}

private:
  QStringList words_;
  QString summary_;
  QList<Argument> arguments_;
  QList<Option> options_;
};

// The one shape of every usage error: "tessaly-cli: pins search: PHRASE is empty (see
// tessaly-cli pins search --help)". `commandName` empty for the global part of the line.
void writeUsageError(QTextStream& err, const QString& commandName, const QString& problem);

// Files a command reads must be there before any work starts; saying so plainly beats a later
// "could not read" or "corrupt file". False, with the missing file named on `err`, when one is not.
bool inputFilesExist(const Command& command, const ParsedArgs& args, QTextStream& err);

}  // namespace tessaly::cli
