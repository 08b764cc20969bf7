#pragma once
// The results table every tool fills, in the coordinates the tools think in: row 0 holds the
// column titles, column 0 each row's check box and (as its text) the row's hidden data, and
// cells are addressed cell(col, row). Views read it through GridModel; nothing here paints.
#include "table/CellMarkup.h"
#include "table/PictureStore.h"
#include "table/RowText.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace tessaly {

// Column type tags.
enum ColTag : int { TagText = 0, TagNumber = 1, TagDate = 2, TagNone = 3, TagImage = 4 };

struct SortColumn {
  int col = 0;
  bool ascending = true;
};

class ResultsTable : public QObject {
  Q_OBJECT
public:
  explicit ResultsTable(const QString& name, QObject* parent = nullptr);

  QString name() const { return objectName(); }
  // Where this table's pictures live; false for tables that show none (annotations).
  bool hasPictureStore() const { return hasPictureStore_; }
  void setHasPictureStore(bool on) { hasPictureStore_ = on; }

  // --- size -------------------------------------------------------------------------------
  int colCount() const { return int(cols_.size()); }
  int rowCount() const { return int(rows_.size()); }
  // Grows or shrinks; new cells are empty, cells outside the new size are dropped.
  void setColCount(int n);
  void setRowCount(int n);
  // Empties every cell, picture name, check box and row state and sets the size; the picture
  // store is left alone (callers that rebuild a table clear it themselves).
  void reset(int cols, int rows);

  // --- cells ------------------------------------------------------------------------------
  // A copy made on each call: cells are kept as UTF-8 (see RowText), so callers that read a whole
  // column take its texts once rather than in every comparison.
  QString cell(int col, int row) const;
  // The cell's text without a copy of its own, for writers that walk every cell once: decoded
  // into `scratch`, whose room is reused, and valid until `scratch` is next used or changed.
  QStringView cellView(int col, int row, QString& scratch) const;
  void setCell(int col, int row, const QString& text);
  // One cell's text for setRowCells.
  struct CellText {
    int col;
    QStringView text;
  };
  // Sets several cells of one row at once, as setCell would one by one (a later entry for the same
  // column wins; cells not named keep their texts), storing the row once instead of once a cell.
  void setRowCells(int row, const std::vector<CellText>& cells);
  // What a user sees of the cell (markup rendered), and the parsed markup (nullptr when plain).
  // Markup is read when asked for, not kept: only a row's few link cells hold any, and a
  // hundred thousand parsed links would cost more than the rows' texts.
  // `isMarkup`, when given, says whether the cell holds markup (markup() would not be null).
  QString visibleText(int col, int row, bool* isMarkup = nullptr) const;
  std::shared_ptr<const CellMarkup> markup(int col, int row) const;
  // Whether markup() could find any: a column that renders markup, and a "<" in the cell. Cheap:
  // the cell is not decoded.
  bool mayHoldMarkup(int col, int row) const;

  QString cellPicture(int col, int row) const;
  void setCellPicture(int col, int row, const QString& name);
  PictureStore& pictures() { return pictures_; }
  const PictureStore& pictures() const { return pictures_; }

  // --- columns ----------------------------------------------------------------------------
  int colWidth(int col) const;
  void setColWidth(int col, int width);
  int colTag(int col) const;
  void setColTag(int col, int tag);
  bool colWordWrap(int col) const;
  void setColWordWrap(int col, bool on);
  // Header picture name ("checkbox", "search", "sort_down", "sort_up"), empty for none.
  QString headerPicture(int col) const;
  void setHeaderPicture(int col, const QString& name);
  // Whether the column's cells render this program's markup (links, colours). Columns are made
  // with it on; the catalogue leaves it on only where the tools write markup themselves, so web
  // text elsewhere shows as typed.
  bool colMarkup(int col) const;
  void setColMarkup(int col, bool on);
  // Whether this table reads markup at all. A loader's scratch table only carries texts to the
  // real table, where they are shown.
  void setParsesMarkup(bool on) { parsesMarkup_ = on; }
  // Inserts an empty column at `at` (shifting later ones right).
  void insertColumn(int at);
  // Moves `from`'s rows first..last to the end of this table as they are (texts, pictures, looks),
  // without copying a text: each row gets this table's columns (cells past them are dropped) and
  // its markup is read as this table reads it. `from` loses the rows. Returns the first new row.
  int takeRows(ResultsTable& from, int first);

