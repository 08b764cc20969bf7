/*
 * Filters a ResultsTable's rows by a list of filter items, and gives the filter commands the
 * helpers they use around it. apply compiles each item's condition text once into an expression
 * tree of atoms joined by ';' or '|' (or), '^' (xor) and '&' (and), with parentheses; then for
 * each data row it fetches and prepares each needed cell once, evaluates the items in order and
 * hides the row when their combined result is false. A cell's folded text, number and date are
 * worked out lazily and shared by every condition that reads the same cell. The engine is a direct
 * child object of its table, found or created through of().
 */
#include "table/FilterEngine.h"

#include "table/GridCatalogue.h"
#include "table/ResultsTable.h"
#include "core/Texts.h"

#include <QDate>
#include <cstdlib>
#include <string>
#include <vector>

namespace tessaly {
namespace {

// Every control character counts as blank, not only the space.
bool isBlank(QChar c) { return c.unicode() <= u' '; }
bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
bool isAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

QStringView trimView(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && isBlank(s.at(b))) ++b;
  while (e > b && isBlank(s.at(e - 1))) --e;
  return s.mid(b, e - b);
}

// A number after thousands separators are removed: optional sign, digits, at most one ".".
bool readNumber(QStringView s, double& out) {
  if (s.isEmpty()) return false;
  std::string buf;
  buf.reserve(size_t(s.size()));
  qsizetype i = 0;
  if (s.at(0) == u'-' || s.at(0) == u'+') buf.push_back(char(s.at(i++).unicode()));
  bool digits = false, dot = false;
  for (; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c == u',') continue;
    if (isDigit(c)) {
      digits = true;
      buf.push_back(char(c.unicode()));
    } else if (c == u'.' && !dot) {
      dot = true;
      buf.push_back('.');
    } else {
      return false;
    }
  }
  if (!digits) return false;
  out = std::strtod(buf.c_str(), nullptr);  // overflow gives +-HUGE_VAL, which still compares
  return true;
}

// Only a word's first three letters count, case-insensitively, so "March" and "Mar" both give 3;
// shorter words are no month.
int monthOfWord(QStringView w) {
  static const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
  if (w.size() < 3) return 0;
  const QString low = w.left(3).toString().toLower();
  for (int m = 0; m < 12; ++m)
    if (low == QLatin1String(names[m])) return m + 1;
  return 0;
}

