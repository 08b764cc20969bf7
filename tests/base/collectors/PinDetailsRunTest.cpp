// Whole pin detail runs against the fake site: thumbnails fetched by the workers and stored once,
// faults of every kind counted in the summary, never more workers out than allowed.
#include "collectors/PinSearch.h"
#include "QStringPrinter.h"
#include "core/Texts.h"
#include "table/GridLookup.h"

#include "PinRunRig.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for Qt texts.

using namespace tessaly;
using namespace Qt::StringLiterals;
using tessaly::test::FakePin;
using tessaly::test::PinFault;
using tessaly::test::PinRunRig;

namespace {

QString pinId(int n) { return u"70000000000%1"_s.arg(n, 3, 10, QLatin1Char('0')); }

class PinDetailsRun : public ::testing::Test {
protected:
  // One row per id, as the search makes them.
  void addRows(const QStringList& ids) {
    for (const QString& id : ids) PinSearch::addPinRow(rig.grid(), rig.fake.root(), id, 25);
  }
  QStringList rowIds() {
    QStringList out;
    const int col = GetColIndex(rig.grid(), u"Pin ID"_s);
    for (int r = 1; r < rig.grid().rowCount(); ++r) out << PinSearch::pinIdFromCell(rig.grid().cell(col, r));
    return out;
  }
  PinRunRig rig;
};

TEST_F(PinDetailsRun, FaultsAreSurvivedCountedAndTheirRowsRemoved) {
  const QList<QPair<QString, PinFault>> pins = {
      {pinId(1), PinFault::None},          {pinId(2), PinFault::NotFound},    {pinId(3), PinFault::ServerError},
      {pinId(4), PinFault::TooMany},       {pinId(5), PinFault::Slow},        {pinId(6), PinFault::Html},
      {pinId(7), PinFault::Truncated},     {pinId(8), PinFault::NoThumbnail}, {pinId(9), PinFault::ThumbNotImage},
      {pinId(10), PinFault::ThumbMissing}, {pinId(11), PinFault::None},
  };
  QStringList ids;
  for (const auto& [id, fault] : pins) {
    rig.fake.addPin(FakePin{id, {}, fault, {}});
    ids << id;
  }
  rig.fake.slowMs = 700;
  // The 429 names no wait, so the back-off applies; a short one keeps the test quick.
  NetworkOptions net = rig.settings.hosts().network;
  net.backoffBaseMs = 20;
  rig.settings.setNetwork(net);
  addRows(ids);
  ASSERT_TRUE(rig.search.PinSearchMoreData(rig.grid(), u"NOT-EXTRACTED"_s, 3));
  ASSERT_TRUE(tessaly::test::waitForRun(rig.engine));

  EXPECT_LE(rig.fake.server().maxConcurrent(), 3);
  EXPECT_EQ(rig.fake.detailRequests(), 14);  // the 429 was asked three more times
  EXPECT_EQ(rowIds(), (QStringList{pinId(1), pinId(5), pinId(11)}));
  EXPECT_EQ(rig.port.statusText[2], u"Done"_s);
  EXPECT_EQ(rig.port.statusText[3],
            u"Filled 3 of 11 rows; removed 8: 1 page not found, 1 without a picture, 2 pictures not loaded, "
            "2 unreadable answers, 1 request failed, 1 refused: Pinterest asked to slow down."_s);
  EXPECT_TRUE(rig.port.errors.isEmpty());  // reported once in the summary, not per row
  EXPECT_EQ(rig.run.numActiveThreads, 0);
  EXPECT_EQ(rig.run.numThreadsProcessed, 11);
  EXPECT_FALSE(rig.run.isRunning);
  EXPECT_EQ(rig.controls.last(), u"enable"_s);

  // Every kept row is filled, shows its picture and keeps its id link.
  const int image = GetColIndex(rig.grid(), u"Image"_s), title = GetColIndex(rig.grid(), u"Title"_s);
  for (int r = 1; r < rig.grid().rowCount(); ++r) {
    EXPECT_TRUE(rig.grid().pictures().contains(rig.grid().cellPicture(image, r)));
    EXPECT_EQ(rig.grid().cell(title, r), u"Open shelving ideas for a small kitchen"_s);
    for (int c = 1; c < rig.grid().colCount(); ++c) EXPECT_FALSE(rig.grid().cell(c, r).contains(extractingText));
  }
}

// Every queued row is accounted for: filled, kept with missing values, or removed with a reason.
// A thumbnail counts only when its answer names a pin and an image and its bytes decode: an
// answer without the pin's id is unreadable, and its picture is neither fetched nor kept.
TEST_F(PinDetailsRun, TheSummaryAddsUpAndOnlyRealPicturesAreKept) {
  FakePin noId{pinId(3), {}, PinFault::None, [](QJsonObject& data) { data.remove(u"id"_s); }};
  rig.fake.addPin(FakePin{pinId(1), {}, PinFault::None, {}});
  rig.fake.addPin(FakePin{pinId(2), {}, PinFault::ThumbWrongType, {}});
  rig.fake.addPin(noId);
  rig.fake.addPin(FakePin{pinId(4), {}, PinFault::ThumbBroken, {}});
  addRows({pinId(1), pinId(2), pinId(3), pinId(4)});
  ASSERT_TRUE(rig.search.PinSearchMoreData(rig.grid(), u"NOT-EXTRACTED"_s, 2));
  ASSERT_TRUE(tessaly::test::waitForRun(rig.engine));

  const RunSummary& s = rig.engine.lastSummary();
  EXPECT_EQ(s.filled + s.kept + s.removed, 4);
  EXPECT_EQ(rig.port.statusText[3], u"Filled 1 of 4 rows; removed 3: 2 pictures not loaded, 1 unreadable answer."_s);
  EXPECT_EQ(rig.grid().rowCount() - 1, s.filled + s.kept);
  EXPECT_EQ(rig.fake.thumbnailRequests(pinId(3) + u".png"_s), 0);
  EXPECT_EQ(rig.grid().pictures().count(), 1);
  const int image = GetColIndex(rig.grid(), u"Image"_s);
  for (int r = 1; r < rig.grid().rowCount(); ++r)
    EXPECT_TRUE(rig.grid().pictures().contains(rig.grid().cellPicture(image, r)));
}

TEST_F(PinDetailsRun, APictureIsDownloadedAndStoredOncePerName) {
  QStringList ids;
  for (int n = 1; n <= 8; ++n) {
    // The first pin and the last share their thumbnail; one picture is in the store already.
    const QString thumb = n == 1 || n == 8 ? u"shared.png"_s : pinId(n) + u".png"_s;
    rig.fake.addPin(FakePin{pinId(n), thumb, PinFault::None, {}});
    ids << pinId(n);
  }
  rig.grid().pictures().addEncoded(pinId(4) + u".png"_s, tessaly::test::FakePinterest::png());
  addRows(ids);
  ASSERT_TRUE(rig.search.PinSearchMoreData(rig.grid(), u"NOT-EXTRACTED"_s, 2));
  ASSERT_TRUE(tessaly::test::waitForRun(rig.engine));

  EXPECT_EQ(rig.port.statusText[3], u"Filled 8 of 8 rows."_s);
  EXPECT_EQ(rig.fake.thumbnailRequests(u"shared.png"_s), 1);
  EXPECT_EQ(rig.fake.thumbnailRequests(pinId(4) + u".png"_s), 0);
  EXPECT_EQ(rig.fake.thumbnailRequests(), 6);
  EXPECT_EQ(rig.grid().pictures().count(), 7);
  const int image = GetColIndex(rig.grid(), u"Image"_s);
  EXPECT_EQ(rig.grid().cellPicture(image, 1), u"shared.png"_s);
  EXPECT_EQ(rig.grid().cellPicture(image, 8), u"shared.png"_s);
}

TEST_F(PinDetailsRun, TheRowsOfAStoppedRunAreNotReportedAsComplete) {
  QStringList ids;
  for (int n = 1; n <= 20; ++n) ids << pinId(n);
  addRows(ids);
  rig.fake.setDetailDelay(100);
  ASSERT_TRUE(rig.search.PinSearchMoreData(rig.grid(), u"NOT-EXTRACTED"_s, 2));
  QTimer::singleShot(300, &rig.engine, [this] { rig.engine.AbortBtnClick(); });
  ASSERT_TRUE(tessaly::test::waitForRun(rig.engine));
  const RunSummary& s = rig.engine.lastSummary();
  EXPECT_TRUE(s.stopped);
  EXPECT_FALSE(s.complete());
  EXPECT_EQ(s.filled + s.notReached, 20);
  EXPECT_GT(s.notReached, 0);
  EXPECT_EQ(rig.grid().rowCount() - 1, s.filled);
  EXPECT_TRUE(rig.port.statusText[3].startsWith(u"Stopped: filled "_s)) << rig.port.statusText[3].toStdString();
}

}  // namespace
