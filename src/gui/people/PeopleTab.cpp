/*
 * Builds the People tab's row of controls and connects it to the search, import and clear actions
 * on the Users table. Both searches go through startQuery: the phrase search takes the edit box
 * and the count combo, and the import takes the lines of the UsersImportForm dialog, which the
 * constructor creates once. controls() is built lazily on its first call and also registers the
 * tab's receivers in SendTargets, so sends into "PeopleSearchEdit" or "UsersImportMemo" only work
 * after it has run. Each path that starts something first gives up while the engine is active or a
 * run is marked running.
 */
#include "people/PeopleTab.h"
#include "tracking/TrackSearch.h"

#include "kit/MemoLines.h"
#include "kit/MessageBoxPort.h"
#include "kit/NamedWidgets.h"
#include "kit/ResultsGrids.h"
#include "kit/SendTargets.h"
#include "kit/WindowSizes.h"
#include "filters/FilterCommands.h"
#include "people/UsersImportForm.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tessaly::gui {

PeopleTab::PeopleTab(ToolContext& context, QObject* parent)
    : ToolTab(parent), ctx_(context), tools_(context.bench.people()) {
  setObjectName(QStringLiteral("PeopleTool"));
  // The import dialog is created here rather than in controls(), so importQuery always has a form
  // to read, even for the track-list button registered below.
  importForm_ = new UsersImportForm(ctx_.port, ctx_.bench.settings(), ctx_.window);
  WindowSizes::keep(importForm_, ctx_.bench.settings(), QSize(420, 460));
  // The callback builds the query when it is called, so the tracked list is whatever the dialog
  // holds at click time.
  addTrackListButton(ctx_, *importForm_, [this] { return std::optional<Query>(importQuery()); }, "TrackPeopleListBtn");
}

// Every dialog line becomes a term, blank ones included, because lines() does not filter them.
Query PeopleTab::importQuery() const { return {.tool = QueryTool::PeopleLinks, .terms = importForm_->lines()}; }

PeopleTab::~PeopleTab() = default;