bool isWeekdayWord(QStringView w) {
  static const char* const names[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
  if (w.size() < 3) return false;
  const QString low = w.left(3).toString().toLower();
  for (const char* n : names)
    if (low == QLatin1String(n)) return true;
  return false;
}

// The date shapes the tables hold: "dd-MM-yyyy [hh:mm[:ss]]", "yyyy-MM-dd[T| ]hh:mm[:ss]",
// "Sat, 08 Jun 2019 03:14:37 [+zone]", "Mar 5, 2024", with an optional am/pm. Gives seconds
// since the Julian day origin, so dates with and without a time compare naturally.
bool readDate(QStringView s, double& out) {
  // The scan collects up to eight digit runs of at most four digits each, with their lengths, plus
  // at most one month word, an am/pm marker and an optional leading weekday; any other word or
  // character refuses the text.
  if (s.size() < 6 || s.size() > 48) return false;
  int nums[8];
  int lens[8];
  int n = 0, month = 0;
  int ampm = 0;  // 1 am, 2 pm
  qsizetype i = 0;
  while (i < s.size()) {
    const QChar c = s.at(i);
    if (isDigit(c)) {
      qsizetype j = i;
      int v = 0;
      while (j < s.size() && isDigit(s.at(j))) {
        if (j - i >= 4) return false;
        v = v * 10 + (s.at(j).unicode() - u'0');
        ++j;
      }
      if (n >= 8) return false;
      nums[n] = v;
      lens[n] = int(j - i);
      ++n;
      i = j;
    } else if (isAsciiLetter(c)) {
      qsizetype j = i;
      while (j < s.size() && isAsciiLetter(s.at(j))) ++j;
      const QStringView w = s.mid(i, j - i);
      const int m = monthOfWord(w);
      // A lone 'T' between date and time is passed over like a separator.
      if (w.size() == 1 && (w.at(0) == u'T' || w.at(0) == u't')) {
      } else if (w.compare(QLatin1String("am"), Qt::CaseInsensitive) == 0) {
        ampm = 1;
      } else if (w.compare(QLatin1String("pm"), Qt::CaseInsensitive) == 0) {
        ampm = 2;
      } else if (m && !month && n <= 1) {
        // A month word is taken once and only before the second number, so before the day or
        // between day and year; a weekday word is allowed only before any number or month.
        month = m;
      } else if (isWeekdayWord(w) && n == 0 && !month) {
      } else {
        return false;
      }
      i = j;
    } else if (c == u'+' || c == u'Z') {
      break;  // a zone offset: ignored, as the tables drop it too
    } else if (c == u'-' || c == u'/' || c == u':' || c == u',' || c == u'.' || c == u' ') {
      ++i;
    } else {
      return false;
    }
  }
  int y = 0, m = 0, d = 0, t = 0;
  // With a month word the first number is the day and the second, which must have four digits, the
  // year: "dd MMM yyyy" and "MMM d, yyyy" both give day then year, and the time starts at the
  // third number.
  if (month) {
    if (n < 2 || lens[1] != 4) return false;
    d = nums[0];
    m = month;
    y = nums[1];
    t = 2;
  } else {
    // Without one, a four-digit first run means year-month-day and a four-digit third run
    // day-month-year; the time starts at the fourth number.
    if (n < 3) return false;
    if (lens[0] == 4) {
      y = nums[0];
      m = nums[1];
      d = nums[2];
    } else if (lens[2] == 4) {
      d = nums[0];
      m = nums[1];
      y = nums[2];
    } else {
      return false;
    }
    t = 3;
  }
  const QDate date(y, m, d);
  if (!date.isValid()) return false;
  int hh = 0, mm = 0, ss = 0;
  // After the date there must be no number, hour and minute, or hour, minute and second; a lone
  // hour fails. Example: "9:05 pm" gives 21:05, "12:30 am" gives 00:30.
  const int times = n - t;
  if (times == 1 || times > 3) return false;
  if (times >= 2) {
    hh = nums[t];
    mm = nums[t + 1];
    if (times == 3) ss = nums[t + 2];
  }
  if (ampm == 2 && hh < 12) hh += 12;
  if (ampm == 1 && hh == 12) hh = 0;
  if (hh > 23 || mm > 59 || ss > 59) return false;
  // Days times 86400 plus the time of day, so a day-only value equals that day at 00:00:00 and
  // sorts before any time on it.
  out = double(date.toJulianDay()) * 86400.0 + hh * 3600 + mm * 60 + ss;
  return true;
}

// Case is folded one code point at a time by its simple lower-case mapping, for the cell and the
// typed condition alike. Lower-casing a whole string may lengthen it ("İ" becomes "i" and a
// combining dot), which a condition folded letter by letter would then never match.
// Qt's per-letter mapping leaves a letter whose full lower case is longer as it is; the capital
// dotted I is the one such letter, and its simple mapping is "i".
char32_t foldedLetter(char32_t u) { return u == 0x130 ? U'i' : QChar::toLower(u); }

// Folds the character at i into out. A surrogate pair is folded as one code point and i moves onto
// its low half, so the caller's ++i steps past the whole pair.
void appendFolded(QString& out, QStringView s, qsizetype& i) {
  const QChar c = s.at(i);
  if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
    out.append(QChar::fromUcs4(foldedLetter(QChar::surrogateToUcs4(c, s.at(i + 1)))));
    ++i;
    return;
  }
  out.append(QChar(char16_t(foldedLetter(c.unicode()))));
}

QString foldCase(QStringView s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) appendFolded(out, s, i);
  return out;
}

