// `tessaly-cli media download` in-process against the fake media server: the files of a pins
// project file, the summary as the last line, exit statuses.
#include "CliRunner.h"

#include "FakeMedia.h"
#include "FakeServer.h"
#include "RecordingPort.h"
#include "TempDataDir.h"

#include "files/ProjectFiles.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/Workbench.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tessaly;
using namespace tessaly::test;

namespace {

struct Pin {
  QString id, image, video, idea;
  bool ticked;
};

class MediaDownloadCli : public ::testing::Test {
protected:
  MediaDownloadCli() { FakeMedia::install(server); }

  // A pins project file as the window saves one: hidden data with the media addresses and the
  // row's thumbnail.
  QString writeProject(const QList<Pin>& pins) {
    RecordingPort port;
    Workbench bench(port);
    ResultsTable& grid = bench.freshTable(TableId::Pins);
    grid.setRowCount(int(pins.size()) + 1);
    grid.pictures().addEncoded(u"t.jpg"_s, FakeMedia::jpegBytes());
    for (int i = 0; i < pins.size(); ++i) {
      const int r = i + 1;
      for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, r, u"-"_s);
      grid.setCell(0, r, u"<Z>Image:x|OriginalImage:"_s + pins[i].image + u"|pinLink:x|IdeaLinks:"_s + pins[i].idea +
                             u"|</Z>"_s);
      grid.setCell(ColExists(grid, u"Pin ID"_s), r, u"<a href=\"https://p.invalid/pin/\">"_s + pins[i].id + u"</a>"_s);
      grid.setCell(ColExists(grid, u"Video Link"_s), r, pins[i].video.isEmpty() ? u"not-given"_s : pins[i].video);
      grid.setCellPicture(ProjectFiles::pictureColumn(grid), r, u"t.jpg"_s);
      grid.addCheckBox(r, pins[i].ticked);
    }
    const QString path = work.path() + u"/pins.qzdf"_s;
    EXPECT_TRUE(ProjectFiles::save(grid, path, SaveFormat::Project, port));
    return path;
  }
  QString u(const char* path) const { return server.url(QString::fromLatin1(path)); }
  QStringList files(const QString& dir) const { return QDir(dir).entryList(QDir::Files, QDir::Name); }
  QStringList args(const QStringList& tail) const {
    return QStringList{u"--data-dir"_s, data.path(), u"--threads"_s, u"4"_s, u"--timeout"_s, u"1"_s} + tail;
  }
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
  EXPECT_EQ(files(dir), (QStringList{u"201-pin-image.jpg"_s, u"202-video-thumbnail.jpg"_s, u"202-video.mp4"_s,
                                     u"203-IdeaPin-page-1-video.mp4"_s, u"203-IdeaPin-page-2-image.jpg"_s}));

  QDir(dir).removeRecursively();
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
  EXPECT_TRUE(files(dir).isEmpty());
}

TEST_F(MediaDownloadCli, NothingWrittenEndsWithStatusOne) {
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
  EXPECT_EQ(runCli(args({u"media"_s, u"download"_s, project}), &out, &err), 2);
  EXPECT_EQ(runCli(args({u"media"_s, u"download"_s, work.path() + u"/links.txt"_s, u"-d"_s, work.path()}), &out, &err), 2);
}
