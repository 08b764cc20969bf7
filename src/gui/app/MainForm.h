#pragma once
// The main window: seven tool tabs, the tool bar, the progress area and the status bar, and the
// start and end of the program (folders, settings file, the shared lists, the save question).
#include "kit/MessageBoxPort.h"
#include "kit/SendTargets.h"
#include "kit/ToolContext.h"
#include "core/SecretStore.h"
#include "tools/Workbench.h"

#include <QMainWindow>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QTabWidget;
class QTimer;
class QWidget;

namespace tessaly::gui {

class AboutForm;
class BrowserForm;
class BrowserScraper;
class BrowserSearchForm;
class UserGuideForm;
class HomePage;
class KeywordsEverywhereForm;
class SettingsForm;
class ResultsGrids;
class RunControls;
class TabStatus;

class MainForm : public QMainWindow {
  Q_OBJECT
public:
  // secrets: where the passwords and the API key are kept; when not given, the system keychain,
  // or without one a file only the user can read once the user agrees (else the session).
  explicit MainForm(std::unique_ptr<SecretStore> secrets = nullptr, QWidget* parent = nullptr);
  ~MainForm() override;

  // The tools' session: settings, tables, run state, fetcher, run engine and the tools.
  Workbench& workbench() { return *bench_; }
  AppSettings& settings() { return bench_->settings(); }
  RunState& runState() { return bench_->run(); }
  MessageBoxPort& port() { return *port_; }
  // The one fetcher and the one run engine every collector shares: only one run at a time.
  const HttpFetcher& fetcher() const { return bench_->fetcher(); }
  RunEngine& engine() { return bench_->engine(); }
  RunControls& runControls() { return *runControls_; }
  // What tool tabs are given of the window.
  ToolContext& toolContext() { return *context_; }
  SendTargets& sendTargets() { return *targets_; }
  SecretStore& secretStore() { return *secrets_; }
  SettingsForm* settingsForm() const { return settingsForm_; }
  // The Home tab's page; the user guide and the about window once opened (nullptr before).
  HomePage* homePage() const { return homePage_; }
  UserGuideForm* helpForm() const { return userGuideForm_; }
  AboutForm* aboutForm() const { return aboutForm_; }
  // The Keywords Everywhere window, made on first use (it owns KEGrid's view).
  KeywordsEverywhereForm* keywordsEverywhereForm();
  // The browser search window and the data extraction browser, made on first use (each starts a
  // browser engine page).
  BrowserSearchForm* browserSearchForm();
  BrowserForm* browserForm();
  // The user agent both embedded browsers present; empty (the engine's own) until the list came.
  QString browserUserAgent() const;
  // Reads trends pages through the data extraction browser; the window (and the browser engine)
  // is made at the first page read, not when this is called.
  BrowserScraper& browserScraper();
  // The six results tables with their views and commands.
  ResultsGrids& grids() { return *grids_; }
  // The present text of StatusLabel1..3 (empty for other numbers).
  QString statusText(int label) const;
  // Each tab's own status lines; the labels show the tab in view.
  TabStatus& tabStatus() { return *tabStatus_; }
  // The main tab index of a results grid ("KeywordGrid" is 1); -1 for other names.
  static int tabForGrid(const QString& gridName);

  // The results grids by name, in tab order: "KeywordGrid", "TrendGrid", "PinGrid", "BoardGrid",
  // "UserGrid", "AnnotationGrid".
  static QStringList gridNames();
  // The grid a main tab shows; empty for "Home  " and indexes out of range.
  static QString gridNameForTab(int tabIndex);
  // The empty widget (with a zero-margin QVBoxLayout) that holds a grid's view, e.g.
  // gridHost("PinGrid") is "PinGridHost"; nullptr for an unknown name.
  QWidget* gridHost(const QString& gridName) const;

  // "NumThreads" from the settings file; 5 when absent or not a whole number.
  int GetNumThreads() const;

  // Hooks the grids fill in. gridsNotEmpty: true when any results grid holds data (the close
  // question is asked); saveGridCols: writes every grid's column line on close.
  void setGridsNotEmpty(std::function<bool()> test);
  void setSaveGridCols(std::function<void()> save);
  // How folders are handed to the desktop; tests replace it so nothing is launched.
  void setUrlOpener(std::function<bool(const QUrl&)> opener);

