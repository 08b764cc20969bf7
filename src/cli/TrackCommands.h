#pragma once
// `track ...`: saved searches kept in the history store (HistoryStore::defaultLocation: the data
// folder's History.sqlite unless TESSALY_HISTORY_URL or the "HistoryUrl" setting names another),
// run on request or when due, and what changed between their runs.
#include "Command.h"

namespace tessaly::cli {

class TableCommand;

// `track add TOOL-COMMAND [ARGS...] --name N [--every PERIOD]`: the words after `add` are read by
// the named collecting command itself, so every option it takes is accepted with its own checks.
class TrackAddCommand : public Command {
public:
  TrackAddCommand();
  QString crossCheck(const ParsedArgs& args) const override;
  int run(const Context& context) const override;
  // The collecting command the words name and how many of them its name takes, or null.
  static const TableCommand* toolFor(const QStringList& words, qsizetype* nameWords = nullptr);
};

class TrackListCommand : public Command {
public:
  TrackListCommand();
  int run(const Context& context) const override;
};

class TrackRunCommand : public Command {
public:
  TrackRunCommand();
  QString crossCheck(const ParsedArgs& args) const override;
  int run(const Context& context) const override;
};

class TrackDiffCommand : public Command {
public:
  TrackDiffCommand();
  int run(const Context& context) const override;
};

class TrackHistoryCommand : public Command {
public:
  TrackHistoryCommand();
  int run(const Context& context) const override;
};

class TrackExportCommand : public Command {
public:
  TrackExportCommand();
  int run(const Context& context) const override;
};

class TrackRemoveCommand : public Command {
public:
  TrackRemoveCommand();
  int run(const Context& context) const override;
};

// "1d", "7d", "12h", "2w" in seconds; std::nullopt for anything else or past a year.
std::optional<qint64> parseInterval(const QString& text);

}  // namespace tessaly::cli
