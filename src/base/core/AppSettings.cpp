#include "AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tessaly {
namespace {

const QString kSection = QStringLiteral("SETTINGS");

QString withSlash(QString path) {
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

QString stripSlash(QString s) {
  while (s.endsWith(QLatin1Char('/'))) s.chop(1);
  return s;
}

}  // namespace

AppSettings::AppSettings(const HostOverrides& overrides) : notifier_(std::make_unique<SettingsNotifier>()) {
  const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  CurDir = withSlash(appDir);
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  DocumentsDir = withSlash(docs.isEmpty() ? appDir : docs);
  QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  SysHomePath = withSlash(home.isEmpty() ? appDir : home);
  CorvaneDir = SysHomePath + QStringLiteral("Corvane/");

  QString dataOverride = overrides.dataDir;
  if (dataOverride.isEmpty()) dataOverride = qEnvironmentVariable("TESSALY_DATA_DIR");
  if (!dataOverride.isEmpty()) {
    DataDir = withSlash(QDir(dataOverride).absolutePath());
  } else {
    QDir().mkpath(CorvaneDir);
    DataDir = CorvaneDir + QStringLiteral("Tessaly 2/");
  }
  QDir().mkpath(DataDir);

  WorkingDir = DocumentsDir;
  SoftIniFile = DataDir + QStringLiteral("Tessaly2.ini");
  BrowserCacheFolder = DataDir + QStringLiteral("BrowserCache");
  BookmarksFile = DataDir + QStringLiteral("bookmarks.txt");
  ReportsHTMLFile = DataDir + QStringLiteral("reports-preview.html");

  // An empty stored root counts as none, so the declared default (the real site) stands.
  auto resolve = [this](const QString& flag, const char* env, const TextSetting& key) {
    if (!flag.isEmpty()) return stripSlash(flag);
    const QString e = qEnvironmentVariable(env);
    if (!e.isEmpty()) return stripSlash(e);
    const QString ini = readString(key.name());
    if (!ini.isEmpty()) return stripSlash(ini);
    return key.defaultText();
  };
  hosts_.pinterest = resolve(overrides.pinterest, "TESSALY_PINTEREST_URL", setting::PinterestUrl);
  hosts_.trends = resolve(overrides.trends, "TESSALY_TRENDS_URL", setting::TrendsUrl);
  hosts_.keywordsEverywhere = resolve(overrides.keywordsEverywhere, "TESSALY_KE_URL", setting::KeUrl);
  hosts_.userAgents = resolve(overrides.userAgents, "TESSALY_USER_AGENTS_URL", setting::UserAgentsUrl);
  hosts_.shortlinkPrefix = resolve(overrides.shortlinkPrefix, "TESSALY_SHORTLINK_PREFIX", setting::ShortlinkPrefix);
  timeoutOverride_ = overrides.timeoutSeconds;
  proxyOverride_ = overrides.proxy.trimmed();
  hosts_.network = readNetworkOptions();
  // Direct: a write from any thread has reached hosts().network (and so the fetcher) before the
  // write returns.
  QObject::connect(
      notifier_.get(), &SettingsNotifier::changed, notifier_.get(),
      [this](const QString& key) {
        if (setting::affectsNetwork(key)) reloadNetwork();
      },
      Qt::DirectConnection);
}

AppSettings::~AppSettings() = default;

NetworkOptions AppSettings::readNetworkOptions() const {
  NetworkOptions n;
  n.timeoutSeconds = timeoutOverride_ > 0 ? timeoutOverride_ : value(setting::RequestTimeout);
  n.retryAfterMaxSeconds = value(setting::RetryAfterMax);
  n.failuresInRowMax = value(setting::FailuresInRowMax);
  n.proxy = proxyOverride_;
  n.proxySource = QStringLiteral("with --proxy");
  if (n.proxy.isEmpty()) {
    n.proxy = qEnvironmentVariable("TESSALY_PROXY").trimmed();
    n.proxySource = QStringLiteral("in TESSALY_PROXY");
  }
  if (n.proxy.isEmpty()) {
    n.proxy = value(setting::Proxy).trimmed();
    n.proxySource = QStringLiteral("in Settings");
  }
  n.proxyUser = value(setting::ProxyUsername).trimmed();
  n.proxyPassword = hosts_.network.proxyPassword;
  return n;
}

void AppSettings::reloadNetwork() { hosts_.network = readNetworkOptions(); }

bool AppSettings::iniExists() const { return QFileInfo::exists(SoftIniFile); }

// The separator a list-like setting's readers split at: the recent files go one a line, the
// rest (MyUsernames, MyDomains, a window's "<w>,<h>", a table's column line) by commas.
static QString listSeparator(const QString& key) {
  return key == setting::RecentFileList.name() ? QStringLiteral("\n") : QStringLiteral(",");
}

QString AppSettings::readString(const QString& key, const QString& defaultValue) const {
  if (SoftIniFile.isEmpty()) return defaultValue;
  QSettings ini(SoftIniFile, QSettings::IniFormat);
  const QVariant v = ini.value(kSection + QLatin1Char('/') + key, defaultValue);
  // A list typed into the file by hand with bare commas (MyUsernames=alice,bob) is one QSettings
  // reads as a list, whose toString() is empty. Its items (blanks around them already dropped) are
  // what the user listed, so they read as the text the setting's readers split again.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(listSeparator(key));
  return v.toString();
}

void AppSettings::writeString(const QString& key, const QString& value) const {
  QSettings ini(SoftIniFile, QSettings::IniFormat);
  ini.setValue(kSection + QLatin1Char('/') + key, value);
  ini.sync();
  Q_EMIT notifier_->changed(key);
}

void AppSettings::removeKey(const QString& key) const {
  QSettings ini(SoftIniFile, QSettings::IniFormat);
  ini.remove(kSection + QLatin1Char('/') + key);
  ini.sync();
  Q_EMIT notifier_->changed(key);
}

void AppSettings::SaveWorkingDir() const { setValue(setting::WorkingDir, WorkingDir); }

QString AppSettings::lastWorkingFolder() const {
  const QString stored = readString(setting::WorkingDir.name(), QStringLiteral("NONE"));
  return stored == QLatin1String("NONE") ? WorkingDir : stored;
}

void AppSettings::loadWorkingDir() {
  if (iniExists()) WorkingDir = readString(setting::WorkingDir.name(), DocumentsDir);
}

}  // namespace tessaly
