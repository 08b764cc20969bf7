#pragma once
// The Pins tab of the main window: the search, category and pasted-link tools that fill PinGrid
// and the detail runs they start.
#include "kit/ToolContext.h"
#include "tools/PinTools.h"

#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessaly::gui {

class AnalyzePinsForm;
class ExtractInputForm;
class MediaDownloadMenu;

class PinsTab : public ToolTab {
  Q_OBJECT
public:
  // `context` must outlive the tab.
  PinsTab(ToolContext& context, QObject* parent = nullptr);
  ~PinsTab() override;

  // TabControl2 with the search, category and browse frames.
  QWidget* controls() override;
  // The search of the inner tab in view: the phrase search, the checked categories or the pin list.
  std::optional<Query> currentQuery() const override;
  ExtractInputForm& extractInputForm() { return *extractInputForm_; }
  AnalyzePinsForm& analyzePinsForm() { return *analyzePinsForm_; }
  MediaDownloadMenu& mediaDownload() { return *mediaDownload_; }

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
  // ManualFilePopup's list files: the box's lines to a TXT file, and pin links gathered from TXT
  // files or pins project files (read as text) appended when the box does not hold them yet.
  bool SaveLinksToTXTMIClick();
  bool ImportLinksFromTXTMIClick();
  bool ImportLinksFromProjectFileMIClick();

private:
  bool importLinks(const QString& filter, const QString& extension);
  void rememberFolder(const QString& fileName);
  Query phraseQuery() const;
  Query categoryQuery() const;
  Query linksQuery() const;
  void buildSearchFrame(QWidget* frame);
  void buildCategoryFrame(QWidget* frame);
  void buildBrowseFrame(QWidget* frame);
  void LoadCatTree();
  QList<bool> categoryChecks() const;
  ResultsTable& pinGrid();
  void setAllCategories(bool checked);
  bool runOn();

  ToolContext& ctx_;
  PinTools& tools_;
  QTabWidget* TabControl2 = nullptr;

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
  MediaDownloadMenu* mediaDownload_ = nullptr;
};

}  // namespace tessaly::gui
