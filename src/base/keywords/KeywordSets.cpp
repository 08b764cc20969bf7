/*
 * Cuts a table's keyword column into ordered sets of a chosen size, and wraps a set into, or
 * unwraps it from, the "<Z>...</Z>" text of a hidden cell. HasKeywordsToSet gates
 * CreateKeywordSets.
 */
#include "keywords/KeywordSets.h"

#include "table/ResultsTable.h"

namespace tessaly {

bool HasKeywordsToSet(const ResultsTable& grid, int keywordCol) {
  // Row 0 is the header, so fewer than two rows means there is no data row.
  if (grid.rowCount() < 2) return false;
  if (!grid.cell(1, 1).isEmpty()) return true;
  return keywordCol > 0 && keywordCol < grid.colCount() && !grid.cell(keywordCol, 1).trimmed().isEmpty();
}

QList<QStringList> CreateKeywordSets(const ResultsTable& grid, int keywordCol, int setSize) {
  QList<QStringList> sets;
  if (setSize < 1 || keywordCol < 1 || keywordCol >= grid.colCount() || !HasKeywordsToSet(grid, keywordCol))
    return sets;
  QStringList current;
  for (int r = 1; r < grid.rowCount(); ++r) {
    const QString keyword = grid.cell(keywordCol, r).trimmed();
    if (keyword.isEmpty()) continue;
    // A full set is closed only when another keyword arrives, so no empty trailing set is made: 5
    // keywords with setSize 2 give sets of 2, 2 and 1; 4 give 2 and 2.
    if (current.size() == setSize) {
      sets.append(current);
      current.clear();
    }
    current.append(keyword);
  }
  if (!current.isEmpty()) sets.append(current);
  return sets;
}

QString KeywordSetHiddenText(const QStringList& keywords) {
  QString text = QStringLiteral("<Z>");
  for (const QString& k : keywords) text += k + QStringLiteral("\r\n");
  return text + QStringLiteral("</Z>");
}

QString KeywordSetClipboardText(const QString& hiddenText) {
  const QString t = hiddenText.trimmed();
  const qsizetype open = t.indexOf(QLatin1String("<Z>"));
  if (open < 0) return {};
  // The search for "</Z>" starts after "<Z>" (3 characters), and the text returned keeps the last
  // keyword's "\r\n".
  const qsizetype close = t.indexOf(QLatin1String("</Z>"), open + 3);
  if (close < 0) return {};
  return t.mid(open + 3, close - open - 3);
}

}  // namespace tessaly
