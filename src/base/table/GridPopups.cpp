/*
 * Decides which entries of a context menu held as data are visible, per table. Each popup function
 * first makes the whole tree visible, then hides what the table's registry entry lists for its
 * menu family. Captions are matched trimmed and in lower case. The grid family hides a caption at
 * every depth. The keyword family hides only the first match through HideMenuItem, and hides
 * separators by 1-based position.
 */
#include "table/GridPopups.h"

#include "table/TableRegistry.h"

namespace tessaly {
namespace {

QString menuKey(const QString& caption) { return caption.trimmed().toLower(); }

void showAll(MenuEntries& menu) {
  for (MenuEntry& e : menu) {
    e.visible = true;
    // Children are reset too, so nothing hidden by an earlier popup stays hidden.
    showAll(e.children);
  }
}

void hideEverywhere(MenuEntries& menu, const QString& key) {
  for (MenuEntry& e : menu) {
    // Separators are skipped, because their empty caption would match an empty key.
    if (!e.separator && menuKey(e.caption) == key) e.visible = false;
    hideEverywhere(e.children, key);
  }
}

}  // namespace

void HideMenuItem(MenuEntries& menu, const QString& caption, const QString& subCaption) {
  const QString key = menuKey(caption);
  const QString subKey = menuKey(subCaption);
  for (MenuEntry& e : menu) {
    // When subKey is given and this item has no matching child, the loop moves on to the next
    // top-level item with the same caption.
    if (e.separator || menuKey(e.caption) != key) continue;
    if (subKey.isEmpty()) {
      e.visible = false;
      return;
    }
    for (MenuEntry& child : e.children)
      if (!child.separator && menuKey(child.caption) == subKey) {
        child.visible = false;
        return;
      }
  }
}

QStringList GridPopupHiddenCaptions(const QString& gridName) {
  const TableInfo* info = tableInfoByName(gridName);
  // An unknown table, or one of the other menu family, hides nothing.
  return info && info->contextMenu == ContextMenuFamily::Grid ? info->hiddenMenuCaptions : QStringList();
}

void GridPopupPopup(MenuEntries& menu, const QString& gridName) {
  showAll(menu);
  for (const QString& caption : GridPopupHiddenCaptions(gridName)) hideEverywhere(menu, menuKey(caption));
  if (isTable(gridName, TableId::Users)) {
    // Starting at 1 guarantees a previous entry; only the separator right before the first
    // top-level "checkboxes" item is hidden.
    for (qsizetype i = 1; i < menu.size(); ++i)
      if (!menu[i].separator && menuKey(menu[i].caption) == QLatin1String("checkboxes") && menu[i - 1].separator) {
        menu[i - 1].visible = false;
        break;
      }
  }
}

QStringList KeywordGridPopupHiddenCaptions(const QString& gridName) {
  const TableInfo* info = tableInfoByName(gridName);
  return info && info->contextMenu == ContextMenuFamily::Keyword ? info->hiddenMenuCaptions : QStringList();
}

QList<int> KeywordGridPopupHiddenSeparators(const QString& gridName) {
  const TableInfo* info = tableInfoByName(gridName);
  return info && info->contextMenu == ContextMenuFamily::Keyword ? info->hiddenMenuSeparators : QList<int>();
}

// Example: position 3 hides menu[2] when it is a separator. Position 0, or a position beyond the
// menu's size, is ignored.
void KeywordGridPopupPopup(MenuEntries& menu, const QString& gridName) {
  showAll(menu);
  for (const QString& caption : KeywordGridPopupHiddenCaptions(gridName)) HideMenuItem(menu, caption);
  // Only a separator is hidden by position, so a rearranged menu never loses a command this way.
  for (int pos : KeywordGridPopupHiddenSeparators(gridName))
    if (pos >= 1 && pos <= menu.size() && menu[pos - 1].separator) menu[pos - 1].visible = false;
}

QStringList KeywordFilePopupCaptions(const QString& gridName) {
  // Only the Annotations table reads "Annotations"; every other name, including an unknown one,
  // gets the keyword captions.
  if (isTable(gridName, TableId::Annotations))
    return {QStringLiteral("Save Annotations to CSV"), QStringLiteral("Save Annotations to TXT"),
            QStringLiteral("Copy ALL Annotations"), QStringLiteral("Copy SELECTED Annotations"),
            QStringLiteral("Copy HIGHLIGHTED Annotations")};
  return {QStringLiteral("Save keywords to CSV"), QStringLiteral("Save keywords to TXT"), QStringLiteral("Copy ALL Keywords"),
          QStringLiteral("Copy SELECTED Keywords"), QStringLiteral("Copy HIGHLIGHTED Keywords")};
}

}  // namespace tessaly
