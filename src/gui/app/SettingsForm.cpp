#include "SettingsForm.h"

#include "app/SecretFileOffer.h"
#include "core/AppSettings.h"
#include "core/SecretStore.h"
#include "tracking/HistoryStore.h"
#include "tracking/MineRules.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessaly::gui {

SettingsForm::SettingsForm(AppSettings& settings, SecretStore& secrets, QWidget* parent)
    // A dialog of the main window, above it but never above its own questions (the keychain one).
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      settings_(settings),
      secrets_(secrets) {
  setObjectName(QStringLiteral("SettingsForm"));
  setWindowTitle(QStringLiteral("Settings"));
  setModal(true);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("SettingsTabControl"));

  auto* threadsPage = new QWidget(tabs_);
  auto* threadsLayout = new QFormLayout(threadsPage);
  NumThreadsCBX = new QComboBox(threadsPage);
  NumThreadsCBX->setObjectName(QStringLiteral("NumThreadsCBX"));
  for (int i = setting::NumThreads.min; i <= setting::NumThreads.max; ++i) NumThreadsCBX->addItem(QString::number(i));
  NumThreadsCBX->setCurrentText(QString::number(setting::NumThreads.defaultValue));
  threadsLayout->addRow(new QLabel(QStringLiteral("Number of download threads:"), threadsPage), NumThreadsCBX);
  // How requests reach the network sits with the download settings, below the thread count.
  auto* network = new QGroupBox(QStringLiteral("Network"), threadsPage);
  network->setObjectName(QStringLiteral("NetworkGroup"));
  auto* networkLayout = new QFormLayout(network);
  TimeoutSpin = new QSpinBox(network);
  TimeoutSpin->setObjectName(QStringLiteral("TimeoutSpin"));
  TimeoutSpin->setRange(setting::RequestTimeout.min, setting::RequestTimeout.max);
  TimeoutSpin->setSuffix(QStringLiteral(" s"));
  ProxyEdit = new QLineEdit(network);
  ProxyEdit->setObjectName(QStringLiteral("ProxyEdit"));
  ProxyEdit->setPlaceholderText(QStringLiteral("none, or http://host:port, https://..., socks5://..."));
  ProxyUserEdit = new QLineEdit(network);
  ProxyUserEdit->setObjectName(QStringLiteral("ProxyUserEdit"));
  ProxyPasswordEdit = new QLineEdit(network);
  ProxyPasswordEdit->setObjectName(QStringLiteral("ProxyPasswordEdit"));
  ProxyPasswordEdit->setEchoMode(QLineEdit::Password);
  networkLayout->addRow(new QLabel(QStringLiteral("Request time-out:"), network), TimeoutSpin);
  networkLayout->addRow(new QLabel(QStringLiteral("Proxy:"), network), ProxyEdit);
  networkLayout->addRow(new QLabel(QStringLiteral("Proxy username:"), network), ProxyUserEdit);
  networkLayout->addRow(new QLabel(QStringLiteral("Proxy password:"), network), ProxyPasswordEdit);
  threadsLayout->addRow(network);
  tabs_->addTab(threadsPage, QStringLiteral("Downloading Threads"));

  auto* loginPage = new QWidget(tabs_);
  auto* loginLayout = new QFormLayout(loginPage);
  EmailEdit = new QLineEdit(loginPage);
  EmailEdit->setObjectName(QStringLiteral("EmailEdit"));
  PasswordEdit = new QLineEdit(loginPage);
  PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
  PasswordEdit->setEchoMode(QLineEdit::Password);
  loginLayout->addRow(new QLabel(QStringLiteral("Pinterest Username:"), loginPage), EmailEdit);
  loginLayout->addRow(new QLabel(QStringLiteral("Pinterest Password:"), loginPage), PasswordEdit);
  passwordNote_ = new QLabel(QStringLiteral("(note: your password is encrypted)"), loginPage);
  passwordNote_->setObjectName(QStringLiteral("PasswordNoteLabel"));
  loginLayout->addRow(passwordNote_);
  keychainNotice_ = new QLabel(
      QStringLiteral("No system keychain is available: the password is kept only until Tessaly closes."), loginPage);
  keychainNotice_->setObjectName(QStringLiteral("KeychainNoticeLabel"));
  keychainNotice_->setWordWrap(true);
  loginLayout->addRow(keychainNotice_);
  KeApiKeyEdit = new QLineEdit(loginPage);
  KeApiKeyEdit->setObjectName(QStringLiteral("KeApiKeyEdit"));
  KeApiKeyEdit->setEchoMode(QLineEdit::Password);
  loginLayout->addRow(new QLabel(QStringLiteral("Keywords Everywhere API Key:"), loginPage), KeApiKeyEdit);
  tabs_->addTab(loginPage, QStringLiteral("Pinterest Login"));

  auto* trackingPage = new QWidget(tabs_);
  auto* trackingLayout = new QFormLayout(trackingPage);
  MyUsernamesEdit = new QLineEdit(trackingPage);
  MyUsernamesEdit->setObjectName(QStringLiteral("MyUsernamesEdit"));
  MyUsernamesEdit->setPlaceholderText(QStringLiteral("your Pinterest usernames, separated by commas"));
  MyDomainsEdit = new QLineEdit(trackingPage);
  MyDomainsEdit->setObjectName(QStringLiteral("MyDomainsEdit"));
  MyDomainsEdit->setPlaceholderText(QStringLiteral("your sites, e.g. shop.com, blog.shop.com"));
  HistoryUrlEdit = new QLineEdit(trackingPage);
  HistoryUrlEdit->setObjectName(QStringLiteral("HistoryUrlEdit"));
  HistoryUrlEdit->setPlaceholderText(QStringLiteral("History.sqlite in the data folder, or postgresql://user@host/db"));
  HistoryPasswordEdit = new QLineEdit(trackingPage);
  HistoryPasswordEdit->setObjectName(QStringLiteral("HistoryPasswordEdit"));
  HistoryPasswordEdit->setEchoMode(QLineEdit::Password);
  trackingLayout->addRow(new QLabel(QStringLiteral("My usernames:"), trackingPage), MyUsernamesEdit);
  trackingLayout->addRow(new QLabel(QStringLiteral("My domains:"), trackingPage), MyDomainsEdit);
  trackingLayout->addRow(new QLabel(QStringLiteral("History store:"), trackingPage), HistoryUrlEdit);
  trackingLayout->addRow(new QLabel(QStringLiteral("History store password:"), trackingPage), HistoryPasswordEdit);
  tabs_->addTab(trackingPage, QStringLiteral("Tracking"));

  // Requests made before the dialog is first shown already need the proxy password; the keychain
  // is only asked when a proxy is configured.
  if (!settings_.hosts().network.proxy.isEmpty() && !settings_.value(setting::ProxyUsername).isEmpty())
    settings_.setProxyPassword(secrets_.read(kProxyPasswordAccount));

  auto* applyBtn = new QPushButton(QStringLiteral("Apply"), this);
  applyBtn->setObjectName(QStringLiteral("ApplyBtn"));
  applyBtn->setDefault(true);
  auto* closeBtn = new QPushButton(QStringLiteral("Close"), this);
  closeBtn->setObjectName(QStringLiteral("CloseBtn"));
  connect(applyBtn, &QPushButton::clicked, this, &SettingsForm::ApplyBtnClick);
  connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(applyBtn);
  buttons->addWidget(closeBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
  keepContentReadable();
}

