/*
 * Turns date texts from Pinterest answers into day serials written as text, and turns "yyyy-mm-dd"
 * into "Mon d, yyyy". A serial counts whole days from a fixed epoch, with the time of day added as
 * a fraction. The two …ToNumberString converters map the program's placeholder texts to "0".
 * Otherwise they pick the fields apart with takeBefore, rejoin them as "d-m-y h:m:s" with the
 * separators from MyFormatSettings, and hand that to dateTimeToSerial, which validates the text
 * and computes the serial. Text it refuses also gives "0".
 */
#include "core/PinterestDates.h"
#include "core/TextHelpers.h"

#include "core/Texts.h"

#include <QDate>
#include <QStringList>

namespace tessaly {

namespace {

bool isPlaceholder(const QString& st) {
  return st == notExtractedText || st == notFoundText || st == notGivenText ||
         st == pageNotFoundText || st == nothingText || st == extractingText;
}

// The text before the first delimiter, removed from s together with the delimiter. Without the
// delimiter the piece is empty and s stays as it is, which makes a malformed date fail below
// instead of being read with its fields shifted.
QString takeBefore(QString& s, QChar delimiter) {
  const qsizetype at = s.indexOf(delimiter);
  if (at < 0) return QString();
  const QString piece = s.left(at);
  s.remove(0, at + 1);
  return piece;
}

// Without the delimiter indexOf gives -1, so nothing is removed and s stays whole.
void dropThrough(QString& s, QChar delimiter) { s.remove(0, s.indexOf(delimiter) + 1); }

// Maps a lowercase three-letter month to "1" to "12". Any other word passes through unchanged, so
// readNumber later refuses it and the whole conversion gives "0".
QString monthNumber(const QString& word) {
  static const QStringList months = {
      QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
      QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
      QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
  const qsizetype i = months.indexOf(word);
  return i < 0 ? word : QString::number(i + 1);
}

// Only 1 to maxDigits ASCII digits pass, so signs and blanks fail; callers pass at most 4 digits,
// so v cannot overflow.
bool readNumber(const QString& s, int maxDigits, int* out) {
  if (s.isEmpty() || s.size() > maxDigits) return false;
  int v = 0;
  for (QChar c : s) {
    if (c.unicode() < u'0' || c.unicode() > u'9') return false;
    v = v * 10 + (c.unicode() - u'0');
  }
  *out = v;
  return true;
}

// Reads "d-m-yyyy[ h:mm[:ss][ AM|PM][ +zone]]" in the program's own format settings and gives the
// date serial; false when the text is not such a date.
bool dateTimeToSerial(const QString& text, double* serial) {
  const FormatSettings& fs = MyFormatSettings;
  const QStringList words = TrimBlanks(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return false;

  const QStringList dateParts = words.at(0).split(fs.dateSeparator);
  int day = 0, month = 0, year = 0;
  if (dateParts.size() != 3 || !readNumber(dateParts[0], 2, &day) ||
      !readNumber(dateParts[1], 2, &month) || !readNumber(dateParts[2], 4, &year))
    return false;
  // One- and two-digit years get the century of (this year − 50) added, plus 100 more if still
  // below that base, so they land within fifty years either side of now.
  if (dateParts[2].size() <= 2) {
    // Two-digit years fall into the fifty years either side of today.
    const int centuryBase = QDate::currentDate().year() - 50;
    year += centuryBase / 100 * 100;
    if (year < centuryBase) year += 100;
  }
  const QDate date(year, month, day);
  // QDate refuses impossible days, such as 31 in a 30-day month or month 13.
  if (!date.isValid() || year < 1) return false;

  int hour = 0, minute = 0, second = 0;
  qsizetype w = 1;
  // A time is read only when the second word holds the time separator; otherwise that word must be
  // a zone.
  if (w < words.size() && words.at(w).contains(fs.timeSeparator)) {
    const QStringList timeParts = words.at(w).split(fs.timeSeparator);
    if (timeParts.size() < 2 || timeParts.size() > 3 || !readNumber(timeParts[0], 2, &hour) ||
        !readNumber(timeParts[1], 2, &minute) ||
        (timeParts.size() == 3 && !readNumber(timeParts[2], 2, &second)))
      return false;
    ++w;
    if (w < words.size()) {
      const QString ampm = words.at(w).toUpper();
      if (ampm == QLatin1String("AM") || ampm == QLatin1String("PM")) {
        // 12-hour clock: "12 AM" becomes hour 0 and "12 PM" stays 12, e.g. 1 PM gives 13; an hour
        // above 12 beside AM/PM is refused.
        if (hour > 12) return false;
        if (hour == 12) hour = 0;
        if (ampm == QLatin1String("PM")) hour += 12;
        ++w;
      }
    }
    if (hour > 23 || minute > 59 || second > 59) return false;
  }
  // A zone offset after the time is accepted and ignored: no zone arithmetic.
  if (w < words.size()) {
    const QString zone = words.at(w);
    if (!(zone.startsWith(QLatin1Char('+')) || zone.startsWith(QLatin1Char('-')))) return false;
    ++w;
  }
  if (w != words.size()) return false;

  const double days = double(QDate(1899, 12, 30).daysTo(date));
  // The time is a day fraction, e.g. 6:00:00 gives 21600000/86400000 = 0.25. Before the epoch it
  // is subtracted, so day −2 at 6:00 gives −2.25.
  const double time = double(hour * 3600000 + minute * 60000 + second * 1000) / 86400000.0;
  *serial = days < 0 ? days - time : days + time;
  return true;
}

QString serialText(double serial) {
  // Fifteen significant digits keep a time far finer than a second. A whole day has no point to
  // replace, e.g. "45000".
  QString t = QString::number(serial, 'g', 15);
  t.replace(QLatin1Char('.'), MyFormatSettings.decimalSeparator);
  return t;
}

QString convertJoined(const QString& joined) {
  double serial = 0;
  return dateTimeToSerial(joined, &serial) ? serialText(serial) : QStringLiteral("0");
}

}  // namespace

// Expects "wkd dd mon yyyy hh:mm:ss". Any trailing "+zone" stays in the seconds field, and
// dateTimeToSerial then accepts and ignores it. An input that is empty after trimming comes back
// as given, not as "0".
QString PinterestDateToNumberString(const QString& st) {
  if (isPlaceholder(st)) return QStringLiteral("0");
  QString s = TrimBlanks(st.toLower());
  if (s.isEmpty()) return st;
  dropThrough(s, QLatin1Char(' '));  // the weekday
  const QString day = TrimBlanks(takeBefore(s, QLatin1Char(' ')));
  const QString month = monthNumber(TrimBlanks(takeBefore(s, QLatin1Char(' '))));
  const QString year = TrimBlanks(takeBefore(s, QLatin1Char(' ')));
  const QString hour = TrimBlanks(takeBefore(s, QLatin1Char(':')));
  const QString minute = TrimBlanks(takeBefore(s, QLatin1Char(':')));
  const QString second = TrimBlanks(s);
  const QChar ds = MyFormatSettings.dateSeparator;
  const QChar ts = MyFormatSettings.timeSeparator;
  return convertJoined(day + ds + month + ds + year + QLatin1Char(' ') + hour + ts + minute + ts +
                       second);
}

// Expects "wkd mon, dd yyyy hh:mm:ss AM|PM". The comma ends the month, and the space after it is
// dropped before the day is taken. The input was lowercased, so am/pm is uppercased again for
// dateTimeToSerial.
QString MyDateToNumberString(const QString& st) {
  if (isPlaceholder(st)) return QStringLiteral("0");
  QString s = TrimBlanks(st.toLower());
  if (s.isEmpty()) return st;
  dropThrough(s, QLatin1Char(' '));  // the weekday
  const QString month = monthNumber(TrimBlanks(takeBefore(s, QLatin1Char(','))));
  dropThrough(s, QLatin1Char(' '));
  const QString day = takeBefore(s, QLatin1Char(' '));
  const QString year = takeBefore(s, QLatin1Char(' '));
  const QString hour = takeBefore(s, QLatin1Char(':'));
  const QString minute = takeBefore(s, QLatin1Char(':'));
  const QString second = takeBefore(s, QLatin1Char(' '));
  const QString ampm = TrimBlanks(s).toUpper();
  const QChar ds = MyFormatSettings.dateSeparator;
  const QChar ts = MyFormatSettings.timeSeparator;
  return convertJoined(day + ds + month + ds + year + QLatin1Char(' ') + hour + ts + minute + ts +
                       second + QLatin1Char(' ') + ampm);
}

// Leading zeros of month and day are dropped, e.g. "yyyy-03-05" gives "Mar 5, yyyy". A month
// outside 1 to 12 leaves the name empty.
QString ConvertPinterestDate(const QString& aDate) {
  QString s = aDate;
  const QString year = takeBefore(s, QLatin1Char('-'));
  QString month = takeBefore(s, QLatin1Char('-'));
  QString day = s;
  if (month.startsWith(QLatin1Char('0'))) month.remove(0, 1);
  if (day.startsWith(QLatin1Char('0'))) day.remove(0, 1);
  static const QStringList names = {
      QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
      QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
      QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
  int m = 0;
  // The equality refuses a month that still has a zero after one was removed, e.g. "001" becomes
  // "01", which differs from "1".
  const QString name = (readNumber(month, 2, &m) && m >= 1 && m <= 12 &&
                        month == QString::number(m))
                           ? names.at(m - 1)
                           : QString();
  return name + QLatin1Char(' ') + day + QStringLiteral(", ") + year;
}

}  // namespace tessaly
