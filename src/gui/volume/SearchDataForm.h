#pragma once
// "Get Keyword Search Data": a keyword or trends table's keywords cut into sets to paste into the
// free outside keyword tools, and the CSV files those tools export read back into the table's
// "Monthly Searches", "CPC" and "Competition".
#include "keywords/SearchVolumeImport.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace tessaly::gui {

class CsvDropArea;
struct ToolContext;

class SearchDataForm : public QDialog {
  Q_OBJECT
public:
  static const QString searchVolumeUrl;   // the SearchVolume tool (800 keywords at a time)
  static const QString googlePlannerUrl;  // the Google Keyword Planner (2500 at a time)
  static constexpr int kHintMs = 3000;

  // `context` must outlive the dialog.
  explicit SearchDataForm(ToolContext& context, QWidget* parent = nullptr);

  // The table the sets come from and the figures go to (set before showing; a drop onto the
  // table sets it too).
  void setTarget(const SearchDataTarget& target);
  const SearchDataTarget& target() const { return target_; }

  // Rebuilds CopyGrid from the target table with the chosen set size.
  void CreateKeywordSets();
  // The "Copy" button of a set row.
  void copySet(int row);
  // Reads the files into the target table; when anything was written the table gets the focus
  // and the dialog closes. True when anything was written.
  bool InsertSearchData(const QStringList& fileNames);
  // The drop area's click: asks for CSV files in the working folder and imports them.
  void DropTarget1Click();
  void Button1Click();

  QTableWidget* copyGrid() const { return CopyGrid; }
  QComboBox* setBox() const { return SetCBX; }
  QLabel* statusLabel() const { return StatusLabel1; }
  QTimer* hintTimer() { return &HintTimer; }
  CsvDropArea* dropTarget() const { return DropTarget1; }

  // Test hook in place of the open dialog: the next choice answers `files` (empty: cancelled).
  void setNextFiles(const QStringList& files) { nextFiles_ = files; }
  QString lastPickerStart() const { return lastPickerStart_; }

protected:
  void showEvent(QShowEvent* e) override;

private:
  QWidget* buildSetsColumn();
  QWidget* buildToolsColumn();
  void showStatus(const QString& text);
  void openLink(const QString& link);
  QStringList pickFiles();

  ToolContext& ctx_;
  SearchDataTarget target_;
  QLabel* banner_ = nullptr;
  QLabel* GoogleText = nullptr;
  QLabel* SearchVolumeText = nullptr;
  QToolButton* Image1 = nullptr;
  QToolButton* Image2 = nullptr;
  QComboBox* SetCBX = nullptr;
  QTableWidget* CopyGrid = nullptr;
  QCheckBox* OpenBrowserCB = nullptr;
  QRadioButton* SearchVolumeRB = nullptr;
  QRadioButton* GooglePlannerRB = nullptr;
  CsvDropArea* DropTarget1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* CloseBtn = nullptr;
  QLabel* StatusLabel1 = nullptr;
  QTimer HintTimer;
  std::optional<QStringList> nextFiles_;
  QString lastPickerStart_;
};

}  // namespace tessaly::gui
