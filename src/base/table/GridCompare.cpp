#include "GridCompare.h"

#include "core/PinterestDates.h"
#include "core/TextHelpers.h"
#include "core/Texts.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <QDate>
#include <QList>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <utility>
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

// The visible text of a link: what lies between the first ">" and the following "<".
QStringView linkCut(QStringView s) {
  const qsizetype gt = s.indexOf(u'>');
  if (gt < 0) return s;
  s = s.mid(gt + 1);
  const qsizetype lt = s.indexOf(u'<');
  return lt >= 0 ? s.left(lt) : s;
}

bool keptInNumber(char16_t u) { return (u >= u'0' && u <= u'9') || u == u'-' || u == u'.'; }

// Only what a number can be made of: "1,234" -> "1234", "12K" -> "12", "not-extracted" -> "-".
QString numericText(const QString& text) {
  const QStringView s = linkCut(text);
  QString out;
  out.reserve(s.size());
  for (QChar c : s)
    if (keptInNumber(c.unicode())) out.append(c);
  return out;
}

// A decimal number filling the whole text (sign, digits, point, exponent); -1 otherwise.
double parseDecimal(const char* begin, const char* end) {
  if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-' && begin[1] != '+') ++begin;
  double v = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, v, std::chars_format::general);
  return ec == std::errc() && ptr == end && begin != end && std::isfinite(v) ? v : -1.0;
}

double parseDecimal(QStringView s) {
  QVarLengthArray<char, 64> buf;
  buf.reserve(s.size());
  for (QChar c : s) {
    if (c.unicode() > 0x7f) return -1.0;  // no number has such a character
    buf.append(char(c.unicode()));
  }
  return parseDecimal(buf.data(), buf.data() + buf.size());
}

int twoDigits(QStringView s, qsizetype at) {
  const char16_t a = s[at].unicode(), b = s[at + 1].unicode();
  if (a < u'0' || a > u'9' || b < u'0' || b > u'9') return -1;
  return (a - u'0') * 10 + (b - u'0');
}

bool isAsciiLetter(char16_t u) { return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'); }

// The date column's key without the general text conversion, for the one shape the pin tool
// writes ("Sat, 08 Jun 2019 03:14:37"); false for anything else, which then takes the general
// route. The result is bit for bit what the general route gives: the date serial rounded to
// 15 significant digits, as its text would be, and read back.
bool canonicalDateKey(QStringView s, double* key) {
  if (s.size() != 25 || s[3] != u',' || s[4] != u' ' || s[7] != u' ' || s[11] != u' ' || s[16] != u' ' ||
      s[19] != u':' || s[22] != u':')
    return false;
  for (int i : {0, 1, 2, 8, 9, 10})
    if (!isAsciiLetter(s[i].unicode())) return false;
  static const char* months = "janfebmaraprmayjunjulaugsepoctnovdec";
  char mon[3];
  for (int i = 0; i < 3; ++i) mon[i] = char(s[8 + i].unicode() | 0x20);
  int month = 0;
  for (int m = 0; m < 12 && !month; ++m)
    if (mon[0] == months[3 * m] && mon[1] == months[3 * m + 1] && mon[2] == months[3 * m + 2]) month = m + 1;
  const int day = twoDigits(s, 5), yearHi = twoDigits(s, 12), yearLo = twoDigits(s, 14);
  const int hour = twoDigits(s, 17), minute = twoDigits(s, 20), second = twoDigits(s, 23);
  if (!month || day < 0 || yearHi < 0 || yearLo < 0 || hour < 0 || minute < 0 || second < 0) return false;
  if (hour > 23 || minute > 59 || second > 59) return false;
  const int year = yearHi * 100 + yearLo;
  const QDate date(year, month, day);
  if (year < 1900 || !date.isValid()) return false;
  const double days = double(QDate(1899, 12, 30).daysTo(date));
  const double time = double(hour * 3600000 + minute * 60000 + second * 1000) / 86400000.0;
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, days + time, std::chars_format::general, 15);
  if (res.ec != std::errc()) return false;
  *key = parseDecimal(buf, res.ptr);
  return true;
}

QString textKey(const QString& cellText) { return StripHTML(cellText).toLower(); }

int compareDoubles(double x, double y) { return x > y ? 1 : (x < y ? -1 : 0); }

// A row's first key packed into four machine words that order as the key does: a number in an
// order-preserving bit form, or the first sixteen code units of a text key. Only texts that agree
// in all sixteen units need their whole texts compared.
constexpr int kPrefixUnits = 16;

struct Packed {
  quint64 w[4] = {0, 0, 0, 0};
};

