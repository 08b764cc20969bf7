#include "GridCompare.h"

#include "core/PinterestDates.h"
#include "core/TextHelpers.h"
#include "table/ResultsTable.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace tessaly {
namespace {

const QString kSearchPicture = QStringLiteral("search");
const QString kSortDown = QStringLiteral("sort_down");
const QString kSortUp = QStringLiteral("sort_up");

int sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Columns typed "text" whose cells hold dates.
bool isDateTitle(const QString& title) {
  return title == QLatin1String("Created") || title == QLatin1String("Last Modified") ||
         title == QLatin1String("Last Pin");
}

bool isNumericColumn(const ResultsTable& grid, int col, bool* isDate) {
  *isDate = isDateTitle(grid.cell(col, 0));
  return grid.colTag(col) == TagNumber || *isDate;
}

// The visible text of a link, then only what a number can be made of: "1,234" -> "1234",
// "12K" -> "12", "not-extracted" -> "-".
QString numericText(const QString& text) {
  QStringView s(text);
  const qsizetype gt = s.indexOf(u'>');
  if (gt >= 0) {
    s = s.mid(gt + 1);
    const qsizetype lt = s.indexOf(u'<');
    if (lt >= 0) s = s.left(lt);
  }
  QString out;
  out.reserve(s.size());
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || u == u'-' || u == u'.') out.append(c);
  }
  return out;
}

// The number a cell of a numeric column sorts by.
double numericKey(const QString& cellText, bool isDate) {
  return StripNumber(numericText(isDate ? PinterestDateToNumberString(cellText) : cellText));
}

QString textKey(const QString& cellText) { return StripHTML(cellText).toLower(); }

int compareDoubles(double x, double y) { return x > y ? 1 : (x < y ? -1 : 0); }

// One sort column's keys, made once per sort and indexed by the row's old position.
struct SortKeys {
  bool ascending = true;
  bool numeric = false;
  std::vector<char> empty;
  std::vector<double> numbers;
  std::vector<QString> texts;
};

SortKeys makeKeys(const ResultsTable& grid, const SortColumn& sc) {
  SortKeys k;
  k.ascending = sc.ascending;
  bool isDate = false;
  k.numeric = isNumericColumn(grid, sc.col, &isDate);
  const size_t rows = size_t(grid.rowCount());
  k.empty.assign(rows, 0);
  if (k.numeric) k.numbers.assign(rows, 0.0);
  else k.texts.resize(rows);
  for (size_t r = 1; r < rows; ++r) {
    const QString& text = grid.cell(sc.col, int(r));
    if (text.isEmpty()) {
      k.empty[r] = 1;
      continue;
    }
    if (k.numeric) k.numbers[r] = numericKey(text, isDate);
    else k.texts[r] = textKey(text);
  }
  return k;
}

void setFilterPictures(ResultsTable& grid) {
  for (int c = 1; c < grid.colCount(); ++c) {
    const int tag = grid.colTag(c);
    grid.setHeaderPicture(c, tag == TagNone || tag == TagImage ? QString() : kSearchPicture);
  }
}

}  // namespace

int PinGridRawCompare(const ResultsTable& grid, int col, const QString& a, const QString& b) {
  bool isDate = false;
  if (!isNumericColumn(grid, col, &isDate)) return MyHTMLCompare(a, b);
  const QString x = isDate ? PinterestDateToNumberString(a) : a;
  const QString y = isDate ? PinterestDateToNumberString(b) : b;
  return MyCompare(numericText(x), numericText(y));
}

int MyHTMLCompare(const QString& a, const QString& b) {
  return sign(QString::compare(textKey(a), textKey(b), Qt::CaseSensitive));
}

int MyCompare(const QString& a, const QString& b) { return compareDoubles(StripNumber(a), StripNumber(b)); }

double StripNumber(const QString& text) {
  const QString s = StripHTML(text).trimmed();
  bool ok = false;
  const double v = s.toDouble(&ok);
  return ok && std::isfinite(v) ? v : -1.0;
}

