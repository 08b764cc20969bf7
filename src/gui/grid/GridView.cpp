#include "grid/GridView.h"

#include "core/Texts.h"
#include "grid/GridDelegate.h"
#include "grid/GridHeader.h"
#include "table/GridCatalogue.h"
#include "table/CellColors.h"
#include "table/GridCompare.h"
#include "table/TableRegistry.h"
#include "table/GridLookup.h"
#include "table/GridModel.h"
#include "table/ResultsTable.h"
#include "table/GridClipboard.h"
#include "table/RowOperations.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <map>

namespace tessaly::gui {
namespace {

// Rows in a content change beyond which the row heights are laid out afresh as a whole (a
// uniform height becomes the header's default instead of one section per row).
constexpr int kPartialHeightRows = 256;

// A filled trend table shows its charts 133 pixels wide; the "Chart" column that still needs
// that width, or -1.
int trendChartToSize(const ResultsTable& t, bool filled) {
  const TableInfo* info = tableInfoByName(t.name());
  if (!filled || !info || !info->chartRows) return -1;
  const int chart = ColExists(t, QStringLiteral("Chart"));
  return chart > 0 && t.colWidth(chart) > 0 && t.colWidth(chart) != 133 ? chart : -1;
}

// Widest a column grows by itself: a long description or link is not worth the whole screen.
constexpr int kFitCap = 480;

// Sizes each column to its caption and content the first time its table fills (a loaded project,
// the end of a run), so captions and values are not cut at the catalogue's fixed widths. Only
// columns still at their catalogue width grow: a width the user set wins, and nothing shrinks.
class FirstFillFitter : public QObject {
public:
  FirstFillFitter(GridView* view, std::function<bool()> isRunning)
      : QObject(view), view_(view), isRunning_(std::move(isRunning)) {
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &FirstFillFitter::check);
    QAbstractItemModel* m = view->model();
    connect(m, &QAbstractItemModel::modelReset, this, [this] { timer_.start(); });
    connect(m, &QAbstractItemModel::dataChanged, this, [this] { timer_.start(); });
    connect(m, &QAbstractItemModel::rowsInserted, this, [this] { timer_.start(); });
    // A table filled while its tab was in the background is measured when it comes into view.
    view->installEventFilter(this);
    timer_.start();
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == view_ && event->type() == QEvent::Show) timer_.start();
    return QObject::eventFilter(watched, event);
  }

private:
  void check() {
    ResultsTable* t = view_->table();
    if (!t || !view_->isVisible()) return;
    const bool filled = !t->cell(2, 1).isEmpty() || !t->cell(3, 1).isEmpty();
    if (!filled) {
      done_ = false;  // a cleared table fits again when it next fills
      fit(*t, false);  // an empty table still shows its captions whole
      return;
    }
    // Mid-run the cells still read "not-extracted"; the finished rows are what to fit.
    if (done_ || (isRunning_ && isRunning_())) return;
    done_ = true;
    fit(*t, true);
  }

  // Widens the columns still at their catalogue width (or at a width this fitter gave them) to
  // their caption, and with `content` to their cells' text as well.
  void fit(ResultsTable& t, bool content) {
    QHash<QString, int> defaults;
    for (const GridColEntry& e : GridCatalogue::entriesOf(GridCatalogue::defaultLineFor(t.name())))
      defaults.insert(e.title, GridCatalogue::parseWidth(e.width, -1));
    QList<QPair<int, int>> wider;
    for (int c = 1; c < t.colCount(); ++c) {
      const int now = t.colWidth(c);
      if (now <= 0 || t.colTag(c) == TagNone) continue;
      const QString& title = t.cell(c, 0);
      if (defaults.value(title, -1) != now && given_.value(title, -1) != now) continue;  // the user's width
      const int caption = view_->gridHeader()->sectionSizeHint(c) + 4;
      const int need = std::min(content ? std::max(view_->contentWidth(c) + 8, caption) : caption, kFitCap);
      if (need > now) wider.append({c, need});
    }
    if (wider.isEmpty()) return;
    t.beginUpdate();
    for (const auto& [c, w] : wider) {
      t.setColWidth(c, w);
      given_.insert(t.cell(c, 0), w);
    }
    t.endUpdate();
  }

  GridView* view_;
  std::function<bool()> isRunning_;
  QTimer timer_;
  bool done_ = false;
  QHash<QString, int> given_;  // title -> the width this fitter set
};

}  // namespace