Packed packNumber(double v) {
  Packed p;
  quint64 bits = std::bit_cast<quint64>(v == 0.0 ? 0.0 : v);  // -0 and 0 compare equal
  p.w[0] = (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
  return p;
}

Packed packText(const QString& key) {
  Packed p;
  const qsizetype n = std::min<qsizetype>(key.size(), kPrefixUnits);
  for (qsizetype i = 0; i < n; ++i) p.w[i / 4] |= quint64(key[i].unicode()) << (16 * (3 - i % 4));
  return p;
}

// KEGrid's own rules: its "Date" cells are written as "Mon Jan, 1 2024 3:05:09 pm" and compare
// as moments; a slope without history ("not-given") sorts below every figure.
enum class KeRule { None, Date, Slope };

KeRule keRule(const ResultsTable& grid, int col) {
  if (!isTable(grid.name(), TableId::KE)) return KeRule::None;
  const QString title = grid.cell(col, 0).trimmed();
  if (title.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) return KeRule::Date;
  if (title.compare(QLatin1String("Trend Slope"), Qt::CaseInsensitive) == 0 ||
      title.compare(QLatin1String("Trending Spike"), Qt::CaseInsensitive) == 0)
    return KeRule::Slope;
  return KeRule::None;
}

double keKey(KeRule rule, const QString& text) {
  if (rule == KeRule::Date) return StripNumber(numericText(MyDateToNumberString(text)));
  return text == notGivenText ? -999999999.0 : numericSortKey(text, false);
}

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
  const KeRule rule = keRule(grid, sc.col);
  if (rule != KeRule::None) k.numeric = true;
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
    if (rule != KeRule::None) k.numbers[r] = keKey(rule, text);
    else if (k.numeric) k.numbers[r] = numericSortKey(text, isDate);
    else k.texts[r] = textKey(text);
  }
  return k;
}

// A row as the sort moves it: the first key inline, so most comparisons read no other memory.
struct Entry {
  Packed key;
  int row;
  int length;  // of a text key
  bool empty;
};

void setFilterPictures(ResultsTable& grid) {
  for (int c = 1; c < grid.colCount(); ++c) {
    const int tag = grid.colTag(c);
    grid.setHeaderPicture(c, tag == TagNone || tag == TagImage ? QString() : kSearchPicture);
  }
}

}  // namespace

int PinGridRawCompare(const ResultsTable& grid, int col, const QString& a, const QString& b) {
  // Deliberately the general route, cell by cell: sortGrid's keys are checked against it.
  if (const KeRule rule = keRule(grid, col); rule != KeRule::None) return compareDoubles(keKey(rule, a), keKey(rule, b));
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

double StripNumber(const QString& text) { return parseDecimal(QStringView(StripHTML(text)).trimmed()); }

double numericSortKey(const QString& text, bool isDate) {
  if (isDate) {
    double key = 0;
    if (canonicalDateKey(text, &key)) return key;
    return StripNumber(numericText(PinterestDateToNumberString(text)));
  }
  QVarLengthArray<char, 64> buf;
  for (QChar c : linkCut(text))
    if (keptInNumber(c.unicode())) buf.append(char(c.unicode()));
  return parseDecimal(buf.data(), buf.data() + buf.size());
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

  const SortKeys& first = keys.front();
  std::vector<Entry> entries(size_t(rows - 1));
  for (int r = 1; r < rows; ++r) {
    Entry& e = entries[size_t(r - 1)];
    e.row = r;
    e.empty = first.empty[size_t(r)];
    e.length = first.numeric ? 0 : int(first.texts[size_t(r)].size());
    e.key = first.numeric ? packNumber(first.numbers[size_t(r)]) : packText(first.texts[size_t(r)]);
  }

  // Later keys break ties; empty cells stand first whatever the direction.
  auto laterKeys = [&keys](int a, int b) {
    for (size_t i = 1; i < keys.size(); ++i) {
      const SortKeys& k = keys[i];
      const bool ea = k.empty[size_t(a)], eb = k.empty[size_t(b)];
      if (ea || eb) {
        if (ea && eb) continue;
        return ea ? -1 : 1;
      }
      int c = k.numeric ? compareDoubles(k.numbers[size_t(a)], k.numbers[size_t(b)])
                        : QString::compare(k.texts[size_t(a)], k.texts[size_t(b)], Qt::CaseSensitive);
      if (c == 0) continue;
      return k.ascending ? c : -c;
    }
    return 0;
  };
  auto firstKey = [&first](const Entry& a, const Entry& b) {
    for (int i = 0; i < 4; ++i)
      if (a.key.w[i] != b.key.w[i]) return a.key.w[i] < b.key.w[i] ? -1 : 1;
    if (first.numeric || (a.length == b.length && a.length <= kPrefixUnits)) return 0;
    return sign(QString::compare(first.texts[size_t(a.row)], first.texts[size_t(b.row)], Qt::CaseSensitive));
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.empty != b.empty) return a.empty;
    if (!a.empty) {
      const int c = firstKey(a, b);
      if (c != 0) return first.ascending ? c < 0 : c > 0;
    }
    return keys.size() > 1 && laterKeys(a.row, b.row) < 0;
  });

  QList<int> order;
  order.reserve(qsizetype(entries.size()));
  for (const Entry& e : entries) order.append(e.row);
  grid.reorderRows(order);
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

}  // namespace tessaly
