#include "app/MainForm.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessaly"));
  QApplication::setOrganizationName(QStringLiteral("Corvane"));
  tessaly::gui::MainForm window;
  window.show();
  return app.exec();
}
