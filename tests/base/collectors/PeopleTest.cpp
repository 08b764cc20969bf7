// The people tools: which lines name a user, the import's duplicate rule, the request addresses,
// the search's paging and ends, the profile column map from a full-size answer, and whole runs
// against the fake site with faults.
#include "collectors/PeopleSearch.h"
#include "QStringPrinter.h"
#include "collectors/UserDetails.h"
#include "collectors/UserLinks.h"
#include "core/PeopleRequests.h"
#include "core/Texts.h"
#include "table/CellMarkup.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include "FakePeople.h"
#include "PinRunRig.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <ostream>

using namespace tessaly;
using namespace Qt::StringLiterals;
using tessaly::test::FakePeople;
using tessaly::test::FakePinterest;
using tessaly::test::FakeUser;
using tessaly::test::PinFault;

namespace {

struct LinkCase {
  const char* link;
  bool names;
  const char* userName;  // what the import takes from it ("" when none)
};

const LinkCase kLinks[] = {
    {"anna", true, "anna"},
    {"  anna  ", true, "anna"},
    {"/anna", true, "anna"},
    {"/anna/boards/", true, "anna"},
    {"anna/some/path", true, "anna"},
    {"https://www.pinterest.com/anna/", true, "anna"},
    {"https://www.pinterest.com/anna", true, "anna"},
    {"pinterest.com/Anna.Maria_/", false, "Anna.Maria_"},  // a dot after the host
    {"https://www.pinterest.com/anna/kitchen-ideas/", true, "anna"},  // a board: its owner
    {"https://pinterest.de/anna/", true, "anna"},
    {"https://www.pinterest.co.uk/anna/", false, "anna"},            // two-label ending
    {"https://www.pinterest.com/anna/?invite=1", false, "anna"},     // query
    {"https://www.pinterest.com/pin/123456/", false, ""},            // a pin, not the user "pin"
    {"https://www.pinterest.com/ideas/kitchen/91/", false, ""},
    {"https://www.pinterest.com/search/users/?q=x", false, ""},
    {"https://www.pinterest.com/news/", false, ""},
    {"https://www.pinterest.com/article/", false, ""},
    {"https://www.pinterest.com/anna?invite=1", false, "anna"},    // a query is no part of the name
    {"https://www.pinterest.com/", false, ""},                       // no segment
    {"https://www.pinterest.com/a/b/c/", false, "a"},                // three segments
    {"https://www.pinterest.com/anna&x/", false, "anna&x"},
    {"https://www.pinterest.com/an=na/", false, "an=na"},
    {"", false, ""},
    {"   ", false, ""},
    {"/", false, ""},
};

// Each row is checked against both functions, and the raw line is streamed into the failure
// message so a failing row names itself.
TEST(CheckUserLink, TellsUserLinksAndNamesFromEverythingElse) {
  for (const LinkCase& c : kLinks) {
    EXPECT_EQ(CheckUserLink(QString::fromUtf8(c.link)), c.names) << c.link;
    EXPECT_EQ(UserNameFromLine(QString::fromUtf8(c.link)), QString::fromUtf8(c.userName)) << c.link;
  }
}

// LoadUserLinks drops repeats after trimming and ignoring case, both within the file and against
// the names already listed. It keeps each accepted line exactly as written, so a full address
// stays whole.
TEST(LoadUserLinks, KeepsValidLinesOnceAndCountsTheRest) {
  const QStringList file{u"anna"_s, u"  ANNA "_s, u""_s, u"https://www.pinterest.com/pin/1/"_s,
                         u"https://www.pinterest.com/bob/"_s, u"carl"_s};
  const UserLinkLoad load = LoadUserLinks(file, {u"Carl"_s});
  EXPECT_EQ(load.added, (QStringList{u"anna"_s, u"https://www.pinterest.com/bob/"_s}));
  // Of the six lines, "  ANNA " repeats "anna", the pin address names no user, and "carl" matches
  // the listed "Carl". The empty line is not counted, which is why skipped is 3 and not 4.
  EXPECT_EQ(load.skipped, 3);  // the repeat, the pin, the one already in the list
  EXPECT_FALSE(load.empty);
  // With no lines at all, the load reports itself empty.
  EXPECT_TRUE(LoadUserLinks({}).empty);
}

TEST(PeopleRequests, EncodeNamesPhrasesAndCursors) {
  const QString root = u"http://h/"_s;
  // The phrase is trimmed before encoding. The bookmark's '#' must be percent-encoded, or it would
  // cut the address short. The last argument ends up as the trailing "_=17".
  const QString search = PeopleSearchUrl(root, u"  salt & \"pepper\" "_s, u"Y2J8#x"_s, 17);
  EXPECT_TRUE(search.startsWith(u"http://h/resource/BaseSearchResource/get/?source_url=/search/users/?q=salt+%26+%22pepper%22&rs=filter&data="_s))
      << search.toStdString();
  EXPECT_TRUE(search.contains(u"\"scope\":\"users\""_s));
  EXPECT_TRUE(search.contains(u"\"bookmarks\":[\"Y2J8%23x\"]"_s));
  // Inside the JSON data, the phrase's quote is first escaped with a backslash and then
  // percent-encoded, so it appears as %5C%22.
  EXPECT_TRUE(search.contains(u"\"query\":\"salt+%26+%5C%22pepper%5C%22\""_s)) << search.toStdString();
  EXPECT_TRUE(search.endsWith(u"&_=17"_s));

  // The name appears twice: once as the username parameter and once inside the options JSON. The
  // braces and colons are left literal and only the quotes become %22.
  EXPECT_EQ(UserResourceUrl(root, u"anna"_s, 5),
            u"http://h/resource/UserResource/get/?username=anna&data={%22options%22:{%22username%22:%22anna%22}}&_=5"_s);
  // An '&' or '"' in a name must be encoded in both places. In the JSON copy the quote also gains
  // a backslash first, giving %5C%22.
  const QString odd = UserResourceUrl(root, u"a&b\"c"_s, 5);
  EXPECT_TRUE(odd.contains(u"?username=a%26b%22c&"_s)) << odd.toStdString();
  EXPECT_TRUE(odd.contains(u"%22username%22:%22a%26b%5C%22c%22"_s)) << odd.toStdString();
  // The profile page is the root followed by the name and a trailing slash.
  EXPECT_EQ(UserPageAddress(root, u"anna"_s), u"http://h/anna/"_s);
}

// The record and the row from the saved full-size profile answer (78 KB), in which
// "website_url" and "profile_views" are absent.
TEST(UserDetailsColumns, FillEveryColumnFromAFullProfileAnswer) {
  test::TempDataDir data;
  test::RecordingPort port;
  WorkbenchOptions o;
  o.overrides.pinterest = u"http://site.example"_s;
  Workbench bench(port, o);
  ResultsTable& grid = bench.freshTable(TableId::Users);
  const int row = PeopleSearch::addUserRow(grid, 40, true);
  // Column 0 holds the row's hidden items. The username is written there before the profile is
  // filled in, and WriteUserRow later adds Image and UserId to it.
  grid.setCell(0, row, UserDetails::ImportRowData(u"lumen_interiors"_s));

  const QByteArray text = FakePeople::fixtureText();
  ASSERT_GT(text.size(), 40000);
  const UserRecord rec = UserDetails::GetUserData(QString::fromUtf8(text));
  EXPECT_TRUE(rec.isUser);
  bench.people().details.WriteUserRow(grid, row, rec, u"pic.jpg"_s);

  // Columns are found by title, so the expectations do not depend on column order.
  auto cell = [&](const char* title) { return grid.cell(GetColIndex(grid, QString::fromUtf8(title)), row); };
  // Counts gain thousands separators, for example 14523 becomes "14,523". Absent fields give
  // notGivenText. A missing website still becomes a link, made from "not-given". Boolean flags
  // read YES or NO, and the Last Pin date keeps no zone.
  const struct {
    const char* title;
    QString want;
  } expected[] = {
      {"User ID", markupLink(u"http://site.example/lumen_interiors/"_s, u"562949953421278025"_s)},
      {"Username", u"lumen_interiors"_s},
      {"Name", u"Lumen Interiors \u2014 Studio"_s},
      {"Followers", u"128,456"_s},
      {"Following", u"312"_s},
      {"Board Count", u"87"_s},
      {"Pin Count", u"14,523"_s},
      {"Video Pin Count", u"41"_s},
      {"Store Pin Count", u"9"_s},  // the story pin count
      {"Interest Count", u"23"_s},
      {"Profile Views", notGivenText},
      {"Profile Reach", u"4,851,203"_s},
      {"Group Board Count", u"3"_s},
      {"Last Pin", u"Sat, 30 Nov 2024 18:04:12"_s},
      {"Location", u"Porto, Portugal"_s},
      {"Website", markupLink(u"not-given/"_s, u"not-given"_s)},
      {"Domain Verified", u"YES"_s},
      {"Merchant Verified", u"NO"_s},
      {"About", u"Interior designer in Porto. Slow homes, honest materials. Projects & consultations worldwide."_s},
  };
  for (const auto& e : expected) EXPECT_EQ(cell(e.title), e.want) << e.title;
  // After the write, the hidden cell lists Username, Image and UserId in that order, each ended by
  // '|' and wrapped in <Z>…</Z>.
  EXPECT_EQ(grid.cell(0, row),
            u"<Z>Username:lumen_interiors|Image:https://i.pinimg.example/140x140_RS/4a/1e/7c/4a1e7c0d.jpg?v=2|"
            "UserId:562949953421278025|</Z>"_s);
  // The stored picture name is the last path segment with the query dropped:
  // ".../4a1e7c0d.jpg?v=2" gives "4a1e7c0d.jpg".
  EXPECT_EQ(PinDetails::ThumbnailName(rec.value(u"image"_s)), u"4a1e7c0d.jpg"_s);
}

// A flag is YES only when its text, lowercased, is "true". So "True" gives YES, while false and
// "yes" both give NO. A last-pin text that is not a date, such as "x", gives an empty cell.
TEST(UserDetailsColumns, FlagsAndDatesFollowTheirTexts) {
  const struct {
    const char* json;
    const char* domain;
    const char* lastPin;
  } cases[] = {
      {R"({"resource_response":{"data":{"id":"1","domain_verified":"True","last_pin_save_time":"x"}}})", "YES", ""},
      {R"({"resource_response":{"data":{"id":"1","domain_verified":false}}})", "NO", ""},
      {R"({"resource_response":{"data":{"id":"1","domain_verified":"yes","last_pin_save_time":"Mon, 1 Jan 2024 +0100"}}})",
       "NO", "Mon, 1 Jan 2024"},
  };
  for (const auto& c : cases) {
    const UserRecord rec = UserDetails::GetUserData(QString::fromUtf8(c.json));
    // The test applies the same YES/NO rule to the record value that the row uses.
    EXPECT_EQ(rec.value(u"domain verified"_s).toLower() == u"true"_s ? "YES" : "NO", std::string(c.domain)) << c.json;
    // "Mon, 1 Jan 2024 +0100" loses its zone and becomes "Mon, 1 Jan 2024".
    EXPECT_EQ(UserDetails::LastPinText(rec.value(u"last pin"_s)), QString::fromUtf8(c.lastPin)) << c.json;
  }
  // Text that is not a JSON answer yields no user.
  EXPECT_FALSE(UserDetails::GetUserData(u"<html>"_s).isUser);
  // A data object with no name field reads as notGivenText, not as an empty string.
  EXPECT_EQ(UserDetails::GetUserData(u"{\"resource_response\":{\"data\":{}}}"_s).value(u"name"_s), notGivenText);
}

// A key counts only where an item starts, right after "<Z>" or a '|'. So "UserId:7" inside the
// Username value is not mistaken for the id. A value runs to the next '|', and a key that is
// absent gives a null string.
TEST(HiddenItem, ReadsKeysOnlyAtItemStarts) {
  const QString h = u"<Z>Username:xUserId:7|UserId:42|</Z>"_s;
  EXPECT_EQ(HiddenItem(h, u"Username"_s), u"xUserId:7"_s);
  EXPECT_EQ(HiddenItem(h, u"UserId"_s), u"42"_s);
  EXPECT_EQ(HiddenItem(h, u"Image"_s), QString());
}

// Each test gets a fake site, a profile server built on it, and a workbench with five threads
// whose site root points at the fake. The grid starts as a fresh Users table.
class PeopleRun : public ::testing::Test {
protected:
  PeopleRun() : people(site) {
    WorkbenchOptions o;
    o.overrides.pinterest = site.root();
    o.tickIntervalMs = test::kTestTickMs;
    o.threads = 5;
    bench = std::make_unique<Workbench>(port, o);
    grid = &bench->freshTable(TableId::Users);
  }
  // The workbench is destroyed first and its fetch workers are waited for. Only then are the fake
  // site and the other members destroyed, in reverse declaration order.
  ~PeopleRun() override {
    bench.reset();
    HttpFetcher::waitForWorkers();
  }
  PeopleSearch& search() { return bench->people().search; }
  // Data rows start at 1, so row 0 is never read. That is also why row counts below subtract one.
  QStringList column(const char* title) const {
    QStringList out;
    const int c = GetColIndex(*grid, QString::fromUtf8(title));
    for (int r = 1; r < grid->rowCount(); ++r) out << grid->cell(c, r);
    return out;
  }
  // names("designer", 3) gives designer0, designer1, designer2.
  static QStringList names(const char* prefix, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) out << QString::fromUtf8(prefix) + QString::number(i);
    return out;
  }
  // Only the phrase and the total are set; every other option keeps its default.
  PeopleSearch::Options options(const QString& phrase, int total) {
    PeopleSearch::Options o;
    o.phrase = phrase;
    o.total = total;
    return o;
  }