// What one item tests in one row: the prepared cell, with its lower-case form, number and date
// worked out only when a condition asks and then kept for the other conditions on the cell.
struct CellValue {
  QString text;
  QString lower;
  double num = 0, date = 0;
  // 0 not yet worked out, 1 read, -1 failed; a failure is remembered so the next condition on the
  // cell does not retry it.
  signed char lowerState = 0, numState = 0, dateState = 0;

  // Only the states are cleared; lower, num and date are overwritten by the next lazy read.
  void reset(QString t) {
    text = std::move(t);
    lowerState = numState = dateState = 0;
  }
  const QString& lowered() {
    if (!lowerState) {
      lower = foldCase(text);
      lowerState = 1;
    }
    return lower;
  }
  bool number(double& v) {
    if (!numState) numState = readNumber(text, num) ? 1 : -1;
    v = num;
    return numState > 0;
  }
  bool dateValue(double& v) {
    if (!dateState) dateState = readDate(text, date) ? 1 : -1;
    v = date;
    return dateState > 0;
  }
};

// A pattern token: Lit matches its one UTF-16 unit exactly, One ('?') any single unit, Any ('*')
// any run, including none.
struct PTok {
  enum Kind : unsigned char { Lit, One, Any } kind;
  QChar c;
};

// On a mismatch the last star takes one more character and matching resumes after it. Example:
// "a*c" against "abxc": the star first takes nothing, 'b' fails against 'c', the star takes "b",
// then "bx", and 'c' matches.
bool wildMatch(const std::vector<PTok>& p, QStringView s) {
  // Greedy with one back-track point: linear in practice, never exponential.
  size_t si = 0, pi = 0, starP = size_t(-1), starS = 0;
  const size_t n = size_t(s.size());
  while (si < n) {
    if (pi < p.size() && (p[pi].kind == PTok::One || (p[pi].kind == PTok::Lit && p[pi].c == s.at(qsizetype(si))))) {
      ++si;
      ++pi;
    } else if (pi < p.size() && p[pi].kind == PTok::Any) {
      starP = pi++;
      starS = si;
    } else if (starP != size_t(-1)) {
      pi = starP + 1;
      si = ++starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi].kind == PTok::Any) ++pi;
  return pi == p.size();
}

struct Atom {
  enum Op { Eq, Ne, Gt, Lt, Ge, Le, NotEmpty } op = Eq;
  QString literal;  // operand without quotes, lower case
  std::vector<PTok> pattern;
  bool wildcard = false;
  bool containsOnly = false;  // pattern is *text*: a plain search
  QString containsText;
  // Whether the operand reads as a number or, failing that, as a date; a cell is compared that way
  // only when it reads the same way too.
  bool isNumber = false, isDate = false;
  double number = 0, date = 0;
};

// kids are indices into Compiled::nodes; a Leaf names its atom by index into Compiled::atoms.
struct Node {
  enum Kind { Or, Xor, And, Leaf } kind = Leaf;
  std::vector<int> kids;
  int atom = -1;
};

// A condition parsed once per apply into a small expression tree.
struct Compiled {
  std::vector<Node> nodes;
  std::vector<Atom> atoms;
  int root = -1;
  bool valid = false;
  // Set when the condition text holds '*' anywhere, quoted or not; only then are empty cells
  // tested at all.
  bool hasStar = false;
};

