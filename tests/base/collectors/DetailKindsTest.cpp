// The pin, board and user detail kinds share one worker step and one hand-back: an answer that is
// not of the kind asks for no picture and leaves none in the store, whatever bytes came with it,
// and its row gets its placeholders back; an answer of the kind stores its picture and fills it.
#include "collectors/BoardDetails.h"
#include "QStringPrinter.h"
#include "collectors/PendingRow.h"
#include "collectors/PinDetails.h"
#include "collectors/UserDetails.h"
#include "core/Texts.h"
#include "engine/RowCleanup.h"
#include "table/ResultsTable.h"

#include "FakePinterest.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>

using namespace tessaly;
using namespace Qt::StringLiterals;

namespace {

const QString kRoot = u"https://www.pinterest.com"_s;

struct KindCase {
  const char* name;
  const char* fixture;        // the saved detail answer of the kind
  const char* pictureMember;  // where in its data the thumbnail's address is
  const char* textColumn;     // a column the kind's writer fills
  std::function<RunKind()> kind;
};

QJsonObject fixtureAnswer(const char* file) {
  QFile f(QStringLiteral(TESSALY_FIXTURES "/") + QString::fromUtf8(file));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
  return QJsonDocument::fromJson(f.readAll()).object();
}

QString pictureAddress(const QJsonObject& answer, const char* member) {
  QJsonValue v = answer[u"resource_response"_s][u"data"_s];
  for (const QString& key : QString::fromUtf8(member).split(QLatin1Char('|'))) v = v[key];
  return v.toString();
}

// The saved answer without the id that makes it one of its kind; everything else, its picture
// address included, stays.
QString withoutId(QJsonObject answer) {
  QJsonObject rr = answer[u"resource_response"_s].toObject();
  QJsonObject data = rr[u"data"_s].toObject();
  data.remove(u"id"_s);
  rr[u"data"_s] = data;
  answer[u"resource_response"_s] = rr;
  return QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

// A table with the columns the test reads and one row waiting for its details, marked as the
// engine marks a row it sends out.
void pendingRow(ResultsTable& grid, const char* textColumn) {
  grid.reset(3, 1);
  grid.setCell(1, 0, u"Image"_s);
  grid.setCell(2, 0, QString::fromUtf8(textColumn));
  AddPendingRow(grid, 25, {1});
  MarkRowExtracting(grid, 1, 1);
}

// What a worker brings back: the answer, and the picture's bytes as if it had fetched them.
ThreadAnswer answerWithPicture(const QString& body, const QString& pictureUrl) {
  ThreadAnswer a;
  a.row = 1;
  a.body = body;
  a.ok = true;
  a.extraUrl = pictureUrl;
  a.extraBytes = test::FakePinterest::png();
  a.extraOk = true;
  return a;
}

class DetailKinds : public ::testing::Test {
protected:
  PinDetails pins{kRoot};
  BoardDetails boards{kRoot};
  UserDetails users{kRoot};
  const KindCase cases[3] = {
      {"pins", "pin_detail.json", "images|136x136|url", "Title", [this] { return pins.runKind(); }},
      {"boards", "board_detail.json", "image_cover_url", "Board Name", [this] { return boards.runKind(); }},
      {"users", "user_profile.json", "image_large_url", "Name", [this] { return users.runKind(); }},
  };
};

TEST_F(DetailKinds, AnAnswerNotOfTheKindLeavesNoPictureInTheStore) {
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunKind kind = c.kind();
    const QJsonObject saved = fixtureAnswer(c.fixture);
    const QString address = pictureAddress(saved, c.pictureMember);
    ASSERT_FALSE(address.isEmpty());
    const QString body = withoutId(saved);

    // The worker step asks for no picture...
    const std::shared_ptr<PreparedAnswer> prepared = kind.prepare(body);
    ASSERT_TRUE(prepared);
    EXPECT_TRUE(prepared->extraUrl.isEmpty());

    // ...and bytes that came with the answer anyway are not stored, read on the worker or not.
    for (const PreparedAnswer* p : std::initializer_list<const PreparedAnswer*>{prepared.get(), nullptr}) {
      ResultsTable grid(QString::fromUtf8(c.name));
      pendingRow(grid, c.textColumn);
      kind.beforeRun(grid);
      const ThreadAnswer answer = answerWithPicture(body, address);
      EXPECT_EQ(kind.insert(grid, 1, answer, p), RowOutcome::BadAnswer);
      EXPECT_EQ(grid.pictures().count(), 0);
      EXPECT_EQ(grid.cellPicture(1, 1), QString());
      EXPECT_EQ(grid.cell(2, 1), notExtractedText);  // the placeholder is back
      EXPECT_TRUE(RowHasNotExtracted(grid, 1));      // so the run's end removes the row
    }
  }
}

TEST_F(DetailKinds, AnAnswerOfTheKindStoresItsPictureAndFillsTheRow) {
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunKind kind = c.kind();
    const QJsonObject saved = fixtureAnswer(c.fixture);
    const QString address = pictureAddress(saved, c.pictureMember);
    const QString body = QString::fromUtf8(QJsonDocument(saved).toJson(QJsonDocument::Compact));

    ResultsTable grid(QString::fromUtf8(c.name));
    pendingRow(grid, c.textColumn);
    kind.beforeRun(grid);
    const std::shared_ptr<PreparedAnswer> prepared = kind.prepare(body);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->extraUrl, address);

    EXPECT_EQ(kind.insert(grid, 1, answerWithPicture(body, address), prepared.get()), RowOutcome::Filled);
    const QString name = PinDetails::ThumbnailName(address);
    EXPECT_TRUE(grid.pictures().contains(name));
    EXPECT_EQ(grid.cellPicture(1, 1), name);
    EXPECT_NE(grid.cell(2, 1), notExtractedText);
    EXPECT_FALSE(grid.cell(2, 1).contains(extractingText));
  }
}

}  // namespace
