// The board tools against the fake site: which texts are board links, the import's duplicate
// rule, the search's paging and its ends, the column map of a full-sized detail answer, what
// becomes of rows whose details fail, and the page sizes of a user's board list.
#include "collectors/AnalyzeBoards.h"
#include "QStringPrinter.h"
#include "collectors/BoardDetails.h"
#include "collectors/BoardLinks.h"
#include "collectors/BoardRequests.h"
#include "collectors/BoardSearch.h"
#include "collectors/CategoryList.h"
#include "core/Texts.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include "FakeBoards.h"
#include "PinRunRig.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>

using namespace tessaly;
using namespace tessaly::test;
using namespace Qt::StringLiterals;

namespace {

// Builds one fake site and a Workbench aimed at it, plus an empty Boards table. Members are built
// in declaration order, so port and fake must stay declared above bench, which reads both while it
// is built. The destructor body waits for the fetcher's workers before any member is torn down.
struct BoardRig {
  BoardRig()
      : bench(port, [this] {
          WorkbenchOptions o;
          o.overrides.pinterest = fake.root();
          o.tickIntervalMs = kTestTickMs;
          o.threads = 5;
          return o;
        }()),
        grid(bench.freshTable(TableId::Boards)) {}
  // This runs before the members are destroyed, so no worker thread is left touching bench, port
  // or the fake site after they are gone.
  ~BoardRig() { HttpFetcher::waitForWorkers(); }

  // Finds the column by its header title and reads that row; data rows start at 1.
  QString cell(const char* title, int row) const { return grid.cell(GetColIndex(grid, QString::fromUtf8(title)), row); }
  // Row 0 is the header, so normally rowCount() - 1 rows hold data. A two-row table whose row 1 is
  // empty in column 2 counts as 0 rows, not 1; a four-row table counts 3.
  int dataRows() const { return grid.cell(2, 1).isEmpty() && grid.rowCount() == 2 ? 0 : grid.rowCount() - 1; }
  // Blocks until the engine's run started by a search or import has finished, and reports whether
  // it did.
  bool waitForRun() { return test::waitForRun(bench.engine()); }

  TempDataDir dataDir;
  FakePinterest fake;
  FakeBoards boards{fake};
  RecordingPort port;
  Workbench bench;
  ResultsTable& grid;
};

// Search options with a fixed 5 threads; only the phrase and the row total change between tests.
BoardSearch::Options searchFor(const QString& phrase, int total) {
  BoardSearch::Options o;
  o.phrase = phrase;
  o.total = total;
  o.numThreads = 5;
  return o;
}

}  // namespace

// Accepted links have a host with one label after "pinterest" and exactly two path segments, with
// the host matched without regard to case. A query string, a third segment, a two-label suffix, a
// foreign host, or a first segment of pin, ideas, search, news or article all reject.
TEST(CheckBoardLink, TellsBoardAddressesFromEverythingElse) {
  struct Case {
    const char* link;
    bool board;
  };
  const Case cases[] = {
      {"https://www.pinterest.com/marthagardens/garden-ideas/", true},
      {"https://www.pinterest.com/marthagardens/garden-ideas", true},  // the "/" is added
      {"https://pinterest.de/someone/rezepte/", true},
      {"http://www.PINTEREST.com/Owner/Slug/", true},
      {"https://www.pinterest.com/marthagardens/garden-ideas/?invite_code=abc", false},
      {"https://www.pinterest.com/marthagardens/garden-ideas?x=1", false},
      {"https://www.pinterest.com/marthagardens/", false},               // slug missing
      {"https://www.pinterest.com/marthagardens", false},
      {"https://www.pinterest.com/marthagardens/garden-ideas/patio/", false},  // section: extra segment
      {"https://www.pinterest.co.uk/marthagardens/garden-ideas/", false},      // two labels after "pinterest."
      {"https://www.pinterest.com.au/marthagardens/garden-ideas/", false},
      {"https://www.pinterest.com/pin/123456789/", false},
      {"https://www.pinterest.com/ideas/garden/935249274030/", false},
      {"https://www.pinterest.com/search/boards/", false},
      {"https://www.pinterest.com/news/hub/", false},
      {"https://www.pinterest.com/article/x/", false},
      {"https://www.example.com/marthagardens/garden-ideas/", false},
      {"", false},
      {"garden ideas", false},
  };
  // The link is streamed into the failure message so a failing case names itself.
  for (const Case& c : cases) EXPECT_EQ(CheckBoardLink(QString::fromUtf8(c.link)), c.board) << c.link;
}

