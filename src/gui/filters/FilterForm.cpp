/*
 * Builds the non-modal "Filters" dialog, which edits one results table's filter list as rows of
 * column, compare type and value in a three-column QTableWidget. setGrid has to come first,
 * because it gives the dialog its target table and filterable columns; without a table, Add,
 * Apply, Save and Open do nothing. Rows are read with rules() and written with setRules(), and the
 * apply, remove and open paths all go through that pair. The loading_ flag keeps handleCellChanged
 * from reacting to the dialog's own cell writes. Apply passes the rows to SetGridFilters and emits
 * filtersApplied.
 */
#include "filters/FilterForm.h"

#include "kit/WindowSizes.h"

#include "core/AppSettings.h"
#include "core/TextHelpers.h"
#include "core/UserPort.h"
#include "filters/FilterRuleDelegate.h"
#include "table/FilterEngine.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace tessaly::gui {

namespace {

// Width kept free for the "Value" column when fitValueColumn works out how wide "Column" may be.
constexpr int kValueRoom = 100;
// Default width of "Column", set on every setRules, and the widest that fitValueColumn will make
// it.
constexpr int kColumnWidth = 150;
constexpr int kColumnMin = 60;

// At the smallest size the "Value" column would be pushed out of sight; the "Column" column gives
// way first.
void fitValueColumn(QTableWidget* grid) {
  if (!grid->isVisible()) return;  // not laid out yet: its size says nothing
  const int room = grid->maximumViewportSize().width();
  // Worked example with "Compare Type" at 120: a room of 400 gives 180, clamped to 150; a room of
  // 300 gives 80; a room of 250 gives 30, raised to 60.
  const int fits = std::clamp(room - grid->columnWidth(1) - kValueRoom, kColumnMin, kColumnWidth);
  // A user-widened "Column" of 200, with 120 and 100 beside it, survives in a room of 500 (420
  // fits) but is cut back in a room of 400.
  const int now = grid->columnWidth(0);
  // Narrowed when the value would not fit, widened back up to its own width when there is room
  // again; a column the user made wider is left alone while everything fits.
  if (now <= kColumnWidth ? now != fits : now + grid->columnWidth(1) + kValueRoom > room)
    grid->setColumnWidth(0, fits);
}

// Turning off auto-default stops a focused button from becoming the dialog's default and taking
// the Enter key.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

// The kind's dialog filter names its files "*QKFF", which would also take "fooqkff"; the dialog
// is given the dotted pattern in both cases instead.
QString dialogFilterOf(const FilterFileSpec& fileKind) {
  // Keeps the description before the first '|' and before any '(' past its first character;
  // "Filters (*abc)" with extension "abc" becomes "Filters (*.abc *.ABC)".
  QString description = fileKind.dialogFilter.section(u'|', 0, 0);
  const qsizetype paren = description.indexOf(u'(');
  if (paren > 0) description = description.left(paren).trimmed();
  return description + QStringLiteral(" (*.") + fileKind.extension.toLower() + QStringLiteral(" *.") +
         fileKind.extension.toUpper() + u')';
}

}  // namespace

