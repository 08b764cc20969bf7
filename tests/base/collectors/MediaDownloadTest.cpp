/*
 * Runs MediaDownload end to end. MediaRig builds a Workbench over a temporary data directory and a
 * FakeServer that serves the FakeMedia routes. It fills the Pins table with rows whose hidden
 * column-0 cell carries each pin's picture and idea-page addresses, then downloads the ticked rows
 * into a temporary folder with runAndWait. The tests cover file naming by pin kind, row selection
 * and the folder prompt, refusal of unusable ids and addresses, failure reasons, replacing a link
 * at the final name, Stop, and the worker limit. The rig's RecordingPort keeps statuses and
 * warnings, and the server counts requests for the checks.
 */
#include "collectors/MediaDownload.h"
#include "core/JsonPath.h"
#include "files/ProjectFiles.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include "FakeMedia.h"
#include "FakeServer.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// videoLink defaults to "not-given", so a row is a plain picture pin unless a video address is
// given; ideaLinks holds page addresses, each followed by '^'.
struct PinRow {
  QString pinId;
  QString originalImage;
  QString videoLink = QStringLiteral("not-given");
  QString ideaLinks;
};

// Members are built in declaration order: bench needs port already built, and grid is taken from
// bench, so this order must be kept.
struct MediaRig {
  TempDataDir data;
  FakeServer server;
  RecordingPort port;
  QTemporaryDir out;
  Workbench bench;
  ResultsTable& grid;

  explicit MediaRig(int threads = 3)
      : bench(port, [threads] {
          WorkbenchOptions o;
          o.threads = threads;
          // A one-second time-out keeps the slow-route case short; that case expects the reason
          // "timed out".
          o.overrides.timeoutSeconds = 1;
          return o;
        }()),
        grid(bench.freshTable(TableId::Pins)) {
    FakeMedia::install(server);
  }
  QString url(const char* path) const { return server.url(QString::fromLatin1(path)); }

  void setRows(const QList<PinRow>& rows, bool ticked = true) {
    // One row more than the pins, because row 0 is the header row.
    grid.setRowCount(int(rows.size()) + 1);
    const int idCol = ColExists(grid, QStringLiteral("Pin ID"));
    const int videoCol = ColExists(grid, QStringLiteral("Video Link"));
    for (int i = 0; i < rows.size(); ++i) {
      const int row = i + 1;
      const PinRow& r = rows[i];
      // The hidden data sits between <Z> and </Z> as '|'-separated Name:value fields. The download
      // reads OriginalImage and IdeaLinks from this cell.
      grid.setCell(0, row, QStringLiteral("<Z>Image:x|OriginalImage:") + r.originalImage +
                               QStringLiteral("|pinLink:x|IdeaLinks:") + r.ideaLinks + QStringLiteral("|</Z>"));
      // The id is the text of a link, as in a collected row; itemsOf still yields the bare id, as
      // the selection test shows with "2".
      grid.setCell(idCol, row, QStringLiteral("<a href=\"https://example.invalid/pin/\">") + r.pinId +
                                   QStringLiteral("</a>"));
      // The video link is written only when the column lookup gives a column above 0.
      if (videoCol > 0) grid.setCell(videoCol, row, r.videoLink);
      // The other cells hold what a collected row would, so the table does not count as empty.
      for (int c = 1; c < grid.colCount(); ++c)
        if (grid.cell(c, row).isEmpty()) grid.setCell(c, row, QStringLiteral("-"));
      grid.addCheckBox(row, ticked);
      // A collected row carries its thumbnail; the project file keeps the hidden data with it.
      const int picCol = ProjectFiles::pictureColumn(grid);
      if (picCol > 0) {
        // Every row adds a picture under the same name "thumb.jpg" and points its picture cell at
        // it.
        grid.pictures().addEncoded(QStringLiteral("thumb.jpg"), FakeMedia::jpegBytes());
        grid.setCellPicture(picCol, row, QStringLiteral("thumb.jpg"));
      }
    }
  }