  test::TempDataDir data;
  // The site must be declared before people, because people is constructed from it and members are
  // built in declaration order.
  FakePinterest site;
  FakePeople people;
  test::RecordingPort port;
  std::unique_ptr<Workbench> bench;
  ResultsTable* grid = nullptr;
};

TEST_F(PeopleRun, SearchStopsAtTheTotalWithinItsPageBudget) {
  people.setSearchResults(u"interior designer"_s, names("designer", 200));
  const struct {
    int total;
    int rows;
    int pages;
  } cases[] = {{10, 10, 1}, {30, 30, 2}, {100, 75, 3}};  // 25 a page; budget ceil(T/50)+1
  for (const auto& c : cases) {
    people.pageSize = 25;
    // Each case starts a fresh grid so rows from earlier cases do not add up.
    grid = &bench->freshTable(TableId::Users);
    // The fake's request count is cumulative, so each case measures its own difference.
    const int before = people.searchRequests();
    const auto outcome = search().SearchPeopleBtnClickThreads(*grid, options(u"interior designer"_s, c.total));
    EXPECT_EQ(outcome, RunStart::Running) << c.total;
    ASSERT_TRUE(test::waitForRun(bench->engine()));
    EXPECT_EQ(people.searchRequests() - before, c.pages) << c.total;
    EXPECT_EQ(grid->rowCount() - 1, c.rows) << c.total;
    EXPECT_EQ(bench->engine().lastSummary().filled, c.rows) << c.total;
  }
  EXPECT_EQ(PeopleSearch::pageBudget(10), 2);
  EXPECT_EQ(PeopleSearch::pageBudget(50), 2);
  // The budget formula steps up just past a multiple of 50: 50 gives 2 and 51 gives 3.
  EXPECT_EQ(PeopleSearch::pageBudget(51), 3);
}

