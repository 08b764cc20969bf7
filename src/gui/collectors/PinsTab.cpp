/*
 * Builds the Pins tool's three inner pages (phrase search, category checklist, pasted pin links)
 * inside one tab widget and turns the inputs of each page into a Query that startQuery runs. The
 * constructor creates the extract-input and analyze-pins dialogs and the media-download menu.
 * controls() builds the widgets on its first call and fills the category tree; the send targets
 * that let other tools fill the phrase box, add to or read the links memo, and open the analyze
 * dialog are registered while the search page is built. The three start handlers do nothing while
 * the engine is active or a run is flagged as running. The memo's file menu copies, pastes, saves
 * and imports lines, and remembers the folder of the last file used.
 */
#include "collectors/PinsTab.h"
#include "tracking/TrackSearch.h"

#include "kit/NamedWidgets.h"
#include "kit/SendTargets.h"

#include "kit/MemoLines.h"
#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "kit/WindowSizes.h"
#include "collectors/AnalyzePinsForm.h"
#include "collectors/MediaDownloadMenu.h"
#include "collectors/CategoryList.h"
#include "collectors/ExtractInputForm.h"
#include "core/AppSettings.h"
#include "core/TextHelpers.h"
#include "files/FileMenus.h"
#include "files/ListFiles.h"
#include "files/ProjectFiles.h"
#include "tools/Workbench.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