  MediaSummary download(bool checkedOnly = true) {
    // The third argument is the worker count; tests that pass 1 and 4 check the resulting
    // concurrency.
    return bench.pins().media.runAndWait(MediaDownload::itemsOf(grid, checkedOnly), out.path(), 3);
  }

  // Every entry the download left in the folder, links and hidden files included.
  QStringList written() const {
    // Hidden and system entries are listed too, so a leftover temporary file or link would show
    // up. Sorting by name fixes the order the expected lists are written in.
    QStringList names =
        QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return names;
  }
};

bool isJpeg(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(3);
  // The JPEG start bytes alone are not enough: QImage must also decode the file, so a picture
  // renamed without conversion fails.
  return head == QByteArray("\xFF\xD8\xFF", 3) && !QImage(path).isNull();
}

}  // namespace

// Which files a pin gives and what goes into each: videos as received, every picture a JPEG.
TEST(MediaDownload, NamesAndContentsFollowThePinKind) {
  MediaRig rig;
  struct Case {
    const char* what;
    PinRow row;
    QStringList files;
  };
  // The PNG case must still end up as a real JPEG named .jpg. Idea-pin pages are numbered from 1
  // in list order, and each page is named image or video by its address.
  const QList<Case> cases = {
      {"video pin", {QStringLiteral("111"), rig.url(FakeMedia::jpeg), rig.url(FakeMedia::video), {}},
       {QStringLiteral("111-video-thumbnail.jpg"), QStringLiteral("111-video.mp4")}},
      {"picture pin (served as PNG)", {QStringLiteral("222"), rig.url(FakeMedia::png), QStringLiteral("not-given"), {}},
       {QStringLiteral("222-pin-image.jpg")}},
      {"idea pin of three pages",
       {QStringLiteral("333"), rig.url(FakeMedia::jpeg), QStringLiteral("not-given"),
        rig.url(FakeMedia::jpeg) + u'^' + rig.url(FakeMedia::video) + u'^' + rig.url(FakeMedia::png) + u'^'},
       {QStringLiteral("333-IdeaPin-page-1-image.jpg"), QStringLiteral("333-IdeaPin-page-2-video.mp4"),
        QStringLiteral("333-IdeaPin-page-3-image.jpg")}},
      {"promoted pin id", {QStringLiteral("AbC_12x"), rig.url(FakeMedia::jpeg), QStringLiteral("not-given"), {}},
       {QStringLiteral("AbC_12x-pin-image.jpg")}},
      {"pin id with dashes", {QStringLiteral("AVYpZ-Ab12_x-9"), rig.url(FakeMedia::jpeg), QStringLiteral("not-given"), {}},
       {QStringLiteral("AVYpZ-Ab12_x-9-pin-image.jpg")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptying the folder between cases lets written() see only this case's files.
    QDir(rig.out.path()).removeRecursively();
    QDir().mkpath(rig.out.path());
    rig.setRows({c.row});
    const MediaSummary s = rig.download();
    EXPECT_EQ(rig.written(), c.files);
    EXPECT_EQ(s.written, c.files.size());
    EXPECT_EQ(s.failed, 0);
    EXPECT_TRUE(s.allWritten());
    for (const QString& name : c.files) {
      const QString path = rig.out.path() + u'/' + name;
      if (name.endsWith(QStringLiteral(".mp4"))) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), FakeMedia::videoBytes()) << qPrintable(name);
      } else {
        EXPECT_TRUE(isJpeg(path)) << qPrintable(name);
      }
    }
    // The expected status is built from the count: 2 gives "2 files written", while 1 becomes "1
    // file written" through the replace.
    EXPECT_EQ(rig.port.statusText[3], QStringLiteral("%1 files written").arg(c.files.size()).replace(
                                          QStringLiteral("1 files"), QStringLiteral("1 file")));
  }
}

