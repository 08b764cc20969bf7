/*
 * Assembles the results tables for one window. The constructor creates the grid commands, filter
 * commands, context menus and File menus over the workbench's tables and catalogue. Then, for each
 * tool table whose host the window provides, it builds a command bar and installs a GridView whose
 * status texts go to that table's own tab. Drop filters route keyword files to keywordImport, and
 * the File menus' signals keep savedRevision_ in step so that isUnsaved and tableToSave can tell
 * which table has changes not yet written to a file. The remaining methods serve tab switches, the
 * Pins Clear button and the trend chart made on first use.
 */
#include "kit/ResultsGrids.h"

#include "kit/MessageBoxPort.h"
#include "kit/ToolInfo.h"
#include "tools/Workbench.h"
#include "kit/TabStatus.h"
#include "charts/ChartForm.h"
#include "files/FileMenus.h"
#include "filters/FilterCommands.h"
#include "filters/FilterForm.h"
#include "grid/GridCommands.h"
#include "grid/GridView.h"
#include "menus/GridDropFilter.h"
#include "menus/GridMenuBuilder.h"
#include "menus/GridMenus.h"
#include "table/FilterFiles.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace tessaly::gui {

ResultsGrids::ResultsGrids(Workbench& bench, MessageBoxPort& port, GridsWindow window, QObject* parent)
    : QObject(parent),
      bench_(bench),
      port_(port),
      window_(std::move(window)),
      tables_(bench.tables()),
      catalogue_(bench.catalogue()) {
  setObjectName(QStringLiteral("ResultsGrids"));
  commands_ = new GridCommands(catalogue_, tables_, bench_.settings(), this);
  // Every table is reset to its catalogue columns before any menu or view is built over them.
  catalogue_.SetGrid(tables_, QStringLiteral("all"), bench_.settings());
  // The filter commands get the QuickFilters_ member, which is fully constructed before the
  // constructor body runs.
  filters_ = new FilterCommands(tables_, catalogue_, bench_.settings(), port_, QuickFilters_, window_.window);
  menus_ = new GridMenus(tables_, catalogue_, bench_.settings(), bench_.run(), port_, filters_, commands_,
                         window_.window);
  // The copies have already written their notice; HintTimer clears it three seconds later.
  menus_->setHintStarter([this] { window_.showHint(window_.statusText(3)); });
  files_ = new FileMenus(bench_.settings(), port_, window_, tables_, catalogue_, menus_, this);
  // The context menu's previews act on the table the menu was opened on.
  for (const auto& [name, kind] : {std::pair{"MenuItem12", ReportKind::Table}, std::pair{"MenuItem33", ReportKind::Feed}}) {
    // A menu item that is not found is skipped; each one that is found has MenuCommand::kProperty
    // cleared and is enabled, so that its trigger previews the menu's target table as a Table or
    // Feed report.
    QAction* a = menus_->action(QLatin1String(name));
    if (!a) continue;
    a->setProperty(MenuCommand::kProperty, QVariant());
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this, kind] { files_->PreviewHtmlMIClick(menus_->targetGridName(), kind); });
  }

  // These hooks are shared by every view; each view gets a copy with its own status callbacks
  // bound to its tab.
  GridViewHooks hooks;
  hooks.isRunning = [this] { return bench_.run().isRunning; };
  hooks.saveColumns = [this] { commands_->saveColumns(); };

  for (const ToolInfo& tool : toolInfos()) {
    for (const auto& [id, bar] : toolTables(tool)) {
      const QString name = tableInfo(id).gridName;
      // A window may show only some of the tables (a tab on its own shows one).
      if (!window_.gridHost(name)) continue;
      buildBar(name, bar);
      // A table's texts (its total, the clicked cell, the checked rows) belong to its own tab.
      const int tab = toolTabIndex(name);
      GridViewHooks own = hooks;
      own.status = [this, tab](int label, const QString& text) { window_.tabStatus.write(tab, label, text); };
      own.statusText = [this, tab](int label) { return window_.tabStatus.text(tab, label); };
      // Views are recorded by grid name so that view, viewNamed and ResetGrid can find them, and
      // the context menu is installed on each view.
      GridView* v = installGridView(window_.gridHost(name), tables_.GetGridObjectByName(name), own);
      views_.insert(name, v);
      menus_->install(v);
    }
  }

  // A double click on a trend row's "Chart" cell opens its large chart.
  if (GridView* trends = views_.value(tableInfo(TableId::Trends).gridName))
    connect(trends, &GridView::chartRequested, this, [this](int row) { chartForm()->openRow(row); });

  // Keyword files dropped on the keyword and trends tables go to the import, once there is one.
  // This filter is installed after the drop filter, so it sees the drag first and turns it away
  // while no import is wired.
  for (TableId id : {TableId::Keywords, TableId::Trends}) {
    // view returns null for a table the window does not host, and such a table gets no drop
    // handling.
    GridView* v = view(id);
    if (!v) continue;
    GridDropFilter::install(v, [this](ResultsTable& grid, const QStringList& files) {
      // keywordImport is read at drop time, so it can be set after construction.
      if (keywordImport) keywordImport(grid, files);
    });
    // The same viewport is also filtered here; eventFilter refuses drags on it while keywordImport
    // is empty.
    v->viewport()->installEventFilter(this);
    dropViewports_.append(v->viewport());
  }

  // Loaded rows come with the heights they were saved with; they follow the slider like the rest.
  connect(files_, &FileMenus::tableLoaded, this, [this](ResultsTable* grid) {
    const QWidget* host = grid ? window_.gridHost(grid->name()) : nullptr;
    // Only tables whose host has a picture-size slider get their loaded rows resized to the
    // current size.
    if (host && host->findChild<QSlider*>()) commands_->setPictureSize(*grid, pictureSize(grid->name()));
  });
  connect(files_, &FileMenus::tableSaved, this, [this](ResultsTable* grid, const QString&) {
    // isUnsaved compares a table's current revision with the revision recorded here.
    if (grid) savedRevision_.insert(grid->name(), grid->dataRevision());
  });
  connect(files_, &FileMenus::tableLoading, this,
          [this](ResultsTable* grid) { unsavedBeforeLoad_.insert(grid->name(), isUnsaved(grid->name())); });
  // take removes the entry either way. Example: an empty table loaded from a file is recorded as
  // saved at its new revision. A table with unsaved rows that a load joins gets no revision stored
  // and stays unsaved.
  connect(files_, &FileMenus::tableLoaded, this, [this](ResultsTable* grid) {
    // Rows read from a file are kept in that file, unless they joined rows that were not.
    if (!unsavedBeforeLoad_.take(grid->name())) savedRevision_.insert(grid->name(), grid->dataRevision());
  });
}

