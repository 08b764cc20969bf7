#pragma once
// The Pins tab of the main window: the search, category and pasted-link tools that fill PinGrid,
// the detail runs they start, and ControlsState, which locks the window's tools while a run is on.
#include "collectors/CategorySearch.h"
#include "collectors/PinDetails.h"
#include "collectors/PinLinks.h"
#include "collectors/PinSearch.h"
#include "core/HttpFetcher.h"
#include "engine/RunEngine.h"

#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessaly::gui {

class AnalyzePinsForm;
class ExtractInputForm;
class MainForm;
class ResultsGrids;

class PinsTab : public QObject {
  Q_OBJECT
public:
  // Fills the Pins tab's three tool frames; both must outlive the tab (it is the main window's child).
  PinsTab(MainForm& main, ResultsGrids& grids);
  ~PinsTab() override;

  // The detail-run engine and fetcher of the window; the other collectors register their kinds here.
  RunEngine& engine() { return engine_; }
  const HttpFetcher& fetcher() const { return fetcher_; }
  ExtractInputForm& extractInputForm() { return *extractInputForm_; }
  AnalyzePinsForm& analyzePinsForm() { return *analyzePinsForm_; }

  // "disable" locks every tool frame, table command bar and tool bar button and shows the progress
  // area with its "Stop" button; "enable" undoes it.
  void ControlsState(const QString& cstate);

  // The pins dialog of a board (gridName "BoardGrid", a board id) or a user ("UserGrid", a user
  // name): shown modally; when it found pins, the Analyze run of the pin list starts.
  void analyzeFor(const QString& gridName, const QString& boardIdOrUser, int totalPins);

public Q_SLOTS:
  void SearchBtnClickThreads();
  void CategorySearchBtnClickThreads();
  void ManualAnalyzeBtnClickThreads();
  void ContentBtnClick();
  void CheckAllMIClick();
  void UncheckAllMIClick();
  void ShowTotalPinLinks();
  void ShowSelectedCategories();
  // "Copy" and "Paste" of the pin list's file menu.
  void MenuItem32Click();
  void MenuItem71Click();

private:
  void buildSearchFrame();
  void buildCategoryFrame();
  void buildBrowseFrame();
  void LoadCatTree();
  QList<bool> categoryChecks() const;
  ResultsTable& pinGrid();
  int rowHeight() const;
  void setAllCategories(bool checked);
  void showRunSummary(const RunSummary& summary);

  MainForm& main_;
  ResultsGrids& grids_;
  const HttpFetcher& fetcher_;
  PinDetails details_;
  RunEngine& engine_;
  PinSearch pinSearch_;
  CategorySearch categorySearch_;
  PinLinks pinLinks_;

  QLineEdit* PinsSearchEdit = nullptr;
  QComboBox* SearchInCBX = nullptr;
  QComboBox* TotalPinsCBX = nullptr;
  QTreeWidget* CatsTV = nullptr;
  QLabel* TotalLabel = nullptr;
  QLabel* SelectedLabel = nullptr;
  QComboBox* CategoryTotalPinsCBX = nullptr;
  QMenu* CatsPopup = nullptr;
  QPlainTextEdit* PinsMemo = nullptr;
  QLabel* ManualTotalLabel = nullptr;
  QMenu* ManualFilePopup = nullptr;
  ExtractInputForm* extractInputForm_ = nullptr;
  AnalyzePinsForm* analyzePinsForm_ = nullptr;
};

}  // namespace tessaly::gui
