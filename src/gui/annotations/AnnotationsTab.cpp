/*
 * Builds and drives the Annotations tool tab. controls() makes, once, a three-page sub-tab (a
 * search line, a pin-links memo and a keywords memo), side buttons that act on the annotations
 * table, and one file popup shared by both memos. Each search button turns its page into a Query
 * through pageQuery and hands it to startQuery; the side buttons and the grid's re-extract menu
 * items call the collectors in tool_ on the annotations table. Every action first checks runOn, so
 * nothing starts while the engine, a run or the collectors are busy. fileMenuMemo_ records which
 * memo opened the popup, and the popup's items use it to pick their wording and their target.
 */
#include "annotations/AnnotationsTab.h"
#include "tracking/TrackSearch.h"

#include "kit/NamedWidgets.h"
#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "kit/SendTargets.h"
#include "collectors/Annotations.h"
#include "collectors/PinLinks.h"
#include "core/TextHelpers.h"
#include "files/ListFiles.h"
#include "files/ProjectFiles.h"
#include "files/FileMenus.h"
#include "filters/FilterCommands.h"
#include "menus/GridMenus.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaly::gui {
namespace {

// As tall as the page in front, so the one-line search leaves the tab's height to the results
// while the memo pages still get theirs.
class CurrentPageTabWidget : public QTabWidget {
public:
  using QTabWidget::QTabWidget;
  QSize sizeHint() const override { return fitted(QTabWidget::sizeHint(), &QWidget::sizeHint); }
  QSize minimumSizeHint() const override { return fitted(QTabWidget::minimumSizeHint(), &QWidget::minimumSizeHint); }

private:
  // Takes the tallest page's height out of QTabWidget's hint and adds the current page's height.
  // With pages 30, 130 and 150 tall and a hint of 180, the search page gives 180 - 150 + 30 = 60.
  QSize fitted(QSize all, QSize (QWidget::*hint)() const) const {
    const QWidget* current = currentWidget();
    // With no page shown, the hint stays as QTabWidget gives it.
    if (!current) return all;
    int tallest = 0;
    for (int i = 0; i < count(); ++i) tallest = std::max(tallest, (widget(i)->*hint)().height());
    all.setHeight(all.height() - tallest + (current->*hint)().height());
    return all;
  }
};

}  // namespace

AnnotationsTab::AnnotationsTab(ToolContext& context, QObject* parent)
    : ToolTab(parent), ctx_(context), tool_(context.bench.annotations().collectors) {
  setObjectName(QStringLiteral("AnnotationsTool"));
}

AnnotationsTab::~AnnotationsTab() = default;