void SettingsForm::keepContentReadable() {
  // Left to themselves the fields shrink to a few characters and the tab bar to scroll arrows,
  // and a window system may well open the dialog that small: the content sets the floor.
  tabs_->setUsesScrollButtons(false);
  const QFontMetrics fm = fontMetrics();
  const int field = fm.averageCharWidth() * 28;
  for (QLineEdit* edit : {EmailEdit, PasswordEdit, KeApiKeyEdit, ProxyUserEdit, ProxyPasswordEdit, HistoryPasswordEdit})
    edit->setMinimumWidth(field);
  for (QLineEdit* edit : {ProxyEdit, MyUsernamesEdit, MyDomainsEdit, HistoryUrlEdit})
    edit->setMinimumWidth(std::max(field, fm.horizontalAdvance(edit->placeholderText()) + fm.averageCharWidth() * 4));
  // Measured with the style's fonts and margins in place: before polishing the hint is smaller
  // than what the shown dialog needs, and a size chosen from it comes out squeezed.
  // The pages' layouts are settled innermost first, or a page still reports the size it had
  // before its fields were widened.
  ensurePolished();
  const QList<QLayout*> layouts = findChildren<QLayout*>();
  for (auto it = layouts.crbegin(); it != layouts.crend(); ++it) {
    (*it)->invalidate();
    (*it)->activate();
  }
  layout()->invalidate();
  layout()->activate();
  setMinimumSize(minimumSizeHint());
}

void SettingsForm::setPage(Page page) { tabs_->setCurrentIndex(page); }

