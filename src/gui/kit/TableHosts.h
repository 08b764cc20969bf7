#pragma once
// Where a tool page's tables go: below the tool's controls, its table's host ("<grid>Host"), the
// widget the results grids put the table's view and command bar into. A tool with side tables
// gets a tab widget ("<page>Tables") there instead, one page per table, each page its host.
#include <QHash>
#include <QString>

class QWidget;

namespace tessaly::gui {

struct ToolInfo;

// Makes the hosts of `tool`'s tables under `parent` and returns the widget to place below the
// controls; `hosts` receives each host by grid name.
QWidget* buildTableHosts(const ToolInfo& tool, QWidget* parent, QHash<QString, QWidget*>& hosts);

// Brings the page holding `widget` to the front of every tab widget around it, so a button that
// fills a side table shows it.
void bringToFront(QWidget* widget);

}  // namespace tessaly::gui
