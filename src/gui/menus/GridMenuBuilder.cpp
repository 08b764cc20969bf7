/*
 * Builds the four context menus as QMenu trees whose actions carry an objectName, a caption and a
 * command string in the "command" property, which the window reads back when an action is
 * triggered. Shared helpers append the copy, search, filter, checkbox, row and column-width
 * groups, naming items with a per-menu prefix such as "GP_". Adapting a menu mirrors it into
 * MenuEntries, lets GridPopupPopup or KeywordGridPopupPopup decide visibility, and writes only
 * visibility back, matched by position. The order in which items are built must therefore match
 * what those rule functions expect. findMenuAction and isShownIn search a menu tree recursively.
 */
#include "menus/GridMenuBuilder.h"

#include "table/GridPopups.h"
#include "table/TableRegistry.h"
#include "table/WebSearches.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace tessaly::gui {

namespace {

// Every item of the built menus goes through here, so each one has its command property set;
// handleTriggered reads it back with toString().
QAction* add(QMenu* menu, const QString& name, const QString& caption, const char* command) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  a->setProperty(MenuCommand::kProperty, QLatin1String(command));
  return a;
}

// An item whose command belongs to a tool that is wired later: it stands in the menu (so the
// menu reads and adapts as it will) but cannot be chosen until its tool connects and enables it.
QAction* later(QMenu* menu, const QString& name, const QString& caption) {
  // The "later" command makes handleTriggered ignore the item even if it gets enabled without
  // being rewired.
  QAction* a = add(menu, name, caption, MenuCommand::Later);
  a->setEnabled(false);
  return a;
}

// A send into another tool: disabled until the menu, when it opens, finds that tool registered.
QAction* send(QMenu* menu, const QString& name, const QString& caption, const char* command) {
  // Unlike later items, these carry their real command, so once enabled they dispatch normally.
  QAction* a = add(menu, name, caption, command);
  a->setEnabled(false);
  return a;
}

// Both the QMenu and its menuAction get the name, so findMenuAction, which compares action names,
// can find the submenu's own item as well.
QMenu* submenu(QMenu* menu, const QString& name, const QString& caption) {
  QMenu* sub = menu->addMenu(caption);
  sub->setObjectName(name);
  sub->menuAction()->setObjectName(name);
  return sub;
}

// Appends a plain name to the prefix, for example "GP_" and "CopyMI" give "GP_CopyMI".
QString n(const QString& prefix, const char* name) { return prefix + QLatin1String(name); }

// The three row copies shared by the three table menus; only the prefix differs between them.
void addCopyRows(QMenu* copy, const QString& p) {
  add(copy, n(p, "KeywordsCopySelectedRowsToClipMI"), QStringLiteral("Copy SELECTED rows to clipboard"),
      MenuCommand::CopySelectedRows);
  add(copy, n(p, "KeywordsCopyAllRowsToClipMI"), QStringLiteral("Copy ALL rows to clipboard"),
       MenuCommand::CopyAllRows);
  add(copy, n(p, "KeywordsCopyHighlightedItemsToClipMI"), QStringLiteral("Copy HIGHLIGHTED items to clipboard"),
      MenuCommand::CopyHighlightedItems);
}

// Adds one item per SearchSites() entry, named from its caption with the spaces removed: with
// prefix "KG_", a caption "Site One" gives "KG_SearchSiteOneMI". Every item shares the GridSearch
// command, so the dispatcher tells the sites apart only by caption.
void addSearch(QMenu* menu, const QString& p) {
  QMenu* search = submenu(menu, n(p, "GridSearchMI"), QStringLiteral("Search"));
  for (const SearchSite& site : SearchSites()) {
    QString key = site.caption;
    key.remove(u' ');
    add(search, p + QStringLiteral("Search") + key + QStringLiteral("MI"), site.caption, MenuCommand::GridSearch);
  }
}

// The three item names are passed whole rather than prefixed, because each menu uses its own fixed
// names; only the Filters submenu gets the prefix.
void addFilters(QMenu* menu, const QString& p, const char* show, const char* load, const char* clear) {
  QMenu* filters = submenu(menu, n(p, "FiltersMI"), QStringLiteral("Filters"));
  add(filters, QLatin1String(show), QStringLiteral("Show filters"), MenuCommand::ShowFilters);
  add(filters, QLatin1String(load), QStringLiteral("Load filter file"), MenuCommand::LoadFilters);
  add(filters, QLatin1String(clear), QStringLiteral("Clear all filters"), MenuCommand::DeleteFilters);
}