GridView::GridView(ResultsTable* table, QWidget* parent)
    : QTableView(parent), table_(table), model_(new GridModel(table, this)), header_(new GridHeader(this)) {
  setObjectName(table->name());
  setHorizontalHeader(header_);
  setModel(model_);
  delegate_ = new GridDelegate(model_, &pictures_, this);
  setItemDelegate(delegate_);

  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setSortingEnabled(false);
  // A header press would select the whole column (100,000 cells); here it sorts or opens the
  // column's filter instead. setSortingEnabled(false) is what connects the header's press to the
  // column selection, so this comes after it; and as QTableView makes these connections by name
  // in some Qt releases and by member pointer in others, everything from the two signals goes.
  disconnect(header_, &QHeaderView::sectionPressed, this, nullptr);
  disconnect(header_, &QHeaderView::sectionEntered, this, nullptr);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);

  // One fixed default height keeps the vertical header's work O(1) per row; only rows with a
  // height of their own get a section size.
  QHeaderView* vh = verticalHeader();
  vh->hide();
  vh->setSectionResizeMode(QHeaderView::Fixed);
  vh->setMinimumSectionSize(1);
  baseRowHeight_ = std::max(fontMetrics().height() + 8, 22);
  vh->setDefaultSectionSize(baseRowHeight_);
  header_->setMinimumSectionSize(0);
  // A table narrower than its view gives the rest to its last column instead of leaving it blank.
  header_->setStretchLastSection(true);

  SortTimer.setInterval(kSortPictureMs);
  SortTimer.setSingleShot(true);
  connect(&SortTimer, &QTimer::timeout, this, &GridView::SortTimerTimer);

  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    if (!model_->table()) return;  // the table is going away
    applyLayout();
    updateTotalItems();
  });
  connect(model_, &QAbstractItemModel::headerDataChanged, header_, [this] { header_->viewport()->update(); });
  connect(delegate_, &GridDelegate::checkBoxClicked, this,
          [this](const QModelIndex& i) { toggleCheck(model_->mapToTableRow(i.row())); });
  connect(this, &QAbstractItemView::clicked, this, &GridView::handleCellClicked);
  connect(header_, &GridHeader::titleClicked, this, &GridView::headerClick);
  connect(header_, &GridHeader::pictureClicked, this, &GridView::handlePictureClicked);
  connect(header_, &QHeaderView::sectionResized, this, &GridView::handleSectionResized);
  connect(header_, &GridHeader::mouseReleased, this, [this] {
    if (!pendingSave_) return;
    pendingSave_ = false;
    if (hooks_.saveColumns) hooks_.saveColumns();
  });

  applyLayout();
}

GridView::~GridView() = default;

// --- layout ---------------------------------------------------------------------------------

bool GridView::filled() const {
  return !table_->cell(0, 1).isEmpty() || !table_->cell(2, 1).isEmpty() || !table_->cell(3, 1).isEmpty();
}

int GridView::defaultRowHeight() const {
  // The trend tables show a chart in every row; their rows take its height unless sized.
  const TableInfo* info = tableInfoByName(table_->name());
  if (info && info->chartRows && filled()) return trendsRowHeight;
  return baseRowHeight_;
}

void GridView::applyLayout() {
  applying_ = true;
  if (const int chart = trendChartToSize(*table_, filled()); chart > 0) {
    model_->setHoldResets(true);
    table_->setColWidth(chart, 133);
    model_->setHoldResets(false);
  }
  applyColumnWidths();
  applyRowHeights();
  applying_ = false;
  header_->viewport()->update();
}

void GridView::applyColumnWidths() {
  const int n = model_->columnCount();
  for (int c = 0; c < n; ++c) {
    const int w = c == 0 ? kCheckColumnWidth : table_->colWidth(c);
    // Column 0 and picture columns are not sized by mouse.
    const bool fixed = c == 0 || table_->colTag(c) == TagNone;
    header_->setSectionResizeMode(c, fixed ? QHeaderView::Fixed : QHeaderView::Interactive);
    if (w <= 0) {
      setColumnHidden(c, true);
    } else {
      setColumnHidden(c, false);
      setColumnWidth(c, w);
    }
  }
}

void GridView::applyRowHeights() {
  QHeaderView* vh = verticalHeader();
  const int base = defaultRowHeight();
  const int n = model_->rowCount();
  // A table whose rows all share one height (the picture slider, the trend rows) needs no
  // per-section sizes at all.
  int common = -1;
  bool uniform = true;
  for (int v = 0; v < n && uniform; ++v) {
    int h = table_->rowHeight(model_->mapToTableRow(v));
    if (h < 0) h = base;
    if (common < 0) common = h;
    else if (h != common) uniform = false;
  }
  if (uniform) {
    vh->setDefaultSectionSize(common > 0 ? common : base);
    return;
  }
  vh->setDefaultSectionSize(base);
  for (int v = 0; v < n; ++v) {
    const int h = table_->rowHeight(model_->mapToTableRow(v));
    if (h >= 0 && h != base) vh->resizeSection(v, h);
  }
}

