/*
 * Decides what a table column holds and takes single cells of such columns apart. A column's kind
 * is looked up in turn in table KE's own list (only that table has one), the shared list of titles
 * and the table's registered default columns, whose type word gives Number or Text; the
 * ResultsTable overload finally falls back on the column's type tag. The readers are independent
 * functions over one cell text: dates are sorted by shape in readCellDate and handed to
 * PinterestDateToNumberString, MyDateToNumberString or Qt's own parsers, while links, colours and
 * shown text go through parseCellMarkup. Each reader gives nothing, or an empty result, when a
 * cell does not fit its column's kind.
 */
#include "table/ColumnKinds.h"

#include "core/PinterestDates.h"
#include "core/Texts.h"
#include "table/CellMarkup.h"
#include "table/ResultsTable.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <QTimeZone>

#include <charconv>
#include <span>
#include <cmath>

namespace tessaly {
namespace {

// One title and the kind it marks; listedKind returns the first entry whose title matches.
struct KindEntry {
  const char* title;
  ColumnKind kind;
};

// Titles whose kind the catalogue's type word does not tell ("text" covers dates, links, ids,
// colours; "none" covers pictures and charts). A title means the same in every table that has
// it; the few that differ are listed per table below.
constexpr KindEntry kShared[] = {
    {"Image", ColumnKind::Picture},
    {"Chart", ColumnKind::History},
    {"Pin ID", ColumnKind::Id},
    {"Board ID", ColumnKind::Id},
    {"User ID", ColumnKind::Id},
    {"Annotation Id", ColumnKind::Id},
    {"Created", ColumnKind::Date},
    {"Last Modified", ColumnKind::Date},
    {"Last Pin", ColumnKind::Date},
    {"Last Updated", ColumnKind::Date},
    {"Link", ColumnKind::Link},
    {"Video link", ColumnKind::Link},
    {"Video Thumbnail", ColumnKind::Link},
    {"Pinner Image", ColumnKind::Link},
    {"Board Link", ColumnKind::Link},
    {"Board Image", ColumnKind::Link},
    {"Creator Image", ColumnKind::Link},
    {"Creator Link", ColumnKind::Link},
    {"Promoter Image", ColumnKind::Link},
    {"Promoter Link", ColumnKind::Link},
    {"Owner Url", ColumnKind::Link},
    {"Website", ColumnKind::Link},
    {"Dominant Color", ColumnKind::Colour},
    {"CPC", ColumnKind::Currency},
};

// "Date" is a date only where Keywords Everywhere writes it.
constexpr KindEntry kKeOnly[] = {{"Date", ColumnKind::Date}};

// Exact, case-sensitive comparison with each entry in turn; the callers trim the title first.
std::optional<ColumnKind> listedKind(std::span<const KindEntry> list, const QString& title) {
  for (const KindEntry& e : list)
    if (title == QLatin1String(e.title)) return e.kind;
  return std::nullopt;
}

std::optional<ColumnKind> sharedKind(const QString& title) { return listedKind(kShared, title); }

// Order matters: table KE's own list comes before the shared one so its "Date" wins, then the
// shared titles, then the registry's default columns, where only the type word "number" gives
// Number and every other word gives Text. nullopt means the table does not know the title at all,
// which lets the ResultsTable overload try the column tag.
std::optional<ColumnKind> kindInTable(TableId table, const QString& title) {
  if (table == TableId::KE)
    if (auto k = listedKind(kKeOnly, title)) return k;
  if (auto k = sharedKind(title)) return k;
  for (const DefaultColumn& c : tableInfo(table).defaultColumns)
    if (title == QLatin1String(c.title))
      return qstrcmp(c.type, "number") == 0 ? ColumnKind::Number : ColumnKind::Text;
  return std::nullopt;
}

// A cell holding one of the program's placeholder texts is never read as a date.
bool isPlaceholder(const QString& t) {
  return t == notExtractedText || t == notFoundText || t == notGivenText || t == pageNotFoundText ||
         t == nothingText || t == extractingText;
}

// A date serial text as PinterestDateToNumberString and MyDateToNumberString give it; "0" is
// their answer for a text they could not read.
std::optional<double> serialOf(const QString& text) {
  // "0" counts as failure here, not as the epoch day. The decimal separator becomes '.' because
  // std::from_chars reads only that form; the whole text must be consumed and the value finite, so
  // trailing characters make it fail.
  if (text.isEmpty() || text == QLatin1String("0")) return std::nullopt;
  QString t = text;
  t.replace(MyFormatSettings.decimalSeparator, QLatin1Char('.'));
  const QByteArray a = t.toLatin1();
  double v = 0;
  const auto [ptr, ec] = std::from_chars(a.constData(), a.constData() + a.size(), v);
  if (ec != std::errc() || ptr != a.constData() + a.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Example: serial 1.75 gives whole 1 and 0.75 × 86400 = 64800 seconds, so one day after the epoch
// at 18:00:00 UTC. A fraction that rounds up to 86400 seconds rolls into the next day through
// addSecs.
QDateTime fromSerial(double serial) {
  // Whole seconds: the readers keep seconds, and the serial's fraction carries rounding noise.
  const double whole = std::floor(serial);
  const qint64 seconds = qint64(std::llround((serial - whole) * 86400.0));
  const QDate day = QDate(1899, 12, 30).addDays(qint64(whole));
  return QDateTime(day, QTime(0, 0), QTimeZone::utc()).addSecs(seconds);
}

// A day with no time: midnight UTC and hasTime false, so isoDateText later writes the day alone.
std::optional<CellDate> dayOnly(const QDate& d) {
  if (!d.isValid()) return std::nullopt;
  return CellDate{QDateTime(d, QTime(0, 0), QTimeZone::utc()), false};
}

// "Mar 5, 2024": three words, the middle one a day with its comma.
std::optional<CellDate> readMonthDayYear(const QString& t) {
  // The C locale comes first so English month abbreviations always read; the system locale is
  // tried only when it differs, for month names in the user's language.
  static const QString format = QStringLiteral("MMM d, yyyy");
  if (auto d = dayOnly(QLocale::c().toDate(t, format))) return d;
  const QLocale system = QLocale::system();
  if (system != QLocale::c())
    if (auto d = dayOnly(system.toDate(t, format))) return d;
  return std::nullopt;
}

std::optional<CellDate> readOlderForms(const QString& t) {
  // Day and time read apart: a local-time parse would refuse times inside a daylight-saving gap.
  const qsizetype blank = t.indexOf(QLatin1Char(' '));
  // Index 10 is the blank right after a ten-character "dd-MM-yyyy" day. The clock is tried with
  // seconds, then with minutes only; an unreadable day or clock fails the cell instead of falling
  // through to the day-only forms.
  if (blank == 10) {
    const QDate day = QDate::fromString(t.left(blank), QStringLiteral("dd-MM-yyyy"));
    const QString clock = t.mid(blank + 1);
    QTime time = QTime::fromString(clock, QStringLiteral("hh:mm:ss"));
    if (!time.isValid()) time = QTime::fromString(clock, QStringLiteral("hh:mm"));
    if (day.isValid() && time.isValid()) return CellDate{QDateTime(day, time, QTimeZone::utc()), true};
    return std::nullopt;
  }
  // No blank at index 10: a bare "dd-MM-yyyy", or else exactly ten characters with dashes at 4 and
  // 7, read as an ISO "yyyy-MM-dd" day.
  if (auto d = dayOnly(QDate::fromString(t, QStringLiteral("dd-MM-yyyy")))) return d;
  if (t.size() == 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-'))
    return dayOnly(QDate::fromString(t, Qt::ISODate));
  return std::nullopt;
}

// A plain number: [+-] digits, either ungrouped or grouped by "," in threes, then ".digits".
std::optional<double> plainNumber(QStringView t) {
  // A leading '+' is skipped but not copied, as std::from_chars takes no plus sign; a '-' is
  // copied. group counts digits since the last comma: the first group may have one to three, each
  // later one exactly three, so "1,234" and "12,345,678" read while "1234,5" and "1,23" fail.
  qsizetype i = 0;
  const qsizetype n = t.size();
  if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
  qsizetype group = 0;
  bool comma = false;
  QByteArray digits;
  if (n && t[0] == u'-') digits.append('-');
  for (; i < n; ++i) {
    const char16_t ch = t[i].unicode();
    if (ch >= u'0' && ch <= u'9') {
      ++group;
      digits.append(char(ch));
    } else if (ch == u',') {
      if (group == 0 || (comma ? group != 3 : group > 3)) return std::nullopt;
      comma = true;
      group = 0;
    } else {
      break;
    }
  }
  if (group == 0 || (comma && group != 3)) return std::nullopt;
  // A '.' needs at least one digit after it, so "5." fails; ".5" has already failed, as no integer
  // digit came before it.
  if (i < n && t[i] == u'.') {
    digits.append('.');
    const qsizetype start = ++i;
    for (; i < n && t[i].unicode() >= u'0' && t[i].unicode() <= u'9'; ++i) digits.append(char(t[i].unicode()));
    if (i == start) return std::nullopt;
  }
  // Anything left after the number, such as a currency mark or a blank, makes the text no plain
  // number.
  if (i != n) return std::nullopt;
  double v = 0;
  const auto [ptr, ec] = std::from_chars(digits.constData(), digits.constData() + digits.size(), v);
  if (ec != std::errc() || ptr != digits.constData() + digits.size()) return std::nullopt;
  return v;
}

// One to three characters, each a Unicode currency symbol or an ASCII capital; the return below
// then decides by length.
bool isCurrencyMark(QStringView s) {
  if (s.isEmpty() || s.size() > 3) return false;
  for (QChar c : s)
    if (!(c.category() == QChar::Symbol_Currency || (c.unicode() >= u'A' && c.unicode() <= u'Z'))) return false;
  // A lone letter is no currency ("E" would make "E5" a sum); a code has three, a sign one.
  return s.size() == 3 || (s.size() == 1 && s[0].category() == QChar::Symbol_Currency) ||
         (s.size() == 2 && s[1].category() == QChar::Symbol_Currency);  // "A$", "C$"
}

}  // namespace

// Lower-case names, one per kind; the trailing return covers only a value outside the enumerators.
QString columnKindName(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Text: return QStringLiteral("text");
    case ColumnKind::Number: return QStringLiteral("number");
    case ColumnKind::Currency: return QStringLiteral("currency");
    case ColumnKind::Date: return QStringLiteral("date");
    case ColumnKind::Id: return QStringLiteral("id");
    case ColumnKind::Link: return QStringLiteral("link");
    case ColumnKind::Picture: return QStringLiteral("picture");
    case ColumnKind::Colour: return QStringLiteral("colour");
    case ColumnKind::History: return QStringLiteral("history");
  }
  return QStringLiteral("text");
}

// The title is trimmed so the lists' exact comparison ignores outer blanks; an unknown title gives
// Text.
ColumnKind columnKind(TableId table, const QString& title) {
  return kindInTable(table, title.trimmed()).value_or(ColumnKind::Text);
}

// A name the registry does not resolve uses only the shared titles, so no table's default columns
// and no KE-only entry take part.
ColumnKind columnKind(const QString& gridName, const QString& title) {
  if (const std::optional<TableId> id = tableIdByName(gridName)) return columnKind(*id, title);
  return sharedKind(title.trimmed()).value_or(ColumnKind::Text);
}

// Column 0, an out-of-range column and a table with no header row give Text without looking at
// titles. The title is row 0's cell; a title the lists do not know falls back on the column's tag,
// Number only for TagNumber.
ColumnKind columnKind(const ResultsTable& grid, int col) {
  if (col <= 0 || col >= grid.colCount() || grid.rowCount() == 0) return ColumnKind::Text;
  const QString title = grid.cell(col, 0).trimmed();
  const std::optional<TableId> id = tableIdByName(grid.name());
  const std::optional<ColumnKind> known = id ? kindInTable(*id, title) : sharedKind(title);
  if (known) return *known;
  return grid.colTag(col) == TagNumber ? ColumnKind::Number : ColumnKind::Text;
}

// Texts over 64 characters are refused before any parsing. With no blank at all only the dash
// forms can apply.
std::optional<CellDate> readCellDate(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || isPlaceholder(t) || t.size() > 64) return std::nullopt;
  const qsizetype firstBlank = t.indexOf(QLatin1Char(' '));
  if (firstBlank < 0) return readOlderForms(t);
  // The tools' forms differ in where the first comma sits: after the weekday (Pinterest), after
  // the month that follows the weekday (Keywords Everywhere), after the day (month-day-year).
  const qsizetype comma = t.indexOf(QLatin1Char(','));
  // A comma right before the first blank marks the weekday-first form ("Www, dd MMM yyyy ..."),
  // converted through PinterestDateToNumberString; its failure ends the read without trying other
  // forms.
  if (comma == firstBlank - 1) {
    if (auto s = serialOf(PinterestDateToNumberString(t))) return CellDate{fromSerial(*s), true};
    return std::nullopt;
  }
  const qsizetype secondBlank = t.indexOf(QLatin1Char(' '), firstBlank + 1);
  // A comma right before the second blank: three or more blanks mean the weekday-month form with a
  // clock, read by MyDateToNumberString; exactly two mean the day-only "MMM d, yyyy" form.
  if (secondBlank > 0 && comma == secondBlank - 1) {
    if (t.count(QLatin1Char(' ')) >= 3) {
      if (auto s = serialOf(MyDateToNumberString(t))) return CellDate{fromSerial(*s), true};
      return std::nullopt;
    }
    return readMonthDayYear(t);
  }
  // No comma where the tools put one, so only the "dd-MM-yyyy hh:mm[:ss]" and ISO forms remain.
  return readOlderForms(t);
}

// Converted to UTC first; CellDate values are already UTC, so theirs pass unchanged. Example:
// 18:00 one day after the epoch gives 1 + 64800000 / 86400000 = 1.75.
double dateSerial(const QDateTime& value) {
  const QDateTime utc = value.toUTC();
  const double days = double(QDate(1899, 12, 30).daysTo(utc.date()));
  return days + double(utc.time().msecsSinceStartOfDay()) / 86400000.0;
}

// The format has no zone part, matching cells that carry none.
QString isoDateText(const CellDate& date) {
  return date.hasTime ? date.value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                      : date.value.toString(QStringLiteral("yyyy-MM-dd"));
}

// Markup is checked before the plain-address test, so a link element gives its first target and
// its visible text. A plain cell counts as an address only when, trimmed, isWebLink accepts it and
// it holds no blank; the text returned is then the untrimmed cell.
CellLink readCellLink(const QString& cell) {
  if (const auto m = parseCellMarkup(cell)) {
    const QString target = m->firstLink();
    return {target, m->visible};
  }
  const QString t = cell.trimmed();
  if (isWebLink(t) && !t.contains(QLatin1Char(' '))) return {t, cell};
  return {QString(), cell};
}

QString cellShownText(const QString& cell) {
  const auto m = parseCellMarkup(cell);
  return m ? m->visible : cell;
}

// The code is looked for first as the last blank-separated word of the shown text, then as the
// background of the first span that has one. Only the low 24 bits are written, zero-padded to six
// lower-case hex digits, so 0xFF1A2B3C gives "#1a2b3c".
QString readCellColour(const QString& cell) {
  auto code = [](quint32 argb) {
    return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
  };
  const auto m = parseCellMarkup(cell);
  const QString shown = (m ? m->visible : cell).trimmed();
  const QString last = shown.mid(shown.lastIndexOf(QLatin1Char(' ')) + 1);
  if (const quint32 c = parseHtmlColor(last)) return code(c);
  if (m)
    for (const CellSpan& s : m->spans)
      if (s.background) return code(s.background);
  return {};
}

QList<HistoryPoint> readCellHistory(const QString& cell) {
  QList<HistoryPoint> out;
  // The history lies between "<Z>" and "</Z>"; without a closing tag it runs to the cell's end,
  // and without "<Z>" the list is empty.
  const qsizetype open = cell.indexOf(QLatin1String("<Z>"));
  if (open < 0) return out;
  const qsizetype close = cell.indexOf(QLatin1String("</Z>"), open + 3);
  const QStringView body = QStringView(cell).mid(open + 3, close < 0 ? -1 : close - open - 3);
  for (QStringView item : body.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
    // The last '=' splits name from count, so a name may itself hold '='. An item with no name, or
    // whose count is no whole number, is dropped and reading goes on.
    const qsizetype eq = item.lastIndexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    bool ok = false;
    const qint64 count = item.mid(eq + 1).trimmed().toLongLong(&ok);
    if (!ok) continue;
    out.append({item.left(eq).trimmed().toString(), count});
  }
  return out;
}

// Points are joined by "; ", each as its date, ": " and the count.
QString cellHistoryText(const QString& cell) {
  QString out;
  for (const HistoryPoint& p : readCellHistory(cell)) {
    if (!out.isEmpty()) out += QStringLiteral("; ");
    out += p.date + QStringLiteral(": ") + QString::number(p.count);
  }
  return out;
}

// Blank text or text over 64 characters reads as nothing; a plain number reads with an empty
// currency.
std::optional<CellSum> readCellSum(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 64) return std::nullopt;
  if (auto v = plainNumber(t)) return CellSum{*v, QString()};
  // The mark before the number ("$3.08", "USD 3.08", "-$3.08") or after it ("3,08 €" is not
  // read: a comma there is no decimal point this program writes).
  qsizetype i = 0;
  // A leading minus belongs to the sum, not the mark: "-$3.08" takes "$" as the mark and gives
  // -3.08. The mark is the run of non-digit, non-blank characters after it, so in "USD 3.08" it
  // stops at the blank and the rest trims to "3.08".
  const bool minus = t.startsWith(QLatin1Char('-'));
  if (minus) ++i;
  qsizetype markEnd = i;
  while (markEnd < t.size() && !t[markEnd].isDigit() && t[markEnd] != QLatin1Char(' ')) ++markEnd;
  // Once a leading mark is found no trailing one is tried: an invalid mark, or a rest not starting
  // with a digit, gives nothing.
  if (markEnd > i) {
    const QStringView mark = QStringView(t).mid(i, markEnd - i);
    QStringView rest = QStringView(t).mid(markEnd).trimmed();
    if (isCurrencyMark(mark) && !rest.isEmpty() && rest[0].isDigit())
      if (auto v = plainNumber(rest)) return CellSum{minus ? -*v : *v, mark.toString()};
    return std::nullopt;
  }
  // No leading mark: the mark is the last blank-separated word ("1,200.50 EUR"), or with no blank
  // the trailing non-digit run ("3.08$"). A '-' stays in the number part, where plainNumber keeps
  // it.
  const qsizetype blank = t.lastIndexOf(QLatin1Char(' '));
  QStringView number = QStringView(t).left(blank < 0 ? t.size() : blank).trimmed();
  QStringView mark = blank < 0 ? QStringView() : QStringView(t).mid(blank + 1);
  if (blank < 0) {  // "3.08$"
    qsizetype end = t.size();
    while (end > 0 && !t[end - 1].isDigit()) --end;
    number = QStringView(t).left(end);
    mark = QStringView(t).mid(end);
  }
  if (!isCurrencyMark(mark)) return std::nullopt;
  if (auto v = plainNumber(number)) return CellSum{*v, mark.toString()};
  return std::nullopt;
}

}  // namespace tessaly