namespace tessaly::gui {
namespace {

// One list serves both totals boxes. The static is built on the first call and handed out by
// reference.
const QStringList& totalChoices() {
  static const QStringList items = {QStringLiteral("10"),   QStringLiteral("20"),   QStringLiteral("50"),
                                    QStringLiteral("100"),  QStringLiteral("120"),  QStringLiteral("150"),
                                    QStringLiteral("200"),  QStringLiteral("250"),  QStringLiteral("500"),
                                    QStringLiteral("750"),  QStringLiteral("1000"), QStringLiteral("1500"),
                                    QStringLiteral("2000")};
  return items;
}

// Preset to "50". phraseQuery and categoryQuery read the chosen text back with toInt, so every
// entry must stay a plain number.
QComboBox* totalsBox(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->addItems(totalChoices());
  box->setCurrentText(QStringLiteral("50"));
  return box;
}

// A tab widget as tall as the page in front rather than its tallest page, so the one-line search
// leaves the rest of the tab to the results. QTabWidget sizes itself on every page; the
// difference between that page and the current one is taken off again.
class CurrentPageTabWidget : public QTabWidget {
public:
  // Both hints go through fitted, so the layout sizes the tab to the page in front for preferred
  // and minimum sizes alike.
  QSize sizeHint() const override { return fitted(QTabWidget::sizeHint(), &QWidget::sizeHint); }
  QSize minimumSizeHint() const override {
    return fitted(QTabWidget::minimumSizeHint(), &QWidget::minimumSizeHint);
  }

private:
  // Worked example: the base hint is 300 high, the tallest page hints 200 and the current page
  // hints 40. The result is 300 - 200 + 40 = 140. With no current page, such as before any tab is
  // added, the base hint is returned unchanged.
  QSize fitted(QSize all, QSize (QWidget::*hint)() const) const {
    const QWidget* current = currentWidget();
    if (!current) return all;
    int tallest = 0;
    for (int i = 0; i < count(); ++i) tallest = std::max(tallest, (widget(i)->*hint)().height());
    all.setHeight(all.height() - tallest + (current->*hint)().height());
    return all;
  }
};

// A tool frame's layout, created when the frame came without one.
QBoxLayout* frameLayout(QWidget* frame) {
  // qobject_cast yields null both when the frame has no layout and when its layout is not a box
  // layout. Either way a margin-free horizontal row is created with the frame as its parent.
  auto* box = qobject_cast<QBoxLayout*>(frame->layout());
  if (!box) {
    box = new QHBoxLayout(frame);
    box->setContentsMargins(0, 0, 0, 0);
  }
  // The inner tabs share the height of the tallest page; short pages keep their controls on top.
  box->setAlignment(Qt::AlignTop);
  return box;
}

}  // namespace

// Both dialogs are parented to the main window, not to this tab. Their sizes are kept in the
// settings: the extract form starts at 640×480, and the analyze form is passed an empty QSize.
PinsTab::PinsTab(ToolContext& context, QObject* parent)
    : ToolTab(parent), ctx_(context), tools_(context.bench.pins()) {
  setObjectName(QStringLiteral("PinsTool"));
  // The extract form gets the message port and the configured Pinterest host.
  extractInputForm_ = new ExtractInputForm(ctx_.port, ctx_.bench.settings().hosts().pinterest, ctx_.window);
  analyzePinsForm_ = new AnalyzePinsForm(ctx_, ctx_.window);
  WindowSizes::keep(extractInputForm_, ctx_.bench.settings(), QSize(640, 480));
  WindowSizes::keep(analyzePinsForm_, ctx_.bench.settings(), QSize());
  // Parented to this tab, so the menu object is destroyed along with it.
  mediaDownload_ = new MediaDownloadMenu(ctx_, this);
  // Found addresses replace the memo, one per line, and the Browse page (index 2) comes to the
  // front. The null checks cover a signal that arrives before controls() has built the pages.
  connect(analyzePinsForm_, &AnalyzePinsForm::pinsFound, this, [this](const QStringList& addresses) {
    ctx_.showTab(QStringLiteral("Pins"));
    if (TabControl2) TabControl2->setCurrentIndex(2);
    if (PinsMemo) PinsMemo->setPlainText(addresses.join(QLatin1Char('\n')));
  });
}

// The dialogs are released through their Qt parent, the window; the menu is released with this
// tab.
PinsTab::~PinsTab() = default;

// Lazily built: later calls return the same widget, so the frames and the send targets are created
// only once.
QWidget* PinsTab::controls() {
  if (TabControl2) return TabControl2;
  TabControl2 = new CurrentPageTabWidget;
  TabControl2->setObjectName(QStringLiteral("TabControl2"));
  // Maximum vertical policy keeps the tab at most as tall as the fitted hint, leaving the spare
  // height to the results below.
  TabControl2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  // Pages are appended in call order, giving the indices 0 Search, 1 Category and 2 Browse.
  // currentQuery, the send targets and the pinsFound handler all depend on these indices.
  auto frame = [this](const char* name, const QString& caption) {
    auto* f = new QFrame(TabControl2);
    f->setObjectName(QLatin1String(name));
    TabControl2->addTab(f, caption);
    return f;
  };
  buildSearchFrame(frame("PinSearchFrame", QStringLiteral("Search")));
  buildCategoryFrame(frame("PinCategoryFrame", QStringLiteral("Category")));
  // "&&" shows a literal ampersand, because a single '&' in a tab caption marks a mnemonic.
  buildBrowseFrame(frame("PinBrowseFrame", QStringLiteral("Browse && Scrape")));
  // The height hint depends on which page is current, so the layout is told to read it again after
  // each switch.
  connect(TabControl2, &QTabWidget::currentChanged, TabControl2, [this] { TabControl2->updateGeometry(); });
  TabControl2->setCurrentIndex(0);
  // Must follow buildCategoryFrame, because it fills CatsTV and writes to TotalLabel.
  LoadCatTree();
  return TabControl2;
}

void PinsTab::buildSearchFrame(QWidget* frame) {
  QBoxLayout* row = frameLayout(frame);
  PinsSearchEdit = new QLineEdit(frame);
  PinsSearchEdit->setObjectName(QStringLiteral("PinsSearchEdit"));
  PinsSearchEdit->setPlaceholderText(QStringLiteral("Search phrase"));
  PinsSearchEdit->setClearButtonEnabled(true);
  SearchInCBX = new QComboBox(frame);
  SearchInCBX->setObjectName(QStringLiteral("SearchInCBX"));
  SearchInCBX->addItems({QStringLiteral("All Pins"), QStringLiteral("Videos")});
  TotalPinsCBX = totalsBox("TotalPinsCBX", frame);
  auto* search = namedButton("SearchBtn", QStringLiteral("   Search"), "edit-find", frame);
  row->addWidget(PinsSearchEdit, 1);
  row->addWidget(SearchInCBX);
  row->addWidget(TotalPinsCBX);
  row->addWidget(search);
  row->addWidget(trackSearchButton(ctx_, *this, "TrackPinSearchBtn", frame));
  // The button and Enter in the phrase box start the same search.
  connect(search, &QPushButton::clicked, this, &PinsTab::SearchBtnClickThreads);
  // "Send to Pin search tool": the phrase replaces the box; the search is left to the user.
  ctx_.targets.add(QStringLiteral("PinsSearchEdit"), [this](const QStringList& items) {
    // Only the first item is used. An empty list or an empty first phrase leaves the box
    // untouched.
    if (items.isEmpty() || items.first().isEmpty()) return;
    PinsSearchEdit->setText(items.first());
    ctx_.showTab(QStringLiteral("Pins"));
    TabControl2->setCurrentIndex(0);
    if (ctx_.window) {
      ctx_.window->raise();
      ctx_.window->activateWindow();
    }
  });
  connect(PinsSearchEdit, &QLineEdit::returnPressed, this, &PinsTab::SearchBtnClickThreads);
  // Links the browser collected join the pin-links memo, each once (letter case ignored).
  ctx_.targets.add(QStringLiteral("PinsMemo"), [this](const QStringList& items) {
    if (!PinsMemo) return;
    appendLines(PinsMemo, items, true);
    ctx_.showTab(QStringLiteral("Pins"));
    if (TabControl2) TabControl2->setCurrentIndex(2);
  });
  // Before the pages exist the result is an empty list. An empty memo yields one empty string,
  // because splitting empty text keeps its single empty part.
  ctx_.targets.addReader(QStringLiteral("PinsMemo"), [this] {
    return PinsMemo ? PinsMemo->toPlainText().split(QLatin1Char('\n')) : QStringList();
  });
  // "Analyze Pins for SELECTED Board/User": {gridName, board id or user name, pin count}.
  ctx_.targets.add(QStringLiteral("AnalyzePins"), [this](const QStringList& items) {
    // Exactly three items are required. A count that is not a number becomes 0 through toInt.
    if (items.size() == 3) analyzeFor(items[0], items[1], items[2].toInt());
  });
}

void PinsTab::buildCategoryFrame(QWidget* frame) {
  QBoxLayout* row = frameLayout(frame);
  CatsTV = new QTreeWidget(frame);
  CatsTV->setObjectName(QStringLiteral("CatsTV"));
  CatsTV->setHeaderHidden(true);
  CatsTV->setRootIsDecorated(false);
  CatsTV->setMinimumHeight(120);
  CatsTV->setMaximumHeight(150);
  // Item views report the click in viewport coordinates, hence the mapping through viewport()
  // before the popup opens.
  CatsTV->setContextMenuPolicy(Qt::CustomContextMenu);
  CatsPopup = new QMenu(CatsTV);
  CatsPopup->setObjectName(QStringLiteral("CatsPopup"));
  QAction* checkAll = menuItem(CatsPopup, "CheckAllMI", QStringLiteral("Check all"));
  QAction* uncheckAll = menuItem(CatsPopup, "UncheckAllMI", QStringLiteral("Uncheck all"));
  connect(checkAll, &QAction::triggered, this, &PinsTab::CheckAllMIClick);
  connect(uncheckAll, &QAction::triggered, this, &PinsTab::UncheckAllMIClick);
  connect(CatsTV, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { CatsPopup->popup(CatsTV->viewport()->mapToGlobal(pos)); });
  // itemChanged fires for every check toggle, so the Selected count follows each click.
  connect(CatsTV, &QTreeWidget::itemChanged, this, &PinsTab::ShowSelectedCategories);

  auto* side = new QVBoxLayout;
  TotalLabel = namedLabel("TotalLabel", QStringLiteral("Total: 0"), frame);
  SelectedLabel = namedLabel("SelectedLabel", QStringLiteral("Selected: 0"), frame);
  auto* perCategory = namedLabel("CategoryTotalPinsLabel", QStringLiteral("Pins per Category:"), frame);
  CategoryTotalPinsCBX = totalsBox("CategoryTotalPinsCBX", frame);
  perCategory->setBuddy(CategoryTotalPinsCBX);
  auto* search = namedButton("CategorySearchBtn", QStringLiteral("   Search"), "edit-find", frame);
  side->addWidget(TotalLabel);
  side->addWidget(SelectedLabel);
  side->addWidget(perCategory);
  side->addWidget(CategoryTotalPinsCBX);
  side->addWidget(search);
  side->addStretch(1);
  row->addWidget(CatsTV, 1);
  row->addLayout(side);
  connect(search, &QPushButton::clicked, this, &PinsTab::CategorySearchBtnClickThreads);
}

void PinsTab::buildBrowseFrame(QWidget* frame) {
  QBoxLayout* row = frameLayout(frame);

  auto* by = new QVBoxLayout;
  by->addWidget(namedLabel("ExtractByLabel", QStringLiteral("Extract pin links by:"), frame));
  auto* browser = namedButton("BrowserBtn", QStringLiteral("Browser"), "internet-web-browser", frame);
  // With no browser-search callback the button starts disabled. The lambda checks the callback
  // again before calling it.
  browser->setEnabled(bool(ctx_.openBrowserSearch));
  connect(browser, &QPushButton::clicked, this, [this] {
    if (ctx_.openBrowserSearch) ctx_.openBrowserSearch(BrowserSearchKind::Pins);
  });
  auto* content = namedButton("ContentBtn", QStringLiteral("Content"), "edit-paste", frame);
  by->addWidget(browser);
  by->addWidget(content);
  by->addStretch(1);

  auto* list = new QVBoxLayout;
  list->addWidget(namedLabel("PinLinksLabel", QStringLiteral("Pin links: ( one per line )"), frame));
  PinsMemo = new QPlainTextEdit(frame);
  PinsMemo->setObjectName(QStringLiteral("PinsMemo"));
  // Without wrapping, each visible line is one link, matching the "one per line" caption.
  PinsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  PinsMemo->setMinimumHeight(120);
  PinsMemo->setMaximumHeight(150);
  PinsMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  list->addWidget(PinsMemo);
  ManualTotalLabel = namedLabel("ManualTotalLabel", QStringLiteral("Total: 0"), frame);
  list->addWidget(ManualTotalLabel);

  auto* actions = new QVBoxLayout;
  auto* analyze = namedButton("ManualAnalyzeBtn", QStringLiteral("   Analyze"), "system-run", frame);
  auto* file = namedButton("FilePinsMemoBtn", QStringLiteral("File"), "document-open", frame);
  auto* clear = namedButton("ClearPinsMemoBtn", QStringLiteral("Clear"), "edit-clear", frame);
  actions->addWidget(analyze);
  actions->addWidget(file);
  actions->addWidget(clear);
  actions->addStretch(1);

  row->addLayout(by);
  row->addLayout(list, 1);
  row->addLayout(actions);

  // A single popup serves both the memo's context menu and the File button.
  ManualFilePopup = new QMenu(PinsMemo);
  ManualFilePopup->setObjectName(QStringLiteral("ManualFilePopup"));
  QAction* copy = menuItem(ManualFilePopup, "MenuItem32", QStringLiteral("Copy"));
  QAction* paste = menuItem(ManualFilePopup, "MenuItem71", QStringLiteral("Paste"));
  ManualFilePopup->addSeparator();
  connect(menuItem(ManualFilePopup, "SaveLinksToTXTMI", QStringLiteral("Save pin links to TXT file")),
          &QAction::triggered, this, &PinsTab::SaveLinksToTXTMIClick);
  connect(menuItem(ManualFilePopup, "ImportLinksFromTXTMI", QStringLiteral("Import pin links from TXT file")),
          &QAction::triggered, this, &PinsTab::ImportLinksFromTXTMIClick);
  connect(menuItem(ManualFilePopup, "ImportLinksFromProjectFileMI", QStringLiteral("Import pin links from project file")),
          &QAction::triggered, this, &PinsTab::ImportLinksFromProjectFileMIClick);
  ManualFilePopup->addSeparator();
  QAction* working = menuItem(ManualFilePopup, "MenuItem63", QStringLiteral("Open last working folder"));
  QAction* install = menuItem(ManualFilePopup, "MenuItem64", QStringLiteral("Open install folder"));
  QAction* data = menuItem(ManualFilePopup, "MenuItem96", QStringLiteral("Open data folder"));
  connect(copy, &QAction::triggered, this, &PinsTab::MenuItem32Click);
  connect(paste, &QAction::triggered, this, &PinsTab::MenuItem71Click);
  connect(working, &QAction::triggered, this, [this] { ctx_.openWorkingDir(); });
  connect(install, &QAction::triggered, this, [this] { ctx_.openInstallFolder(); });
  connect(data, &QAction::triggered, this, [this] { ctx_.openDataFolder(); });

  connect(PinsMemo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ManualFilePopup->popup(PinsMemo->viewport()->mapToGlobal(pos)); });
  // Each edit, including Clear and the imports, recounts the total shown below the memo.
  connect(PinsMemo, &QPlainTextEdit::textChanged, this, &PinsTab::ShowTotalPinLinks);
  // Opens just below the button's bottom-left corner.
  connect(file, &QPushButton::clicked, this,
          [this, file] { ManualFilePopup->popup(file->mapToGlobal(QPoint(0, file->height()))); });
  connect(clear, &QPushButton::clicked, PinsMemo, &QPlainTextEdit::clear);
  connect(analyze, &QPushButton::clicked, this, &PinsTab::ManualAnalyzeBtnClickThreads);
  connect(content, &QPushButton::clicked, this, &PinsTab::ContentBtnClick);
}

