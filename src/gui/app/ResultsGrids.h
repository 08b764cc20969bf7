#pragma once
// The six results tables of the main window: the tables themselves, their column catalogue,
// the views in the tool tabs and the bar of table commands under each tool's controls.
#include "table/GridCatalogue.h"
#include "table/TableSet.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QLabel;
class QSlider;

namespace tessaly::gui {

class GridCommands;
class GridView;
class MainForm;

class ResultsGrids : public QObject {
  Q_OBJECT
public:
  // Builds every table from the catalogue merged with the saved widths and puts each view into
  // its tab; also takes over the main window's close hooks (save question, column lines).
  explicit ResultsGrids(MainForm& main);
  ~ResultsGrids() override;

  TableSet& tables() { return tables_; }
  GridCatalogue& catalogue() { return catalogue_; }
  GridCommands& commands() { return *commands_; }
  ResultsTable* table(const QString& name) const { return tables_.GetGridObjectByName(name); }
  GridView* view(const QString& name) const { return views_.value(name); }
  // The buttons of a table's command bar by objectName ("PinsFileBtn", "PinColumnsBtn", ...).
  QAbstractButton* button(const QString& objectName) const;

  // Clears one table (or "all") back to its catalogue columns and the status labels.
  void SetGrid(const QString& name);
  // True when any tool table holds data: the close question is asked.
  bool anyNotEmpty() const;
  // Repaints the table of a tab (after a tab switch).
  void ResetGrid(const QString& name);

private:
  struct BarNames {
    const char* grid;
    const char* fileBtn;
    const char* columnsBtn;
    const char* wrapBox;     // nullptr for tables without pictures
    const char* sizeSlider;
    const char* sizeLabel;
  };
  void buildBar(const BarNames& names);

  MainForm& main_;
  TableSet tables_;
  GridCatalogue catalogue_;
  GridCommands* commands_ = nullptr;
  QHash<QString, GridView*> views_;
  QHash<QString, QAbstractButton*> buttons_;
};

}  // namespace tessaly::gui
