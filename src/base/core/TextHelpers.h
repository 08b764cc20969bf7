#pragma once
// The small text routines every tool shares: cleaning and cutting what comes back from Pinterest
// pages and JSON, number formatting for the grids, tidying pasted lists, and the message-box calls.
// Positions are 1-based where a routine returns one (0 means "not found"); "trim" always means
// removing characters up to the blank (control characters and blanks) from both ends.
#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace tessaly {

class UserPort;

// Message boxes, forwarded to whoever shows them.
void ShowErrorMessage(UserPort& port, const QString& text);
void ShowWarningMessage(UserPort& port, const QString& text);
void ShowInfoMessage(UserPort& port, const QString& text);
bool ConfirmMessage(UserPort& port, const QString& text);  // true on "Yes"

// The top-left that centres a window of `form`'s size on `mainWindow` (halves cut toward zero).
QPoint ShowFormCenter(const QRect& mainWindow, const QRect& form);

// Text cutting and cleaning.
QString myReplace(const QString& text, const QString& oldText, const QString& newText);  // case ignored
QString deletesub(const QString& sub, const QString& text);  // case ignored, until none is left
int LastPos(const QString& sub, const QString& text);        // 1-based, 0 when absent
// Drops every CR and LF and trims: the form the text scans use, where markers must stay adjacent.
QString RemoveNewLines(const QString& text);
// The same for a text that becomes a cell value: a line break between two non-blank characters
// becomes one blank, so words on either side of it stay apart.
QString RemoveNewLinesInCell(const QString& text);
// Web text about to go into a cell: control characters other than CR and LF are dropped, a TAB
// becomes a blank. Cells never hold what the grid cannot show or a file format may use itself.
QString CleanWebText(const QString& text);
QString StripHTML(const QString& text);
QString MyTrim(const QString& text);
// Trims characters up to U+0020 (blanks and control characters) at both ends; a non-breaking
// space is content, not a blank.
QString TrimBlanks(const QString& text);
// Lower-cases A-Z only. Markers are ASCII, so this copy finds them at the same positions as in the
// original, and values can be cut from the original (promoted pin ids are case-sensitive).
QString AsciiLower(const QString& text);
QString ParseOutData(const QString& text);
QString GetWordCountStr(const QString& text);
// The name of the first "name=value" entry whose value equals `value` exactly; empty when none.
QString NameOfValue(const QStringList& nameValueList, const QString& value);
QString CalcTime(const QElapsedTimer& start);
QString CalcTimeFromMs(qint64 elapsedMs);  // the same from a measured duration
QString CreateRandomString();
QString CreateRandomStringNumber(int length);
// kind: "decimal", "integer" or "text-number"; any other kind gives the empty text.
QString CleanText(const QString& text, const QString& kind);
QString MyConvertUnicode(const QString& text);
// Inner text of the first element named `tag` (nesting of the same name respected).
QString ParseITags(const QString& text, const QString& tag);
// Text inside the first balanced pair of markers; the whole text when `startMarker` is absent.
QString ParseCustom(const QString& text, const QString& startMarker, const QString& endMarker);
QString InsertNumberCommas(const QString& text);

// Lists and files.
void RemoveDuplicatesTS(QStringList& lines);
void CleanMemo(QStringList& lines);
QString ForceExtension(const QString& fileName, const QString& extension);
// Warns through `port` and returns false when the file's extension is not `extension`.
bool CheckFileExtention(UserPort& port, const QString& fileName, const QString& extension);

// False when any data row (row 1 onward) of `column` holds exactly `text`. Works with any table
// that offers rowCount() and cell(col, row) in grid coordinates (row 0 holds the titles).
template <class Grid>
bool CheckNoDuplicateIndex(const Grid& grid, const QString& text, int column) {
  const int rows = grid.rowCount();
  for (int row = 1; row < rows; ++row) {
    if (grid.cell(column, row) == text) return false;
  }
  return true;
}

}  // namespace tessaly
