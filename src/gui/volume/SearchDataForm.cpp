/*
 * Splits the keywords of a target table into sets of a chosen size for pasting into outside
 * keyword tools, and brings the CSV files those tools export back into that table. setTarget must
 * be given the table and keyword column before the dialog is shown, because showEvent and the size
 * box rebuild the set list from target_. Each set row in CopyGrid keeps its keywords as hidden
 * text and has a Copy button that puts them on the clipboard and may open the chosen site. Files
 * dropped or picked go through tessaly::InsertSearchData; a successful import refreshes the
 * table's view and closes the dialog.
 */
#include "volume/SearchDataForm.h"

#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "kit/ToolContext.h"
#include "core/Shell.h"
#include "grid/GridView.h"
#include "keywords/KeywordSets.h"
#include "menus/Clipboard.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"
#include "volume/CsvDropArea.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly::gui {

const QString SearchDataForm::searchVolumeUrl = QStringLiteral("https://searchvolume.io/");
const QString SearchDataForm::googlePlannerUrl = QStringLiteral("https://ads.google.com/home/tools/keyword-planner/");

namespace {

// Our own links in our own texts; "#help" opens the user guide.
const QString kHelpLink = QStringLiteral("#help");

// Builds an anchor for the rich-text labels, with href and text inserted as given.
QString link(const QString& href, const QString& text) {
  return QStringLiteral("<a href=\"") + href + QStringLiteral("\">") + text + QStringLiteral("</a>");
}

QLabel* linkLabel(const char* name, const QString& html, QWidget* parent) {
  auto* l = new QLabel(html, parent);
  l->setObjectName(QLatin1String(name));
  l->setTextFormat(Qt::RichText);
  l->setWordWrap(true);
  // Qt does not open links itself here; each one reaches openLink through linkActivated, which
  // lets "#help" open the guide instead of a browser.
  l->setOpenExternalLinks(false);
  l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  return l;
}

QToolButton* picture(const char* name, const QString& text, const QString& tip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setText(text);
  b->setToolTip(tip);
  // Falls back to the style's command-link icon when the icon theme has no such entry.
  b->setIcon(QIcon::fromTheme(QStringLiteral("applications-internet"), b->style()->standardIcon(QStyle::SP_CommandLink)));
  b->setIconSize(QSize(32, 32));
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setMinimumWidth(96);
  return b;
}

}  // namespace

