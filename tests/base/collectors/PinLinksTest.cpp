/*
 * Tests how links are pulled out of pasted pages by kind and added to a list once, whatever their
 * case. They also test which board addresses pass, how a pin id is taken from a line, and how
 * short links are followed through redirects against fake servers, with cookies kept between
 * calls. The last group drives the manual analyze flow of PinLinks, which turns memo lines into
 * table rows before any detail run, and checks how it refuses, fails or stops.
 */
#include "collectors/BoardLinks.h"
#include "collectors/PinLinks.h"

#include "core/AppSettings.h"
#include "core/HttpFetcher.h"
#include "core/RunState.h"
#include "core/Texts.h"

#include "FakeServer.h"
#include "RecordingPort.h"
#include "PinToolsHarness.h"

#include <gtest/gtest.h>

using namespace tessaly;
using tessaly::test::FakeRequest;
using tessaly::test::FakeResponse;
using tessaly::test::FakeServer;

namespace {

// This root differs from the hosts written in kPage, so the results show which links are rebuilt
// on the root and which are kept as written.
const QString kRoot = QStringLiteral("https://www.pinterest.test");

QString u(const char* s) { return QString::fromUtf8(s); }

// A pasted page: a numeric pin by address and again by its data attribute, an alphanumeric
// (promoted) pin whose case must survive, a too-short id, board cards, a user card and plain links.
const char* kPage = R"(<html><body>
<a href="https://www.pinterest.com/pin/123456789012345/"><img></a>
<div data-test-pin-id="123456789012345"></div>
<a HREF="/PIN/AbCdEfGhIjKl-_9/">promoted</a>
<a href="/pin/12345/">too short</a>
<div data-test-id="board-card"><a class="x" href="/anna/recipes/">Recipes</a></div>
<div data-test-id="user-rep-with-card"><a href="/bob/">Bob</a></div>
<a href="https://www.pinterest.com/carl/garden/">Garden</a>
<a href="https://www.pinterest.co.uk/dora/flowers/">two-label host</a>
<a href="https://www.pinterest.com/search/boards/?q=tea">search</a>
</body></html>)";

}  // namespace

// The pin id appears twice on the page but is listed once, and the five-digit id is skipped. The
// ad id keeps its case. "boards" rebuilds the board card on the root but keeps the full
// carl/garden address, and leaves out the two-label host and the search page. An unknown kind
// gives nothing. The root here ends in "/", yet the results hold a single slash.
TEST(ExtractPinterestLinks, EachKindFindsItsLinks) {
  struct Case {
    const char* kind;
    QStringList expected;
  };
  const QList<Case> cases = {
      {"pins", {kRoot + u("/pin/123456789012345")}},
      {"ads", {kRoot + u("/pin/AbCdEfGhIjKl-_9")}},
      {"both", {kRoot + u("/pin/123456789012345"), kRoot + u("/pin/AbCdEfGhIjKl-_9")}},
      {"boards", {kRoot + u("/anna/recipes/"), u("https://www.pinterest.com/carl/garden/")}},
      {"users", {kRoot + u("/bob/"), kRoot + u("/anna"), kRoot + u("/carl/")}},
      {"nonsense", {}},
  };
  for (const Case& c : cases) {
    QStringList links;
    ExtractPinterestLinks(u(kPage), links, u(c.kind), kRoot + u("/"));
    EXPECT_EQ(links, c.expected) << c.kind << ": " << links.join(u(" ")).toStdString();
  }
}

TEST(ExtractPinterestLinks, AppendsOnlyLinksNotYetListedIgnoringCase) {
  // The list's own lines are kept, and the upper-case ad link counts as already listed. Only the
  // numeric pin is appended.
  QStringList links = {u("keep me"), (kRoot + u("/pin/abcdefghijkl-_9")).toUpper()};
  ExtractPinterestLinks(u(kPage), links, u("both"), kRoot);
  EXPECT_EQ(links, (QStringList{u("keep me"), (kRoot + u("/pin/abcdefghijkl-_9")).toUpper(),
                                kRoot + u("/pin/123456789012345")}));
}

TEST(ExtractLinksInto, AppendsNewLinksOrWarns) {
  test::RecordingPort port;
  // The existing "CARL/garden" line blocks carl/garden, whatever its case, so only anna/recipes is
  // added. The two refusals return false, each adds one warning and leaves the memo at three
  // lines.
  QStringList memo = {u("https://www.pinterest.com/CARL/garden/"), u("my own line")};
  EXPECT_TRUE(ExtractLinksInto(u(kPage), u("boards"), kRoot, memo, port));
  EXPECT_EQ(memo, (QStringList{u("https://www.pinterest.com/CARL/garden/"), u("my own line"),
                               kRoot + u("/anna/recipes/")}));
  EXPECT_TRUE(port.warnings.isEmpty());

  EXPECT_FALSE(ExtractLinksInto(u("  \n "), u("pins"), kRoot, memo, port));
  EXPECT_FALSE(ExtractLinksInto(u("<p>nothing here</p>"), u("pins"), kRoot, memo, port));
  EXPECT_EQ(port.warnings, (QStringList{u("You must enter content containing pinterest links"),
                                        u("No pinterest links were found")}));
  EXPECT_EQ(memo.size(), 3);
}

