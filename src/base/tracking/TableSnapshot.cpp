/*
 * Reads a results table into one run's snapshot and writes a list of changes back into the changes
 * table. tableFacts says, per table, which column titles hold the key, the label, an optional
 * qualifier and each figure. snapshotOfTable finds those columns by title, then reads every data
 * row through cellPlainText and readNumber. writeChanges resolves every changes-table column once,
 * then fills one row per change between beginUpdate and endUpdate. Both directions treat a column
 * index of 0 or below as a column the table does not have.
 */
#include "tracking/TableSnapshot.h"

#include "table/CellMarkup.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"
#include "tracking/MineRules.h"

#include <cmath>

namespace tessaly::tracking {

using namespace Qt::StringLiterals;

namespace {

// Count figures are rounded to the nearest whole number, half away from zero, so 12.5 prints as
// "13". Other figures print with up to 10 significant digits.
QString numberText(Figure f, double v) {
  if (isCount(f)) return QString::number(qint64(std::llround(v)));
  return QString::number(v, 'g', 10);
}

QString optionalText(Figure f, const std::optional<double>& v) { return v ? numberText(f, *v) : QString(); }

// The value is rounded to one decimal, then printed with exactly one: 12.345 becomes 123.45, then
// 123, then 12.3, printed "12.3". An unknown percentage stays an empty cell.
QString percentText(const std::optional<double>& p) {
  if (!p) return {};
  return QString::number(std::round(*p * 10.0) / 10.0, 'f', 1);
}

}  // namespace

std::optional<TableFacts> tableFacts(TableId id) {
  // Shared by the Trends and KE tables, which differ only in the title of their volume column.
  const QList<std::pair<Figure, QString>> trendColumns = {
      {Figure::Trend1Month, u"1 Month Average"_s}, {Figure::Trend3Month, u"3 Month Average"_s},
      {Figure::Trend6Month, u"6 Month Average"_s}, {Figure::TrendTotal, u"Total Average"_s},
      {Figure::TrendSlope, u"Trend Slope"_s},      {Figure::TrendSpike, u"Trending Spike"_s}};
  switch (id) {
    case TableId::Pins:
      return TableFacts{ItemKind::Pin, u"Pin ID"_s, u"Title"_s, {},
                        {{Figure::Saves, u"Saves"_s},
                         {Figure::Repins, u"Repins"_s},
                         {Figure::Comments, u"Comments"_s},
                         {Figure::Reactions, u"Total Reactions"_s},
                         {Figure::Followers, u"Pinner Followers"_s}}};
    case TableId::Boards:
      return TableFacts{ItemKind::Board, u"Board ID"_s, u"Board Name"_s, {},
                        {{Figure::Followers, u"Board Followers"_s}, {Figure::PinCount, u"Pin Count"_s}}};
    case TableId::Users:
      return TableFacts{ItemKind::User, u"User ID"_s, u"Username"_s, {},
                        {{Figure::Followers, u"Followers"_s},
                         {Figure::PinCount, u"Pin Count"_s},
                         {Figure::BoardCount, u"Board Count"_s}}};
    case TableId::Keywords:
      return TableFacts{ItemKind::Keyword, u"Keyword"_s, {}, {}, {{Figure::SearchVolume, u"Monthly Searches"_s}}};
    case TableId::Trends: {
      TableFacts f{ItemKind::Keyword, u"Keyword"_s, {}, u"Country"_s, {{Figure::SearchVolume, u"Monthly Searches"_s}}};
      f.figureColumns += trendColumns;
      return f;
    }
    case TableId::KE: {
      TableFacts f{ItemKind::Keyword, u"Keyword"_s, {}, u"Country"_s, {{Figure::SearchVolume, u"Volume"_s}}};
      f.figureColumns += trendColumns;
      return f;
    }
    case TableId::Annotations:
      return TableFacts{ItemKind::Annotation, u"Annotation"_s, {}, {},
                        {{Figure::SearchVolume, u"Search Volume"_s}, {Figure::Followers, u"Follower Count"_s}}};
    default:
      return std::nullopt;
  }
}

QString cellPlainText(const ResultsTable& table, int col, int row) {
  const QString v = table.visibleText(col, row);
  // Only text that starts with "<a " (case ignored) is treated as a link and stripped to its link
  // text. Any other text is only trimmed.
  if (!v.startsWith(u"<a "_s, Qt::CaseInsensitive)) return v.trimmed();
  return unescapeMarkup(cellLinkText(v)).trimmed();
}

// Blanks and commas are removed before parsing, so " 1,234 " reads as 1234. A text that is not a
// number, or parses to infinity or NaN, leaves the figure unknown.
std::optional<double> readNumber(const QString& text) {
  QString s = text.trimmed();
  s.remove(u',');
  s.remove(u' ');
  if (s.isEmpty()) return std::nullopt;
  bool ok = false;
  const double v = s.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

Snapshot snapshotOfTable(const ResultsTable& table, TableId id, const MineRules& mine) {
  Snapshot s;
  s.status = RunStatus::Ok;
  const std::optional<TableFacts> facts = tableFacts(id);
  // A table without facts, or one lacking its key column, gives an empty snapshot that is still
  // marked Ok.
  if (!facts) return s;
  const int keyCol = GetColIndex(table, facts->keyColumn);
  if (keyCol <= 0) return s;
  const int labelCol = facts->labelColumn.isEmpty() ? -1 : GetColIndex(table, facts->labelColumn);
  const int qualifierCol = facts->qualifierColumn.isEmpty() ? -1 : GetColIndex(table, facts->qualifierColumn);
  QList<std::pair<Figure, int>> figureCols;
  // A figure whose column this table lacks is left out, so it stays unset on every observation.
  for (const auto& [figure, title] : facts->figureColumns)
    if (const int c = GetColIndex(table, title); c > 0) figureCols.append({figure, c});

  int rank = 0;
  // Data is read from row 1 on.
  for (int row = 1; row < table.rowCount(); ++row) {
    QString key = cellPlainText(table, keyCol, row);
    if (key.isEmpty()) continue;
    // With a qualifier, the same keyword for two countries becomes two items, e.g. "shoes (US)"
    // and "shoes (GB)".
    if (qualifierCol > 0)
      if (const QString q = cellPlainText(table, qualifierCol, row); !q.isEmpty()) key += u" ("_s + q + u')';
    Observation o;
    o.kind = facts->kind;
    o.key = key;
    o.label = labelCol > 0 ? cellPlainText(table, labelCol, row) : QString();
    // Rank counts only the rows kept. If row 2 has no key, rows 1 and 3 get ranks 1 and 2, with no
    // gap.
    o.rank = ++rank;
    for (const auto& [figure, col] : figureCols) o.figures[figure] = readNumber(cellPlainText(table, col, row));
    o.mine = mine.isMineRow(table, id, row);
    s.items.append(std::move(o));
  }
  return s;
}

QStringList changeColumnTitles(Figure f) {
  const QString c = figureCaption(f);
  return {c + u" Before"_s, c + u" After"_s, c + u" Change"_s, c + u" Change %"_s};
}

void writeChanges(const QList<ItemChange>& changes, ResultsTable& table) {
  const auto col = [&table](const QString& title) { return GetColIndex(table, title); };
  const int kindCol = col(u"Kind"_s), itemCol = col(u"Item"_s), labelCol = col(u"Label"_s),
            changeCol = col(u"Change"_s), mineCol = col(u"Mine"_s), oldCol = col(u"Old Rank"_s),
            newCol = col(u"New Rank"_s), moveCol = col(u"Rank Move"_s);
  // Four column indexes per figure (before, after, change, change %), indexed by the figure's
  // value. They are looked up once, before the row loop.
  std::array<std::array<int, 4>, kFigureCount> figureCols{};
  for (Figure f : allFigures()) {
    const QStringList titles = changeColumnTitles(f);
    for (int i = 0; i < 4; ++i) figureCols[size_t(f)][size_t(i)] = col(titles.at(i));
  }
  // Writes are skipped for any column the table does not have.
  const auto put = [&table](int c, int row, const QString& text) {
    if (c > 0) table.setCell(c, row, text);
  };

  table.beginUpdate();
  // Each change takes one row from row 1 on: 3 changes give 4 rows. With no changes the table
  // still keeps 2 rows.
  table.setRowCount(std::max<qsizetype>(2, changes.size() + 1));
  int row = 0;
  for (const ItemChange& c : changes) {
    ++row;
    put(kindCol, row, itemKindName(c.kind));
    put(itemCol, row, c.key);
    put(labelCol, row, c.label);
    put(changeCol, row, changeText(c.change));
    put(mineCol, row, c.mine ? u"yes"_s : QString());
    put(oldCol, row, c.oldRank ? QString::number(*c.oldRank) : QString());
    put(newCol, row, c.newRank ? QString::number(*c.newRank) : QString());
    put(moveCol, row, c.rankMove ? QString::number(*c.rankMove) : QString());
    for (Figure f : allFigures()) {
      const FigureChange& fc = c.figures[size_t(f)];
      const auto& cols = figureCols[size_t(f)];
      put(cols[0], row, optionalText(f, fc.before));
      put(cols[1], row, optionalText(f, fc.after));
      put(cols[2], row, optionalText(f, fc.delta));
      put(cols[3], row, percentText(fc.percent));
    }
  }
  table.endUpdate();
}

}  // namespace tessaly::tracking
