// One item's history as `track history` and the window's history chart both write it: a run that
// did not list the item is still a line, with no rank and no figures, and figures keep their kind
// (whole counts, decimal trend figures).
#include "tracking/ItemHistory.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tessaly::tracking;

namespace {

// keywordHistory builds two points a week apart: run 4 saw the item at rank 3 with both figures,
// and run 5 failed and sets no seen flag, rank or figures, so it is the run that did not list the
// item.
ItemHistory keywordHistory(const QString& key) {
  HistoryPoint seen;
  seen.runId = 4;
  seen.started = QDateTime(QDate(2026, 12, 1), QTime(9, 30), QTimeZone::utc());
  seen.seen = true;
  seen.rank = 3;
  seen.mine = true;
  // 1200.4 has a fraction on purpose, so the rule that counts are written whole shows up as 1200
  // in both the JSON and the CSV.
  seen.figures[Figure::SearchVolume] = 1200.4;
  seen.figures[Figure::TrendSlope] = -0.25;
  HistoryPoint missed;
  missed.runId = 5;
  missed.started = seen.started.addDays(7);
  missed.status = RunStatus::Failed;
  // The figure list fixes the order of the figure columns, which is why the CSV header ends with
  // Search Volume and then Trend Slope.
  return {key, {Figure::SearchVolume, Figure::TrendSlope}, {seen, missed}};
}

TEST(ItemHistory, JsonLinesKeepEveryRunAndEachFiguresKind) {
  // Every line ends in a newline, the last one too, so splitting on '\n' gives one element per run
  // plus an empty tail.
  const QList<QByteArray> lines = historyJsonLines(keywordHistory(u"boho bedroom (US)"_s)).split('\n');
  ASSERT_EQ(lines.size(), 3);  // two runs and the last line's end
  EXPECT_TRUE(lines[2].isEmpty());
  const QJsonObject seen = QJsonDocument::fromJson(lines[0]).object();
  EXPECT_EQ(seen.value(u"item"_s).toString(), u"boho bedroom (US)"_s);
  EXPECT_EQ(seen.value(u"started"_s).toString(), u"2026-12-01T09:30:00Z"_s);
  EXPECT_EQ(seen.value(u"rank"_s).toInt(), 3);
  EXPECT_TRUE(seen.value(u"mine"_s).toBool());
  // The raw text is checked here, because a parsed double would not tell 1200 from 1200.0; the
  // comma after the number requires the written value to end there.
  EXPECT_EQ(lines[0].count("\"search_volume\":1200,"), 1) << "a count is written whole: " << lines[0].toStdString();
  EXPECT_EQ(seen.value(QLatin1String(figureColumn(Figure::TrendSlope))).toDouble(), -0.25);
  const QJsonObject missed = QJsonDocument::fromJson(lines[1]).object();
  EXPECT_EQ(missed.value(u"status"_s).toString(), u"failed"_s);
  EXPECT_FALSE(missed.value(u"seen"_s).toBool());
  // isNull and not isUndefined: the missed run's line still carries the rank and figure keys, each
  // with JSON null.
  EXPECT_TRUE(missed.value(u"rank"_s).isNull());
  EXPECT_TRUE(missed.value(u"search_volume"_s).isNull());
}

TEST(ItemHistory, CsvDefusesAFormulaKeyAndMarksTheFileForSpreadsheetsOnRequest) {
  const ItemHistory h = keywordHistory(u"=1+1"_s);
  // With both flags true the file gets the three leading mark bytes and the formula guard, and the
  // rest is read from byte 3; the piped call below passes both false and gets neither.
  const QByteArray file = historyCsv(h, true, true);
  ASSERT_TRUE(file.startsWith("\xEF\xBB\xBF"));
  // Rows end in CRLF, and the empty QString at the end of the expected list is what the final CRLF
  // leaves after the split.
  const QStringList lines = QString::fromUtf8(file.mid(3)).split(u"\r\n"_s);
  // A key that starts with '=' is written with a leading apostrophe. The failed run's row says
  // "no" for seen and leaves rank, mine and both figures empty.
  EXPECT_EQ(lines, (QStringList{u"Item,Run,Started,Status,Seen,Rank,Mine,Search Volume,Trend Slope"_s,
                                u"'=1+1,4,2026-12-01T09:30:00Z,ok,yes,3,yes,1200,-0.25"_s,
                                u"'=1+1,5,2026-12-08T09:30:00Z,failed,no,,,,"_s, QString()}));
  const QByteArray piped = historyCsv(h, false, false);
  EXPECT_TRUE(piped.startsWith("Item,")) << "no mark in a pipe";
  EXPECT_TRUE(piped.contains("\r\n=1+1,4,")) << "the guard is the user's setting";
}

}  // namespace