// Used as the "Checkboxes" submenu of the table menus and, with an empty prefix, as the whole
// ChecksPopup, where the names come out unprefixed, for example "SelectChecksAllMI".
void addCheckItems(QMenu* menu, const QString& p) {
  add(menu, n(p, "SelectChecksHighlightedMI"), QStringLiteral("SELECT checks for HIGHLIGHTED rows"),
      MenuCommand::SelectChecksHighlighted);
  add(menu, n(p, "UnSelectChecksHighlightedMI"), QStringLiteral("UNSELECT checks for HIGHLIGHTED rows"),
      MenuCommand::UnSelectChecksHighlighted);
  add(menu, n(p, "SelectChecksAllMI"), QStringLiteral("SELECT checks for ALL rows"), MenuCommand::SelectChecksAll);
  add(menu, n(p, "UnselectChecksAllMI"), QStringLiteral("UNSELECT checks for ALL rows"),
       MenuCommand::UnselectChecksAll);
}

// Appends the checkbox submenu and then the delete and clear items, each group preceded by a
// separator.
void addRowCommands(QMenu* menu, const QString& p) {
  menu->addSeparator();
  addCheckItems(submenu(menu, n(p, "CheckboxesMI"), QStringLiteral("Checkboxes")), p);
  menu->addSeparator();
  add(menu, n(p, "DeleteSelectedRowsMI"), QStringLiteral("Delete SELECTED row(s)"), MenuCommand::DeleteSelectedRows);
  add(menu, n(p, "GridDeleteUnSelectedRowsMI"), QStringLiteral("Delete UNSELECTED row(s)"),
      MenuCommand::DeleteUnSelectedRows);
  add(menu, n(p, "GridDeleteHighlightedRowsMI"), QStringLiteral("Delete HIGHLIGHTED row(s)"),
      MenuCommand::DeleteHighlightedRows);
  add(menu, n(p, "RemoveDuplicatesMI"), QStringLiteral("Remove duplicates"), MenuCommand::RemoveDuplicates);
  add(menu, n(p, "GridClearAllMI"), QStringLiteral("Clear All"), MenuCommand::ClearAll);
}

// The reset and auto-fit names are passed whole, as with the filter names.
void addColumnWidths(QMenu* menu, const char* reset, const char* autoFit) {
  menu->addSeparator();
  add(menu, QLatin1String(reset), QStringLiteral("Reset column widths"), MenuCommand::ResetColWidths);
  add(menu, QLatin1String(autoFit), QStringLiteral("Auto-fit column widths"), MenuCommand::AutoFitColWidths);
}

QMenu* newMenu(QWidget* parent, const char* name) {
  // The menu is parented to the widget, so Qt deletes it with that widget; with a null parent the
  // caller must delete it.
  auto* menu = new QMenu(parent);
  menu->setObjectName(QLatin1String(name));
  return menu;
}

// QMenu mirrored into the rule functions' data and back: only visibility travels back.
MenuEntries entriesOf(const QMenu* menu) {
  // Records each action in menu order, recursing into submenus, so an entry's index always equals
  // its action's index in the QMenu.
  MenuEntries out;
  for (const QAction* a : menu->actions()) {
    MenuEntry e;
    e.separator = a->isSeparator();
    e.caption = a->text();
    e.visible = a->isVisible();
    e.enabled = a->isEnabled();
    if (a->menu()) e.children = entriesOf(a->menu());
    out.append(e);
  }
  return out;
}

void applyVisibility(QMenu* menu, const MenuEntries& entries) {
  // Walks actions and entries together by index and stops at the shorter list, so the rule
  // functions must keep the entries' count and order. Any caption or enabled changes they make are
  // discarded here.
  const QList<QAction*> actions = menu->actions();
  for (qsizetype i = 0; i < actions.size() && i < entries.size(); ++i) {
    actions[i]->setVisible(entries[i].visible);
    if (QMenu* sub = actions[i]->menu()) applyVisibility(sub, entries[i].children);
  }
}

}  // namespace

