/*
 * Builds the Boards tab's control row and owns its three dialogs: the link extractor, the
 * board-link import list and the user-board analysis. The phrase search and the import both become
 * a Query handed to startQuery, and each starter first checks runOn so a new run never starts
 * while one is active. Other tools reach the tab through named send targets that fill the search
 * box, replace or extend the import list, or start the analysis for a user. The analysis dialog's
 * boardsFound fills the import list, and the import dialog's "Go" flag decides whether a
 * BoardLinks query runs.
 */
#include "boards/BoardsTab.h"
#include "tracking/TrackSearch.h"

#include "kit/MemoLines.h"
#include "kit/MessageBoxPort.h"
#include "kit/NamedWidgets.h"
#include "kit/ResultsGrids.h"
#include "kit/SendTargets.h"
#include "kit/WindowSizes.h"
#include "boards/AnalyzeBoardsForm.h"
#include "boards/BoardsImportForm.h"
#include "collectors/ExtractInputForm.h"
#include "filters/FilterCommands.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tessaly::gui {

// The extractor is created first because the import dialog takes a reference to it. All three
// dialogs are parented to the main window, not to the tab.
BoardsTab::BoardsTab(ToolContext& context, QObject* parent)
    : ToolTab(parent), ctx_(context), tools_(context.bench.boards()) {
  setObjectName(QStringLiteral("BoardsTool"));
  const QString root = ctx_.bench.settings().hosts().pinterest;
  extractInputForm_ = new ExtractInputForm(ctx_.port, root, ctx_.window);
  extractInputForm_->setObjectName(QStringLiteral("BoardsExtractInputForm"));
  importForm_ = new BoardsImportForm(ctx_.port, ctx_.bench.settings(), *extractInputForm_, root, ctx_.window);
  analyzeBoardsForm_ = new AnalyzeBoardsForm(ctx_, ctx_.window);
  WindowSizes::keep(extractInputForm_, ctx_.bench.settings(), QSize(640, 480));
  WindowSizes::keep(importForm_, ctx_.bench.settings(), QSize(520, 460));
  // The lambda calls importQuery each time the track button needs a query, so it reads the import
  // list as it is at that moment, not as it was at construction.
  addTrackListButton(ctx_, *importForm_, [this] { return std::optional<Query>(importQuery()); }, "TrackBoardsListBtn");
  WindowSizes::keep(analyzeBoardsForm_, ctx_.bench.settings(), QSize());
  // Found addresses replace the import list, so the import dialog that analyzeBoardsFor may open
  // next already shows them.
  connect(analyzeBoardsForm_, &AnalyzeBoardsForm::boardsFound, this, [this](const QStringList& addresses) {
    ctx_.showTab(QStringLiteral("Boards"));
    importForm_->setLines(addresses);
  });
}

BoardsTab::~BoardsTab() = default;

