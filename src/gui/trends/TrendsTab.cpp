/*
 * Builds the Trends tab's two rows of controls and starts its runs: a seed phrase with a country,
 * the latest trends for a country, or a keyword list from the import dialog. Each run handler
 * returns at once while a run is active, passes a Query to startQuery and writes the client's last
 * summary to the status bar. The import dialog is made on first use and kept; the Send target and
 * the Track list button both read its list. The handlers read widgets that controls() creates, so
 * it must have run before them.
 */
#include "trends/TrendsTab.h"
#include "tracking/TrackSearch.h"

#include "kit/NamedWidgets.h"
#include "keywords/KeywordsEverywherePopup.h"
#include "volume/VolumeDialogs.h"
#include "kit/MemoLines.h"
#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "kit/SendTargets.h"
#include "kit/WindowSizes.h"
#include "filters/FilterCommands.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"
#include "trends/TrendCountries.h"
#include "trends/TrendsImportForm.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace tessaly::gui {

const QString TrendsTab::helpText = QStringLiteral(
    "This tool extract <b>search volume trends</b> directly from the Pinterest Trends section. Enter a seed search "
    "phrase to start extracting top trending searches directly from Pinterest.");

TrendsTab::TrendsTab(ToolContext& context, QObject* parent)
    : ToolTab(parent), ctx_(context), tools_(context.bench.trends()) {
  setObjectName(QStringLiteral("TrendsTool"));
}