QMenu* buildGridPopup(QWidget* parent) {
  // GridPopup holds three later items, the disabled sends, a Copy submenu with column copies, then
  // the search, filter, row and column-width groups.
  const QString p = QStringLiteral("GP_");
  QMenu* m = newMenu(parent, "GridPopup");
  later(m, QStringLiteral("DownloadMI"), QStringLiteral("Download SELECTED images/videos"));
  later(m, QStringLiteral("MenuItem12"), QStringLiteral("Preview in HTML Table"));
  later(m, QStringLiteral("MenuItem33"), QStringLiteral("Preview in HTML Feed"));
  m->addSeparator();
  send(m, QStringLiteral("SendSelectedPinsToAnnotationsMI"), QStringLiteral("Send SELECTED Pins to Annotations Tool"),
       MenuCommand::SendSelectedPinsToAnnotations);
  send(m, QStringLiteral("SendAllPinsToAnnotationsMI"), QStringLiteral("Send ALL Pins to Annotations Tool"),
       MenuCommand::SendAllPinsToAnnotations);
  send(m, QStringLiteral("SendSelectedAnnotationsToAnnotationsMI"),
       QStringLiteral("Send SELECTED Annotations to Annotations Tool"),
       MenuCommand::SendSelectedAnnotationsToAnnotations);
  send(m, QStringLiteral("SendAllAnnotationsToAnnotationsMI"),
       QStringLiteral("Send ALL Annotations to Annotations Tool"),
       MenuCommand::SendAllAnnotationsToAnnotations);
  send(m, QStringLiteral("SendSelectedInterestsToAnnotationsMI"),
       QStringLiteral("Send SELECTED Related Interests to Annotations Tool"),
       MenuCommand::SendSelectedInterestsToAnnotations);
  send(m, QStringLiteral("SendAllInterestsToAnnotationsMI"),
       QStringLiteral("Send ALL Related Interests to Annotations Tool"), MenuCommand::SendAllInterestsToAnnotations);
  send(m, QStringLiteral("AnalyzeSelectedBoardPinsMI"), QStringLiteral("Analyze Pins for SELECTED Board"),
       MenuCommand::AnalyzeSelectedBoardPins);
  send(m, QStringLiteral("AnalyzeSelectedUserPinsMI"), QStringLiteral("Analyze Pins for SELECTED User"),
       MenuCommand::AnalyzeSelectedUserPins);
  send(m, QStringLiteral("AnalyzeSelectedUserBoardsMI"), QStringLiteral("Analyze Boards for SELECTED User"),
       MenuCommand::AnalyzeSelectedUserBoards);
  m->addSeparator();
  QMenu* copy = submenu(m, n(p, "CopyMI"), QStringLiteral("Copy"));
  addCopyRows(copy, p);
  copy->addSeparator();
  // All these share ColumnCopy, and the dispatcher chooses what to copy from the caption, so these
  // captions are exactly what DoColumnCopy receives.
  const std::pair<const char*, const char*> columnCopies[] = {
      {"CopyAllPinLinksMI", "Copy ALL pin links to clipboard"},
      {"CopySelectedPinLinksMI", "Copy SELECTED pin links to clipboard"},
      {"CopyAllBoardLinksMI", "Copy ALL board links to clipboard"},
      {"CopySelectedBoardLinksMI", "Copy SELECTED board links to clipboard"},
      {"CopyAllUserLinksMI", "Copy ALL user links to clipboard"},
      {"CopySelectedUserLinksMI", "Copy SELECTED user links to clipboard"},
      {"CopyAllImageSignaturesMI", "Copy ALL Image Signatures to clipboard"},
      {"CopySelectedImageSignaturesMI", "Copy SELECTED Image Signatures to clipboard"},
      {"CopySelectedHashtagsMI", "Copy SELECTED hashtags to clipboard"},
  };
  for (const auto& [name, caption] : columnCopies)
    add(copy, QLatin1String(name), QLatin1String(caption), MenuCommand::ColumnCopy);
  addSearch(m, p);
  addFilters(m, p, "MenuItem60", "MenuItem61", "MenuItem65");
  addRowCommands(m, p);
  addColumnWidths(m, "MenuItem151", "MenuItem150");
  return m;
}

