#pragma once
// The quick number filter of a column: its ready-made filters in a list, a typed condition, and
// "Clear column filters". Borderless; closes when it loses focus unless "Stay open" is checked.
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tessaly {
class ResultsTable;
class UserPort;
}

namespace tessaly::gui {

class FilterNumberForm : public QWidget {
  Q_OBJECT
public:
  explicit FilterNumberForm(UserPort& port, QWidget* parent = nullptr);

  // Points the dialog at column `col` (titled `title`) of `grid` (FilterNumberGrid), lists the
  // column's ready-made filters and clears the input.
  void setColumn(ResultsTable* grid, int col, const QString& title, const QStringList& quickFilters);
  ResultsTable* grid() const { return FilterNumberGrid; }
  int column() const;  // the column number kept in the list's Tag
  bool stayOpen() const;

  // A ready-made filter chosen from the list.
  void FiltersListBoxItemClick(QListWidgetItem* item);
  // "Apply" or Enter in the input.
  void Button1Click();
  void ClearFiltersBtnClick();

Q_SIGNALS:
  // The table's filter list changed here.
  void filtersChanged();

protected:
  void changeEvent(QEvent* e) override;

private:
  UserPort& port_;
  ResultsTable* FilterNumberGrid = nullptr;

  QLabel* Image1 = nullptr;  // the drag handle
  QLabel* TextColumnLabel = nullptr;
  QLineEdit* FilterEdit = nullptr;
  QPushButton* Button1 = nullptr;
  QListWidget* FiltersListBox = nullptr;
  QPushButton* ClearFiltersBtn = nullptr;
  QCheckBox* StayOpenCB = nullptr;
};

}  // namespace tessaly::gui
