#pragma once
// The "Browser" window: the user browses Pinterest (or a search engine) while the window reads the
// page's source once a second and collects pin, board or user links beside it. The links go to
// the Pins tab, the board import or the people import; a tree of bookmarks sits on the left.
#include "kit/ToolContext.h"
#include "browser/Bookmarks.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessaly {
class AppSettings;
class SecretStore;
class UserPort;
}  // namespace tessaly

namespace tessaly::gui {

class BookmarkForm;
class FolderNameForm;
class SendTargets;
class WebPageView;

class BrowserSearchForm : public QWidget {
  Q_OBJECT
public:
  // What the window asks of the program around it.
  struct Services {
    // The settings window, modally, on its "Pinterest Login" page.
    std::function<void()> openLoginSettings;
    // The browser user agent to present; empty keeps the engine's own.
    std::function<QString()> userAgent;
  };

  // All must outlive the window.
  BrowserSearchForm(AppSettings& settings, SecretStore& secrets, UserPort& port, SendTargets& targets,
                    Services services, QWidget* parent = nullptr);
  ~BrowserSearchForm() override;

  // The tabs' "Browser" buttons: presets the link kind and shows the window.
  void openFor(BrowserSearchKind kind);

  WebPageView* view() const { return WebBrowser1; }
  QPlainTextEdit* pinsMemo() const { return PinsMemo; }
  QComboBox* typeBox() const { return PinTypeCBX; }
  QLineEdit* urlEdit() const { return UrlEdit; }
  // "Open other sites here": off, pages off Pinterest's sites open in the desktop's browser.
  QCheckBox* otherSitesBox() const { return OtherSitesCB; }
  // What the window last said about a page it sent to the desktop's browser.
  QLabel* noticeLabel() const { return NoticeLabel; }
  QTreeWidget* linksTree() const { return LinksTV; }
  BookmarkForm* bookmarkForm() const { return bookmarkForm_; }
  FolderNameForm* folderNameForm() const { return folderNameForm_; }
  bool isLiveScraping() const { return isLiveScraping_; }
  bool sourceTimerActive() const;
  // The tree as it stands, in file order.
  BookmarkTree bookmarks() const;
  // The last page source read.
  QString SourceCode;

  // Dialogs run through this hook (tests answer them without a modal loop); it returns what exec() would.
  std::function<int(QDialog*)> execDialog;

public Q_SLOTS:
  void FormActivate();
  void FormDeactivate();
  void SourceCodeTimerTimer();
  void LinksTimerTimer();
  // Takes the reading script's result: cleans it, keeps it as SourceCode and collects its links.
  void GetResponse(const QString& scriptResult);
  void LiveScrapingBtnClick();
  void GoBtnClick();
  void PasteGoBtnClick();
  void ClearCacheBtnClick();
  void CopyUserMIClick();
  void CopyPassMIClick();
  void MenuItem4Click();
  void OpenSettingsMIClick();
  void Button2Click();
  void AddPinsBtnClick();
  void AddBoardsBtnClick();
  void AddUsersBtnClick();
  void HideShowButtonClick();
  void BookmarkBtnClick();
  void CreateBookmarkMIClick();
  void EditBookmarkMIClick();
  void DeleteBookmarkMIClick();
  void CreateFolderMIClick();
  void RenameFolderMIClick();
  void DeleteFolderMIClick();
  void ExpandAllMIClick();
  void CollapseAllMIClick();
  void DefaultMIClick();
  void refreshTotal();

protected:
  void changeEvent(QEvent* event) override;

private:
  void buildControls();
  void buildBookmarkMenu();
  void setLiveScraping(bool on);
  void navigateTo(const QString& typed);
  void addLinksTo(const QString& target, const QString& emptyWarning);
  void loadTree();
  void fillTree(const BookmarkTree& tree);
  void saveTree();
  // The folder a new bookmark is proposed for: the focused top-level folder, or the folder of the
  // focused bookmark.
  QString proposedFolder() const;
  void openBookmarkDialog(const QString& label, const QString& link);
  int runDialog(QDialog* dialog);
  QString patchScript() const;

  AppSettings& settings_;
  SecretStore& secrets_;
  UserPort& port_;
  SendTargets& targets_;
  Services services_;
  bool isLiveScraping_ = true;
  bool running_ = false;
  bool sourcePending_ = false;

  QPushButton* BookmarkBtn = nullptr;
  QLineEdit* UrlEdit = nullptr;
  QPushButton* LiveScrapingBtn = nullptr;
  QLabel* StatusLabel = nullptr;
  QComboBox* PinTypeCBX = nullptr;
  QPlainTextEdit* PinsMemo = nullptr;
  QLabel* TotalPinsLabel = nullptr;
  QPushButton* HideShowButton = nullptr;
  QCheckBox* OtherSitesCB = nullptr;
  QLabel* NoticeLabel = nullptr;
  QWidget* PinsLayout = nullptr;
  QSplitter* splitter_ = nullptr;
  QTreeWidget* LinksTV = nullptr;
  QMenu* LinksTVPopup = nullptr;
  QMenu* UserPassPopup = nullptr;
  WebPageView* WebBrowser1 = nullptr;
  QTimer* SourceCodeTimer = nullptr;
  QTimer* LinksTimer = nullptr;
  BookmarkForm* bookmarkForm_ = nullptr;
  FolderNameForm* folderNameForm_ = nullptr;
};

}  // namespace tessaly::gui
