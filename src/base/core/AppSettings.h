#pragma once
// The per-user folders, the settings file (section "SETTINGS") and the service hosts.
// The settings file is read on every call and written at once, never cached, so two windows
// (or the window and the command-line program) always see the same values.
#include "core/NetworkOptions.h"

#include <QString>
#include <QStringList>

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
  QString readString(const QString& key, const QString& defaultValue = {}) const;
  void writeString(const QString& key, const QString& value) const;
  void removeKey(const QString& key) const;

  // Time-outs and proxy: the command-line override, then (proxy only) TESSALY_PROXY, then the
  // ini keys "RequestTimeout", "RetryAfterMax", "Proxy", "ProxyUsername". The password is not
  // read here: whoever holds the secret store hands it over with setProxyPassword().
  NetworkOptions readNetworkOptions() const;
  // Re-reads the network keys into hosts().network (after the settings window applied them),
  // keeping the proxy password already given.
  void reloadNetwork();
  void setProxyPassword(const QString& password) { hosts_.network.proxyPassword = password; }
  // For tests and callers that build their options themselves.
  void setNetwork(const NetworkOptions& options) { hosts_.network = options; }

  // "NumThreads": 1..15 as stored; 5 when absent or not a whole number.
  int GetNumThreads() const;
  // "CsvFormulaGuard": CSV/TXT exports defuse cells a spreadsheet would run as formulas; on
  // unless the key says "0", "false", "no" or "off".
  bool CsvFormulaGuard() const;
  // "CsvPlainNumbers": CSV/TXT exports write counts without thousands commas; off unless the
  // key says "1", "true", "yes" or "on".
  bool CsvPlainNumbers() const;
  void SaveWorkingDir() const;
  // The folder "Open last working folder" opens: the stored one, or WorkingDir when none is stored.
  QString lastWorkingFolder() const;
  // Reads the stored "WorkingDir" into WorkingDir when the settings file exists.
  void loadWorkingDir();

private:
  Hosts hosts_;
  int timeoutOverride_ = 0;
  QString proxyOverride_;
};

}  // namespace tessaly