QWidget* AnnotationsTab::controls() {
  // Built on the first call only; later calls return the same frame, so the widgets, send targets
  // and menu wiring are never made twice.
  if (frame_) return frame_;
  frame_ = new QWidget;
  frame_->setObjectName(QStringLiteral("AnnotationToolFrame"));
  // The Maximum vertical policy keeps the frame from growing past its hint, which leaves any extra
  // height to the results below.
  frame_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* row = new QHBoxLayout(frame_);
  row->setContentsMargins(0, 0, 0, 0);
  AnnotationsTabControl = new CurrentPageTabWidget(frame_);
  AnnotationsTabControl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  AnnotationsTabControl->setObjectName(QStringLiteral("AnnotationsTabControl"));
  // Pages are added in call order, so the search page is index 0, pin links 1 and keywords 2;
  // pageQuery and showSubTab rely on these indexes.
  auto frame = [this](const char* name, const QString& caption) {
    auto* f = new QFrame(AnnotationsTabControl);
    f->setObjectName(QLatin1String(name));
    AnnotationsTabControl->addTab(f, caption);
    return f;
  };
  buildSearchFrame(frame("AnnotationSearchFrame", QStringLiteral("Search")));
  TopicPinsMemo = buildMemoFrame(frame("AnnotationPinsLinksFrame", QStringLiteral("Pins Links")), "TopicPinsMemo",
                                 QStringLiteral("Pin links: ( one per line )"), "TopicPinsTotalLabel",
                                 "TopicExtractFromPinsBtn", "TopicPinsFileBtn", "TopicPinsClearBtn", &TopicPinsTotalLabel);
  TopicKeywordsMemo = buildMemoFrame(frame("AnnotationKeywordsFrame", QStringLiteral("Keywords")), "TopicKeywordsMemo",
                                     QStringLiteral("Keyword phrases: ( one per line )"), "TopicKeywordsTotalLabel",
                                     "TopicsKeywordsExtractBtn", "TopicKeywordsFileBtn", "TopicKeywordsClearBtn",
                                     &TopicKeywordsTotalLabel);
  AnnotationsTabControl->setCurrentIndex(0);
  // The fitted hint changes with the page, so both widgets ask their layouts to fetch it again;
  // without this the frame would keep the previous page's height.
  connect(AnnotationsTabControl, &QTabWidget::currentChanged, AnnotationsTabControl, [this] {
    AnnotationsTabControl->updateGeometry();
    frame_->updateGeometry();
  });
  row->addWidget(AnnotationsTabControl, 1, Qt::AlignTop);

  // Buttons that work on the table's rows whichever source filled it.
  auto* side = new QVBoxLayout;
  auto* related = namedButton("GetRelatedTopicsBtn", QStringLiteral("Get Related"), "go-down", frame_);
  related->setToolTip(QStringLiteral("Get related annotations"));
  auto* additions = namedButton("GetAdditionsTopicsBtn", QStringLiteral("Get Additions"), "list-add", frame_);
  additions->setToolTip(QStringLiteral("Get annotations with additional attached words"));
  auto* clear = namedButton("TopicClearBtn", QStringLiteral("Clear"), "edit-clear", frame_);
  side->addWidget(related);
  side->addWidget(additions);
  side->addWidget(clear);
  side->addStretch(1);
  row->addLayout(side);
  connect(related, &QPushButton::clicked, this, &AnnotationsTab::GetRelatedTopicsBtnClick);
  connect(additions, &QPushButton::clicked, this, &AnnotationsTab::GetAdditionsTopicsBtnClick);
  connect(clear, &QPushButton::clicked, this, &AnnotationsTab::TopicClearBtnClick);

  buildFilePopup();

  // Items sent from elsewhere are added to the matching memo without duplicates, and that memo's
  // page is brought to the front.
  ctx_.targets.add(QStringLiteral("TopicPinsMemo"), [this](const QStringList& items) {
    addMissingLines(TopicPinsMemo, items);
    showSubTab(1);
  });
  ctx_.targets.add(QStringLiteral("TopicKeywordsMemo"), [this](const QStringList& items) {
    addMissingLines(TopicKeywordsMemo, items);
    showSubTab(2);
  });
  wireGridMenu();
  return frame_;
}

void AnnotationsTab::buildSearchFrame(QWidget* frame) {
  auto* row = new QHBoxLayout(frame);
  row->setAlignment(Qt::AlignTop);
  TopicSearchEdit = new QLineEdit(frame);
  TopicSearchEdit->setObjectName(QStringLiteral("TopicSearchEdit"));
  TopicSearchEdit->setPlaceholderText(QStringLiteral("Search phrase"));
  TopicSearchEdit->setClearButtonEnabled(true);
  auto* in = namedLabel("TopicsSearchInLabel", QStringLiteral("Search In:"), frame);
  TopicsSearchInCBX = new QComboBox(frame);
  TopicsSearchInCBX->setObjectName(QStringLiteral("TopicsSearchInCBX"));
  TopicsSearchInCBX->addItems({QStringLiteral("All Pins"), QStringLiteral("Videos")});
  in->setBuddy(TopicsSearchInCBX);
  auto* total = namedLabel("MaxTopicsLabel", QStringLiteral("Total Results:"), frame);
  MaxTopicsCB = new QComboBox(frame);
  MaxTopicsCB->setObjectName(QStringLiteral("MaxTopicsCB"));
  // Fixed choices only; pageQuery reads the chosen text as a number.
  MaxTopicsCB->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100"),
                         QStringLiteral("120"), QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("250"),
                         QStringLiteral("500"), QStringLiteral("750"), QStringLiteral("1000"), QStringLiteral("1500"),
                         QStringLiteral("2000")});
  MaxTopicsCB->setCurrentText(QStringLiteral("50"));
  total->setBuddy(MaxTopicsCB);
  auto* search = namedButton("TopicSearchBtn", QStringLiteral("   Search"), "edit-find", frame);
  row->addWidget(TopicSearchEdit, 1);
  row->addWidget(in);
  row->addWidget(TopicsSearchInCBX);
  row->addWidget(total);
  row->addWidget(MaxTopicsCB);
  row->addWidget(search);
  row->addWidget(trackSearchButton(ctx_, *this, "TrackTopicSearchBtn", frame));
  connect(search, &QPushButton::clicked, this, &AnnotationsTab::TopicSearchBtnClick);
  // Pressing Enter in the search line starts the same search as the button.
  connect(TopicSearchEdit, &QLineEdit::returnPressed, this, &AnnotationsTab::TopicSearchBtnClick);
}

