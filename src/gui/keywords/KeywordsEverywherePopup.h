#pragma once
// "KEPopup", the Keywords Everywhere menu of the Keywords and Trends tabs: send the ticked or all
// keywords of the tab's table to the Keywords Everywhere window, or open it.
#include <QString>

class QMenu;
class QWidget;

namespace tessaly::gui {

struct ToolContext;

// The menu, its tag naming `gridName`. Its items stay off while no Keywords Everywhere window takes
// keywords in this window.
QMenu* makeKeywordsEverywherePopup(ToolContext& ctx, const QString& gridName, QWidget* parent);

// The "Keyword" cells of the table (the ticked rows only with `selectedOnly`) go to the Keywords
// Everywhere import list; an empty table or selection is warned about instead.
void sendKeywordsToKeywordsEverywhere(ToolContext& ctx, const QString& gridName, bool selectedOnly);

}  // namespace tessaly::gui
