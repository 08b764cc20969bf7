#pragma once
// A table's keywords cut into numbered sets small enough to paste into the free outside keyword
// tools (one takes 800 keywords at a time, the other 2500), and the hidden text a set travels in.
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

class ResultsTable;

// The set sizes the dialog offers, the first being the default.
inline constexpr int kKeywordSetSizes[] = {800, 2500};

// Whether the table has keywords to cut: its cell (1,1) holds text. A trends row may carry no
// chart text in column 1, so a keyword in row 1 counts as well.
bool HasKeywordsToSet(const ResultsTable& grid, int keywordCol);

// CreateKeywordSets: the trimmed keywords of the data rows in table order, `setSize` to a set,
// the last set holding the rest. Blank cells are no keywords and are left out. None when the
// table has no keywords (HasKeywordsToSet) or `keywordCol` is no column.
QList<QStringList> CreateKeywordSets(const ResultsTable& grid, int keywordCol, int setSize);

// "<Z>", each keyword followed by "\r\n", "</Z>": how a set sits in its row's hidden cell.
QString KeywordSetHiddenText(const QStringList& keywords);
// What "Copy" puts on the clipboard: the text between "<Z>" and "</Z>" of the trimmed hidden
// text, one keyword per line, each line ending with "\r\n"; empty without the markers.
QString KeywordSetClipboardText(const QString& hiddenText);

}  // namespace tessaly