bool ResultsGrids::eventFilter(QObject* watched, QEvent* event) {
  // This acts only while no import is set and only on the two drop viewports; ignoring the event
  // and returning true keeps the drag from reaching the view and the drop filter.
  if (!keywordImport && dropViewports_.contains(watched)) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        event->ignore();
        return true;
      default: break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void ResultsGrids::retargetFilterForm(const QString& gridName) {
  FilterForm* form = filters_->filterForm();
  ResultsTable* grid = tables_.GetGridObjectByName(gridName);
  // Nothing happens while the rule form is missing or hidden, or when the name is not a table.
  if (!form || !form->isVisible() || !grid) return;
  // The rule table's title for a table is the caption of its tab ("Pins", "People", ...).
  form->setGrid(grid, FilterColumns::fromCatalogueLine(catalogue_.lineFor(gridName)));
  form->LoadFiltersToGrid();
}

void ResultsGrids::PinsClearBtnClick() {
  // Answering No leaves the filters and the rows as they are.
  if (!port_.confirm(QStringLiteral("Clear all data?"))) return;
  filters_->clearFilters(tables_.table(TableId::Pins));
  // The filters are cleared first; SetGrid then rebuilds PinGrid empty and blanks the Pins tab's
  // status labels.
  SetGrid(TableId::Pins);
}

ResultsGrids::~ResultsGrids() {
  // The chart reads a table and the settings, which go with the window before its children do.
  delete chartForm_;
}

ChartForm* ResultsGrids::chartForm() {
  // The chart is parented to the window; if the window deletes it first, the QPointer becomes null
  // and the destructor's delete does nothing.
  if (!chartForm_) chartForm_ = new ChartForm(tables_.table(TableId::Trends), bench_.settings(), window_.window);
  return chartForm_;
}

// Builds a table's command row: File, Filters and Columns, then a wrap box and picture slider when
// names.wrapBox is set, and Clear for Pins. The buttons are registered by object name for button.
void ResultsGrids::buildBar(const QString& gridName, const CommandBarNames& names) {
  QWidget* host = window_.gridHost(gridName);
  if (!host) return;
  auto* bar = new QWidget(host);
  bar->setObjectName(gridName + QStringLiteral("CommandBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  ResultsTable* grid = tables_.GetGridObjectByName(gridName);

  auto* file = new QPushButton(tr("File"), bar);
  file->setObjectName(names.fileBtn);
  file->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
  row->addWidget(file);
  buttons_.insert(file->objectName(), file);
  connect(file, &QPushButton::clicked, this, [this, gridName, file] { files_->popupFileMenu(gridName, file); });

  auto* filtersBtn = new QPushButton(tr("Filters"), bar);
  filtersBtn->setObjectName(names.filtersBtn);
  filtersBtn->setIcon(QIcon::fromTheme(QStringLiteral("view-filter")));
  row->addWidget(filtersBtn);
  buttons_.insert(filtersBtn->objectName(), filtersBtn);
  connect(filtersBtn, &QPushButton::clicked, this,
          [this, gridName, filtersBtn] { filters_->popupFiltersMenu(gridName, filtersBtn); });

  auto* columns = new QPushButton(tr("Columns"), bar);
  columns->setObjectName(names.columnsBtn);
  columns->setIcon(QIcon::fromTheme(QStringLiteral("view-list-details")));
  row->addWidget(columns);
  buttons_.insert(columns->objectName(), columns);
  connect(columns, &QPushButton::clicked, this, [this, grid, columns] { commands_->showColumnsForm(*grid, columns); });

  if (!names.wrapBox.isEmpty()) {
    auto* wrap = new QCheckBox(tr("Wrap text in cells"), bar);
    wrap->setObjectName(names.wrapBox);
    row->addWidget(wrap);
    connect(wrap, &QCheckBox::toggled, this, [this, grid](bool on) { commands_->wrapTextInCells(*grid, on); });

    auto* slider = new QSlider(Qt::Horizontal, bar);
    slider->setObjectName(names.sizeSlider);
    // The slider's range is 25 to 136 and it starts at 25, the same value pictureSize gives for
    // tables without a slider.
    slider->setRange(25, 136);
    slider->setValue(25);
    slider->setMaximumWidth(160);
    auto* label = new QLabel(QStringLiteral("25 px"), bar);
    label->setObjectName(names.sizeLabel);
    row->addWidget(slider);
    row->addWidget(label);
    // The workbench owns the size: the tools that add rows read it there.
    const TableId id = *tableIdByName(gridName);
    // The starting value is stored before any change, so the workbench holds the slider's value
    // from the start; on each change, the label shows the text that setPictureSize returns.
    bench_.setPictureSize(id, slider->value());
    connect(slider, &QSlider::valueChanged, this, [this, grid, label, id](int v) {
      bench_.setPictureSize(id, v);
      label->setText(commands_->setPictureSize(*grid, v));
    });
  }
  row->addStretch(1);

  if (isTable(gridName, TableId::Pins)) {
    auto* clear = new QPushButton(tr("Clear"), bar);
    clear->setObjectName(QStringLiteral("PinsClearBtn"));
    clear->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    row->addWidget(clear);
    buttons_.insert(clear->objectName(), clear);
    connect(clear, &QPushButton::clicked, this, &ResultsGrids::PinsClearBtnClick);
  }

  // A host without a QVBoxLayout gets a new one with zero margins; inserting the bar at index 0
  // puts it above the view.
  auto* layout = qobject_cast<QVBoxLayout*>(host->layout());
  if (!layout) {
    layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->insertWidget(0, bar);
}

int ResultsGrids::pictureSize(const QString& gridName) const {
  const std::optional<TableId> id = tableIdByName(gridName);
  // Names with no TableId get 25, matching the slider's minimum.
  return id ? bench_.pictureSize(*id) : 25;
}

QAbstractButton* ResultsGrids::button(const QString& objectName) const { return buttons_.value(objectName); }

void ResultsGrids::SetGrid(const QString& name) {
  catalogue_.SetGrid(tables_, name, bench_.settings());
  const int tab = toolTabIndex(name);
  for (int label = 1; label <= 3; ++label) {
    // With a tab index above 0, that tab's three labels are blanked; otherwise the port clears
    // them.
    if (tab > 0) window_.tabStatus.write(tab, label, QString());
    else port_.status(label, QString());
  }
}

bool ResultsGrids::anyNotEmpty() const {
  for (const QString& name : toolGridNames())
    if (ResultsTable* t = tables_.GetGridObjectByName(name); t && !isGridEmpty(*t)) return true;
  return false;
}

bool ResultsGrids::isUnsaved(const QString& gridName) const {
  const ResultsTable* t = tables_.GetGridObjectByName(gridName);
  // An empty or missing table is never unsaved, whatever its revision.
  if (!t || isGridEmpty(*t)) return false;
  const auto saved = savedRevision_.constFind(gridName);
  // A table with no recorded revision counts as unsaved, as when it was filled but never saved.
  return saved == savedRevision_.cend() || *saved != t->dataRevision();
}

QString ResultsGrids::tableToSave(const QString& shownGrid) const {
  const QStringList names = toolGridNames();
  // Example: if the shown PinGrid is unsaved, PinGrid is returned. If it is saved but a later
  // table is unsaved, that table is returned. If all are saved, the first table holding data is
  // returned, and if all are empty the result is an empty string.
  if (names.contains(shownGrid) && isUnsaved(shownGrid)) return shownGrid;
  for (const QString& name : names)
    if (isUnsaved(name)) return name;
  for (const QString& name : names)
    if (const ResultsTable* t = tables_.GetGridObjectByName(name); t && !isGridEmpty(*t)) return name;
  return {};
}

void ResultsGrids::ResetGrid(const QString& name) {
  // Unknown names are ignored; the layout is reapplied before the viewport is repainted.
  if (GridView* v = views_.value(name)) {
    v->applyLayout();
    v->viewport()->update();
  }
}

}  // namespace tessaly::gui
