#pragma once
// The main window: seven tool tabs, the tool bar, the progress area and the status bar.
#include <QMainWindow>

namespace tessaly::gui {

class MainForm : public QMainWindow {
  Q_OBJECT
public:
  explicit MainForm(QWidget* parent = nullptr);
};

}  // namespace tessaly::gui
