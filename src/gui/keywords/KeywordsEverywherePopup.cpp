/*
 * Builds the Keywords Everywhere menu of a tab and does the sending behind it. The menu keeps the
 * target table's name in its "tag" property and reads it again each time an item fires, so one
 * menu can be pointed at another table by setting the tag before showing it. Its three items
 * follow ToolsPopup::keywordsEverywhereAvailable, checked when the menu is built and again each
 * time it is about to show. Sending collects the table's "Keyword" cells and hands them to the
 * "KEImportMemo" send target.
 */
#include "keywords/KeywordsEverywherePopup.h"

#include "kit/MessageBoxPort.h"
#include "kit/NamedWidgets.h"
#include "kit/ResultsGrids.h"
#include "kit/SendTargets.h"
#include "kit/ToolContext.h"
#include "keywords/ToolsPopup.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <QMenu>

namespace tessaly::gui {

QMenu* makeKeywordsEverywherePopup(ToolContext& ctx, const QString& gridName, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("KEPopup"));
  menu->setProperty("tag", gridName);
  QAction* sendSelected = menuItem(menu, "SendSelectedToKEMI", QStringLiteral("Send SELECTED to Keywords Everywhere tool"));
  QAction* sendAll = menuItem(menu, "SendAllToKEMI", QStringLiteral("Send ALL to Keywords Everywhere tool"));
  menu->addSeparator();
  QAction* open = menuItem(menu, "OpenKEToolMI", QStringLiteral("Open the Keywords Everywhere tool"));
  SendTargets* targets = &ctx.targets;
  auto refresh = [targets, sendSelected, sendAll, open] {
    const bool available = ToolsPopup::keywordsEverywhereAvailable(targets);
    for (QAction* a : {sendSelected, sendAll, open}) a->setEnabled(available);
  };
  QObject::connect(menu, &QMenu::aboutToShow, menu, refresh);
  refresh();
  // Only the pointer is captured, so the ToolContext must outlive the menu.
  ToolContext* context = &ctx;
  QObject::connect(sendSelected, &QAction::triggered, menu, [context, menu] {
    sendKeywordsToKeywordsEverywhere(*context, menu->property("tag").toString(), true);
  });
  QObject::connect(sendAll, &QAction::triggered, menu, [context, menu] {
    sendKeywordsToKeywordsEverywhere(*context, menu->property("tag").toString(), false);
  });
  QObject::connect(open, &QAction::triggered, menu, [targets] { ToolsPopup::openKeywordsEverywhere(targets); });
  return menu;
}

void sendKeywordsToKeywordsEverywhere(ToolContext& ctx, const QString& gridName, bool selectedOnly) {
  ResultsTable* grid = ctx.grids.tableNamed(gridName);
  if (!grid || isGridEmpty(*grid)) {
    ctx.port.warning(QStringLiteral("There is no data in the table"));
    return;
  }
  const int col = GetColIndex(*grid, QStringLiteral("Keyword"));
  QStringList lines;
  // Reading starts at row 1, so row 0 is never sent. Without a "Keyword" column col is -1, the
  // loop never runs, and the empty-result warning follows.
  for (int r = 1; col >= 0 && r < grid->rowCount(); ++r) {
    if (selectedOnly && !grid->isChecked(r)) continue;
    const QString text = grid->cell(col, r).trimmed();
    // Blank cells are skipped only when sending all. Ticked blank rows stay as empty lines unless
    // they end up at either end, where the trim removes them.
    if (!selectedOnly && text.isEmpty()) continue;
    lines << text;
  }
  // Joining with CRLF, trimming and splitting again drops blank entries at both ends: ticked "",
  // "dog", "" gives ["dog"].
  const QString joined = lines.join(QStringLiteral("\r\n")).trimmed();
  if (joined.isEmpty()) {
    ctx.port.warning(selectedOnly ? QStringLiteral("There are no selected rows. Select the checkboxes for the keywords "
                                                   "you want to send to the keywords everywhere tool.")
                                  : QStringLiteral("There is no data in the table"));
    return;
  }
  ctx.targets.send(QStringLiteral("KEImportMemo"), joined.split(QStringLiteral("\r\n")));
}

}  // namespace tessaly::gui
