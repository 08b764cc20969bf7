/*
 * Builds the keyword-data window: an API key field backed by the secret store, country, currency
 * and data source choices, a results grid over the workbench's KE table, and filter and file
 * menus. The Get Data button opens the import dialog, adds the accepted lines to the table through
 * the workbench's client, then runs the request with the chosen options and lays the grid out
 * again. While the window lives, the client reports through this window's message port and credits
 * label, and the destructor hands both back. The key is reloaded from the store on each show, and
 * credits are asked for once the window is on screen.
 */
#include "keywords/KeywordsEverywhereForm.h"

#include "kit/MessageBoxPort.h"
#include "kit/ResultsGrids.h"
#include "charts/KeywordsEverywhereChartForm.h"
#include "app/SecretFileOffer.h"
#include "core/SecretStore.h"
#include "core/TextHelpers.h"
#include "core/Texts.h"
#include "files/FileMenus.h"
#include "filters/FilterCommands.h"
#include "grid/GridView.h"
#include "keywords/KeLists.h"
#include "keywords/KeywordsEverywhereImportForm.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tessaly::gui {

using namespace Qt::StringLiterals;

const QString KeywordsEverywhereForm::homeUrl = u"https://keywordseverywhere.com/"_s;
const QString KeywordsEverywhereForm::apiKeyUrl = u"https://keywordseverywhere.com/first-install-addon.html"_s;
const QString KeywordsEverywhereForm::creditsUrl = u"https://keywordseverywhere.com/credits.html"_s;
// Used twice: as the tool tip of the "?" button and as the message that button shows when clicked.
const QString KeywordsEverywhereForm::helpText =
    u"Keywords Everywhere pimarily shows you data obtained from the Google Keyword Planner.\r\n\r\nHowever, for some "
    u"search queries such as banned terms (where you cannot run Google Ads on those terms) and mis-spellings, they use "
    u"clickstream data.\r\n\r\nIf you always want to see only the data from the Google Keyword Planner, change the "
    u"default setting to Google Keyword Planner."_s;
// Ends with an opening quote; chartRequested appends the keyword and the closing quote.
const QString KeywordsEverywhereForm::noHistoryMessage =
    u"There was no historical search volume data returned from Keywords Everywhere for the keyword: \""_s;