QString GetContrastColorHex(const QString& color) {
  const QString c = color.trimmed().toLower();
  const QString black = QStringLiteral("#000000");
  const QString white = QStringLiteral("#ffffff");
  if (c == QLatin1String("#ffffff") || c == QLatin1String("#fff")) return black;
  if (c == QLatin1String("#000000") || c == QLatin1String("#000")) return white;
  QString hex = c.startsWith(QLatin1Char('#')) ? c.mid(1) : c;
  if (hex.size() == 3) hex = QString(hex[0]) + hex[0] + hex[1] + hex[1] + hex[2] + hex[2];
  // A byte that is not hexadecimal counts as 0 rather than stopping the cell from being written.
  auto byteAt = [&hex](int i) {
    bool ok = false;
    const int v = hex.mid(i, 2).toInt(&ok, 16);
    return ok ? v : 0;
  };
  const double luminance = (0.299 * byteAt(0) + 0.587 * byteAt(2) + 0.114 * byteAt(4)) / 255.0;
  return 1.0 - luminance < 0.5 ? black : white;
}

bool MySortProc(const QString& a, const QString& b) {
  auto leading = [](const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return qint64(0);
    bool ok = false;
    const qint64 v = line.left(eq).toLongLong(&ok);
    return ok ? v : qint64(0);
  };
  return leading(a) > leading(b);
}

void sortGrid(ResultsTable& grid) {
  const int rows = grid.rowCount();
  if (rows < 3) return;
  std::vector<SortKeys> keys;
  for (const SortColumn& sc : grid.sortColumns())
    if (sc.col >= 0 && sc.col < grid.colCount()) keys.push_back(makeKeys(grid, sc));
  if (keys.empty()) return;

  std::vector<int> order(size_t(rows - 1));
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
    for (const SortKeys& k : keys) {
      const bool ea = k.empty[size_t(a)], eb = k.empty[size_t(b)];
      if (ea || eb) {
        if (ea && eb) continue;
        return ea;  // empty cells stand first whatever the direction
      }
      int c = k.numeric ? compareDoubles(k.numbers[size_t(a)], k.numbers[size_t(b)])
                        : QString::compare(k.texts[size_t(a)], k.texts[size_t(b)], Qt::CaseSensitive);
      if (c == 0) continue;
      if (!k.ascending) c = -c;
      return c < 0;
    }
    return false;
  });
  grid.reorderRows(QList<int>(order.begin(), order.end()));
}

bool PinGridFixedCellClick(ResultsTable& grid, int col, bool shiftDown, bool isRunning) {
  // Row numbers handed to running workers must stay valid, so no sorting during a run.
  if (isRunning || col <= 0 || col >= grid.colCount() || grid.colTag(col) == TagNone) return false;
  if (grid.cell(3, 1).isEmpty() && !grid.hasActiveFilter()) return false;

  grid.beginUpdate();
  setFilterPictures(grid);

  QList<SortColumn>& list = grid.sortColumns();
  qsizetype at = -1;
  for (qsizetype i = 0; i < list.size(); ++i)
    if (list.at(i).col == col) at = i;
  const bool present = at >= 0;
  // "Down" sorts ascending: a new key, or one that was descending; "up" reverses an ascending one.
  const bool down = !present || !list.at(at).ascending;
  if (!shiftDown) list.clear();
  if (present && shiftDown) list[at].ascending = !list.at(at).ascending;
  else list.append(SortColumn{col, down});

  const int tag = grid.colTag(col);
  if (tag == TagText || tag == TagNumber) grid.setHeaderPicture(col, down ? kSortDown : kSortUp);

  sortGrid(grid);
  grid.endUpdate();
  return true;
}

void RestoreSortPictures(ResultsTable& grid) {
  grid.beginUpdate();
  setFilterPictures(grid);
  grid.endUpdate();
}

void ToggleGridRowColor(ResultsTable& grid, int row, quint32 argb) {
  grid.setRowColor(row, grid.isChecked(row) ? argb : 0);
}

}  // namespace tessaly