TEST(MediaDownload, OnlyTickedRowsInDisplayOrderAndNoneGivesTheWarning) {
  MediaRig rig;
  rig.setRows({{QStringLiteral("1"), rig.url(FakeMedia::jpeg)}, {QStringLiteral("2"), rig.url(FakeMedia::jpeg)}},
              false);
  bool asked = false;
  // With no row ticked, the call returns false before the folder prompt, so asked stays false.
  EXPECT_FALSE(rig.bench.pins().media.DownloadMIClick(rig.grid, [&](const QString&) {
    asked = true;
    return rig.out.path();
  }, 2));
  EXPECT_FALSE(asked);
  EXPECT_EQ(rig.port.warnings, QStringList{MediaDownload::noRowsWarning});

  rig.grid.setChecked(2, true);
  const QList<MediaItem> items = MediaDownload::itemsOf(rig.grid, true);
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].pinId, QStringLiteral("2"));
  EXPECT_EQ(MediaDownload::itemsOf(rig.grid, false).size(), 2);

  // A cancelled folder choice downloads nothing.
  EXPECT_FALSE(rig.bench.pins().media.DownloadMIClick(rig.grid, [](const QString&) { return QString(); }, 2));
  // The first call stopped at the warning and the second at the cancelled choice, so neither
  // fetched anything.
  EXPECT_EQ(rig.server.requestCount(), 0);
}

// Text in a project file is not to be trusted: ids and addresses that could write outside the
// folder or reach something other than a web server are refused and counted, never fetched.
TEST(MediaDownload, HostileIdsAndAddressesAreRefusedAndCounted) {
  MediaRig rig;
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.path() + QStringLiteral("/stolen.jpg");
  // The first five rows have ids that cannot name a file, so each is skipped as a pin. 501 to 504
  // have a single address that is not fetchable. 505 has two unusable idea pages. Only 506 is a
  // normal row.
  const QList<PinRow> rows = {
      {QStringLiteral("../x"), rig.url(FakeMedia::jpeg)},
      {QStringLiteral("a/b"), rig.url(FakeMedia::jpeg)},
      {QStringLiteral(".."), rig.url(FakeMedia::jpeg)},
      {elsewhere.path() + QStringLiteral("/abs"), rig.url(FakeMedia::jpeg)},
      {QStringLiteral("12 34"), rig.url(FakeMedia::jpeg)},
      {QStringLiteral("501"), QStringLiteral("javascript:alert(1)")},
      {QStringLiteral("502"), QStringLiteral("file:///etc/passwd")},
      {QStringLiteral("503"), outside},
      {QStringLiteral("504"), QStringLiteral("../x")},
      {QStringLiteral("505"), QStringLiteral("not-given"), QStringLiteral("not-given"),
       QStringLiteral("file:///etc/hostname^../../y.jpg^")},
      {QStringLiteral("506"), rig.url(FakeMedia::jpeg)},
  };
  rig.setRows(rows);
  // The project file round trip is how such text reaches the tool.
  const QString project = rig.out.path() + QStringLiteral("/../hostile.qzdf");
  ASSERT_TRUE(ProjectFiles::save(rig.grid, project, SaveFormat::Project,
                                 rig.port)) << qPrintable(rig.port.errors.join(u'|') + rig.port.warnings.join(u'|'));
  ResultsTable& loaded = rig.bench.freshTable(TableId::Pins);
  ASSERT_TRUE(ProjectFiles::load(loaded, {project}, rig.bench.catalogue(), rig.port).complete);
  QFile::remove(project);
  // Ticks every loaded row, so every row is offered whatever the load restored.
  for (int r = 1; r < loaded.rowCount(); ++r) loaded.setChecked(r, true);

  const MediaSummary s =
      rig.bench.pins().media.runAndWait(MediaDownload::itemsOf(loaded, true), rig.out.path(), 3);
  EXPECT_EQ(s.skippedPins, 5) << qPrintable(s.text());
  EXPECT_EQ(s.failed, 6);  // one address each for 501 to 504, two pages of 505
  EXPECT_EQ(s.written, 1);
  EXPECT_EQ(rig.written(), QStringList{QStringLiteral("506-pin-image.jpg")});
  EXPECT_FALSE(QFile::exists(outside));
  // One request in all: only 506's picture ever reaches the server.
  EXPECT_EQ(rig.server.requestCount(), 1);
  EXPECT_FALSE(s.allWritten());
  EXPECT_TRUE(s.text().contains(QStringLiteral("failed"))) << qPrintable(s.text());
  EXPECT_TRUE(s.text().contains(QStringLiteral("5 pins skipped"))) << qPrintable(s.text());
}

