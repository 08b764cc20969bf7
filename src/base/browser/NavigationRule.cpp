/*
 * Decides where a main-frame navigation goes, by its scheme and then its host. Host names are
 * trimmed, lower-cased and stripped of trailing dots. They are then matched, each with its
 * sub-domains, against the picture host, the fixed regional endings and the hosts taken from the
 * configured roots. PinterestHosts is built once from the settings' roots with fromRoots and then
 * passed into PlaceForNavigation for each navigation.
 */
#include "browser/NavigationRule.h"

namespace tessaly {
namespace {

// The endings of Pinterest's own sites: the main one, its country sites and its picture host's.
const QStringList& pinterestEndings() {
  static const QStringList endings = {
      QStringLiteral("com"),    QStringLiteral("at"),     QStringLiteral("ca"),     QStringLiteral("ch"),
      QStringLiteral("cl"),     QStringLiteral("co.kr"),  QStringLiteral("co.uk"),  QStringLiteral("com.au"),
      QStringLiteral("com.mx"), QStringLiteral("de"),     QStringLiteral("dk"),     QStringLiteral("es"),
      QStringLiteral("fr"),     QStringLiteral("ie"),     QStringLiteral("it"),     QStringLiteral("jp"),
      QStringLiteral("nz"),     QStringLiteral("ph"),     QStringLiteral("pt"),     QStringLiteral("ru"),
      QStringLiteral("se"),
  };
  return endings;
}

// A dot must come before the domain, so "a.pinterest.com" matches "pinterest.com" but
// "xpinterest.com" does not. An empty domain matches nothing.
bool isSameOrSubdomain(const QString& host, const QString& domain) {
  if (domain.isEmpty()) return false;
  return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

QString normalisedHost(QString host) {
  host = host.trimmed().toLower();
  // "www.pinterest.com." is the same host as "www.pinterest.com".
  while (host.endsWith(QLatin1Char('.'))) host.chop(1);
  return host;
}

}  // namespace

PinterestHosts PinterestHosts::fromRoots(const QStringList& roots) {
  PinterestHosts hosts;
  for (const QString& root : roots) {
    const QString host = normalisedHost(QUrl(root.trimmed()).host());
    if (!host.isEmpty() && !hosts.configured.contains(host)) hosts.configured << host;
  }
  return hosts;
}

bool PinterestHosts::covers(const QString& rawHost) const {
  const QString host = normalisedHost(rawHost);
  // A host that is empty after trimming and trailing-dot removal is never covered.
  if (host.isEmpty()) return false;
  if (IsPinterestSiteHost(host)) return true;
  for (const QString& c : configured)
    if (isSameOrSubdomain(host, c)) return true;
  return false;
}

bool IsPinterestSiteHost(const QString& rawHost) {
  const QString host = normalisedHost(rawHost);
  if (isSameOrSubdomain(host, QStringLiteral("pinimg.com"))) return true;
  for (const QString& ending : pinterestEndings())
    if (isSameOrSubdomain(host, QStringLiteral("pinterest.") + ending)) return true;
  return false;
}

NavigationPlace PlaceForNavigation(const QUrl& url, const PinterestHosts& hosts, bool allowOtherSites) {
  const QString scheme = url.scheme().toLower();
  // What the program itself loads into the view (the blank page, inline markup) and what a page
  // makes of its own data.
  if (scheme == QLatin1String("about") || scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
    return NavigationPlace::Here;
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return NavigationPlace::Refused;
  // An http or https address without a host has nowhere to go in either browser.
  if (url.host().isEmpty()) return NavigationPlace::Refused;
  // With other sites allowed, every http or https host stays in the view.
  if (allowOtherSites || hosts.covers(url.host())) return NavigationPlace::Here;
  return NavigationPlace::SystemBrowser;
}

}  // namespace tessaly
