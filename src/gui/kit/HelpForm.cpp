#include "kit/HelpForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace tessaly::gui {

namespace {
constexpr int kFrameWidth = 5;
}

HelpForm::HelpForm(QWidget* parent)
    // A popup closes itself on the first click outside it, which is how the bubble loses focus.
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("HelpForm"));
  setWindowTitle(QStringLiteral("Help"));
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("#HelpForm { border: %1px solid #CC2127; background: palette(base); }").arg(kFrameWidth));
  HelpLabel = new QLabel(this);
  HelpLabel->setObjectName(QStringLiteral("HelpLabel"));
  HelpLabel->setWordWrap(true);
  HelpLabel->setTextFormat(Qt::RichText);
  HelpLabel->setOpenExternalLinks(true);
  HelpLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  // The styled border already sits inside the frame's contents rectangle.
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(HelpLabel);
}

void HelpForm::showHelp(const QString& html, const QSize& size, const QPoint& topLeft) {
  HelpLabel->setText(html);
  const QMargins m = layout()->contentsMargins() + QMargins(kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth);
  // Measured as the label will lay the text out; the label's own height-for-width is not
  // reliable before the bubble has been shown once.
  ensurePolished();
  HelpLabel->ensurePolished();
  QTextDocument doc;
  doc.setDocumentMargin(0);
  doc.setDefaultFont(HelpLabel->font());
  doc.setHtml(html);
  doc.setTextWidth(size.width() - m.left() - m.right());
  const int needed = int(std::ceil(doc.size().height())) + m.top() + m.bottom() + 4;
  QSize s(size.width(), qMax(size.height(), needed));
  QPoint at = topLeft;
  // Wholly on the screen the corner is on.
  if (const QScreen* screen = QGuiApplication::screenAt(topLeft)) {
    const QRect area = screen->availableGeometry();
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - s.width() + 1)));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - s.height() + 1)));
  }
  setFixedSize(s);
  move(at);
  show();
  raise();
}

}  // namespace tessaly::gui