// The import run reads a board from any line the way the board address is built: the first two
// path segments after "pinterest", whatever the regional site, query or section after them.
TEST(BoardFromLine, TakesOwnerAndSlugAfterPinterestFromAnyLine) {
  struct Case {
    const char* line;
    const char* owner;  // "" when the line names no board
    const char* slug;
  };
  const Case cases[] = {
      {"https://www.pinterest.com/marthagardens/garden-ideas/", "marthagardens", "garden-ideas"},
      {"https://www.pinterest.com/marthagardens/garden-ideas", "marthagardens", "garden-ideas"},
      {"  https://www.pinterest.co.uk/ann/roses/  ", "ann", "roses"},
      {"https://pinterest.com.au/Ann/Roses/", "Ann", "Roses"},
      {"https://www.pinterest.com/ann/roses/?invite_code=abc123&sender=9", "ann", "roses"},
      {"https://www.pinterest.com/ann/roses?invite_code=abc", "ann", "roses"},
      {"https://www.pinterest.com/ann/roses/#comments", "ann", "roses"},
      {"https://www.pinterest.com/ann/roses/climbing-roses/", "ann", "roses"},  // a section: its board
      {"www.pinterest.de/ann/rezepte/", "ann", "rezepte"},
      {"https://www.pinterest.com/ann/", "", ""},  // a profile
      {"https://www.pinterest.com/pin/123456789/", "", ""},
      {"https://www.pinterest.com/ideas/garden/935249274030/", "", ""},
      {"https://www.pinterest.com/search/boards/?q=roses", "", ""},
      {"https://www.pinterest.com/news/hub/", "", ""},
      {"https://www.pinterest.com/?x=/ann/roses/", "", ""},
      {"https://www.example.com/ann/roses/", "", ""},
      {"roses", "", ""},
      {"", "", ""},
  };
  // Each line must give the owner, the slug and a path of the form "/owner/slug/", or all three
  // empty when it names no board.
  for (const Case& c : cases) {
    const BoardLinkParts parts = BoardFromLine(QString::fromUtf8(c.line));
    EXPECT_EQ(parts.owner, QString::fromUtf8(c.owner)) << c.line;
    EXPECT_EQ(parts.slug, QString::fromUtf8(c.slug)) << c.line;
    // *c.owner is the first character, so an empty owner string selects the empty-path branch.
    EXPECT_EQ(parts.path, *c.owner ? u"/"_s + QString::fromUtf8(c.owner) + u"/"_s + QString::fromUtf8(c.slug) + u"/"_s
                                   : QString())
        << c.line;
  }
  // Board addresses under the configured site root (a test double, a mirror) are boards too.
  EXPECT_EQ(BoardFromLine(u"http://127.0.0.1:8080/ann/roses/?x=1"_s, u"http://127.0.0.1:8080/"_s).path,
            u"/ann/roses/"_s);
  // The site root is matched with or without its trailing slash, and a pin path under it is still
  // no board.
  EXPECT_TRUE(BoardFromLine(u"http://127.0.0.1:8080/pin/1234567/"_s, u"http://127.0.0.1:8080"_s).path.isEmpty());
}

// Of the six lines, the co.uk and query links are one board, so one row. The com.au section line
// becomes bob/roses. That gives 3 rows and 3 skipped lines: one duplicate plus two refused. Only
// the refused two are listed and warned about; the duplicate is counted but not named.
TEST(BoardImport, RegionalQueryAndSectionLinksMakeRowsAndRefusedLinesAreNamed) {
  BoardRig rig;
  const QStringList memo = {u"https://www.pinterest.co.uk/ann/patio/"_s,
                            u"https://www.pinterest.com/ann/patio/?invite_code=x"_s,  // the same board
                            u"https://www.pinterest.com.au/bob/roses/climbing/"_s,
                            u"https://www.pinterest.com/carl/herbs?invite_code=y"_s,
                            u"https://www.pinterest.com/pin/123456789/"_s,
                            u"just words"_s};
  BoardSearch& search = rig.bench.boards().search;
  // The import queues its rows and returns Running before any detail is fetched; the checks below
  // read the table as queued.
  ASSERT_EQ(search.ImportBoardLinks(rig.grid, memo, 25, 5), RunStart::Running);
  EXPECT_EQ(search.rowsAdded(), 3);
  EXPECT_EQ(search.linesSkipped(), 3);
  EXPECT_EQ(search.refusedLines(), (QStringList{u"https://www.pinterest.com/pin/123456789/"_s, u"just words"_s}));
  EXPECT_EQ(rig.port.warnings,
            QStringList{u"2 lines name no board and were skipped: https://www.pinterest.com/pin/123456789/, just words"_s});
  // Row 2 is the com.au section line. It keeps only slug, owner and board path in its hidden data,
  // and the section segment is dropped.
  EXPECT_EQ(rig.grid.cell(0, 2), u"<Z>Slug:roses|OwnerUsername:bob|BoardUrl:/bob/roses/|</Z>"_s);
  ASSERT_TRUE(rig.waitForRun());
  // One detail request per queued row: three rows, three requests, with no repeat for the
  // duplicate line.
  EXPECT_EQ(rig.boards.detailRequests(), 3);
  EXPECT_EQ(rig.dataRows(), 3);
  // The shown link is built from the configured site root and the stored path, not from the host
  // written in the memo.
  EXPECT_EQ(rig.cell("Board Link", 3), u"<a href=\""_s + rig.fake.root() + u"/carl/herbs/\">"_s + rig.fake.root() +
                                           u"/carl/herbs/</a>"_s);
}

