#pragma once
// Runs tessaly-cli in-process, as the program's main would, and hands back what it printed.
#include "CliApp.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

// A CSV the program wrote, as its lines (byte-order mark dropped, CR LF ends), each split at its
// commas: enough for the plain values these tests write. Empty when the file cannot be read.
inline QList<QStringList> csvFields(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QList<QStringList> out;
  for (const QString& line :
       QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    out << line.split(QLatin1Char(','));
  return out;
}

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
