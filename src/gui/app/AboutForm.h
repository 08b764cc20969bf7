#pragma once
// The about window: the program's name, maker and version, and the libraries in use with
// their licences.
#include "core/Libraries.h"

#include <QDialog>

namespace tessaly::gui {

class AboutForm : public QDialog {
  Q_OBJECT
public:
  explicit AboutForm(QWidget* parent = nullptr);

  // The base libraries and those of the window program (Qt Widgets, QtKeychain when built in).
  static QList<LibraryInfo> libraries();
};

}  // namespace tessaly::gui
