// The declared settings: each key read back from the file's own text (absent, malformed, out of
// range, valid), written in the file's own value texts, and every write announced, with the
// network options the fetcher uses refreshed by the announcement alone.
#include "core/AppSettings.h"
#include "core/HttpFetcher.h"
#include "core/RunState.h"
#include "core/SettingKeys.h"
#include "TempDataDir.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace tessaly;
using namespace Qt::StringLiterals;

namespace {

// The key is spelled out rather than taken from the declaration: files written by earlier
// builds name it so, and a renamed declaration must fail here.
template <typename Setting, typename Value>
struct ReadCase {
  // The declared setting whose typed value() is compared against expected.
  const Setting* setting;
  const char* key;
  const char* stored;  // nullptr: the key is absent
  Value expected;
};

// Checks each case in isolation: every case builds its own data directory and AppSettings, so one
// case's stored text never leaks into the next. The raw text goes in through writeString under the
// spelled-out key, bypassing the setting's own write form, and is read back through the typed
// value() so the parsing rules are what is tested.
template <typename Setting, typename Value>
void expectReads(std::initializer_list<ReadCase<Setting, Value>> cases) {
  for (const auto& c : cases) {
    // Declared before s, so it is built before the settings object and destroyed after it.
    test::TempDataDir tmp;
    AppSettings s;
    if (c.stored) s.writeString(QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
    // The streamed key and stored text tell a failing case apart among the many sharing one loop.
    EXPECT_EQ(s.value(*c.setting), c.expected) << c.key << " stored " << (c.stored ? c.stored : "(absent)");
  }
}

// NumThreads accepts 1 through 15 (default 5), RequestTimeout accepts up to 3600 (default 30), and
// RetryAfterMax rejects 0 (default 60). Surrounding blanks are trimmed, so " 7 " reads as 7, while
// "3.5" is not a whole number and falls back like an out-of-range value.
TEST(SettingKeys, WholeNumbersOutsideTheirRangeOrMalformedReadAsTheDefault) {
  using C = ReadCase<IntSetting, int>;
  expectReads<IntSetting, int>({
      C{&setting::NumThreads, "NumThreads", nullptr, 5},
      C{&setting::NumThreads, "NumThreads", "", 5},
      C{&setting::NumThreads, "NumThreads", "abc", 5},
      C{&setting::NumThreads, "NumThreads", "3.5", 5},
      C{&setting::NumThreads, "NumThreads", "0", 5},
      C{&setting::NumThreads, "NumThreads", "16", 5},
      C{&setting::NumThreads, "NumThreads", "1", 1},
      C{&setting::NumThreads, "NumThreads", "15", 15},
      C{&setting::NumThreads, "NumThreads", " 7 ", 7},
      C{&setting::RequestTimeout, "RequestTimeout", nullptr, 30},
      C{&setting::RequestTimeout, "RequestTimeout", "soon", 30},
      C{&setting::RequestTimeout, "RequestTimeout", "-5", 30},
      C{&setting::RequestTimeout, "RequestTimeout", "3601", 30},
      C{&setting::RequestTimeout, "RequestTimeout", "1200", 1200},
      C{&setting::RequestTimeout, "RequestTimeout", "3600", 3600},
      C{&setting::RetryAfterMax, "RetryAfterMax", nullptr, 60},
      C{&setting::RetryAfterMax, "RetryAfterMax", "0", 60},
      C{&setting::RetryAfterMax, "RetryAfterMax", "20", 20},
  });
}

// "0", "no" and "off" read false and "1", "yes" and "true" read true, trimmed and in any letter
// case (" OFF ", "Yes"). Any other word, such as "maybe", gives the setting's own default.
// ChartBars and BrowserAutoClose are stored under the older key names BarsCBX and AutoCloseCB.
TEST(SettingKeys, SwitchesReadTheUsualWordsAndOtherwiseTheirDefault) {
  using C = ReadCase<BoolSetting, bool>;
  expectReads<BoolSetting, bool>({
      C{&setting::CsvFormulaGuard, "CsvFormulaGuard", nullptr, true},
      C{&setting::CsvFormulaGuard, "CsvFormulaGuard", "maybe", true},
      C{&setting::CsvFormulaGuard, "CsvFormulaGuard", "0", false},
      C{&setting::CsvFormulaGuard, "CsvFormulaGuard", " OFF ", false},
      C{&setting::CsvFormulaGuard, "CsvFormulaGuard", "no", false},
      C{&setting::CsvPlainNumbers, "CsvPlainNumbers", nullptr, false},
      C{&setting::CsvPlainNumbers, "CsvPlainNumbers", "maybe", false},
      C{&setting::CsvPlainNumbers, "CsvPlainNumbers", "Yes", true},
      C{&setting::CsvPlainNumbers, "CsvPlainNumbers", "1", true},
      C{&setting::BrowserAutoClose, "AutoCloseCB", nullptr, true},
      C{&setting::BrowserAutoClose, "AutoCloseCB", "false", false},
      C{&setting::BrowserAllowOtherSites, "BrowserAllowOtherSites", nullptr, false},
      C{&setting::BrowserAllowOtherSites, "BrowserAllowOtherSites", "true", true},
      C{&setting::ChartBars, "BarsCBX", nullptr, true},
      C{&setting::ChartBars, "BarsCBX", "0", false},
  });
}

// Text values come back untrimmed, and a stored empty string reads as empty rather than as the
// default, as the PinterestUrl "" case shows.
TEST(SettingKeys, TextsReadAsStoredAndTheirDefaultOnlyWhenAbsent) {
  using C = ReadCase<TextSetting, QString>;
  expectReads<TextSetting, QString>({
      C{&setting::Proxy, "Proxy", nullptr, QString()},
      C{&setting::Proxy, "Proxy", " socks5://127.0.0.1:1080 ", u" socks5://127.0.0.1:1080 "_s},
      C{&setting::PinterestUrl, "PinterestUrl", nullptr, u"https://www.pinterest.com"_s},
      C{&setting::PinterestUrl, "PinterestUrl", "", QString()},
      C{&setting::RecentFileList, "RecentFiles", "/tmp/a.qzpf", u"/tmp/a.qzpf"_s},
  });
  // A stored empty root is no root: the hosts fall back to the real site.
  test::TempDataDir tmp;
  // The environment value is saved and removed so that hosts() sees only the stored setting; it is
  // put back after the check.
  const QByteArray env = qgetenv("TESSALY_PINTEREST_URL");
  qunsetenv("TESSALY_PINTEREST_URL");
  AppSettings().setValue(setting::PinterestUrl, QString());
  // value() returns the stored empty text, but hosts() still resolves the root to the default
  // site.
  EXPECT_EQ(AppSettings().hosts().pinterest, u"https://www.pinterest.com"_s);
  qputenv("TESSALY_PINTEREST_URL", env);
}

// Each key keeps its own word style: NumThreads is written as decimal text, ChartBars and
// CsvPlainNumbers as "0"/"1", and the two browser switches as "false"/"true".
TEST(SettingKeys, WritesKeepTheFilesValueTexts) {
  test::TempDataDir tmp;
  AppSettings s;
  s.setValue(setting::NumThreads, 9);
  s.setValue(setting::ChartBars, false);
  s.setValue(setting::BrowserAutoClose, false);
  s.setValue(setting::BrowserAllowOtherSites, true);
  s.setValue(setting::CsvPlainNumbers, true);
  EXPECT_EQ(s.readString(u"NumThreads"_s), u"9"_s);
  EXPECT_EQ(s.readString(u"BarsCBX"_s), u"0"_s);
  EXPECT_EQ(s.readString(u"AutoCloseCB"_s), u"false"_s);
  EXPECT_EQ(s.readString(u"BrowserAllowOtherSites"_s), u"true"_s);
  EXPECT_EQ(s.readString(u"CsvPlainNumbers"_s), u"1"_s);
}

// Clears TESSALY_PROXY so it cannot stand in for the Proxy setting during the test. TearDown
// restores the exact earlier state, where a null saved value means the variable was unset.
class SettingsChangeTest : public ::testing::Test {
protected:
  void SetUp() override {
    oldProxy_ = qgetenv("TESSALY_PROXY");
    qunsetenv("TESSALY_PROXY");
  }
  void TearDown() override {
    if (oldProxy_.isNull()) qunsetenv("TESSALY_PROXY");
    else qputenv("TESSALY_PROXY", oldProxy_);
  }
  // Gives every test in the fixture a fresh data directory.
  test::TempDataDir tmp_;
  QByteArray oldProxy_;
};

TEST_F(SettingsChangeTest, AWriteIsAnnouncedAndTheFetcherTakesTheNewNetworkOptions) {
  AppSettings s;
  RunState run;
  // The fetcher is built from a hosts() snapshot taken before any write, so the options it later
  // reports can only come from the change announcements.
  const HttpFetcher fetcher(s.hosts(), run);
  QSignalSpy announced(&s.notifier(), &SettingsNotifier::changed);
  // Set before the four writes below; the announcement count of 4 shows the password write is not
  // among the changed signals.
  s.setProxyPassword(u"pw"_s);

  s.setValue(setting::RequestTimeout, 7);
  s.setValue(setting::Proxy, u" socks5://127.0.0.1:1080 "_s);
  s.setValue(setting::ProxyUsername, u"ann"_s);
  s.setValue(setting::RetryAfterMax, 20);
  // One changed signal per setValue, in write order, with the key name as its first argument.
  ASSERT_EQ(announced.count(), 4);
  EXPECT_EQ(announced.at(0).at(0).toString(), u"RequestTimeout"_s);
  EXPECT_EQ(announced.at(3).at(0).toString(), u"RetryAfterMax"_s);
  NetworkOptions now = fetcher.session().options();
  EXPECT_EQ(now.timeoutSeconds, 7);
  EXPECT_EQ(now.retryAfterMaxSeconds, 20);
  // The stored value keeps its blanks, but the network options hold the trimmed proxy text.
  EXPECT_EQ(now.proxy, u"socks5://127.0.0.1:1080"_s);
  EXPECT_EQ(now.proxyUser, u"ann"_s);
  EXPECT_EQ(now.proxyPassword, u"pw"_s) << "the password is the secret store's, kept across re-reads";

  // Removing a key is announced like a write and clears the fetcher's proxy.
  s.remove(setting::Proxy);
  EXPECT_EQ(announced.count(), 5);
  EXPECT_EQ(announced.last().at(0).toString(), u"Proxy"_s);
  EXPECT_TRUE(fetcher.session().options().proxy.isEmpty());
}

// A command-line timeout of 5 outranks the stored RequestTimeout of 7 even after the write is
// announced.
TEST_F(SettingsChangeTest, OtherWritesAndCommandLineOverridesLeaveTheNetworkOptionsAlone) {
  HostOverrides flags;
  flags.timeoutSeconds = 5;
  AppSettings s(flags);
  RunState run;
  const HttpFetcher fetcher(s.hosts(), run);
  s.setValue(setting::RequestTimeout, 7);
  EXPECT_EQ(fetcher.session().options().timeoutSeconds, 5) << "--timeout goes before the setting";

  // Options a caller set itself survive writes that do not concern the network.
  NetworkOptions own = s.hosts().network;
  // setNetwork installs caller-chosen options. The two following writes, including a raw
  // writeString, are both announced (count 2), yet backoffBaseMs stays 1 because neither key
  // concerns the network.
  own.backoffBaseMs = 1;
  s.setNetwork(own);
  QSignalSpy announced(&s.notifier(), &SettingsNotifier::changed);
  s.setValue(setting::NumThreads, 3);
  s.writeString(u"MainFormSize"_s, u"1000,700"_s);
  EXPECT_EQ(announced.count(), 2);
  EXPECT_EQ(fetcher.session().options().backoffBaseMs, 1);
}

}  // namespace
