#pragma once
// The Columns dialog: a borderless stay-on-top list of a table's data columns with a check box
// each (checked = shown), a filter box above it, "Check", "Uncheck" and "Defaults"; as tall as
// the screen allows; it closes when it loses focus.
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tessaly {
class AppSettings;
class GridCatalogue;
class ResultsTable;
class TableSet;
}

namespace tessaly::gui {

class ColumnsForm : public QWidget {
  Q_OBJECT
public:
  ColumnsForm(GridCatalogue& catalogue, TableSet& tables, const AppSettings& settings, QWidget* parent = nullptr);

  // The target table (aGrid); the list is refilled from it.
  void setGrid(ResultsTable* grid);
  ResultsTable* grid() const { return aGrid; }
  // Shown just below `button`: top edge at its bottom, right edges in line (screen coordinates).
  void openBelow(ResultsTable* grid, QWidget* button);
  // Refills the list from the table without running the check command.
  void SetCheckboxList();

Q_SIGNALS:
  // A command of the dialog changed column widths (the catalogue is already saved).
  void columnsChanged();

protected:
  bool event(QEvent* e) override;

private:
  void fill(const QList<QPair<QString, bool>>& items);
  // Shows only the columns whose titles hold `text` (all for an empty one).
  void applyFilter(const QString& text);
  void handleItemChanged(QListWidgetItem* item);
  void CheckAllBtnClick();
  void UncheckAllBtnClick();
  void DefaultsBtnClick();

  GridCatalogue& catalogue_;
  TableSet& tables_;
  const AppSettings& settings_;
  ResultsTable* aGrid = nullptr;
  bool filling_ = false;
  static constexpr int kItemHeight = 25;

  QLineEdit* FilterEdit;

  QListWidget* ColumnsCheckedListBox;
  QPushButton* CheckAllBtn;
  QPushButton* UncheckAllBtn;
  QPushButton* DefaultsBtn;
};

}  // namespace tessaly::gui