QPlainTextEdit* AnnotationsTab::buildMemoFrame(QWidget* frame, const char* memoName, const QString& caption,
                                               const char* totalName, const char* searchName, const char* fileName,
                                               const char* clearName, QLabel** totalLabel) {
  auto* row = new QHBoxLayout(frame);
  auto* list = new QVBoxLayout;
  // The caption label is named after the memo, for example "TopicPinsMemoLabel".
  list->addWidget(namedLabel((QByteArray(memoName) + "Label").constData(), caption, frame));
  auto* memo = new QPlainTextEdit(frame);
  memo->setObjectName(QLatin1String(memoName));
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The memo's height is kept between 100 and 130 pixels, so the fitted page height stays bounded.
  memo->setMinimumHeight(100);
  memo->setMaximumHeight(130);
  list->addWidget(memo);
  *totalLabel = namedLabel(totalName, QStringLiteral("Total: 0"), frame);
  list->addWidget(*totalLabel);
  auto* actions = new QVBoxLayout;
  auto* search = namedButton(searchName, QStringLiteral("   Search"), "edit-find", frame);
  auto* file = namedButton(fileName, QStringLiteral("File"), "document-open", frame);
  auto* clear = namedButton(clearName, QStringLiteral("Clear"), "edit-clear", frame);
  actions->addWidget(search);
  // The track button is named after the memo as well, for example "TrackTopicPinsMemoBtn".
  actions->addWidget(trackSearchButton(ctx_, *this, (QByteArray("Track") + memoName + "Btn").constData(), frame));
  actions->addWidget(file);
  actions->addWidget(clear);
  actions->addStretch(1);
  row->addLayout(list, 1);
  row->addLayout(actions);
  QLabel* label = *totalLabel;
  // The total is recounted with ManualTotalText on every edit, including clear, paste and import.
  connect(memo, &QPlainTextEdit::textChanged, label,
          [memo, label] { label->setText(ManualTotalText(memo->toPlainText())); });
  connect(clear, &QPushButton::clicked, memo, &QPlainTextEdit::clear);
  // The File button and the right-click menu both set fileMenuMemo_ before showing the shared
  // popup, so its items act on this memo. The button shows the popup just below itself.
  connect(file, &QPushButton::clicked, this, [this, memo, file] {
    fileMenuMemo_ = memo;
    AnnotationsFilePopup->popup(file->mapToGlobal(QPoint(0, file->height())));
  });
  memo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(memo, &QWidget::customContextMenuRequested, this, [this, memo](const QPoint& pos) {
    fileMenuMemo_ = memo;
    AnnotationsFilePopup->popup(memo->viewport()->mapToGlobal(pos));
  });
  // The search handler is chosen by object name: the memo named TopicPinsMemo extracts from pins,
  // and any other memo extracts from keywords.
  connect(search, &QPushButton::clicked, this,
          memo->objectName() == QLatin1String("TopicPinsMemo") ? &AnnotationsTab::TopicExtractFromPinsBtnClick
                                                               : &AnnotationsTab::TopicsKeywordsExtractBtnClick);
  return memo;
}