// A QSignalBlocker stops itemChanged from firing once per node during the rebuild. Each caption is
// the text before the first '=': "Name=rest" shows "Name", and a line without '=' shows in full.
void PinsTab::LoadCatTree() {
  if (!CatsTV) return;
  const QSignalBlocker quiet(CatsTV);
  CatsTV->clear();
  // Row height is the font's line height plus 8 pixels.
  const int boxRow = CatsTV->fontMetrics().height() + 8;
  for (const QString& line : pinCategories()) {
    auto* node = new QTreeWidgetItem(CatsTV, QStringList{line.section(QLatin1Char('='), 0, 0)});
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Unchecked);
    // Room between the boxes, so a click lands on the category meant.
    node->setSizeHint(0, QSize(0, boxRow));
  }
  TotalLabel->setText(QStringLiteral("Total: ") + QString::number(GetNodeCount(categoryChecks())));
  // Called directly, because the blocked signals never reached it.
  ShowSelectedCategories();
}

// One flag per tree item in iterator order. The list is empty until the category page exists.
QList<bool> PinsTab::categoryChecks() const {
  QList<bool> checks;
  if (!CatsTV) return checks;
  for (QTreeWidgetItemIterator it(CatsTV); *it; ++it) checks << ((*it)->checkState(0) == Qt::Checked);
  return checks;
}

