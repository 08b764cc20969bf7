#pragma once
// How a tool's memo takes the lines another tool sends it, for the owners of the send targets.
#include <QStringList>

class QPlainTextEdit;

namespace tessaly::gui {

// dedupe false (keyword lists for Trends and Keywords Everywhere): the memo's trimmed text, a line
// break and the items, trimmed again; sending twice appends twice.
// dedupe true (the Annotations memos): each non-empty item not already a line of the memo
// (letter case ignored) becomes a new line.
// Returns the number of items that became lines.
int appendLines(QPlainTextEdit* memo, const QStringList& items, bool dedupe);

}  // namespace tessaly::gui
