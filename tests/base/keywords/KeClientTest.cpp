// The Keywords Everywhere client against a fake service: batches, the filled row, answers in odd
// shapes, every failure named without the key, credits, the https rule, sorting and the CSV layout.
#include "core/PinterestDates.h"
#include "QStringPrinter.h"
#include "core/Texts.h"
#include "files/CsvExport.h"
#include "keywords/KeLists.h"
#include "table/GridCompare.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include "FakeKeywordsEverywhere.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include <QBuffer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <QFile>

#include <memory>
#include <ostream>

using namespace tessaly;
using namespace Qt::StringLiterals;
using tessaly::test::FakeKeywordsEverywhere;
using tessaly::test::KeFault;
using tessaly::test::RecordingPort;
using tessaly::test::TempDataDir;

namespace {

// Each test gets a temporary data directory, a fake Keywords Everywhere service and a recording
// port. SetUp points a workbench at the fake, so every request in these tests stays on this
// machine.
class KeClient : public ::testing::Test {
protected:
  // Builds a new Workbench each time and replaces the old one. The failure tests pass 1 or 2
  // seconds here so that a slow answer ends its request quickly.
  void open(const QString& root, int timeoutSeconds = 0) {
    WorkbenchOptions options;
    options.overrides.keywordsEverywhere = root;
    options.overrides.timeoutSeconds = timeoutSeconds;
    bench = std::make_unique<Workbench>(port, options);
    // grid points into the current bench, so it is taken again on every open; a pointer kept from
    // an earlier open would refer to a table of the replaced workbench.
    grid = &bench->freshTable(TableId::KE);
  }
  void SetUp() override { open(fake.root()); }

  // Numbered from 1, so keyword i sits on row i of a fresh table: keywords(200) puts "keyword 200"
  // on row 200.
  QStringList keywords(int count) {
    QStringList out;
    for (int i = 1; i <= count; ++i) out << u"keyword %1"_s.arg(i);
    return out;
  }
  // Looks the column up by its title on each call. Rows count from 1, which is why 200 keywords
  // give a rowCount of 201.
  QString cell(const QString& title, int row) const { return grid->cell(GetColIndex(*grid, title), row); }
  // Uses the fake's own key, so every batch passes the fake's authorization check.
  KeRunSummary run(const KeRequestOptions& options = {}) {
    return bench->ke().client.GetDataBtnClick(*grid, fake.apiKey(), options);
  }
  // Gives the keyword count of each POST the fake recorded, in the order they were sent; the
  // batching tests compare these counts.
  QList<int> batchSizes() const {
    QList<int> sizes;
    for (const auto& post : fake.posts()) sizes << int(post.keywords.size());
    return sizes;
  }
  // Checks all three message lists and every status text, so a key leaking into any place the user
  // can see fails the test.
  void expectKeyNowhere() const {
    for (const QStringList* list : {&port.warnings, &port.errors, &port.informations})
      for (const QString& text : *list) EXPECT_FALSE(text.contains(fake.apiKey())) << text.toStdString();
    for (const QString& text : port.statusText) EXPECT_FALSE(text.contains(fake.apiKey()));
  }

