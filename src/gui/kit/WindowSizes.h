#pragma once
// Windows open at a size that shows their content and come back at the size the user left them:
// "<objectName>Size" = "width,height" in the settings file, the main window also
// "<objectName>Maximized" = "1"/"0". Sizes are kept within the screen and above the window's minimum,
// and a window's frame (title bar included) stays inside the screen's available area.
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace tessaly {
class AppSettings;
}

namespace tessaly::gui {

class WindowSizes : public QObject {
  Q_OBJECT
public:
  // Remembers `window`'s size under its objectName: restored (or `firstSize`) the first time it
  // is shown, written whenever it is hidden. The keeper is a child of the window.
  static WindowSizes* keep(QWidget* window, const AppSettings& settings, QSize firstSize);

  static QString sizeKey(const QWidget* window);
  static QString maximizedKey(const QWidget* window);
  // The stored size, or `firstSize` (the window's size hint when invalid) when none is stored or
  // the stored one is below the window's minimum; bounded by that minimum and the available
  // screen less the window's frame.
  static QSize sizeFor(const QWidget* window, const AppSettings& settings, QSize firstSize);

  // The room the window system's frame takes around `window`: as measured once this window, or
  // else another open one, was framed; before that a generous title bar and border.
  static QMargins frameMargins(const QWidget* window);
  // The inside of a window of `size` whose frame lies wholly in `area`: shrunk to fit (never below
  // `least` unless the area itself is smaller), centred on `centre`, then pushed inside the area.
  static QRect fitted(QSize size, QSize least, QMargins frame, QRect area, QPoint centre);
  // Sizes and places `window` so that its frame is on the available screen, centred on `centre`.
  static void place(QWidget* window, QSize size, QPoint centre);
  // After `window` is shown and the window system has framed it, a frame that reaches past the
  // available screen (a title bar wider than guessed) is brought back inside. The watcher is a
  // child of the window.
  static void keepOnScreen(QWidget* window);
  // Keeps `window` wide enough for its whole title, as it changes: a window system cuts a title
  // longer than the window ("Extract b… en User"). The watcher is a child of the window.
  static void keepTitleReadable(QWidget* window);
  // The available area of the screen `window` is on (the primary screen before it has one).
  static QRect availableArea(const QWidget* window);
  // Writes the size (the normal size of a maximised window) and whether it is maximised.
  static void save(const QWidget* window, const AppSettings& settings);
  // The windows under `root` that are open now write their sizes (the program is closing).
  static void saveOpen(const QWidget* root);
  // Stops keeping the windows under `root`: their keepers go before the settings they write to,
  // since windows hidden while being destroyed would otherwise write to settings already gone.
  static void release(const QWidget* root);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  WindowSizes(QWidget* window, const AppSettings& settings, QSize firstSize);
  QWidget* window_;
  const AppSettings& settings_;
  QSize firstSize_;
  bool restored_ = false;
};

}  // namespace tessaly::gui
