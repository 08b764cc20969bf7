#include "core/TextHelpers.h"

#include "core/UserPort.h"

#include <QRandomGenerator>

#include <algorithm>

namespace tessaly {

// Pinterest text and pasted lists carry control characters at their ends as often as blanks, and
// a non-breaking space there is content the callers decide about (MyTrim does), so "trim" here
// drops exactly the characters up to the blank.
QString TrimBlanks(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin).unicode() <= 0x20) ++begin;
  while (end > begin && text.at(end - 1).unicode() <= 0x20) --end;
  if (begin == 0 && end == text.size()) return text;
  return text.mid(begin, end - begin);
}

QString AsciiLower(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z') c = QChar(char16_t(u + 32));
  }
  return out;
}

namespace {

bool hasLetter(const QString& s) {
  return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.isLetter(); });
}

// Markers such as "[" or "{" have no case; searching them case-sensitively is the same and faster.
Qt::CaseSensitivity caseFor(const QString& marker) {
  return hasLetter(marker) ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

int hexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// A plain decimal number: optional sign, digits with at most one ".", optional exponent.
// Hand-written so that "inf", "nan" and hexadecimal forms do not count as numbers.
bool isPlainNumber(const QString& s) {
  qsizetype i = 0;
  const qsizetype n = s.size();
  if (i < n && (s.at(i) == u'+' || s.at(i) == u'-')) ++i;
  int digits = 0;
  while (i < n && isDigit(s.at(i))) ++i, ++digits;
  if (i < n && s.at(i) == u'.') {
    ++i;
    while (i < n && isDigit(s.at(i))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s.at(i) == u'e' || s.at(i) == u'E')) {
    ++i;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-')) ++i;
    int expDigits = 0;
    while (i < n && isDigit(s.at(i))) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == n;
}

// The scrambler's fixed mask: only the low five bits of a character are touched.

}  // namespace

void ShowErrorMessage(UserPort& port, const QString& text) { port.error(text); }
void ShowWarningMessage(UserPort& port, const QString& text) { port.warning(text); }
void ShowInfoMessage(UserPort& port, const QString& text) { port.information(text); }
bool ConfirmMessage(UserPort& port, const QString& text) { return port.confirm(text); }

QPoint ShowFormCenter(const QRect& mainWindow, const QRect& form) {
  // int division cuts toward zero, as the window placement always has.
  return {mainWindow.left() + mainWindow.width() / 2 - form.width() / 2,
          mainWindow.top() + mainWindow.height() / 2 - form.height() / 2};
}

QString myReplace(const QString& text, const QString& oldText, const QString& newText) {
  if (oldText.isEmpty()) return text;
  QString result = text;
  return result.replace(oldText, newText, Qt::CaseInsensitive);
}

QString deletesub(const QString& sub, const QString& text) {
  if (sub.isEmpty()) return text;
  QString result = text;
  // A removal can join two halves into a new occurrence; every pass shortens the text, so this ends.
  while (result.contains(sub, Qt::CaseInsensitive)) result.remove(sub, Qt::CaseInsensitive);
  return result;
}

int LastPos(const QString& sub, const QString& text) {
  if (sub.isEmpty()) return 0;
  return int(text.lastIndexOf(sub)) + 1;
}

QString RemoveNewLines(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (QChar c : text) {
    if (c != u'\n' && c != u'\r') result.append(c);
  }
  return TrimBlanks(result);
}

QString RemoveNewLinesInCell(const QString& text) {
  QString result;
  result.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = text.at(i);
    if (c != u'\n' && c != u'\r') {
      result.append(c);
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < n && (text.at(end) == u'\n' || text.at(end) == u'\r')) ++end;
    const bool blankBefore = result.isEmpty() || result.back().unicode() <= 0x20;
    const bool blankAfter = end >= n || text.at(end).unicode() <= 0x20;
    if (!blankBefore && !blankAfter) result.append(u' ');
    i = end;
  }
  return TrimBlanks(result);
}

QString CleanWebText(const QString& text) {
  const auto needsWork = [](QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\r' && u != u'\n') || u == 0x7F;
  };
  if (std::none_of(text.cbegin(), text.cend(), needsWork)) return text;
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'\t') out.append(u' ');
    else if (!needsWork(c)) out.append(c);
  }
  return out;
}

QString StripHTML(const QString& text) {
  // One forward scan instead of deleting tag after tag. A tag is the first "<" through the first
  // ">"; when the first ">" left in the text comes before the first "<" (or there is none), no
  // further deletion can happen and the rest of the text stays as it is.
  const qsizetype lt0 = text.indexOf(u'<');
  if (lt0 < 0) return text;
  QString out;
  out.reserve(text.size());
  qsizetype pos = 0;
  while (true) {
    const qsizetype lt = text.indexOf(u'<', pos);
    if (lt < 0) break;
    const qsizetype gt = text.indexOf(u'>', pos);
    if (gt < lt) break;  // also when there is no ">" at all (gt == -1)
    out.append(QStringView(text).mid(pos, lt - pos));
    pos = gt + 1;
  }
  out.append(QStringView(text).mid(pos));
  return out;
}