FilterForm::FilterForm(AppSettings& settings, UserPort& port, QWidget* parent)
    : QDialog(parent), settings_(settings), port_(port) {
  setObjectName(QStringLiteral("FilterForm"));
  setWindowTitle(QStringLiteral("Filters"));
  // A tool window stays above the main window; staying above everything would cover its own
  // questions and file dialogs.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setMinimumSize(385, 350);
  // Non-modal, so the main window stays usable while the dialog is open.
  setModal(false);

  TitleLabel = new QLabel(this);
  TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
  QFont f = TitleLabel->font();
  f.setBold(true);
  TitleLabel->setFont(f);

  FilterGrid = new QTableWidget(this);
  FilterGrid->setObjectName(QStringLiteral("FilterGrid"));
  FilterGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FilterGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FilterGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  FilterGrid->verticalHeader()->setVisible(false);
  FilterGrid->horizontalHeader()->setStretchLastSection(true);
  // The delegate holds a pointer to cols_, so a later setGrid that replaces cols_ changes the
  // drop-down choices without a new delegate.
  delegate_ = new FilterRuleDelegate(&cols_, FilterGrid);
  FilterGrid->setItemDelegate(delegate_);
  // cellChanged also fires for the form's own setText and setItem calls; loading_ is what tells
  // those apart.
  connect(FilterGrid, &QTableWidget::cellChanged, this, &FilterForm::handleCellChanged);

  StatusLabel1 = new QLabel(QStringLiteral("Total Items: 0"), this);
  StatusLabel1->setObjectName(QStringLiteral("StatusLabel1"));

  FilterSaveBtn = makeButton(this, "FilterSaveBtn", QStringLiteral("Save"));
  FilterOpenBtn = makeButton(this, "FilterOpenBtn", QStringLiteral("Open"));
  AddBtn = makeButton(this, "AddBtn", QStringLiteral("Add"));
  RemoveBtn = makeButton(this, "RemoveBtn", QStringLiteral("Remove"));
  ApplyBtn = makeButton(this, "ApplyBtn", QStringLiteral("Apply"));
  OkBtn = makeButton(this, "OkBtn", QStringLiteral("Done"));
  CancelBtn = makeButton(this, "CancelBtn", QStringLiteral("Cancel"));

  RemovePopup = new QMenu(this);
  RemovePopup->setObjectName(QStringLiteral("RemovePopup"));
  RemoveSelectedFilterMI = RemovePopup->addAction(QStringLiteral("Remove Selected Filter"));
  RemoveSelectedFilterMI->setObjectName(QStringLiteral("RemoveSelectedFilterMI"));
  RemoveAllFiltersMI = RemovePopup->addAction(QStringLiteral("Remove All Filters"));
  RemoveAllFiltersMI->setObjectName(QStringLiteral("RemoveAllFiltersMI"));
  connect(RemoveSelectedFilterMI, &QAction::triggered, this, &FilterForm::RemoveSelectedFilterMIClick);
  connect(RemoveAllFiltersMI, &QAction::triggered, this, &FilterForm::RemoveAllFiltersMIClick);

  connect(FilterSaveBtn, &QPushButton::clicked, this, &FilterForm::FilterSaveBtnClick);
  connect(FilterOpenBtn, &QPushButton::clicked, this, [this] { FilterOpenBtnClick(); });
  connect(AddBtn, &QPushButton::clicked, this, &FilterForm::AddBtnClick);
  connect(RemoveBtn, &QPushButton::clicked, this,
          [this] { RemovePopup->popup(RemoveBtn->mapToGlobal(QPoint(0, RemoveBtn->height()))); });
  connect(ApplyBtn, &QPushButton::clicked, this, &FilterForm::ApplyBtnClick);
  connect(OkBtn, &QPushButton::clicked, this, &FilterForm::OkBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &FilterForm::CancelBtnClick);

  auto* top = new QHBoxLayout;
  top->addWidget(TitleLabel, 1);
  top->addWidget(FilterSaveBtn);
  top->addWidget(FilterOpenBtn);
  auto* edit = new QHBoxLayout;
  edit->addWidget(AddBtn);
  edit->addWidget(RemoveBtn);
  edit->addStretch(1);
  edit->addWidget(StatusLabel1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(ApplyBtn);
  bottom->addWidget(OkBtn);
  bottom->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(edit);
  layout->addWidget(FilterGrid, 1);
  layout->addLayout(bottom);

  // One empty row is in place before the size is restored; fitValueColumn does nothing here
  // because the dialog is not visible yet.
  SetFilterGrid();
  // Three columns and their values in full at first; the user's size afterwards.
  WindowSizes::keep(this, settings_, QSize(520, 400));
}

void FilterForm::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  fitValueColumn(FilterGrid);
}

// Unknown table names give an empty title.
QString FilterForm::titleFor(const QString& gridName) {
  const TableInfo* info = tableInfoByName(gridName);
  return info ? info->caption : QString();
}

// Does not touch the rows; LoadFiltersToGrid or setRules fills them for the new table.
void FilterForm::setGrid(ResultsTable* grid, const FilterColumns& columns) {
  TheGrid = grid;
  cols_ = columns;
  TitleLabel->setText(grid ? titleFor(grid->name()) : QString());
}

// --- the rule table ---------------------------------------------------------------------------

QString FilterForm::cellText(int row, int col) const {
  // Rows added by setRowCount have no items yet, so they read as empty strings.
  const QTableWidgetItem* item = FilterGrid->item(row, col);
  return item ? item->text() : QString();
}

void FilterForm::setCellText(int row, int col, const QString& text) {
  QTableWidgetItem* item = FilterGrid->item(row, col);
  if (!item) FilterGrid->setItem(row, col, new QTableWidgetItem(text));
  else item->setText(text);
}

void FilterForm::SetFilterGrid() { setRules({FilterRule{}}); }