  // --- rows -------------------------------------------------------------------------------
  int rowHeight(int row) const;  // -1: the view's default
  void setRowHeight(int row, int height);
  bool hasCheckBox(int row) const;
  void addCheckBox(int row, bool checked = false);
  bool isChecked(int row) const;
  void setChecked(int row, bool on);
  // Background of the row's data cells (0 = none); follows the check box.
  quint32 rowColor(int row) const;
  void setRowColor(int row, quint32 argb);
  bool isRowHidden(int row) const;
  void setRowHidden(int row, bool hidden);
  int hiddenRowCount() const;

  // Appends an empty row and returns its index.
  int addRow();
  void insertRow(int at);
  void removeRow(int row);
  // Removes the given rows (any order, duplicates ignored) in one pass.
  void removeRows(QList<int> rows);
  // Puts the data rows in a new order: newOrder lists old row indices 1..last, each once.
  void reorderRows(const QList<int>& newOrder);

  // --- filters (set by the filter engine; the view shades filtered columns) ---------------
  bool hasActiveFilter() const { return activeFilter_; }
  void setActiveFilter(bool on);
  bool isColumnFiltered(int col) const;
  void setColumnFiltered(int col, bool on);
  void clearColumnFilters();

  // --- sorting state ----------------------------------------------------------------------
  QList<SortColumn>& sortColumns() { return sortColumns_; }
  const QList<SortColumn>& sortColumns() const { return sortColumns_; }

  // --- update bracket ---------------------------------------------------------------------
  // Changes inside a bracket are announced once, when the outermost bracket ends.
  void beginUpdate();
  void endUpdate();
  bool isUpdating() const { return updateDepth_ > 0; }

  // Counts changes to what a saved file would hold (cells, pictures, rows and their order, columns),
  // not to looks (widths, colours, filters' hiding): equal numbers mean the same data.
  quint64 dataRevision() const { return dataRevision_; }

Q_SIGNALS:
  // Rows or columns were added, removed, reordered, hidden or shown.
  void structureChanged();
  // Cell contents or row/column looks changed in rows first..last.
  void contentChanged(int firstRow, int lastRow);

private:
  quint64 dataRevision_ = 0;
  // Tells tables apart in the markup memo for their whole life, where an address could be reused.
  const quint64 serial_;
  struct Row {
    RowText text;  // may hold fewer cells than the table has columns: the rest are empty
    QList<QPair<int, QString>> pictures;  // (col, picture name): a row shows at most a few
    int height = -1;
    quint32 color = 0;
    bool hasCheck = false;
    bool checked = false;
    bool hidden = false;
  };
  struct Column {
    int width = 64;
    int tag = TagText;
    bool wordWrap = false;
    QString headerPicture;
    bool filtered = false;
    bool markup = true;
  };

  bool valid(int col, int row) const { return col >= 0 && row >= 0 && col < colCount() && row < rowCount(); }
  // Stores the row's texts again with `n` cells, dropping those past it.
  static void cutRow(Row& row, int n);
  void announceStructure();
  void announceContent(int first, int last);

  std::vector<Row> rows_;
  std::vector<Column> cols_;
  PictureStore pictures_;
  QList<SortColumn> sortColumns_;
  bool hasPictureStore_ = true;
  bool parsesMarkup_ = true;
  bool activeFilter_ = false;
  int updateDepth_ = 0;
  bool pendingStructure_ = false;
  int pendingFirst_ = -1, pendingLast_ = -1;
};

}  // namespace tessaly
