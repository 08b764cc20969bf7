/*
 * Builds the view and command bar of each of the six results tables into the main window's grid
 * hosts, and ties them to the window. The constructor resets every table to its catalogue columns,
 * then for each entry of the name table builds the bar and installs the view, keeping views by
 * grid name. The views reach the window's run state and status labels only through the hook
 * lambdas, and the table commands all go through the one GridCommands object. A tab switch arrives
 * as currentGridChanged and repaints that tab's view.
 */
#include "app/ResultsGrids.h"

#include "app/MainForm.h"
#include "grid/GridCommands.h"
#include "grid/GridView.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace tessaly::gui {

ResultsGrids::ResultsGrids(MainForm& main) : QObject(&main), main_(main) {
  setObjectName(QStringLiteral("ResultsGrids"));
  // Made before the hooks, since the saveColumns hook and both close hooks call through commands_.
  // Parented to this, so it goes with ResultsGrids.
  commands_ = new GridCommands(catalogue_, tables_, main_.settings(), this);
  // Every table is given its catalogue columns before any view is installed on it.
  catalogue_.SetGrid(tables_, QStringLiteral("all"), main_.settings());

  // The hooks are handed to each view; their lambdas hold this, so they rely on ResultsGrids
  // living as long as the views.
  GridViewHooks hooks;
  hooks.isRunning = [this] { return main_.runState().isRunning; };
  hooks.status = [this](int label, const QString& text) { main_.port().status(label, text); };
  hooks.statusText = [this](int label) { return main_.statusText(label); };
  hooks.saveColumns = [this] { commands_->saveColumns(); };

  // The last three names are nullptr for tables without pictures, which makes buildBar leave out
  // the wrap box, the slider and the size label.
  static const BarNames bars[] = {
      {"KeywordGrid", "KeywordsFileBtn", "KeywordsColumnsBtn", nullptr, nullptr, nullptr},
      {"TrendGrid", "TrendsFileBtn", "TrendsColumnsBtn", nullptr, nullptr, nullptr},
      {"PinGrid", "PinsFileBtn", "PinColumnsBtn", "WrapCellTextCBX", "ImageSizeTB", "ImageSizeLabel"},
      {"BoardGrid", "BoardsFileBtn", "BoardsColumnsBtn", "BoardsWrapCellTextCBX", "BoardsImageSizeTB",
       "BoardsImageSizeLabel"},
      {"UserGrid", "UsersFileBtn", "PeopleColumnsBtn", "UsersWrapCellTextCBX", "UsersImageSizeTB",
       "UsersImageSizeLabel"},
      {"AnnotationGrid", "TopicFileBtn", "AnnotationsColumnsBtn", nullptr, nullptr, nullptr},
  };
  for (const BarNames& b : bars) {
    buildBar(b);
    const QString name = QLatin1String(b.grid);
    GridView* v = installGridView(main_.gridHost(name), tables_.GetGridObjectByName(name), hooks);
    views_.insert(name, v);
  }

  main_.setGridsNotEmpty([this] { return anyNotEmpty(); });
  main_.setSaveGridCols([this] { commands_->saveColumns(); });
  // The caption is ignored. For Home the grid name is empty, which matches no view, so ResetGrid
  // does nothing.
  connect(&main_, &MainForm::currentGridChanged, this, [this](const QString& grid, const QString&) { ResetGrid(grid); });
}

ResultsGrids::~ResultsGrids() = default;

void ResultsGrids::buildBar(const BarNames& names) {
  QWidget* host = main_.gridHost(QLatin1String(names.grid));
  if (!host) return;
  auto* bar = new QWidget(host);
  bar->setObjectName(QLatin1String(names.grid) + QStringLiteral("CommandBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  ResultsTable* grid = tables_.GetGridObjectByName(QLatin1String(names.grid));

  // Kept in buttons_ under its objectName; button() looks it up there.
  auto* file = new QPushButton(tr("File"), bar);
  file->setObjectName(QLatin1String(names.fileBtn));
  file->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
  row->addWidget(file);
  buttons_.insert(file->objectName(), file);

  auto* columns = new QPushButton(tr("Columns"), bar);
  columns->setObjectName(QLatin1String(names.columnsBtn));
  columns->setIcon(QIcon::fromTheme(QStringLiteral("view-list-details")));
  row->addWidget(columns);
  buttons_.insert(columns->objectName(), columns);
  connect(columns, &QPushButton::clicked, this, [this, grid, columns] { commands_->showColumnsForm(*grid, columns); });

  if (names.wrapBox) {
    auto* wrap = new QCheckBox(tr("Wrap text in cells"), bar);
    wrap->setObjectName(QLatin1String(names.wrapBox));
    row->addWidget(wrap);
    connect(wrap, &QCheckBox::toggled, this, [this, grid](bool on) { commands_->wrapTextInCells(*grid, on); });

    auto* slider = new QSlider(Qt::Horizontal, bar);
    slider->setObjectName(QLatin1String(names.sizeSlider));
    // The slider starts at 25 before it is connected, so no valueChanged is sent and the label is
    // written as "25 px" by hand. From then on the label shows whatever text setPictureSize
    // returns.
    slider->setRange(25, 136);
    slider->setValue(25);
    slider->setMaximumWidth(160);
    auto* label = new QLabel(QStringLiteral("25 px"), bar);
    label->setObjectName(QLatin1String(names.sizeLabel));
    row->addWidget(slider);
    row->addWidget(label);
    connect(slider, &QSlider::valueChanged, this,
            [this, grid, label](int v) { label->setText(commands_->setPictureSize(*grid, v)); });
  }
  row->addStretch(1);

  // The host's own QVBoxLayout is reused when it has one; otherwise a zero-margin one is made.
  auto* layout = qobject_cast<QVBoxLayout*>(host->layout());
  if (!layout) {
    layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  // Inserted at index 0, so the bar sits above anything already in the host's layout.
  layout->insertWidget(0, bar);
}

QAbstractButton* ResultsGrids::button(const QString& objectName) const { return buttons_.value(objectName); }

void ResultsGrids::SetGrid(const QString& name) {
  catalogue_.SetGrid(tables_, name, main_.settings());
  // Status labels 1 to 3 are all blanked, whichever table was reset.
  for (int label = 1; label <= 3; ++label) main_.port().status(label, QString());
}

bool ResultsGrids::anyNotEmpty() const {
  for (const QString& name : MainForm::gridNames())
    if (ResultsTable* t = tables_.GetGridObjectByName(name); t && !isGridEmpty(*t)) return true;
  return false;
}

void ResultsGrids::ResetGrid(const QString& name) {
  // An unknown name returns nullptr from the hash, so nothing is repainted.
  if (GridView* v = views_.value(name)) {
    v->applyLayout();
    v->viewport()->update();
  }
}

}  // namespace tessaly::gui