KeywordsEverywhereForm::KeywordsEverywhereForm(Workbench& bench, SecretStore& secrets, ResultsGrids& grids,
                                               QWidget* parent)
    // Transient for the main window (a dialog to the window system, not modal): it stays in front
    // of the main window after a message or "Track this search" instead of falling behind it.
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      bench_(bench),
      secrets_(secrets),
      grids_(grids) {
  setObjectName(u"KeywordsEverywhereForm"_s);
  setWindowTitle(u"Keywords Everywhere"_s);
  setMinimumSize(850, 600);
  resize(900, 600);
  // Every link and "Get Key" click goes through this member, so the way URLs are opened can be
  // swapped without touching the widgets.
  urlOpener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

  auto* banner = new QLabel(this);
  banner->setObjectName(u"BannerLabel"_s);
  banner->setWordWrap(true);
  banner->setTextFormat(Qt::RichText);
  banner->setText(
      u"This tool connects to your own paid <a href=\"%1\">Keywords Everywhere</a> account to pull in the search "
      u"volume history of your keywords. The \"Keywords Everywhere\" section of the user guide (Help) walks you "
      u"through it, and "
      u"<a href=\"%2\">get your Keywords Everywhere API key here</a>."_s.arg(homeUrl, apiKeyUrl));
  // Link clicks are routed by hand through urlOpener rather than letting the label open them
  // itself.
  connect(banner, &QLabel::linkActivated, this, [this](const QString& link) { urlOpener(QUrl(link)); });

  ApiKeyEdit = new QLineEdit(this);
  ApiKeyEdit->setObjectName(u"ApiKeyEdit"_s);
  ApiKeyEdit->setEchoMode(QLineEdit::Password);
  ApiKeyEdit->setPlaceholderText(u"kept in the system keychain"_s);
  // Saved when the user is done with the field, not per key stroke: each save is a keychain call.
  connect(ApiKeyEdit, &QLineEdit::editingFinished, this, &KeywordsEverywhereForm::SaveAPI);
  // button() turns autoDefault off, so among the buttons only Get Data (set as default below) is
  // marked as the default.
  auto* getKey = button("Button1", u"Get Key"_s);
  connect(getKey, &QPushButton::clicked, this, [this] { urlOpener(QUrl(apiKeyUrl)); });

  auto combo = [this](const char* name, const QStringList& items, int index) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setCurrentIndex(index);
    // Every choice is read whole ("Google Keyword Planner and Clickstream").
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
  };
  CountryCB = combo("CountryCB", keCountryItems(), keDefaultCountryIndex);
  CurrencyCB = combo("CurrencyCB", keCurrencyItems(), keDefaultCurrencyIndex);
  DataSourceCB = combo("DataSourceCB", keDataSourceItems(), keDefaultDataSourceIndex);
  auto* help = new QToolButton(this);
  help->setObjectName(u"Image10"_s);
  help->setText(u"?"_s);
  help->setToolTip(helpText);
  connect(help, &QToolButton::clicked, this, [this] { port_->information(helpText); });

  auto* getData = button("GetDataBtn", u"    Get Data"_s);
  getData->setDefault(true);
  connect(getData, &QPushButton::clicked, this, &KeywordsEverywhereForm::ImportBtnClick);
  CreditsLabel = new QLabel(u"Available Credits: not connected"_s, this);
  CreditsLabel->setObjectName(u"CreditsLabel"_s);
  auto* buy = new QLabel(u"<a href=\"%1\">Buy Credits</a>"_s.arg(creditsUrl), this);
  buy->setObjectName(u"BuyCreditsLabel"_s);
  connect(buy, &QLabel::linkActivated, this, [this](const QString& link) { urlOpener(QUrl(link)); });

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(u"API Key:"_s, this));
  top->addWidget(ApiKeyEdit, 2);
  top->addWidget(getKey);
  top->addSpacing(12);
  top->addWidget(CreditsLabel);
  top->addWidget(buy);
  top->addStretch(1);
  auto* options = new QHBoxLayout;
  options->addWidget(new QLabel(u"Country:"_s, this));
  options->addWidget(CountryCB);
  options->addWidget(new QLabel(u"Currency:"_s, this));
  options->addWidget(CurrencyCB);
  options->addStretch(1);
  // The data source's choices are long ("Google Keyword Planner AND Clickstream"): a row of their
  // own keeps them whole at the window's first size.
  auto* source = new QHBoxLayout;
  source->addWidget(new QLabel(u"Data Source:"_s, this));
  source->addWidget(DataSourceCB);
  source->addWidget(help);
  source->addStretch(1);
  source->addWidget(getData);
  // Kept so addSearchButton can append more buttons at the end of this row, after Get Data.
  searchRow_ = source;

  auto* clear = button("PinsClearBtn", u"Clear"_s);
  auto* filters = button("PinsFilterBtn", u"Filters"_s);
  auto* file = button("PinsFileBtn", u"File"_s);
  auto* close = button("CloseBtn", u"Close"_s);
  connect(clear, &QPushButton::clicked, this, &KeywordsEverywhereForm::PinsClearBtnClick);
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  FiltersPopup = new QMenu(this);
  FiltersPopup->setObjectName(u"FiltersPopup"_s);
  // These actions dereference grid_ only when triggered; grid_ is set further down in this
  // constructor, before any menu can pop up.
  FiltersPopup->addAction(u"Clear filters"_s, this, [this] { grids_.filters().clearFilters(*grid_); });
  FiltersPopup->addAction(u"Show filters"_s, this, [this] { grids_.filters().showFilters(*grid_); });
  FiltersPopup->addAction(u"Load filter file"_s, this, [this] { grids_.filters().loadFilterFile(*grid_); });
  connect(filters, &QPushButton::clicked, this,
          [this, filters] { FiltersPopup->popup(filters->mapToGlobal(QPoint(0, filters->height()))); });

  GridFilePopup = new QMenu(this);
  GridFilePopup->setObjectName(u"GridFilePopup"_s);
  auto save = [this](const char* name, const QString& caption) {
    QAction* a = GridFilePopup->addAction(caption);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this,
            [this, name] { grids_.files().SaveToFileMIClick(grid_->name(), QLatin1String(name)); });
  };
  save("SaveToProjectFileMI", u"Save to project file"_s);
  GridFilePopup->addAction(u"Load project file"_s, this, [this] { grids_.files().LoadFileMIClick(grid_->name()); });
  GridFilePopup->addSeparator();
  save("PI_SaveToCSVMI", u"Save to CSV"_s);
  save("PI_SaveToTXTMI", u"Save to TXT"_s);
  GridFilePopup->addSeparator();
  for (const auto& [caption, method] :
       {std::pair{u"Open last working folder"_s, "OpenWorkingDir"}, std::pair{u"Open install folder"_s, "OpenInstallFolder"},
        std::pair{u"Open data folder"_s, "OpenDataFolder"}}) {
    const char* slot = method;
    GridFilePopup->addAction(caption, this, [this, slot] {
      // The slot is looked up by name on the parent at run time; a parent without that method
      // makes invokeMethod return false, and nothing else happens.
      if (parentWidget()) QMetaObject::invokeMethod(parentWidget(), slot);
    });
  }
  connect(file, &QPushButton::clicked, this,
          [this, file] { GridFilePopup->popup(file->mapToGlobal(QPoint(0, file->height()))); });

  auto* bar = new QHBoxLayout;
  bar->addWidget(clear);
  bar->addWidget(filters);
  bar->addWidget(file);
  bar->addStretch(1);
  bar->addWidget(close);

  auto* host = new QWidget(this);
  host->setObjectName(u"KEGridHost"_s);
  auto* hostLayout = new QVBoxLayout(host);
  hostLayout->setContentsMargins(0, 0, 0, 0);

  auto* statusBar = new QStatusBar(this);
  StatusLabel1 = new QLabel(statusBar);
  StatusLabel1->setObjectName(u"StatusLabel1"_s);
  ProgressBar = new QProgressBar(statusBar);
  ProgressBar->setObjectName(u"ProgressBar"_s);
  ProgressBar->hide();
  statusBar->addWidget(StatusLabel1, 1);
  statusBar->addPermanentWidget(ProgressBar);
  statusBar->setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(banner);
  layout->addLayout(top);
  layout->addLayout(options);
  layout->addLayout(source);
  layout->addLayout(bar);
  layout->addWidget(host, 1);
  layout->addWidget(statusBar);

  port_ = std::make_unique<MessageBoxPort>(this, StatusLabel1, nullptr, nullptr, ProgressBar, ProgressBar);
  // Must follow port_'s creation: from here on, the shared client's messages and progress appear
  // in this window until the destructor restores the workbench's port.
  bench_.ke().client.setPort(*port_);
  // The callback captures this; the destructor clears it so the client never calls into a
  // destroyed window.
  bench_.ke().client.onCredits = [this](const QString& label) { CreditsLabel->setText(label); };

  // grid_ points into the workbench's tables; this form does not own it, and the view installed
  // below shows the same table.
  grid_ = &bench_.freshTable(TableId::KE);
  GridViewHooks hooks;
  hooks.isRunning = [this] { return bench_.run().isRunning; };
  // Only label 1 exists in this window; texts for labels 2 and 3 are dropped.
  hooks.status = [this](int label, const QString& text) {
    if (label == 1) StatusLabel1->setText(text);
  };
  hooks.statusText = [this](int label) { return label == 1 ? StatusLabel1->text() : QString(); };
  view_ = installGridView(host, grid_, hooks);
  connect(view_, &GridView::chartRequested, this, &KeywordsEverywhereForm::chartRequested);
  connect(view_, &GridView::headerPictureClicked, this, [this](int col, const QPoint& pos) {
    grids_.filters().openFilterDialogFor(view_, col, pos, bench_.run().isRunning);
  });
  // Clears any text the view wrote through the status hook while it was being installed.
  StatusLabel1->clear();

  // Built once and reused for every import; it is parented to this window, so it is destroyed with
  // it.
  importForm_ = new KeywordsEverywhereImportForm(*port_, bench_.settings(), this);
}