SearchDataForm::SearchDataForm(ToolContext& context, QWidget* parent) : QDialog(parent), ctx_(context) {
  setObjectName(QStringLiteral("SearchDataForm"));
  setWindowTitle(QStringLiteral("Get Keyword Search Data"));
  // The dialog cannot be resized; both columns share this fixed area.
  setFixedSize(568, 399);

  auto* layout = new QVBoxLayout(this);
  banner_ = linkLabel(
      "SearchDataBanner",
      QStringLiteral("Cut your keywords into sets, paste each set into the free ") +
          link(searchVolumeUrl, QStringLiteral("SearchVolume")) + QStringLiteral(" tool or the ") +
          link(googlePlannerUrl, QStringLiteral("Google Keyword Planner")) +
          QStringLiteral(", then bring the CSV files they export back here: drag them onto the drop area or click "
                         "it to choose them. ") +
          link(kHelpLink, QStringLiteral("How it works")),
      this);
  layout->addWidget(banner_);

  auto* middle = new QHBoxLayout;
  // The sets column keeps its fixed width and the tools column takes the rest.
  middle->addWidget(buildSetsColumn());
  middle->addWidget(buildToolsColumn(), 1);
  layout->addLayout(middle, 1);

  auto* bottom = new QHBoxLayout;
  StatusLabel1 = new QLabel(this);
  StatusLabel1->setObjectName(QStringLiteral("StatusLabel1"));
  Button1 = new QPushButton(QStringLiteral("Open Working Folder"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setIcon(QIcon::fromTheme(QStringLiteral("folder-open")));
  CloseBtn = new QPushButton(QStringLiteral("Close"), this);
  CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
  bottom->addWidget(StatusLabel1, 1);
  bottom->addWidget(Button1);
  bottom->addWidget(CloseBtn);
  layout->addLayout(bottom);

  // The status line clears itself kHintMs after the last showStatus; each new message restarts the
  // wait.
  HintTimer.setSingleShot(true);
  HintTimer.setInterval(kHintMs);
  connect(&HintTimer, &QTimer::timeout, StatusLabel1, &QLabel::clear);

  for (QLabel* l : {banner_, GoogleText, SearchVolumeText})
    connect(l, &QLabel::linkActivated, this, &SearchDataForm::openLink);
  connect(Image1, &QToolButton::clicked, this, [] { ShowWebpage(searchVolumeUrl); });
  connect(Image2, &QToolButton::clicked, this, [] { ShowWebpage(googlePlannerUrl); });
  // A new size rebuilds the sets only when the target has keywords to split; otherwise the list is
  // left as it is.
  connect(SetCBX, &QComboBox::currentIndexChanged, this, [this] {
    if (target_.theGrid && HasKeywordsToSet(*target_.theGrid, target_.keywordCol)) CreateKeywordSets();
  });
  connect(OpenBrowserCB, &QCheckBox::toggled, this, [this](bool on) {
    // The choice of site matters only when the browser is to open, so the radios are disabled
    // while the box is unchecked.
    SearchVolumeRB->setEnabled(on);
    GooglePlannerRB->setEnabled(on);
  });
  connect(DropTarget1, &CsvDropArea::filesDropped, this, &SearchDataForm::InsertSearchData);
  connect(DropTarget1, &CsvDropArea::clicked, this, &SearchDataForm::DropTarget1Click);
  connect(Button1, &QPushButton::clicked, this, &SearchDataForm::Button1Click);
  // Close rejects, while a successful import accepts.
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* SearchDataForm::buildSetsColumn() {
  auto* column = new QWidget(this);
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(0, 0, 0, 0);
  auto* sizeRow = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Number of keywords per set:"), column);
  SetCBX = new QComboBox(column);
  SetCBX->setObjectName(QStringLiteral("SetCBX"));
  // Sizes come from kKeywordSetSizes and the first is the default; CreateKeywordSets reads the
  // number back from the item text.
  for (int size : kKeywordSetSizes) SetCBX->addItem(QString::number(size));
  SetCBX->setCurrentIndex(0);
  label->setBuddy(SetCBX);
  sizeRow->addWidget(label);
  sizeRow->addWidget(SetCBX);
  v->addLayout(sizeRow);

  // One blank row until sets are built; column 0 will hold each set's keywords, hidden from view.
  CopyGrid = new QTableWidget(1, 4, column);
  CopyGrid->setObjectName(QStringLiteral("CopyGrid"));
  CopyGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("Set"), QStringLiteral("Size"), QStringLiteral("Copy")});
  CopyGrid->verticalHeader()->hide();
  CopyGrid->setColumnHidden(0, true);  // the set's keywords, as hidden text
  CopyGrid->setColumnWidth(1, 55);
  CopyGrid->setColumnWidth(2, 50);
  CopyGrid->setColumnWidth(3, 50);
  CopyGrid->horizontalHeader()->setStretchLastSection(true);
  CopyGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CopyGrid->setSelectionMode(QAbstractItemView::NoSelection);
  CopyGrid->setFocusPolicy(Qt::NoFocus);
  // Width is the three visible columns (155) plus both frame edges, a vertical scroll bar and 4
  // pixels of slack: with a 1-pixel frame and a 16-pixel bar, 155 + 2 + 16 + 4 = 177.
  CopyGrid->setFixedWidth(55 + 50 + 50 + 2 * CopyGrid->frameWidth() + CopyGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
  v->addWidget(CopyGrid, 1);
  return column;
}

QWidget* SearchDataForm::buildToolsColumn() {
  auto* column = new QWidget(this);
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(0, 0, 0, 0);

  auto* sv = new QHBoxLayout;
  Image1 = picture("Image1", QStringLiteral("SearchVolume"), QStringLiteral("Open the SearchVolume tool"), column);
  SearchVolumeText = linkLabel(
      "SearchVolumeText",
      link(searchVolumeUrl, QStringLiteral("SearchVolume")) +
          QStringLiteral("<br>A free keyword search volume tool that takes up to 800 keywords at a time. ") +
          link(kHelpLink, QStringLiteral("How it works")),
      column);
  sv->addWidget(Image1);
  sv->addWidget(SearchVolumeText, 1);
  v->addLayout(sv);

  auto* gk = new QHBoxLayout;
  Image2 = picture("Image2", QStringLiteral("Keyword Planner"), QStringLiteral("Open the Google Keyword Planner"),
                   column);
  GoogleText = linkLabel(
      "GoogleText",
      link(googlePlannerUrl, QStringLiteral("Google Keyword Planner")) +
          QStringLiteral("<br>Another free keyword search data tool that takes up to 2500 keywords at a time. ") +
          link(kHelpLink, QStringLiteral("How it works")),
      column);
  gk->addWidget(Image2);
  gk->addWidget(GoogleText, 1);
  v->addLayout(gk);

  OpenBrowserCB = new QCheckBox(QStringLiteral("Open browser when clicking the \"Copy\" button"), column);
  OpenBrowserCB->setObjectName(QStringLiteral("OpenBrowserCB"));
  OpenBrowserCB->setChecked(true);
  v->addWidget(OpenBrowserCB);
  auto* radios = new QHBoxLayout;
  radios->setContentsMargins(20, 0, 0, 0);
  SearchVolumeRB = new QRadioButton(QStringLiteral("StoryBase"), column);
  SearchVolumeRB->setObjectName(QStringLiteral("SearchVolumeRB"));
  SearchVolumeRB->setToolTip(QStringLiteral("Open the SearchVolume tool"));
  GooglePlannerRB = new QRadioButton(QStringLiteral("Google"), column);
  GooglePlannerRB->setObjectName(QStringLiteral("GooglePlannerRB"));
  GooglePlannerRB->setToolTip(QStringLiteral("Open the Google Keyword Planner"));
  // The two radios form one exclusive group, with Google chosen by default.
  GooglePlannerRB->setChecked(true);
  auto* group = new QButtonGroup(column);
  group->addButton(SearchVolumeRB);
  group->addButton(GooglePlannerRB);
  radios->addWidget(SearchVolumeRB);
  radios->addWidget(GooglePlannerRB);
  radios->addStretch(1);
  v->addLayout(radios);

  DropTarget1 = new CsvDropArea(QStringLiteral("Drag CSV Files Here or Click to Load Files"), column);
  DropTarget1->setObjectName(QStringLiteral("DropTarget1"));
  // The drop area takes the leftover height of the column.
  v->addWidget(DropTarget1, 1);
  return column;
}

// Only stored; the set list is rebuilt when the dialog is next shown or the size changes.
void SearchDataForm::setTarget(const SearchDataTarget& target) { target_ = target; }

void SearchDataForm::showEvent(QShowEvent* e) {
  // Rebuilt on every show, so the list follows the current target and size.
  CreateKeywordSets();
  StatusLabel1->clear();
  if (parentWidget()) {
    // Centred on the window it belongs to.
    const QRect owner = parentWidget()->window()->frameGeometry();
    // Lines up the two centres: an owner centred at (960, 540) and this 568 × 399 dialog, whose
    // rect centre is (283, 199), give a top-left of (677, 341).
    move(owner.center() - rect().center());
  }
  QDialog::showEvent(e);
}

void SearchDataForm::CreateKeywordSets() {
  // Sets of a table shown before must not linger when this one has none.
  CopyGrid->clearContents();
  // A target without keywords leaves one empty row and returns before any set is built.
  CopyGrid->setRowCount(1);
  if (!target_.theGrid || !HasKeywordsToSet(*target_.theGrid, target_.keywordCol)) return;
  const int size = SetCBX->currentText().toInt();
  const QList<QStringList> sets = tessaly::CreateKeywordSets(*target_.theGrid, target_.keywordCol, size);
  // At least one row, even when the split yields no sets.
  CopyGrid->setRowCount(std::max<int>(1, int(sets.size())));
  for (int i = 0; i < sets.size(); ++i) {
    const auto cell = [](const QString& text) {
      auto* item = new QTableWidgetItem(text);
      item->setTextAlignment(Qt::AlignCenter);
      return item;
    };
    // The hidden cell carries the set in KeywordSetHiddenText form; copySet turns it back with
    // KeywordSetClipboardText.
    CopyGrid->setItem(i, 0, new QTableWidgetItem(KeywordSetHiddenText(sets.at(i))));
    CopyGrid->setItem(i, 1, cell(QStringLiteral("Set ") + QString::number(i + 1)));
    CopyGrid->setItem(i, 2, cell(QString::number(sets.at(i).size())));
    // The button sits in a layout on a holder widget so it stays centred in the cell at its fixed
    // 45 × 20 size.
    auto* holder = new QWidget(CopyGrid);
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    auto* copy = new QPushButton(QStringLiteral("Copy"), holder);
    copy->setObjectName(QStringLiteral("CopyBtn%1").arg(i + 1));
    copy->setFixedSize(45, 20);
    copy->setToolTip(QStringLiteral("Copy the keywords of this set"));
    h->addWidget(copy, 0, Qt::AlignCenter);
    CopyGrid->setCellWidget(i, 3, holder);
    // The row index is captured by value; every rebuild makes new buttons, so each index matches
    // the row it was built for.
    connect(copy, &QPushButton::clicked, this, [this, i] { copySet(i); });
  }
}

void SearchDataForm::copySet(int row) {
  const QTableWidgetItem* hidden = CopyGrid->item(row, 0);
  const QTableWidgetItem* name = CopyGrid->item(row, 1);
  // Rows without items, such as the single blank row of a target without keywords, copy nothing.
  if (!hidden || !name) return;
  CopyToClip(KeywordSetClipboardText(hidden->text()));
  if (OpenBrowserCB->isChecked()) {
    // Opens the site of the checked radio, and only when the browser box is on.
    if (SearchVolumeRB->isChecked()) ShowWebpage(searchVolumeUrl);
    else if (GooglePlannerRB->isChecked()) ShowWebpage(googlePlannerUrl);
  }
  // For example "Set 2 Keywords have been copied", cleared again by HintTimer.
  showStatus(name->text() + QStringLiteral(" Keywords have been copied"));
}

bool SearchDataForm::InsertSearchData(const QStringList& fileNames) {
  if (!target_.theGrid) return false;
  // The message port goes along so the import can report to the user itself.
  const SearchDataImport result = tessaly::InsertSearchData(target_, fileNames, &ctx_.port);
  // With nothing written the dialog stays open and false tells the caller so.
  if (result.cellsWritten == 0) return false;
  // The dialog closes at once: the status line says what the import did.
  const QString from = fileNames.size() == 1 ? QFileInfo(fileNames.first()).fileName()
                                             : QStringLiteral("%1 files").arg(fileNames.size());
  ctx_.port.status(3, QStringLiteral("Imported search data from %1: %2 %3 filled")
                          .arg(from)
                          .arg(result.cellsWritten)
                          .arg(result.cellsWritten == 1 ? QStringLiteral("value") : QStringLiteral("values")));
  // Only the view whose name matches the target table is re-laid-out and focused.
  if (GridView* view = ctx_.grids.viewNamed(target_.theGrid->name())) {
    view->applyLayout();
    view->setFocus();
  }
  // When called with the dialog hidden, the import still counts and returns true, but no accept is
  // sent.
  if (isVisible()) accept();
  return true;
}

QStringList SearchDataForm::pickFiles() {
  const QString start = ctx_.bench.settings().lastWorkingFolder();
  // The start folder is recorded whether or not the file dialog is shown.
  lastPickerStart_ = start;
  // A list placed in nextFiles_ is returned once instead of opening the dialog, then cleared so
  // the next call asks again.
  if (nextFiles_) {
    const QStringList files = *nextFiles_;
    nextFiles_.reset();
    return files;
  }
  // Cancelling returns an empty list, which DropTarget1Click turns into no import.
  return QFileDialog::getOpenFileNames(this, QStringLiteral("Open"), start,
                                       QStringLiteral("Comma Delimited Files (*.csv *.CSV)"));
}

void SearchDataForm::DropTarget1Click() {
  QStringList files;
  // Names are trimmed and blank ones dropped before the import.
  for (const QString& f : pickFiles())
    if (!f.trimmed().isEmpty()) files.append(f.trimmed());
  if (!files.isEmpty()) InsertSearchData(files);
}

void SearchDataForm::Button1Click() {
  // The folder is opened only when the context supplies the callback, but its path is copied
  // either way.
  if (ctx_.openWorkingDir) ctx_.openWorkingDir();
  CopyToClip(ctx_.bench.settings().lastWorkingFolder());
  showStatus(QStringLiteral("Current working folder path has been copied"));
}

void SearchDataForm::showStatus(const QString& text) {
  StatusLabel1->setText(text);
  HintTimer.start();
}

void SearchDataForm::openLink(const QString& href) {
  // "#help" calls the main window's HelpBtnClick slot by name and opens no web page; every other
  // href goes to ShowWebpage.
  if (href == kHelpLink) {
    if (ctx_.window) QMetaObject::invokeMethod(ctx_.window, "HelpBtnClick");
    return;
  }
  ShowWebpage(href);
}

}  // namespace tessaly::gui
