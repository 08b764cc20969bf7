/*
 * Keeps one text line per grid in the form "grid|title|width|type,title|width|type,..." and uses
 * it to shape ResultsTable columns. The lines start as the table registry's defaults,
 * SetGridColsIni merges the settings file into them title by title, SetGrid rebuilds grids from
 * them, and SaveGridCols reads the grids back into lines and writes them out. The column commands
 * change widths inside one beginUpdate/endUpdate bracket, save the catalogue and then call
 * ResetGrid to repaint. Column 0 of every grid is the check-box column, so catalogue entry k
 * always maps to grid column k + 1.
 */
#include "GridCatalogue.h"

#include "core/AppSettings.h"
#include "core/Texts.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"
#include "table/TableSet.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace tessaly {
namespace {

const QString kCheckboxPicture = QStringLiteral("checkbox");
const QString kSearchPicture = QStringLiteral("search");
// Used by buildGrid and SetGridCols when an entry's width text is not a whole number.
constexpr int kFallbackWidth = 150;
constexpr int kCheckColWidth = 25;
constexpr int kHeaderRowHeight = 25;

// Each entry ends in its own ',', e.g. ("Name", "150", "text") gives "Name|150|text,", so a whole
// line ends in ',' and entriesOf must skip the empty piece after it.
QString entryText(const QString& title, const QString& width, const QString& type) {
  return title + QLatin1Char('|') + width + QLatin1Char('|') + type + QLatin1Char(',');
}

// The repaint of the grid: announcing happens when the outermost bracket closes.
void ResetGrid(ResultsTable& grid) {
  grid.beginUpdate();
  grid.endUpdate();
}

// Columns typed none or image are left out of the Columns dialog, are not touched by check or
// uncheck all, and get no search picture in their header.
bool listedInColumnsDialog(int tag) { return tag != TagNone && tag != TagImage; }

const QString kPictureTitle = QStringLiteral("Image");

// The catalogue's width of a grid's picture column; 0 for a grid without one.
int defaultPictureWidth(const QString& gridName) {
  // An unknown grid name gives no TableInfo, and a grid whose defaults have no "Image" entry falls
  // through; both give 0.
  if (const TableInfo* info = tableInfoByName(gridName))
    for (const DefaultColumn& c : info->defaultColumns)
      if (kPictureTitle == QLatin1String(c.title)) return c.width;
  return 0;
}

// The grid's line rebuilt from its present columns. The picture column's width follows the
// picture-size slider, which starts at its smallest every time, so the catalogue's width is
// kept for it rather than wherever the slider was left.
QString lineFromGrid(const ResultsTable& grid) {
  QString line = grid.name() + QLatin1Char('|');
  const int pictureWidth = defaultPictureWidth(grid.name());
  // Starts at 1 because column 0 is the check-box column and has no catalogue entry.
  for (int c = 1; c < grid.colCount(); ++c) {
    // The picture column is found by its exact "Image" title, and only for grids whose defaults
    // have one.
    const bool picture = pictureWidth > 0 && grid.cell(c, 0) == kPictureTitle;
    // A tag with no type word gives an empty type, which tagForTypeWord later reads as unknown, so
    // the column keeps whatever tag it already has.
    line += entryText(grid.cell(c, 0), QString::number(picture ? pictureWidth : grid.colWidth(c)),
                      GridCatalogue::typeWordForTag(grid.colTag(c)));
  }
  return line;
}

// Discards the grid's data and rebuilds it from one catalogue line, e.g. a line with three entries
// gives four columns: the check-box column and three data columns.
void buildGrid(ResultsTable& grid, const QString& line) {
  const QList<GridColEntry> entries = GridCatalogue::entriesOf(line);
  const int cols = int(entries.size()) + 1;
  grid.beginUpdate();
  // The picture store is emptied before the reset so no picture outlives the rows it belonged to.
  if (grid.hasPictureStore()) grid.pictures().clear();
  grid.reset(cols, 2);  // also drops the sort columns and the filter flags
  grid.setCell(0, 0, QString());
  grid.setHeaderPicture(0, kCheckboxPicture);
  grid.setColWidth(0, kCheckColWidth);
  grid.setRowHeight(0, kHeaderRowHeight);
  for (int k = 0; k < entries.size(); ++k) {
    const GridColEntry& e = entries.at(k);
    const int c = k + 1;
    grid.setCell(c, 0, e.title);
    grid.setColWidth(c, GridCatalogue::parseWidth(e.width, kFallbackWidth));
    // The tag reset left in place is passed as the current one, so an unknown type word keeps it.
    grid.setColTag(c, GridCatalogue::tagForTypeWord(e.type, grid.colTag(c)));
    grid.setColMarkup(c, GridCatalogue::holdsOwnMarkup(e.title));
    // The search picture marks exactly the columns the Columns dialog lists.
    grid.setHeaderPicture(c, listedInColumnsDialog(grid.colTag(c)) ? kSearchPicture : QString());
  }
  grid.setColMarkup(0, false);
  grid.endUpdate();
}

}  // namespace