QWidget* TrendsTab::controls() {
  // Later calls return the frame built the first time.
  if (TrendToolFrame) return TrendToolFrame;
  auto* frame = new QFrame;
  TrendToolFrame = frame;
  frame->setObjectName(QStringLiteral("TrendToolFrame"));
  // The Maximum vertical policy keeps the control rows from growing taller than their size hint.
  frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  // Two lines: the seed and its run buttons, then the other sources and the table's tools, so
  // no caption is squeezed in a window of ordinary width.
  auto* lines = new QVBoxLayout(frame);
  lines->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  lines->addLayout(row);
  lines->addLayout(second);

  auto* seedLabel = new QLabel(QStringLiteral("Seed Search Phrase:"), frame);
  seedLabel->setObjectName(QStringLiteral("TrendSearchLabel"));
  Image10 = new QToolButton(frame);
  Image10->setObjectName(QStringLiteral("Image10"));
  Image10->setIcon(QIcon::fromTheme(QStringLiteral("help-about")));
  // When the theme has no such icon, a "?" marks the help button.
  if (Image10->icon().isNull()) Image10->setText(QStringLiteral("?"));
  Image10->setAutoRaise(true);
  Image10->setToolTip(QStringLiteral("What the trends tool reads"));
  TrendSearchEdit = new QLineEdit(frame);
  TrendSearchEdit->setObjectName(QStringLiteral("TrendSearchEdit"));
  TrendSearchEdit->setPlaceholderText(QStringLiteral("dog toys"));
  TrendSearchEdit->setClearButtonEnabled(true);
  TrendSearchEdit->setMinimumWidth(180);
  seedLabel->setBuddy(TrendSearchEdit);
  auto* countryLabel = new QLabel(QStringLiteral("Country:"), frame);
  countryLabel->setObjectName(QStringLiteral("CountryLabel"));
  CountryCBX = new QComboBox(frame);
  CountryCBX->setObjectName(QStringLiteral("CountryCBX"));
  CountryCBX->addItems(trendCountryItems());
  // The first country is chosen; trendCountryKey later turns the current index into the country
  // key.
  CountryCBX->setCurrentIndex(0);
  countryLabel->setBuddy(CountryCBX);
  TrendsBtn = namedButton("TrendsBtn", QStringLiteral("   Generate"), "system-run", frame);
  TrendsLatestBtn = namedButton("TrendsLatestBtn", QStringLiteral("Latest Trends"), "go-top", frame);
  TrendsLatestBtn->setToolTip(QStringLiteral("Get the latest search trends from Pinterest"));
  TrendsImportBtn = namedButton("TrendsImportBtn", QStringLiteral("Import Keywords"), "document-import", frame);
  TrendsImportBtn->setToolTip(QStringLiteral("Get search volume data"));

  auto* volume = namedButton("TrendsSearchVolumeBtn", QStringLiteral("Search Volume"), "view-statistics", frame);
  volume->setToolTip(QStringLiteral("Get search volume data"));
  TrendsKEBtn = namedButton("TrendsKEBtn", QStringLiteral("Keywords Everywhere"), "go-next", frame);
  auto* clear = namedButton("TrendsClearBtn", QStringLiteral("Clear"), "edit-clear", frame);

  row->addWidget(seedLabel);
  row->addWidget(Image10);
  row->addWidget(TrendSearchEdit, 1);
  row->addWidget(countryLabel);
  row->addWidget(CountryCBX);
  row->addWidget(TrendsBtn);
  // The track button asks this tab for currentQuery, so the seed and country saved are those shown
  // when it is pressed.
  row->addWidget(trackSearchButton(ctx_, *this, "TrackTrendsSearchBtn", frame));
  second->addWidget(TrendsLatestBtn);
  second->addWidget(TrendsImportBtn);
  second->addStretch(1);
  second->addWidget(volume);
  // Search volume works on the Trends table.
  connect(volume, &QPushButton::clicked, this, [this] { openSearchVolume(ctx_, TableId::Trends); });
  second->addWidget(TrendsKEBtn);
  second->addWidget(clear);

  // The popup is tagged with the grid's name; TrendsKEBtnClick sets the tag again before showing
  // it, and sendToKeywordsEverywhere reads it back.
  KEPopup = makeKeywordsEverywherePopup(ctx_, QStringLiteral("TrendGrid"), frame);

  connect(TrendsBtn, &QPushButton::clicked, this, &TrendsTab::TrendsBtnClick);
  // Enter in the seed field starts the same run as Generate.
  connect(TrendSearchEdit, &QLineEdit::returnPressed, this, &TrendsTab::TrendsBtnClick);
  connect(TrendsLatestBtn, &QPushButton::clicked, this, &TrendsTab::TrendsLatestBtnClick2);
  connect(TrendsImportBtn, &QPushButton::clicked, this, &TrendsTab::TrendsImportBtnClick2);
  connect(Image10, &QToolButton::clicked, this, &TrendsTab::Image10Click);
  connect(clear, &QPushButton::clicked, this, &TrendsTab::TrendsClearBtnClick);
  connect(TrendsKEBtn, &QPushButton::clicked, this, &TrendsTab::TrendsKEBtnClick);

  // "Send … to Trends tool": the keywords join the import list, which opens on the Trends tab.
  ctx_.targets.add(QStringLiteral("TrendsImportMemo"), [this](const QStringList& items) {
    // importForm() makes the dialog if needed before the keywords go into its memo; the dialog
    // then opens on the Trends tab so the user picks the mode.
    appendLines(importForm().memo(), items, false);
    ctx_.showTab(QStringLiteral("Trends"));
    TrendsImportBtnClick2();
  });
  return frame;
}

TrendsImportForm& TrendsTab::importForm() {
  // Made once, parented to the main window and reused by every import; WindowSizes::keep gets the
  // settings and a 420 by 460 default.
  if (!importForm_) {
    importForm_ = new TrendsImportForm(ctx_.port, ctx_.bench.settings(), ctx_.window);
    WindowSizes::keep(importForm_, ctx_.bench.settings(), QSize(420, 460));
    // Tracked, a list follows its keywords' own trends; "Related" stays a one-off look.
    addTrackListButton(ctx_, *importForm_, [this] { return std::optional<Query>(listQuery(false)); },
                       "TrackTrendsListBtn");
  }
  return *importForm_;
}

