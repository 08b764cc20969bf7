#pragma once
// The Trends tab of the main window: search-interest history from the trends site in TrendGrid,
// by seed, as the latest trending terms, or for imported keywords and their related terms, with
// the help bubble, Clear, and the way on to the Keywords Everywhere tool.
#include "kit/ToolContext.h"
#include "kit/HelpForm.h"
#include "tools/TrendTools.h"

#include <QPointer>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace tessaly::gui {

class TrendsImportForm;

class TrendsTab : public ToolTab {
  Q_OBJECT
public:
  static const QString helpText;

  // `context` must outlive the tab.
  TrendsTab(ToolContext& context, QObject* parent = nullptr);

  // TrendToolFrame with the seed box, country, the three run buttons and the tab's own buttons.
  QWidget* controls() override;
  // The phrase search as its search button would start it.
  std::optional<Query> currentQuery() const override;
  TrendsImportForm& importForm();
  HelpForm* helpForm() const { return helpForm_; }
  QMenu* kePopup() const { return KEPopup; }

public Q_SLOTS:
  void TrendsBtnClick();
  void TrendsLatestBtnClick2();
  void TrendsImportBtnClick2();
  void TrendsClearBtnClick();
  void Image10Click();
  void TrendsKEBtnClick();
  // "Send SELECTED / ALL to Keywords Everywhere tool" for the table the popup's tag names.
  void sendToKeywordsEverywhere(bool selectedOnly);

private:
  // The import dialog's list with the country chosen now: its keywords' trends, or their related terms.
  Query listQuery(bool related) const;
  ResultsTable& trendGrid();
  bool runOn();
  void showSummary();

  ToolContext& ctx_;
  TrendTools& tools_;
  QWidget* TrendToolFrame = nullptr;
  QLineEdit* TrendSearchEdit = nullptr;
  QComboBox* CountryCBX = nullptr;
  QToolButton* Image10 = nullptr;
  QPushButton* TrendsBtn = nullptr;
  QPushButton* TrendsLatestBtn = nullptr;
  QPushButton* TrendsImportBtn = nullptr;
  QPushButton* TrendsKEBtn = nullptr;
  QMenu* KEPopup = nullptr;
  QPointer<HelpForm> helpForm_;
  QPointer<TrendsImportForm> importForm_;
};

}  // namespace tessaly::gui
