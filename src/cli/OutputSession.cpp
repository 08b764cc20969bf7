/*
 * Keeps the current output session as a file-local pointer that scopes swap in and restore,
 * falling back to a default-built session when none is active; the report helpers read it to
 * decide what reaches standard error.
 */
#include "OutputSession.h"

#include <QTextStream>

namespace tessaly::cli {

namespace {

const OutputSession& defaults() {
  static const OutputSession session;
  return session;
}

const OutputSession* active = nullptr;

}  // namespace

const OutputSession& OutputSession::current() { return active ? *active : defaults(); }

// Scopes nest: each saves the pointer it replaced and puts it back when destroyed, so they must
// end in reverse order of creation.
OutputSession::Scope::Scope(const OutputSession& session) : previous_(active) { active = &session; }
OutputSession::Scope::~Scope() { active = previous_; }

void reportWritten(QTextStream& err, qint64 rows, const QString& target) {
  if (OutputSession::current().quiet) return;
  err << rows << " rows written to " << (isStandardOutput(target) ? QStringLiteral("standard output") : target)
      << Qt::endl;
}

void reportSummary(QTextStream& err, const QString& text, bool failed) {
  if (OutputSession::current().quiet && !failed) return;
  err << text << Qt::endl;
}

}  // namespace tessaly::cli