// Does nothing until the category page exists.
void PinsTab::ShowSelectedCategories() {
  if (SelectedLabel)
    SelectedLabel->setText(QStringLiteral("Selected: ") + QString::number(GetNumChecked(categoryChecks())));
}

void PinsTab::setAllCategories(bool checked) {
  {
    // One label update for the whole tree instead of one per node.
    const QSignalBlocker quiet(CatsTV);
    for (QTreeWidgetItemIterator it(CatsTV); *it; ++it) (*it)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  }
  // After the blocker is released, a repaint is requested and the Selected label is recomputed
  // once.
  CatsTV->viewport()->update();
  ShowSelectedCategories();
}

void PinsTab::CheckAllMIClick() { setAllCategories(true); }

void PinsTab::UncheckAllMIClick() { setAllCategories(false); }

ResultsTable& PinsTab::pinGrid() { return ctx_.grids.table(TableId::Pins); }

// True while the engine is active or a run is flagged as running. The three start handlers then
// return without notice.
bool PinsTab::runOn() { return ctx_.bench.engine().isActive() || ctx_.bench.run().isRunning; }

// Index 0 of SearchInCBX sends scope "pins"; any other index sends "videos". The total comes from
// the combo text, for example "50" → 50.
Query PinsTab::phraseQuery() const {
  return {.tool = QueryTool::PinSearch,
          .terms = {PinsSearchEdit->text()},
          .scope = SearchInCBX->currentIndex() == 0 ? QStringLiteral("pins") : QStringLiteral("videos"),
          .total = TotalPinsCBX->currentText().toInt()};
}