void FilterForm::setRules(const QList<FilterRule>& rules) {
  // Raised so the cell writes below skip handleCellChanged's clearing and value checks.
  loading_ = true;
  FilterGrid->clearSelection();
  // The header and widths are reset on every load, so a user's column widths go back to the
  // defaults.
  FilterGrid->setColumnCount(3);
  FilterGrid->setHorizontalHeaderLabels(
      {QStringLiteral("Column"), QStringLiteral("Compare Type"), QStringLiteral("Value")});
  FilterGrid->setColumnWidth(0, kColumnWidth);
  FilterGrid->setColumnWidth(1, 120);
  FilterGrid->setColumnWidth(2, 100);
  // An empty list still shows one blank row, so there is always a row to edit.
  const QList<FilterRule> shown = rules.isEmpty() ? QList<FilterRule>{FilterRule{}} : rules;
  // Extra rows are dropped; kept rows reuse their items through setCellText.
  FilterGrid->setRowCount(int(shown.size()));
  for (int r = 0; r < shown.size(); ++r) {
    setCellText(r, 0, shown[r].column);
    setCellText(r, 1, shown[r].compareType);
    setCellText(r, 2, shown[r].value);
  }
  loading_ = false;
  fitValueColumn(FilterGrid);
  updateStatus();
}

// Every row counts, blank ones too, in table order; a blank row becomes an all-empty FilterRule.
QList<FilterRule> FilterForm::rules() const {
  QList<FilterRule> out;
  for (int r = 0; r < FilterGrid->rowCount(); ++r)
    out.append(FilterRule{cellText(r, 0), cellText(r, 1), cellText(r, 2)});
  return out;
}

void FilterForm::LoadFiltersToGrid() {
  if (!TheGrid) {
    SetFilterGrid();
    return;
  }
  // Qualified, so it calls the table-level function rather than this member.
  setRules(tessaly::LoadFiltersToGrid(*TheGrid, cols_));
}

// Only rows whose column is not blank are counted; a filled row plus a blank row shows "Total
// Items: 1".
void FilterForm::updateStatus() {
  int count = 0;
  for (const FilterRule& r : rules())
    if (!r.column.trimmed().isEmpty()) ++count;
  StatusLabel1->setText(QStringLiteral("Total Items: ") + QString::number(count));
}

void FilterForm::handleCellChanged(int row, int col) {
  if (loading_) return;
  // Set while this handler writes cells, so its own clearing does not re-enter it.
  loading_ = true;
  const QString title = cellText(row, 0);
  if (col == 0) {
    // A new column makes the old compare type and value meaningless.
    setCellText(row, 1, QString());
    setCellText(row, 2, QString());
  } else if (col == 1) {
    // A compare type chosen with no column is wiped; otherwise the value is wiped, because it was
    // entered for the old compare type.
    if (title.trimmed().isEmpty()) setCellText(row, 1, QString());
    else setCellText(row, 2, QString());
  } else if (col == 2) {
    const QString value = cellText(row, 2);
    if (cellText(row, 1).trimmed().isEmpty()) {
      setCellText(row, 2, QString());
    } else {
      // An empty result means the value is accepted; any other text is shown as a warning and the
      // value is wiped.
      const QString warning = ValidateRuleValue(cols_, title, value);
      if (!warning.isEmpty()) {
        setCellText(row, 2, QString());
        // Lowered before the warning is shown, so cell changes made while it is up are handled
        // normally.
        loading_ = false;
        port_.warning(warning);
        updateStatus();
        return;
      }
    }
  }
  loading_ = false;
  updateStatus();
}

// --- buttons ----------------------------------------------------------------------------------

void FilterForm::AddBtnClick() {
  // Nothing is added without a table or when isGridEmpty reports the table empty.
  if (!TheGrid || isGridEmpty(*TheGrid)) return;
  const int last = FilterGrid->rowCount() - 1;
  // A row can be added only when the last row has all three cells non-empty; ("Clicks", ">", "")
  // blocks it, so at most one unfinished row exists.
  if (last >= 0 && (cellText(last, 0).isEmpty() || cellText(last, 1).isEmpty() || cellText(last, 2).isEmpty()))
    return;
  loading_ = true;
  FilterGrid->setRowCount(last + 2);
  for (int c = 0; c < 3; ++c) setCellText(last + 1, c, QString());
  loading_ = false;
  updateStatus();
}

// The rows go to SetGridFilters, then the table is rebuilt from that same list, which resets the
// widths and the selection.
void FilterForm::applyRules() {
  if (!TheGrid) return;
  QList<FilterRule> list = rules();
  SetGridFilters(*TheGrid, list, cols_);
  setRules(list);
  Q_EMIT filtersApplied();
}

void FilterForm::ApplyBtnClick() { applyRules(); }

void FilterForm::OkBtnClick() {
  applyRules();
  hide();
}

// Only hides; unapplied edits stay in the rows until setRules or LoadFiltersToGrid replaces them.
void FilterForm::CancelBtnClick() { hide(); }

