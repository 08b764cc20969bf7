#include "kit/WindowSizes.h"

#include "core/AppSettings.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace tessaly::gui {

namespace {

QSize parseSize(const QString& text) {
  const QStringList parts = text.split(u',');
  if (parts.size() != 2) return {};
  bool okW = false, okH = false;
  const int w = parts.at(0).trimmed().toInt(&okW), h = parts.at(1).trimmed().toInt(&okH);
  return okW && okH && w > 0 && h > 0 ? QSize(w, h) : QSize();
}

// What the window system put around a shown window; none before it is framed.
QMargins measuredFrame(const QWidget* window) {
  if (!window->isWindow() || !window->isVisible()) return {};
  const QRect outer = window->frameGeometry(), inner = window->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

bool framed(const QWidget* window) {
  return !window->windowFlags().testFlag(Qt::FramelessWindowHint) && window->windowType() != Qt::Popup &&
         window->windowType() != Qt::ToolTip;
}

// Watches a shown window until the window system has framed it: a frame larger than the guess it
// was placed with can put the title bar or the bottom edge past the screen.
class ScreenFit : public QObject {
public:
  explicit ScreenFit(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous())
      // Window managers frame a window some time after it is mapped; a second look catches a slow one.
      for (int ms : {150, 800}) QTimer::singleShot(ms, this, [this] { check(); });
    return QObject::eventFilter(watched, event);
  }

private:
  void check() {
    if (!window_ || !window_->isVisible()) return;
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    const QRect area = WindowSizes::availableArea(window_);
    if (!area.isValid() || area.contains(window_->frameGeometry())) return;
    WindowSizes::place(window_, window_->size(), window_->frameGeometry().center());
  }

  QPointer<QWidget> window_;
};

// Widens a window to its title whenever the title changes or the window is shown.
class TitleRoom : public QObject {
public:
  explicit TitleRoom(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::Show)) {
      // Title bars use a bold face; the rest of the bar holds the icon and the buttons.
      QFont bold = QApplication::font();
      bold.setBold(true);
      const int needed = QFontMetrics(bold).horizontalAdvance(window_->windowTitle()) + 150;
      const int room = WindowSizes::availableArea(window_).width();
      const int width = room > 0 ? std::min(needed, room - 40) : needed;
      if (window_->minimumWidth() < width) window_->setMinimumWidth(width);
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QWidget* window_;
};

}  // namespace

void WindowSizes::keepTitleReadable(QWidget* window) { new TitleRoom(window); }

QRect WindowSizes::availableArea(const QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

QMargins WindowSizes::frameMargins(const QWidget* window) {
  if (!framed(window)) return {};
  if (const QMargins own = measuredFrame(window); !own.isNull()) return own;
  // Windows of one program get the same frame from one window manager; the largest seen is safe.
  QMargins seen;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (!framed(other)) continue;
    const QMargins m = measuredFrame(other);
    seen = QMargins(std::max(seen.left(), m.left()), std::max(seen.top(), m.top()),
                    std::max(seen.right(), m.right()), std::max(seen.bottom(), m.bottom()));
  }
  if (!seen.isNull()) return seen;
  // Nothing framed yet: room for a tall title bar and borders, corrected once the window is shown.
  return {8, 32, 8, 8};
}

QRect WindowSizes::fitted(QSize size, QSize least, QMargins frame, QRect area, QPoint centre) {
  const QRect room = area.marginsRemoved(frame);
  const QSize fits = size.boundedTo(room.size()).expandedTo(least.boundedTo(room.size()));
  QRect inside(QPoint(), fits);
  inside.moveCenter(centre);
  inside.moveRight(std::min(inside.right(), room.right()));
  inside.moveBottom(std::min(inside.bottom(), room.bottom()));
  inside.moveLeft(std::max(inside.left(), room.left()));
  inside.moveTop(std::max(inside.top(), room.top()));
  return inside;
}

void WindowSizes::place(QWidget* window, QSize size, QPoint centre) {
  const QRect area = availableArea(window);
  if (!area.isValid()) {
    window->resize(size);
    window->move(centre - window->rect().center());
    return;
  }
  const QMargins frame = frameMargins(window);
  const QSize room = area.marginsRemoved(frame).size();
  // A minimum larger than the screen would hold the status bar or the buttons below its edge.
  if (window->minimumWidth() > room.width() || window->minimumHeight() > room.height())
    window->setMinimumSize(window->minimumSize().boundedTo(room));
  const QRect inside = fitted(size, window->minimumSize(), frame, area, centre);
  window->resize(inside.size());
  // A window's position is that of its frame.
  window->move(inside.topLeft() - QPoint(frame.left(), frame.top()));
}

void WindowSizes::keepOnScreen(QWidget* window) { new ScreenFit(window); }

WindowSizes::WindowSizes(QWidget* window, const AppSettings& settings, QSize firstSize)
    : QObject(window), window_(window), settings_(settings), firstSize_(firstSize) {
  window->installEventFilter(this);
  keepOnScreen(window);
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
  if (!area.isValid()) return size.expandedTo(window->minimumSize());
  const QSize room = area.marginsRemoved(frameMargins(window)).size();
  return size.boundedTo(room).expandedTo(window->minimumSize().boundedTo(room));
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
      // Centred on the window it belongs to (or the screen), and wholly on the screen.
      const QWidget* parent = window_->parentWidget() ? window_->parentWidget()->window() : nullptr;
      const QPoint centre = parent ? parent->frameGeometry().center() : availableArea(window_).center();
      place(window_, sizeFor(window_, settings_, firstSize_), centre);
    } else if (event->type() == QEvent::Hide && restored_) {
      save(window_, settings_);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tessaly::gui