// The terms are the checked captions in tree order. With none checked the terms are empty, and no
// scope is set.
Query PinsTab::categoryQuery() const {
  QStringList categories;
  for (QTreeWidgetItemIterator it(CatsTV); *it; ++it)
    if ((*it)->checkState(0) == Qt::Checked) categories << (*it)->text(0);
  return {.tool = QueryTool::PinCategories, .terms = categories, .total = CategoryTotalPinsCBX->currentText().toInt()};
}

// Lines go out as typed, blanks included; an empty memo gives one empty term.
Query PinsTab::linksQuery() const {
  return {.tool = QueryTool::PinLinks, .terms = PinsMemo->toPlainText().split(QLatin1Char('\n'))};
}

// Follows the page order set in controls(). Before the tab is built, or if no page is current
// (index -1), there is no query.
std::optional<Query> PinsTab::currentQuery() const {
  if (!TabControl2) return std::nullopt;
  switch (TabControl2->currentIndex()) {
    case 0: return phraseQuery();
    case 1: return categoryQuery();
    case 2: return linksQuery();
    default: return std::nullopt;
  }
}

void PinsTab::SearchBtnClickThreads() {
  if (runOn()) return;
  startQuery(ctx_, phraseQuery());
}

void PinsTab::CategorySearchBtnClickThreads() {
  if (runOn()) return;
  startQuery(ctx_, categoryQuery());
}

