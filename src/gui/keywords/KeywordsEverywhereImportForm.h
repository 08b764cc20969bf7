#pragma once
// "Import Keywords" of the Keywords Everywhere window: one keyword phrase per line, a File menu
// for the list (also on the memo's right click) that behaves as the Trends import window's, and
// "Go", which closes the dialog with the list accepted.
#include <QDialog>

#include <functional>

class QLabel;
class QMenu;
class QPlainTextEdit;

namespace tessaly {
class AppSettings;
class UserPort;
}

namespace tessaly::gui {

class KeywordsEverywhereImportForm : public QDialog {
  Q_OBJECT
public:
  KeywordsEverywhereImportForm(UserPort& port, AppSettings& settings, QWidget* parent = nullptr);

  QPlainTextEdit* KeywordsMemo = nullptr;
  bool doExtraction = false;

  // Adds lines at the end of the memo (the main window's send commands).
  void appendItems(const QStringList& items);
  QStringList lines() const;

  static const QString emptyWarning;

  // "Open" without its dialog: appends the file's lines the memo does not hold yet (blanks and
  // letter case ignored). "Save" without its dialog: the non-blank trimmed lines, as ".txt".
  bool loadKeywordsFile(const QString& path);
  bool saveKeywordsFile(const QString& path);
  // The file dialogs; tests replace them.
  std::function<QString()> chooseOpenFile;
  std::function<QString()> chooseSaveFile;

public Q_SLOTS:
  void GoBtnClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void updateCount();
  void OpenMIClick();
  void SaveMIClick();
  void PasteMIClick();

  UserPort& port_;
  AppSettings& settings_;
  QLabel* countLabel_ = nullptr;
  QMenu* FilePopup = nullptr;
};

}  // namespace tessaly::gui