TEST(CheckBoardLink, AcceptsOnlyOwnerAndSlugOnASingleLabelHost) {
  // Only an owner and a board name directly under the site root pass, and a trailing "/" is
  // optional. Host and path match whatever their case. Two-label hosts, one or three path
  // segments, queries, reserved first segments (pin, ideas, search), other hosts and empty text
  // are refused.
  const QList<QPair<const char*, bool>> cases = {
      {"https://www.pinterest.com/anna/recipes/", true},
      {"https://www.pinterest.com/anna/recipes", true},  // the closing "/" is added
      {"https://PINTEREST.de/Anna/Recipes/", true},
      {"https://www.pinterest.co.uk/anna/recipes/", false},
      {"https://www.pinterest.com/anna/", false},
      {"https://www.pinterest.com/anna/recipes/more/", false},
      {"https://www.pinterest.com/anna/recipes/?x=1", false},
      {"https://www.pinterest.com/pin/123456789012/", false},
      {"https://www.pinterest.com/ideas/cakes/", false},
      {"https://www.pinterest.com/search/boards/", false},
      {"https://example.com/anna/recipes/", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckBoardLink(u(c.first)), c.second) << c.first;
}

TEST(PinIdFromLine, TakesThePathSegmentAfterPin) {
  // The id is the segment after "/pin/", found whatever its case, and anything after that segment
  // is ignored. A bare id is taken after trimming. A line with no pin segment gives an empty text.
  const QList<QPair<const char*, const char*>> cases = {
      {"https://www.pinterest.com/pin/123456789012/", "123456789012"},
      {"https://www.pinterest.com/PIN/123456789012/sent/?invite_code=x&sfo=1", "123456789012"},
      {"www.pinterest.com/pin/AbCdEfGhIjKl", "AbCdEfGhIjKl"},
      {"123456789012", "123456789012"},
      {"  123456789012 ", "123456789012"},
      {"https://www.pinterest.com/anna/recipes/", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PinIdFromLine(u(c.first)), u(c.second)) << c.first;
}

TEST(ShortLinks, RecognisedByThePrefixInLowerCaseOnly) {
  // The prefix is found anywhere in the line and whatever its case, but it must include the
  // scheme. An empty prefix never matches.
  const QString prefix = u("https://pin.test");
  EXPECT_TRUE(IsShortLink(u("HTTPS://PIN.TEST/AbC12"), prefix));
  EXPECT_TRUE(IsShortLink(u("see https://pin.test/x"), prefix));
  EXPECT_FALSE(IsShortLink(u("pin.test/AbC12"), prefix));  // without the scheme
  EXPECT_FALSE(IsShortLink(u("https://pin.test/x"), QString()));
}

TEST(ShortLinks, FollowsRedirectsToTheFinalAddressKeepingCookies) {
  FakeServer site;
  site.routePrefix("/pin/", [](const FakeRequest&) { return FakeResponse::text("<html>pin</html>", "text/html"); });
  FakeServer shortHost;
  const std::string target = site.url(u("/pin/987654321098/sent/?invite_code=abc")).toStdString();
  // The chain runs from /Xy12, which sets a session cookie, to /hop, and from there with a 301 to
  // the pin page on the other server. finalUrl keeps the last address with its query, and the site
  // sees one request whose Accept header asks for HTML.
  shortHost.route("/Xy12", [](const FakeRequest&) {
    FakeResponse r = FakeResponse::redirect("/hop");
    r.headers.push_back({"Set-Cookie", "session=s1; Path=/"});
    return r;
  });
  shortHost.route("/hop", [target](const FakeRequest&) { return FakeResponse::redirect(target, 301); });
  std::string cookieSeen;
  shortHost.route("/later", [&cookieSeen](const FakeRequest& r) {
    cookieSeen = r.header("Cookie");
    return FakeResponse::redirect("/done");
  });
  shortHost.route("/done", FakeResponse::text("ok"));

  Hosts hosts;
  RunState run;
  const HttpFetcher fetcher(hosts, run);
  const ShortLinkAnswer a = ResolveShortLink(shortHost.url(u("/Xy12")), fetcher);
  ASSERT_TRUE(a.ok) << a.error.toStdString();
  EXPECT_EQ(a.finalUrl.toStdString(), target);
  EXPECT_EQ(PinIdFromLine(a.finalUrl), u("987654321098"));
  EXPECT_EQ(site.requestCount("/pin/987654321098/sent/"), 1);
  EXPECT_NE(site.requests().front().header("Accept").find("text/html"), std::string::npos);

  // The cookie the first link set goes with the next one.
  ASSERT_TRUE(ResolveShortLink(shortHost.url(u("/later")), fetcher).ok);
  EXPECT_NE(cookieSeen.find("session=s1"), std::string::npos);
}

TEST(ShortLinks, FailureCarriesTheClientMessage) {
  FakeServer shortHost;
  shortHost.route("/gone", FakeResponse::withStatus(404, "no"));
  Hosts hosts;
  RunState run;
  const HttpFetcher fetcher(hosts, run);
  const ShortLinkAnswer missing = ResolveShortLink(shortHost.url(u("/gone")), fetcher);
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(missing.error.contains(u("404"))) << missing.error.toStdString();

  // Port 1 on the loopback address refuses the connection. This gives a transport failure rather
  // than an HTTP status, and it must still carry a message.
  const ShortLinkAnswer refused = ResolveShortLink(u("http://127.0.0.1:1/x"), fetcher);
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.error.isEmpty());
}

namespace {

// The fake detail site answers every /pin/ page, so any short link that redirects there resolves.
// shortHost is declared before links, so it is built first and its base URL exists when PinLinks
// takes it as the short-link prefix.
class ManualAnalyzeTest : public ::testing::Test {
protected:
  ManualAnalyzeTest() {
    // Where short links lead: the pin's page on the site.
    h.fake.server().routePrefix("/pin/", [](const FakeRequest&) {
      return FakeResponse::text("<html>pin page</html>", "text/html; charset=utf-8");
    });
  }
  RunStart analyze(const QString& memo) {
    return links.ManualAnalyzeBtnClickThreads(h.grid, memo, 60, 3);
  }

  test::PinToolsHarness h;
  FakeServer shortHost;
  PinLinks links{h.run, h.engine, h.port, h.pins, h.fake.root(), shortHost.baseUrl()};
};

}  // namespace

TEST_F(ManualAnalyzeTest, AddressBareIdAndBlankLineMakeOneRow) {
  // The same id appears once as an address and once bare with blanks around it, so the memo yields
  // two rows. ManualTotalText counts only non-blank lines: 3 here, and 2 for "a\n\n b \n". The
  // status still numbers every line, blank ones included. Each row gets one detail request once
  // the run finishes.
  const QString memo = u("https://www.pinterest.com/pin/123456789012/\r\n 123456789012 \r\n\r\n"
                         "https://www.pinterest.com/pin/223456789012/sent/?invite_code=x\r\n");
  EXPECT_EQ(ManualTotalText(memo), u("Total: 3"));
  EXPECT_EQ(ManualTotalText(u("a\n\n b \n")), u("Total: 2"));
  ASSERT_EQ(analyze(memo), RunStart::Running);
  EXPECT_EQ(links.rowsAdded(), 2);
  EXPECT_TRUE(h.port.status2.contains(u("Processing pin 1 of 4")));
  EXPECT_TRUE(h.port.status2.contains(u("Processing pin 4 of 4")));
  ASSERT_TRUE(h.waitForRun());
  EXPECT_EQ(h.pinIds(), (QStringList{u("123456789012"), u("223456789012")}));
  EXPECT_EQ(h.fake.detailRequests(), 2);
  EXPECT_EQ(h.grid.rowHeight(2), 60);
  EXPECT_NE(h.cell("Title", 1), notExtractedText);
  EXPECT_EQ(h.cell("Pin ID", 1),
            u("<a href=\"") + h.fake.root() + u("/pin/123456789012/\">123456789012</a>"));
}

TEST_F(ManualAnalyzeTest, ShortLinksAreFollowedThroughTheirRedirects) {
  const std::string pinPage = h.fake.server().url(u("/pin/323456789012/sent/?invite_code=abc")).toStdString();
  shortHost.route("/AbCd", FakeResponse::redirect("/step"));
  shortHost.route("/step", [pinPage](const FakeRequest&) { return FakeResponse::redirect(pinPage, 301); });
  // The memo upper-cases the short link except its path, because the prefix match ignores case but
  // the fake route does not. Both redirect hops are requested before analyze returns, so links are
  // resolved while the rows are built.
  const QString memo = shortHost.url(u("/AbCd")).toUpper().replace(u("/ABCD"), u("/AbCd")) + u("\n423456789012");
  ASSERT_EQ(analyze(memo), RunStart::Running);
  EXPECT_EQ(shortHost.requestCount(), 2);
  ASSERT_TRUE(h.waitForRun());
  EXPECT_EQ(h.pinIds(), (QStringList{u("323456789012"), u("423456789012")}));
}

TEST_F(ManualAnalyzeTest, ShortLinkThatFailsEndsTheRunWithTheClientMessage) {
  shortHost.route("/gone", FakeResponse::withStatus(404, "gone"));
  // The short link sits between two bare ids. Its 404 ends the run with one error, keeps the first
  // row, and never reaches the third line or any detail request. The controls are enabled again
  // last.
  const QString memo = u("523456789012\n") + shortHost.url(u("/gone")) + u("\n623456789012");
  EXPECT_EQ(analyze(memo), RunStart::Failed);
  ASSERT_EQ(h.port.errors.size(), 1);
  EXPECT_TRUE(h.port.errors.first().contains(u("404"))) << h.port.errors.first().toStdString();
  EXPECT_EQ(h.pinIds(), QStringList{u("523456789012")});  // the rows before it keep their placeholders
  EXPECT_FALSE(h.engine.isActive());
  EXPECT_EQ(h.fake.detailRequests(), 0);
  EXPECT_FALSE(h.run.isRunning);
  EXPECT_EQ(h.controls.last(), u("enable"));
}

TEST_F(ManualAnalyzeTest, EmptyListWarnsAndNothingValidAsksNothing) {
  // A blank memo is refused with a warning, and the controls are not touched. Lines that yield no
  // id end the run with "The data grid is empty" instead.
  EXPECT_EQ(analyze(u(" \r\n ")), RunStart::Refused);
  EXPECT_EQ(h.port.warnings, QStringList{u("There are no pin links provided. Enter at least one pin link or use "
                                           "the Browser/Content tools to extract links.")});
  EXPECT_TRUE(h.controls.isEmpty());

  // Lines that give no pin id are skipped silently; the empty table then has nothing to run.
  EXPECT_EQ(analyze(u("hello\nhttps://www.pinterest.com/anna/recipes/\n12345")), RunStart::Ended);
  EXPECT_EQ(h.port.warnings.last(), u("The data grid is empty"));
  EXPECT_TRUE(h.pinIds().isEmpty());
  EXPECT_FALSE(h.run.isRunning);
}

TEST_F(ManualAnalyzeTest, StopEndsWithDoneAndNoDetailRun) {
  // The abort is raised from the status callback as the second line starts. That line is still
  // finished, giving two rows, and the third is never read. Status panel 2 ends with "Done".
  h.port.onStatus2 = [this](const QString& t) {
    if (t == u("Processing pin 2 of 3")) h.engine.AbortBtnClick();
  };
  EXPECT_EQ(analyze(u("723456789012\n823456789012\n923456789012")), RunStart::Stopped);
  EXPECT_EQ(h.pinIds().size(), 2);  // the line in hand is finished
  EXPECT_EQ(h.port.statusText[2], u("Done"));
  EXPECT_FALSE(h.grid.isUpdating());
  EXPECT_EQ(h.fake.detailRequests(), 0);
  EXPECT_FALSE(h.run.isRunning);
}

TEST(ExtractPinterestLinks, ManyLinksKeepTheirOrderAndDuplicatesGoWhateverTheirCase) {
  QString page;
  // Each of the 3000 pins appears once, while each of the 1000 board owners (i % 1000) appears
  // three times.
  for (int i = 0; i < 3000; ++i) {
    page += u("<a href=\"/pin/%1/\">x</a>").arg(100000000000LL + i);
    page += u("<div data-test-id=\"board-card\"><a href=\"/Owner%1/Board/\">b</a></div>").arg(i % 1000);
  }
  QStringList pins;
  ExtractPinterestLinks(page, pins, u("pins"), kRoot);
  ASSERT_EQ(pins.size(), 3000);
  EXPECT_EQ(pins.first(), kRoot + u("/pin/100000000000"));
  EXPECT_EQ(pins.last(), kRoot + u("/pin/100000002999"));

  // owner5 is already listed in upper case, so 999 new boards are added, and Owner0 keeps its
  // case. The second ExtractLinksInto call finds only links already listed, yet still returns
  // true: 1 + 3000 = 3001.
  QStringList boards = {(kRoot + u("/owner5/board/")).toUpper()};
  ExtractPinterestLinks(page, boards, u("boards"), kRoot);
  ASSERT_EQ(boards.size(), 1000) << "999 new boards beside the one listed in other case";
  EXPECT_EQ(boards.at(1), kRoot + u("/Owner0/Board/"));

  test::RecordingPort port;
  QStringList memo = {u("keep")};
  ASSERT_TRUE(ExtractLinksInto(page, u("pins"), kRoot, memo, port));
  ASSERT_TRUE(ExtractLinksInto(page, u("pins"), kRoot, memo, port));
  EXPECT_EQ(memo.size(), 3001);
}