GridCatalogue::GridCatalogue() : lines(defaultLines()) {}

// One line per table in allTables order; this order is the catalogue's order, which
// SetDefaultGridCols relies on when it replaces lines by index.
QStringList GridCatalogue::defaultLines() {
  QStringList out;
  for (TableId id : allTables()) {
    const TableInfo& info = tableInfo(id);
    QString line = info.gridName + QLatin1Char('|');
    for (const DefaultColumn& c : info.defaultColumns)
      line += entryText(QLatin1String(c.title), QString::number(c.width), QLatin1String(c.type));
    out.append(line);
  }
  return out;
}

void GridCatalogue::SetDefaultGridCols(const QString& gridName) {
  const QStringList defaults = defaultLines();
  if (gridName.isEmpty()) {
    lines = defaults;
    return;
  }
  // Replaces the entry at the same index as the matching default line, or appends it when lines
  // has fewer entries.
  for (qsizetype i = 0; i < defaults.size(); ++i) {
    if (gridNameOf(defaults.at(i)) != gridName) continue;
    if (i < lines.size()) lines[i] = defaults.at(i);
    else lines.append(defaults.at(i));
  }
}

// A line without any '|' is taken as a bare grid name.
QString GridCatalogue::gridNameOf(const QString& line) {
  const qsizetype bar = line.indexOf(QLatin1Char('|'));
  return bar < 0 ? line : line.left(bar);
}

QList<GridColEntry> GridCatalogue::entriesOf(const QString& line) {
  QList<GridColEntry> out;
  const qsizetype bar = line.indexOf(QLatin1Char('|'));
  if (bar < 0) return out;
  // Entries are split on ',' and fields on '|', so no title, width or type can hold either
  // character.
  const QStringList pieces = line.mid(bar + 1).split(QLatin1Char(','));
  for (const QString& piece : pieces) {
    if (piece.isEmpty()) continue;
    const QStringList parts = piece.split(QLatin1Char('|'));
    GridColEntry e;
    // QStringList::value gives "" for a missing field, so a piece "Name" becomes title "Name" with
    // empty width and type.
    e.title = parts.value(0);
    e.width = parts.value(1);
    e.type = parts.value(2);
    out.append(e);
  }
  return out;
}

// Surrounding spaces are ignored: " 80 " gives 80, while "" or "wide" gives the fallback.
int GridCatalogue::parseWidth(const QString& width, int fallback) {
  bool ok = false;
  const int w = width.trimmed().toInt(&ok);
  return ok ? w : fallback;
}

// The first line whose grid name matches wins.
QString GridCatalogue::lineFor(const QString& gridName) const {
  for (const QString& line : lines)
    if (gridNameOf(line) == gridName) return line;
  return {};
}

// Rebuilds every default line on each call and returns the first whose grid name matches.
QString GridCatalogue::defaultLineFor(const QString& gridName) {
  for (const QString& line : defaultLines())
    if (gridNameOf(line) == gridName) return line;
  return {};
}

