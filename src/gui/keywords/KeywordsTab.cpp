/*
 * The Keywords tab: controls() builds its frame once and connects it to the tab's slots. Generate
 * turns the seed box and range into a Query and passes it to startQuery; unless the run is
 * refused, the generator's last summary goes to status field 3. Generate and Clear do nothing
 * while the engine is active or a run is in progress. Building the frame also registers the
 * "KeywordsSearchEdit" send target and a Keywords Everywhere popup aimed at KeywordGrid.
 */
#include "keywords/KeywordsTab.h"
#include "tracking/TrackSearch.h"

#include "kit/NamedWidgets.h"
#include "keywords/KeywordsEverywherePopup.h"
#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "kit/SendTargets.h"
#include "filters/FilterCommands.h"
#include "kit/HelpForm.h"
#include "keywords/ToolsPopup.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"
#include "volume/VolumeDialogs.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tessaly::gui {

const QString KeywordsTab::helpText = QStringLiteral(
    "This tool extracts the Pinterest <b>autosuggest keywords</b>. Enter a seed keyword phrase or optionally enter "
    "mulitple seed keyword separated by commas. You can also use the asterisk * character where you would like the "
    "search range characters to be replaced. Example: dog * toy");

KeywordsTab::KeywordsTab(ToolContext& context, QObject* parent)
    : ToolTab(parent), ctx_(context), tools_(context.bench.keywords()) {
  setObjectName(QStringLiteral("KeywordsTool"));
}

QWidget* KeywordsTab::controls() {
  // Later calls return the same frame, so the connections and the send target are set up only
  // once.
  if (KeywordToolFrame) return KeywordToolFrame;
  auto* frame = new QFrame;
  KeywordToolFrame = frame;
  frame->setObjectName(QStringLiteral("KeywordToolFrame"));
  frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  // Two rows, as on the Trends tab: the search, then the commands on its results. On one row the
  // search range could not be read whole at the window's first size.
  auto* rows = new QVBoxLayout(frame);
  rows->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  rows->addLayout(row);
  rows->addLayout(second);

  auto* seedLabel = new QLabel(QStringLiteral("Seed keyword(s):"), frame);
  seedLabel->setObjectName(QStringLiteral("KeywordsSearchLabel"));
  KeywordsSearchHelpImage = new QToolButton(frame);
  KeywordsSearchHelpImage->setObjectName(QStringLiteral("KeywordsSearchHelpImage"));
  KeywordsSearchHelpImage->setIcon(QIcon::fromTheme(QStringLiteral("help-about")));
  // Without a themed help icon, the button shows "?" instead of an empty face.
  if (KeywordsSearchHelpImage->icon().isNull()) KeywordsSearchHelpImage->setText(QStringLiteral("?"));
  KeywordsSearchHelpImage->setAutoRaise(true);
  KeywordsSearchHelpImage->setToolTip(QStringLiteral("How seeds and the search range work"));
  KeywordsSearchEdit = new QLineEdit(frame);
  KeywordsSearchEdit->setObjectName(QStringLiteral("KeywordsSearchEdit"));
  KeywordsSearchEdit->setPlaceholderText(QStringLiteral("dog toys, cat * tree"));
  KeywordsSearchEdit->setClearButtonEnabled(true);
  KeywordsSearchEdit->setMinimumWidth(200);
  seedLabel->setBuddy(KeywordsSearchEdit);
  auto* rangeLabel = new QLabel(QStringLiteral("Search range:"), frame);
  rangeLabel->setObjectName(QStringLiteral("SearchRangeLabel"));
  SearchRangeCB = new QComboBox(frame);
  SearchRangeCB->setObjectName(QStringLiteral("SearchRangeCB"));
  SearchRangeCB->addItems(searchRangeItems());
  // The chosen range is read whole; the seed box takes what room is left.
  SearchRangeCB->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  SearchRangeCB->setCurrentIndex(0);
  rangeLabel->setBuddy(SearchRangeCB);
  // The leading spaces in "   Generate" leave room beside the icon.
  KeywordsSearchBtn = namedButton("KeywordsSearchBtn", QStringLiteral("   Generate"), "system-run", frame);

  auto* volume = namedButton("KeywordSearchVolumeBtn", QStringLiteral("Search Volume"), "view-statistics", frame);
  volume->setToolTip(QStringLiteral("Get search volume data"));
  KeywordsKEBtn = namedButton("KeywordsKEBtn", QStringLiteral("Keywords Everywhere"), "go-next", frame);
  auto* clear = namedButton("KeywordsClearBtn", QStringLiteral("Clear"), "edit-clear", frame);

  row->addWidget(seedLabel);
  row->addWidget(KeywordsSearchHelpImage);
  row->addWidget(KeywordsSearchEdit, 1);
  row->addWidget(rangeLabel);
  row->addWidget(SearchRangeCB);
  row->addWidget(KeywordsSearchBtn);
  row->addWidget(trackSearchButton(ctx_, *this, "TrackKeywordsSearchBtn", frame));
  second->addStretch(1);
  second->addWidget(volume);
  second->addWidget(KeywordsKEBtn);
  second->addWidget(clear);

  // The popup is aimed at KeywordGrid through its tag; KeywordsKEBtnClick sets the tag again
  // before each showing.
  KEPopup = makeKeywordsEverywherePopup(ctx_, QStringLiteral("KeywordGrid"), frame);

  connect(KeywordsSearchBtn, &QPushButton::clicked, this, &KeywordsTab::KeywordsSearchBtnClick);
  connect(KeywordsSearchEdit, &QLineEdit::returnPressed, this, &KeywordsTab::KeywordsSearchBtnClick);
  connect(KeywordsSearchHelpImage, &QToolButton::clicked, this, &KeywordsTab::KeywordsSearchHelpImageClick);
  connect(clear, &QPushButton::clicked, this, &KeywordsTab::KeywordsClearBtnClick);
  connect(KeywordsKEBtn, &QPushButton::clicked, this, &KeywordsTab::KeywordsKEBtnClick);
  connect(volume, &QPushButton::clicked, this, [this] { openSearchVolume(ctx_, TableId::Keywords); });

  // "Send to keyword tool": the phrase replaces the seed box; generating is left to the user.
  ctx_.targets.add(QStringLiteral("KeywordsSearchEdit"), [this](const QStringList& items) {
    // An empty list, or an empty first item, leaves the seed box alone; items after the first are
    // ignored.
    if (items.isEmpty() || items.first().isEmpty()) return;
    KeywordsSearchEdit->setText(items.first());
    ctx_.showTab(QStringLiteral("Keywords"));
  });
  return frame;
}