// Two-character operators are tested before their one-character prefixes, so ">=" is not read as
// ">" with operand "=". A '!', "!=" or "<>" with nothing after it becomes NotEmpty.
Atom compileAtom(QStringView raw) {
  Atom a;
  QStringView s = trimView(raw);
  auto starts = [&](const char* op) { return s.startsWith(QLatin1String(op)); };
  int skip = 0;
  if (starts(">=") || starts("=>")) {
    a.op = Atom::Ge;
    skip = 2;
  } else if (starts("<=") || starts("=<")) {
    a.op = Atom::Le;
    skip = 2;
  } else if (starts("<>") || starts("!=")) {
    a.op = Atom::Ne;
    skip = 2;
  } else if (starts(">")) {
    a.op = Atom::Gt;
    skip = 1;
  } else if (starts("<")) {
    a.op = Atom::Lt;
    skip = 1;
  } else if (starts("=")) {
    a.op = Atom::Eq;
    skip = 1;
  } else if (starts("!")) {
    a.op = Atom::Ne;
    skip = 1;
  }
  s = trimView(s.mid(skip));
  if (a.op == Atom::Ne && s.isEmpty()) {
    a.op = Atom::NotEmpty;
    return a;
  }
  // literal keeps the operand as typed, quotes removed, for the number and date reads; pattern
  // keeps folded tokens for wildcard matching. Quotes only stop '*' and '?' from being wildcards:
  // a quoted "5" still compares as a number.
  QString literal;
  literal.reserve(s.size());
  bool quoted = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c == u'"') {
      // A doubled quote inside a quoted operand stands for one literal quote.
      if (quoted && i + 1 < s.size() && s.at(i + 1) == u'"') {
        ++i;
        literal.append(c);
        a.pattern.push_back({PTok::Lit, c});
        continue;
      }
      quoted = !quoted;
      continue;
    }
    literal.append(c);
    if (!quoted && c == u'*') {
      // A run of stars collapses into one Any token.
      if (a.pattern.empty() || a.pattern.back().kind != PTok::Any) a.pattern.push_back({PTok::Any, c});
      a.wildcard = true;
    } else if (!quoted && c == u'?') {
      a.pattern.push_back({PTok::One, c});
      a.wildcard = true;
    } else {
      // A letter outside the basic plane folds as one, then matches as its two halves.
      QString folded;
      const qsizetype at = i;
      appendFolded(folded, s, i);
      // When appendFolded took a surrogate pair, i now sits on its low half, which is added to
      // literal here; otherwise the range is empty.
      literal.append(s.mid(at + 1, i - at));
      for (const QChar f : std::as_const(folded)) a.pattern.push_back({PTok::Lit, f});
    }
  }
  // A wildcard operand keeps '*' or '?' in literal, so it never reads as a number; a date is tried
  // only when the operand is no number.
  a.isNumber = readNumber(literal, a.number);
  a.isDate = !a.isNumber && readDate(trimView(literal), a.date);
  a.literal = foldCase(literal);
  // A pattern "*text*" with only literal tokens between the stars becomes a substring search on
  // the folded cell: "*abc*" gives containsText "abc". A lone "*" is one token and stays a
  // pattern.
  if (a.wildcard && a.pattern.size() >= 2 && a.pattern.front().kind == PTok::Any && a.pattern.back().kind == PTok::Any) {
    bool plain = true;
    for (size_t i = 1; i + 1 < a.pattern.size(); ++i) plain = plain && a.pattern[i].kind == PTok::Lit;
    if (plain) {
      a.containsOnly = true;
      for (size_t i = 1; i + 1 < a.pattern.size(); ++i) a.containsText.append(a.pattern[i].c);
    }
  }
  // Non-wildcard atoms compare through literal, number or date, so their pattern is dropped.
  if (!a.wildcard) a.pattern.clear();
  return a;
}

// Recursive descent with parseOr as the lowest precedence (';' and '|'), then parseXor ('^'),
// parseAnd ('&') and parsePrimary (a parenthesised group or an atom). A failure sets failed_ and
// returns -1, which every level passes up.
class Parser {
public:
  Parser(QStringView s, Compiled& out) : s_(s), out_(out) {}