void AnnotationsTab::buildFilePopup() {
  // One popup serves both memos; it belongs to frame_.
  AnnotationsFilePopup = new QMenu(frame_);
  AnnotationsFilePopup->setObjectName(QStringLiteral("AnnotationsFilePopup"));
  QAction* copy = menuItem(AnnotationsFilePopup, "AnnCopyMI", QStringLiteral("Copy"));
  QAction* paste = menuItem(AnnotationsFilePopup, "AnnPasteMI", QStringLiteral("Paste"));
  AnnotationsFilePopup->addSeparator();
  AnnSaveMI = menuItem(AnnotationsFilePopup, "AnnSaveMI", QStringLiteral("Save pin links to TXT file"));
  AnnImportTxtMI = menuItem(AnnotationsFilePopup, "AnnImportTxtMI", QStringLiteral("Import pin links from TXT file"));
  AnnImportProjectMI = menuItem(AnnotationsFilePopup, "AnnImportProjectMI",
                                QStringLiteral("Import pin links from pins project file"));
  AnnotationsFilePopup->addSeparator();
  QAction* working = menuItem(AnnotationsFilePopup, "MenuItem110", QStringLiteral("Open last working folder"));
  QAction* install = menuItem(AnnotationsFilePopup, "MenuItem111", QStringLiteral("Open install folder"));
  QAction* data = menuItem(AnnotationsFilePopup, "MenuItem112", QStringLiteral("Open data folder"));
  // Relabels the items just before each showing, to match the memo that opened the popup.
  connect(AnnotationsFilePopup, &QMenu::aboutToShow, this, &AnnotationsTab::AnnotationsFilePopupPopup);
  connect(copy, &QAction::triggered, this, [this] {
    // Does nothing until a memo has opened the popup.
    if (!fileMenuMemo_) return;
    QApplication::clipboard()->setText(fileMenuMemo_->toPlainText());
    ctx_.showHint(QStringLiteral("Content has been copied to clipboard"));
  });
  connect(paste, &QAction::triggered, this, [this] {
    if (!fileMenuMemo_) return;
    const QString clip = QApplication::clipboard()->text().trimmed();
    const QString mine = fileMenuMemo_->toPlainText().trimmed();
    // Both texts are trimmed and joined with a newline: memo "a\n" and clipboard "b " give "a\nb".
    fileMenuMemo_->setPlainText(mine.isEmpty() ? clip : mine + QLatin1Char('\n') + clip);
  });
  connect(AnnSaveMI, &QAction::triggered, this, &AnnotationsTab::AnnSaveMIClick);
  connect(AnnImportTxtMI, &QAction::triggered, this,
          [this] { importIntoMemo(QStringLiteral("Text Files (*.txt)|*.TXT"), QStringLiteral("txt")); });
  connect(AnnImportProjectMI, &QAction::triggered, this, [this] {
    // Offered only when a pins project kind is registered; AnnotationsFilePopupPopup hides this
    // item for the keywords memo.
    if (const ProjectKind* pins = ProjectFiles::kindFor(TableId::Pins))
      importIntoMemo(pins->filter, pins->extension);
  });
  connect(working, &QAction::triggered, this, [this] { ctx_.openWorkingDir(); });
  connect(install, &QAction::triggered, this, [this] { ctx_.openInstallFolder(); });
  connect(data, &QAction::triggered, this, [this] { ctx_.openDataFolder(); });
}

// Checking fileMenuMemo_ first keeps two null pointers from counting as the keywords memo.
bool AnnotationsTab::fileMenuOnKeywords() const { return fileMenuMemo_ && fileMenuMemo_ == TopicKeywordsMemo; }

void AnnotationsTab::AnnotationsFilePopupPopup() {
  const bool keywords = fileMenuOnKeywords();
  AnnSaveMI->setText(keywords ? QStringLiteral("Save keywords to TXT file") : QStringLiteral("Save pin links to TXT file"));
  AnnImportTxtMI->setText(keywords ? QStringLiteral("Import keywords from TXT file")
                                   : QStringLiteral("Import pin links from TXT file"));
  AnnImportProjectMI->setVisible(!keywords);
}