TEST(MediaDownload, PinIdForms) {
  const struct {
    const char* id;
    bool ok;
  } cases[] = {{"123456789012345678", true}, {"AVYpZ_Ab12", true}, {"", false},     {"../x", false},
               {"a/b", false},               {"..", false},        {".x", false},   {"a\\b", false},
               {"a-b", true},                {"a b", false},       {"é1", false},   {"/abs", false},
               {"AVYpZ-Ab12_xYz-9", true},   {"-----------", true}, {"a-..-b", false}, {"a.b", false},
               {"a:b", false}};
  for (const auto& c : cases)
    EXPECT_EQ(MediaDownload::isSafePinId(QString::fromUtf8(c.id)), c.ok) << c.id;
  // Every id the pin tools take names its files.
  for (const char* id : {"AVYpZ-Ab12_xYz-9", "1234567890123", "abc-def-ghi-jkl"}) {
    ASSERT_TRUE(IsPin(QString::fromUtf8(id))) << id;
    EXPECT_TRUE(MediaDownload::isSafePinId(QString::fromUtf8(id))) << id;
  }
  // The length limit is inclusive: kMaxPinIdLength characters pass, one more fails.
  EXPECT_TRUE(MediaDownload::isSafePinId(QString(MediaDownload::kMaxPinIdLength, u'7')));
  EXPECT_FALSE(MediaDownload::isSafePinId(QString(MediaDownload::kMaxPinIdLength + 1, u'7')));
  const struct {
    const char* url;
    bool ok;
  } urls[] = {{"https://i.example/a.jpg", true}, {"HTTP://i.example/a.jpg", true}, {"javascript:alert(1)", false},
              {"file:///etc/passwd", false},     {"/etc/passwd", false},           {"../x", false},
              {"ftp://h/x.jpg", false},          {"http://", false},               {"data:image/png;base64,AA", false}};
  for (const auto& u : urls) EXPECT_EQ(MediaDownload::isFetchable(QString::fromUtf8(u.url)), u.ok) << u.url;
}