QMenu* buildKeywordGridPopup(QWidget* parent) {
  // The order matters: the adaptation hides separators 3, 7, 9 and 12 by position.
  const QString p = QStringLiteral("KG_");
  QMenu* m = newMenu(parent, "KeywordGridPopup");
  send(m, QStringLiteral("SendSelectedToTrendsMI"), QStringLiteral("Send SELECTED to Trends tool"),
       MenuCommand::SendSelectedToTrends);
  send(m, QStringLiteral("SendAllToTrendsMI"), QStringLiteral("Send ALL to Trends tool"), MenuCommand::SendAllToTrends);
  m->addSeparator();  // 3
  // Stands at position 4, between the numbered separators, and stays disabled until its tool
  // enables it.
  later(m, QStringLiteral("GetSearchVolumeMI"), QStringLiteral("Get Search Volume"));
  send(m, QStringLiteral("SendSelectedToKEMI"), QStringLiteral("Send SELECTED to Keywords Everywhere tool"),
       MenuCommand::SendSelectedToKE);
  send(m, QStringLiteral("SendAllToKEMI"), QStringLiteral("Send ALL to Keywords Everywhere tool"),
       MenuCommand::SendAllToKE);
  m->addSeparator();  // 7
  addSearch(m, p);    // 8
  m->addSeparator();  // 9
  send(m, QStringLiteral("SendSelectedKeywordsToAnnotaionsMI"),
       QStringLiteral("Send SELECTED Keywords to Annotations tool"),
       MenuCommand::SendSelectedKeywordsToAnnotations);
  send(m, QStringLiteral("SendAllKeywordsToAnnotaionsMI"), QStringLiteral("Send ALL Keywords to Annotations tool"),
       MenuCommand::SendAllKeywordsToAnnotations);
  m->addSeparator();  // 12
  send(m, QStringLiteral("SendToPinSearchMI"), QStringLiteral("Send to Pin search tool"), MenuCommand::SendToPinSearch);
  send(m, QStringLiteral("SendToBoardSearchMI"), QStringLiteral("Send to Boards search tool"),
       MenuCommand::SendToBoardSearch);
  send(m, QStringLiteral("SendToPeopleSearchMI"), QStringLiteral("Send to People search tool"),
       MenuCommand::SendToPeopleSearch);
  m->addSeparator();
  // The Copy submenu sits after the last numbered separator, so items from here on do not shift
  // the positions 3, 7, 9 and 12.
  QMenu* copy = submenu(m, n(p, "CopyMI"), QStringLiteral("Copy"));
  addCopyRows(copy, p);
  copy->addSeparator();
  add(copy, QStringLiteral("KeywordsCopyAllKeywordsMI"), QStringLiteral("Copy ALL keywords to clipboard"),
      MenuCommand::ColumnCopy);
  add(copy, QStringLiteral("KeywordsCopySelectedKeywordsMI"), QStringLiteral("Copy SELECTED keywords to clipboard"),
      MenuCommand::ColumnCopy);
  addFilters(m, p, "KG__ShowFiltersMI", "KG_LoadFilterFileMI", "KG_DeleteFiltersMI");
  addRowCommands(m, p);
  addColumnWidths(m, "KG_ResetColWidthsMI", "KG_AutoFitColWidthsMI");
  return m;
}

QMenu* buildAnnotationsGridPopup(QWidget* parent) {
  // This menu is never adapted by adaptContextMenu, so its items keep the visibility they were
  // built with.
  const QString p = QStringLiteral("AG_");
  QMenu* m = newMenu(parent, "AnnotationsGridPopup");
  later(m, QStringLiteral("ReExtractedSelectedAnnotationsMI"), QStringLiteral("Re-extract SELECTED rows"));
  later(m, QStringLiteral("ReExtractedAllAnnotationsMI"), QStringLiteral("Re-extract ALL rows"));
  later(m, QStringLiteral("ReExtractedZEROAnnotationsMI"), QStringLiteral("Re-extract ZERO search volume rows"));
  m->addSeparator();
  send(m, n(p, "SendSelectedToTrendsMI"), QStringLiteral("Send SELECTED to Trends tool"),
       MenuCommand::SendSelectedToTrends);
  send(m, n(p, "SendAllToTrendsMI"), QStringLiteral("Send ALL to Trends tool"), MenuCommand::SendAllToTrends);
  send(m, n(p, "SendSelectedToKEMI"), QStringLiteral("Send SELECTED to Keywords Everywhere tool"),
       MenuCommand::SendSelectedToKE);
  send(m, n(p, "SendAllToKEMI"), QStringLiteral("Send ALL to Keywords Everywhere tool"), MenuCommand::SendAllToKE);
  m->addSeparator();
  QMenu* copy = submenu(m, n(p, "CopyMI"), QStringLiteral("Copy"));
  addCopyRows(copy, p);
  copy->addSeparator();
  add(copy, n(p, "KeywordsCopyAllKeywordsMI"), QStringLiteral("Copy ALL annotations to clipboard"),
      MenuCommand::ColumnCopy);
  add(copy, n(p, "KeywordsCopySelectedKeywordsMI"), QStringLiteral("Copy SELECTED annotations to clipboard"),
      MenuCommand::ColumnCopy);
  addSearch(m, p);
  addFilters(m, p, "MenuItem128", "MenuItem129", "MenuItem130");
  addRowCommands(m, p);
  addColumnWidths(m, "MenuItem85", "MenuItem84");
  return m;
}

