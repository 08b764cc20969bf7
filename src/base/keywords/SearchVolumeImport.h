#pragma once
// Figures exported by the free outside keyword tools, read back into a keyword or trends table:
// "Monthly Searches" from either tool, "CPC" and "Competition" from the Google Keyword Planner.
// The two export kinds are told apart by what the file holds, not by its name.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

class ResultsTable;
class UserPort;

// The table the figures go into and its columns (-1 when it lacks one).
struct SearchDataTarget {
  ResultsTable* theGrid = nullptr;
  int keywordCol = -1;
  int VolumeCol = -1;
  int cpcCol = -1;
  int CompCol = -1;

  // The columns "Keyword", "Monthly Searches", "CPC" and "Competition" of `grid`, by title.
  static SearchDataTarget of(ResultsTable& grid);
  bool usable() const { return theGrid && keywordCol > 0 && VolumeCol > 0; }
};

enum class ExportKind {
  None,            // neither kind: the file is passed over
  SearchVolume,    // the SearchVolume tool: "keyword;monthly searches;..." per line
  KeywordPlanner,  // the Google Keyword Planner: tab-separated, titles on line 3, data from line 6
};

// One keyword's figures as an export gives them; cpc and competition only from the planner.
struct ExportFigures {
  QString keyword;  // trimmed, lower case
  QString volume;
  QString cpc;
  QString competition;
  bool operator==(const ExportFigures&) const = default;
};

// The text of an export file: UTF-8, UTF-16 LE or UTF-16 BE by its byte-order mark; without one
// UTF-8 when the bytes are valid UTF-8, else the Windows Western code page the tools' older
// exports use. The mark itself is not part of the text.
QString DecodeExportText(const QByteArray& bytes);
// Lines as a text editor shows them: "\r\n", "\n" and a lone "\r" each end one; a break at the
// very end opens no further line.
QStringList SplitExportLines(const QString& text);
// The fields of a line between `separator`s. A field in double quotes may hold the separator and
// doubled quotes; its quotes are taken off. Fields are not trimmed.
QStringList SplitExportFields(const QString& line, QChar separator);

ExportKind DetectExportKind(const QStringList& lines);
// One line's figures; false for a line that gives none (blank, the titles, a field missing).
bool SearchVolumeLineFigures(const QString& line, ExportFigures* out);
bool KeywordPlannerLineFigures(const QString& line, bool minMax, ExportFigures* out);
// The planner's title line names a minimum and a maximum search volume instead of an average.
bool PlannerTitlesHaveMinMax(const QString& titleLine);
// The figures of every usable data line, in file order.
QList<ExportFigures> ReadSearchVolumeExport(const QStringList& lines);
QList<ExportFigures> ReadKeywordPlannerExport(const QStringList& lines);

struct SearchDataImport {
  int cellsWritten = 0;
  int filesRecognised = 0;
  ExportKind lastKind = ExportKind::None;  // of the last recognised file
};

// Files larger than this are refused before they are read.
inline constexpr qint64 kMaxExportFileBytes = 100LL * 1024 * 1024;
// No export has a longer line; one that is longer is passed over.
inline constexpr qsizetype kMaxExportLineChars = 64 * 1024;
// What the import tells the user about such a file ("%1": its name).
inline constexpr const char* kExportTooLargeText = "The file %1 is larger than 100 MB and was not imported";

// InsertSearchData: each file whose name contains ".csv" (letter case ignored), in order, is read
// and its figures written into every data row whose trimmed "Keyword" matches (letter case
// ignored). When anything was written, "Monthly Searches" (and, when the last recognised file came
// from the planner, "CPC" and "Competition") get the width 110, and their empty or placeholder
// cells become "0". Unreadable files and files of neither kind are passed over without a word;
// too large ones are named to `port`. The files are read a line at a time on a worker thread
// while the calling thread waits in a local event loop.
SearchDataImport InsertSearchData(const SearchDataTarget& target, const QStringList& fileNames, UserPort* port);

}  // namespace tessaly