bool AnnotationsTab::AnnSaveMIClick() {
  if (!fileMenuMemo_) return false;
  const bool keywords = fileMenuOnKeywords();
  const QString noun = keywords ? QStringLiteral("keyword") : QStringLiteral("Pinterest pin link");
  // A blank memo gets a warning and no save dialog.
  if (fileMenuMemo_->toPlainText().trimmed().isEmpty()) {
    ctx_.port.warning(QStringLiteral("You must enter at least one valid ") + noun + QStringLiteral(" before saving to a TXT file"));
    return false;
  }
  const QStringList names = ctx_.grids.files().chooseFiles(
      true, QStringLiteral("Text Files (*.txt)|*.TXT"),
      keywords ? QStringLiteral("keywords.txt") : QStringLiteral("pin-links.txt"));
  // A cancelled dialog or a blank name returns false.
  if (names.isEmpty() || names.first().trimmed().isEmpty()) return false;
  // ForceExtension makes sure the file is saved with the txt extension.
  const QString name = ForceExtension(names.first(), QStringLiteral("txt"));
  if (!ListFiles::saveLines(fileMenuMemo_->toPlainText(), name, ctx_.port)) return false;
  // The folder is remembered only after a successful save.
  rememberFolder(name);
  return true;
}

bool AnnotationsTab::importIntoMemo(const QString& filter, const QString& extension) {
  QPlainTextEdit* memo = fileMenuMemo_;
  if (!memo) return false;
  const bool keywords = memo == TopicKeywordsMemo;
  // Empty names are dropped before the check, so a dialog that returns only blank names counts as
  // cancelled.
  QStringList names = ctx_.grids.files().chooseFiles(false, filter, QString());
  names.removeAll(QString());
  if (names.isEmpty()) return false;
  QString text = memo->toPlainText();
  // The memo's current lines go to importLines together with the Pinterest host and whether pin
  // links are expected (!keywords).
  QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  const std::optional<QStringList> added = ListFiles::importLines(
      names, extension, !keywords, ctx_.bench.settings().hosts().pinterest, lines, ctx_.port,
      keywords ? QStringLiteral("No keywords were found in the file") : QStringLiteral("No pin links were found in the file"));
  // std::nullopt leaves the memo unchanged and remembers no folder.
  if (!added) return false;
  if (!added->isEmpty()) {
    // A newline is added only when the text does not already end with one, so the imported lines
    // start on a line of their own.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    memo->setPlainText(text + added->join(QLatin1Char('\n')));
  }
  // The last file's folder is remembered even when nothing new was added; the result is true only
  // when lines were added.
  rememberFolder(names.last());
  return !added->isEmpty();
}

void AnnotationsTab::rememberFolder(const QString& fileName) {
  AppSettings& settings = ctx_.bench.settings();
  // Stored with a trailing slash and saved at once.
  settings.WorkingDir = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
  settings.SaveWorkingDir();
}

void AnnotationsTab::wireGridMenu() {
  // Each grid menu item name is paired with the mode its action passes to reExtract.
  const QPair<const char*, const char*> items[] = {{"ReExtractedSelectedAnnotationsMI", "SELECTED"},
                                                   {"ReExtractedAllAnnotationsMI", "ALL"},
                                                   {"ReExtractedZEROAnnotationsMI", "ZERO"}};
  for (const auto& [name, dtype] : items) {
    QAction* a = ctx_.grids.menus().action(QLatin1String(name));
    // A grid menu without this item is skipped.
    if (!a) continue;
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this, mode = QLatin1String(dtype)] { reExtract(mode); });
  }
}

