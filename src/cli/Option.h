#pragma once
// What a command accepts, declared once: its positional arguments and its options. The parser
// checks the words against these declarations and the help is written from them, so the two
// cannot drift apart.
#include "table/TableRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly::cli {

// The problem with a value as one phrase ("--total takes a whole number from 1 to 1000000"), or
// an empty text when the value is fine.
using ValueCheck = std::function<QString(const QString& value)>;

// The most any count option accepts: far above what a run can collect, and small enough that
// the page budgets derived from it cannot overflow.
inline constexpr int kMaxCount = 1'000'000;

struct Argument {
  QString name;  // as usage shows it: "PHRASE", "LINKS.txt"
  QString help;
  bool required = true;
  bool repeated = false;   // takes every remaining word; only the last argument may
  bool inputFile = false;  // names a file to read: a missing one ends the command with status 1
  ValueCheck check;
  // With repeated: also takes, as words in their place, the options the command does not declare
  // and everything after "--", for a command that hands its words on to another command.
  bool passThrough = false;

  // Any text but an empty or blank one.
  static Argument text(const QString& name, const QString& help);
  static Argument file(const QString& name, const QString& help, ValueCheck check = {});
};

struct Option {
  QString name;          // "--total", "-o"
  QString valueName;     // "N"; empty for a switch
  QString help;
  QString defaultValue;  // shown in help and read when the option is not given
  bool required = false;
  ValueCheck check;

  bool takesValue() const { return !valueName.isEmpty(); }
  // "-o OUT", "[--total N]", "[--version]"
  QString synopsis() const;
  // The help text with the default appended.
  QString fullHelp() const;

  static Option integer(const QString& name, const QString& valueName, const QString& help, int min, int max,
                        const QString& defaultValue = {});
  // How many items to collect: a whole number from 1 to kMaxCount.
  static Option count(const QString& name, const QString& help, int defaultValue);
  static Option choice(const QString& name, const QStringList& choices, const QString& help,
                       const QString& defaultValue);
  // Any text but a blank one.
  static Option text(const QString& name, const QString& valueName, const QString& help);
  static Option flag(const QString& name, const QString& help);
  // `-o OUT`: the file a command writes its table to, its extension one the table accepts.
  static Option output(TableId table);
};

}  // namespace tessaly::cli
