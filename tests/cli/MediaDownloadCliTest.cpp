// `tessaly-cli media download` in-process against the fake media server: the files of a pins
// project file, the summary as the last line, exit statuses.
#include "CliRunner.h"

#include "FakeMedia.h"
#include "FakePinterest.h"
#include "FakeServer.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "files/ProjectFiles.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tessaly;
using namespace tessaly::test;

namespace {

// One row of the pins project: image is the original picture address, video the video link, and
// idea the page addresses of an idea pin, each followed by '^'.
struct Pin {
  QString id, image, video, idea;
  bool ticked;
};

class MediaDownloadCli : public ::testing::Test {
protected:
  // Media routes must be on the server before any row addresses are built from server.url.
  MediaDownloadCli() { FakeMedia::install(server); }

  // A pins project file as the window saves one: hidden data with the media addresses and the
  // row's thumbnail.
  QString writeProject(const QList<Pin>& pins) {
    RecordingPort port;
    Workbench bench(port);
    ResultsTable& grid = bench.freshTable(TableId::Pins);
    // Row 0 is left as it is; the pins fill rows 1 to pins.size().
    grid.setRowCount(int(pins.size()) + 1);
    grid.pictures().addEncoded(u"t.jpg"_s, FakeMedia::jpegBytes());
    for (int i = 0; i < pins.size(); ++i) {
      const int r = i + 1;
      // Every column but the hidden one gets "-", so each visible cell has a value.
      for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, r, u"-"_s);
      // Column 0 holds the hidden data as '|'-separated key:value pairs between <Z> and </Z>; the
      // download reads the media addresses from there.
      grid.setCell(0, r, u"<Z>Image:x|OriginalImage:"_s + pins[i].image + u"|pinLink:x|IdeaLinks:"_s + pins[i].idea +
                             u"|</Z>"_s);
      grid.setCell(ColExists(grid, u"Pin ID"_s), r, u"<a href=\"https://p.invalid/pin/\">"_s + pins[i].id + u"</a>"_s);
      // A row without a video gets "not-given" in the Video Link column instead of an empty cell.
      grid.setCell(ColExists(grid, u"Video Link"_s), r, pins[i].video.isEmpty() ? u"not-given"_s : pins[i].video);
      grid.setCellPicture(ProjectFiles::pictureColumn(grid), r, u"t.jpg"_s);
      grid.addCheckBox(r, pins[i].ticked);
    }
    // Each call writes to the same path, so a later writeProject replaces the earlier project
    // file.
    const QString path = work.path() + u"/pins.qzdf"_s;
    EXPECT_TRUE(ProjectFiles::save(grid, path, SaveFormat::Project, port));
    return path;
  }
  QString u(const char* path) const { return server.url(QString::fromLatin1(path)); }
  QStringList files(const QString& dir) const { return QDir(dir).entryList(QDir::Files, QDir::Name); }
  QStringList args(const QStringList& tail) const {
    return QStringList{u"--data-dir"_s, data.path(), u"--threads"_s, u"4"_s, u"--timeout"_s, u"1"_s} + tail;
  }
  // Trimming first stops a trailing newline from leaving an empty last line.
  static QString lastLine(const QString& text) { return text.trimmed().split(u'\n').last(); }

  TempDataDir data;
  FakeServer server;
  QTemporaryDir work;
};

}  // namespace

TEST_F(MediaDownloadCli, EveryRowWithTheSummaryLast) {
  QList<Pin> pins = {
      {u"201"_s, u(FakeMedia::jpeg), {}, {}, true},
      {u"202"_s, u(FakeMedia::png), u(FakeMedia::video), {}, true},
      {u"203"_s, {}, {}, u(FakeMedia::video) + u'^' + u(FakeMedia::jpeg) + u'^', true},
  };
  const QString dir = work.path() + u"/media/"_s;
  QString out, err;
  EXPECT_EQ(runCli(args({u"media"_s, u"download"_s, writeProject(pins), u"-d"_s, dir}), &out, &err), 0)
      << qPrintable(err);
  EXPECT_EQ(lastLine(err), u"5 files written"_s);
  // Pin 202 has a video, so its picture is saved as the video thumbnail beside the mp4; pin 203's
  // two idea pages become page 1 and page 2 files.
  EXPECT_EQ(files(dir), (QStringList{u"201-pin-image.jpg"_s, u"202-video-thumbnail.jpg"_s, u"202-video.mp4"_s,
                                     u"203-IdeaPin-page-1-video.mp4"_s, u"203-IdeaPin-page-2-image.jpg"_s}));

  // Emptying the folder makes the next file count come from the next run alone.
  QDir(dir).removeRecursively();
  // Pin 204's address answers 404; with 6 files asked for and 5 written, the run ends with status
  // 3.
  pins.append({u"204"_s, u(FakeMedia::missing), {}, {}, false});
  // Some files came, one did not: a partial result, said before the summary.
  EXPECT_EQ(runCli(args({u"media"_s, u"download"_s, writeProject(pins), u"-d"_s, dir}), &out, &err), 3);
  EXPECT_TRUE(err.contains(u"tessaly-cli: partial result: 1 of 6 files not written\n"_s)) << qPrintable(err);
  EXPECT_EQ(lastLine(err), u"5 files written, 1 failed (1 HTTP 404 Not Found)"_s);
  EXPECT_EQ(files(dir).size(), 5);

  // Project files keep no ticks (a loaded row starts unticked), so --checked finds none.
  QDir(dir).removeRecursively();
  EXPECT_EQ(runCli(args({u"media"_s, u"download"_s, writeProject(pins), u"-d"_s, dir, u"--checked"_s}), &out, &err), 1);
  EXPECT_EQ(lastLine(err), u"tessaly-cli: No row is ticked: project files keep no ticks. Save the pins you want as a project "
                           "file of their own and download that one."_s);
  // With no row selected, nothing is downloaded, not even the ticked rows' files.
  EXPECT_TRUE(files(dir).isEmpty());
}