void PinsTab::ManualAnalyzeBtnClickThreads() {
  if (runOn()) return;
  startQuery(ctx_, linksQuery());
}

// Shows the dialog with the link kind and the memo; exec blocks until it closes.
void PinsTab::ContentBtnClick() {
  extractInputForm_->setLinkType(QStringLiteral("pins"), PinsMemo);
  extractInputForm_->exec();
}

// The title depends on whether gridName names the Users table. After the modal dialog closes, a
// set extractFlag runs the links query over the memo, which is where the pinsFound handler writes
// found addresses.
void PinsTab::analyzeFor(const QString& gridName, const QString& boardIdOrUser, int totalPins) {
  analyzePinsForm_->setWindowTitle(isTable(gridName, TableId::Users) ? QStringLiteral("Extract Pins for Given User")
                                                                          : QStringLiteral("Extract Pins for Given Board"));
  analyzePinsForm_->setSource(gridName, boardIdOrUser, totalPins);
  analyzePinsForm_->exec();
  if (analyzePinsForm_->extractFlag()) ManualAnalyzeBtnClickThreads();
}

void PinsTab::ShowTotalPinLinks() { ManualTotalLabel->setText(ManualTotalText(PinsMemo->toPlainText())); }

void PinsTab::MenuItem32Click() {
  QApplication::clipboard()->setText(PinsMemo->toPlainText());
  ctx_.showHint(QStringLiteral("Content has been copied to clipboard"));
}

