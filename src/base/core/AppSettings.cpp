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

AppSettings::AppSettings(const HostOverrides& overrides) {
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

  auto resolve = [this](const QString& flag, const char* env, const QString& key, const QString& real) {
    if (!flag.isEmpty()) return stripSlash(flag);
    const QString e = qEnvironmentVariable(env);
    if (!e.isEmpty()) return stripSlash(e);
    const QString ini = readString(key);
    if (!ini.isEmpty()) return stripSlash(ini);
    return real;
  };
  hosts_.pinterest = resolve(overrides.pinterest, "TESSALY_PINTEREST_URL", QStringLiteral("PinterestUrl"),
                             QStringLiteral("https://www.pinterest.com"));
  hosts_.trends = resolve(overrides.trends, "TESSALY_TRENDS_URL", QStringLiteral("TrendsUrl"),
                          QStringLiteral("https://trends.pinterest.com"));
  hosts_.keywordsEverywhere = resolve(overrides.keywordsEverywhere, "TESSALY_KE_URL", QStringLiteral("KeUrl"),
                                      QStringLiteral("https://api.keywordseverywhere.com"));
  hosts_.userAgents = resolve(overrides.userAgents, "TESSALY_USER_AGENTS_URL", QStringLiteral("UserAgentsUrl"),
                              QStringLiteral("https://jnrbsn.github.io/user-agents/user-agents.json"));
  hosts_.shortlinkPrefix = resolve(overrides.shortlinkPrefix, "TESSALY_SHORTLINK_PREFIX",
                                   QStringLiteral("ShortlinkPrefix"), QStringLiteral("https://pin.it"));
  timeoutOverride_ = overrides.timeoutSeconds;
  proxyOverride_ = overrides.proxy.trimmed();
  hosts_.network = readNetworkOptions();
}

NetworkOptions AppSettings::readNetworkOptions() const {
  NetworkOptions n;
  auto wholeSeconds = [this](const QString& key, int fallback) {
    bool ok = false;
    const int v = readString(key).trimmed().toInt(&ok);
    return ok && v > 0 ? v : fallback;
  };
  n.timeoutSeconds = timeoutOverride_ > 0 ? timeoutOverride_
                                          : wholeSeconds(QStringLiteral("RequestTimeout"),
                                                         NetworkOptions::defaultTimeoutSeconds);
  n.retryAfterMaxSeconds =
      wholeSeconds(QStringLiteral("RetryAfterMax"), NetworkOptions::defaultRetryAfterMaxSeconds);
  n.proxy = proxyOverride_;
  n.proxySource = QStringLiteral("with --proxy");
  if (n.proxy.isEmpty()) {
    n.proxy = qEnvironmentVariable("TESSALY_PROXY").trimmed();
    n.proxySource = QStringLiteral("in TESSALY_PROXY");
  }
  if (n.proxy.isEmpty()) {
    n.proxy = readString(QStringLiteral("Proxy")).trimmed();
    n.proxySource = QStringLiteral("in Settings");
  }
  n.proxyUser = readString(QStringLiteral("ProxyUsername")).trimmed();
  n.proxyPassword = hosts_.network.proxyPassword;
  return n;
}

void AppSettings::reloadNetwork() { hosts_.network = readNetworkOptions(); }

bool AppSettings::iniExists() const { return QFileInfo::exists(SoftIniFile); }

QString AppSettings::readString(const QString& key, const QString& defaultValue) const {
  if (SoftIniFile.isEmpty()) return defaultValue;
  QSettings ini(SoftIniFile, QSettings::IniFormat);
  return ini.value(kSection + QLatin1Char('/') + key, defaultValue).toString();
}

void AppSettings::writeString(const QString& key, const QString& value) const {
  QSettings ini(SoftIniFile, QSettings::IniFormat);
  ini.setValue(kSection + QLatin1Char('/') + key, value);
  ini.sync();
}

void AppSettings::removeKey(const QString& key) const {
  QSettings ini(SoftIniFile, QSettings::IniFormat);
  ini.remove(kSection + QLatin1Char('/') + key);
  ini.sync();
}

int AppSettings::GetNumThreads() const {
  bool ok = false;
  const int n = readString(QStringLiteral("NumThreads"), QStringLiteral("5")).trimmed().toInt(&ok);
  return ok ? n : 5;
}

bool AppSettings::CsvFormulaGuard() const {
  const QString v = readString(QStringLiteral("CsvFormulaGuard"), QStringLiteral("1")).trimmed().toLower();
  return v != QLatin1String("0") && v != QLatin1String("false") && v != QLatin1String("no") &&
         v != QLatin1String("off");
}

bool AppSettings::CsvPlainNumbers() const {
  const QString v = readString(QStringLiteral("CsvPlainNumbers"), QStringLiteral("0")).trimmed().toLower();
  return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("on");
}

void AppSettings::SaveWorkingDir() const { writeString(QStringLiteral("WorkingDir"), WorkingDir); }

QString AppSettings::lastWorkingFolder() const {
  const QString stored = readString(QStringLiteral("WorkingDir"), QStringLiteral("NONE"));
  return stored == QLatin1String("NONE") ? WorkingDir : stored;
}

void AppSettings::loadWorkingDir() {
  if (iniExists()) WorkingDir = readString(QStringLiteral("WorkingDir"), DocumentsDir);
}

}  // namespace tessaly
