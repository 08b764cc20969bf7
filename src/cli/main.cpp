#include "CliApp.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  // Pictures (thumbnails in project files) need QtGui, but never a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Scripts read standard error: spare them Qt's notice about a missing runtime folder (cron and
  // ssh sessions have none) by naming the same private folder Qt would fall back to.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(uint(::getuid()));
    ::mkdir(dir.constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", dir);
  }
  QGuiApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = app.arguments();
  args.removeFirst();
  // The table's bytes for `-o -` go straight to the descriptor, past the text stream.
  QFile data;
  data.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
  const int rc = tessaly::cli::run(args, out, err, &data, ::isatty(STDERR_FILENO) == 1);
  out.flush();
  err.flush();
  return rc;
}