QString MyTrim(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end) {
    const char16_t u = text.at(begin).unicode();
    if (u != u' ' && (u < 160 || u > 255)) break;
    ++begin;
  }
  while (end > begin && text.at(end - 1) == u' ') --end;
  return TrimBlanks(text.mid(begin, end - begin));
}

QString ParseOutData(const QString& text) {
  const QString s = MyTrim(text);
  qsizetype gt = s.indexOf(u'>');
  if (gt < 0) return s;
  QString out;
  qsizetype lt = -2;  // next "<" after the current ">"; -1 once there is none left
  while (gt >= 0) {
    if (lt != -1 && lt <= gt) lt = s.indexOf(u'<', gt + 1);
    if (lt < 0) break;
    out += MyTrim(s.mid(gt + 1, lt - gt - 1));
    gt = s.indexOf(u'>', gt + 1);
  }
  return out;
}

QString GetWordCountStr(const QString& text) {
  const QString s = TrimBlanks(text) + u' ';
  return QString::number(s.count(u' '));
}

QString NameOfValue(const QStringList& nameValueList, const QString& value) {
  for (const QString& entry : nameValueList) {
    const qsizetype eq = entry.indexOf(u'=');
    if (eq < 0) continue;
    if (QStringView(entry).mid(eq + 1) == value) return entry.left(eq);
  }
  return {};
}

QString CalcTimeFromMs(qint64 elapsedMs) {
  const qint64 secs = std::max<qint64>(0, elapsedMs) / 1000;
  if (secs <= 60) return QString::number(secs) + QStringLiteral(" secs");
  return QString::number(secs / 60) + QStringLiteral(" mins");
}

QString CalcTime(const QElapsedTimer& start) {
  return CalcTimeFromMs(start.isValid() ? start.elapsed() : 0);
}

QString CreateRandomString() {
  auto* rng = QRandomGenerator::global();
  const int count = 20 + int(rng->bounded(10));
  QString s(count, Qt::Uninitialized);
  for (int i = 0; i < count; ++i) s[i] = QChar(char16_t(u'b' + rng->bounded(25)));
  return s;
}

QString CreateRandomStringNumber(int length) {
  if (length <= 0) return {};
  auto* rng = QRandomGenerator::global();
  QString s(length, Qt::Uninitialized);
  for (int i = 0; i < length; ++i) s[i] = QChar(char16_t(u'1' + rng->bounded(9)));
  return s;
}

QString CleanText(const QString& text, const QString& kind) {
  enum { Decimal, Integer, TextNumber } k;
  if (kind == QLatin1String("decimal")) k = Decimal;
  else if (kind == QLatin1String("integer")) k = Integer;
  else if (kind == QLatin1String("text-number")) k = TextNumber;
  else return {};
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    bool keep = isDigit(c);
    if (k == Decimal) keep = keep || u == u'.';
    if (k == TextNumber) keep = keep || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    if (keep) out.append(c);
  }
  return out;
}

QString MyConvertUnicode(const QString& text) {
  static const QString marker = QStringLiteral("\\u");
  qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
  if (at < 0) return text;
  // Each escape is decoded where it stands. Up to four hex digits are read; line breaks are
  // looked through while reading, but an escape that a line break splits stays as written.
  const qsizetype n = text.size();
  QString out;
  out.reserve(n);
  qsizetype copied = 0;
  while (at >= 0) {
    qsizetype j = at + 2;
    qsizetype end = j;  // just after the last digit read
    int digits = 0;
    char16_t code = 0;
    bool split = false;
    while (j < n && digits < 4) {
      const QChar c = text.at(j);
      if (c == u'\r' || c == u'\n') {
        ++j;
        continue;
      }
      const int h = hexValue(c);
      if (h < 0) break;
      if (j != end) split = true;
      code = char16_t(code * 16 + h);
      ++digits;
      end = ++j;
    }
    qsizetype next = at + 2;
    if (digits > 0 && !split) {
      out.append(QStringView(text).mid(copied, at - copied));
      out.append(QChar(code));
      copied = end;
      next = end;
    }
    at = text.indexOf(marker, next, Qt::CaseInsensitive);
  }
  out.append(QStringView(text).mid(copied));
  return out;
}

namespace {

// Finds the marker that closes the first opener at `open`, counting nested openers. Returns the
// position of that closer, or -1 when the text ends first (missing closer, truncated text).
// Every step moves past the marker it found, so the scan ends on any input.
qsizetype findBalancedClose(const QString& text, qsizetype open, const QString& opener,
                            const QString& closer) {
  if (closer.isEmpty()) return -1;
  const Qt::CaseSensitivity csOpen = caseFor(opener);
  const Qt::CaseSensitivity csClose = caseFor(closer);
  qsizetype pos = open + 1;
  qsizetype p = -2;  // cached next opener / closer at or after pos; -1 once none is left
  qsizetype q = -2;
  int depth = 1;
  while (true) {
    if (p != -1 && p < pos) p = text.indexOf(opener, pos, csOpen);
    if (q != -1 && q < pos) q = text.indexOf(closer, pos, csClose);
    if (q < 0) return -1;
    if (p >= 0 && p < q) {
      ++depth;
      pos = p + 1;
    } else {
      if (--depth == 0) return q;
      pos = q + 1;
    }
  }
}

}  // namespace

