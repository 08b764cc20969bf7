#include "CliApp.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
  // Pictures (thumbnails in project files) need QtGui, but never a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = app.arguments();
  args.removeFirst();
  const int rc = tessaly::cli::run(args, out, err);
  out.flush();
  err.flush();
  return rc;
}
