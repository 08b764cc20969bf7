#pragma once
// The Boards tab of the main window: the board search and the board-link import that fill
// BoardGrid, and the user's board list that ends in the import.
#include "kit/ToolContext.h"
#include "tools/BoardTools.h"

#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;

namespace tessaly::gui {

class AnalyzeBoardsForm;
class BoardsImportForm;
class ExtractInputForm;

class BoardsTab : public ToolTab {
  Q_OBJECT
public:
  // `context` must outlive the tab.
  BoardsTab(ToolContext& context, QObject* parent = nullptr);
  ~BoardsTab() override;

  QWidget* controls() override;
  // The phrase search as its search button would start it.
  std::optional<Query> currentQuery() const override;
  BoardsImportForm& importForm() { return *importForm_; }
  AnalyzeBoardsForm& analyzeBoardsForm() { return *analyzeBoardsForm_; }

  // "Analyze Boards for SELECTED User": the dialog for the user; when it found boards, the import
  // dialog with them, then the import.
  void analyzeBoardsFor(const QString& userName, int totalBoards);

public Q_SLOTS:
  void BoardsSearchBtnClickThreads();
  void BoardsImportBtnClick();
  void BoardsClearBtnClick();

private:
  // The import dialog's list as the search its "Go" starts.
  Query importQuery() const;
  ResultsTable& boardGrid();
  bool runOn();

  ToolContext& ctx_;
  BoardTools& tools_;
  QWidget* BoardToolFrame = nullptr;
  QLineEdit* BoardsSearchEdit = nullptr;
  QComboBox* TotalBoardsCBX = nullptr;
  ExtractInputForm* extractInputForm_ = nullptr;
  BoardsImportForm* importForm_ = nullptr;
  AnalyzeBoardsForm* analyzeBoardsForm_ = nullptr;
};

}  // namespace tessaly::gui
