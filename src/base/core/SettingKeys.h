#pragma once
// Every fixed key of the settings file (section "SETTINGS"): its type, its default and, for a
// number, the range a stored value must lie in. Readers and writers name a declaration here, never
// the key's text, so the window, tessaly-cli and the tools cannot drift apart on a key, a default
// or a range. AppSettings::value / setValue read and write them.
//
// Keys made per window or per table are families kept by their owners: "<window>Size" and
// "<window>Maximized" (gui WindowSizes), each grid's column line under the grid's name
// (GridCatalogue).
#include "core/NetworkOptions.h"

#include <QString>

namespace tessaly {

// A whole number. Stored as its decimal text; a stored text that is not a whole number (spaces
// around it allowed), or one outside [min, max], reads as the default.
struct IntSetting {
  const char* key;
  int defaultValue;
  int min;
  int max;

  QString name() const { return QString::fromLatin1(key); }
  bool inRange(int value) const { return value >= min && value <= max; }
  int parse(const QString& stored) const;
  QString format(int value) const { return QString::number(value); }
};

// On or off. Written as onText or offText; read as on from "1", "true", "yes", "on" and as off
// from "0", "false", "no", "off" (any case, spaces around ignored); anything else, or nothing,
// reads as the default.
struct BoolSetting {
  const char* key;
  bool defaultValue;
  const char* onText;
  const char* offText;

  QString name() const { return QString::fromLatin1(key); }
  bool parse(const QString& stored) const;
  QString format(bool on) const { return QString::fromLatin1(on ? onText : offText); }
};

// Free text, stored as given. An absent key reads as the default; a stored empty text stays empty.
struct TextSetting {
  const char* key;
  const char* defaultValue = "";

  QString name() const { return QString::fromLatin1(key); }
  QString defaultText() const { return QString::fromLatin1(defaultValue); }
};

namespace setting {

// Downloads and the network. The time-out's range is the one the settings window and
// tessaly-cli's --timeout both offer.
inline constexpr IntSetting NumThreads{"NumThreads", 5, 1, 15};
inline constexpr IntSetting RequestTimeout{"RequestTimeout", NetworkOptions::defaultTimeoutSeconds, 1, 3600};
inline constexpr IntSetting RetryAfterMax{"RetryAfterMax", NetworkOptions::defaultRetryAfterMaxSeconds, 1, 3600};
inline constexpr IntSetting FailuresInRowMax{"FailuresInRowMax", NetworkOptions::defaultFailuresInRowMax, 1, 1000};
inline constexpr TextSetting Proxy{"Proxy"};
inline constexpr TextSetting ProxyUsername{"ProxyUsername"};

// The service roots; a command-line flag or environment variable goes before them.
inline constexpr TextSetting PinterestUrl{"PinterestUrl", "https://www.pinterest.com"};
inline constexpr TextSetting TrendsUrl{"TrendsUrl", "https://trends.pinterest.com"};
inline constexpr TextSetting KeUrl{"KeUrl", "https://api.keywordseverywhere.com"};
inline constexpr TextSetting UserAgentsUrl{"UserAgentsUrl", "https://jnrbsn.github.io/user-agents/user-agents.json"};
inline constexpr TextSetting ShortlinkPrefix{"ShortlinkPrefix", "https://pin.it"};

// Files and exports.
inline constexpr TextSetting WorkingDir{"WorkingDir"};
inline constexpr TextSetting RecentFileList{"RecentFiles"};
inline constexpr BoolSetting CsvFormulaGuard{"CsvFormulaGuard", true, "1", "0"};
inline constexpr BoolSetting CsvPlainNumbers{"CsvPlainNumbers", false, "1", "0"};

// The login; its password lives in the secret store.
inline constexpr TextSetting PinterestUsername{"PinterestUsername"};

// Window options.
inline constexpr BoolSetting BrowserAutoClose{"AutoCloseCB", true, "true", "false"};
inline constexpr BoolSetting BrowserAllowOtherSites{"BrowserAllowOtherSites", false, "true", "false"};
inline constexpr BoolSetting ChartBars{"BarsCBX", true, "1", "0"};

// Tracking.
inline constexpr TextSetting HistoryUrl{"HistoryUrl"};
inline constexpr TextSetting MyUsernames{"MyUsernames"};
inline constexpr TextSetting MyDomains{"MyDomains"};

// Where earlier builds kept secrets in the file: read only to move them to the secret store, then
// removed.
inline constexpr TextSetting LegacyPinterestPassword{"PinterestPassword"};
inline constexpr TextSetting LegacyKeApiKey{"ApiKeyEdit"};

// The keys whose change alters how requests reach the network.
bool affectsNetwork(const QString& key);

}  // namespace setting
}  // namespace tessaly
