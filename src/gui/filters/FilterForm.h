#pragma once
// The rule table "Filters": one row per condition (column, compare type, value) for one results
// table, applied as that table's filter list, and saved to or opened from a filter file.
#include "table/FilterFiles.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class QAction;

namespace tessaly {
class AppSettings;
class ResultsTable;
class UserPort;
}

namespace tessaly::gui {

class FilterRuleDelegate;

class FilterForm : public QDialog {
  Q_OBJECT
public:
  FilterForm(AppSettings& settings, UserPort& port, QWidget* parent = nullptr);

  // Points the rule table at `grid` (TheGrid) with its filterable columns, and sets the title.
  void setGrid(ResultsTable* grid, const FilterColumns& columns);
  ResultsTable* grid() const { return TheGrid; }
  const FilterColumns& columns() const { return cols_; }

  // The dialog's title for a table: "Keywords", "Trends", "Pins", "Boards", "People",
  // "Keywords Everywhere Data", "Annotations".
  static QString titleFor(const QString& gridName);

  // SetFilterGrid: three empty columns, one empty rule row.
  void SetFilterGrid();
  // LoadFiltersToGrid: the rule rows that stand for TheGrid's filter list.
  void LoadFiltersToGrid();
  QList<FilterRule> rules() const;
  void setRules(const QList<FilterRule>& rules);

  // The buttons and the remove menu.
  void AddBtnClick();
  void ApplyBtnClick();
  void OkBtnClick();
  void CancelBtnClick();
  void FilterSaveBtnClick();
  // False when nothing was read (cancelled, no file kind, wrong extension, unreadable file).
  bool FilterOpenBtnClick();
  void RemoveSelectedFilterMIClick();
  void RemoveAllFiltersMIClick();

  // Test hook in place of the file dialogs: the next save or open dialog answers `name`
  // (empty: the user cancelled) without being shown.
  void setNextFileName(const QString& name) { nextFileName_ = name; }

  QTableWidget* filterGrid() const { return FilterGrid; }

Q_SIGNALS:
  // The table's filter list changed through this dialog.
  void filtersApplied();

protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void applyRules();
  void handleCellChanged(int row, int col);
  void updateStatus();
  QString chooseFile(bool save, const FilterFileSpec& fileKind);
  QString cellText(int row, int col) const;
  void setCellText(int row, int col, const QString& text);

  AppSettings& settings_;
  UserPort& port_;
  ResultsTable* TheGrid = nullptr;
  FilterColumns cols_;
  bool OnlyCenterOnce = true;
  bool loading_ = false;
  std::optional<QString> nextFileName_;

  QLabel* TitleLabel = nullptr;
  QLabel* StatusLabel1 = nullptr;
  QTableWidget* FilterGrid = nullptr;
  FilterRuleDelegate* delegate_ = nullptr;
  QPushButton* FilterSaveBtn = nullptr;
  QPushButton* FilterOpenBtn = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* RemoveBtn = nullptr;
  QPushButton* ApplyBtn = nullptr;
  QPushButton* OkBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QMenu* RemovePopup = nullptr;
  QAction* RemoveSelectedFilterMI = nullptr;
  QAction* RemoveAllFiltersMI = nullptr;
};

}  // namespace tessaly::gui