// Lines are trimmed and compared without case. "A/ONE" repeats "a/one", and "b/two" is already in
// the memo despite its upper-case scheme. The pin line and the blank line name no board. The first
// spelling of a kept board is returned.
TEST(BoardLinkFile, AddsEachValidLineOnceAgainstTheMemoAndItself) {
  const QStringList file = {u"https://www.pinterest.com/a/one/"_s, u"  https://www.pinterest.com/A/ONE/  "_s,
                            u"https://www.pinterest.com/pin/1/"_s, u""_s, u"https://www.pinterest.com/b/two/"_s,
                            u"https://www.pinterest.com/c/three/"_s};
  const QStringList memo = {u"HTTPS://www.pinterest.com/b/two/"_s};
  EXPECT_EQ(NewBoardLinks(file, memo),
            (QStringList{u"https://www.pinterest.com/a/one/"_s, u"https://www.pinterest.com/c/three/"_s}));
}

// The phrase is encoded twice over. In source_url a space becomes "+" and "&" and a quote are
// percent-encoded. In the data JSON the quote is first escaped with a backslash, which then
// encodes as %5C%22. The last argument becomes the trailing "_=" value.
TEST(BoardRequests, TypedTextIsEncodedInTheAddressAndEscapedInData) {
  const QString url = BoardSearchUrl(u"http://h/"_s, u"salt & \"pepper\""_s, u"B1"_s, 42);
  EXPECT_TRUE(url.startsWith(u"http://h/resource/BaseSearchResource/get/?source_url=/search/boards/?q=salt+%26+%22pepper%22&"_s))
      << url.toStdString();
  EXPECT_TRUE(url.contains(u"\"query\":\"salt+%26+%5C%22pepper%5C%22\""_s)) << url.toStdString();
  EXPECT_TRUE(url.contains(u"\"scope\":\"boards\""_s));
  EXPECT_TRUE(url.endsWith(u"&_=42"_s));
  // In the detail address "#" becomes %23 and a space becomes "+", both in the path and in the
  // JSON fields.
  const QString detail = BoardDetailUrl(u"http://h"_s, u"own#er"_s, u"my slug"_s, 7);
  EXPECT_TRUE(detail.startsWith(u"http://h/resource/BoardResource/get/?source_url=/own%23er/my+slug/&data="_s));
  EXPECT_TRUE(detail.contains(u"\"username\":\"own%23er\",\"slug\":\"my+slug\",\"field_set_key\":\"detailed\""_s));
  // A null cursor is sent as a list holding one empty string, and the page size is written as a
  // JSON string.
  const QString feed = BoardsFeedUrl(u"http://h"_s, u"ann"_s, QString(), 200, 9);
  EXPECT_TRUE(feed.contains(u"\"page_size\":\"200\""_s));
  EXPECT_TRUE(feed.contains(u"\"username\":\"ann\",\"bookmarks\":[\"\"]"_s));
}

