#include "table/GridPopups.h"

#include "table/TableRegistry.h"

namespace tessaly {
namespace {

QString menuKey(const QString& caption) { return caption.trimmed().toLower(); }

void showAll(MenuEntries& menu) {
  for (MenuEntry& e : menu) {
    e.visible = true;
    showAll(e.children);
  }
}

void hideEverywhere(MenuEntries& menu, const QString& key) {
  for (MenuEntry& e : menu) {
    if (!e.separator && menuKey(e.caption) == key) e.visible = false;
    hideEverywhere(e.children, key);
  }
}

const QStringList kBoardLinkCopies = {QStringLiteral("Copy ALL board links to clipboard"),
                                      QStringLiteral("Copy SELECTED board links to clipboard")};
const QStringList kUserLinkCopies = {QStringLiteral("Copy ALL user links to clipboard"),
                                     QStringLiteral("Copy SELECTED user links to clipboard")};
const QStringList kPinLinkCopies = {QStringLiteral("Copy ALL pin links to clipboard"),
                                    QStringLiteral("Copy SELECTED pin links to clipboard")};
const QStringList kSignatureCopies = {QStringLiteral("Copy ALL Image Signatures to clipboard"),
                                      QStringLiteral("Copy SELECTED Image Signatures to clipboard")};
const QStringList kAnnotationSends = {
    QStringLiteral("Send SELECTED Pins to Annotations Tool"), QStringLiteral("Send ALL Pins to Annotations Tool"),
    QStringLiteral("Send SELECTED Annotations to Annotations Tool"),
    QStringLiteral("Send ALL Annotations to Annotations Tool")};
const QStringList kRelatedInterests = {QStringLiteral("Send SELECTED Related Interests to Annotations Tool"),
                                       QStringLiteral("Send ALL Related Interests to Annotations Tool")};

}  // namespace

void HideMenuItem(MenuEntries& menu, const QString& caption, const QString& subCaption) {
  const QString key = menuKey(caption);
  const QString subKey = menuKey(subCaption);
  for (MenuEntry& e : menu) {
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
  const std::optional<TableId> id = tableIdByName(gridName);
  if (!id) return {};
  switch (*id) {
    case TableId::Pins:
      return QStringList{QStringLiteral("Analyze Pins for SELECTED Board"), QStringLiteral("Analyze Pins for SELECTED User"),
                         QStringLiteral("Analyze Boards for SELECTED User")} +
             kRelatedInterests + kBoardLinkCopies + kUserLinkCopies;
    case TableId::Boards:
      return QStringList{QStringLiteral("Download SELECTED images/videos"), QStringLiteral("Analyze Pins for SELECTED User"),
                         QStringLiteral("Analyze Boards for SELECTED User"),
                         QStringLiteral("Copy SELECTED hashtags to clipboard")} +
             kAnnotationSends + kPinLinkCopies + kUserLinkCopies + kSignatureCopies;
    case TableId::Users:
      return QStringList{QStringLiteral("Download SELECTED images/videos"), QStringLiteral("Analyze Pins for SELECTED Board"),
                         QStringLiteral("Copy SELECTED hashtags to clipboard")} +
             kAnnotationSends + kRelatedInterests + kBoardLinkCopies + kPinLinkCopies + kSignatureCopies;
    case TableId::Keywords:
    case TableId::Trends:
    case TableId::KE:
    case TableId::Annotations:
    case TableId::Changes: return {};  // not a GridPopup table
  }
  return {};
}

void GridPopupPopup(MenuEntries& menu, const QString& gridName) {
  showAll(menu);
  for (const QString& caption : GridPopupHiddenCaptions(gridName)) hideEverywhere(menu, menuKey(caption));
  if (isTable(gridName, TableId::Users)) {
    for (qsizetype i = 1; i < menu.size(); ++i)
      if (!menu[i].separator && menuKey(menu[i].caption) == QLatin1String("checkboxes") && menu[i - 1].separator) {
        menu[i - 1].visible = false;
        break;
      }
  }
}

QStringList KeywordGridPopupHiddenCaptions(const QString& gridName) {
  const std::optional<TableId> id = tableIdByName(gridName);
  if (!id) return {};
  const QStringList trends = {QStringLiteral("Send SELECTED to Trends tool"), QStringLiteral("Send ALL to Trends tool")};
  switch (*id) {
    case TableId::Trends: return trends;
    case TableId::KE:
    // The changes table lists what a search saw; it feeds no tool, as the service's table does not.
    case TableId::Changes:
      return trends + QStringList{QStringLiteral("Get Search Volume"), QStringLiteral("Send SELECTED to Keywords Everywhere tool"),
                                  QStringLiteral("Send ALL to Keywords Everywhere tool"),
                                  QStringLiteral("Send SELECTED Keywords to Annotations tool"),
                                  QStringLiteral("Send ALL Keywords to Annotations tool")};
    case TableId::Keywords: return {};  // the menu was made for it
    case TableId::Pins:
    case TableId::Boards:
    case TableId::Users:
    case TableId::Annotations: return {};  // not a KeywordGridPopup table
  }
  return {};
}

QList<int> KeywordGridPopupHiddenSeparators(const QString& gridName) {
  const std::optional<TableId> id = tableIdByName(gridName);
  if (!id) return {};
  switch (*id) {
    case TableId::Trends: return {3};
    case TableId::KE:
    case TableId::Changes: return {3, 7, 9, 12};
    case TableId::Keywords:
    case TableId::Pins:
    case TableId::Boards:
    case TableId::Users:
    case TableId::Annotations: return {};
  }
  return {};
}

void KeywordGridPopupPopup(MenuEntries& menu, const QString& gridName) {
  showAll(menu);
  for (const QString& caption : KeywordGridPopupHiddenCaptions(gridName)) HideMenuItem(menu, caption);
  // Only a separator is hidden by position, so a rearranged menu never loses a command this way.
  for (int pos : KeywordGridPopupHiddenSeparators(gridName))
    if (pos >= 1 && pos <= menu.size() && menu[pos - 1].separator) menu[pos - 1].visible = false;
}

QStringList KeywordFilePopupCaptions(const QString& gridName) {
  if (isTable(gridName, TableId::Annotations))
    return {QStringLiteral("Save Annotations to CSV"), QStringLiteral("Save Annotations to TXT"),
            QStringLiteral("Copy ALL Annotations"), QStringLiteral("Copy SELECTED Annotations"),
            QStringLiteral("Copy HIGHLIGHTED Annotations")};
  return {QStringLiteral("Save keywords to CSV"), QStringLiteral("Save keywords to TXT"), QStringLiteral("Copy ALL Keywords"),
          QStringLiteral("Copy SELECTED Keywords"), QStringLiteral("Copy HIGHLIGHTED Keywords")};
}

}  // namespace tessaly