// Built on the first call only; later calls return the cached frame. The send targets below are
// therefore registered only once, after the first call.
QWidget* BoardsTab::controls() {
  if (BoardToolFrame) return BoardToolFrame;
  BoardToolFrame = new QFrame;
  BoardToolFrame->setObjectName(QStringLiteral("BoardToolFrame"));
  // Maximum vertical policy keeps the row from growing taller than its widgets.
  BoardToolFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* row = new QHBoxLayout(BoardToolFrame);
  row->setContentsMargins(0, 0, 0, 0);
  BoardsSearchEdit = new QLineEdit(BoardToolFrame);
  BoardsSearchEdit->setObjectName(QStringLiteral("BoardsSearchEdit"));
  BoardsSearchEdit->setPlaceholderText(QStringLiteral("Search phrase"));
  BoardsSearchEdit->setClearButtonEnabled(true);
  auto* totalLabel = new QLabel(QStringLiteral("Total Boards:"), BoardToolFrame);
  totalLabel->setObjectName(QStringLiteral("TotalBoardsLabel"));
  TotalBoardsCBX = new QComboBox(BoardToolFrame);
  TotalBoardsCBX->setObjectName(QStringLiteral("TotalBoardsCBX"));
  // Preset board totals; currentQuery converts the selected text with toInt, so "50", the default,
  // becomes 50.
  TotalBoardsCBX->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100"),
                            QStringLiteral("120"), QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("250"),
                            QStringLiteral("500"), QStringLiteral("750"), QStringLiteral("1000"),
                            QStringLiteral("1500"), QStringLiteral("2000")});
  TotalBoardsCBX->setCurrentText(QStringLiteral("50"));
  totalLabel->setBuddy(TotalBoardsCBX);
  auto* search = namedButton("BoardsSearchBtn", QStringLiteral("   Search"), "edit-find", BoardToolFrame);
  auto* import = namedButton("BoardsImportBtn", QStringLiteral("Import"), "document-import", BoardToolFrame);
  import->setToolTip(QStringLiteral("Import board links"));
  auto* browser = namedButton("BoardsBrowserBtn", QStringLiteral("Browser"), "internet-web-browser", BoardToolFrame);
  browser->setToolTip(QStringLiteral("Scrape board links in browser"));
  // Disabled when no browser-search callback was supplied; the click handler checks the callback
  // again before calling it.
  browser->setEnabled(bool(ctx_.openBrowserSearch));
  connect(browser, &QPushButton::clicked, this, [this] {
    if (ctx_.openBrowserSearch) ctx_.openBrowserSearch(BrowserSearchKind::Boards);
  });
  auto* clear = namedButton("BoardsClearBtn", QStringLiteral("Clear"), "edit-clear", BoardToolFrame);
  row->addWidget(BoardsSearchEdit, 1);
  row->addWidget(totalLabel);
  row->addWidget(TotalBoardsCBX);
  row->addWidget(search);
  row->addWidget(trackSearchButton(ctx_, *this, "TrackBoardSearchBtn", BoardToolFrame));
  row->addWidget(import);
  row->addWidget(browser);
  row->addWidget(clear);

  // The button and Enter in the phrase box run the same search.
  connect(search, &QPushButton::clicked, this, &BoardsTab::BoardsSearchBtnClickThreads);
  connect(BoardsSearchEdit, &QLineEdit::returnPressed, this, &BoardsTab::BoardsSearchBtnClickThreads);
  connect(import, &QPushButton::clicked, this, &BoardsTab::BoardsImportBtnClick);
  connect(clear, &QPushButton::clicked, this, &BoardsTab::BoardsClearBtnClick);

  // "Send to Boards search tool": the phrase replaces the box; the search is left to the user.
  ctx_.targets.add(QStringLiteral("BoardsSearchEdit"), [this](const QStringList& items) {
    // Only the first item is used; an empty list or an empty first item changes nothing.
    if (items.isEmpty() || items.first().isEmpty()) return;
    BoardsSearchEdit->setText(items.first());
    ctx_.showTab(QStringLiteral("Boards"));
    if (ctx_.window) {
      ctx_.window->raise();
      ctx_.window->activateWindow();
    }
  });
  // Board links from another tool replace the import list; the user confirms them in the dialog.
  ctx_.targets.add(QStringLiteral("BoardsImportLinks"), [this](const QStringList& items) {
    // A non-empty list replaces the import memo and opens the dialog at once. BoardsImportBtnClick
    // returns without showing anything while a run is active.
    if (items.isEmpty()) return;
    ctx_.showTab(QStringLiteral("Boards"));
    importForm_->setLines(items);
    BoardsImportBtnClick();
  });
  // Board links the browser collected join the import list, each once; the import dialog follows.
  ctx_.targets.add(QStringLiteral("BoardsImportMemo"), [this](const QStringList& items) {
    // appendLines returns how many lines it added; when every link was already present it returns
    // zero and no dialog opens.
    if (appendLines(importForm_->memo(), items, true) == 0) return;
    ctx_.showTab(QStringLiteral("Boards"));
    BoardsImportBtnClick();
  });
  // Lets other tools read the current import list.
  ctx_.targets.addReader(QStringLiteral("BoardsImportMemo"), [this] { return importForm_->lines(); });
  // "Analyze Boards for SELECTED User": the user name and the board count.
  ctx_.targets.add(QStringLiteral("AnalyzeBoardsForUser"), [this](const QStringList& items) {
    // Expects the user name and the board count. Commas are removed before parsing, so "1,234"
    // becomes 1234; a count that does not parse or a blank name drops the request.
    if (items.size() < 2) return;
    bool ok = false;
    const int count = QString(items.at(1)).remove(QLatin1Char(',')).trimmed().toInt(&ok);
    if (!ok || items.at(0).trimmed().isEmpty()) return;
    analyzeBoardsFor(items.at(0).trimmed(), count);
  });
  return BoardToolFrame;
}

ResultsTable& BoardsTab::boardGrid() { return ctx_.grids.table(TableId::Boards); }

// True while the engine is active or a run is in progress; the search, import and analysis paths
// check it before starting anything.
bool BoardsTab::runOn() { return ctx_.bench.engine().isActive() || ctx_.bench.run().isRunning; }

// Empty until controls() has created the edit. Otherwise it is the phrase with the selected total,
// for example "50" giving total 50.
std::optional<Query> BoardsTab::currentQuery() const {
  if (!BoardsSearchEdit) return std::nullopt;
  return Query{.tool = QueryTool::BoardSearch,
               .terms = {BoardsSearchEdit->text()},
               .total = TotalBoardsCBX->currentText().toInt()};
}

// Reached from the button and from Enter, both created in controls(), so the edit exists and
// currentQuery has a value here.
void BoardsTab::BoardsSearchBtnClickThreads() {
  if (runOn()) return;
  startQuery(ctx_, *currentQuery());
}

// No total is set: the import runs on exactly the listed links.
Query BoardsTab::importQuery() const { return {.tool = QueryTool::BoardLinks, .terms = importForm_->lines()}; }

// Shows the import dialog modally. Its flag is cleared on every show, so closing without "Go"
// starts nothing. The query is built before the memo is cleared; clearing first would start a run
// with no links.
void BoardsTab::BoardsImportBtnClick() {
  if (runOn()) return;
  importForm_->exec();
  if (!importForm_->doBoardSearch()) return;
  const Query query = importQuery();
  importForm_->memo()->clear();
  startQuery(ctx_, query);
}

void BoardsTab::BoardsClearBtnClick() {
  // Nothing is cleared unless the user confirms. Filters on the board grid are removed before the
  // grid is reset.
  if (!ctx_.port.confirm(QStringLiteral("Clear all data?"))) return;
  ctx_.grids.filters().clearFilters(boardGrid());
  ctx_.grids.SetGrid(TableId::Boards);
}

// Shows the analysis dialog for the given user modally. When it reports an extraction, the import
// dialog follows, filled through the boardsFound connection.
void BoardsTab::analyzeBoardsFor(const QString& userName, int totalBoards) {
  analyzeBoardsForm_->setWindowTitle(QStringLiteral("Extract boards for Given User"));
  analyzeBoardsForm_->setSource(QStringLiteral("UserGrid"), userName, totalBoards);
  analyzeBoardsForm_->exec();
  if (analyzeBoardsForm_->doExtract()) BoardsImportBtnClick();
}

}  // namespace tessaly::gui