TEST_F(MediaDownloadCli, NothingWrittenEndsWithStatusOne) {
  // The fake serves HTML at the picture address, so the single file is refused and nothing is
  // written; status 1 means nothing came.
  const QString none = writeProject({{u"301"_s, u(FakeMedia::html), {}, {}, false}});
  const QString dir = work.path() + u"/m"_s;
  QString out, err;
  EXPECT_EQ(runCli(args({u"media"_s, u"download"_s, none, u"-d"_s, dir}), &out, &err), 1);
  EXPECT_EQ(lastLine(err), u"0 files written, 1 failed (1 not a picture)"_s);
  EXPECT_TRUE(files(dir).isEmpty());
}

TEST_F(MediaDownloadCli, UsageErrors) {
  const QString project = writeProject({{u"401"_s, u(FakeMedia::jpeg), {}, {}, true}});
  QString out, err;
  // No -d folder given is a usage error, status 2.
  EXPECT_EQ(runCli(args({u"media"_s, u"download"_s, project}), &out, &err), 2);
  // links.txt was never written; that input also ends with usage status 2.
  EXPECT_EQ(runCli(args({u"media"_s, u"download"_s, work.path() + u"/links.txt"_s, u"-d"_s, work.path()}), &out, &err), 2);
}

// From the pin answers to the files: a video idea pin whose pages carry no "type" gets each
// page's video and picture, not only its cover; a pin whose description ends in half an emoji is
// kept.
TEST(MediaDownloadFromPins, IdeaPinPagesWithoutTypeGiveTheirFiles) {
  FakePinterest site;
  FakeMedia::install(site.server());
  // The fake server's root address, used as the prefix for the rewritten media hosts.
  const QByteArray media = site.server().url(QString()).toUtf8();
  const QString idea = u"709528523456281912"_s, cut = u"709528523456281913"_s;
  site.setSearchResults(u"black cat"_s, {idea, cut});
  // The idea pin takes its story pages, videos and board from the saved idea pin data; its answer
  // then points the video and picture hosts at the fake server's prefixes.
  site.addPin(FakePin{idea, {}, PinFault::None,
                      [](QJsonObject& d) {
                        const QJsonObject saved = FakePinterest::ideaPinData();
                        for (const QString& key : {u"story_pin_data"_s, u"story_pin_data_id"_s, u"videos"_s, u"board"_s})
                          d.insert(key, saved.value(key));
                        d.remove(u"board_activity"_s);
                      },
                      [media](QByteArray& answer) {
                        answer.replace("https://v1.pinimg.com/videos/", media + FakeMedia::videoPrefix);
                        answer.replace("https://i.pinimg.com/", media + FakeMedia::manyPrefix);
                      }});
  // The second pin drops its story pages and videos, so only its picture remains to fetch.
  site.addPin(FakePin{cut, {}, PinFault::None,
                      [](QJsonObject& d) {
                        // Nothing on the service's own hosts: only the fake's picture is fetched.
                        d.insert(u"story_pin_data"_s, QJsonValue::Null);
                        d.insert(u"videos"_s, QJsonValue::Null);
                      },
                      [](QByteArray& answer) {
                        ASSERT_EQ(answer.count("#diy #homedecor\""), 1);
                        answer.replace("#diy #homedecor\"", "#diy #homedecor \\ud83d\"");
                      }});

  TempDataDir data;
  QTemporaryDir work;
  const QString project = work.filePath(u"cats.qzdf"_s);
  const QStringList common = {u"--pinterest-url"_s, site.root(), u"--data-dir"_s, data.path(), u"--timeout"_s, u"5"_s};
  QString out, err;
  ASSERT_EQ(runCli(common + QStringList{u"pins"_s, u"search"_s, u"black cat"_s, u"-o"_s, project}, &out, &err), 0)
      << qPrintable(err);
  // Both rows filled shows the half emoji did not cost the pin its row.
  EXPECT_TRUE(err.contains(u"Filled 2 of 2 rows"_s)) << qPrintable(err);

  const QString dir = work.filePath(u"media"_s);
  // Download reads the project file the search just wrote, so the search must succeed first.
  ASSERT_EQ(runCli(common + QStringList{u"media"_s, u"download"_s, project, u"-d"_s, dir}, &out, &err), 0)
      << qPrintable(err);
  // Four page files for the idea pin, numbered in page order, and the plain picture for the cut
  // pin.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name),
            (QStringList{idea + u"-IdeaPin-page-1-video.mp4"_s, idea + u"-IdeaPin-page-2-video.mp4"_s,
                         idea + u"-IdeaPin-page-3-image.jpg"_s, idea + u"-IdeaPin-page-4-image.jpg"_s,
                         cut + u"-pin-image.jpg"_s}));
  QFile first(QDir(dir).filePath(idea + u"-IdeaPin-page-1-video.mp4"_s));
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  // The file on disk must match the bytes the fake served.
  EXPECT_EQ(first.readAll(), FakeMedia::videoBytes());
  // The first page's mp4 as written, the second page's 720p file derived from its stream.
  EXPECT_EQ(site.server().requestCount(std::string(FakeMedia::videoPrefix) + "iht/expMp4/3c/1e/aa/3c1eaa7f52d94b0e8c6a21f4d7b9e063_t1.mp4"), 1);
  EXPECT_EQ(site.server().requestCount(std::string(FakeMedia::videoPrefix) + "mc/720p/91/d4/e2/91d4e2b7c03a58f16e9d72a4b8c5f310.mp4"), 1);
}
