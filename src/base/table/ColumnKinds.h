#pragma once
// What each table column holds, so writers that keep types (Excel, JSON Lines, the HTML sort)
// ask one place instead of matching titles each on its own, and the readers that take a cell
// of such a column apart: dates into date-times, link markup into its target and visible text,
// colour markup into its code, a "Chart" cell into its history, "$3.08" into a sum.
//
// A kind says what the column's filled cells hold; any single cell may still be a placeholder
// ("not-given", "-") or text of another shape, so every reader here says when a cell is not
// what its column promises and the writer keeps that cell as text.
#include "table/TableRegistry.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tessaly {

class ResultsTable;

enum class ColumnKind {
  Text,      // anything else; may hold this program's markup (read its visible text)
  Number,    // counts and figures: "1,234", "0.75"
  Currency,  // a sum with its currency sign: "$3.08"
  Date,      // a date or date-time in one of the forms the tools write
  Id,        // an item's id, kept as text (too long for a double); may link to the item's page
  Link,      // a web address, either plain or as this program's link markup
  Picture,   // the row's thumbnail; the cell text is not shown
  Colour,    // a colour swatch followed by its "#rrggbb" code
  History,   // a "Chart" cell: the thumbnail of a history plus the history itself as hidden text
};

// "text", "number", "currency", "date", "id", "link", "picture", "colour", "history".
QString columnKindName(ColumnKind kind);

// The kind of the column titled `title` in table `table` (titles match exactly, outer blanks
// ignored); Text for a title the table does not know.
ColumnKind columnKind(TableId table, const QString& title);
// The same by table name ("PinGrid"); a name that is no table reads every column by its title
// alone, as the tables agree on what a shared title holds.
ColumnKind columnKind(const QString& gridName, const QString& title);
// The kind of a table's column `col`, by the title in its header row. A column the registry does
// not know (a Keywords Everywhere file's own columns) falls back on its type tag: number columns
// are Number, everything else Text.
ColumnKind columnKind(const ResultsTable& grid, int col);

// --- dates ----------------------------------------------------------------------------------

// A date cell read. The tools write dates without a zone (Pinterest's are UTC with the offset
// cut, the others local time): `value` carries the date-time as written, in UTC only so that no
// daylight-saving gap can change it; nothing is converted.
struct CellDate {
  QDateTime value;
  bool hasTime = false;  // false for the day-only forms ("Mar 5, 2024", "2024-03-05")
};

// Reads a date cell in any form the tools write:
//   "Wed, 03 May 2017 05:27:53" (optionally "+0000")  pins, boards, people
//   "Sun Dec, 13 2026 12:51:13 pm"                     Keywords Everywhere "Date"
//   "Mar 5, 2024" (English or the system's month name) annotations, trend dates
//   "2024-03-05"                                       trend answers
// and, for what files of earlier versions hold, "dd-MM-yyyy[ hh:mm[:ss]]". Placeholders, blanks
// and every other text give std::nullopt.
std::optional<CellDate> readCellDate(const QString& text);

// Days since 30 December 1899 with the time of day as the fraction (spreadsheets' date serials).
double dateSerial(const QDateTime& value);
// "2017-05-03T05:27:53", or "2024-03-05" for a day-only date; no zone, as the cell gives none.
QString isoDateText(const CellDate& date);

// --- links ----------------------------------------------------------------------------------

struct CellLink {
  QString target;  // an http or https address; empty when the cell leads nowhere
  QString text;    // what the cell shows
};

// The first link of a cell: this program's link markup gives its target and its visible text
// (entities decoded once); a cell that is itself a web address gives the address twice; any
// other cell gives no target and the cell's visible text. Targets other than http/https are
// dropped, as the grid never follows them.
CellLink readCellLink(const QString& cell);

// What a user sees of a cell: the visible text of this program's markup, or the cell as written
// when it holds none.
QString cellShownText(const QString& cell);

// --- colours, histories, sums ---------------------------------------------------------------

// The "#rrggbb" (or "#rgb") code a colour cell names, lower case; empty when it names none.
QString readCellColour(const QString& cell);

struct HistoryPoint {
  QString date;  // as the tool wrote it: "Mar 3, 2024", "October, 2024"
  qint64 count = 0;
};
// The history a "Chart" cell keeps: "<Z>Mar 3, 2024=41|Mar 10, 2024=56|</Z>", oldest first.
// Items that are no "date=count" pair (a picture name) are skipped.
QList<HistoryPoint> readCellHistory(const QString& cell);
// The same history as one line of text, "Mar 3, 2024: 41; Mar 10, 2024: 56"; empty when the
// cell keeps none.
QString cellHistoryText(const QString& cell);

// A sum: an optional currency sign or code before (or after) a plain number with "," grouping.
// "$3.08" -> 3.08 with "$"; "3.08" -> 3.08 with ""; "EUR 1,200.50" -> 1200.5 with "EUR".
struct CellSum {
  double value = 0;
  QString currency;
};
std::optional<CellSum> readCellSum(const QString& text);

}  // namespace tessaly