TEST_F(PeopleRun, SearchEndsOnAPageOfRepeatsAndSkipsBadIds) {
  // The cursor never ends and every page after the second repeats it: two pages of work, a third
  // page of nothing new ends the search long before its budget of 41 pages.
  people.setSearchPages(u"loop"_s, {{u"a"_s, u""_s, u"#b"_s, u"@e"_s, u"c"_s}, {u"c"_s, u"d"_s}}, false);
  // A total of 2000 gives a budget of 41 pages, so only the repeat check can end this run after
  // three requests.
  EXPECT_EQ(search().SearchPeopleBtnClickThreads(*grid, options(u"loop"_s, 2000)), RunStart::Running);
  ASSERT_TRUE(test::waitForRun(bench->engine()));
  EXPECT_EQ(people.searchRequests(), 3);
  // The empty id and the ids starting with '#' or '@' make no row. The "c" repeated on page two is
  // added only once.
  EXPECT_EQ(column("Username"), (QStringList{u"a"_s, u"c"_s, u"d"_s}));
  EXPECT_EQ(HiddenItem(grid->cell(0, 1), u"UserId"_s), FakePeople::idFor(u"a"_s));
  // The User ID cell links to the user's page on the fake site and shows the id as its text.
  EXPECT_EQ(grid->cell(GetColIndex(*grid, u"User ID"_s), 1),
            markupLink(site.root() + u"/a/"_s, FakePeople::idFor(u"a"_s)));
}

