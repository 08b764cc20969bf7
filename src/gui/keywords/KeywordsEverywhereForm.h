#pragma once
// The Keywords Everywhere window: the API key (kept in the system keychain), the request lists,
// "Get Data" through the import dialog, the account's credits, and KEGrid with its own Clear,
// Filters and File commands. A stay-on-top tool window beside the main window.
#include "tools/Query.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QUrl;

namespace tessaly {
class ResultsTable;
class SecretStore;
class Workbench;
}  // namespace tessaly

namespace tessaly::gui {

class GridView;
class KeywordsEverywhereChartForm;
class KeywordsEverywhereImportForm;
class MessageBoxPort;
class ResultsGrids;

class KeywordsEverywhereForm : public QWidget {
  Q_OBJECT
public:
  static const QString homeUrl, apiKeyUrl, creditsUrl;
  static const QString helpText;
  static const QString noHistoryMessage;  // followed by the keyword and a closing quote

  KeywordsEverywhereForm(Workbench& bench, SecretStore& secrets, ResultsGrids& grids, QWidget* parent = nullptr);
  ~KeywordsEverywhereForm() override;

  ResultsTable& grid() const { return *grid_; }
  MessageBoxPort& port() { return *port_; }
  KeywordsEverywhereImportForm& importForm() { return *importForm_; }
  // The search volume history of a KEGrid row, made on first use.
  KeywordsEverywhereChartForm* chartForm();
  GridView* view() const { return view_; }

  // "    Get Data": the import dialog, then the data request for the rows it added.
  void ImportBtnClick();
  // The data request for the rows still waiting ("Volume" "-").
  void GetDataBtnClick();
  // The send commands of the main window's tables: the items join the import list, the window
  // shows and the import step starts.
  void deliver(const QStringList& items);
  // Shows the window in front, nothing else.
  void showWindow();
  // Reads the key from the keychain (moving a key left in the settings file there first).
  void LoadAPI();
  // Stores the key field's text in the keychain and removes any copy from the settings file.
  void SaveAPI();
  void PinsClearBtnClick();
  // The keywords the table holds, with the country, currency and data source chosen now: what
  // "Get Data" would ask for them again. std::nullopt while the table has none.
  std::optional<Query> currentQuery() const;
  // Puts a button at the end of the row of "    Get Data".
  void addSearchButton(QPushButton* button);

  // How links are opened; tests replace it so nothing is launched.
  std::function<bool(const QUrl&)> urlOpener;
  // Test hook: when set, the import dialog is not shown; this decides whether it was accepted.
  std::function<bool(KeywordsEverywhereImportForm&)> runImportDialog;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void chartRequested(int row);
  QHBoxLayout* searchRow_ = nullptr;
  QPushButton* button(const char* name, const QString& caption);

  Workbench& bench_;
  SecretStore& secrets_;
  ResultsGrids& grids_;
  ResultsTable* grid_ = nullptr;
  GridView* view_ = nullptr;
  std::unique_ptr<MessageBoxPort> port_;
  KeywordsEverywhereImportForm* importForm_ = nullptr;
  KeywordsEverywhereChartForm* chartForm_ = nullptr;
  QLineEdit* ApiKeyEdit = nullptr;
  QComboBox* CountryCB = nullptr;
  QComboBox* CurrencyCB = nullptr;
  QComboBox* DataSourceCB = nullptr;
  QLabel* CreditsLabel = nullptr;
  QLabel* StatusLabel1 = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QMenu* FiltersPopup = nullptr;
  QMenu* GridFilePopup = nullptr;
  bool creditsPending_ = false;
};

}  // namespace tessaly::gui