ResultsTable& KeywordsTab::keywordGrid() { return ctx_.grids.table(TableId::Keywords); }

// Either condition counts as busy: an active engine or a run marked as running.
bool KeywordsTab::runOn() { return ctx_.bench.engine().isActive() || ctx_.bench.run().isRunning; }

std::optional<Query> KeywordsTab::currentQuery() const {
  if (!KeywordsSearchEdit) return std::nullopt;
  // std::nullopt until controls() has built the seed box. The range is held to 0..3, so an index
  // of -1 from an empty combo becomes 0.
  return Query{.tool = QueryTool::Keywords,
               .terms = {KeywordsSearchEdit->text()},
               .range = qBound(0, SearchRangeCB->currentIndex(), 3)};
}

void KeywordsTab::KeywordsSearchBtnClick() {
  if (runOn()) return;
  const RunStart start = startQuery(ctx_, *currentQuery());
  // A refused start changes nothing; any other start shows the summary.
  if (start == RunStart::Refused) return;
  // Beside "Done", so a stopped or refused run is never taken for a complete one.
  ctx_.port.status(3, tools_.generator.lastSummary().text());
}

void KeywordsTab::KeywordsClearBtnClick() {
  if (runOn()) return;
  if (!ctx_.port.confirm(QStringLiteral("Clear all data?"))) return;
  // If the user declines, neither the filters nor the table are touched; otherwise the filters go
  // first, then SetGrid for the Keywords table.
  ctx_.grids.filters().clearFilters(keywordGrid());
  ctx_.grids.SetGrid(TableId::Keywords);
}

void KeywordsTab::KeywordsSearchHelpImageClick() {
  // helpForm_ is a QPointer, so a help form that was destroyed reads as null and is created again
  // here.
  if (!helpForm_) helpForm_ = new HelpForm(ctx_.window);
  const QPoint corner = KeywordsSearchHelpImage->mapToGlobal(QPoint(0, KeywordsSearchHelpImage->height()));
  // The bubble opens at a fixed 335x105 size, its corner at the bottom-left of the help button.
  helpForm_->showHelp(helpText, QSize(335, 105), corner);
}

void KeywordsTab::KeywordsKEBtnClick() {
  // sendToKeywordsEverywhere reads the tag, so resetting it here keeps the popup on KeywordGrid.
  KEPopup->setProperty("tag", QStringLiteral("KeywordGrid"));
  KEPopup->popup(KeywordsKEBtn->mapToGlobal(QPoint(0, KeywordsKEBtn->height())));
}

void KeywordsTab::sendToKeywordsEverywhere(bool selectedOnly) {
  sendKeywordsToKeywordsEverywhere(ctx_, KEPopup->property("tag").toString(), selectedOnly);
}

}  // namespace tessaly::gui
