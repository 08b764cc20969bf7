/*
 * Tests annotation collecting. It covers the interest request addresses, the readers that turn
 * saved pin and interest answers into annotation lists and nine cells, and the collectors run
 * against a fake service. A rig holds the grid, port, tool and the fake's stock of pins and
 * interests. Collector tests stock pins with overlapping annotations, start a run, wait for idle
 * and compare grid columns, notices and request counts. Later tests cover the zero-volume extra
 * pass, name deduplication, the related and addition routes, and re-extract modes. They also check
 * that one or five requests in flight give the same table and that a stop keeps rows.
 */
#include "AnnotationRig.h"
#include "QStringPrinter.h"

#include "collectors/Annotations.h"
#include "core/PinterestRequests.h"
#include "core/Texts.h"
#include "engine/RunSummary.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QUrl>

#include <ostream>

// Readable failures: texts rather than bytes.

namespace tessaly::test {
namespace {

// The host every expected address is built on.
const QString kRoot = QStringLiteral("https://www.pinterest.com");

// Builds a QStringList from UTF-8 literals so expected columns read as plain text.
QStringList L(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* i : items) out << QString::fromUtf8(i);
  return out;
}

// ---- request forms ---------------------------------------------------------------------------

TEST(AnnotationRequests, InterestIdAndBothDetailForms) {
  struct Case {
    const char* name;
    const char* id;       // the "Annotation Id" cell
    const char* address;  // an annotation address whose id is derived
    const char* wantId;   // derived from the address
    const char* wantUrl;  // the detail request without root, random part and time stamp
  };
  // With a real id, the detail request names the interest by id, and the source path carries the
  // name with hyphens for blanks. With a placeholder or empty id, it falls back to the trimmed,
  // lower-cased name with "+" for blanks and "&" and quotes percent-escaped. A quote also gets a
  // JSON backslash, giving %5C%22 inside data. The address column only feeds
  // InterestIdFromAddress: an /ideas/ path, matched without regard to case, gives the segment
  // after the slug, and anything else gives empty.
  const Case cases[] = {
      {"Boho Bedroom", "935249274030", "https://www.pinterest.com/ideas/boho-bedroom/935249274030/", "935249274030",
       "/resource/InterestResource/get/?source_url=/ideas/Boho-Bedroom/935249274030/+R/&data="
       "%7B%22options%22:%7B%22field_set_key%22:%22ideas_hub%22,%22get_page_metadata%22:true,"
       "%22interest%22:%22935249274030%22,%22is_internal_preview%22:false%7D,%22context%22:%7B%7D%7D&_=T"},
      {"Boho Bedroom", "not-found", "/ideas/boho-bedroom/935249274030", "935249274030",
       "/resource/InterestResource/get/?source_url=/ideas/boho+bedroom/+R/&data="
       "%7B%22options%22:%7B%22field_set_key%22:%22ideas_hub%22,%22get_page_metadata%22:true,"
       "%22interest%22:%22boho+bedroom%22,%22is_internal_preview%22:false%7D,%22context%22:%7B%7D%7D&_=T"},
      {" Salt & Pepper \"Jar\" ", "not-extracted", "https://x.test/pin/1/", "",
       "/resource/InterestResource/get/?source_url=/ideas/salt+%26+pepper+%22jar%22/+R/&data="
       "%7B%22options%22:%7B%22field_set_key%22:%22ideas_hub%22,%22get_page_metadata%22:true,"
       "%22interest%22:%22salt+%26+pepper+%5C%22jar%5C%22%22,%22is_internal_preview%22:false%7D,"
       "%22context%22:%7B%7D%7D&_=T"},
      {"Cozy Nook", "", "https://x.test/ideas/cozy-nook/", "",
       "/resource/InterestResource/get/?source_url=/ideas/cozy+nook/+R/&data="
       "%7B%22options%22:%7B%22field_set_key%22:%22ideas_hub%22,%22get_page_metadata%22:true,"
       "%22interest%22:%22cozy+nook%22,%22is_internal_preview%22:false%7D,%22context%22:%7B%7D%7D&_=T"},
      {"Wall Art", "not-given", "/IDEAS/wall-art/91/extra", "91",
       "/resource/InterestResource/get/?source_url=/ideas/wall+art/+R/&data="
       "%7B%22options%22:%7B%22field_set_key%22:%22ideas_hub%22,%22get_page_metadata%22:true,"
       "%22interest%22:%22wall+art%22,%22is_internal_preview%22:false%7D,%22context%22:%7B%7D%7D&_=T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InterestIdFromAddress(QString::fromUtf8(c.address)), QString::fromUtf8(c.wantId));
    const QString url = TopicDetailUrl(kRoot + QLatin1Char('/'), QString::fromUtf8(c.name), QString::fromUtf8(c.id),
                                       QStringLiteral("R"), 0);
    // The expected addresses end in "&_=T", which is swapped for "&_=0" because the call passes 0
    // as its time stamp.
    EXPECT_EQ(url, kRoot + QString::fromUtf8(c.wantUrl).replace(QStringLiteral("&_=T"), QStringLiteral("&_=0")));
  }
  // The id form travels as it is the same whatever placeholder wording the row carries.
  for (const char* placeholder : {"not-given", "not-extracted", "not-found", "", "  "})
    EXPECT_FALSE(IsAnnotationId(QString::fromUtf8(placeholder))) << placeholder;
  // A number with blanks around it still counts as an id, so the check trims before testing.
  EXPECT_TRUE(IsAnnotationId(QStringLiteral(" 935249274030 ")));
}

TEST(AnnotationRequests, CollectorInterestRequestEscapesItsValues) {
  // The address is used as source_url with its blank turned into "+". The interest value is
  // JSON-escaped, then percent-escaped, and the time stamp 7 ends the query.
  const QString url = InterestUrl(kRoot, QStringLiteral("a\"b&c"), QStringLiteral("https://h.test/ideas/x y/1/"), 7);
  EXPECT_TRUE(url.startsWith(kRoot + QStringLiteral("/resource/InterestResource/get/?source_url=https://h.test/ideas/x+y/1/&data=")));
  EXPECT_TRUE(url.contains(QStringLiteral("\"interest\":\"a%5C%22b%26c\""))) << url.toStdString();
  EXPECT_TRUE(url.endsWith(QStringLiteral("&_=7")));
}

// ---- the nine columns ------------------------------------------------------------------------

QString fixtureText(const char* name) {
  // Reads a saved service answer from the fixtures directory. A file that cannot be opened gives
  // an empty string.
  QFile f(QStringLiteral(TESSALY_FIXTURES "/") + QLatin1String(name));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The readers on saved answers of the service.
TEST(AnnotationReaders, PinListAndInterestPageFromSavedAnswers) {
  RunState run;
  ToolState state;
  Hosts hosts;
  hosts.pinterest = kRoot;
  HttpFetcher fetcher(hosts, run);
  RecordingPort port;
  RunEngine engine(run, fetcher, port);
  // Only the readers are called here; they take answer text directly.
  Annotations tool(run, state, hosts, fetcher, engine, port);

  // The service writes the list as an object of {name, url} members, in its own order.
  const QList<PinAnnotation> listed = tool.PinAnnotationList(fixtureText("pin_detail.json"));
  ASSERT_EQ(listed.size(), 5);
  EXPECT_EQ(listed.first(), (PinAnnotation{QStringLiteral("Open Kitchen Shelving"),
                                           kRoot + QStringLiteral("/ideas/open-kitchen-shelving/666116117642/")}));
  EXPECT_EQ(listed.last().name, QStringLiteral("Cottage Kitchen"));
  // The same entries as an array read the same.
  const QList<PinAnnotation> asArray = tool.PinAnnotationList(QStringLiteral(
      R"({"resource_response":{"data":{"pin_join":{"annotations_with_links":[)"
      R"({"name":"Open Kitchen Shelving","url":"/ideas/open-kitchen-shelving/666116117642/"}]}}}})"));
  ASSERT_EQ(asArray.size(), 1);
  // The array entry's relative url compares equal to the first fixture entry with kRoot in front.
  // So a relative link is made absolute against the host, whichever shape the list has.
  EXPECT_EQ(asArray.first(), listed.first());

  // The second and third cells are counted from the name, for example 2 and 12 for "boho bedroom".
  // Figures get thousands separators and the update time reads as "Mar 4, 2024". The breadcrumbs
  // become links joined by " > ", and the last cell is the canonical link.
  const AnnotationCells cells = tool.InterestCells(fixtureText("interest.json"), QString());
  QStringList values;
  for (const auto& cell : cells) values << cell.second;
  EXPECT_EQ(values, (QStringList{
                        QStringLiteral("boho bedroom"), QStringLiteral("2"), QStringLiteral("12"),
                        QStringLiteral("125,000"), QStringLiteral("4,321"), QStringLiteral("Mar 4, 2024"),
                        QStringLiteral("937120187016"),
                        QStringLiteral("<a href=\"") + kRoot + QStringLiteral("/ideas/home-decor/918105274631/\">Home Decor</a> > ") +
                            QStringLiteral("<a href=\"") + kRoot + QStringLiteral("/ideas/bedroom/935249274030/\">Bedroom</a>"),
                        kRoot + QStringLiteral("/ideas/boho-bedroom/937120187016/")}));
}

TEST(AnnotationCellsTest, NineColumnsFromRealSizedAnswersWithAbsentMembers) {
  FakePinterest fake;
  FakeAnnotations fa(fake);
  RunState run;
  ToolState state;
  Hosts hosts;
  hosts.pinterest = kRoot;
  HttpFetcher fetcher(hosts, run);
  RecordingPort port;
  RunEngine engine(run, fetcher, port);
  Annotations tool(run, state, hosts, fetcher, engine, port);

  const QString tree = QStringLiteral(
      "<a href=\"https://www.pinterest.com/ideas/home-decor/935249274030/\">Home Decor</a> > "
      "<a href=\"https://www.pinterest.com/ideas/bedroom/918105274631/\">Bedroom</a>");
  const QString link = kRoot + QStringLiteral("/ideas/boho-bedroom/4100/");
  struct Case {
    const char* what;
    std::function<void(FakeInterest&)> edit;
    QStringList want;  // the nine cells
  };
  const QStringList full = {QStringLiteral("boho bedroom"), QStringLiteral("2"), QStringLiteral("12"),
                            QStringLiteral("1,234,567"),   QStringLiteral("4,321"), QStringLiteral("Mar 4, 2024"),
                            QStringLiteral("4100"),        tree,                   link};
  // Copies the full row with one cell replaced, so each case states only what it changes.
  auto with = [&](int i, const QString& v) {
    QStringList l = full;
    l[i] = v;
    return l;
  };
  // The two placeholders differ by member. A missing update_time reads not-found, while missing
  // breadcrumbs, page_metadata or canonical_url read not-given. A volume of 0 stays "0" and is not
  // treated as missing.
  const Case cases[] = {
      {"every member", [](FakeInterest&) {}, full},
      {"no update_time", [](FakeInterest& i) { i.updateTime.reset(); }, with(5, QStringLiteral("not-found"))},
      {"no seo_breadcrumbs", [](FakeInterest& i) { i.breadcrumbs = false; }, with(7, QStringLiteral("not-given"))},
      {"no page_metadata", [](FakeInterest& i) { i.pageMetadata = false; }, with(8, QStringLiteral("not-given"))},
      {"page_metadata without canonical_url", [](FakeInterest& i) { i.canonicalUrl = false; },
       with(8, QStringLiteral("not-given"))},
      {"volume 0", [](FakeInterest& i) { i.volumes = {0}; }, with(3, QStringLiteral("0"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeInterest i{.id = QStringLiteral("4100"), .name = QStringLiteral("Boho Bedroom"), .volumes = {1234567}};
    c.edit(i);
    const QByteArray answer = fa.interestAnswer(i);
    EXPECT_GT(answer.size(), 1500);  // a page of the service's size, not a two-member toy
    QStringList got;
    for (const auto& [title, value] : tool.InterestCells(QString::fromUtf8(answer), QString())) got << value;
    EXPECT_EQ(got, c.want);
  }
  // An answer that is no JSON object, or whose "data" names no interest: the row keeps its name
  // and counts, the rest is not-found.
  for (const QString& bad : {QString(), QStringLiteral("<html>Log in</html>"), QStringLiteral("{\"resource_response\":{\"da"),
                             QStringLiteral("{\"resource_response\":{\"status\":\"success\",\"data\":{}}}"),
                             QStringLiteral("{\"resource_response\":{\"data\":{\"follower_count\":null,\"seo_breadcrumbs\":[]}}}")}) {
    SCOPED_TRACE(bad.toStdString());
    QStringList got;
    for (const auto& [title, value] : tool.InterestCells(bad, QStringLiteral("red shoes"))) got << value;
    // The name passed in fills the first cell and gives both counts, "red shoes" giving 2 and 9.
    // All six figures read not-found, even for data with a null follower count and empty
    // breadcrumbs.
    EXPECT_EQ(got, (QStringList{QStringLiteral("red shoes"), QStringLiteral("2"), QStringLiteral("9"),
                                QStringLiteral("not-found"), QStringLiteral("not-found"), QStringLiteral("not-found"),
                                QStringLiteral("not-found"), QStringLiteral("not-found"), QStringLiteral("not-found")}));
  }
}

// ---- collectors against the fake -------------------------------------------------------------

// Pins 1..n, each carrying three annotations; neighbouring pins share one.
void stockFake(AnnotationRig& rig, int pins, int perPin = 3) {
  // Annotation n is idea p*(perPin-1)+a. With three per pin, pin 0 gets ideas 0-2, pin 1 gets 2-4
  // and pin 2 gets 4-6, so n pins give 2n+1 distinct names. Idea n has volume 1000+n, and every
  // pin is a search result for "boho bedroom".
  QStringList ids;
  for (int p = 0; p < pins; ++p) {
    QStringList anns;
    for (int a = 0; a < perPin; ++a) {
      const int n = p * (perPin - 1) + a;  // the last of one pin is the first of the next
      const QString id = QString::number(700000 + n);
      rig.annotations.addInterest({.id = id, .name = QStringLiteral("Idea ") + QString::number(n),
                                   .volumes = {1000 + n}});
      anns << id;
    }
    const QString pinId = QString::number(5100000000000LL + p);
    rig.annotations.addPin(pinId, anns);
    ids << pinId;
  }
  rig.fake.setSearchResults(QStringLiteral("boho bedroom"), ids);
}

TEST(AnnotationCollectors, SearchKeepsOneRowPerNamePinLinksOnePerPin) {
  AnnotationRig rig;
  stockFake(rig, 3);  // 3 pins x 3 annotations, 2 shared: 7 names
  // Every row came with a volume, so the hand-over finds nothing to ask again.
  EXPECT_EQ(rig.tool().TopicSearchBtnClick(*rig.grid, QStringLiteral("boho bedroom"), QStringLiteral("pins"), 50, 5),
            RunStart::Ended);
  ASSERT_TRUE(rig.waitIdle());
  EXPECT_EQ(rig.column(QStringLiteral("Annotation")),
            (L({"Idea 0", "Idea 1", "Idea 2", "Idea 3", "Idea 4", "Idea 5", "Idea 6"})));
  // Row 3 is the third data row, Idea 2, whose volume 1002 is written with a separator.
  EXPECT_EQ(rig.cell(QStringLiteral("Search Volume"), 3), QStringLiteral("1,002"));
  EXPECT_EQ(rig.port.warnings, QStringList());

  AnnotationRig links;
  stockFake(links, 3);
  // The memo mixes a bare pin id, a pin address, a blank line and a repeat of the first id.
  const QString memo = QStringLiteral("5100000000000\n") + links.fake.root() + QStringLiteral("/pin/5100000000001/\n\n5100000000002\n5100000000000\n");
  EXPECT_EQ(links.tool().TopicExtractFromPinsBtnClick(*links.grid, memo, 5), RunStart::Ended);
  ASSERT_TRUE(links.waitIdle());
  // The repeated pin id counts once; the shared annotations get a row per pin.
  EXPECT_EQ(links.column(QStringLiteral("Annotation")),
            (L({"Idea 0", "Idea 1", "Idea 2", "Idea 2", "Idea 3", "Idea 4", "Idea 4", "Idea 5", "Idea 6"})));
  EXPECT_EQ(links.port.statusText[2], QStringLiteral("Done"));
}

TEST(AnnotationCollectors, SearchStopsAtTheTotalInsideAPinAndWhenPagesRepeat) {
  AnnotationRig rig;
  stockFake(rig, 4);  // 9 names
  // Pin 0 gives ideas 0-2, and pin 1 repeats idea 2 and adds idea 3. The total of 4 is reached
  // inside pin 1, before idea 4.
  rig.tool().TopicSearchBtnClick(*rig.grid, QStringLiteral("boho bedroom"), QStringLiteral("pins"), 4, 5);
  ASSERT_TRUE(rig.waitIdle());
  EXPECT_EQ(rig.column(QStringLiteral("Annotation")), (L({"Idea 0", "Idea 1", "Idea 2", "Idea 3"})));

  // Pages that keep serving the same pins with a fresh cursor end the search too.
  AnnotationRig loop;
  stockFake(loop, 2);
  // The second page repeats the first page's pins, and the later pages bring only known ones.
  loop.fake.setSearchPages(QStringLiteral("boho bedroom"),
                           {L({"5100000000000", "5100000000001"}), L({"5100000000000", "5100000000001"}), L({"5100000000001"}), L({"5100000000000"})}, false);
  loop.tool().TopicSearchBtnClick(*loop.grid, QStringLiteral("boho bedroom"), QStringLiteral("pins"), 1000, 3);
  ASSERT_TRUE(loop.waitIdle());
  // The two pins hold five distinct names, and the search ends within three requests without
  // reaching the fourth page.
  EXPECT_EQ(loop.grid->rowCount() - 1, 5);
  EXPECT_LE(loop.fake.searchRequests(), 3);
}

TEST(AnnotationCollectors, SearchNotFoundWarnsAndEmptyPhraseIsRefused) {
  AnnotationRig rig;
  rig.fake.setSearchNotFound(true);
  EXPECT_EQ(rig.tool().TopicSearchBtnClick(*rig.grid, QStringLiteral("nothing"), QStringLiteral("pins"), 10, 5),
            RunStart::Ended);
  // A search with no results still ends normally, with a warning and the tool idle.
  EXPECT_EQ(rig.port.warnings, QStringList{QStringLiteral("No results were found. Try a different search phrase")});
  EXPECT_TRUE(rig.tool().idle());
  // A phrase of blanks is refused before any run starts.
  EXPECT_EQ(rig.tool().TopicSearchBtnClick(*rig.grid, QStringLiteral("   "), QStringLiteral("pins"), 10, 5),
            RunStart::Refused);
  EXPECT_EQ(rig.port.warnings.last(), QStringLiteral("Enter a search phrase"));
}

TEST(AnnotationCollectors, ExtraPassAsksZeroVolumeRowsOnceMore) {
  struct Case {
    const char* what;
    QList<qint64> volumes;  // per request of the one interest
    int wantRequests;       // collector + passes
    int wantPasses;
    const char* wantVolume;
  };
  // Each entry in volumes answers one request in turn. With 800 nothing is asked again. A 0
  // followed by 950 is fixed by one more request. With 0 throughout, the interest is asked three
  // times and the row keeps 0, so a zero row is not asked endlessly. In every case the
  // extra-extract flag and running state are cleared at the end.
  const Case cases[] = {
      {"every row has a volume: the pass queues nothing", {800}, 1, 0, "800"},
      {"zero, then a volume on the first pass", {0, 950}, 2, 1, "950"},
      {"zero throughout: the extra pass runs once", {0}, 3, 2, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnnotationRig rig;
    rig.annotations.addInterest({.id = QStringLiteral("810"), .name = QStringLiteral("Zero Idea"), .volumes = c.volumes});
    rig.annotations.addPin(QStringLiteral("5100000000000"), {QStringLiteral("810")});
    rig.fake.setSearchResults(QStringLiteral("zero"), {QStringLiteral("5100000000000")});
    rig.tool().TopicSearchBtnClick(*rig.grid, QStringLiteral("zero"), QStringLiteral("pins"), 10, 5);
    ASSERT_TRUE(rig.waitIdle());
    EXPECT_EQ(rig.annotations.interestRequests(QStringLiteral("810")), c.wantRequests);
    EXPECT_EQ(rig.tool().passes(), c.wantPasses);
    EXPECT_EQ(rig.cell(QStringLiteral("Search Volume"), 1), QString::fromUtf8(c.wantVolume));
    EXPECT_FALSE(rig.bench.state().doExtraAnnotationExtract);
    EXPECT_FALSE(rig.bench.run().isRunning);
  }
}

TEST(AnnotationCollectors, KeywordsAreLowerCasedDeduplicatedAndFilledByName) {
  AnnotationRig rig;
  rig.annotations.addInterest({.id = QStringLiteral("901"), .name = QStringLiteral("Boho Bedroom"), .volumes = {5000}});
  rig.annotations.addInterest({.id = QStringLiteral("902"), .name = QStringLiteral("Red Shoes"), .fault = PinFault::ServerError});
  EXPECT_EQ(rig.tool().TopicsKeywordsExtractBtnClick(*rig.grid, QStringLiteral("  "), 5), RunStart::Refused);
  EXPECT_EQ(rig.port.informations, QStringList{QStringLiteral("Enter at least one keyword")});

  // The two spellings of "Boho Bedroom" make one row, and the blank line is skipped.
  rig.tool().TopicsKeywordsExtractBtnClick(*rig.grid, QStringLiteral("Boho Bedroom\nboho bedroom\n\nRed Shoes\n"), 5);
  ASSERT_TRUE(rig.waitIdle());
  ASSERT_EQ(rig.grid->rowCount(), 3);
  // The first data row is the lower-cased keyword with its counts, volume, update date and id.
  EXPECT_EQ(rig.cells().at(0).mid(0, 7),
            (L({"boho bedroom", "2", "12", "5,000", "4,321", "Mar 4, 2024", "901"})));
  // A failed interest page leaves the row with its name and not-found figures.
  EXPECT_EQ(rig.cells().at(1), (L({"red shoes", "2", "9", "not-found", "not-found", "not-found",
                                            "not-found", "not-found", "not-found"})));

  // A differently cased keyword already in the grid starts no run.
  rig.tool().TopicsKeywordsExtractBtnClick(*rig.grid, QStringLiteral("BOHO bedroom"), 5);
  EXPECT_EQ(rig.port.informations.last(), QStringLiteral("All keywords are already in the data grid."));
  EXPECT_TRUE(rig.tool().idle());
}

// An answer that says nothing about the interest is a failed one: the row keeps the typed
// keyword, its figures are "not-found" and the run counts it as failed; only a page that says 0
// gives 0.
TEST(AnnotationCollectors, KeywordAnswersWithoutInterestDataFail) {
  struct Case {
    const char* body;
    bool filled;
    const char* wantVolume;
  };
  // Only the last body names an interest with a search count, and it gives "0" and counts as
  // filled. Empty objects, a null or array data, and a bare array all leave the row as not-found.
  const Case cases[] = {
      {"{}", false, "not-found"},
      {R"({"resource_response":{"status":"success","code":0}})", false, "not-found"},
      {R"({"resource_response":{"status":"success","data":null}})", false, "not-found"},
      {R"({"resource_response":{"data":[]}})", false, "not-found"},
      {"[]", false, "not-found"},
      {R"({"resource_response":{"data":{"id":"950","seo_canonical_display_name":"Quiet Corner","internal_search_count":0}}})",
       true, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    AnnotationRig rig;
    rig.annotations.addInterest({.id = QStringLiteral("950"), .name = QStringLiteral("Quiet Corner"), .raw = c.body});
    rig.tool().TopicsKeywordsExtractBtnClick(*rig.grid, QStringLiteral("Quiet Corner\n"), 5);
    ASSERT_TRUE(rig.waitIdle());
    ASSERT_EQ(rig.grid->rowCount(), 2);
    EXPECT_EQ(rig.cell(QStringLiteral("Annotation"), 1), QStringLiteral("quiet corner"));
    EXPECT_EQ(rig.cell(QStringLiteral("Search Volume"), 1), QString::fromUtf8(c.wantVolume));
    const RunSummary summary = rig.bench.engine().lastSummary();
    EXPECT_EQ(summary.filled, c.filled ? 1 : 0);
    if (!c.filled) {
      EXPECT_EQ(rig.cells().at(0), (L({"quiet corner", "2", "12", "not-found", "not-found", "not-found", "not-found",
                                       "not-found", "not-found"})));
      EXPECT_EQ(summary.kept, 1);  // "kept 1 with missing values", not filled
    }
  }
}

// A row without an id asks for its name with each blank written "+" where the service reads a
// blank, on the related route and in the detail run alike.
TEST(AnnotationCollectors, NamesWithoutIdReachTheServiceWithBlanks) {
  AnnotationRig rig;
  rig.annotations.addInterest({.id = QStringLiteral("31"), .name = QStringLiteral("Rattan Chair")});
  rig.annotations.addInterest({.id = QStringLiteral("30"), .name = QStringLiteral("Boho Bedroom"),
                               .related = {QStringLiteral("31")}});
  // TakeRow and WriteCells fill a row by column title, here one whose id is a placeholder, so
  // requests must go by name.
  const int row = Annotations::TakeRow(*rig.grid);
  Annotations::WriteCells(*rig.grid, row,
                          {{QStringLiteral("Annotation"), QStringLiteral("Boho Bedroom")},
                           {QStringLiteral("Annotation Id"), QStringLiteral("not-found")},
                           {QStringLiteral("Search Volume"), QStringLiteral("12")}});
  rig.grid->setChecked(row, true);
  rig.tool().GetRelatedTopicsBtnClick(*rig.grid, 5);
  ASSERT_TRUE(rig.waitIdle());
  rig.tool().TopicsKeywordsExtractBtnClick(*rig.grid, QStringLiteral("Cozy Reading Nook"), 5);
  ASSERT_TRUE(rig.waitIdle());
  const QStringList keys = rig.annotations.interestKeys();
  ASSERT_GE(keys.size(), 3);
  // The related route asks by the name as the row holds it, while the keyword route asks by the
  // lower-cased keyword.
  EXPECT_EQ(keys.at(0), QStringLiteral("Boho Bedroom"));  // the related route
  EXPECT_TRUE(keys.contains(QStringLiteral("cozy reading nook"))) << keys.join(u'|').toStdString();
  EXPECT_EQ(rig.column(QStringLiteral("Annotation")).mid(0, 2), (L({"Boho Bedroom", "rattan chair"})));
  // A "+" that was itself percent-encoded would reach the service as a plus sign rather than a
  // blank, so no interest request may contain "%2B".
  for (const std::string& target : rig.fake.rawTargets())
    if (target.find("InterestResource") != std::string::npos) EXPECT_EQ(target.find("%2B"), std::string::npos) << target;
}

// The collectors name a row as the pin lists the annotation and test duplicates on that name
// exactly; a row is lower-cased only when a detail pass fills it from its interest page.
TEST(AnnotationCollectors, PinRoutesKeepTheListedNameUntilARowIsFilled) {
  AnnotationRig rig;
  rig.annotations.addInterest({.id = QStringLiteral("41"), .name = QStringLiteral("Boho Bedroom"), .volumes = {900}});
  rig.annotations.addInterest({.id = QStringLiteral("42"), .name = QStringLiteral("boho bedroom"), .volumes = {700}});
  rig.annotations.addInterest({.id = QStringLiteral("43"), .name = QStringLiteral("Rattan Chair"), .volumes = {0, 55}});
  rig.annotations.addPin(QStringLiteral("5100000000001"), {QStringLiteral("41"), QStringLiteral("43")});
  rig.annotations.addPin(QStringLiteral("5100000000002"), {QStringLiteral("42"), QStringLiteral("41")});
  rig.fake.setSearchResults(QStringLiteral("boho"), {QStringLiteral("5100000000001"), QStringLiteral("5100000000002")});
  rig.tool().TopicSearchBtnClick(*rig.grid, QStringLiteral("boho"), QStringLiteral("pins"), 50, 5);
  ASSERT_TRUE(rig.waitIdle());
  // "Rattan Chair" came with 0 and was asked again by the extra pass, which lower-cased it.
  EXPECT_EQ(rig.column(QStringLiteral("Annotation")), (L({"Boho Bedroom", "rattan chair", "boho bedroom"})));
  EXPECT_EQ(rig.column(QStringLiteral("Character Count")), (L({"12", "12", "12"})));
  // Rattan Chair's first answer of 0 is replaced by 55 from the extra pass. The other two rows
  // keep their first volumes.
  EXPECT_EQ(rig.column(QStringLiteral("Search Volume")), (L({"900", "55", "700"})));

  AnnotationRig links;
  links.annotations.addInterest({.id = QStringLiteral("41"), .name = QStringLiteral("Boho Bedroom"), .volumes = {900}});
  links.annotations.addPin(QStringLiteral("5100000000001"), {QStringLiteral("41")});
  links.tool().TopicExtractFromPinsBtnClick(*links.grid, QStringLiteral("5100000000001"), 5);
  ASSERT_TRUE(links.waitIdle());
  // One pin with a nonzero volume needs no extra pass, so the listed capitals stay.
  EXPECT_EQ(links.column(QStringLiteral("Annotation")), (L({"Boho Bedroom"})));
}

TEST(AnnotationCollectors, RelatedAndAdditionsAddNewNamesOnly) {
  AnnotationRig rig;
  rig.annotations.addInterest({.id = QStringLiteral("11"), .name = QStringLiteral("Boho Decor")});
  rig.annotations.addInterest({.id = QStringLiteral("12"), .name = QStringLiteral("Rattan Chair")});
  rig.annotations.addInterest({.id = QStringLiteral("13"), .name = QStringLiteral("Boho Decor Living Room")});
  rig.annotations.addInterest({.id = QStringLiteral("10"), .name = QStringLiteral("Boho Bedroom"),
                               .related = {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("10")},
                               .additions = {QStringLiteral("13")}});
  // With an empty grid, and then with no row checked, the related route is refused with a warning.
  EXPECT_EQ(rig.tool().GetRelatedTopicsBtnClick(*rig.grid, 5), RunStart::Refused);
  EXPECT_TRUE(rig.port.warnings.last().startsWith(QStringLiteral("No data in the data grid.")));

  rig.tool().TopicsKeywordsExtractBtnClick(*rig.grid, QStringLiteral("boho bedroom"), 5);
  ASSERT_TRUE(rig.waitIdle());
  EXPECT_EQ(rig.tool().GetRelatedTopicsBtnClick(*rig.grid, 5), RunStart::Refused);
  EXPECT_TRUE(rig.port.warnings.last().startsWith(QStringLiteral("No rows are selected.")));

  rig.grid->setChecked(1, true);
  rig.tool().GetRelatedTopicsBtnClick(*rig.grid, 5);
  ASSERT_TRUE(rig.waitIdle());
  // Interest 10 lists itself among its related ones, and it is not added again.
  EXPECT_EQ(rig.column(QStringLiteral("Annotation")), (L({"boho bedroom", "boho decor", "rattan chair"})));
  EXPECT_EQ(rig.cell(QStringLiteral("Annotation Id"), 3), QStringLiteral("12"));
  // The link is built from the host, the name with hyphens, and the id.
  EXPECT_EQ(rig.cell(QStringLiteral("Link"), 3), rig.fake.root() + QStringLiteral("/ideas/rattan-chair/12/"));

  rig.tool().GetAdditionsTopicsBtnClick(*rig.grid, 5);
  ASSERT_TRUE(rig.waitIdle());
  EXPECT_EQ(rig.column(QStringLiteral("Annotation")).last(), QStringLiteral("boho decor living room"));
  // A second additions run finds only names already in the grid and reports that nothing was
  // found.
  rig.tool().GetAdditionsTopicsBtnClick(*rig.grid, 5);
  ASSERT_TRUE(rig.waitIdle());
  EXPECT_EQ(rig.port.informations.last(),
            QStringLiteral("No additional attached words were found for the selected annotations."));
}

TEST(AnnotationCollectors, ReExtractModesChooseTheirRows) {
  AnnotationRig rig;
  rig.annotations.addInterest({.id = QStringLiteral("21"), .name = QStringLiteral("Alpha"), .volumes = {0, 7}});
  rig.annotations.addInterest({.id = QStringLiteral("22"), .name = QStringLiteral("Beta"), .volumes = {3}});
  rig.tool().TopicsKeywordsExtractBtnClick(*rig.grid, QStringLiteral("alpha\nbeta"), 5);
  ASSERT_TRUE(rig.waitIdle());
  const int before = rig.annotations.interestRequests();
  EXPECT_EQ(rig.tool().TopicSearchMoreData(*rig.grid, QStringLiteral("ZERO"), 5), RunStart::Refused);
  // ZERO finds no zero rows because alpha's 0 was already replaced, so it is refused without a
  // request.
  EXPECT_EQ(rig.annotations.interestRequests(), before);  // alpha got 7 on the extra pass already
  EXPECT_EQ(rig.port.warnings.last(), QStringLiteral("No rows found in the data grid."));
  rig.grid->setChecked(2, true);
  rig.tool().TopicSearchMoreData(*rig.grid, QStringLiteral("SELECTED"), 5);
  ASSERT_TRUE(rig.waitIdle());
  // SELECTED asks only the checked row, beta, for a second time.
  EXPECT_EQ(rig.annotations.interestRequests(QStringLiteral("22")), 2);
  rig.tool().TopicSearchMoreData(*rig.grid, QStringLiteral("ALL"), 5);
  ASSERT_TRUE(rig.waitIdle());
  // The three requests are beta's under SELECTED plus one for each of the two rows under ALL.
  EXPECT_EQ(rig.annotations.interestRequests(), before + 3);
}

// ---- requests sent ahead give exactly the sequential table -----------------------------------

TEST(AnnotationCollectors, SequentialAndParallelGiveIdenticalTables) {
  auto build = [](AnnotationRig& rig) {
    stockFake(rig, 12, 4);
    // Faults on the way: a pin that is gone, pins answering HTML or cut off, interests that fail.
    rig.annotations.addPin(QStringLiteral("5100000000003"), {QStringLiteral("700009")}, PinFault::NotFound);
    rig.annotations.addPin(QStringLiteral("5100000000005"), {QStringLiteral("700015")}, PinFault::Html);
    rig.annotations.addPin(QStringLiteral("5100000000007"), {QStringLiteral("700021")}, PinFault::Truncated);
    rig.annotations.addInterest({.id = QStringLiteral("700004"), .name = QStringLiteral("Idea 4"), .fault = PinFault::ServerError});
    rig.annotations.addInterest({.id = QStringLiteral("700011"), .name = QStringLiteral("Idea 11"), .fault = PinFault::TooMany});
    rig.annotations.addInterest({.id = QStringLiteral("700013"), .name = QStringLiteral("Idea 13"), .volumes = {0}});
    rig.annotations.addInterest({.id = QStringLiteral("700018"), .name = QStringLiteral("Idea 18"), .fault = PinFault::Truncated});
    // Delays the interest answers so that requests in the wider run overlap.
    rig.annotations.setInterestDelay(5);
  };
  for (int total : {7, 25}) {
    SCOPED_TRACE(total);
    AnnotationRig one(1), five(5);
    build(one);
    build(five);
    one.tool().TopicSearchBtnClick(*one.grid, QStringLiteral("boho bedroom"), QStringLiteral("pins"), total, 1);
    five.tool().TopicSearchBtnClick(*five.grid, QStringLiteral("boho bedroom"), QStringLiteral("pins"), total, 5);
    ASSERT_TRUE(one.waitIdle());
    ASSERT_TRUE(five.waitIdle());
    EXPECT_FALSE(one.cells().isEmpty());
    EXPECT_EQ(one.cells(), five.cells());
    // The five-wide run must really have requests in flight together, or the equal tables would
    // prove nothing.
    EXPECT_GE(five.fake.server().maxConcurrent(), 2);
  }
  AnnotationRig one(1), five(5);
  build(one);
  build(five);
  // The memo skips pin 2 and names the faulted pins 3, 5 and 7, leaving pins 0, 1, 4, 6 and 8 to
  // answer. Pin 1 carries idea 4 and pin 6 carries idea 18.
  const QString memo = QStringLiteral("5100000000000\n5100000000001\n5100000000003\n5100000000004\n5100000000005\n5100000000006\n5100000000007\n5100000000008");
  one.tool().TopicExtractFromPinsBtnClick(*one.grid, memo, 1);
  five.tool().TopicExtractFromPinsBtnClick(*five.grid, memo, 5);
  ASSERT_TRUE(one.waitIdle());
  ASSERT_TRUE(five.waitIdle());
  EXPECT_EQ(one.cells(), five.cells());
  // Five pins answer with four annotations each; the 500 and the cut-off interest add nothing.
  EXPECT_EQ(one.grid->rowCount() - 1, 5 * 4 - 2);
}

TEST(AnnotationCollectors, StopEndsTheSearchAndKeepsItsRows) {
  AnnotationRig rig;
  stockFake(rig, 30);
  rig.annotations.setInterestDelay(20);
  // Raises the stop flag from a timer while the click is still in progress; the click then returns
  // Stopped.
  QTimer::singleShot(150, [&] { rig.bench.run().myabort = 1; });
  EXPECT_EQ(rig.tool().TopicSearchBtnClick(*rig.grid, QStringLiteral("boho bedroom"), QStringLiteral("pins"), 1000, 5),
            RunStart::Stopped);
  EXPECT_TRUE(rig.tool().idle());
  EXPECT_GT(rig.grid->rowCount() - 1, 0);
  // Thirty stocked pins hold 61 distinct names, so fewer rows shows the search ended early, while
  // the rows it had are kept.
  EXPECT_LT(rig.grid->rowCount() - 1, 61);
  EXPECT_FALSE(rig.bench.run().isRunning);
}

}  // namespace
}  // namespace tessaly::test