  // The browser user agents (filled in the background later; start-up never waits on the network).
  QStringList BrowserUserAgents;
  // The tool state tessaly-cli shares (keyword suffixes, trends counter, sign-in flag).
  ToolState& toolState() { return bench_->state(); }

  static const QString saveQuestion;
  // Asked first when the window is closed during a run.
  static const QString runningQuestion;
  // True while a run (a search, a detail run, a download) is going.
  bool runInProgress() const;

public Q_SLOTS:
  void SaveWorkingDir();
  // Opens the stored working folder, or WorkingDir when none is stored.
  void OpenWorkingDir();
  void OpenInstallFolder();
  void OpenDataFolder();
  void SettingsBtnClick();
  // The user guide and the about window, shown beside the main window.
  void HelpBtnClick();
  void InfoBtnClick();
  // The help menu's "Open Data Extraction Browser".
  void OpenBrowserMIClick();
  void CloseBtnClick();
  // Puts a short notice in StatusLabel3 and starts HintTimer, which clears it.
  void showHint(const QString& text);

  // The keyboard's commands on the tab in view. Ctrl+S: its table to a project file; Ctrl+O: a
  // project file into its table (on Home: into the table the file's kind belongs to); Ctrl+E: its
  // table to CSV; Ctrl+F: the text search of its table; F5: the search of the tab (the button of
  // the inner tab shown). None acts while a run is going. False when nothing was started.
  bool SaveProjectKeyPress();
  bool OpenProjectKeyPress();
  bool ExportKeyPress();
  bool FindKeyPress();
  bool RunSearchKeyPress();

Q_SIGNALS:
  // The user switched to a tool tab; gridName is that tab's grid (MainTabControlChange).
  void currentGridChanged(const QString& gridName, const QString& tabCaption);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void buildTabs();
  void buildTools();
  void buildHomePage();
  void buildToolBar();
  void buildStatusBar();
  void buildShortcuts();
  // The table of the tab in view; nullptr on Home. A run refuses with a notice.
  ResultsTable* tableForKeys();
  void HintTimerTimer();
  void MainTabControlChange(int index);
  void openFolder(const QString& folder);
  // After "Yes" to the save question: the tab of the table to save comes to the front, with a
  // word on how to save it.
  void showTableToSave();
  // Fills BrowserUserAgents off the main thread: start-up never waits on the network.
  void startUserAgentsFetch();

  std::unique_ptr<SecretStore> secrets_;
  std::unique_ptr<MessageBoxPort> port_;
  std::unique_ptr<Workbench> bench_;
  std::unique_ptr<SendTargets> targets_;
  std::unique_ptr<ToolContext> context_;
  RunControls* runControls_ = nullptr;
  SettingsForm* settingsForm_ = nullptr;
  HomePage* homePage_ = nullptr;
  UserGuideForm* userGuideForm_ = nullptr;
  AboutForm* aboutForm_ = nullptr;
  KeywordsEverywhereForm* keForm_ = nullptr;
  BrowserSearchForm* browserSearchForm_ = nullptr;
  BrowserForm* browserForm_ = nullptr;
  std::unique_ptr<BrowserScraper> browserScraper_;
  ResultsGrids* grids_ = nullptr;
  // The tool tabs, in tab order, made from the window's tab list.
  QList<ToolTab*> tools_;
  QList<QWidget*> pages_;
  QList<QWidget*> toolBarButtons_;

  QTabWidget* MainTabControl = nullptr;
  QLabel* StatusLabel1 = nullptr;
  QLabel* StatusLabel2 = nullptr;
  QLabel* StatusLabel3 = nullptr;
  QWidget* ProgressLayout = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QTimer* HintTimer = nullptr;
  std::unique_ptr<TabStatus> tabStatus_;
  int hintTab_ = -1;  // the tab whose StatusLabel3 HintTimer clears

  std::function<bool()> gridsNotEmpty_;
  std::function<void()> saveGridCols_;
  std::function<bool(const QUrl&)> urlOpener_;
};

}  // namespace tessaly::gui