// Existing text is trimmed, then a newline and the clipboard follow: "a\n" plus "b" gives "a\nb".
// An empty memo ends up with an empty first line.
void PinsTab::MenuItem71Click() {
  PinsMemo->setPlainText(PinsMemo->toPlainText().trimmed() + QLatin1Char('\n') + QApplication::clipboard()->text());
}

namespace {
// Filter in "description|pattern" pairs, the same form the FileMenus dialogs use.
const QString kTextFilter = QStringLiteral("Text Files (*.txt)|*.TXT");
}  // namespace

// Stored with a trailing '/' and written to the settings at once.
void PinsTab::rememberFolder(const QString& fileName) {
  AppSettings& settings = ctx_.bench.settings();
  settings.WorkingDir = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
  settings.SaveWorkingDir();
}

// A blank memo is refused with a warning. A cancelled or blank file name returns false. The folder
// is remembered only after a successful write.
bool PinsTab::SaveLinksToTXTMIClick() {
  if (PinsMemo->toPlainText().trimmed().isEmpty()) {
    ctx_.port.warning(QStringLiteral("You must enter at least one valid Pinterest pin link before saving to a TXT file"));
    return false;
  }
  const QStringList names = ctx_.grids.files().chooseFiles(true, kTextFilter, QStringLiteral("pin-links.txt"));
  if (names.isEmpty() || names.first().trimmed().isEmpty()) return false;
  const QString name = ForceExtension(names.first(), QStringLiteral("txt"));
  if (!ListFiles::saveLines(PinsMemo->toPlainText(), name, ctx_.port)) return false;
  rememberFolder(name);
  return true;
}

bool PinsTab::ImportLinksFromTXTMIClick() { return importLinks(kTextFilter, QStringLiteral("txt")); }

bool PinsTab::ImportLinksFromProjectFileMIClick() {
  const ProjectKind* pins = ProjectFiles::kindFor(TableId::Pins);
  // When pins have no project kind this returns false without opening a dialog.
  return pins && importLinks(pins->filter, pins->extension);
}

bool PinsTab::importLinks(const QString& filter, const QString& extension) {
  QStringList names = ctx_.grids.files().chooseFiles(false, filter, QString());
  // Blank names are dropped, so a cancelled dialog leads to the early return.
  names.removeAll(QString());
  if (names.isEmpty()) return false;
  QString text = PinsMemo->toPlainText();
  // Empty text gives no lines at all, rather than one empty line. The current lines go to
  // importLines, which skips links the box already holds.
  QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  const std::optional<QStringList> added =
      ListFiles::importLines(names, extension, true, ctx_.bench.settings().hosts().pinterest, lines, ctx_.port,
                             QStringLiteral("No pin links were found in the file"));
  // No result at all means the import failed; the message is left to importLines through the port.
  if (!added) return false;
  if (!added->isEmpty()) {
    // Appended below what the box holds, on lines of their own.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    PinsMemo->setPlainText(text + added->join(QLatin1Char('\n')));
  }
  // The folder of the last chosen file is remembered even when nothing new was added, although the
  // result is then false.
  rememberFolder(names.last());
  return !added->isEmpty();
}

}  // namespace tessaly::gui