  void run() {
    out_.root = parseOr(0);
    skipBlanks();
    // The tree is valid only when the whole text was consumed; a stray ')' ends the top-level atom
    // and leaves text unread.
    out_.valid = !failed_ && pos_ == s_.size() && out_.root >= 0;
  }

private:
  void skipBlanks() {
    while (pos_ < s_.size() && isBlank(s_.at(pos_))) ++pos_;
  }
  // Skips blanks first, so operators may stand between spaces; pos_ is left on the character
  // tested.
  bool at(char16_t c) {
    skipBlanks();
    return pos_ < s_.size() && s_.at(pos_) == c;
  }
  int addNode(Node n) {
    out_.nodes.push_back(std::move(n));
    return int(out_.nodes.size()) - 1;
  }
  // Builds one node with any number of kids for a run of the same operator ("a & b & c" gives one
  // And with three kids); without the operator the first operand is returned and no node is added.
  // Kids are added before their parent, so a parent's index is larger than its kids'.
  int chain(Node::Kind kind, int first, int depth, auto isOp, int (Parser::*next)(int)) {
    if (first < 0 || failed_) return -1;
    if (!isOp()) return first;
    Node n;
    n.kind = kind;
    n.kids.push_back(first);
    while (!failed_ && isOp()) {
      // Consumes the operator character; at() already skipped the blanks before it.
      ++pos_;
      const int k = (this->*next)(depth);
      if (k < 0) return -1;
      n.kids.push_back(k);
    }
    return addNode(std::move(n));
  }
  int parseOr(int depth) {
    return chain(Node::Or, parseXor(depth), depth, [this] { return at(u';') || at(u'|'); }, &Parser::parseXor);
  }
  int parseXor(int depth) {
    return chain(Node::Xor, parseAnd(depth), depth, [this] { return at(u'^'); }, &Parser::parseAnd);
  }
  int parseAnd(int depth) {
    return chain(Node::And, parsePrimary(depth), depth, [this] { return at(u'&'); }, &Parser::parsePrimary);
  }
  int parsePrimary(int depth) {
    if (failed_) return -1;
    if (at(u'(')) {
      // Nesting deeper than FilterEngine::maxNesting fails the whole condition, bounding the
      // recursion.
      if (depth >= FilterEngine::maxNesting) {
        failed_ = true;
        return -1;
      }
      ++pos_;
      const int inner = parseOr(depth + 1);
      if (inner < 0 || !at(u')')) {
        failed_ = true;
        return -1;
      }
      ++pos_;
      return inner;
    }
    // An atom runs up to the next operator or parenthesis outside quotes, so a quoted operand may
    // hold them. It may be empty, as in "a;;b", and then compiles to an equality with the empty
    // literal.
    const qsizetype start = pos_;
    bool quoted = false;
    while (pos_ < s_.size()) {
      const QChar c = s_.at(pos_);
      if (c == u'"') quoted = !quoted;
      else if (!quoted && (c == u';' || c == u'|' || c == u'&' || c == u'^' || c == u'(' || c == u')')) break;
      ++pos_;
    }
    out_.atoms.push_back(compileAtom(s_.mid(start, pos_ - start)));
    Node n;
    n.atom = int(out_.atoms.size()) - 1;
    return addNode(std::move(n));
  }

  QStringView s_;
  Compiled& out_;
  qsizetype pos_ = 0;
  bool failed_ = false;
};

Compiled compile(const QString& condition) {
  Compiled c;
  // Parsing fills the Compiled in place; valid stays false when it fails.
  c.hasStar = condition.contains(u'*');
  Parser(condition, c).run();
  return c;
}

int compareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Equality tries, in order, the wildcard pattern, number, date and folded text; number or date is
// used only when both the operand and the cell read that way. "=5" matches a cell "5.0" as
// numbers, and "=abc" matches "ABC" after folding.
bool evalAtom(const Atom& a, CellValue& cell) {
  if (a.op == Atom::NotEmpty) return !cell.text.isEmpty();
  if (a.op == Atom::Eq || a.op == Atom::Ne) {
    bool m;
    double v;
    if (a.wildcard) {
      m = a.containsOnly ? cell.lowered().contains(a.containsText) : wildMatch(a.pattern, cell.lowered());
    } else if (a.isNumber && cell.number(v)) {
      m = v == a.number;
    } else if (a.isDate && cell.dateValue(v)) {
      m = v == a.date;
    } else {
      m = cell.lowered() == a.literal;
    }
    return a.op == Atom::Eq ? m : !m;
  }
  // Ordering uses the same order without patterns. The text fallback compares folded UTF-16 units,
  // so ">10" against a cell "9" compares numbers and fails, while against "9x" it compares text
  // and passes because '9' follows '1'.
  int cmp;
  double v;
  if (a.isNumber && cell.number(v)) cmp = compareNumbers(v, a.number);
  else if (a.isDate && cell.dateValue(v)) cmp = compareNumbers(v, a.date);
  else cmp = cell.lowered().compare(a.literal);
  switch (a.op) {
    case Atom::Gt: return cmp > 0;
    case Atom::Lt: return cmp < 0;
    case Atom::Ge: return cmp >= 0;
    case Atom::Le: return cmp <= 0;
    default: return false;
  }
}