// Uses a saved full-sized detail answer of over 40000 characters. Row 1's hidden data is preset as
// an imported link would leave it. Writing the row must fill each column and append the detail
// fields after the existing hidden entries.
TEST(BoardDetailsFixture, ARealSizedAnswerFillsEveryColumnAndTheHiddenDataInOrder) {
  QFile f(QStringLiteral(TESSALY_FIXTURES "/board_detail.json"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString body = QString::fromUtf8(f.readAll());
  ASSERT_GT(body.size(), 40000);
  TempDataDir dir;
  RecordingPort port;
  Workbench bench(port);
  ResultsTable& grid = bench.freshTable(TableId::Boards);
  grid.setCell(0, 1, u"<Z>Slug:garden-ideas|OwnerUsername:marthagardens|BoardUrl:/marthagardens/garden-ideas/|</Z>"_s);
  BoardDetails details(u"https://www.pinterest.com"_s);
  const BoardRecord rec = BoardDetails::GetBoardData(body);
  // WriteBoardRow is only reached for an answer that parsed as a board.
  ASSERT_TRUE(rec.isBoard);
  details.WriteBoardRow(grid, 1, rec, u"cover.jpg"_s);

  auto cell = [&](const char* t) { return grid.cell(GetColIndex(grid, QString::fromUtf8(t)), 1); };
  const QString link = u"https://www.pinterest.com/marthagardens/garden-ideas/"_s;
  // The ID cell links to the board address built from the BoardDetails root plus the stored
  // BoardUrl. Counts are written with thousands separators.
  EXPECT_EQ(cell("Board ID"), u"<a href=\""_s + link + u"\">549755813805348611</a>"_s);
  EXPECT_EQ(cell("Board Name"), u"Garden Ideas & Patio"_s);
  EXPECT_EQ(cell("Board Followers"), u"1,234,567"_s);
  EXPECT_EQ(cell("Pin Count"), u"2,048"_s);
  EXPECT_EQ(cell("Board Link"), u"<a href=\""_s + link + u"\">"_s + link + u"</a>"_s);
  EXPECT_EQ(cell("Description"), u"Ideas for small gardens, raised beds and patios."_s);
  EXPECT_EQ(cell("Can Join Board"), u"NO"_s);
  EXPECT_EQ(cell("Is Group Board"), u"YES"_s);
  EXPECT_EQ(cell("Topic"), u"gardening"_s);
  // The category is shown through CategoryDisplayName, not as the raw key from the answer.
  EXPECT_EQ(cell("Category"), CategoryDisplayName(u"home_decor"_s));
  EXPECT_EQ(cell("Last Modified"), u"Tue, 05 Mar 2024 18:22:31"_s);
  EXPECT_EQ(cell("Owner Name"), u"Martha's Gardens"_s);
  EXPECT_EQ(cell("Owner Followers"), u"98,765"_s);  // the owner's own count: the row came from a link
  EXPECT_EQ(cell("Owner Username"), u"marthagardens"_s);
  EXPECT_EQ(cell("Owner Country"), u"GB"_s);
  EXPECT_EQ(cell("Owner Url"),
            u"<a href=\"http://marthagardens.example.com\">http://marthagardens.example.com</a>"_s);
  EXPECT_EQ(cell("Related Interests"), u"Garden Design, Patio, Raised Beds, Small Gardens, Backyard Landscaping, "
                                       u"Container Gardening, Herb Garden, Outdoor Living"_s);
  // Hidden data keeps the preset Slug, OwnerUsername and BoardUrl first, then appends BoardId,
  // OwnerFollowers, Image and UserImage in that order. OwnerFollowers holds the raw 98765, while
  // the visible cell shows 98,765.
  EXPECT_EQ(grid.cell(0, 1),
            u"<Z>Slug:garden-ideas|OwnerUsername:marthagardens|BoardUrl:/marthagardens/garden-ideas/|"
            u"BoardId:549755813805348611|OwnerFollowers:98765|"
            u"Image:https://i.pinimg.com/200x150/4f/8a/1c/4f8a1c0e2b3d4a5e6f708192a3b4c5d6.jpg|"
            u"UserImage:https://i.pinimg.com/75x75_RS/aa/bb/cc/aabbccddeeff00112233445566778899.jpg|</Z>"_s);
}

// Each case alters one field of the fake detail answer and checks one visible cell. The string
// "True" is not a boolean, so it shows NO. A missing or date-only timestamp leaves Last Modified
// empty. An unknown category key is shown raw. A missing owner URL shows "not-given" and a missing
// owner count shows "-".
TEST(BoardDetailsValues, EdgeValuesOfTheAnswer) {
  struct Case {
    const char* title;
    QJsonValue value;
    const char* key;
    const char* cell;
  };
  const Case cases[] = {
      {"Can Join Board", QJsonValue(u"True"_s), "collaborator_requests_enabled", "NO"},
      {"Can Join Board", QJsonValue(true), "collaborator_requests_enabled", "YES"},
      {"Is Group Board", QJsonValue(false), "is_collaborative", "NO"},
      {"Last Modified", QJsonValue(), "board_order_modified_at", ""},
      {"Last Modified", QJsonValue(u"2024-03-05"_s), "board_order_modified_at", ""},
      {"Category", QJsonValue(u"no_such_key"_s), "category", "no_such_key"},
      {"Owner Url", QJsonValue(), "owner.domain_url", "not-given"},
      {"Owner Followers", QJsonValue(), "owner.follower_count", "-"},  // a linked row without the count
      {"Related Interests", QJsonValue(), "seo_related_interests", ""},
  };
  TempDataDir dir;
  FakePinterest site;
  FakeBoards fake(site);
  for (const Case& c : cases) {
    // Keys with the "owner." prefix are removed from the nested owner object; mid(6) drops the
    // prefix, so "owner.domain_url" removes "domain_url". Otherwise a null or undefined value
    // removes the key and any other value replaces it.
    FakeBoard b{u"60145182001"_s, u"ann"_s, u"patio"_s, BoardFault::None, [&c](QJsonObject& d) {
                  const QString key = QString::fromUtf8(c.key);
                  if (key.startsWith(u"owner."_s)) {
                    QJsonObject o = d.value(u"owner"_s).toObject();
                    o.remove(key.mid(6));
                    d.insert(u"owner"_s, o);
                  } else if (c.value.isUndefined() || c.value.isNull()) {
                    d.remove(QString::fromUtf8(c.key));
                  } else {
                    d.insert(QString::fromUtf8(c.key), c.value);
                  }
                }};
    // Each case parses its own answer into a fresh Workbench and table, so no cell carries over
    // from the case before.
    const BoardRecord rec = BoardDetails::GetBoardData(QString::fromUtf8(fake.boardAnswer(b)));
    RecordingPort port;
    Workbench bench(port);
    ResultsTable& grid = bench.freshTable(TableId::Boards);
    BoardDetails(u"http://h"_s).WriteBoardRow(grid, 1, rec, u"x.png"_s);
    EXPECT_EQ(grid.cell(GetColIndex(grid, QString::fromUtf8(c.title)), 1), QString::fromUtf8(c.cell)) << c.title;
  }
}

// The budget is total/50 rounded up, plus one. 10 and 50 give 1+1=2, 51 and 100 give 2+1=3, and
// 2000 gives 40+1=41.
TEST(BoardSearchBudget, PagesAreTotalOverFiftyRoundedUpPlusOne) {
  const QList<QPair<int, int>> cases = {{10, 2}, {50, 2}, {51, 3}, {100, 3}, {2000, 41}};
  for (const auto& [total, pages] : cases) EXPECT_EQ(BoardSearch::pageBudget(total), pages) << total;
}

// The fake serves 25 boards a page. Total 10 stops inside page one with 10 rows. Total 50 has a
// budget of 2, so 2 pages. With an end cursor, total 100 (budget 3) stops after page 2. Total 500
// (budget 11) stops on the third request, whose page brings nothing new.
TEST(BoardSearchPaging, EndsOnTheTotalTheBudgetTheEndCursorOrARepeatingPage) {
  struct Case {
    const char* what;
    int pageCount;
    bool endOnLast;
    int total;
    int requests;
    int rows;
  };
  const Case cases[] = {
      {"total reached", 6, true, 10, 1, 10},
      {"budget spent", 6, false, 50, 2, 50},         // 25 a page, budget 2
      {"end cursor", 2, true, 100, 2, 50},
      {"repeating last page", 2, false, 500, 3, 50},  // the third page brings nothing new
  };
  for (const Case& c : cases) {
    BoardRig rig;
    // The boards are cut into pages of 25 with mid().
    const QList<FakeBoard> all = makeBoards(c.pageCount * 25);
    QList<QList<FakeBoard>> pages;
    for (int p = 0; p < c.pageCount; ++p) pages << all.mid(p * 25, 25);
    rig.boards.setSearchPages(u"garden ideas"_s, pages, c.endOnLast);
    // Paging ends before this call returns, so the request and row counts are checked at once;
    // detail fetching continues in the run awaited below.
    rig.bench.boards().search.BoardsSearchBtnClickThreads(rig.grid, searchFor(u"garden ideas"_s, c.total));
    EXPECT_EQ(rig.boards.searchRequests(), c.requests) << c.what;
    EXPECT_EQ(rig.bench.boards().search.rowsAdded(), c.rows) << c.what;
    // Each rig waits out its run before it is destroyed at the end of the iteration.
    ASSERT_TRUE(rig.waitForRun()) << c.what;
  }
}

// Page 1 holds b0, a board with no ID, b1, and ID "12ab". Page 2 repeats b1 and b0 around b2. Only
// b0, b1 and b2 become rows, in first-seen order.
TEST(BoardSearchPaging, SkipsRepeatsItemsWithoutIdAndNonDigitIds) {
  BoardRig rig;
  const QList<FakeBoard> b = makeBoards(3);
  // A default FakeBoard carries an empty ID; "12ab" has letters, so both are dropped.
  FakeBoard noId{}, letters{u"12ab"_s, u"x"_s, u"y"_s, BoardFault::None, {}};
  rig.boards.setSearchPages(u"patio"_s, {{b[0], noId, b[1], letters}, {b[1], b[2], b[0]}});
  ASSERT_EQ(rig.bench.boards().search.BoardsSearchBtnClickThreads(rig.grid, searchFor(u"patio"_s, 50)),
            RunStart::Running);
  // A search row's hidden data lists BoardId, Slug, OwnerUsername, OwnerFollowers and BoardUrl
  // before any details arrive.
  EXPECT_EQ(rig.bench.boards().search.rowsAdded(), 3);
  // The hidden data of a search row, before its details.
  EXPECT_EQ(rig.grid.cell(0, 1), u"<Z>BoardId:"_s + b[0].id + u"|Slug:"_s + b[0].slug + u"|OwnerUsername:"_s +
                                     b[0].owner + u"|OwnerFollowers:4321|BoardUrl:/"_s + b[0].owner + u"/"_s +
                                     b[0].slug + u"/|</Z>"_s);
  ASSERT_TRUE(rig.waitForRun());
  EXPECT_EQ(rig.dataRows(), 3);
  // A row that came from the search keeps the follower count the search gave, even after its
  // details are written.
  EXPECT_EQ(rig.cell("Owner Followers", 1), u"4,321"_s);  // from the search, not the details
  EXPECT_EQ(rig.boards.detailRequests(), 3);
}

// Each answer names its reason. A not-found answer returns NotFound, and a whitespace-only phrase
// is refused before any request. The warnings come in call order, and neither case starts a run or
// asks for details.
TEST(BoardSearchPaging, NotFoundAndEmptyPhraseSayWhyAndFetchNoDetails) {
  BoardRig rig;
  rig.boards.setSearchNotFound(true);
  EXPECT_EQ(rig.bench.boards().search.BoardsSearchBtnClickThreads(rig.grid, searchFor(u"x"_s, 50)),
            RunStart::NotFound);
  EXPECT_EQ(rig.bench.boards().search.BoardsSearchBtnClickThreads(rig.grid, searchFor(u"  "_s, 50)),
            RunStart::Refused);
  EXPECT_EQ(rig.port.warnings, (QStringList{u"No results were found"_s, u"Enter a search phrase"_s}));
  EXPECT_EQ(rig.boards.detailRequests(), 0);
  EXPECT_FALSE(rig.bench.run().isRunning);
}

// The first three lines are one board: a missing trailing slash and a case change do not make a
// new one. Two rows result. Four lines are skipped: two duplicates, the blank and the non-link.
TEST(BoardImport, TheSameBoardWithAndWithoutItsSlashCountsOnce) {
  BoardRig rig;
  const QStringList memo = {u"https://www.pinterest.com/ann/patio"_s, u"https://www.pinterest.com/ann/patio/"_s,
                            u"https://www.pinterest.com/ANN/PATIO/"_s, u"https://www.pinterest.com/bob/roses/"_s,
                            u""_s, u"not a link"_s};
  ASSERT_EQ(rig.bench.boards().search.ImportBoardLinks(rig.grid, memo, 25, 5), RunStart::Running);
  EXPECT_EQ(rig.bench.boards().search.rowsAdded(), 2);
  EXPECT_EQ(rig.bench.boards().search.linesSkipped(), 4);
  EXPECT_EQ(rig.grid.cell(0, 1), u"<Z>Slug:patio|OwnerUsername:ann|BoardUrl:/ann/patio/|</Z>"_s);
  ASSERT_TRUE(rig.waitForRun());
  EXPECT_EQ(rig.dataRows(), 2);
  // Unlike search rows, an imported row takes the owner's follower count from the details answer.
  EXPECT_EQ(rig.cell("Owner Followers", 1), u"12,345"_s);  // the owner's own count from the details
  EXPECT_EQ(rig.cell("Board Link", 1), u"<a href=\""_s + rig.fake.root() + u"/ann/patio/\">"_s + rig.fake.root() +
                                           u"/ann/patio/</a>"_s);
}

// Eight boards, seven with a fault, are imported together. Every failing row is removed rather
// than left blank. The counters add up: 1 not found + 1 no picture + 1 picture failed + 2 bad
// answers + 2 request or rate-limit failures = 7 removed, and 8 queued minus 1 filled also gives
// 7.
TEST(BoardDetailFaults, EachFailedRowIsRemovedAndCountedAndNothingHangs) {
  BoardRig rig;
  struct Case {
    BoardFault fault;
    const char* slug;
  };
  const Case faults[] = {{BoardFault::NotFound, "gone"},      {BoardFault::ServerError, "err"},
                         {BoardFault::TooMany, "slow"},       {BoardFault::Html, "html"},
                         {BoardFault::Truncated, "cut"},      {BoardFault::NoCover, "nocover"},
                         {BoardFault::CoverMissing, "nopic"}, {BoardFault::None, "fine"}};
  QStringList memo;
  int n = 0;
  for (const Case& c : faults) {
    const QString slug = QString::fromUtf8(c.slug);
    // The running n suffix gives each fake board a distinct ID.
    rig.boards.addBoard(FakeBoard{u"7700000000"_s + QString::number(n++), u"ann"_s, slug, c.fault, {}});
    memo << u"https://www.pinterest.com/ann/"_s + slug + u"/"_s;
  }
  ASSERT_EQ(rig.bench.boards().search.ImportBoardLinks(rig.grid, memo, 25, 5), RunStart::Running);
  ASSERT_TRUE(rig.waitForRun());
  EXPECT_EQ(rig.dataRows(), 1);
  EXPECT_EQ(rig.cell("Board Name", 1), u"Board fine"_s);
  // The summary is read after the run has ended, so every row's outcome is already counted.
  const RunSummary& s = rig.bench.engine().lastSummary();
  EXPECT_EQ(s.noun, u"Board"_s);
  EXPECT_EQ(s.queued, 8);
  EXPECT_EQ(s.filled, 1);
  EXPECT_EQ(s.removed, 7);
  EXPECT_EQ(s.pageNotFound, 1);
  EXPECT_EQ(s.noPicture, 1);
  EXPECT_EQ(s.pictureFailed, 1);
  EXPECT_EQ(s.badAnswer, 2);
  // Only the sum is checked, so either of those two faults may land in either counter.
  EXPECT_EQ(s.requestFailed + s.rateLimited, 2);
  EXPECT_TRUE(s.text().contains(u"without a picture"_s)) << s.text().toStdString();
}

// Only b[0]'s cover is placed in the table's picture store before the search. Of four boards,
// three covers are fetched.
TEST(BoardCovers, APictureAlreadyInTheStoreIsNotFetchedAgain) {
  BoardRig rig;
  const QList<FakeBoard> b = makeBoards(4);
  // Two boards share one cover name.
  for (const FakeBoard& x : b) rig.boards.addBoard(x);
  rig.boards.setSearchResults(u"shared"_s, b);
  // The store is keyed by board ID plus ".png".
  rig.grid.pictures().addEncoded(b[0].id + u".png"_s, FakePinterest::png());
  rig.bench.boards().search.BoardsSearchBtnClickThreads(rig.grid, searchFor(u"shared"_s, 10));
  ASSERT_TRUE(rig.waitForRun());
  EXPECT_EQ(rig.dataRows(), 4);
  EXPECT_EQ(rig.boards.coverRequests(), 3);
}

// The page size is the smaller of the choice, the count and 200, and the pages cover the smaller
// of choice and count. 350 "All" gives 200 over 2 pages. 1234 "1000" gives 1000/200 = 5 pages. A
// count of 30 under "2000" gives one page of 30, and a count of 0 gives 0 pages.
TEST(AnalyzeBoardsPaging, PageSizesFollowTheCountAndTheChoice) {
  struct Case {
    int count;
    const char* choice;
    int size, pages;
  };
  const Case cases[] = {{350, "All", 200, 2}, {350, "50", 50, 1}, {150, "All", 150, 1},
                        {1234, "1000", 200, 5}, {0, "All", 0, 0},   {30, "2000", 30, 1}};
  for (const Case& c : cases) {
    const AnalyzeBoardsPaging p = AnalyzeBoardsPagingFor(c.count, QString::fromUtf8(c.choice));
    EXPECT_EQ(p.pageSize, c.size) << c.count << c.choice;
    EXPECT_EQ(p.pages, c.pages) << c.count << c.choice;
  }
}

// 350 boards: "All" asks two pages of 200. The one board owned by someone else is dropped, leaving
// 349 addresses built from the site root.
TEST(AnalyzeBoardsFeed, AskesTwoPagesOfTwoHundredForAllAndKeepsOnlyTheUsersOwnBoards) {
  BoardRig rig;
  QList<FakeBoard> boards = makeBoards(350);
  for (FakeBoard& b : boards) b.owner = u"ann"_s;
  boards[3].owner = u"someoneelse"_s;  // a group board in the feed
  rig.boards.setUserBoards(u"ann"_s, boards);
  AnalyzeBoards& a = rig.bench.boards().analyze;
  a.source = TableId::Users;
  a.userName = u"ann"_s;
  a.totalBoards = 350;
  const QStringList all = a.GoBtnClick(u"All"_s);
  EXPECT_EQ(rig.boards.feedPageSizes(), (QList<int>{200, 200}));
  EXPECT_EQ(all.size(), 349);
  EXPECT_EQ(all.first(), rig.fake.root() + u"/ann/"_s + boards[0].slug + u"/"_s);
  EXPECT_TRUE(a.doExtract);

  // The page sizes recorded by the fake accumulate, so this choice adds a single page of 50 after
  // the two earlier ones.
  a.GoBtnClick(u"50"_s);
  EXPECT_EQ(rig.boards.feedPageSizes(), (QList<int>{200, 200, 50}));
}

// The looping feed keeps returning the same 10 boards; a total of 1000 would allow 5 pages of 200.
TEST(AnalyzeBoardsFeed, ARepeatingFeedStopsAtThePageBudgetAndAnUnknownUserFindsNothing) {
  BoardRig rig;
  QList<FakeBoard> boards = makeBoards(10);
  for (FakeBoard& b : boards) b.owner = u"loop"_s;
  rig.boards.setUserBoards(u"loop"_s, boards, true);
  AnalyzeBoards& a = rig.bench.boards().analyze;
  a.source = TableId::Users;
  a.userName = u"loop"_s;
  a.totalBoards = 1000;
  // The first request brings the 10 boards and the next three bring nothing new, making 4
  // requests.
  EXPECT_EQ(a.GoBtnClick(u"All"_s).size(), 10);
  // Three pages in a row that bring nothing new end the list, well before the page budget (5).
  EXPECT_EQ(rig.boards.feedRequests(), 4);
  EXPECT_EQ(a.end, FeedEnd::Found);

  // A user the site does not know is a failure, named, not an empty board list.
  a.userName = u"nobody"_s;
  EXPECT_TRUE(a.GoBtnClick(u"All"_s).isEmpty());
  EXPECT_FALSE(a.doExtract);
  EXPECT_EQ(a.end, FeedEnd::Failed);
  EXPECT_TRUE(rig.port.informations.isEmpty());
  ASSERT_EQ(rig.port.errors.size(), 1);
  // The error text begins with the site's status, here 404.
  EXPECT_TRUE(rig.port.errors.first().startsWith(u"Pinterest answered 404"_s)) << rig.port.errors.first().toStdString();
  // The request count is cumulative: 4 earlier plus one for the unknown user, who gets no retry.
  EXPECT_EQ(rig.boards.feedRequests(), 5);

  // A user with no board of their own: the feed came, it was empty.
  rig.boards.setUserBoards(u"empty"_s, {});
  a.userName = u"empty"_s;
  EXPECT_TRUE(a.GoBtnClick(u"All"_s).isEmpty());
  EXPECT_EQ(a.end, FeedEnd::Empty);
  // An empty feed is reported as information, not as an error.
  EXPECT_EQ(rig.port.informations, QStringList{u"No pins were found"_s});
}

// A saved search answer is served for every search path, whatever the cursor. The second page
// repeats the first and ends the search with the six boards it holds.
TEST(BoardSearchFixture, TheSavedSearchAnswerGivesARowPerBoardWithItsOwnerAndAddress) {
  QFile saved(QStringLiteral(TESSALY_FIXTURES "/board_search.json"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const std::string page = saved.readAll().toStdString();
  BoardRig rig;
  // The same saved page answers every cursor: the second page brings nothing new and ends the search.
  rig.fake.server().routePrefix("/resource/BaseSearchResource/get/",
                                [page](const FakeRequest&) { return FakeResponse{200, page}; });
  rig.bench.boards().search.BoardsSearchBtnClickThreads(rig.grid, searchFor(u"boho bedroom"_s, 100));
  ASSERT_EQ(rig.bench.boards().search.rowsAdded(), 6);
  EXPECT_EQ(rig.grid.cell(0, 1), u"<Z>BoardId:1125968651349712300|Slug:boho-bedroom-0|OwnerUsername:homestyle0|"
                                 u"OwnerFollowers:48213|BoardUrl:/homestyle0/boho-bedroom-0/|</Z>"_s);
  // Rows keep the answer's order. Row 1 holds the ID ending in 300 and row 6 the one ending in
  // 305, shown as plain visible text.
  EXPECT_EQ(rig.grid.visibleText(GetColIndex(rig.grid, u"Board ID"_s), 6), u"1125968651349712305"_s);
  EXPECT_TRUE(rig.waitForRun());
}
