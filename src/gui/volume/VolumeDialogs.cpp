/*
 * Keeps one VolumeDialogs per ToolContext in a static map of guarded pointers, built and wired on
 * the first call to `of`. Wiring connects three things: the grids' keyword-import callback, the
 * "GetSearchVolumeMI" menu action and the annotation-viewer signal of the pin and board views. The
 * search-data form and the annotation viewer are both created lazily on the window and reused
 * while they live. The search-data form is re-aimed with setTarget before every use, so one form
 * serves both the keyword and the trends table.
 */
#include "volume/VolumeDialogs.h"

#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "kit/ToolContext.h"
#include "grid/GridView.h"
#include "keywords/KeywordSets.h"
#include "keywords/SearchVolumeImport.h"
#include "menus/GridMenus.h"
#include "table/ResultsTable.h"
#include "volume/AnnotationForm.h"
#include "volume/SearchDataForm.h"

#include <QAction>
#include <QHash>
#include <QWidget>

namespace tessaly::gui {

namespace {

// One instance per window; a window-less context (tests of a single tab) still gets one.
QHash<const ToolContext*, QPointer<VolumeDialogs>>& instances() {
  // Keyed by the context's address. The instance is parented to `context.window`, so the QPointer
  // slot turns null when that window destroys it, and `of` then builds a fresh one.
  static QHash<const ToolContext*, QPointer<VolumeDialogs>> map;
  return map;
}

}  // namespace

void openSearchVolume(ToolContext& context, TableId table) { VolumeDialogs::of(context).KeywordSearchVolumeBtnClick(table); }

VolumeDialogs& VolumeDialogs::of(ToolContext& context) {
  // operator[] inserts an empty slot for an unseen context. The null check then creates it and
  // wires it, so `wire` runs once per live instance.
  QPointer<VolumeDialogs>& slot = instances()[&context];
  if (!slot) {
    slot = new VolumeDialogs(context);
    slot->wire();
  }
  return *slot;
}

VolumeDialogs::VolumeDialogs(ToolContext& context) : QObject(context.window), ctx_(context) {
  setObjectName(QStringLiteral("VolumeDialogs"));
}

void VolumeDialogs::wire() {
  ctx_.grids.keywordImport = [this](ResultsTable& grid, const QStringList& files) { importDropped(grid, files); };

  if (QAction* item = ctx_.grids.menus().action(QStringLiteral("GetSearchVolumeMI"))) {
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, [this] {
      // The menu acts on whichever grid the menu names as its target. A name that tableIdByName
      // cannot map gives an empty optional, and nothing opens.
      if (const auto id = tableIdByName(ctx_.grids.menus().targetGridName())) KeywordSearchVolumeBtnClick(*id);
    });
  }

  // Only the pin and board views get the viewer. A view the grids do not provide is skipped rather
  // than connected.
  for (TableId id : {TableId::Pins, TableId::Boards}) {
    GridView* view = ctx_.grids.view(id);
    if (!view) continue;
    connect(view, &GridView::annotationViewerRequested, this, [this, view](int row, int, const QPoint& pos) {
      openAnnotationViewer(view->table(), row, pos);
    });
  }
}

SearchDataForm* VolumeDialogs::searchDataForm() {
  // Created lazily on first use. If the form has been destroyed, the QPointer reads null and a new
  // form is made.
  if (!searchData_) searchData_ = new SearchDataForm(ctx_, ctx_.window);
  return searchData_;
}

AnnotationForm* VolumeDialogs::annotationForm() {
  if (!annotation_) annotation_ = new AnnotationForm(ctx_, ctx_.window);
  return annotation_;
}

void VolumeDialogs::KeywordSearchVolumeBtnClick(TableId table) {
  // Search data applies only to the keyword and trends tables. Any other id returns silently, with
  // no warning.
  if (table != TableId::Keywords && table != TableId::Trends) return;
  ResultsTable* grid = &ctx_.grids.table(table);
  if (!grid) return;
  const SearchDataTarget target = SearchDataTarget::of(*grid);
  // The warning covers two cases: a table whose target is unusable, and a table with no keywords
  // in the target's keyword column.
  if (!target.usable() || !HasKeywordsToSet(*grid, target.keywordCol)) {
    ctx_.port.warning(QStringLiteral("There are no keywords in the grid"));
    return;
  }
  SearchDataForm* form = searchDataForm();
  form->setTarget(target);
  // An open form is only re-aimed. Its sets are rebuilt for the new table and it is brought
  // forward instead of being shown again.
  if (form->isVisible()) {
    form->CreateKeywordSets();
    form->raise();
    form->activateWindow();
    return;
  }
  // Not modal: the user guide its links open, and the table the files may be dropped on, stay
  // usable beside it.
  form->show();
  form->raise();
  form->activateWindow();
}

void VolumeDialogs::importDropped(ResultsTable& grid, const QStringList& fileNames) {
  QStringList files;
  // Names are trimmed and blank ones dropped. For example, {" a.csv ", "  "} becomes {"a.csv"}.
  for (const QString& f : fileNames)
    if (!f.trimmed().isEmpty()) files.append(f.trimmed());
  SearchDataForm* form = searchDataForm();
  // The drop table becomes the target even when the dialog was opened for the other table.
  form->setTarget(SearchDataTarget::of(grid));
  form->InsertSearchData(files);
}

void VolumeDialogs::openAnnotationViewer(ResultsTable* grid, int row, const QPoint& globalPos) {
  annotationForm()->showFor(grid, row, globalPos);
}

}  // namespace tessaly::gui
