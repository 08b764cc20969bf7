#pragma once
// Runs tessaly-cli in-process, as the program's main would, and hands back what it printed.
#include "CliApp.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

inline int runCli(const QStringList& args, QString* out = nullptr, QString* err = nullptr) {
  QString o, e;
  QTextStream os(&o), es(&e);
  const int rc = tessaly::cli::run(args, os, es);
  os.flush();
  es.flush();
  if (out) *out = o;
  if (err) *err = e;
  return rc;
}
