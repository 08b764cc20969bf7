#pragma once
// The People tab of the main window: the people search and the user-link import that fill
// UserGrid and the profile runs they start.
#include "kit/ToolContext.h"
#include "tools/PeopleTools.h"

#include <QObject>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tessaly {
class ResultsTable;
}

namespace tessaly::gui {

class UsersImportForm;

class PeopleTab : public ToolTab {
  Q_OBJECT
public:
  // `context` must outlive the tab.
  PeopleTab(ToolContext& context, QObject* parent = nullptr);
  ~PeopleTab() override;

  QWidget* controls() override;
  // The phrase search as its search button would start it.
  std::optional<Query> currentQuery() const override;
  UsersImportForm& importForm() { return *importForm_; }

public Q_SLOTS:
  void SearchPeopleBtnClickThreads();
  void PeopleImportBtnClick();
  // The import after the dialog closed with "Go" (PeopleImportBtnClick shows it first).
  void importFromDialog();
  void UsersClearBtnClick();

private:
  // The import dialog's list as the search its "Go" starts.
  Query importQuery() const;
  ResultsTable& userGrid();
  bool runOn();

  ToolContext& ctx_;
  PeopleTools& tools_;
  QWidget* frame_ = nullptr;
  QLineEdit* PeopleSearchEdit = nullptr;
  QComboBox* TotalPeopleCBX = nullptr;
  UsersImportForm* importForm_ = nullptr;
};

}  // namespace tessaly::gui
