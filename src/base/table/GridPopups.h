#pragma once
// Which items of the context menus and of the keyword File menu a table offers. Widget-free, so
// each table's menu shape is tested without building a QMenu.
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

// A context menu as data: the window mirrors its QMenu into this, lets the functions below decide,
// and copies visibility back. Separators have an empty caption.
struct MenuEntry {
  QString caption;
  bool separator = false;
  bool visible = true;
  bool enabled = true;
  QList<MenuEntry> children;
};
using MenuEntries = QList<MenuEntry>;

// Captions compared trimmed and in lower case. Without `subCaption` the first top-level item with
// `caption` is hidden; with one, the first top-level item with `caption` that has such a child
// gets that child hidden.
void HideMenuItem(MenuEntries& menu, const QString& caption, const QString& subCaption = {});
// GridPopup (pins, boards, people): everything shown, then the table's hidden items hidden
// wherever they stand in the menu.
void GridPopupPopup(MenuEntries& menu, const QString& gridName);
QStringList GridPopupHiddenCaptions(const QString& gridName);
// KeywordGridPopup (keywords, trends, Keywords Everywhere): everything shown, then the items the
// table does not offer hidden, with the separators at the given 1-based positions.
void KeywordGridPopupPopup(MenuEntries& menu, const QString& gridName);
QStringList KeywordGridPopupHiddenCaptions(const QString& gridName);
QList<int> KeywordGridPopupHiddenSeparators(const QString& gridName);
// The File menu's five keyword items as they read for the table: save CSV, save TXT, copy ALL,
// copy SELECTED, copy HIGHLIGHTED.
QStringList KeywordFilePopupCaptions(const QString& gridName);

}  // namespace tessaly