void GridView::applyRowHeightsIn(int firstViewRow, int lastViewRow) {
  QHeaderView* vh = verticalHeader();
  const int base = defaultRowHeight();
  for (int v = firstViewRow; v <= lastViewRow; ++v) {
    int h = table_->rowHeight(model_->mapToTableRow(v));
    if (h < 0) h = base;
    if (vh->sectionSize(v) != h) vh->resizeSection(v, h);
  }
}

void GridView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
  QTableView::dataChanged(topLeft, bottomRight, roles);
  const int first = topLeft.row(), last = bottomRight.row();
  applying_ = true;
  if (last - first + 1 > kPartialHeightRows) applyRowHeights();
  else applyRowHeightsIn(first, last);
  applying_ = false;
  // The first result of a trend tool lands in the blank row 1: no structure change follows, so
  // the chart width must be taken here.
  if (trendChartToSize(*table_, filled()) > 0) applyLayout();
  updateTotalItems();
}

int GridView::contentWidth(int col) const {
  return std::max(sizeHintForColumn(col), header_->sectionSizeHint(col));
}

// --- status ---------------------------------------------------------------------------------

void GridView::setStatus(int label, const QString& text) {
  if (label == 3) label3_ = text;
  if (hooks_.status) hooks_.status(label, text);
  Q_EMIT statusTextChanged(label, text);
}

void GridView::updateTotalItems(bool force) {
  // Only the table in view speaks for StatusLabel1.
  if (!isVisible()) return;
  QString text = QStringLiteral("Total Items: 0");
  if (filled()) {
    const int total = table_->rowCount() - 1;
    const int shown = model_->rowCount();
    text = QStringLiteral("Total Items: ") + QString::number(total);
    // With a filter on, the total alone reads as if rows had gone missing.
    if (shown < total) text += QStringLiteral(" (") + QString::number(shown) + QStringLiteral(" shown)");
  }
  if (!force && text == lastTotal_) return;
  lastTotal_ = text;
  setStatus(1, text);
}

void GridView::showEvent(QShowEvent* e) {
  QTableView::showEvent(e);
  updateTotalItems(true);
}

void GridView::handleCellClicked(const QModelIndex& index) {
  if (!index.isValid()) return;
  const QString before = hooks_.statusText ? hooks_.statusText(3) : label3_;
  // Rows as the user counts them on screen: the title row is row 0.
  const QString where = QStringLiteral("Row: %1, Col: %2").arg(index.row() + 1).arg(index.column());
  QString text;
  if (!before.contains(QLatin1String("Selected")) || before.contains(QLatin1String("Selected rows: 0"))) {
    text = where;
  } else {
    // Keep the count of checked rows in front of the position.
    QString keep = before;
    const qsizetype at = keep.indexOf(QLatin1String(", Row:"));
    if (at >= 0) keep = keep.left(at).trimmed();
    text = keep + QStringLiteral(", ") + where;
  }
  setStatus(3, text);
}

// --- check boxes ----------------------------------------------------------------------------

void GridView::toggleCheck(int tableRow) {
  if (tableRow < 1 || !table_->hasCheckBox(tableRow)) return;
  table_->beginUpdate();
  table_->setChecked(tableRow, !table_->isChecked(tableRow));
  ToggleGridRowColor(*table_, tableRow, myLightRed);
  table_->endUpdate();
  // Counted like every other "Selected rows" text: rows a filter hides do not count.
  setStatus(3, QStringLiteral("Selected rows: ") + QString::number(GetSelectedRows(*table_)));
  Q_EMIT rowCheckToggled(tableRow, table_->isChecked(tableRow));
}

// --- header ---------------------------------------------------------------------------------

bool GridView::headerClick(int col, bool shiftDown) {
  if (!PinGridFixedCellClick(*table_, col, shiftDown, running())) return false;
  SortTimer.start();
  Q_EMIT sorted(col);
  return true;
}

void GridView::SortTimerTimer() {
  SortTimer.stop();
  RestoreSortPictures(*table_);
}

void GridView::handlePictureClicked(int col, const QPoint& anchor) {
  if (col != 0) {
    const int tag = table_->colTag(col);
    if (running() || tag == TagNone) return;
    if (table_->cell(3, 1).isEmpty() && !table_->hasActiveFilter()) return;
  }
  Q_EMIT headerPictureClicked(col, anchor);
}