// The default line decides which columns exist and their order; the saved line only supplies width
// and type. E.g. default "G|A|100|text,B|50|number," with saved "G|B|70|date,C|20|text," gives
// "G|A|100|text,B|70|date,", so C is dropped and A keeps its default.
QString GridCatalogue::CheckColsUpdates(const QString& defaultLine, const QString& savedLine) {
  QHash<QString, QString> saved;
  for (const GridColEntry& e : entriesOf(savedLine))
    if (!saved.contains(e.title)) saved.insert(e.title, e.width + QLatin1Char('|') + e.type);
  QString out = gridNameOf(defaultLine) + QLatin1Char('|');
  for (const GridColEntry& e : entriesOf(defaultLine)) {
    const auto it = saved.constFind(e.title);
    const QString value = it != saved.constEnd() ? *it : e.width + QLatin1Char('|') + e.type;
    out += e.title + QLatin1Char('|') + value + QLatin1Char(',');
  }
  return out;
}

void GridCatalogue::SetGridColsIni(const AppSettings& settings) {
  // Without a settings file the lines stay as they are.
  if (!settings.iniExists()) return;
  QStringList merged;
  merged.reserve(lines.size());
  for (const QString& line : lines) {
    // Each saved value is read under the grid name and merged, so columns added to or removed from
    // the defaults take effect over an older saved line.
    const QString saved = settings.readString(gridNameOf(line), line);
    merged.append(CheckColsUpdates(line, saved));
  }
  lines = merged;
}

void GridCatalogue::SetGrid(TableSet& tables, const QString& name, const AppSettings& settings) {
  SetGridColsIni(settings);
  // "all" selects every line; any other name selects only the line with that grid name.
  const bool everyGrid = name == QLatin1String("all");
  for (const QString& line : lines) {
    const QString gridName = gridNameOf(line);
    if (!everyGrid && gridName != name) continue;
    // Lines whose grid is not in the set are skipped.
    if (ResultsTable* grid = tables.GetGridObjectByName(gridName)) buildGrid(*grid, line);
  }
}

void GridCatalogue::SetGrid(ResultsTable& grid, const AppSettings& settings) {
  SetGridColsIni(settings);
  for (const QString& line : lines)
    if (gridNameOf(line) == grid.name()) buildGrid(grid, line);
}

// Only columns the grid already has are changed. Extra catalogue entries are ignored, and neither
// column 0 nor the header pictures are touched.
void GridCatalogue::SetGridCols(TableSet& tables) {
  for (const QString& line : lines) {
    ResultsTable* grid = tables.GetGridObjectByName(gridNameOf(line));
    if (!grid) continue;
    grid->beginUpdate();
    const QList<GridColEntry> entries = entriesOf(line);
    for (int k = 0; k < entries.size(); ++k) {
      const int c = k + 1;
      if (c >= grid->colCount()) break;
      const GridColEntry& e = entries.at(k);
      grid->setCell(c, 0, e.title);
      grid->setColWidth(c, parseWidth(e.width, kFallbackWidth));
      grid->setColTag(c, tagForTypeWord(e.type, grid->colTag(c)));
      grid->setColMarkup(c, holdsOwnMarkup(e.title));
    }
    grid->endUpdate();
  }
}

// The new lines keep the catalogue's order, but they are built from the grids' present titles,
// widths and tags.
void GridCatalogue::SaveGridCols(TableSet& tables, const AppSettings& settings) {
  QStringList rebuilt;
  for (const QString& line : lines) {
    const ResultsTable* grid = tables.GetGridObjectByName(gridNameOf(line));
    if (!grid) continue;
    const QString fresh = lineFromGrid(*grid);
    rebuilt.append(fresh);
    settings.writeString(grid->name(), fresh);
  }
  lines = rebuilt;
}

// A blank title means the title is read from the header cell of `col`; the returned type word is
// trimmed.
QString GridCatalogue::GetColType(const ResultsTable& grid, int col, const QString& title) const {
  const QString wanted = title.isEmpty() ? grid.cell(col, 0) : title;
  const QString line = lineFor(grid.name());
  if (line.isEmpty()) return {};
  for (const GridColEntry& e : entriesOf(line))
    if (e.title == wanted) return e.type.trimmed();
  return {};
}