// A blank phrase is refused before any request is made, with a single warning.
TEST_F(PeopleRun, SearchMessagesForEmptyPhraseAndNotFound) {
  EXPECT_EQ(search().SearchPeopleBtnClickThreads(*grid, options(u"   "_s, 10)), RunStart::Refused);
  EXPECT_EQ(port.warnings, QStringList{u"Enter a search phrase"_s});
  EXPECT_EQ(people.searchRequests(), 0);
  people.setSearchStatus(404);
  // A 404 from the search is reported as not found, and no run is left open.
  EXPECT_EQ(search().SearchPeopleBtnClickThreads(*grid, options(u"x"_s, 10)), RunStart::NotFound);
  EXPECT_EQ(port.warnings.last(), u"No results were found"_s);
  EXPECT_FALSE(bench->run().isRunning);
}

TEST_F(PeopleRun, BrokenSearchPagesFailWithoutHanging) {
  // port.errors is cleared each round, so every status must raise its own error.
  for (int status : {500, 1, 2}) {  // server error, an HTML page, truncated JSON
    people.setSearchStatus(status);
    port.errors.clear();
    EXPECT_EQ(search().SearchPeopleBtnClickThreads(*grid, options(u"x"_s, 500)), RunStart::Failed)
        << status;
    EXPECT_FALSE(port.errors.isEmpty()) << status;
    EXPECT_FALSE(bench->run().isRunning);
  }
}

