/*
 * Checks PlaceForNavigation, which sends each URL one of three ways. It may load in place, go to
 * the desktop browser, or be refused, judged by scheme and host against Pinterest's domains and
 * the configured roots.
 */
#include "browser/NavigationRule.h"

#include <gtest/gtest.h>

using namespace tessaly;

namespace {

// Turns a result into a word so a failed expectation names the place it got.
const char* placeName(NavigationPlace p) {
  switch (p) {
    case NavigationPlace::Here: return "here";
    case NavigationPlace::SystemBrowser: return "system browser";
    case NavigationPlace::Refused: return "refused";
  }
  return "?";
}

}  // namespace

TEST(NavigationRule, PinterestPagesStayOtherSitesGoToTheDesktopBrowser) {
  // The settings as a test run has them: every host a local fake, plus the real defaults' forms.
  const PinterestHosts hosts = PinterestHosts::fromRoots(
      {QStringLiteral("http://127.0.0.1:40123"), QStringLiteral("https://trends.example.test/"),
       QStringLiteral("https://pin.it")});

  struct Case {
    const char* url;
    bool allowOthers;
    NavigationPlace place;
  } cases[] = {
      // Pinterest's own sites, regional ones and sub-domains.
      {"https://www.pinterest.com/search/pins/?q=funny", false, NavigationPlace::Here},
      {"https://pinterest.com/", false, NavigationPlace::Here},
      {"https://uk.pinterest.com/boho/", false, NavigationPlace::Here},
      {"https://www.pinterest.co.uk/pin/123/", false, NavigationPlace::Here},
      {"https://www.pinterest.com.au/", false, NavigationPlace::Here},
      {"https://www.pinterest.de/ideas/", false, NavigationPlace::Here},
      {"https://WWW.PINTEREST.FR./", false, NavigationPlace::Here},
      {"https://trends.pinterest.com/?country=US", false, NavigationPlace::Here},
      {"https://i.pinimg.com/736x/ab/cd.jpg", false, NavigationPlace::Here},
      // The configured hosts, whatever they are.
      {"http://127.0.0.1:40123/login/", false, NavigationPlace::Here},
      {"https://trends.example.test/metrics/", false, NavigationPlace::Here},
      {"https://pin.it/abc", false, NavigationPlace::Here},
      // Off Pinterest: look-alikes and other sites.
      {"https://www.google.com/search?q=site%3Apinterest.com", false, NavigationPlace::SystemBrowser},
      {"https://www.bing.com/search?q=pins", false, NavigationPlace::SystemBrowser},
      {"https://pinterest.com.evil.example/", false, NavigationPlace::SystemBrowser},
      {"https://evilpinterest.com/", false, NavigationPlace::SystemBrowser},
      {"https://www.pinterest.com@evil.example/", false, NavigationPlace::SystemBrowser},
      {"https://pinterest.example/", false, NavigationPlace::SystemBrowser},
      {"http://127.0.0.2:40123/", false, NavigationPlace::SystemBrowser},
      {"http://localhost:40123/", false, NavigationPlace::SystemBrowser},
      // The user's choice lets other web pages in, never other schemes.
      {"https://www.google.com/", true, NavigationPlace::Here},
      {"file:///etc/passwd", true, NavigationPlace::Refused},
      {"file:///etc/passwd", false, NavigationPlace::Refused},
      {"javascript:alert(1)", false, NavigationPlace::Refused},
      {"ftp://ftp.example/", false, NavigationPlace::Refused},
      {"chrome://settings", true, NavigationPlace::Refused},
      {"https:///nohost", true, NavigationPlace::Refused},
      // The program's own inline pages.
      {"about:blank", false, NavigationPlace::Here},
      {"data:text/html;charset=UTF-8,%3Cp%3E", false, NavigationPlace::Here},
  };
  // Kept in place are Pinterest's domains in any region, case or trailing dot, their sub-domains,
  // pinimg.com and the configured hosts. A look-alike suffix, a "pinterest.com@" user part, or
  // another loopback address or name for the configured one all go outside. Schemes other than
  // http(s), about and data are refused whether or not others are allowed. A host-less https URL
  // is refused too.
  for (const Case& c : cases) {
    const NavigationPlace got = PlaceForNavigation(QUrl(QString::fromUtf8(c.url)), hosts, c.allowOthers);
    EXPECT_EQ(got, c.place) << c.url << (c.allowOthers ? " (others allowed)" : "") << ": " << placeName(got);
  }
}

TEST(NavigationRule, ConfiguredRootsGiveTheirHostsOnce) {
  const PinterestHosts hosts = PinterestHosts::fromRoots(
      {QStringLiteral("https://www.pinterest.com"), QStringLiteral("https://WWW.Pinterest.com/"), QString(),
       QStringLiteral("not an address")});
  // Roots differing only in case and trailing slash give one host. Empty and unparsable roots add
  // none, and an empty host is never covered.
  EXPECT_EQ(hosts.configured, QStringList{QStringLiteral("www.pinterest.com")});
  EXPECT_TRUE(hosts.covers(QStringLiteral("www.pinterest.com")));
  EXPECT_FALSE(hosts.covers(QString()));
}
