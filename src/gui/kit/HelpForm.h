#pragma once
// The help bubble the keyword tools show beside their help images and chart points: a borderless
// window with a red frame around one word-wrapping label of simple HTML, gone as soon as the user
// clicks elsewhere. Each caller gives its text, size and top-left corner.
#include <QFrame>

class QLabel;

namespace tessaly::gui {

class HelpForm : public QFrame {
  Q_OBJECT
public:
  explicit HelpForm(QWidget* parent = nullptr);

  // Sets the text (our own HTML, never web text), the size (grown when the text needs more
  // height at that width, so nothing is cut off) and the top-left corner, then shows the bubble.
  void showHelp(const QString& html, const QSize& size, const QPoint& topLeft);
  QLabel* label() const { return HelpLabel; }

private:
  QLabel* HelpLabel = nullptr;
};

}  // namespace tessaly::gui