QString ParseITags(const QString& text, const QString& tag) {
  const QString opener = u'<' + tag;
  const QString closer = QStringLiteral("</") + tag;
  const qsizetype open = text.indexOf(opener, 0, caseFor(opener));
  if (open < 0) return {};
  const qsizetype close = findBalancedClose(text, open, opener, closer);
  const qsizetype gt = text.indexOf(u'>', open);
  if (gt < 0) return {};  // the opening tag itself is cut off
  if (close < 0) return TrimBlanks(text.mid(gt + 1));  // unclosed: the element runs to the end
  if (gt >= close) return {};
  return TrimBlanks(text.mid(gt + 1, close - gt - 1));
}

QString ParseCustom(const QString& text, const QString& startMarker, const QString& endMarker) {
  if (startMarker.isEmpty()) return text;
  const qsizetype open = text.indexOf(startMarker, 0, caseFor(startMarker));
  if (open < 0) return text;
  const qsizetype close = findBalancedClose(text, open, startMarker, endMarker);
  // Only the first character of the start marker is dropped, so a longer marker's tail stays.
  if (close < 0) return text.mid(open + 1);  // unbalanced: everything to the end of the text
  return text.mid(open + 1, close - open - 1);
}

QString InsertNumberCommas(const QString& text) {
  QString s = TrimBlanks(text);
  s.remove(u',');
  s = TrimBlanks(s);
  if (!isPlainNumber(s)) return s;
  const qsizetype dot = s.indexOf(u'.');
  const QStringView whole = dot < 0 ? QStringView(s) : QStringView(s).left(dot);
  const QStringView decimals = dot < 0 ? QStringView() : QStringView(s).mid(dot + 1);
  // Only the run of integer digits is grouped; a sign before it and an exponent after it stay.
  qsizetype first = 0;
  if (!whole.isEmpty() && (whole.front() == u'+' || whole.front() == u'-')) first = 1;
  qsizetype last = first;
  while (last < whole.size() && isDigit(whole.at(last))) ++last;
  const qsizetype count = last - first;
  QString out;
  out.reserve(s.size() + count / 3 + 1);
  out.append(whole.left(first));
  for (qsizetype i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) out.append(u',');
    out.append(whole.at(first + i));
  }
  out.append(whole.mid(last));
  if (!decimals.isEmpty()) {
    out.append(u'.');
    out.append(decimals);
  }
  return out;
}

void RemoveDuplicatesTS(QStringList& lines) {
  QStringList kept;
  kept.reserve(lines.size());
  for (const QString& line : lines) {
    if (!line.isEmpty()) kept.append(line);
  }
  // Stable, so of lines that differ only in case the one met first stays.
  std::stable_sort(kept.begin(), kept.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  QStringList unique;
  unique.reserve(kept.size());
  for (const QString& line : kept) {
    if (unique.isEmpty() || QString::compare(unique.last(), line, Qt::CaseInsensitive) != 0)
      unique.append(line);
  }
  const QString joined = TrimBlanks(unique.join(u'\n'));
  lines = joined.isEmpty() ? QStringList() : joined.split(u'\n');
}

void CleanMemo(QStringList& lines) {
  QStringList cleaned;
  cleaned.reserve(lines.size());
  for (const QString& line : lines) {
    QString out;
    out.reserve(line.size());
    for (QChar c : line) {
      char16_t u = c.unicode();
      if (u == u',' || u == u'-' || u == u'_') u = u' ';
      const bool dropped = u <= 31 || (u >= 33 && u <= 47) || (u >= 58 && u <= 64) ||
                           (u >= 91 && u <= 96) || (u >= 123 && u <= 255);
      if (!dropped) out.append(QChar(u));
    }
    out = TrimBlanks(out);
    if (!out.isEmpty()) cleaned.append(out);
  }
  lines = cleaned;
}

QString ForceExtension(const QString& fileName, const QString& extension) {
  const qsizetype sep = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
  const QStringView folder = QStringView(fileName).left(sep + 1);
  const QStringView name = QStringView(fileName).mid(sep + 1);
  const qsizetype dot = name.indexOf(u'.');
  QString out = folder.toString();
  if (dot < 0) {
    out.append(name);
    out.append(u'.');
  } else {
    out.append(name.left(dot + 1));
  }
  return out + extension;
}

bool CheckFileExtention(UserPort& port, const QString& fileName, const QString& extension) {
  const QString name = TrimBlanks(fileName);
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString ext = dot < 0 ? QString() : name.mid(dot + 1);
  if (QString::compare(ext, extension, Qt::CaseInsensitive) == 0) return true;
  ShowWarningMessage(port, QStringLiteral("Unrecognized file. You must load a file with the following extention: ") +
                               extension);
  return false;
}

}  // namespace tessaly