QWidget* PeopleTab::controls() {
  // Built only once; later calls return the same frame, so the SendTargets receivers below are
  // registered a single time.
  if (frame_) return frame_;
  frame_ = new QFrame;
  frame_->setObjectName(QStringLiteral("UserToolFrame"));
  frame_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* row = new QHBoxLayout(frame_);
  row->setContentsMargins(4, 4, 4, 4);

  PeopleSearchEdit = new QLineEdit(frame_);
  PeopleSearchEdit->setObjectName(QStringLiteral("PeopleSearchEdit"));
  PeopleSearchEdit->setPlaceholderText(QStringLiteral("Search phrase"));
  PeopleSearchEdit->setClearButtonEnabled(true);
  auto* totalLabel = new QLabel(QStringLiteral("Total People:"), frame_);
  totalLabel->setObjectName(QStringLiteral("TotalPeopleLabel"));
  TotalPeopleCBX = new QComboBox(frame_);
  TotalPeopleCBX->setObjectName(QStringLiteral("TotalPeopleCBX"));
  TotalPeopleCBX->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100"),
                            QStringLiteral("120"), QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("250"),
                            QStringLiteral("500"), QStringLiteral("750"), QStringLiteral("1000"),
                            QStringLiteral("1500"), QStringLiteral("2000")});
  // 50 is the default total. currentQuery converts the text with toInt, so every item here must be
  // a plain number.
  TotalPeopleCBX->setCurrentText(QStringLiteral("50"));
  totalLabel->setBuddy(TotalPeopleCBX);
  auto* search = namedButton("SearchPeopleBtn", QStringLiteral("   Search"), "edit-find", frame_);
  auto* import = namedButton("PeopleImportBtn", QStringLiteral("Import"), "document-import", frame_);
  import->setToolTip(QStringLiteral("Import user links or user names"));
  auto* browser = namedButton("PeopleBrowserBtn", QStringLiteral("Browser"), "internet-web-browser", frame_);
  // Enabled only when a browser-search callback was supplied; the click handler checks it again
  // before calling it.
  browser->setEnabled(bool(ctx_.openBrowserSearch));
  browser->setToolTip(QStringLiteral("Scrape user links in the browser"));
  connect(browser, &QPushButton::clicked, this, [this] {
    if (ctx_.openBrowserSearch) ctx_.openBrowserSearch(BrowserSearchKind::Users);
  });
  auto* clear = namedButton("UsersClearBtn", QStringLiteral("Clear"), "edit-clear", frame_);

  row->addWidget(PeopleSearchEdit, 1);
  row->addWidget(totalLabel);
  row->addWidget(TotalPeopleCBX);
  row->addWidget(search);
  row->addWidget(trackSearchButton(ctx_, *this, "TrackPeopleSearchBtn", frame_));
  row->addSpacing(12);
  row->addWidget(import);
  row->addWidget(browser);
  // The stretch pushes Clear to the far right of the row.
  row->addStretch(0);
  row->addWidget(clear);

  connect(search, &QPushButton::clicked, this, &PeopleTab::SearchPeopleBtnClickThreads);
  // Pressing Enter in the box starts the same search as the button.
  connect(PeopleSearchEdit, &QLineEdit::returnPressed, this, &PeopleTab::SearchPeopleBtnClickThreads);
  connect(import, &QPushButton::clicked, this, &PeopleTab::PeopleImportBtnClick);
  connect(clear, &QPushButton::clicked, this, &PeopleTab::UsersClearBtnClick);

  // "Send to People search tool": the phrase replaces the box; the search is left to the user.
  ctx_.targets.add(QStringLiteral("PeopleSearchEdit"), [this](const QStringList& items) {
    // Only the first item is used. An empty list or an empty first value leaves the box, the tab
    // and the window as they are.
    if (items.isEmpty() || items.first().isEmpty()) return;
    PeopleSearchEdit->setText(items.first());
    ctx_.showTab(QStringLiteral("People"));
    if (ctx_.window) {
      ctx_.window->raise();
      ctx_.window->activateWindow();
    }
  });
  // User links the browser collected join the import list, each once; the import dialog follows.
  ctx_.targets.add(QStringLiteral("UsersImportMemo"), [this](const QStringList& items) {
    // When nothing was added, neither the tab nor the dialog is shown. PeopleImportBtnClick
    // refuses during a run, and in that case the new links simply stay in the memo.
    if (appendLines(importForm_->linksMemo(), items, true) == 0) return;
    ctx_.showTab(QStringLiteral("People"));
    PeopleImportBtnClick();
  });
  // Lets other code read the current import list without sending anything into it.
  ctx_.targets.addReader(QStringLiteral("UsersImportMemo"), [this] { return importForm_->lines(); });
  return frame_;
}

ResultsTable& PeopleTab::userGrid() { return ctx_.grids.table(TableId::Users); }

// The busy test that every start path uses: the engine is active, or the run state says a run is
// going.
bool PeopleTab::runOn() { return ctx_.bench.engine().isActive() || ctx_.bench.run().isRunning; }

std::optional<Query> PeopleTab::currentQuery() const {
  // Stays nullopt until controls() has built the widgets.
  if (!PeopleSearchEdit) return std::nullopt;
  return Query{.tool = QueryTool::PeopleSearch,
               .terms = {PeopleSearchEdit->text()},
               .total = TotalPeopleCBX->currentText().toInt()};
}

void PeopleTab::SearchPeopleBtnClickThreads() {
  // A click during a run is ignored without any message.
  if (runOn()) return;
  startQuery(ctx_, *currentQuery());
}

void PeopleTab::PeopleImportBtnClick() {
  if (runOn()) return;
  // exec blocks until the dialog closes. Only "Go" sets doUserSearch, and importFromDialog checks
  // it.
  importForm_->exec();
  importFromDialog();
}

void PeopleTab::importFromDialog() {
  if (!importForm_->doUserSearch || runOn()) return;
  // The flag is cleared first, so a second call cannot start the same import again.
  importForm_->doUserSearch = false;
  // The query is taken before clearLinks, because importQuery reads the memo. With three links in
  // it, the query gets three terms and then the memo is emptied.
  const Query query = importQuery();
  importForm_->clearLinks();
  startQuery(ctx_, query);
}

void PeopleTab::UsersClearBtnClick() {
  // If the user declines, both the filters and the rows stay.
  if (!ctx_.port.confirm(QStringLiteral("Clear all data?"))) return;
  // The Users table's filters are cleared before SetGrid is called on that table.
  ctx_.grids.filters().clearFilters(userGrid());
  ctx_.grids.SetGrid(TableId::Users);
}

}  // namespace tessaly::gui
