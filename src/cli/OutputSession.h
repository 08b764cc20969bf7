#pragma once
// Where one tessaly-cli run sends what it makes: the table's bytes for `-o -` to standard output,
// and how much it says on standard error (`--quiet`, progress only on a terminal). Set once by
// the command line's entry for the length of a run; the writers and the port read it.
#include <QString>

class QIODevice;
class QTextStream;

namespace tessaly::cli {

struct OutputSession {
  // Standard output for `-o -`; without one (tests run in-process) the bytes go to `out`.
  QIODevice* stdoutDevice = nullptr;
  QTextStream* out = nullptr;
  bool errIsTerminal = false;
  bool quiet = false;         // --quiet: errors only
  bool plainNumbers = false;  // --plain-numbers: counts without thousands commas in CSV/TXT
  QString format = QStringLiteral("csv");  // what `-o -` writes: csv or jsonl

  static const OutputSession& current();

  // Makes `session` current until the scope ends.
  class Scope {
  public:
    explicit Scope(const OutputSession& session);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    const OutputSession* previous_;
  };
};

// "-": the table goes to standard output.
inline bool isStandardOutput(const QString& target) { return target == QLatin1String("-"); }

// "N rows written to OUT" (or "to standard output") on standard error, unless --quiet.
void reportWritten(QTextStream& err, qint64 rows, const QString& target);
// A line of account (a run's summary) on standard error: always when the run failed, else
// unless --quiet.
void reportSummary(QTextStream& err, const QString& text, bool failed);

}  // namespace tessaly::cli