bool GridCatalogue::holdsOwnMarkup(const QString& title) {
  static const QStringList titles = {QStringLiteral("Pin ID"),     QStringLiteral("Board ID"),
                                     QStringLiteral("User ID"),    QStringLiteral("Board Link"),
                                     QStringLiteral("Owner Url"),  QStringLiteral("Website"),
                                     QStringLiteral("Dominant Color"), QStringLiteral("Category Tree")};
  // Matching ignores surrounding spaces and letter case, so " pin id" counts as "Pin ID".
  return titles.contains(title.trimmed(), Qt::CaseInsensitive);
}

int GridCatalogue::tagForTypeWord(const QString& word, int current) {
  // Only spaces are ignored here; the comparison is case-sensitive, so "Text" keeps the current
  // tag.
  const QString w = word.trimmed();
  if (w == QLatin1String("text")) return TagText;
  if (w == QLatin1String("number")) return TagNumber;
  if (w == QLatin1String("date")) return TagDate;
  if (w == QLatin1String("none")) return TagNone;
  if (w == QLatin1String("image")) return TagImage;
  return current;
}

QString GridCatalogue::typeWordForTag(int tag) {
  switch (tag) {
    case TagText: return QStringLiteral("text");
    case TagNumber: return QStringLiteral("number");
    case TagDate: return QStringLiteral("date");
    case TagNone: return QStringLiteral("none");
    case TagImage: return QStringLiteral("image");
    default: return {};
  }
}

// --- column commands -------------------------------------------------------------------------

void ResetColumnWidths(ResultsTable& grid, GridCatalogue& catalogue, TableSet& tables,
                       const AppSettings& settings) {
  // A grid with no default line is left as it is.
  const QString defaultLine = GridCatalogue::defaultLineFor(grid.name());
  if (defaultLine.isEmpty()) return;
  // One bracket for the whole reset, so the view redraws once and not once per column.
  grid.beginUpdate();
  QString rebuilt = grid.name() + QLatin1Char('|');
  for (const GridColEntry& e : GridCatalogue::entriesOf(defaultLine)) {
    const int c = ColExists(grid, e.title);
    // A default width that is not a number counts as defaultColWidth.
    const int def = GridCatalogue::parseWidth(e.width, defaultColWidth);
    int width = def;
    // For a present column: a non-zero default is applied. With a zero default, a column shown now
    // (say 120) gets defaultColWidth and a hidden one stays at 0. The width written back is
    // whatever the grid then holds. An absent column keeps the default width in the line.
    if (c > 0) {
      if (def != 0) grid.setColWidth(c, def);
      else if (grid.colWidth(c) != 0) grid.setColWidth(c, defaultColWidth);
      width = grid.colWidth(c);
    }
    rebuilt += entryText(e.title, QString::number(width), e.type);
  }
  grid.endUpdate();
  // Puts the rebuilt line in the catalogue before SaveGridCols reads the grids and writes the
  // settings.
  for (QString& line : catalogue.lines)
    if (GridCatalogue::gridNameOf(line) == grid.name()) line = rebuilt;
  catalogue.SaveGridCols(tables, settings);
  ResetGrid(grid);
}

QList<QPair<QString, bool>> SetCheckboxList(const ResultsTable& grid) {
  QList<QPair<QString, bool>> items;
  for (int c = 1; c < grid.colCount(); ++c)
    if (listedInColumnsDialog(grid.colTag(c))) items.append({grid.cell(c, 0), grid.colWidth(c) > 0});
  return items;
}

void ColumnCheckChanged(ResultsTable& grid, const QString& title, bool checked, GridCatalogue& catalogue,
                        TableSet& tables, const AppSettings& settings) {
  // An unknown title changes nothing in the grid, but the catalogue is still saved and the grid
  // repainted.
  const int c = ColExists(grid, title);
  if (c > 0) grid.setColWidth(c, checked ? defaultColWidth : 0);
  catalogue.SaveGridCols(tables, settings);
  ResetGrid(grid);
}

