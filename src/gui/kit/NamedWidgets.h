#pragma once
// Controls made with the object names the tools, menus, tests and saved layouts find them by.
#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace tessaly::gui {

// `icon`: a freedesktop theme icon name, or nullptr for none.
inline QPushButton* namedButton(const char* name, const QString& text, const char* icon, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QLatin1String(name));
  if (icon) b->setIcon(QIcon::fromTheme(QLatin1String(icon)));
  return b;
}

inline QPushButton* namedButton(const char* name, const QString& text, QWidget* parent) {
  return namedButton(name, text, nullptr, parent);
}

inline QLabel* namedLabel(const char* name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

inline QAction* menuItem(QMenu* menu, const char* name, const QString& text) {
  QAction* a = menu->addAction(text);
  a->setObjectName(QLatin1String(name));
  return a;
}

}  // namespace tessaly::gui
