#pragma once
// The per-user folders, the settings file (section "SETTINGS") and the service hosts.
// The settings file is read on every call and written at once, never cached, so two windows
// (or the window and the command-line program) always see the same values. The fixed keys are
// declared in SettingKeys.h; every write is announced by notifier().
#include "core/NetworkOptions.h"
#include "core/SettingKeys.h"
#include "core/SettingsNotifier.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tessaly {

struct Hosts {
  QString pinterest;        // web site root, no trailing "/"
  QString trends;           // Pinterest Trends root
  QString keywordsEverywhere;
  QString userAgents;       // public JSON list of browser user agents
  QString shortlinkPrefix;  // scheme and host of short pin links
  // Travels with the hosts so every fetcher built on them honours it; AppSettings keeps it current.
  NetworkOptions network;
};

// Overrides given on a command line; empty (or 0) means "not given".
struct HostOverrides {
  QString pinterest, trends, keywordsEverywhere, userAgents, shortlinkPrefix, dataDir;
  int timeoutSeconds = 0;  // --timeout
  QString proxy;           // --proxy
};

class AppSettings {
public:
  // Lays out the folders (creating CorvaneDir and DataDir when missing) and resolves hosts:
  // command-line override, then environment variable, then the ini key, then the real site.
  explicit AppSettings(const HostOverrides& overrides = {});
  ~AppSettings();
  // The notifier's connections hold on to this object.
  AppSettings(const AppSettings&) = delete;
  AppSettings& operator=(const AppSettings&) = delete;

  // Folders end with "/".
  QString CurDir;
  QString DocumentsDir;
  QString SysHomePath;
  QString CorvaneDir;
  QString DataDir;
  QString WorkingDir;
  QString SoftIniFile;
  QString BrowserCacheFolder;
  QString BookmarksFile;
  QString ReportsHTMLFile;

  const Hosts& hosts() const { return hosts_; }

  bool iniExists() const;

  // A declared setting as its declaration reads it (the default when absent or not valid).
  int value(const IntSetting& s) const { return s.parse(readString(s.name())); }
  bool value(const BoolSetting& s) const { return s.parse(readString(s.name())); }
  QString value(const TextSetting& s) const { return readString(s.name(), s.defaultText()); }
  // Writes the declared setting in its stored form and announces the change.
  void setValue(const IntSetting& s, int v) const { writeString(s.name(), s.format(v)); }
  void setValue(const BoolSetting& s, bool on) const { writeString(s.name(), s.format(on)); }
  void setValue(const TextSetting& s, const QString& text) const { writeString(s.name(), text); }
  template <typename Setting>
  void remove(const Setting& s) const { removeKey(s.name()); }

  // By key text: for the families of keys made per window or per table (SettingKeys.h).
  QString readString(const QString& key, const QString& defaultValue = {}) const;
  void writeString(const QString& key, const QString& value) const;
  void removeKey(const QString& key) const;

  // Emits changed(key) after every write and removal through this object.
  SettingsNotifier& notifier() const { return *notifier_; }

  // Time-outs and proxy: the command-line override, then (proxy only) TESSALY_PROXY, then the
  // settings RequestTimeout, RetryAfterMax, Proxy, ProxyUsername. The password is not read here:
  // whoever holds the secret store hands it over with setProxyPassword(). hosts().network is
  // re-read whenever one of those settings is written, keeping the password already given.
  NetworkOptions readNetworkOptions() const;
  void setProxyPassword(const QString& password) { hosts_.network.proxyPassword = password; }
  // For tests and callers that build their options themselves.
  void setNetwork(const NetworkOptions& options) { hosts_.network = options; }

  // setting::NumThreads.
  int GetNumThreads() const { return value(setting::NumThreads); }
  // setting::CsvFormulaGuard: CSV/TXT exports defuse cells a spreadsheet would run as formulas.
  bool CsvFormulaGuard() const { return value(setting::CsvFormulaGuard); }
  // setting::CsvPlainNumbers: CSV/TXT exports write counts without thousands commas.
  bool CsvPlainNumbers() const { return value(setting::CsvPlainNumbers); }
  void SaveWorkingDir() const;
  // The folder "Open last working folder" opens: the stored one, or WorkingDir when none is stored.
  QString lastWorkingFolder() const;
  // Reads the stored "WorkingDir" into WorkingDir when the settings file exists.
  void loadWorkingDir();

private:
  void reloadNetwork();

  std::unique_ptr<SettingsNotifier> notifier_;
  Hosts hosts_;
  int timeoutOverride_ = 0;
  QString proxyOverride_;
};

}  // namespace tessaly