// "Anna" is kept as written, and the address and "ANNA/" repeat it regardless of case. The board
// address yields its owner, bob. The empty line, "a|b" and "<Z>x" make no row.
TEST_F(PeopleRun, ImportTakesEachUserOnceAndOwnersOfBoards) {
  const QStringList lines{u"Anna"_s, u"https://www.pinterest.com/anna/"_s, u""_s, u"a|b"_s, u"<Z>x"_s,
                          u"https://www.pinterest.com/bob/garden-ideas/"_s, u"ANNA/"_s};
  EXPECT_EQ(search().ImportUsers(*grid, lines, options({}, 0)), RunStart::Running);
  ASSERT_TRUE(test::waitForRun(bench->engine()));
  EXPECT_EQ(column("Username"), (QStringList{u"Anna"_s, u"bob"_s}));
  QStringList asked = people.profileNames();
  // The profile requests are sorted because workers answer in any order.
  asked.sort();  // workers answer in any order
  EXPECT_EQ(asked, (QStringList{u"Anna"_s, u"bob"_s}));
  // Row 2 is bob's, and its hidden UserId comes from the fake's id for that name.
  EXPECT_EQ(HiddenItem(grid->cell(0, 2), u"UserId"_s), FakePeople::idFor(u"bob"_s));
  // The image column carries a picture, not text.
  EXPECT_EQ(grid->cell(GetColIndex(*grid, u"Image"_s), 1), QString());
  EXPECT_FALSE(grid->cellPicture(GetColIndex(*grid, u"Image"_s), 1).isEmpty());
}