void GridView::handleSectionResized(int col, int, int newSize) {
  if (applying_ || col <= 0 || col >= table_->colCount()) return;
  // The stretched last column follows the view's width; only the user's drag is a width to keep.
  if (!header_->isMouseDown() && header_->stretchLastSection()) {
    int last = -1;
    for (int v = header_->count() - 1; v >= 0 && last < 0; --v)
      if (!header_->isSectionHidden(header_->logicalIndex(v))) last = header_->logicalIndex(v);
    if (last == col) return;
  }
  if (newSize == table_->colWidth(col)) return;
  // The width lives in the table; the model must not reset under the user's drag.
  model_->setHoldResets(true);
  table_->setColWidth(col, newSize);
  model_->setHoldResets(false);
  Q_EMIT columnSized(col, newSize);
  if (header_->isMouseDown()) pendingSave_ = true;  // one save when the drag ends
  else if (hooks_.saveColumns) hooks_.saveColumns();
}

// --- mouse and keys -------------------------------------------------------------------------

int GridView::tableRowAt(const QPoint& viewportPos) const {
  const QModelIndex i = indexAt(viewportPos);
  return i.isValid() ? model_->mapToTableRow(i.row()) : -1;
}

void GridView::mouseDoubleClickEvent(QMouseEvent* e) {
  const QModelIndex index = indexAt(e->position().toPoint());
  if (!index.isValid()) return;
  const int col = index.column();
  const int row = model_->mapToTableRow(index.row());
  if (row < 1) return;
  const TableInfo* info = tableInfoByName(table_->name());
  if (info && !info->annotationViewerColumn.isEmpty() && col == ColExists(*table_, info->annotationViewerColumn)) {
    Q_EMIT annotationViewerRequested(row, col, e->globalPosition().toPoint());
    return;
  }
  if (col == ColExists(*table_, QStringLiteral("Chart"))) {
    Q_EMIT chartRequested(row);
    return;
  }
  // The check box's own clicks already toggle it; a double click there adds nothing.
  if (col == 0) return;
  if (!table_->cell(3, row).isEmpty()) toggleCheck(row);
}

void GridView::wheelEvent(QWheelEvent* e) {
  const QPoint delta = e->angleDelta();
  if (std::abs(delta.y()) < std::abs(delta.x()) || e->modifiers() != Qt::NoModifier) {
    QTableView::wheelEvent(e);
    return;
  }
  // One notch, one row; the selection stays where it is.
  const int steps = delta.y() / 120;
  if (steps == 0) return;
  verticalScrollBar()->setValue(verticalScrollBar()->value() - steps);
  e->accept();
}

void GridView::keyPressEvent(QKeyEvent* e) {
  if (e == QKeySequence::Copy) {
    copySelection();
    e->accept();
    return;
  }
  if (e == QKeySequence::Paste || e == QKeySequence::Cut) {
    // Results come from the tools only: nothing is ever pasted into a table.
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}

QList<int> GridView::highlightedTableRows() const {
  QList<int> viewRows;
  for (const QModelIndex& i : selectionModel()->selectedIndexes()) viewRows.append(i.row());
  std::sort(viewRows.begin(), viewRows.end());
  viewRows.erase(std::unique(viewRows.begin(), viewRows.end()), viewRows.end());
  QList<int> out;
  out.reserve(viewRows.size());
  for (int v : viewRows) out.append(model_->mapToTableRow(v));
  return out;
}

QString GridView::selectedCellsText() const {
  std::map<int, std::vector<int>> byRow;  // view row -> columns
  // The colour column shows a swatch; what is worth pasting is its code, as the CSV has it.
  const int dominant = GetColIndex(*table_, QStringLiteral("Dominant Color"));
  for (const QModelIndex& i : selectedIndexes()) {
    const int c = i.column();
    if (c == 0 || table_->colTag(c) == TagNone) continue;
    byRow[i.row()].push_back(c);
  }
  QStringList lines;
  for (auto& [viewRow, cols] : byRow) {
    std::sort(cols.begin(), cols.end());
    const int row = model_->mapToTableRow(viewRow);
    QStringList cells;
    for (int c : cols) cells << (c == dominant ? CopiedCellText(*table_, c, row) : table_->visibleText(c, row));
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}

void GridView::copySelection() const {
  const QString text = selectedCellsText();
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

// --- installation ---------------------------------------------------------------------------

GridView* installGridView(QWidget* host, ResultsTable* table, const GridViewHooks& hooks) {
  auto* view = new GridView(table, host);
  view->setHooks(hooks);
  new FirstFillFitter(view, hooks.isRunning);
  QLayout* layout = host->layout();
  if (!layout) {
    layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(view);
  return view;
}

}  // namespace tessaly::gui
