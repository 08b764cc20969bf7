#pragma once
// One tool of the window, described once: its tab (caption, page, how the tab is made), the
// table it fills with that table's command bar, its line on the Home page, the buttons F5
// presses and the "Send to …" inputs it owns. The window, its results tables and the Home page
// read these, so a new tool is one entry in toolInfos() (ToolRegistry.cpp).
#include "table/TableRegistry.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tessaly::gui {

class ToolTab;
struct ToolContext;

// objectNames of a table's command bar; the wrap box and the picture-size slider only where the
// table shows pictures in its rows.
struct CommandBarNames {
  QString fileBtn;
  QString filtersBtn;
  QString columnsBtn;
  QString wrapBox;  // empty: no wrap box and no size slider
  QString sizeSlider;
  QString sizeLabel;
};

// A further table a tool's tab shows beside its own, on a page of its own below the controls (the
// Tracking tab's ranks beside its changes).
struct SideTable {
  TableId table;
  CommandBarNames bar;
};

struct ToolInfo {
  QString caption;   // tab caption and Home title ("Pins")
  QString pageName;  // objectName of the tab page ("PinsTab")
  TableId table;
  QString homeLine;  // what the Home page says the tool does
  std::function<ToolTab*(ToolContext&, QObject* parent)> makeTab;
  CommandBarNames bar;
  // The buttons that start a collection (F5 presses the one on show), in the tab's order.
  QStringList searchButtons;
  // The inputs the tab registers for other tools' "Send to …" commands.
  QStringList sendTargets;
  std::vector<SideTable> sideTables = {};
};

// The window's tools in tab order.
const std::vector<ToolInfo>& toolInfos();
// The tool whose table (its own or a side table) is `table`; nullptr for a table no tab shows.
const ToolInfo* toolForTable(TableId table);
// The window's tab index of the tool showing that table (the Home page is tab 0); -1 for none.
int toolTabIndex(const QString& gridName);
// The tools' own tables, one per tab, in tab order.
QStringList toolGridNames();
// Every table a tool shows with its command bar: its own first, then its side tables.
QList<std::pair<TableId, CommandBarNames>> toolTables(const ToolInfo& tool);

}  // namespace tessaly::gui