// A pin address names no user (not the user "pin"): it makes no row and is named.
TEST_F(PeopleRun, ImportRefusesPinPagesAndNamesThem) {
  const QStringList lines{u"https://www.pinterest.com/pin/123/"_s, u"anna"_s,
                          u"https://www.pinterest.co.uk/ideas/garden/91/"_s};
  // Both refused lines name a known non-user path, even on a co.uk host. They are kept in input
  // order and joined into one warning that gives their count.
  ASSERT_EQ(search().ImportUsers(*grid, lines, options({}, 0)), RunStart::Running);
  ASSERT_TRUE(test::waitForRun(bench->engine()));
  EXPECT_EQ(column("Username"), QStringList{u"anna"_s});
  EXPECT_EQ(people.profileNames(), QStringList{u"anna"_s});
  EXPECT_EQ(search().refusedLines(),
            (QStringList{u"https://www.pinterest.com/pin/123/"_s, u"https://www.pinterest.co.uk/ideas/garden/91/"_s}));
  EXPECT_EQ(port.warnings, QStringList{u"2 lines name no user and were skipped: https://www.pinterest.com/pin/123/, "
                                       u"https://www.pinterest.co.uk/ideas/garden/91/"_s});
}

// Each fault maps to one count. NotFound counts as page not found and ServerError as a failed
// request. Html and Truncated each count as a bad answer. NoThumbnail counts as no picture and
// ThumbNotImage as a failed picture. Together these make the six removed rows.
TEST_F(PeopleRun, FaultyProfilesAreRemovedAndCounted) {
  const struct {
    const char* name;
    PinFault fault;
  } users[] = {{"ok1", PinFault::None},           {"gone", PinFault::NotFound},
               {"broken", PinFault::ServerError}, {"page", PinFault::Html},
               {"cut", PinFault::Truncated},      {"nopic", PinFault::NoThumbnail},
               {"badpic", PinFault::ThumbNotImage}, {"ok2", PinFault::None}};
  QStringList lines;
  for (const auto& u : users) {
    people.addUser(FakeUser{QString::fromUtf8(u.name), {}, u.fault, {}});
    lines << QString::fromUtf8(u.name);
  }
  ASSERT_EQ(search().ImportUsers(*grid, lines, options({}, 0)), RunStart::Running);
  ASSERT_TRUE(test::waitForRun(bench->engine()));
  EXPECT_EQ(column("Username"), (QStringList{u"ok1"_s, u"ok2"_s}));
  const RunSummary& s = bench->engine().lastSummary();
  EXPECT_EQ(s.queued, 8);
  EXPECT_EQ(s.filled, 2);
  EXPECT_EQ(s.removed, 6);
  EXPECT_EQ(s.pageNotFound, 1);
  EXPECT_EQ(s.requestFailed, 1);
  EXPECT_EQ(s.badAnswer, 2);
  EXPECT_EQ(s.noPicture, 1);
  EXPECT_EQ(s.pictureFailed, 1);
}

