#pragma once
// "Insert Board Links": the list of board addresses the board import runs on, with its file menu
// (open, save, copy, paste, remove duplicates, clear) and the "Content" link extractor.
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QMenu;
class QPlainTextEdit;

namespace tessaly {
class AppSettings;
class UserPort;
}  // namespace tessaly

namespace tessaly::gui {

class ExtractInputForm;

class BoardsImportForm : public QDialog {
  Q_OBJECT
public:
  // All must outlive the dialog. `siteRoot` gives the example address.
  BoardsImportForm(UserPort& port, AppSettings& settings, ExtractInputForm& extractor, const QString& siteRoot,
                   QWidget* parent = nullptr);

  // Set by "Go" when the memo holds text; cleared on every show.
  bool doBoardSearch() const { return doBoardSearch_; }
  QPlainTextEdit* memo() const { return LinksMemo; }
  QStringList lines() const;
  void setLines(const QStringList& lines);
  // "Open" without its file dialog: appends the file's new board links. False when nothing was
  // added (the port was told why).
  bool loadLinksFile(const QString& path);
  // "Save" without its file dialog.
  bool saveLinksFile(const QString& path);
  QString exampleLink() const;

public Q_SLOTS:
  void DoneBtnClick();
  void SeedsOpenMIClick();
  void SeedsSaveMIClick();
  void SeedsCopyMIClick();
  void SeedsPasteMIClick();
  void SeedsRemoveDuplicatesMIClick();
  void ContentBtnClick();
  void showCount();

protected:
  void showEvent(QShowEvent* event) override;

private:
  UserPort& port_;
  AppSettings& settings_;
  ExtractInputForm& extractor_;
  QString root_;
  bool doBoardSearch_ = false;
  QLabel* Label1 = nullptr;
  QPlainTextEdit* LinksMemo = nullptr;
  QMenu* FilePopup = nullptr;
};

}  // namespace tessaly::gui
