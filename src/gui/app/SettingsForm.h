#pragma once
// The settings dialog: the download thread count, the Pinterest login and the network (request
// time-out, proxy). Names, counts and addresses go to the settings file; passwords go to the
// secret store only.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace tessaly {
class AppSettings;
class SecretStore;
}  // namespace tessaly

namespace tessaly::gui {

class SettingsForm : public QDialog {
  Q_OBJECT
public:
  enum Page { DownloadingThreadsPage = 0, PinterestLoginPage = 1 };

  SettingsForm(AppSettings& settings, SecretStore& secrets, QWidget* parent = nullptr);

  // The dialog opens on the tab it showed last; callers that want a given tab pick it first.
  void setPage(Page page);

public Q_SLOTS:
  void ApplyBtnClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void loadValues();
  void centreOnParent();

  AppSettings& settings_;
  SecretStore& secrets_;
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
};

}  // namespace tessaly::gui