void FilterForm::RemoveSelectedFilterMIClick() {
  const QList<FilterRule> list = rules();
  // With one row, or a blank first row, the whole table resets to one empty row, whatever is
  // selected.
  if (list.size() <= 1 || list.first() == FilterRule{}) {
    SetFilterGrid();
  } else {
    QList<int> rows;
    for (const QModelIndex& i : FilterGrid->selectionModel()->selectedRows()) rows.append(i.row());
    // Rows are removed from the highest index down, so each removal leaves the lower indices still
    // to be removed in place; selected rows 1 and 3 go as 3, then 1.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    loading_ = true;
    for (int r : rows) FilterGrid->removeRow(r);
    loading_ = false;
    // If every row was selected, the empty row is put back.
    if (FilterGrid->rowCount() == 0) SetFilterGrid();
  }
  // Removal takes effect on the table at once, without Apply.
  applyRules();
}

void FilterForm::RemoveAllFiltersMIClick() {
  // Declining the question leaves both the rows and the table's filters untouched.
  if (!port_.confirm(QStringLiteral("Clear all filters?"))) return;
  // The rows are reset even when no table is set; only the table's filters need one.
  SetFilterGrid();
  if (!TheGrid) return;
  ClearAllFilters(*TheGrid);
  Q_EMIT filtersApplied();
}

// --- filter files -----------------------------------------------------------------------------

QString FilterForm::chooseFile(bool save, const FilterFileSpec& fileKind) {
  // The test answer is used once, then dropped, so only the next dialog is skipped.
  if (nextFileName_) {
    const QString name = *nextFileName_;
    nextFileName_.reset();
    return name;
  }
  const QString filter = dialogFilterOf(fileKind);
  // WorkingDir is kept with a trailing '/', so the default name can be appended to it directly.
  if (save)
    return QFileDialog::getSaveFileName(this, QString(),
                                        settings_.WorkingDir + fileKind.defaultName + u'.' + fileKind.extension, filter);
  return QFileDialog::getOpenFileName(this, QString(), settings_.WorkingDir, filter);
}

void FilterForm::FilterSaveBtnClick() {
  const QList<FilterRule> list = rules();
  // A lone row with no value counts as nothing to save.
  if (list.size() == 1 && list.first().value.isEmpty()) {
    port_.warning(NoFiltersToSaveWarning());
    return;
  }
  FilterFileSpec fileKind;
  // No table, or no file kind for the table's name, ends the save without a message.
  if (!TheGrid || !FilterFileSpecFor(TheGrid->name(), fileKind)) return;
  QString name = chooseFile(true, fileKind);
  // A blank name means the dialog was cancelled.
  if (name.trimmed().isEmpty()) return;
  name = ForceExtension(name, fileKind.extension);
  QFile file(name);
  // A failure to open or to write is reported the same way, with the file name.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !WriteFilterFile(&file, list)) {
    port_.error(QStringLiteral("The file could not be written: ") + name);
    return;
  }
  file.close();
  // WorkingDir moves to the file's folder only after a successful write, stored with the trailing
  // '/' that chooseFile relies on.
  settings_.WorkingDir = QFileInfo(name).absolutePath() + u'/';
  settings_.SaveWorkingDir();
}

bool FilterForm::FilterOpenBtnClick() {
  FilterFileSpec fileKind;
  if (!TheGrid || !FilterFileSpecFor(TheGrid->name(), fileKind)) return false;
  const QString name = chooseFile(false, fileKind);
  if (name.trimmed().isEmpty()) return false;
  // A name with the wrong extension stops the open before the file is touched.
  if (!CheckFileExtention(port_, name, fileKind.extension)) return false;
  QFile file(name);
  QList<FilterRule> list;
  // The rows are replaced only after a successful read; on failure the table is left as it was.
  if (!file.open(QIODevice::ReadOnly) || !ReadFilterFile(&file, list)) {
    port_.error(QStringLiteral("The file could not be read: ") + name);
    return false;
  }
  setRules(list);
  settings_.WorkingDir = QFileInfo(name).absolutePath() + u'/';
  settings_.SaveWorkingDir();
  return true;
}

void FilterForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the first show is centred; later shows keep wherever the user left the window.
  if (!OnlyCenterOnce) return;
  OnlyCenterOnce = false;
  // Centres over the parent's top-level window frame, or else over the screen's free area; with
  // neither, the area is invalid and the window is not moved.
  const QRect area = parentWidget() ? parentWidget()->window()->frameGeometry()
                     : screen()     ? screen()->availableGeometry()
                                    : QRect();
  if (area.isValid()) move(area.center() - rect().center());
}

}  // namespace tessaly::gui