  TempDataDir dataDir;
  FakeKeywordsEverywhere fake;
  RecordingPort port;
  std::unique_ptr<Workbench> bench;
  ResultsTable* grid = nullptr;
};

// 200 waiting rows at 90 per request give ceil(200 / 90) = 3 requests of 90, 90 and 20, and every
// row gets the fake's volume of 12,000.
TEST_F(KeClient, AddsWaitingRowsThenFillsThemInBatchesOfNinety) {
  bench->ke().client.addKeywords(*grid, keywords(200));
  ASSERT_EQ(grid->rowCount(), 201) << "row 1 of the empty table is used first";
  EXPECT_EQ(cell(u"Volume"_s, 1), nothingText);
  EXPECT_EQ(cell(u"Keyword"_s, 200), u"keyword 200"_s);

  const KeRunSummary summary = run();
  EXPECT_EQ(batchSizes(), (QList<int>{90, 90, 20}));
  EXPECT_EQ(summary.filled, 200);
  EXPECT_EQ(summary.requests, 3);
  EXPECT_EQ(summary.text(), u"Filled 200 of 200 keywords in 3 requests."_s);
  for (int r = 1; r <= 200; ++r) ASSERT_EQ(cell(u"Volume"_s, r), u"12,000"_s) << r;
  EXPECT_TRUE(port.warnings.isEmpty()) << port.warnings.join(u'\n').toStdString();
  EXPECT_FALSE(bench->run().isRunning);
  EXPECT_EQ(port.progressCalls.last().first, -1) << "the progress bar is hidden at the end";

  // A second run finds nothing waiting and sends nothing.
  run();
  // The count stays at the 3 posts of the first run.
  EXPECT_EQ(fake.posts().size(), 3);
}

// 100 rows, with row 100 already filled and row 50 blank, leave 98 waiting: 90 go in the first
// batch and the other 8 in a short last batch.
TEST_F(KeClient, PartialLastBatchGoesEvenWhenTheLastRowIsFilled) {
  bench->ke().client.addKeywords(*grid, keywords(100));
  grid->setCell(GetColIndex(*grid, u"Volume"_s), 100, u"5"_s);
  grid->setCell(GetColIndex(*grid, u"Keyword"_s), 50, u"  "_s);
  run();
  EXPECT_EQ(batchSizes(), (QList<int>{90, 8}));
  EXPECT_EQ(cell(u"Volume"_s, 50), nothingText) << "a blank keyword is passed over";
  EXPECT_EQ(cell(u"Volume"_s, 100), u"5"_s);
}

// The keyword is stored trimmed, so "red shoes" gives 2 words and 9 characters. Country item 0 is
// Global, which is sent as an empty country but shown as "Global".
TEST_F(KeClient, FilledRowAndRequestForm) {
  bench->ke().client.addKeywords(*grid, {u"  red shoes "_s});
  KeRequestOptions options;
  options.country = keItemCode(keCountryItems().at(0));
  options.countryDisplay = keCountryDisplay(keCountryItems().at(0));
  options.currency = u"eur"_s;
  options.dataSource = u"gkp"_s;
  EXPECT_EQ(run(options).text(), u"Filled 1 of 1 keyword in 1 request."_s);

  ASSERT_EQ(fake.posts().size(), 1);
  const auto post = fake.posts().first();
  // The key travels only in the Authorization header as a Bearer token.
  EXPECT_EQ(post.authorization, u"Bearer "_s + fake.apiKey());
  EXPECT_TRUE(post.countrySent);
  EXPECT_EQ(post.country, QString()) << "Global sends an empty country";
  EXPECT_EQ(post.currency, u"eur"_s);
  EXPECT_EQ(post.dataSource, u"gkp"_s);
  EXPECT_EQ(post.keywords, QStringList{u"red shoes"_s});

  // The fake's history of 100, 200 and 300 gives the same figures as the "rising three months"
  // case in the KeFigures tests.
  const QStringList expected = {u"red shoes"_s, u"2"_s, u"9"_s, u"Global"_s, u"12,000"_s, u"$1.25"_s, u"35"_s,
                                u"300"_s, u"200"_s, u"100"_s, u"200"_s, u"264.82"_s, u"66.67"_s};
  const QStringList titles = {u"Keyword"_s, u"Word Count"_s, u"Character Count"_s, u"Country"_s, u"Volume"_s,
                              u"CPC"_s, u"Competition"_s, u"1 Month Average"_s, u"3 Month Average"_s,
                              u"6 Month Average"_s, u"Total Average"_s, u"Trend Slope"_s, u"Trending Spike"_s};
  for (int i = 0; i < titles.size(); ++i) EXPECT_EQ(cell(titles.at(i), 1), expected.at(i)) << titles.at(i).toStdString();
  // The chart cell keeps the series as "month, year=value" pairs inside <Z>…</Z>, with each pair
  // ending in "|".
  EXPECT_EQ(cell(u"Chart"_s, 1), u"<Z>January, 2024=100|February, 2024=200|March, 2024=300|</Z>"_s);
  const QString picture = grid->cellPicture(GetColIndex(*grid, u"Chart"_s), 1);
  ASSERT_TRUE(picture.startsWith(u"image"_s));
  // The thumbnail is stored under a name starting with "image" and is the same 130×50 size that
  // TrendThumbnail::draw produces.
  EXPECT_EQ(grid->pictures().image(picture).size(), QSize(130, 50));
  EXPECT_EQ(grid->rowHeight(1), trendsRowHeight);
  EXPECT_TRUE(grid->hasCheckBox(1));
  // The date reads back as a moment through the program's own converter.
  EXPECT_NE(MyDateToNumberString(cell(u"Date"_s, 1)), u"0"_s);
  // Checks the shown format, for example "Mon Jan, 1 2024 3:05:09 pm": weekday, month with a
  // comma, day, year and a 12-hour time.
  EXPECT_TRUE(QRegularExpression(u"^[A-Z][a-z]{2} [A-Z][a-z]{2}, \\d{1,2} \\d{4} \\d{1,2}:\\d{2}:\\d{2} [ap]m$"_s)
                  .match(cell(u"Date"_s, 1))
                  .hasMatch())
      << cell(u"Date"_s, 1).toStdString();
}

// Each element below replaces the fake's answer for one keyword. Rows follow the order of the
// keywords added, so row 1 is "other form", row 3 is "dup", row 4 is "DUP" and row 7 is "no
// keyword".
TEST_F(KeClient, AnswersInOddShapesBreakNoRow) {
  fake.setElement(u"other form"_s, uR"({"keyword":"other forms","vol":"10","trend":[]})"_s);
  fake.setElement(u"no trend"_s, uR"({"keyword":"no trend","vol":5,"competition":"0.5","cpc":{"currency":"€","value":3}})"_s);
  fake.setElement(u"empty trend"_s, uR"({"keyword":"empty trend","vol":7,"trend":[],"cpc":{"currency":"$","value":"0.40"}})"_s);
  fake.setElement(u"odd months"_s,
                  uR"({"keyword":"odd months","vol":1,"cpc":"n/a","trend":[{"month":"May","year":2024,"value":"x"},7,{"month":"June","year":2024,"value":40}]})"_s);
  fake.setElement(u"no keyword"_s, uR"({"vol":99})"_s);
  bench->ke().client.addKeywords(*grid, {u"other form"_s, u"no trend"_s, u"dup"_s, u"DUP"_s, u"empty trend"_s,
                                         u"odd months"_s, u"no keyword"_s});
  run();

  EXPECT_EQ(cell(u"Volume"_s, 1), nothingText) << "an answer for another keyword fills nothing";
  // With no trend array, the chart, slope and spike are not given and the total average falls to
  // 0.
  EXPECT_EQ(cell(u"Chart"_s, 2), notGivenText);
  EXPECT_EQ(cell(u"Trend Slope"_s, 2), notGivenText);
  EXPECT_EQ(cell(u"Trending Spike"_s, 2), notGivenText);
  EXPECT_EQ(cell(u"Total Average"_s, 2), u"0"_s);
  // The CPC object's currency symbol comes before its numeric value, and competition "0.5", given
  // as a string, is scaled by 100 to 50.
  EXPECT_EQ(cell(u"CPC"_s, 2), u"€3"_s);
  EXPECT_EQ(cell(u"Competition"_s, 2), u"50"_s);
  EXPECT_TRUE(grid->cellPicture(GetColIndex(*grid, u"Chart"_s), 2).isEmpty());
  // Rows 3 and 4 hold "dup" and "DUP". Only one answer comes back for them, and only one row takes
  // it.
  EXPECT_EQ(cell(u"Volume"_s, 3), u"12,000"_s) << "the first of two equal keywords is filled";
  EXPECT_EQ(cell(u"Volume"_s, 4), nothingText) << "the second keeps waiting";
  EXPECT_EQ(cell(u"Chart"_s, 5), notGivenText);
  // A CPC value given as the string "0.40" is shown unchanged after the currency. A missing
  // competition is shown as not given.
  EXPECT_EQ(cell(u"CPC"_s, 5), u"$0.40"_s);
  EXPECT_EQ(cell(u"Competition"_s, 5), notGivenText);
  // The unreadable value "x" stays in the chart text as it was given.
  EXPECT_EQ(cell(u"Chart"_s, 6), u"<Z>May, 2024=x|June, 2024=40|</Z>"_s) << "a month that is no object is skipped";
  EXPECT_EQ(cell(u"1 Month Average"_s, 6), u"40"_s);
  // For the two months kept, "x" counts as 0 and June as 40, so the total average is (0 + 40) / 2
  // = 20. A CPC given as the plain string "n/a" reads as not given.
  EXPECT_EQ(cell(u"Total Average"_s, 6), u"20"_s) << "an unreadable volume counts as 0";
  EXPECT_EQ(cell(u"CPC"_s, 6), notGivenText);
  EXPECT_EQ(cell(u"Volume"_s, 7), nothingText) << "an element without a keyword is skipped";
  EXPECT_TRUE(port.warnings.isEmpty()) << port.warnings.join(u'\n').toStdString();
}

// name labels the SCOPED_TRACE, and expected is checked as a substring of the single warning.
struct FailureCase {
  const char* name;
  KeFault fault;
  QString expected;  // a part of the warning
};

// In each case the fault hits only post 0. With 100 keywords, the first batch of 90 fails and
// stays waiting, and the second batch of 10 is still sent and filled. A nesting 200,000 levels
// deep must be reported like any other non-JSON answer.
TEST_F(KeClient, AFailedBatchFillsNothingAndLaterBatchesStillGo) {
  const FailureCase cases[] = {
      {"401", KeFault::Unauthorized, u"The api key is not valid."_s},
      {"402", KeFault::NoCredits, u"insufficient credits"_s},
      {"5xx", KeFault::ServerError, u"HTTP 503"_s},
      {"not JSON", KeFault::NotJson, u"not JSON (90 keywords left waiting)"_s},
      {"nested 200,000 deep", KeFault::DeeplyNested, u"not JSON (90 keywords left waiting)"_s},
      {"time-out", KeFault::Slow, u"failed"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fake per case, so post indices and recorded posts start from zero for each fault.
    FakeKeywordsEverywhere local;
    local.setFault(0, c.fault);
    // Assigning clears what the port recorded while keeping the same object, so the warning count
    // covers only this case.
    port = RecordingPort();
    open(local.root(), 1);
    bench->ke().client.addKeywords(*grid, keywords(100));
    const KeRunSummary summary = bench->ke().client.GetDataBtnClick(*grid, local.apiKey(), {});
    EXPECT_EQ(local.posts().size(), 2);
    EXPECT_EQ(summary.failedRequests, 1);
    EXPECT_EQ(summary.filled, 10);
    ASSERT_EQ(port.warnings.size(), 1);
    EXPECT_TRUE(port.warnings.first().contains(c.expected)) << port.warnings.first().toStdString();
    for (int r = 1; r <= 90; ++r) ASSERT_EQ(cell(u"Volume"_s, r), nothingText) << r;
    for (int r = 91; r <= 100; ++r) ASSERT_EQ(cell(u"Volume"_s, r), u"12,000"_s) << r;
    for (const QString& w : port.warnings) EXPECT_FALSE(w.contains(local.apiKey()));
    EXPECT_EQ(summary.text(), u"Filled 10 of 100 keywords in 2 requests; 1 request failed."_s);
  }
}

// The server is destroyed at the end of the inner block, so requests to its address are expected
// to fail to connect.
TEST_F(KeClient, ConnectionFailureIsNamedWithoutTheKey) {
  QString root;
  {
    tessaly::test::FakeServer gone;
    root = gone.baseUrl();
  }
  open(root, 2);
  bench->ke().client.addKeywords(*grid, keywords(3));
  const KeRunSummary summary = run();
  EXPECT_EQ(summary.failedRequests, 1);
  ASSERT_EQ(port.warnings.size(), 1);
  // Only the fixed prefix is checked, because the text after it comes from the network layer.
  EXPECT_TRUE(port.warnings.first().startsWith(u"The Keywords Everywhere request failed: "_s))
      << port.warnings.first().toStdString();
  expectKeyNowhere();
}

// A key the fake does not accept gets the invalid-key warning and leaves the rows waiting.
TEST_F(KeClient, WrongKeyIsRefusedAndEmptyInputsSendNothing) {
  bench->ke().client.addKeywords(*grid, keywords(2));
  bench->ke().client.GetDataBtnClick(*grid, u"wrong-key"_s, {});
  ASSERT_EQ(port.warnings.size(), 1);
  EXPECT_TRUE(port.warnings.first().startsWith(u"The api key is not valid."_s));
  EXPECT_EQ(cell(u"Volume"_s, 1), nothingText);

  port = RecordingPort();
  const int before = int(fake.posts().size());
  // A key of only spaces counts as empty and is refused before anything is sent.
  EXPECT_TRUE(bench->ke().client.GetDataBtnClick(*grid, u"  "_s, {}).refused);
  EXPECT_EQ(port.warnings, QStringList{KeywordsEverywhere::emptyKeyWarning});
  // A fresh KE table has no keywords, so the run is refused with the empty-grid warning. before
  // confirms that neither refusal posted anything.
  ResultsTable& empty = bench->freshTable(TableId::KE);
  port = RecordingPort();
  EXPECT_TRUE(bench->ke().client.GetDataBtnClick(empty, fake.apiKey(), {}).refused);
  EXPECT_EQ(port.warnings, QStringList{KeywordsEverywhere::emptyGridWarning});
  EXPECT_EQ(fake.posts().size(), before);
}

// The saved answer is served in place of the fake's own credits route, so parsing is checked
// against that file's layout.
TEST_F(KeClient, TheSavedCreditsAnswerIsRead) {
  QFile saved(QStringLiteral(TESSALY_FIXTURES "/ke_credits.json"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const std::string answer = saved.readAll().toStdString();
  fake.server().route("/v1/account/credits",
                      [answer](const tessaly::test::FakeRequest&) { return tessaly::test::FakeResponse{200, answer}; });
  EXPECT_EQ(bench->ke().client.GetCredits(fake.apiKey()), u"99,655"_s);
}

// onCredits gets the label text each time credits are read, whether from the credits call or from
// a data answer.
TEST_F(KeClient, CreditsAreReadFromTheBracketsAndShownWithCommas) {
  QString label;
  bench->ke().client.onCredits = [&label](const QString& text) { label = text; };
  fake.setCredits(1234567);
  EXPECT_EQ(bench->ke().client.GetCredits(fake.apiKey()), u"1,234,567"_s);
  EXPECT_EQ(label, u"Available Credits: 1,234,567"_s);

  // A data answer carries the credits left after it.
  bench->ke().client.addKeywords(*grid, keywords(3));
  run();
  // With the fake, the 3 keywords cost 3 credits: 1,234,567 − 3 = 1,234,564.
  EXPECT_EQ(label, u"Available Credits: 1,234,564"_s);

  // A rejected key gives an empty result and exactly one invalid-key warning.
  EXPECT_EQ(bench->ke().client.GetCredits(u"bad"_s), QString());
  EXPECT_EQ(port.warnings, QStringList{KeywordsEverywhere::invalidKeyWarning});
  // creditRequests is captured so the next line can show that an empty key sends no request at
  // all.
  const int asked = fake.creditRequests();
  EXPECT_EQ(bench->ke().client.GetCredits(QString()), QString());
  EXPECT_EQ(fake.creditRequests(), asked) << "no key, no request";
}

TEST_F(KeClient, TheKeyOnlyTravelsOverHttpsOrToThisMachine) {
  struct HostCase {
    QString root;
    bool allowed;
  };
  const HostCase cases[] = {{u"https://api.example.com"_s, true},
                            {u"https://api.example.com/"_s, true},
                            {u"http://127.0.0.1:8080"_s, true},
                            {u"http://api.example.com"_s, false},
                            {u"http://localhost.example.com"_s, false},
                            {u"ftp://127.0.0.1"_s, false},
                            {u"https://user:pw@api.example.com"_s, false},
                            {u"not an address"_s, false}};
  for (const auto& c : cases) {
    open(c.root);
    QString why;
    // why is filled only when the URL is refused. A trailing slash on the root must not double the
    // slash, which the ".com/v1/…" check below would catch.
    const QString url = bench->ke().client.apiUrl(u"/v1/account/credits"_s, &why);
    EXPECT_EQ(!url.isEmpty(), c.allowed) << c.root.toStdString();
    if (c.allowed) EXPECT_TRUE(url.endsWith(u".com/v1/account/credits"_s) || url.endsWith(u":8080/v1/account/credits"_s));
    else EXPECT_FALSE(why.isEmpty());
  }
  // A refused root stops the run before any request and warns about https, with the key in no
  // message.
  open(u"http://api.example.com"_s);
  port = RecordingPort();
  bench->ke().client.addKeywords(*grid, keywords(1));
  EXPECT_TRUE(run().refused);
  ASSERT_EQ(port.warnings.size(), 1);
  EXPECT_TRUE(port.warnings.first().contains(u"https"_s));
  expectKeyNowhere();
}

// Rows start as a, b, c. The slope cells use "not given", a negative number, and a number with a
// thousands comma.
TEST_F(KeClient, SlopesWithoutHistorySortFirstAndDatesSortAsMoments) {
  bench->ke().client.addKeywords(*grid, {u"a"_s, u"b"_s, u"c"_s});
  const int slope = GetColIndex(*grid, u"Trend Slope"_s);
  const int date = GetColIndex(*grid, u"Date"_s);
  const int keyword = GetColIndex(*grid, u"Keyword"_s);
  grid->setCell(slope, 1, u"-5.00"_s);
  grid->setCell(slope, 2, notGivenText);
  grid->setCell(slope, 3, u"1,264.82"_s);
  // "Not given" compares below any number, even −999.00.
  EXPECT_LT(PinGridRawCompare(*grid, slope, notGivenText, u"-999.00"_s), 0);
  grid->sortColumns() = {{slope, true}};
  // An ascending sort gives b (not given), a (−5.00), c (1,264.82), so "1,264.82" is read as
  // 1264.82 and not as text.
  sortGrid(*grid);
  EXPECT_EQ((QStringList{grid->cell(keyword, 1), grid->cell(keyword, 2), grid->cell(keyword, 3)}),
            (QStringList{u"b"_s, u"a"_s, u"c"_s}));

  // As text "Fri" < "Mon"; as moments Monday 1 January comes first.
  grid->setCell(date, 1, u"Mon Jan, 1 2024 3:05:09 pm"_s);
  // After the slope sort, rows 1 to 3 hold b, a, c. Their dates are Jan 1 3:05 pm, Jan 5 and Jan 1
  // 9:00 am.
  grid->setCell(date, 2, u"Fri Jan, 5 2024 9:00:00 am"_s);
  grid->setCell(date, 3, u"Mon Jan, 1 2024 9:00:00 am"_s);
  EXPECT_GT(PinGridRawCompare(*grid, date, u"Fri Jan, 5 2024 9:00:00 am"_s, u"Mon Jan, 1 2024 3:05:09 pm"_s), 0);
  grid->sortColumns() = {{date, true}};
  // As moments, the order is c (Jan 1, 9 am), b (Jan 1, 3 pm), a (Jan 5).
  sortGrid(*grid);
  EXPECT_EQ((QStringList{grid->cell(keyword, 1), grid->cell(keyword, 2), grid->cell(keyword, 3)}),
            (QStringList{u"c"_s, u"b"_s, u"a"_s}));
}

// The trend series moves to a leading "Trend Data" column and loses its <Z> tags. "no trend" has
// no series, so it exports as "".
TEST_F(KeClient, CsvLeadsWithTheSeriesAndEndsTheHeaderWithAComma) {
  bench->ke().client.addKeywords(*grid, {u"red shoes"_s, u"no trend"_s});
  fake.setElement(u"no trend"_s, uR"({"keyword":"no trend","vol":5000,"competition":0.1})"_s);
  run();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(CsvExport::saveTable(*grid, &buffer));
  QString csv = QString::fromUtf8(buffer.data());
  // A byte order mark, if written, is dropped so the header can be compared as plain text.
  if (csv.startsWith(QChar(0xFEFF))) csv.remove(0, 1);
  // Records are separated by CRLF, so each part of the split is one record.
  const QStringList lines = csv.split(u"\r\n"_s);
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines.at(0), u"Trend Data,Keyword,Word Count,Character Count,Country,Volume,CPC,Competition,Date,"
                         u"1 Month Average,3 Month Average,6 Month Average,Total Average,Trend Slope,Trending Spike,"_s);
  // Cells containing commas, such as the series and "12,000", are quoted.
  EXPECT_TRUE(lines.at(1).startsWith(
      u"\"January, 2024=100|February, 2024=200|March, 2024=300|\",red shoes,2,9,Global,\"12,000\",$1.25,35,"_s))
      << lines.at(1).toStdString();
  // Every row ends with the header's trailing empty field, so each record has the header's length.
  EXPECT_TRUE(lines.at(1).endsWith(u",300,200,100,200,264.82,66.67,"_s)) << lines.at(1).toStdString();
  // For "no trend", the 8 characters and a competition of 0.1 shown as 10 follow the same rules as
  // the table.
  EXPECT_TRUE(lines.at(2).startsWith(u"\"\",no trend,2,8,Global,\"5,000\",not-given,10,"_s)) << lines.at(2).toStdString();
  EXPECT_TRUE(lines.at(2).endsWith(u",0,0,0,0,not-given,not-given,"_s));
}

}  // namespace
