#pragma once
// A one-line label that may be narrower than its text: it shows the text cut with "…" and keeps
// the whole text in its tooltip, so a long status never vanishes without a sign.
#include <QLabel>

namespace tessaly::gui {

class ElidedLabel : public QLabel {
  Q_OBJECT
public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  // Sets the text and the tooltip together (plain QLabel::setText leaves the tooltip as it was).
  void setFullText(const QString& text);
  // What the label paints at its present width.
  QString shownText() const;

  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
};

// Sets a status label's text; on an ElidedLabel the tooltip follows.
void setStatusText(QLabel* label, const QString& text);

}  // namespace tessaly::gui
