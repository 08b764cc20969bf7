#pragma once
// "Insert User Links": the list of profile addresses, board addresses (their owners) and bare user
// names the people import runs on, with its file menu (open, save, copy, paste, remove duplicates,
// clear). "Go" closes it with doUserSearch set.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QMenu;
class QPlainTextEdit;

namespace tessaly {
class AppSettings;
class UserPort;
}  // namespace tessaly

namespace tessaly::gui {

class UsersImportForm : public QDialog {
  Q_OBJECT
public:
  // Both must outlive the dialog.
  UsersImportForm(UserPort& port, AppSettings& settings, QWidget* parent = nullptr);

  bool doUserSearch = false;
  QStringList lines() const;
  void clearLinks();
  QPlainTextEdit* linksMemo() const { return LinksMemo; }

  // What the file dialogs would hand back; tests replace them.
  std::function<QString()> chooseOpenFile;
  std::function<QString()> chooseSaveFile;

public Q_SLOTS:
  void DoneBtnClick();
  void SeedsOpenMIClick();
  void SeedsSaveMIClick();
  void SeedsCopyMIClick();
  void SeedsPasteMIClick();
  void SeedsRemoveDuplicatesMIClick();
  void showCount();
  // Loads the lines of a text file as "Open" does.
  void openFile(const QString& fileName);

protected:
  void showEvent(QShowEvent* event) override;

private:
  UserPort& port_;
  AppSettings& settings_;
  QLabel* Label1 = nullptr;
  QPlainTextEdit* LinksMemo = nullptr;
  QMenu* FilePopup = nullptr;
};

}  // namespace tessaly::gui