void AnnotationsTab::addMissingLines(QPlainTextEdit* memo, const QStringList& items) {
  if (!memo) return;
  QSet<QString> present;
  // Lines are compared trimmed and lower-cased, against the memo and against earlier items: memo
  // "Cats" with items ["cats", " Dogs ", "dogs", ""] adds only "Dogs".
  for (const QString& line : MemoLines(memo->toPlainText())) present.insert(line.trimmed().toLower());
  QStringList add;
  for (const QString& item : items) {
    const QString t = item.trimmed();
    if (t.isEmpty() || present.contains(t.toLower())) continue;
    present.insert(t.toLower());
    add << t;
  }
  // When nothing is new, the text is left alone, so textChanged does not fire.
  if (add.isEmpty()) return;
  QString text = memo->toPlainText();
  if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
  memo->setPlainText(text + add.join(QLatin1Char('\n')));
}

// Switches the main tab to Annotations, picks the sub-page, then raises and activates the window
// when there is one.
void AnnotationsTab::showSubTab(int index) {
  ctx_.showTab(QStringLiteral("Annotations"));
  if (AnnotationsTabControl) AnnotationsTabControl->setCurrentIndex(index);
  if (ctx_.window) {
    ctx_.window->raise();
    ctx_.window->activateWindow();
  }
}

ResultsTable& AnnotationsTab::grid() { return ctx_.grids.table(TableId::Annotations); }

bool AnnotationsTab::runOn() {
  // Busy while the engine is active, a run is going, or the annotation collectors are not idle.
  return ctx_.bench.engine().isActive() || ctx_.bench.run().isRunning || !tool_.idle();
}

std::optional<Query> AnnotationsTab::currentQuery() const {
  // Until controls() has built the widgets, there is no query to give.
  if (!TopicSearchEdit) return std::nullopt;
  return pageQuery(AnnotationsTabControl->currentIndex());
}

Query AnnotationsTab::pageQuery(int page) const {
  // Splits on newlines only; blank lines and surrounding spaces stay in the terms.
  const auto lines = [](const QPlainTextEdit* memo) { return memo->toPlainText().split(QLatin1Char('\n')); };
  switch (page) {
    case 1: return {.tool = QueryTool::AnnotationPins, .terms = lines(TopicPinsMemo)};
    case 2: return {.tool = QueryTool::AnnotationKeywords, .terms = lines(TopicKeywordsMemo)};
    default:
      // Scope is "videos" for the second "Search In" choice and "pins" otherwise; total is the
      // chosen number, for example "250" gives 250.
      return {.tool = QueryTool::AnnotationSearch,
              .terms = {TopicSearchEdit->text()},
              .scope = TopicsSearchInCBX->currentIndex() == 1 ? QStringLiteral("videos") : QStringLiteral("pins"),
              .total = MaxTopicsCB->currentText().toInt()};
  }
}

void AnnotationsTab::TopicSearchBtnClick() {
  if (runOn()) return;
  startQuery(ctx_, pageQuery(0));
}

void AnnotationsTab::TopicExtractFromPinsBtnClick() {
  if (runOn()) return;
  startQuery(ctx_, pageQuery(1));
}

void AnnotationsTab::TopicsKeywordsExtractBtnClick() {
  if (runOn()) return;
  startQuery(ctx_, pageQuery(2));
}

void AnnotationsTab::GetRelatedTopicsBtnClick() {
  if (runOn()) return;
  // Works on the rows already in the annotations table, using the workbench's thread count.
  tool_.GetRelatedTopicsBtnClick(grid(), ctx_.bench.numThreads());
}

void AnnotationsTab::GetAdditionsTopicsBtnClick() {
  if (runOn()) return;
  tool_.GetAdditionsTopicsBtnClick(grid(), ctx_.bench.numThreads());
}

void AnnotationsTab::TopicClearBtnClick() {
  if (runOn()) return;
  // Clears nothing unless the user confirms; filters are cleared before the table is reset.
  if (!ctx_.port.confirm(QStringLiteral("Clear all data?"))) return;
  ctx_.grids.filters().clearFilters(grid());
  ctx_.grids.SetGrid(TableId::Annotations);
}

void AnnotationsTab::reExtract(const QString& dtype) {
  if (runOn()) return;
  // dtype is "SELECTED", "ALL" or "ZERO", as paired in wireGridMenu.
  tool_.TopicSearchMoreData(grid(), dtype, ctx_.bench.numThreads());
}

}  // namespace tessaly::gui