KeywordsEverywhereForm::~KeywordsEverywhereForm() {
  // Losing focus while the window goes would otherwise save the key once more.
  ApiKeyEdit->disconnect(this);
  // The client outlives this window; its messages go back to the workbench's port.
  bench_.ke().client.setPort(bench_.port());
  bench_.ke().client.onCredits = nullptr;
}

QPushButton* KeywordsEverywhereForm::button(const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

void KeywordsEverywhereForm::showEvent(QShowEvent* event) {
  // Spontaneous shows come from the window system (for example, restoring from minimised); only a
  // show the program asks for re-centres the window on its parent.
  if (!event->spontaneous() && parentWidget())
    move(ShowFormCenter(parentWidget()->frameGeometry(), frameGeometry()));
  QWidget::showEvent(event);
  LoadAPI();
  // Asked once the window is on screen: a request waits in a local event loop, which must not
  // run inside the show itself.
  if (!ApiKeyEdit->text().trimmed().isEmpty() && !creditsPending_) {
    // Stops a second show from queuing another credits request before the first timer has fired.
    // The lambda checks again for a running tool when it actually runs.
    creditsPending_ = true;
    QTimer::singleShot(0, this, [this] {
      creditsPending_ = false;
      if (!bench_.run().isRunning) bench_.ke().client.GetCredits(ApiKeyEdit->text());
    });
  }
}

void KeywordsEverywhereForm::LoadAPI() {
  const QString legacy = bench_.settings().value(setting::LegacyKeApiKey).trimmed();
  QString key = secrets_.read(kKeywordsEverywhereAccount).trimmed();
  // A key an older version left in the settings file moves to the keychain and leaves the file.
  if (!legacy.isEmpty()) {
    if (key.isEmpty() && secrets_.write(kKeywordsEverywhereAccount, legacy)) key = legacy;
    if (!key.isEmpty()) bench_.settings().remove(setting::LegacyKeApiKey);
  }
  if (key.isEmpty() && !legacy.isEmpty()) key = legacy;
  ApiKeyEdit->setText(key);
  // The placeholder says where a typed key will end up, checking the store's backends in order.
  ApiKeyEdit->setPlaceholderText(secrets_.available()          ? u"kept in the system keychain"_s
                                 : secrets_.usesFallbackFile() ? u"kept in a file only you can read"_s
                                                               : u"kept until Tessaly closes (no system keychain)"_s);
}

void KeywordsEverywhereForm::SaveAPI() {
  const QString key = ApiKeyEdit->text().trimmed();
  // Writes only when the text differs from the stored key, so leaving the field unchanged costs no
  // write. An empty text is written as well, replacing the stored key.
  if (key != secrets_.read(kKeywordsEverywhereAccount)) {
    if (!key.isEmpty()) offerSecretFile(secrets_, *port_);
    secrets_.write(kKeywordsEverywhereAccount, key);
  }
  // Runs on every save, so a settings key that appears again never outlives the next edit.
  bench_.settings().remove(setting::LegacyKeApiKey);
}

void KeywordsEverywhereForm::PinsClearBtnClick() {
  // Nothing is changed unless the user confirms.
  if (!port_->confirm(u"Clear all data?"_s)) return;
  grids_.filters().clearFilters(*grid_);
  bench_.catalogue().SetGrid(bench_.tables(), grid_->name(), bench_.settings());
  grid_->pictures().clear();
  // Reapplies widths, hidden columns and row heights from the reset table.
  view_->applyLayout();
}

void KeywordsEverywhereForm::ImportBtnClick() {
  if (ApiKeyEdit->text().trimmed().isEmpty()) {
    port_->warning(KeywordsEverywhere::emptyKeyWarning);
    return;
  }
  // Reset before each dialog so a true left over from an earlier import cannot count as acceptance
  // now.
  importForm_->doExtraction = false;
  const bool accepted =
      runImportDialog ? runImportDialog(*importForm_) : (importForm_->exec() == QDialog::Accepted && importForm_->doExtraction);
  if (!accepted) return;
  bench_.ke().client.addKeywords(*grid_, importForm_->lines());
  GetDataBtnClick();
  // The dialog's text is cleared only after a completed import; a cancel keeps what the user
  // typed.
  importForm_->KeywordsMemo->clear();
}

void KeywordsEverywhereForm::GetDataBtnClick() {
  KeRequestOptions o;
  o.country = keItemCode(CountryCB->currentText());
  o.countryDisplay = keCountryDisplay(CountryCB->currentText());
  o.currency = keItemCode(CurrencyCB->currentText());
  o.dataSource = keDataSourceCode(DataSourceCB->currentIndex());
  // The run is synchronous from here: the summary comes back once the client has finished with the
  // table.
  const KeRunSummary summary = bench_.ke().client.GetDataBtnClick(*grid_, ApiKeyEdit->text(), o);
  // The run may have added rows or columns, so the layout is read from the table again.
  view_->applyLayout();
  // A refused run leaves label 3 untouched; any message about the refusal is left to the client.
  if (!summary.refused) port_->status(3, summary.text());
}

std::optional<Query> KeywordsEverywhereForm::currentQuery() const {
  const int col = GetColIndex(*grid_, u"Keyword"_s);
  QStringList keywords;
  // Starts at row 1, so row 0 is never read. A Keyword column index of 0 or below yields no
  // keywords, and the function returns nullopt.
  for (int r = 1; col > 0 && r < grid_->rowCount(); ++r)
    if (const QString k = grid_->cell(col, r).trimmed(); !k.isEmpty()) keywords << k;
  if (keywords.isEmpty()) return std::nullopt;
  // Country and currency are lowercased here, unlike the codes sent with a data request.
  return Query{.tool = QueryTool::KeData,
               .terms = keywords,
               .country = keItemCode(CountryCB->currentText()).toLower(),
               .currency = keItemCode(CurrencyCB->currentText()).toLower(),
               .source = keDataSourceCode(DataSourceCB->currentIndex())};
}

void KeywordsEverywhereForm::addSearchButton(QPushButton* button) { searchRow_->addWidget(button); }

void KeywordsEverywhereForm::showWindow() {
  // Raising and activating after show brings an already open window to the front as well.
  show();
  raise();
  activateWindow();
}

void KeywordsEverywhereForm::deliver(const QStringList& items) {
  importForm_->appendItems(items);
  showWindow();
  // Opens the import dialog with the delivered items already added, so the user confirms them as
  // with a manual import.
  ImportBtnClick();
}

void KeywordsEverywhereForm::chartRequested(int row) {
  const QString chart = grid_->cell(GetColIndex(*grid_, u"Chart"_s), row);
  const QString keyword = grid_->cell(GetColIndex(*grid_, u"Keyword"_s), row);
  // A Chart cell holding notGivenText means no history came back; the user gets a message instead
  // of an empty chart.
  if (chart == notGivenText) {
    port_->information(noHistoryMessage + keyword + u'"');
    return;
  }
  chartForm()->openRow(row);
}

KeywordsEverywhereChartForm* KeywordsEverywhereForm::chartForm() {
  // Created on first use and parented to this window; later calls reuse the same chart window over
  // the same table.
  if (!chartForm_) chartForm_ = new KeywordsEverywhereChartForm(*grid_, bench_.settings(), this);
  return chartForm_;
}

}  // namespace tessaly::gui
