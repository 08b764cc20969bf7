#pragma once
// Runs tessaly-cli in-process, as the program's main would, and hands back what it printed.
#include "CliApp.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// `errIsTerminal`: run as if standard error were a terminal (progress lines drawn).
inline int runCli(const QStringList& args, QString* out = nullptr, QString* err = nullptr, bool errIsTerminal = false) {
  QString o, e;
  QTextStream os(&o), es(&e);
  const int rc = tessaly::cli::run(args, os, es, nullptr, errIsTerminal);
  os.flush();
  es.flush();
  if (out) *out = o;
  if (err) *err = e;
  return rc;
}