// Or and And stop at the first kid that decides them; Xor evaluates every kid and is true when an
// odd number of them are true.
bool evalNode(const Compiled& c, int index, CellValue& cell) {
  const Node& n = c.nodes[size_t(index)];
  switch (n.kind) {
    case Node::Leaf: return evalAtom(c.atoms[size_t(n.atom)], cell);
    case Node::Or:
      for (int k : n.kids)
        if (evalNode(c, k, cell)) return true;
      return false;
    case Node::And:
      for (int k : n.kids)
        if (!evalNode(c, k, cell)) return false;
      return true;
    case Node::Xor: {
      bool r = false;
      for (int k : n.kids) r = r != evalNode(c, k, cell);
      return r;
    }
  }
  return false;
}

// An invalid condition matches no cell. An empty cell is tested only when the condition holds a
// '*', so "=*" keeps empty cells: a lone Any matches the empty string.
bool evalCompiled(const Compiled& c, CellValue& cell) {
  if (!c.valid) return false;
  if (cell.text.isEmpty() && !c.hasStar) return false;
  return evalNode(c, c.root, cell);
}

// Trims, then strips the item's prefix and suffix, each case-insensitively and only when present,
// trimming again after each. Example: " $1,200 USD" with prefix "$" and suffix "USD" gives
// "1,200". When nothing was removed the length is unchanged and the stored text is returned as it
// is.
QString prepareCell(const QString& text, const QString& prefix, const QString& suffix) {
  QStringView v = trimView(text);
  if (!prefix.isEmpty() && v.startsWith(prefix, Qt::CaseInsensitive)) v = trimView(v.mid(prefix.size()));
  if (!suffix.isEmpty() && v.endsWith(suffix, Qt::CaseInsensitive)) v = trimView(v.left(v.size() - suffix.size()));
  if (v.size() == text.size()) return text;  // unchanged: share the stored text
  return v.toString();
}

}  // namespace

// As a QObject child of its table, the engine is deleted with it.
FilterEngine::FilterEngine(ResultsTable* grid) : QObject(grid), grid_(grid) {
  setObjectName(QStringLiteral("filterEngine"));
}

// Returns the first engine among the table's direct children, creating one owned by the table when
// there is none.
FilterEngine& FilterEngine::of(ResultsTable& grid) {
  if (auto* e = grid.findChild<FilterEngine*>(QString(), Qt::FindDirectChildrenOnly)) return *e;
  return *new FilterEngine(&grid);
}