ResultsTable& TrendsTab::trendGrid() { return ctx_.grids.table(TableId::Trends); }

// True while the workbench's engine or its run is busy; every run handler and Clear return early
// then.
bool TrendsTab::runOn() { return ctx_.bench.engine().isActive() || ctx_.bench.run().isRunning; }

void TrendsTab::showSummary() {
  // Beside "Done", so a stopped run or pages that did not come are never taken for a full result.
  ctx_.port.status(3, tools_.client.lastSummary().text());
}

std::optional<Query> TrendsTab::currentQuery() const {
  if (!TrendSearchEdit) return std::nullopt;
  // Empty before controls() has built the field; otherwise the seed text as typed, even blank,
  // with the key for the chosen country.
  return Query{.tool = QueryTool::TrendsGenerate,
               .terms = {TrendSearchEdit->text()},
               .country = trendCountryKey(CountryCBX->currentIndex())};
}

void TrendsTab::TrendsBtnClick() {
  if (runOn()) return;
  // A refused run leaves the status bar as it is; any other outcome shows the summary.
  if (startQuery(ctx_, *currentQuery()) == RunStart::Refused)
    return;
  showSummary();
}

void TrendsTab::TrendsLatestBtnClick2() {
  if (runOn()) return;
  // Latest trends take no terms, only the country.
  startQuery(ctx_, {.tool = QueryTool::TrendsLatest, .country = trendCountryKey(CountryCBX->currentIndex())});
  showSummary();
}

Query TrendsTab::listQuery(bool related) const {
  // Terms are the memo's lines as lines() gives them, blank lines included.
  return {.tool = related ? QueryTool::TrendsRelated : QueryTool::TrendsKeywords,
          .terms = importForm_->lines(),
          .country = trendCountryKey(CountryCBX->currentIndex())};
}

void TrendsTab::TrendsImportBtnClick2() {
  if (runOn()) return;
  TrendsImportForm& form = importForm();
  // exec() blocks until the dialog closes; doExtraction is false after Cancel because showEvent
  // reset it on opening.
  form.exec();
  if (!form.doExtraction()) return;
  // Only "RELATED" picks the related mode; any other type runs the list's own keywords.
  const RunStart outcome = startQuery(ctx_, listQuery(form.extractionType() == QLatin1String("RELATED")));
  if (outcome == RunStart::Refused) return;
  // A finished run has used the list; a stopped one leaves it for another go.
  if (outcome == RunStart::Ended) form.memo()->clear();
  showSummary();
}

void TrendsTab::TrendsClearBtnClick() {
  if (runOn()) return;
  if (!ctx_.port.confirm(QStringLiteral("Clear all data?"))) return;
  // Asks first; the Trends table's filters are dropped before SetGrid is called for it.
  ctx_.grids.filters().clearFilters(trendGrid());
  ctx_.grids.SetGrid(TableId::Trends);
}

void TrendsTab::Image10Click() {
  // The help window is made once under the main window and reused; it opens at 335 by 95 below the
  // help button's bottom-left corner.
  if (!helpForm_) helpForm_ = new HelpForm(ctx_.window);
  const QPoint corner = Image10->mapToGlobal(QPoint(0, Image10->height()));
  helpForm_->showHelp(helpText, QSize(335, 95), corner);
}

void TrendsTab::TrendsKEBtnClick() {
  // The tag names the grid the later send reads back.
  KEPopup->setProperty("tag", QStringLiteral("TrendGrid"));
  KEPopup->popup(TrendsKEBtn->mapToGlobal(QPoint(0, TrendsKEBtn->height())));
}

void TrendsTab::sendToKeywordsEverywhere(bool selectedOnly) {
  // The grid comes from the popup's tag, that is, the grid the popup was last opened for.
  sendKeywordsToKeywordsEverywhere(ctx_, KEPopup->property("tag").toString(), selectedOnly);
}

}  // namespace tessaly::gui
