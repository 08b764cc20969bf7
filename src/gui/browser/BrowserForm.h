#pragma once
// "Data Extraction Browser": the window in which the user signs in to their own Pinterest account,
// and through whose page view the trends pages are read. Every completed page is read back a
// moment later; a page showing the signed-in marker sets the session's sign-in flag for good.
#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QTimer;

namespace tessaly {
class AppSettings;
class SecretStore;
class UserPort;
struct RunState;
struct ToolState;
}  // namespace tessaly

namespace tessaly::gui {

class WebPageView;

class BrowserForm : public QDialog {
  Q_OBJECT
public:
  // All must outlive the window. `openSettings` shows the settings window modally.
  BrowserForm(AppSettings& settings, SecretStore& secrets, UserPort& port, RunState& run, ToolState& state,
              std::function<void()> openSettings, QWidget* parent = nullptr);
  ~BrowserForm() override;

  WebPageView* view() const { return WebBrowser2; }
  QCheckBox* autoCloseBox() const { return AutoCloseCB; }
  // The sign-in page of the Pinterest site, returning to the trends site.
  QUrl loginUrl() const;

  // The source of the last page read; set with isDoneLoaded once a page has been read.
  QString sourceCode;
  bool isDoneLoaded = false;
  // Set on every completed navigation.
  bool BrowserDone = false;

  // The help menu's window: shown beside the main window, on the sign-in page when nothing has been
  // loaded yet.
  void showForUser();
  // Shows the window modally for a sign-in and returns when it closes. When the sign-in page
  // itself does not load, the window closes at once, signInFailure holds the browser's error and
  // the window stays open (not modally) with the state line, so the user sees what went wrong.
  void runSignIn();
  // The browser's error for the last sign-in page; empty when it loaded (or no sign-in was run).
  QString signInFailure;
  // The line above the page that says why a trends run could not go on; hidden when empty.
  QLabel* stateLabel() const { return StateLabel; }
  void showState(const QString& text);
  // Replaces how runSignIn waits (tests stand in for the user).
  std::function<void()> signInHook;

public Q_SLOTS:
  void CopyUsernameBtnClick();
  void CopyPasswordBtnClick();
  void OpenSettingsBtnClick();
  void ClearCacheBtnClick();
  void AbortBtnClick();
  void LoginPageBtnClick();
  void SourceTimerTimer();

Q_SIGNALS:
  // A page has been read into sourceCode.
  void sourceRead();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void webBrowserNavigateComplete();

  AppSettings& settings_;
  SecretStore& secrets_;
  UserPort& port_;
  RunState& run_;
  ToolState& state_;
  std::function<void()> openSettings_;
  WebPageView* WebBrowser2 = nullptr;
  QCheckBox* AutoCloseCB = nullptr;
  QLabel* StateLabel = nullptr;
  QTimer* SourceTimer = nullptr;
  QWidget* AbortBtn = nullptr;
  // Bumped by every completed navigation, so a reading started for an older page is dropped.
  quint64 pageSerial_ = 0;
};

}  // namespace tessaly::gui
