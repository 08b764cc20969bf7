#pragma once
// The Keywords tab of the main window: seed keywords grown into Pinterest's search suggestions in
// KeywordGrid, with the help bubble, Clear, and the way on to search volumes and the Keywords
// Everywhere tool.
#include "kit/ToolContext.h"
#include "kit/HelpForm.h"
#include "tools/KeywordTools.h"

#include <QPointer>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace tessaly::gui {


class KeywordsTab : public ToolTab {
  Q_OBJECT
public:
  static const QString helpText;

  // `context` must outlive the tab.
  KeywordsTab(ToolContext& context, QObject* parent = nullptr);

  // KeywordToolFrame with the seed box, range, Generate and the tab's own buttons.
  QWidget* controls() override;
  // The phrase search as its search button would start it.
  std::optional<Query> currentQuery() const override;
  HelpForm* helpForm() const { return helpForm_; }
  QMenu* kePopup() const { return KEPopup; }

public Q_SLOTS:
  void KeywordsSearchBtnClick();
  void KeywordsClearBtnClick();
  void KeywordsSearchHelpImageClick();
  void KeywordsKEBtnClick();
  // "Send SELECTED / ALL to Keywords Everywhere tool" for the table the popup's tag names.
  void sendToKeywordsEverywhere(bool selectedOnly);

private:
  ResultsTable& keywordGrid();
  bool runOn();

  ToolContext& ctx_;
  KeywordTools& tools_;
  QWidget* KeywordToolFrame = nullptr;
  QLineEdit* KeywordsSearchEdit = nullptr;
  QComboBox* SearchRangeCB = nullptr;
  QToolButton* KeywordsSearchHelpImage = nullptr;
  QPushButton* KeywordsSearchBtn = nullptr;
  QPushButton* KeywordsKEBtn = nullptr;
  QMenu* KEPopup = nullptr;
  QPointer<HelpForm> helpForm_;
};

}  // namespace tessaly::gui
