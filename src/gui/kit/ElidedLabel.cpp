/*
 * Paints a plain-text label on one line, cut at the right with an ellipsis to fit its width, while
 * setFullText keeps the whole text in the tooltip; setStatusText lets callers holding any QLabel
 * set texts without knowing which kind it is.
 */
#include "kit/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace tessaly::gui {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  // Plain text only, so any markup in a status text is painted as typed and elided character by
  // character.
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
  setText(text);
  setToolTip(text);
}

QString ElidedLabel::shownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
  // Room for a few letters and the ellipsis; the status bar shrinks the label no further.
  QSize s = QLabel::minimumSizeHint();
  s.setWidth(std::min(s.width(), fontMetrics().horizontalAdvance(QStringLiteral("Total…")) + margin() * 2));
  return s;
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
  // TextSingleLine turns line breaks into spaces, so a text with several lines stays on the one
  // row that elidedText measured.
  style()->drawItemText(&p, r, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(), shown,
                        foregroundRole());
}

void setStatusText(QLabel* label, const QString& text) {
  if (!label) return;
  // qobject_cast picks the elided kind so its tooltip follows; a plain QLabel only gets the text,
  // and a null label is ignored.
  if (auto* elided = qobject_cast<ElidedLabel*>(label)) elided->setFullText(text);
  else label->setText(text);
}

}  // namespace tessaly::gui