const FilterEngine* FilterEngine::find(const ResultsTable& grid) {
  return grid.findChild<FilterEngine*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<FilterItem> FilterEngine::itemsOf(const ResultsTable& grid) {
  const FilterEngine* e = find(grid);
  return e ? e->items() : QList<FilterItem>{};
}

// Returns how many items were dropped. An empty containing drops every item of the column,
// otherwise only those whose condition holds it, case-insensitively; rows are not filtered again
// here.
int FilterEngine::removeColumnItems(int col, const QString& containing) {
  return int(items_.removeIf([&](const FilterItem& it) {
    return it.column == col && (containing.isEmpty() || it.condition.contains(containing, Qt::CaseInsensitive));
  }));
}

bool FilterEngine::hasColumnItems(int col) const {
  for (const auto& it : items_)
    if (it.column == col) return true;
  return false;
}

bool FilterEngine::hasColumnCondition(int col, const QString& text) const {
  for (const auto& it : items_)
    if (it.column == col && it.condition.contains(text, Qt::CaseInsensitive)) return true;
  return false;
}

// Wraps text in quotes and doubles inner ones so it reads as one literal operand: ab"c becomes
// "ab""c"; unquoteText reverses it.
QString FilterEngine::quoteText(const QString& text) {
  QString doubled = text;
  doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// The outer quotes go only when both are there; doubled quotes are undone either way.
QString FilterEngine::unquoteText(const QString& quoted) {
  QString t = quoted;
  if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"'))) t = t.mid(1, t.size() - 2);
  t.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  return t;
}

// True when an item on col mentions the placeholder, unless that item is exactly '!' plus another
// listed placeholder whose text merely contains this one.
bool FilterEngine::hasPlaceholderCondition(int col, const QString& placeholder) const {
  static const QString* const placeholders[] = {&notGivenText, &notFoundText, &notExtractedText, &pageNotFoundText,
                                                &nothingText};
  for (const auto& it : items_) {
    if (it.column != col || !it.condition.contains(placeholder, Qt::CaseInsensitive)) continue;
    const QStringView cond = trimView(it.condition);
    bool otherExclusion = false;
    for (const QString* p : placeholders)
      otherExclusion = otherExclusion || (cond.size() == p->size() + 1 && cond.startsWith(u'!') &&
                                          cond.mid(1).compare(*p, Qt::CaseInsensitive) == 0 &&
                                          p->compare(placeholder, Qt::CaseInsensitive) != 0);
    if (!otherExclusion) return true;
  }
  return false;
}

// Every data row is shown again and the column marks and active flag are cleared, all within one
// update.
void FilterEngine::removeFilter() {
  items_.clear();
  ResultsTable& g = *grid_;
  g.beginUpdate();
  for (int r = 1; r < g.rowCount(); ++r) g.setRowHidden(r, false);
  g.clearColumnFilters();
  g.setActiveFilter(false);
  g.endUpdate();
}

// Items with the same column, source, prefix and suffix share one View, so their cell is fetched
// and prepared once per row; items naming no column are left out of the evaluation.
int FilterEngine::apply() {
  ResultsTable& g = *grid_;
  struct View {
    int col;
    FilterSource source;
    QString prefix, suffix;
  };
  struct Prepared {
    int view;
    FilterOperation op;
    Compiled cond;
  };
  std::vector<View> views;
  std::vector<Prepared> prepared;
  for (const FilterItem& it : items_) {
    if (it.column < 0 || it.column >= g.colCount()) continue;  // names no column: skipped
    int view = -1;
    for (size_t v = 0; v < views.size(); ++v) {
      const View& w = views[v];
      if (w.col == it.column && w.source == it.source && w.prefix == it.prefix && w.suffix == it.suffix) view = int(v);
    }
    if (view < 0) {
      views.push_back({it.column, it.source, it.prefix, it.suffix});
      view = int(views.size()) - 1;
    }
    prepared.push_back({view, it.operation, compile(it.condition)});
  }

  // Rows are hidden or shown within one update, from row 1, as row 0 holds the titles.
  g.beginUpdate();
  g.clearColumnFilters();
  for (const FilterItem& it : items_) g.setColumnFiltered(it.column, true);
  g.setActiveFilter(!items_.isEmpty());
  std::vector<CellValue> cells(views.size());
  std::vector<char> ready(views.size());
  int shown = 0;
  for (int r = 1; r < g.rowCount(); ++r) {
    bool result = true, started = false;
    std::fill(ready.begin(), ready.end(), 0);
    // Items run in list order. An item with operation None replaces the result so far with its
    // own; any other operation ANDs it in, so for A, then B with And, then C with None, a row
    // shows exactly when C holds. An And after a false result cannot change it and is skipped, so
    // its cell need not be read.
    for (const Prepared& p : prepared) {
      if (started && p.op == FilterOperation::And && !result) continue;
      if (!ready[size_t(p.view)]) {
        const View& w = views[size_t(p.view)];
        const QString text = w.source == FilterSource::Raw ? g.cell(w.col, r) : g.visibleText(w.col, r);
        cells[size_t(p.view)].reset(prepareCell(text, w.prefix, w.suffix));
        ready[size_t(p.view)] = 1;
      }
      const bool ok = evalCompiled(p.cond, cells[size_t(p.view)]);
      result = (!started || p.op == FilterOperation::None) ? ok : (result && ok);
      started = true;
    }
    // When no item was evaluated every row stays shown; the count of shown rows is returned.
    const bool hide = started && !result;
    g.setRowHidden(r, hide);
    if (!hide) ++shown;
  }
  g.endUpdate();
  return shown;
}

// Tests one condition on one cell outside any table: the cell is trimmed, but no prefix or suffix
// is stripped.
bool FilterEngine::evaluate(const QString& condition, const QString& cellText) {
  const Compiled c = compile(condition);
  CellValue cell;
  cell.reset(trimView(cellText).toString());
  return evalCompiled(c, cell);
}

bool FilterEngine::isWellFormed(const QString& condition) { return compile(condition).valid; }

// Uses the filter's own number reading, commas ignored, so "1,2,3" counts as a number here.
bool FilterEngine::readsAsNumber(const QString& text) {
  double v;
  return readNumber(trimView(text), v);
}

// Only the first row whose cell is not blank or a skipped placeholder decides. If its shown text
// reads as a number, prefix and suffix stay empty; otherwise they are what stands before the first
// digit and after the last, so "$1,200 USD" gives "$" and " USD". A cell holding "href=" is read
// through its visible text and marks the sample as a link.
NumberSample NumberFilterSample(const ResultsTable& grid, int col, bool skipPageNotFound) {
  NumberSample s;
  for (int r = 1; r < grid.rowCount(); ++r) {
    const QString raw = grid.cell(col, r);
    const QStringView t = trimView(raw);
    if (t.isEmpty() || t == nothingText || t == notExtractedText || (skipPageNotFound && t == pageNotFoundText))
      continue;
    s.isLink = raw.contains(QLatin1String("href="), Qt::CaseInsensitive);
    const QString shown = s.isLink ? grid.visibleText(col, r) : raw;
    const QStringView v = trimView(shown);
    double num;
    if (readNumber(v, num)) return s;
    qsizetype first = 0, last = v.size();
    while (first < v.size() && !isDigit(v.at(first))) ++first;
    while (last > 0 && !isDigit(v.at(last - 1))) --last;
    if (first < v.size()) {  // a cell without any digit gives nothing to strip
      s.prefix = v.left(first).toString();
      s.suffix = v.mid(last).toString();
    }
    return s;
  }
  return s;
}

// Drops every filter before the catalogue rebuilds the grid under its name.
void GridRebuilder::operator()(ResultsTable& grid) const {
  FilterEngine::of(grid).removeFilter();
  catalogue.SetGrid(tables, grid.name(), settings);
}

namespace {
// Deletes the rows whose column 2 is blank; true when only the title row is left.
bool deleteBlankRows(ResultsTable& grid) {
  // Blank means empty after trimming column 2; rows are collected first and removed in one call,
  // so removing does not shift rows still to be tested.
  grid.beginUpdate();
  QList<int> blank;
  for (int r = 1; r < grid.rowCount(); ++r)
    if (trimView(grid.cell(2, r)).isEmpty()) blank.append(r);
  grid.removeRows(blank);
  const bool onlyTitle = grid.rowCount() <= 1;
  grid.endUpdate();
  return onlyTitle;
}
}  // namespace

// When no data row is left, the caller's rebuild fills the table again.
void ClearFilters(ResultsTable& grid, const RebuildGrid& rebuild) {
  FilterEngine::of(grid).removeFilter();
  if (deleteBlankRows(grid)) rebuild(grid);
}

// Here an emptied table is instead set to two rows, the title row and one more.
void ClearAllFilters(ResultsTable& grid) {
  FilterEngine::of(grid).removeFilter();
  if (deleteBlankRows(grid)) grid.setRowCount(2);
}

}  // namespace tessaly
