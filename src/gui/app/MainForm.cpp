#include "MainForm.h"

#include "core/Texts.h"

namespace tessaly::gui {

MainForm::MainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(mainCaption());
  setMinimumSize(800, 600);
  resize(800, 600);
}

}  // namespace tessaly::gui