QMenu* buildChecksPopup(QWidget* parent) {
  // ChecksPopup is a flat menu of the four checkbox items, with no separators or submenus.
  QMenu* m = newMenu(parent, "ChecksPopup");
  addCheckItems(m, QString());
  return m;
}

QString contextMenuNameFor(const QString& gridName) {
  // An unknown table name, or a family with no case below, gives an empty string, which callers
  // treat as having no context menu; the final return also covers enum values outside the switch.
  const TableInfo* info = tableInfoByName(gridName);
  if (!info) return {};
  switch (info->contextMenu) {
    case ContextMenuFamily::Grid: return QStringLiteral("GridPopup");
    case ContextMenuFamily::Keyword: return QStringLiteral("KeywordGridPopup");
    case ContextMenuFamily::Annotations: return QStringLiteral("AnnotationsGridPopup");
  }
  return {};
}

void adaptGridPopup(QMenu* menu, const QString& gridName) {
  // Mirror, apply the rules, write the visibility back. Enabled states are left untouched, so
  // sends enabled elsewhere keep their state.
  MenuEntries entries = entriesOf(menu);
  GridPopupPopup(entries, gridName);
  applyVisibility(menu, entries);
}

void adaptKeywordGridPopup(QMenu* menu, const QString& gridName) {
  MenuEntries entries = entriesOf(menu);
  KeywordGridPopupPopup(entries, gridName);
  applyVisibility(menu, entries);
}

void adaptContextMenu(QMenu* menu, const QString& gridName) {
  // Dispatches on the objectName that newMenu set. Null menus, AnnotationsGridPopup, ChecksPopup
  // and any other menu are left unchanged.
  if (!menu) return;
  if (menu->objectName() == QLatin1String("GridPopup")) adaptGridPopup(menu, gridName);
  else if (menu->objectName() == QLatin1String("KeywordGridPopup")) adaptKeywordGridPopup(menu, gridName);
}

void KeywordFilePopupPopup(QMenu* menu, const QString& gridName) {
  if (!menu) return;
  static const char* const names[] = {"SaveKeywordsToCSVMI", "SaveKeywordsToTXTMI", "CopyAllKeywordsKeywordGridMI",
                                      "CopySelectedKeywordsKeywordGridMI", "CopyHighlightedKeywordsMI"};
  // Captions are matched to the five names by index. Fewer captions rename only the first items,
  // extra captions are ignored, and a name not found in the menu is skipped.
  const QStringList captions = KeywordFilePopupCaptions(gridName);
  for (int i = 0; i < 5 && i < captions.size(); ++i)
    if (QAction* a = findMenuAction(menu, QLatin1String(names[i]))) a->setText(captions[i]);
}

QAction* findMenuAction(const QMenu* menu, const QString& objectName) {
  if (!menu) return nullptr;
  // Searches depth first in menu order, so the first match wins, including a submenu's own action,
  // which carries the submenu's name. The recursive call with a null submenu returns nullptr at
  // once.
  for (QAction* a : menu->actions()) {
    if (a->objectName() == objectName) return a;
    if (QAction* found = findMenuAction(a->menu(), objectName)) return found;
  }
  return nullptr;
}

bool isShownIn(const QMenu* menu, const QAction* action) {
  if (!menu || !action) return false;
  for (QAction* a : menu->actions()) {
    // A hidden action is skipped together with its whole submenu, so an action under a hidden
    // submenu counts as not shown even when it is visible itself.
    if (!a->isVisible()) continue;
    if (a == action) return true;
    if (isShownIn(a->menu(), action)) return true;
  }
  return false;
}

}  // namespace tessaly::gui
