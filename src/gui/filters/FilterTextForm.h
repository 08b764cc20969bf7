#pragma once
// The search-as-you-type box of a text column: each change of the input replaces the column's
// "contains" filter. Borderless; closes on Enter or when it loses focus.
#include <QWidget>

class QLabel;
class QLineEdit;

namespace tessaly {
class ResultsTable;
}

namespace tessaly::gui {

class FilterTextForm : public QWidget {
  Q_OBJECT
public:
  explicit FilterTextForm(QWidget* parent = nullptr);

  // Points the search at column `col` (theCol, titled `title`) of `grid` (FilterTextGrid).
  void setColumn(ResultsTable* grid, int col, const QString& title);
  ResultsTable* grid() const { return FilterTextGrid; }
  int column() const { return theCol; }
  QLineEdit* searchEdit() const { return TextSearchEdit; }

Q_SIGNALS:
  void filtersChanged();

protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  void TextSearchEditChangeTracking(const QString& text);

  ResultsTable* FilterTextGrid = nullptr;
  int theCol = -1;

  QLabel* Image1 = nullptr;  // the drag handle
  QLabel* TextColumnLabel = nullptr;
  QLineEdit* TextSearchEdit = nullptr;
};

}  // namespace tessaly::gui
