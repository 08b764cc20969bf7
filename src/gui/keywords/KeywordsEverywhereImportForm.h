#pragma once
// "Import Keywords" of the Keywords Everywhere window: one keyword phrase per line, a File menu
// for the list, and "Go", which closes the dialog with the list accepted.
#include <QDialog>

class QLabel;
class QMenu;
class QPlainTextEdit;

namespace tessaly {
class UserPort;
}

namespace tessaly::gui {

class KeywordsEverywhereImportForm : public QDialog {
  Q_OBJECT
public:
  KeywordsEverywhereImportForm(UserPort& port, QWidget* parent = nullptr);

  QPlainTextEdit* KeywordsMemo = nullptr;
  bool doExtraction = false;

  // Adds lines at the end of the memo (the main window's send commands).
  void appendItems(const QStringList& items);
  QStringList lines() const;

  static const QString emptyWarning;

public Q_SLOTS:
  void GoBtnClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void updateCount();
  void openFile();
  void saveFile();

  UserPort& port_;
  QLabel* countLabel_ = nullptr;
  QMenu* FilePopup = nullptr;
};

}  // namespace tessaly::gui
