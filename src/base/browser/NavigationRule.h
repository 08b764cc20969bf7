#pragma once
// Where a page the browser search window is asked to show belongs. The embedded engine is kept
// for Pinterest's own pages; anything else goes to the desktop's browser unless the user has
// allowed other sites in the window. Pure rules, so they are tested from tables.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tessaly {

enum class NavigationPlace {
  Here,           // the embedded view shows it
  SystemBrowser,  // handed to the desktop's browser (http and https only)
  Refused,        // neither: a scheme no browser of the program opens
};

// The hosts counted as Pinterest's: the configured web site root, the trends root and the short
// link prefix (each with its sub-domains), and Pinterest's regional sites ("pinterest.co.uk",
// "de.pinterest.com", ...).
struct PinterestHosts {
  QStringList configured;  // host names taken from the settings' addresses, lower case

  static PinterestHosts fromRoots(const QStringList& roots);
  bool covers(const QString& host) const;
};

// True for "pinterest" followed by one of the public endings Pinterest's regional sites use
// ("com", "co.uk", "com.au", "de", ...), or any sub-domain of such a host.
bool IsPinterestSiteHost(const QString& host);

// The rule for a main-frame navigation of the browser search window. Page-internal addresses
// (about:, data:, blob:) stay; http and https stay when the host is Pinterest's or other sites
// are allowed, else they go to the desktop's browser; every other scheme is refused.
NavigationPlace PlaceForNavigation(const QUrl& url, const PinterestHosts& hosts, bool allowOtherSites);

}  // namespace tessaly