// A file that cannot be had leaves nothing under its name, nor a temporary file, and is counted
// with its reason.
TEST(MediaDownload, FailedDownloadsLeaveNoFileAndAreCounted) {
  MediaRig rig;
  // These caps are low enough that the endless picture and video routes go over them within the
  // test.
  rig.bench.pins().media.setCaps(256 * 1024, 128 * 1024);
  struct Case {
    const char* what;
    PinRow row;
    const char* reason;
  };
  const QList<Case> cases = {
      {"404", {QStringLiteral("1"), rig.url(FakeMedia::missing)}, "HTTP 404 Not Found"},
      {"HTML for a picture", {QStringLiteral("2"), rig.url(FakeMedia::html)}, "not a picture"},
      {"endless picture", {QStringLiteral("3"), rig.url(FakeMedia::endlessPicture)}, "larger than the size limit"},
      {"endless video",
       {QStringLiteral("4"), rig.url(FakeMedia::missing), rig.url(FakeMedia::endlessVideo)},
       "larger than the size limit"},
      {"time-out", {QStringLiteral("5"), rig.url(FakeMedia::slow)}, "timed out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.setRows({c.row});
    const MediaSummary s = rig.download();
    EXPECT_EQ(s.written, 0);
    EXPECT_GE(s.failed, 1);
    EXPECT_TRUE(s.reasons.contains(QString::fromLatin1(c.reason))) << qPrintable(s.text());
    // The folder is not emptied between cases, but each case writes nothing, so it must still be
    // empty.
    EXPECT_EQ(rig.written(), QStringList());
    EXPECT_TRUE(rig.port.statusText[3].contains(QStringLiteral("failed"))) << qPrintable(rig.port.statusText[3]);
  }
}

TEST(MediaDownload, ALinkUnderTheFinalNameIsReplacedNotFollowed) {
  MediaRig rig;
  QTemporaryDir elsewhere;
  const QString target = elsewhere.path() + QStringLiteral("/victim.txt");
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
  }
  const QString link = rig.out.path() + QStringLiteral("/7-pin-image.jpg");
  // The link at the final name points outside the folder; the download must replace the link,
  // leaving the target's "keep" untouched.
  ASSERT_TRUE(QFile::link(target, link));
  rig.setRows({{QStringLiteral("7"), rig.url(FakeMedia::jpeg)}});
  EXPECT_EQ(rig.download().written, 1);
  EXPECT_FALSE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(isJpeg(link));
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("keep"));
}

TEST(MediaDownload, StopEndsBetweenFilesAndLeavesNoHalfFile) {
  // One worker makes the order fixed: row 1's endless video is fetched before any other file.
  MediaRig rig(1);
  QList<PinRow> rows = {{QStringLiteral("1"), rig.url(FakeMedia::missing), rig.url(FakeMedia::endlessVideo)}};
  for (int i = 2; i <= 6; ++i) rows.append({QString::number(i), rig.url(FakeMedia::jpeg)});
  rig.setRows(rows);
  MediaDownload& media = rig.bench.pins().media;
  // The endless video is out first; "Stop" comes while its bytes are arriving.
  QStringList during;
  // After 400 ms the folder is listed and Stop is pressed while the video's bytes are still
  // arriving.
  QTimer::singleShot(400, [&] {
    during = rig.written();
    media.stop();
  });
  const MediaSummary s = media.runAndWait(MediaDownload::itemsOf(rig.grid, true), rig.out.path(), 1);
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.written, 0);
  EXPECT_EQ(s.notReached, 7);  // the cut video and every file after it
  // The endless video was requested exactly once, so Stop did not lead to a retry.
  EXPECT_EQ(rig.server.requestCount(FakeMedia::endlessVideo), 1);
  // The snapshot taken during the transfer shows that no partly written video appears under its
  // final name.
  EXPECT_FALSE(during.contains(QStringLiteral("1-video.mp4")));
  EXPECT_EQ(rig.written(), QStringList());
  EXPECT_TRUE(s.text().startsWith(QStringLiteral("Stopped: 0 files written"))) << qPrintable(s.text());
  EXPECT_FALSE(rig.bench.run().isRunning);
}

TEST(MediaDownload, WorkersStayWithinTheThreadCount) {
  MediaRig rig;
  // 50 ms of latency per answer makes downloads overlap, so the peak concurrency measures the
  // worker limit.
  rig.server.setLatency(50);
  QList<PinRow> rows;
  for (int i = 1; i <= 12; ++i) rows.append({QString::number(i), rig.url(FakeMedia::manyPrefix) + QString::number(i)});
  rig.setRows(rows);
  const MediaSummary s = rig.bench.pins().media.runAndWait(MediaDownload::itemsOf(rig.grid, true), rig.out.path(), 4);
  EXPECT_EQ(s.written, 12);
  EXPECT_LE(rig.server.maxConcurrent(), 4);
  // With twelve files and four workers, at least two requests must have been in flight at once.
  EXPECT_GE(rig.server.maxConcurrent(), 2);
  EXPECT_EQ(rig.port.progressCalls.last(), qMakePair(-1, 0));
}