TEST_F(PeopleRun, APictureNameInTheStoreIsNotFetchedAgain) {
  // Every user's profile answer names the same large image address, so all three share one picture
  // name.
  const auto samePicture = [this](QJsonObject& d) {
    d.insert(u"image_large_url"_s, site.root() + u"/userpics/shared.png"_s);
  };
  for (const char* n : {"u1", "u2", "u3"}) people.addUser(FakeUser{QString::fromUtf8(n), {}, PinFault::None, samePicture});
  ASSERT_EQ(search().ImportUsers(*grid, {u"u1"_s}, options({}, 0)), RunStart::Running);
  ASSERT_TRUE(test::waitForRun(bench->engine()));
  ASSERT_EQ(people.pictureRequests(), 1);
  // The second run finds that name already in the store, so neither u2 nor u3 fetches the picture
  // again. The request count stays at 1.
  ASSERT_EQ(search().ImportUsers(*grid, {u"u2"_s, u"u3"_s}, options({}, 0)), RunStart::Running);
  ASSERT_TRUE(test::waitForRun(bench->engine()));
  EXPECT_EQ(people.pictureRequests(), 1);
  EXPECT_EQ(bench->engine().lastSummary().filled, 2);
}

TEST_F(PeopleRun, NothingToImportGivesTheEmptyGridWarning) {
  // The empty line is dropped silently, while "/" is named in a warning. With no rows left, the
  // call ends at once with the empty-grid warning and starts no run.
  EXPECT_EQ(search().ImportUsers(*grid, {u""_s, u"/"_s}, options({}, 0)), RunStart::Ended);
  EXPECT_EQ(port.warnings, (QStringList{u"1 line names no user and was skipped: /"_s, u"The data grid is empty"_s}));
  EXPECT_FALSE(bench->run().isRunning);
}

}  // namespace

namespace {

TEST_F(PeopleRun, StopEndsTheProfileRunAndCountsTheRowsNotReached) {
  // Each profile answer takes 50 ms and the stop comes at 120 ms. With five threads, most of the
  // 40 rows are never asked for.
  people.setProfileDelay(50);
  QStringList lines;
  for (int i = 0; i < 40; ++i) lines << u"slow_%1"_s.arg(i);
  ASSERT_EQ(search().ImportUsers(*grid, lines, options({}, 0)), RunStart::Running);
  QTimer::singleShot(120, &bench->engine(), [this] { bench->engine().AbortBtnClick(); });
  // The wait is raised to 20 seconds here.
  ASSERT_TRUE(test::waitForRun(bench->engine(), 20000));
  const RunSummary& s = bench->engine().lastSummary();
  EXPECT_TRUE(s.stopped);
  EXPECT_GT(s.notReached, 0);
  EXPECT_LT(people.profileRequests(), 40);
  // In this profile run, the rows not reached are included in the removed count, so filled plus
  // removed covers all 40 lines.
  EXPECT_EQ(s.filled + s.removed, 40) << s.text().toStdString();
  EXPECT_FALSE(bench->run().isRunning);
}

}  // namespace

TEST_F(PeopleRun, TheSavedSearchAnswerGivesARowPerAccount) {
  // TESSALY_FIXTURES is the fixture directory path.
  QFile saved(QStringLiteral(TESSALY_FIXTURES "/people_search.json"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const std::string page = saved.readAll().toStdString();
  // The same saved page answers every cursor: the second page brings nothing new and ends the search.
  site.routeSearchScope(u"users"_s, [page](const test::FakeRequest&) { return test::FakeResponse{200, page}; });
  // Six rows are already counted right after the call returns, before the run is awaited, so the
  // first page's rows are added during the call itself.
  search().SearchPeopleBtnClickThreads(*grid, options(u"boho bedroom"_s, 100));
  ASSERT_EQ(search().rowsAdded(), 6);
  EXPECT_TRUE(grid->cell(0, 1).contains(u"bohoroom0"_s)) << grid->cell(0, 1).toStdString();
  const int idCol = GetColIndex(*grid, u"User ID"_s);
  // The User ID column shows ids running from 1125968651349700 in row 1 to 1125968651349705 in row
  // 6, one row per account in page order.
  EXPECT_EQ(grid->visibleText(idCol, 1), u"1125968651349700"_s);
  EXPECT_EQ(grid->visibleText(idCol, 6), u"1125968651349705"_s);
  // Waiting here lets the run finish before the fixture is torn down.
  EXPECT_TRUE(test::waitForRun(bench->engine()));
}
