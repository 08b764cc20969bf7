#pragma once
// The settings dialog: the download thread count, the Pinterest login, the network (request
// time-out, proxy) and tracking (which items are mine, where the history is kept). Names, counts
// and addresses go to the settings file; passwords go to the secret store only.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace tessaly {
class AppSettings;
class SecretStore;
class UserPort;
}  // namespace tessaly

namespace tessaly::gui {

class SettingsForm : public QDialog {
  Q_OBJECT
public:
  enum Page { DownloadingThreadsPage = 0, PinterestLoginPage = 1, TrackingPage = 2 };

  SettingsForm(AppSettings& settings, SecretStore& secrets, QWidget* parent = nullptr);

  // The dialog opens on the tab it showed last; callers that want a given tab pick it first.
  void setPage(Page page);
  // Who asks whether secrets may go to a file when no keychain answers; without one they are
  // kept for the session only.
  void setPort(UserPort* port) { port_ = port; }

Q_SIGNALS:
  // Apply wrote the secrets (the Keywords Everywhere key among them).
  void secretsApplied();

public Q_SLOTS:
  void ApplyBtnClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void loadValues();
  void centreOnParent();
  // The smallest size at which every field and tab caption can be read.
  void keepContentReadable();

  AppSettings& settings_;
  SecretStore& secrets_;
  UserPort* port_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QComboBox* NumThreadsCBX = nullptr;
  QLineEdit* EmailEdit = nullptr;
  QLineEdit* PasswordEdit = nullptr;
  QLabel* passwordNote_ = nullptr;
  QLineEdit* KeApiKeyEdit = nullptr;
  QLabel* keychainNotice_ = nullptr;
  QSpinBox* TimeoutSpin = nullptr;
  QLineEdit* ProxyEdit = nullptr;
  QLineEdit* ProxyUserEdit = nullptr;
  QLineEdit* ProxyPasswordEdit = nullptr;
  QLineEdit* MyUsernamesEdit = nullptr;
  QLineEdit* MyDomainsEdit = nullptr;
  QLineEdit* HistoryUrlEdit = nullptr;
  QLineEdit* HistoryPasswordEdit = nullptr;
};

}  // namespace tessaly::gui
