#include "kit/WindowSizes.h"

#include "core/AppSettings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tessaly::gui {

namespace {

QSize parseSize(const QString& text) {
  const QStringList parts = text.split(u',');
  if (parts.size() != 2) return {};
  bool okW = false, okH = false;
  const int w = parts.at(0).trimmed().toInt(&okW), h = parts.at(1).trimmed().toInt(&okH);
  return okW && okH && w > 0 && h > 0 ? QSize(w, h) : QSize();
}

QRect availableArea(const QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

WindowSizes::WindowSizes(QWidget* window, const AppSettings& settings, QSize firstSize)
    : QObject(window), window_(window), settings_(settings), firstSize_(firstSize) {
  window->installEventFilter(this);
}

WindowSizes* WindowSizes::keep(QWidget* window, const AppSettings& settings, QSize firstSize) {
  return new WindowSizes(window, settings, firstSize);
}

QString WindowSizes::sizeKey(const QWidget* window) { return window->objectName() + QStringLiteral("Size"); }
QString WindowSizes::maximizedKey(const QWidget* window) {
  return window->objectName() + QStringLiteral("Maximized");
}

QSize WindowSizes::sizeFor(const QWidget* window, const AppSettings& settings, QSize firstSize) {
  QSize size = parseSize(settings.readString(sizeKey(window)));
  // A size below what the content needs was never the user's choice (a window system can hand
  // out a squeezed first size, which would then be saved); it is not brought back.
  const QSize least = window->minimumSize();
  if (size.isValid() && (size.width() < least.width() || size.height() < least.height())) size = QSize();
  if (!size.isValid()) size = firstSize.isValid() ? firstSize : window->sizeHint();
  // A size stored on a larger screen must not put the window's edges out of reach.
  const QRect area = availableArea(window);
  if (area.isValid()) size = size.boundedTo(area.size());
  return size.expandedTo(window->minimumSize());
}

void WindowSizes::save(const QWidget* window, const AppSettings& settings) {
  const bool maximized = window->isMaximized();
  const QSize size = maximized ? window->normalGeometry().size() : window->size();
  if (size.isValid()) settings.writeString(sizeKey(window), QStringLiteral("%1,%2").arg(size.width()).arg(size.height()));
  if (window->isWindow() && window->parentWidget() == nullptr)
    settings.writeString(maximizedKey(window), maximized ? QStringLiteral("1") : QStringLiteral("0"));
}

void WindowSizes::saveOpen(const QWidget* root) {
  for (WindowSizes* k : root->findChildren<WindowSizes*>())
    if (k->restored_ && k->window_->isVisible()) save(k->window_, k->settings_);
}

void WindowSizes::release(const QWidget* root) { qDeleteAll(root->findChildren<WindowSizes*>()); }

bool WindowSizes::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    if (event->type() == QEvent::Show && !restored_) {
      restored_ = true;
      window_->resize(sizeFor(window_, settings_, firstSize_));
      // Centred on the window it belongs to (or the screen), and wholly on the screen.
      const QWidget* parent = window_->parentWidget() ? window_->parentWidget()->window() : nullptr;
      const QRect area = availableArea(window_);
      const QPoint centre = parent ? parent->frameGeometry().center() : area.center();
      QRect placed(centre - window_->rect().center(), window_->size());
      if (area.isValid()) {
        placed.moveRight(std::min(placed.right(), area.right()));
        placed.moveBottom(std::min(placed.bottom(), area.bottom()));
        placed.moveLeft(std::max(placed.left(), area.left()));
        placed.moveTop(std::max(placed.top(), area.top()));
      }
      window_->move(placed.topLeft());
    } else if (event->type() == QEvent::Hide && restored_) {
      save(window_, settings_);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tessaly::gui