void ColumnsCheckAll(ResultsTable& grid, GridCatalogue& catalogue, TableSet& tables,
                     const AppSettings& settings) {
  // Entries are matched by whole title rather than by searching the line for "title|", so a
  // title that ends another one ("Name" in "Board Name") cannot pick up the wrong width.
  const QList<GridColEntry> defaults = GridCatalogue::entriesOf(GridCatalogue::defaultLineFor(grid.name()));
  grid.beginUpdate();
  for (const auto& item : SetCheckboxList(grid)) {
    int width = defaultColWidth;
    for (const GridColEntry& e : defaults) {
      // The first default entry with the same title decides the width.
      if (e.title != item.first) continue;
      width = GridCatalogue::parseWidth(e.width, defaultColWidth);
      break;
    }
    // A default width of 0 would leave the column hidden, so it is checked with defaultColWidth
    // instead.
    if (width == 0) width = defaultColWidth;
    const int c = ColExists(grid, item.first);
    if (c > 0) grid.setColWidth(c, width);
  }
  grid.endUpdate();
  catalogue.SaveGridCols(tables, settings);
  ResetGrid(grid);
}

void ColumnsUncheckAll(ResultsTable& grid, GridCatalogue& catalogue, TableSet& tables,
                       const AppSettings& settings) {
  grid.beginUpdate();
  for (int c = 1; c < grid.colCount(); ++c)
    if (listedInColumnsDialog(grid.colTag(c))) grid.setColWidth(c, 0);
  grid.endUpdate();
  catalogue.SaveGridCols(tables, settings);
  ResetGrid(grid);
}

QList<QPair<QString, bool>> ColumnsDefaults(ResultsTable& grid, GridCatalogue& catalogue, TableSet& tables,
                                            const AppSettings& settings) {
  // The order matters: the default line is restored, then applied to the grids' present columns,
  // then saved. SaveGridCols reads widths from the grids, so saving before SetGridCols would write
  // the old widths back.
  catalogue.SetDefaultGridCols(grid.name());
  catalogue.SetGridCols(tables);
  ResetGrid(grid);
  catalogue.SaveGridCols(tables, settings);
  return SetCheckboxList(grid);
}

void WrapTextInCells(ResultsTable& grid, bool on) {
  grid.beginUpdate();
  if (on) {
    // Links would wrap into unreadable fragments; a look at the first rows decides per column.
    const int lastRow = std::min(11, grid.rowCount() - 1);
    // When wrapping is turned on, column 1 is left as it is.
    for (int c = 2; c < grid.colCount(); ++c) {
      bool hasLink = false;
      for (int r = 1; r <= lastRow && !hasLink; ++r)
        hasLink = grid.cell(c, r).contains(QLatin1String("http"), Qt::CaseInsensitive);
      grid.setColWordWrap(c, !hasLink);
    }
  } else {
    for (int c = 1; c < grid.colCount(); ++c) grid.setColWordWrap(c, false);
  }
  grid.endUpdate();
}

QString SetPictureSize(ResultsTable& grid, double value) {
  // Round half to even, as a slider position between two pixels is not meant to favour either.
  const int v = int(std::nearbyint(value));
  // When the caller already holds a bracket, none is opened here, so the caller's own endUpdate
  // decides when the view redraws.
  const bool openBracket = !grid.isUpdating();
  if (openBracket) grid.beginUpdate();
  const int imageCol = ColExists(grid, kPictureTitle);
  // Small pictures keep the column at its catalogue width, so the slider's way back down ends
  // where the table started rather than narrower.
  if (imageCol > 0) grid.setColWidth(imageCol, std::max(v, defaultPictureWidth(grid.name())));
  // Hidden rows are a flag here, not a zero height, so filtered-out rows take the new height
  // too and the filter need not be lifted and applied again around the change.
  for (int r = 1; r < grid.rowCount(); ++r) grid.setRowHeight(r, v);
  if (openBracket) grid.endUpdate();
  // The number is rounded before it becomes the label, e.g. 24.5 gives 24 and the text "24 px".
  return QString::number(v) + QStringLiteral(" px");
}

}  // namespace tessaly
