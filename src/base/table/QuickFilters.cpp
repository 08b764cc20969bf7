/*
 * Builds the catalogue of ready-made number filter lines from threshold sets, and turns a chosen
 * line, a typed condition or a text search into FilterItems on the grid's FilterEngine. kGroups
 * pairs each grid and column title with a ThresholdSet; defaultLines expands each pair into its
 * "Greater" lines, then its "Less" lines, and itemsFor finds a column's lines again by their
 * "Grid:Column:" head. Each filter function takes the grid's engine, removes the column items the
 * new input replaces, appends new ones and ends with engine.apply(). The number paths take the
 * prefix, suffix and link flag from NumberFilterSample and then add the placeholder exclusions.
 */
#include "table/QuickFilters.h"

#include "core/Texts.h"
#include "core/UserPort.h"
#include "table/FilterEngine.h"
#include "table/ResultsTable.h"
#include "table/TableRegistry.h"

#include <initializer_list>

namespace tessaly {
namespace {

// Thresholds are written with thousands separators, decimals as they stand.
QString withCommas(const char* value) {
  // Commas go before each digit of the whole part that has a multiple of three digits after it.
  // For "1000000" that gives "1,000,000"; "0.5" has a one-digit whole part and comes back
  // unchanged.
  const QString v = QLatin1String(value);
  const qsizetype dot = v.indexOf(u'.');
  const QString whole = dot < 0 ? v : v.left(dot);
  QString out;
  for (qsizetype i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out.append(u',');
    out.append(whole.at(i));
  }
  return dot < 0 ? out : out + v.mid(dot);
}

// "greater" holds the values offered as "Greater >" and "less" those offered as "Less <". Either
// list may be empty, and each list's order is the order of its lines.
struct ThresholdSet {
  std::initializer_list<const char*> greater, less;
};

// The sets of thresholds, each named by the letter the lists below use.
const ThresholdSet A{{}, {"10", "9", "8", "7", "6", "5", "4", "3", "2"}};
const ThresholdSet B{{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, {"10", "9", "8", "7", "6", "5", "4", "3", "2"}};
const ThresholdSet C{{"5", "10", "20", "50", "100", "150", "200"}, {"200", "150", "100", "50", "20", "10"}};
// The sets that offer the same values in both directions name their list once, in a macro, and use
// it for both members.
#define D_VALUES "10", "250", "500", "1000", "5000", "10000", "50000", "100000", "200000", "500000", "750000", "1000000"
const ThresholdSet D{{D_VALUES}, {D_VALUES}};
const ThresholdSet E{{}, {"0.5", "1", "2", "5", "10", "15", "20", "25", "30"}};
const ThresholdSet F{{}, {"2", "5", "10", "15", "20", "30", "40", "50", "60", "70", "80", "90", "95"}};
const ThresholdSet G{{"5", "10", "20", "30", "40", "50", "60", "70", "80", "90", "95"}, {}};
const ThresholdSet H{{"0", "5", "10", "20", "30", "40", "50", "60", "70", "80", "90", "95"}, {"0"}};
#define I_VALUES \
  "10", "100", "200", "500", "1000", "1500", "2000", "5000", "10000", "20000", "50000", "100000", "200000", "500000", "1000000"
const ThresholdSet I{{I_VALUES}, {I_VALUES}};
#define J_VALUES "2", "5", "10", "50", "100", "150", "200", "250", "500", "1000"
const ThresholdSet J{{J_VALUES}, {J_VALUES}};
#define K_VALUES "1", "5", "10", "20", "50", "100", "150", "200", "300", "500", "750", "1000"
const ThresholdSet K{{K_VALUES}, {K_VALUES}};
#define L_VALUES \
  "1", "5", "10", "20", "50", "100", "150", "200", "300", "500", "750", "1000", "1500", "2000", "3000", "5000", "10000", \
      "50000", "100000"
const ThresholdSet L{{L_VALUES}, {L_VALUES}};
#define M_VALUES "10", "50", "100", "200", "500", "1000", "2000", "5000"
const ThresholdSet M{{M_VALUES}, {M_VALUES}};

// Listed per table in the order the lines have always been written, which is not the catalogue's.
struct Group {
  TableId table;
  const char* column;
  // A pointer into the sets above, so many columns share one set. "Trends" and "KE" use G for all
  // four averages.
  const ThresholdSet* set;
};

// Each entry makes one block of lines. A column title that appears in two tables is listed once
// for each table. Columns missing from this list get no ready-made filters, so itemsFor returns an
// empty list for them.
const Group kGroups[] = {
    {TableId::Keywords, "Rank", &A},
    {TableId::Keywords, "Word Count", &B},
    {TableId::Keywords, "Character Count", &C},
    {TableId::Keywords, "Monthly Searches", &D},
    {TableId::Keywords, "CPC", &E},
    {TableId::Keywords, "Competition", &F},
    {TableId::Trends, "1 Month Average", &G},
    {TableId::Trends, "3 Month Average", &G},
    {TableId::Trends, "6 Month Average", &G},
    {TableId::Trends, "Total Average", &G},
    {TableId::Trends, "Trend Slope", &H},
    {TableId::Trends, "Trending Spike", &H},
    {TableId::Trends, "Monthly Searches", &D},
    {TableId::Trends, "CPC", &E},
    {TableId::Trends, "Competition", &F},
    {TableId::Pins, "Shares", &I},
    {TableId::Pins, "Repins", &I},
    {TableId::Pins, "Comments", &J},
    {TableId::Pins, "Removes", &J},
    {TableId::Pins, "Good Idea", &K},
    {TableId::Pins, "Love", &K},
    {TableId::Pins, "Thanks", &K},
    {TableId::Pins, "Wow", &K},
    {TableId::Pins, "Laughing", &K},
    {TableId::Pins, "Total Reactions", &L},
    {TableId::Pins, "Video Length", &K},
    {TableId::Pins, "Pinner Followers", &I},
    {TableId::Pins, "Creator Followers", &I},
    {TableId::Pins, "Promoter Followers", &I},
    {TableId::Boards, "Board Followers", &I},
    {TableId::Boards, "Pin Count", &M},
    {TableId::Boards, "Owner Followers", &I},
    {TableId::Users, "Followers", &I},
    {TableId::Users, "Board Count", &M},
    {TableId::Users, "Pin Count", &M},
    {TableId::Users, "Video Pin Count", &M},
    {TableId::Users, "Store Pin Count", &M},
    {TableId::Users, "Interest Count", &M},
    {TableId::Users, "Profile Views", &M},
    {TableId::Users, "Profile Reach", &M},
    {TableId::Users, "Group Board Count", &M},
    {TableId::KE, "Word Count", &B},
    {TableId::KE, "Character Count", &C},
    {TableId::KE, "Volume", &D},
    {TableId::KE, "CPC", &E},
    {TableId::KE, "Competition", &F},
    {TableId::KE, "1 Month Average", &G},
    {TableId::KE, "3 Month Average", &G},
    {TableId::KE, "6 Month Average", &G},
    {TableId::KE, "Total Average", &G},
    {TableId::KE, "Trend Slope", &H},
    {TableId::KE, "Trending Spike", &H},
    {TableId::Annotations, "Word Count", &B},
    {TableId::Annotations, "Character Count", &C},
    {TableId::Annotations, "Search Volume", &D},
    {TableId::Annotations, "Follower Count", &I},
};

// Drops spaces and every control character (code up to U+0020) anywhere in the string, not only at
// the ends: "> 1,000" becomes ">1,000".
QString removeBlanks(QString s) {
  s.removeIf([](QChar c) { return c.unicode() <= u' '; });
  return s;
}

// The placeholders a number filter leaves out of its column, unless an item there names them.
void addExclusions(FilterEngine& engine, int col) {
  for (const QString& text : {notExtractedText, notFoundText, notGivenText, nothingText}) {
    // A placeholder is skipped when the engine already holds a condition naming that text on this
    // column, so a filter that asks for the placeholder is not cancelled by its own exclusion.
    if (engine.hasPlaceholderCondition(col, text)) continue;
    FilterItem ex;
    ex.column = col;
    // Joined with And and read on the raw text, so each placeholder is dropped on top of whatever
    // the number condition keeps.
    ex.condition = QStringLiteral("!") + text;
    ex.operation = FilterOperation::And;
    ex.source = FilterSource::Raw;
    engine.append(ex);
  }
}

FilterItem numberItem(const ResultsTable& grid, int col, const QString& condition, const NumberSample& sample,
                      FilterOperation op) {
  FilterItem it;
  it.column = col;
  it.condition = condition;
  it.operation = op;
  // A column whose sample is a link is compared on its stripped text and any other column on its
  // raw text. The sample's prefix and suffix travel with the item.
  it.source = sample.isLink ? FilterSource::Stripped : FilterSource::Raw;
  it.prefix = sample.prefix;
  it.suffix = sample.suffix;
  return it;
}

}  // namespace

QuickFilters::QuickFilters() { SetDefaultQuickFilters(); }

void QuickFilters::SetDefaultQuickFilters() { lines = defaultLines(); }

QStringList QuickFilters::defaultLines() {
  QStringList out;
  // Only a capacity hint: a catalogue of another size still builds correctly.
  out.reserve(1043);
  for (const Group& g : kGroups) {
    // Each line is this head followed by the direction and the value with commas. A "Less" value
    // of "10" under "Competition" gives the grid name + ":Competition: Less < 10".
    const QString head = tableInfo(g.table).gridName + u':' + QLatin1String(g.column) + QLatin1String(": ");
    for (const char* v : g.set->greater) out.append(head + QLatin1String("Greater > ") + withCommas(v));
    for (const char* v : g.set->less) out.append(head + QLatin1String("Less < ") + withCommas(v));
  }
  return out;
}

QStringList QuickFilters::itemsFor(const QString& gridName, const QString& columnTitle) const {
  // The colon after the title keeps a column "Pin" from picking up "Pin Count" lines. The title is
  // trimmed and the match ignores case, and "Greater > 1,000" is what is returned for a matching
  // line.
  const QString head = gridName + u':' + columnTitle.trimmed() + u':';
  QStringList out;
  for (const QString& line : lines)
    if (line.startsWith(head, Qt::CaseInsensitive)) out.append(line.mid(head.size()).trimmed());
  return out;
}

QString FilterNumberListItemClick(ResultsTable& grid, int col, const QString& itemText) {
  FilterEngine& engine = FilterEngine::of(grid);
  // Everything after the first blank, quotes removed: "Greater > 1,000" gives "> 1,000". Text with
  // no blank gives an empty condition.
  const qsizetype blank = itemText.indexOf(u' ');
  QString t = blank < 0 ? QString() : itemText.mid(blank + 1);
  t.remove(u'"');
  t = t.trimmed();
  // Same-direction items are removed first, so picking "Greater > 100" after "Greater > 10"
  // replaces the earlier one, while an existing "<" item stays and the two make a range.
  if (t.contains(u'<')) engine.removeColumnItems(col, QStringLiteral("<"));
  if (t.contains(u'>')) engine.removeColumnItems(col, QStringLiteral(">"));

  const NumberSample sample = NumberFilterSample(grid, col, true);
  const qsizetype andAt = t.indexOf(QLatin1String("AND"));
  if (andAt < 0) {
    // isEmpty is read after the removals. The first item of an empty engine gets no operation
    // because nothing comes before it to combine with.
    const FilterOperation op = engine.isEmpty() ? FilterOperation::None : FilterOperation::And;
    engine.append(numberItem(grid, col, removeBlanks(t), sample, op));
  } else {
    // Two bounds in one item ("> 10 AND < 50"): each half becomes its own raw item.
    NumberSample raw = sample;
    // mid(andAt + 4) skips "AND" and the blank after it. Both halves are read raw with the
    // sample's prefix and suffix, and the second half is always joined with And.
    raw.isLink = false;
    engine.append(numberItem(grid, col, removeBlanks(t.left(andAt)), raw,
                             engine.isEmpty() ? FilterOperation::None : FilterOperation::And));
    engine.append(numberItem(grid, col, removeBlanks(t.mid(andAt + 4)), raw, FilterOperation::And));
  }
  addExclusions(engine, col);
  engine.apply();
  // The condition still holds its blanks, as the dialog shows it.
  return t;
}

QString CleanTypedNumberCondition(const QString& input) {
  // Trace for " >= 1,000.5.0": trimming and dropping blanks and commas give ">=1000.5.0". Keeping
  // only the first "." then gives ">=1000.50".
  QString s = removeBlanks(input.trimmed());
  s.remove(u',');
  s.replace(QLatin1String("=>"), QLatin1String(">="));
  s.replace(QLatin1String("=<"), QLatin1String("<="));
  // Only the first of each of these characters is kept, so "<<5" becomes "<5". The "=>" rewrites
  // come first so their "=" and ">" are not counted as repeats.
  for (const QChar keepFirst : {QChar(u'<'), QChar(u'>'), QChar(u'='), QChar(u'.')}) {
    const qsizetype first = s.indexOf(keepFirst);
    if (first < 0) continue;
    QString rest = s.mid(first + 1);
    rest.remove(keepFirst);
    s = s.left(first + 1) + rest;
  }
  return s;
}

QString TypedNumberExamplesWarning() {
  return QStringLiteral("The filter input you entered is not valid. Here are some examples:") + QStringLiteral("\n\n") +
         QStringLiteral("Example 1: >4000\nExample 2: >=33.5\nExample 3: <50\nExample 4: <=25\n");
}

bool FilterNumberApplyTyped(ResultsTable& grid, int col, const QString& input, UserPort& port) {
  const QString cond = CleanTypedNumberCondition(input);
  // An empty condition passes this check, adds nothing below and only re-applies. So does a bare
  // number such as "5", which has no operator.
  bool valid = !(cond.contains(u'<') && cond.contains(u'>'));
  for (QChar c : cond) {
    const char16_t u = c.unicode();
    valid = valid && ((u >= u'0' && u <= u'9') || u == u'.' || u == u'<' || u == u'=' || u == u'>');
  }
  if (!valid) {
    port.warning(TypedNumberExamplesWarning());
    return false;
  }
  FilterEngine& engine = FilterEngine::of(grid);
  const NumberSample sample = NumberFilterSample(grid, col, true);
  bool added = false;
  // Every operator found anywhere in the condition is tried in turn, and its number is the digits
  // and dots that follow it. The item stored is the whole condition, not just that operator and
  // number, and it is always joined with And, even in an empty engine.
  for (const char* op : {"<", ">", ">=", "<=", "="}) {
    const QLatin1String o(op);
    const qsizetype at = cond.indexOf(o);
    if (at < 0) continue;
    QString number;
    for (QChar c : cond.mid(at + o.size()))
      if (c.isDigit() || c == u'.') number.append(c);
    if (!FilterEngine::readsAsNumber(number)) continue;
    // An "=" condition removes every filter of the column, while ">" and "<" remove only the
    // filters of their own direction.
    if (o == QLatin1String("=")) engine.removeColumnItems(col);
    if (o.contains(u'>')) engine.removeColumnItems(col, QStringLiteral(">"));
    if (o.contains(u'<')) engine.removeColumnItems(col, QStringLiteral("<"));
    engine.append(numberItem(grid, col, cond, sample, FilterOperation::And));
    added = true;
  }
  // A number condition would let the placeholder texts through as text comparisons; they are
  // left out as the ready-made filters leave them out.
  if (added) addExclusions(engine, col);
  // Applied even when nothing was added, so the view always matches the engine after "Apply".
  engine.apply();
  return true;
}

void FilterNumberClearColumn(ResultsTable& grid, int col) {
  FilterEngine& engine = FilterEngine::of(grid);
  // Removes all items on the column, placeholder exclusions and text searches included.
  engine.removeColumnItems(col);
  engine.apply();
}

QString FilterTextInitialText(const ResultsTable& grid, int col) {
  for (const FilterItem& it : FilterEngine::itemsOf(grid)) {
    // The first item of this column with a "*" counts as its search, and the loop returns on it. A
    // table with no items gives empty text.
    if (it.column != col || !it.condition.contains(u'*')) continue;
    const qsizetype a = it.condition.indexOf(u'*');
    const qsizetype b = it.condition.lastIndexOf(u'*');
    // The text between the first and last "*": for *"red"* that is "red" in quotes, which
    // unquoteText then unwraps. With only one "*", everything after it is taken.
    const QString inner = b > a ? it.condition.mid(a + 1, b - a - 1) : it.condition.mid(a + 1);
    return FilterEngine::unquoteText(inner.trimmed()).trimmed();
  }
  return {};
}

void FilterTextChanged(ResultsTable& grid, int col, const QString& text) {
  FilterEngine& engine = FilterEngine::of(grid);
  // The old search goes first, so each keystroke leaves at most one search item from here, and
  // blank input only removes it. Blankness is judged on trimmed text, but the text is quoted as
  // typed, with its outer spaces.
  engine.removeColumnItems(col, QStringLiteral("*"));
  if (!text.trimmed().isEmpty()) {
    FilterItem it;
    it.column = col;
    it.condition = QLatin1Char('*') + FilterEngine::quoteText(text) + QLatin1Char('*');
    it.operation = FilterOperation::And;
    // Searches run on the stripped text, unlike the raw placeholder exclusions.
    it.source = FilterSource::Stripped;
    engine.append(it);
  }
  engine.apply();
}

}  // namespace tessaly
