#pragma once
// "Extract Trends From Imported Keywords": the keyword list the two Import modes of the Trends tab
// run on, with its file menu, and "Go", whose menu picks the mode and closes the window.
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

class TrendsImportForm : public QDialog {
  Q_OBJECT
public:
  static const QString emptyWarning;

  // Both must outlive the dialog.
  TrendsImportForm(UserPort& port, AppSettings& settings, QWidget* parent = nullptr);

  // Set by the Go menu when the memo holds text; both reset on every show.
  bool doExtraction() const { return doExtraction_; }
  // "KEYWORDS" or "RELATED"; empty until chosen.
  QString extractionType() const { return extractionType_; }

  QPlainTextEdit* memo() const { return KeywordsMemo; }
  QMenu* goPopup() const { return GoPopup; }
  QMenu* filePopup() const { return FilePopup; }
  QStringList lines() const;
  void setLines(const QStringList& lines);
  // "Open" without its file dialog: appends the file's lines the memo lacks. False when nothing
  // could be read (the port was told why).
  bool loadKeywordsFile(const QString& path);
  // "Save" without its file dialog: the trimmed non-empty lines, the extension forced to "txt".
  bool saveKeywordsFile(const QString& path);

public Q_SLOTS:
  void DoneBtnClick();
  // The two Go menu items: "KEYWORDS" or "RELATED".
  void chooseExtraction(const QString& type);
  void OpenMIClick();
  void SaveMIClick();
  void CopyMIClick();
  void PasteMIClick();
  void RemoveDuplicatesMIClick();
  void CleanKeywordsMIClick();
  void ShowTotal();

protected:
  void showEvent(QShowEvent* event) override;

private:
  UserPort& port_;
  AppSettings& settings_;
  bool doExtraction_ = false;
  QString extractionType_;
  QLabel* Label1 = nullptr;
  QPlainTextEdit* KeywordsMemo = nullptr;
  QMenu* FilePopup = nullptr;
  QMenu* GoPopup = nullptr;
};

}  // namespace tessaly::gui
