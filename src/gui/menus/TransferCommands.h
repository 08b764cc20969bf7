#pragma once
// The context menus' "Send … to … tool" and "Analyze Pins for SELECTED …" commands: each reads its
// column out of the table the menu was opened on and hands the items to the tool that registered
// the receiving input in SendTargets. A send whose receiver is not registered cannot be chosen.
#include "table/RowOperations.h"

#include <QString>

class QMenu;

namespace tessaly {
class ResultsTable;
class UserPort;
}  // namespace tessaly

namespace tessaly::gui {

class SendTargets;

// The SendTargets name a menu command delivers into ("PinsSearchEdit", "TrendsImportMemo", …);
// "" when the command is not a send.
QString sendTargetOf(const QString& command);

// Enables each send item of `menu` (and its submenus) whose receiver is registered now; with no
// targets every send stays disabled. Called when the menu opens, so a tool registered later
// brings its items alive.
void enableSends(QMenu* menu, const SendTargets* targets);

// Runs a send command on `grid`: reads the items, warns through `port` where nothing can be
// sent, and delivers. False when `command` is not a send (the caller handles it).
//
// What each receiver gets:
//   PinsSearchEdit, BoardsSearchEdit, PeopleSearchEdit: {keyword} of the selected row, never empty.
//   TrendsImportMemo, KEImportMemo: the keyword lines in row order, possibly with empty lines
//     between them; never an empty list. Append them with appendLines(memo, items, false).
//   TopicKeywordsMemo, TopicPinsMemo: the names or pin links of the chosen rows, non-empty, in row
//     order with repeats; possibly an empty list (nothing chosen), so the owner can still show its
//     tab when its memo holds text. Merge them with appendLines(memo, items, true).
//   AnalyzePins: {gridName ("BoardGrid" or "UserGrid"), board id or user name, pin count}.
bool runSend(const QString& command, ResultsTable& grid, const HighlightedCells& highlighted, UserPort& port,
             const SendTargets* targets);

}  // namespace tessaly::gui