void SettingsForm::loadValues() {
  if (settings_.iniExists()) {
    const QString user = settings_.value(setting::PinterestUsername);
    if (!user.isEmpty()) EmailEdit->setText(user);
  }
  // The setting stands for a missing file itself (its default), so a choice left by a Close
  // without Apply never outlives the dialog.
  const int index = NumThreadsCBX->findText(QString::number(settings_.value(setting::NumThreads)));
  if (index >= 0) NumThreadsCBX->setCurrentIndex(index);
  // The password does not live in the settings file, so it is looked up whether or not the
  // file exists.
  const QString password = secrets_.read(kPinterestPasswordAccount);
  if (!password.isEmpty()) PasswordEdit->setText(password);

  TimeoutSpin->setValue(settings_.value(setting::RequestTimeout));
  ProxyEdit->setText(settings_.value(setting::Proxy));
  ProxyUserEdit->setText(settings_.value(setting::ProxyUsername));
  ProxyPasswordEdit->setText(secrets_.read(kProxyPasswordAccount));
  // Older versions kept the key in the settings file; the keychain copy wins once there is one.
  const QString keKey = secrets_.read(kKeywordsEverywhereAccount);
  KeApiKeyEdit->setText(keKey.isEmpty() ? settings_.value(setting::LegacyKeApiKey).trimmed() : keKey);

  const tracking::MineRules mine = tracking::MineRules::fromSettings(settings_);
  MyUsernamesEdit->setText(mine.usernames().join(QStringLiteral(", ")));
  MyDomainsEdit->setText(mine.domains().join(QStringLiteral(", ")));
  HistoryUrlEdit->setText(settings_.value(setting::HistoryUrl));
  HistoryPasswordEdit->setText(secrets_.read(kHistoryPasswordAccount));

  const bool keychain = secrets_.available();
  passwordNote_->setVisible(keychain);
  if (!keychain) keychainNotice_->setText(secretKeepingNotice(secrets_));
  keychainNotice_->setVisible(!keychain);
}

void SettingsForm::ApplyBtnClick() {
  // A password typed into the history store's address would sit in the settings file in the
  // clear: it moves to the password field, and from there to the secret store.
  QString urlPassword;
  HistoryUrlEdit->setText(tracking::HistoryStore::withoutPassword(HistoryUrlEdit->text(), &urlPassword));
  if (!urlPassword.isEmpty()) HistoryPasswordEdit->setText(urlPassword);
  const bool anySecret = !PasswordEdit->text().trimmed().isEmpty() || !ProxyPasswordEdit->text().isEmpty() ||
                         !KeApiKeyEdit->text().trimmed().isEmpty() || !HistoryPasswordEdit->text().isEmpty();
  if (anySecret && port_) offerSecretFile(secrets_, *port_);
  settings_.setValue(setting::PinterestUsername, EmailEdit->text().trimmed());
  // Where an earlier build kept the password; cleared on every Apply so no copy lingers on disk.
  settings_.remove(setting::LegacyPinterestPassword);
  secrets_.write(kPinterestPasswordAccount, PasswordEdit->text().trimmed());
  settings_.setValue(setting::NumThreads, NumThreadsCBX->currentText().toInt());
  // Each network write is announced, and AppSettings re-reads the options requests use.
  settings_.setValue(setting::RequestTimeout, TimeoutSpin->value());
  settings_.setValue(setting::Proxy, ProxyEdit->text().trimmed());
  settings_.setValue(setting::ProxyUsername, ProxyUserEdit->text().trimmed());
  // The keychain is left alone when the proxy password did not change.
  if (ProxyPasswordEdit->text() != secrets_.read(kProxyPasswordAccount))
    secrets_.write(kProxyPasswordAccount, ProxyPasswordEdit->text());
  if (KeApiKeyEdit->text().trimmed() != secrets_.read(kKeywordsEverywhereAccount))
    secrets_.write(kKeywordsEverywhereAccount, KeApiKeyEdit->text().trimmed());
  settings_.remove(setting::LegacyKeApiKey);
  tracking::MineRules::save(settings_, tracking::MineRules::entries(MyUsernamesEdit->text()),
                            tracking::MineRules::entries(MyDomainsEdit->text()));
  settings_.setValue(setting::HistoryUrl, HistoryUrlEdit->text().trimmed());
  if (HistoryPasswordEdit->text() != secrets_.read(kHistoryPasswordAccount))
    secrets_.write(kHistoryPasswordAccount, HistoryPasswordEdit->text());
  // Requests from now on use what was applied.
  settings_.setProxyPassword(ProxyPasswordEdit->text());
  Q_EMIT secretsApplied();
  accept();
}

void SettingsForm::centreOnParent() {
  QWidget* main = parentWidget();
  if (!main) return;
  const QRect m = main->frameGeometry();
  const QRect f = frameGeometry();
  move(m.left() + m.width() / 2 - f.width() / 2, m.top() + m.height() / 2 - f.height() / 2);
}

void SettingsForm::showEvent(QShowEvent* event) {
  loadValues();
  // The notes just shown or hidden may ask for more room than the dialog was given.
  layout()->activate();
  setMinimumSize(minimumSizeHint());
  if (width() < minimumWidth() || height() < minimumHeight()) resize(size().expandedTo(minimumSize()));
  QDialog::showEvent(event);
  centreOnParent();
}

}  // namespace tessaly::gui
