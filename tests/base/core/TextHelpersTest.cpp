/*
 * Table-driven checks of the text helpers and the shell-opening routines. Each test feeds
 * input/expected pairs to one helper and streams the input on failure so the failing row can be
 * found. Message routines are driven through a RecordingPort, which collects each kind of message
 * and answers confirmations from nextAnswer. ShellTest swaps the process-wide URL opener for a
 * recording lambda in SetUp and puts the previous opener back in TearDown, so no address reaches
 * the real desktop and later tests see the original opener.
 */
#include "core/Shell.h"
#include "core/TextHelpers.h"
#include "RecordingPort.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSet>

using namespace tessaly;

namespace {

// Builds a QString from a UTF-16 literal so that cases can hold non-Latin-1 and control
// characters.
QString S(const char16_t* s) { return QString::fromUtf16(s); }

// One input and its expected output, for helpers that take a single text.
struct Case {
  const char16_t* in;
  const char16_t* expected;
};

}  // namespace

// Each routine lands in its own list on the port. ConfirmMessage returns whatever nextAnswer
// holds, and confirms records both questions in order whatever the answer.
TEST(TextHelpers, MessageRoutinesForwardToThePort) {
  test::RecordingPort port;
  ShowErrorMessage(port, QStringLiteral("e"));
  ShowWarningMessage(port, QStringLiteral("w"));
  ShowInfoMessage(port, QStringLiteral("i"));
  port.nextAnswer = true;
  EXPECT_TRUE(ConfirmMessage(port, QStringLiteral("sure?")));
  port.nextAnswer = false;
  EXPECT_FALSE(ConfirmMessage(port, QStringLiteral("really?")));
  EXPECT_EQ(port.errors, QStringList{QStringLiteral("e")});
  EXPECT_EQ(port.warnings, QStringList{QStringLiteral("w")});
  EXPECT_EQ(port.informations, QStringList{QStringLiteral("i")});
  EXPECT_EQ(port.confirms, (QStringList{QStringLiteral("sure?"), QStringLiteral("really?")}));
}

// The result is main.x + (main.w − form.w)/2 in integer division, and likewise for y; the form's
// own position is ignored. For example, the first case gives 100 + (801 − 301)/2 = 350 and 50 +
// (601 − 201)/2 = 250. A form larger than the window lands left of and above it.
TEST(TextHelpers, ShowFormCenterCentresWithHalvesCutTowardZero) {
  const struct {
    QRect main, form;
    QPoint expected;
  } cases[] = {
      {QRect(100, 50, 801, 601), QRect(0, 0, 301, 201), QPoint(350, 250)},
      {QRect(0, 0, 800, 600), QRect(7, 9, 800, 600), QPoint(0, 0)},
      {QRect(-1920, -10, 1001, 11), QRect(0, 0, 3, 3), QPoint(-1920 + 500 - 1, -10 + 5 - 1)},
      {QRect(10, 10, 100, 100), QRect(0, 0, 300, 200), QPoint(-90, -40)},  // larger than the window
  };
  for (const auto& c : cases) EXPECT_EQ(ShowFormCenter(c.main, c.form), c.expected) << c.main.x();
}

// myReplace replaces every occurrence whatever its case. An empty or absent search text leaves the
// input unchanged.
TEST(TextHelpers, ReplaceAndDeleteIgnoreCase) {
  EXPECT_EQ(myReplace(QStringLiteral("Red RED red"), QStringLiteral("red"), QStringLiteral("blue")),
            QStringLiteral("blue blue blue"));
  EXPECT_EQ(myReplace(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
  EXPECT_EQ(myReplace(QStringLiteral("abc"), QStringLiteral("z"), QStringLiteral("x")), QStringLiteral("abc"));

  // deletesub takes the substring first and the text second, and it repeats the removal until no
  // match is left. For example, "xXyYy": removing "Xy" leaves "xYy", then removing "xY" leaves
  // "y".
  const struct {
    const char* sub;
    const char* text;
    const char* expected;
  } cases[] = {
      {".", "1.2.3", "123"},
      {"A", "banana", "bnn"},
      {"ab", "aabb", ""},  // the first removal forms a new occurrence
      {"xy", "xXyYy", "y"},
      {"", "keep", "keep"},
      {"zz", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deletesub(QString::fromLatin1(c.sub), QString::fromLatin1(c.text)), QString::fromLatin1(c.expected))
        << c.sub << " in " << c.text;
  }
}

// Positions count from 1, and 0 means not found or empty input. In the URL the last "pin" starts
// at 0-based index 26, so the result is 27; the last "/" is the final character, so the result is
// the length.
TEST(TextHelpers, LastPosIsOneBasedAndCaseSensitive) {
  const QString url = QStringLiteral("https://www.pinterest.com/pin/123/");
  EXPECT_EQ(LastPos(QStringLiteral("/"), url), url.size());
  EXPECT_EQ(LastPos(QStringLiteral("h"), url), 1);
  EXPECT_EQ(LastPos(QStringLiteral("pin"), url), 27);
  EXPECT_EQ(LastPos(QStringLiteral("PIN"), url), 0);
  EXPECT_EQ(LastPos(QStringLiteral("?"), url), 0);
  EXPECT_EQ(LastPos(QString(), url), 0);
  EXPECT_EQ(LastPos(QStringLiteral("/"), QString()), 0);
}

// CR and LF are deleted without a replacement, so the lines run together. The trim then removes
// the leading tab but keeps the trailing U+00A0.
TEST(TextHelpers, RemoveNewLinesJoinsLinesAndTrims) {
  const Case cases[] = {
      {u"a\r\nb\n\rc\nd\re", u"abcde"},
      {u" \n x y \r\n", u"x y"},
      {u"\r\n\r\n", u""},
      {u"\tkeep\u00A0", u"keep\u00A0"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveNewLines(S(c.in)), S(c.expected)) << S(c.in).toStdString();
}

// Each run of CR/LF becomes a single blank. When a space or tab already sits next to the run, no
// blank is added, so "word\n next" gives "word next". The result is then trimmed.
TEST(TextHelpers, RemoveNewLinesInCellKeepsWordsApart) {
  const Case cases[] = {
      {u"Cozy idea 246\nfor the home", u"Cozy idea 246 for the home"},
      {u"a\r\nb", u"a b"},
      {u"a\n\r\n\nb", u"a b"},  // one run of breaks, one blank
      {u"ends with a blank \nnext", u"ends with a blank next"},
      {u"word\n next", u"word next"},
      {u"\r\nlead and trail\n", u"lead and trail"},
      {u"tab\t\nbefore", u"tab\tbefore"},  // a TAB is a blank
      {u"no breaks", u"no breaks"},
      {u"\r\n\r\n", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveNewLinesInCell(S(c.in)), S(c.expected)) << S(c.in).toStdString();
  // The scan form still joins without a blank.
  EXPECT_EQ(RemoveNewLines(QStringLiteral("246\nfor")), QStringLiteral("246for"));
}

// A tab becomes a space, CR and LF stay, and other control characters from U+0000 to U+001F, plus
// DEL, are removed. Characters above ASCII pass through untouched.
TEST(TextHelpers, CleanWebTextKeepsLineBreaksAndDropsOtherControls) {
  const Case cases[] = {
      {u"a\tb", u"a b"},
      {u"line\r\nbreak\nkept", u"line\r\nbreak\nkept"},
      {u"bell\u0007 back\u0008 esc\u001B del\u007F", u"bell back esc del"},
      {u"\u0001\u0002code", u"code"},
      {u"caf\u00E9 \u00A0 \u4E2D", u"caf\u00E9 \u00A0 \u4E2D"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanWebText(S(c.in)), S(c.expected)) << S(c.in).toStdString();
  // NUL is tested on its own because a UTF-16 literal would end at it.
  EXPECT_EQ(CleanWebText(QString(QChar(0)) + QStringLiteral("x")), QStringLiteral("x"));
}

// Each round removes the span from the first "<" to the first ">" when that ">" comes later, and
// the rounds stop once it does not. For example, "<<b>>" loses "<<b>" and keeps ">"; "x<i>y</i>z >
// w <u>" stops once the stray ">" leads.
TEST(TextHelpers, StripHTMLRemovesTagsUntilNoneCanGo) {
  const Case cases[] = {
      {u"<b>bold</b> text", u"bold text"},
      {u"<a href=\"x\"><img src=y></a>", u""},
      {u"no tags", u"no tags"},
      {u"", u""},
      {u"a<b", u"a<b"},            // no ">" at all
      {u"a > b <c>", u"a > b <c>"},  // the first ">" comes before the first "<"
      {u"x<i>y</i>z > w <u>", u"xyz > w <u>"},
      {u"a<b>c>d<e>f", u"ac>d<e>f"},  // after one removal the first ">" precedes the next "<"
      {u"<<b>>", u">"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripHTML(S(c.in)), S(c.expected)) << S(c.in).toStdString();
}

// A first pass removes leading blanks and characters U+00A0 to U+00FF, and any other character,
// including a tab, stops it. An ordinary trim follows, which removes tabs but leaves U+00A0 in
// place.
TEST(TextHelpers, MyTrimDropsLeadingLatin1AndBlanks) {
  const Case cases[] = {
      {u"  plain  ", u"plain"},
      {u" \u00A0 \u00E9x  ", u"x"},       // leading 160..255 goes, letters included
      {u"\u00A0\tword", u"word"},         // then the white space trim
      {u"word\u00A0", u"word\u00A0"},     // only blanks go at the end
      {u"\t\u00A0word", u"\u00A0word"},   // a control character stops the first pass
      {u"\u0100x", u"\u0100x"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(MyTrim(S(c.in)), S(c.expected)) << S(c.in).toStdString();
}

// Text with no tags comes back trimmed; otherwise the trimmed pieces between each ">" and the next
// "<" are joined. For example, "a>b>c<" yields "b>c" after the first ">" and "c" after the second,
// giving "b>cc".
TEST(TextHelpers, ParseOutDataJoinsTagContents) {
  const Case cases[] = {
      {u"  just text ", u"just text"},
      {u"<a href='x'> Hello </a><span>World</span>", u"HelloWorld"},
      {u"<div>x</div>", u"x"},
      {u"<p>trailing", u""},  // text after the last ">" with no "<" after it is not a piece
      {u"a>b>c<", u"b>cc"},
      {u"<b></b>", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseOutData(S(c.in)), S(c.expected)) << S(c.in).toStdString();
}

// Counts space characters in the trimmed text and adds one. A tab does not count, and a double
// space counts twice, so "a  b" gives 3.
TEST(TextHelpers, GetWordCountStrCountsBlanksPlusOne) {
  const Case cases[] = {{u"", u"1"}, {u"red shoes", u"2"}, {u"a  b", u"3"}, {u"  red  ", u"1"}, {u"a\tb", u"1"}};
  for (const auto& c : cases) EXPECT_EQ(GetWordCountStr(S(c.in)), S(c.expected)) << S(c.in).toStdString();
}

// Entries split at their first "=", so "EQ=a=b" has the value "a=b". Values compare exactly and
// with case, the first match wins (UK before GB), entries without "=" are skipped, and an empty
// value matches "E=".
TEST(TextHelpers, NameOfValueFindsTheFirstExactValue) {
  const QStringList list{QStringLiteral("US=United States"), QStringLiteral("X"),
                         QStringLiteral("UK=United Kingdom"), QStringLiteral("GB=United Kingdom"),
                         QStringLiteral("E="), QStringLiteral("EQ=a=b")};
  EXPECT_EQ(NameOfValue(list, QStringLiteral("United Kingdom")), QStringLiteral("UK"));
  EXPECT_EQ(NameOfValue(list, QStringLiteral("united kingdom")), QString());
  EXPECT_EQ(NameOfValue(list, QStringLiteral("United")), QString());
  EXPECT_EQ(NameOfValue(list, QString()), QStringLiteral("E"));
  EXPECT_EQ(NameOfValue(list, QStringLiteral("a=b")), QStringLiteral("EQ"));
  EXPECT_EQ(NameOfValue({}, QStringLiteral("x")), QString());
}

// Whole seconds are truncated and stay in seconds up to and including 60. Above that the result is
// whole minutes, also truncated: 61000 ms is 61 s and gives "1 mins". Negative input and an
// invalid timer give "0 secs".
TEST(TextHelpers, CalcTimeSwitchesToMinutesAboveSixtySeconds) {
  const struct {
    qint64 ms;
    const char* expected;
  } cases[] = {{0, "0 secs"},      {999, "0 secs"},      {60000, "60 secs"}, {60999, "60 secs"},
               {61000, "1 mins"},  {119999, "1 mins"},   {125000, "2 mins"}, {-5000, "0 secs"}};
  for (const auto& c : cases) EXPECT_EQ(CalcTimeFromMs(c.ms), QString::fromLatin1(c.expected)) << c.ms;
  EXPECT_EQ(CalcTime(QElapsedTimer()), QStringLiteral("0 secs"));
  QElapsedTimer started;
  started.start();
  // A timer started just now still reads in seconds.
  EXPECT_TRUE(CalcTime(started).endsWith(QStringLiteral(" secs")));
}

// Strings are 20 to 29 long and use only b through z, never "a". With 500 draws every length and
// letter is expected to appear at least once.
TEST(TextHelpers, RandomStringsStayInTheirAlphabets) {
  QSet<int> lengths;
  QSet<QChar> letters;
  for (int i = 0; i < 500; ++i) {
    const QString s = CreateRandomString();
    ASSERT_GE(s.size(), 20);
    ASSERT_LE(s.size(), 29);
    lengths.insert(int(s.size()));
    for (QChar c : s) {
      ASSERT_TRUE(c >= u'b' && c <= u'z') << s.toStdString();
      letters.insert(c);
    }
  }
  EXPECT_EQ(lengths.size(), 10);  // every length 20..29 turns up
  EXPECT_EQ(letters.size(), 25);  // every letter b..z turns up

  // The result has exactly n digits from 1 to 9, never 0, and n ≤ 0 gives an empty string.
  EXPECT_EQ(CreateRandomStringNumber(0), QString());
  EXPECT_EQ(CreateRandomStringNumber(-3), QString());
  QSet<QChar> digits;
  for (int i = 0; i < 50; ++i) {
    const QString n = CreateRandomStringNumber(40);
    ASSERT_EQ(n.size(), 40);
    for (QChar c : n) {
      ASSERT_TRUE(c >= u'1' && c <= u'9') << n.toStdString();
      digits.insert(c);
    }
  }
  EXPECT_EQ(digits.size(), 9);
}

// "decimal" keeps digits and ".", "integer" keeps digits only, and "text-number" keeps ASCII
// letters and digits, so "ç", "_" and "-" go. Any other kind name gives an empty result, so
// "-1.2e3" as a decimal loses its sign and exponent letter and reads "1.23".
TEST(TextHelpers, CleanTextKeepsOneClassOfCharacters) {
  const struct {
    const char16_t* text;
    const char* kind;
    const char16_t* expected;
  } cases[] = {
      {u" 1,234.5 kr ", "decimal", u"1234.5"},
      {u"-1.2e3", "decimal", u"1.23"},
      {u" 1,234.5 ", "integer", u"12345"},
      {u"Ab-9 ç_Z!", "text-number", u"Ab9Z"},
      {u"123", "Integer", u""},  // kinds are matched exactly
      {u"123", "", u""},
      {u"", "decimal", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CleanText(S(c.text), QString::fromLatin1(c.kind)), S(c.expected)) << c.kind;
}

TEST(TextHelpers, MyConvertUnicodeDecodesEscapes) {
  const Case cases[] = {
      {u"caf\\u00e9", u"caf\u00e9"},
      {u"no escapes here", u"no escapes here"},
      {u"\\U00E9\\u00C9", u"\u00e9\u00c9"},
      {u"\\ud83d\\ude00!", u"\U0001F600!"},  // a surrogate pair becomes one character
      {u"\\u0026amp; \\u0026", u"&amp; &"},
      {u"\\u41!", u"A!"},                     // fewer than four digits
      {u"\\u00410", u"A0"},                   // at most four digits
      {u"\\uzz", u"\\uzz"},                   // no digits: left alone
      {u"end\\u", u"end\\u"},
      {u"a\r\n\\u0041", u"a\r\nA"},           // line breaks of the text stay
      {u"\\u00\n41", u"\\u00\n41"},           // an escape split by a line break stays as written
      {u"\\u0041\nx", u"A\nx"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(MyConvertUnicode(S(c.in)), S(c.expected)) << S(c.in).toStdString();
}

// The tag name matches in any case, the opener's attributes are skipped up to its ">", and nested
// same-name elements are counted so the matching closer ends the result. The inner text is
// trimmed, as " Hi " giving "Hi" shows.
TEST(TextHelpers, ParseITagsReturnsTheFirstElementsInnerText) {
  const struct {
    const char16_t* text;
    const char* tag;
    const char16_t* expected;
  } cases[] = {
      {u"x<div class='a'> Hi </div>y", "div", u"Hi"},
      {u"<div>a<div>b</div>c</div>d<div>e</div>", "div", u"a<div>b</div>c"},
      {u"<DIV>Mixed <b>Case</b></Div>", "div", u"Mixed <b>Case</b>"},
      {u"<p>one</p><p>two</p>", "p", u"one"},
      {u"no element", "div", u""},
      {u"<div></div>", "div", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseITags(S(c.text), QString::fromLatin1(c.tag)), S(c.expected)) << S(c.text).toStdString();
}

// Broken pages must end the scan and give what the element holds up to the end of the text.
TEST(TextHelpers, ParseITagsEndsOnBrokenInput) {
  const struct {
    const char16_t* text;
    const char16_t* expected;
  } cases[] = {
      {u"<div>abc", u"abc"},                             // missing closer
      {u"<div><div><div>", u"<div><div>"},               // only openers
      {u"", u""},                                        // empty text
      {u"abc<div", u""},                                 // opener cut off at the very end
      {u"abc<div>", u""},                                // nothing after the opener
      {u"<div>a<div>b</div>c", u"a<div>b</div>c"},       // nested, one closer short
      {u"<div>a</di", u"a</di"},                         // truncated closer
      {u"</div>x<div>y", u"y"},                          // a stray closer before the opener
      {u"<div</div>", u""},                              // the opening tag never closes before its end
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseITags(S(c.text), QStringLiteral("div")), S(c.expected)) << S(c.text).toStdString();
}

// The start marker is found without regard to case, and the result begins one character after the
// marker's start. Nested pairs are counted until the depth returns to zero. For example, in
// "pre<<in>>post" the cut starts at "<in>>post" and ends at ">>", giving "<in".
TEST(TextHelpers, ParseCustomCutsTheFirstBalancedPair) {
  const struct {
    const char16_t* text;
    const char16_t* open;
    const char16_t* close;
    const char16_t* expected;
  } cases[] = {
      {u"x{\"a\":{\"b\":1}}y", u"{", u"}", u"\"a\":{\"b\":1}"},
      {u"v=[1,[2,[3]],4];[5]", u"[", u"]", u"1,[2,[3]],4"},
      {u"[]", u"[", u"]", u""},
      {u"]x[a]", u"[", u"]", u"a"},                      // a closer before the opener is not counted
      {u"{\"s\":\"}\"}", u"{", u"}", u"\"s\":\""},       // markers inside strings count too
      {u"no markers", u"[", u"]", u"no markers"},        // absent start marker: the whole text
      {u"pre<<in>>post", u"<<", u">>", u"<in"},          // only the marker's first character is dropped
      {u"aSTARTxENDb", u"start", u"end", u"TARTx"},      // markers match without regard to case
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseCustom(S(c.text), S(c.open), S(c.close)), S(c.expected)) << S(c.text).toStdString();
}

// When the closers never balance the opener, the result runs to the end of the text after the
// first opener's first character; "{{{" gives "{{".
TEST(TextHelpers, ParseCustomEndsOnBrokenInput) {
  const struct {
    const char16_t* text;
    const char16_t* expected;
  } cases[] = {
      {u"x{abc", u"abc"},            // missing closer
      {u"{{{", u"{{"},               // only openers
      {u"", u""},                    // empty text
      {u"abc{", u""},                // opener at the very end
      {u"{a{b}c", u"a{b}c"},         // nested, one closer short
      {u"}{", u""},                  // the only closer comes first
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseCustom(S(c.text), QStringLiteral("{"), QStringLiteral("}")), S(c.expected))
        << S(c.text).toStdString();
  // An empty closer also runs to the end, while an empty opener counts as absent and returns the
  // whole text.
  EXPECT_EQ(ParseCustom(QStringLiteral("a{b}"), QStringLiteral("{"), QString()), QStringLiteral("b}"));
  EXPECT_EQ(ParseCustom(QStringLiteral("a{b}"), QString(), QStringLiteral("}")), QStringLiteral("a{b}"));

  // A long run of openers must not take quadratic work or read past the end.
  const QString openers(200000, u'[');
  // The 200000 openers never balance, so the result is everything after the first, one character
  // shorter than the input.
  EXPECT_EQ(ParseCustom(openers, QStringLiteral("["), QStringLiteral("]")).size(), openers.size() - 1);
}

// Existing commas are removed and blanks trimmed first. A number then has its whole part grouped
// in threes, keeping its sign, fraction or exponent, while a trailing "." is dropped. Text that is
// not a number keeps only the comma removal.
TEST(TextHelpers, InsertNumberCommasGroupsThousands) {
  const Case cases[] = {
      {u"999", u"999"},
      {u"1000", u"1,000"},
      {u"123456", u"123,456"},
      {u"1234567.89", u"1,234,567.89"},
      {u"12345.5", u"12,345.5"},
      {u"12,345.50", u"12,345.50"},
      {u" 1234 ", u"1,234"},
      {u"0", u"0"},
      {u"1234.", u"1,234"},
      {u"-1234567", u"-1,234,567"},
      {u"12345e3", u"12,345e3"},
      {u"not-given", u"not-given"},
      {u"-", u"-"},
      {u"1,2a", u"12a"},  // not a number: commas go, nothing else changes
      {u"inf", u"inf"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(InsertNumberCommas(S(c.in)), S(c.expected)) << S(c.in).toStdString();
}

// Lines are trimmed, empty ones are dropped, and the rest are sorted and deduplicated in place
// without regard to case. Of two spellings, the one appearing first in the input survives ("Apple"
// over "apple", "banana" over "Banana").
TEST(TextHelpers, RemoveDuplicatesTSSortsAndKeepsEachLineOnceIgnoringCase) {
  const struct {
    QStringList in, expected;
  } cases[] = {
      {{QStringLiteral("banana"), QStringLiteral("Apple"), QString(), QStringLiteral("apple"),
        QStringLiteral("cherry"), QStringLiteral("Banana")},
       {QStringLiteral("Apple"), QStringLiteral("banana"), QStringLiteral("cherry")}},
      {{QStringLiteral("  zed"), QStringLiteral("b ")}, {QStringLiteral("zed"), QStringLiteral("b")}},
      {{QString(), QString()}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    QStringList lines = c.in;
    RemoveDuplicatesTS(lines);
    EXPECT_EQ(lines, c.expected) << c.in.join(u'|').toStdString();
  }
}

// Hyphens and underscores turn into blanks and "!" is dropped. The empty line and the line holding
// only blanks and punctuation disappear, "é," leaves two blanks before the CJK letters, and the
// surviving lines keep their order.
TEST(TextHelpers, CleanMemoTidiesEveryLine) {
  QStringList lines{QStringLiteral("red-shoes!"), QString(), QStringLiteral("blue_hat"),
                    S(u"caf\u00e9, \u65e5\u672c"), QStringLiteral(" \t?! "), QStringLiteral("Size 10")};
  CleanMemo(lines);
  EXPECT_EQ(lines, (QStringList{QStringLiteral("red shoes"), QStringLiteral("blue hat"),
                                S(u"caf  \u65e5\u672c"), QStringLiteral("Size 10")}));
}

// The first dot after the last "/" or "\" starts the part that is replaced. A name with no dot
// gets ".txt" appended, and a trailing separator leaves an empty name, so "dir/" becomes
// "dir/.txt".
TEST(TextHelpers, ForceExtensionReplacesEverythingAfterTheFirstDot) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"/home/u/report.old.csv", "/home/u/report.txt"},
      {"data", "data.txt"},
      {"C:\\dir.v2\\data", "C:\\dir.v2\\data.txt"},
      {"/a.b/c.d/name.", "/a.b/c.d/name.txt"},
      {".hidden", ".txt"},
      {"dir/", "dir/.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ForceExtension(QString::fromLatin1(c.name), QStringLiteral("txt")), QString::fromLatin1(c.expected))
        << c.name;
}

// The name is trimmed, and only its last extension is compared, without regard to case; a bare
// "txt" has no extension. On a mismatch the fixed warning goes to the port and the result is
// false.
TEST(TextHelpers, CheckFileExtentionWarnsOnAnotherExtension) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {{"list.TXT", true}, {" /x/a.b.txt ", true}, {"list", false}, {"list.txt.bak", false}, {"txt", false}};
  for (const auto& c : cases) {
    test::RecordingPort port;
    EXPECT_EQ(CheckFileExtention(port, QString::fromLatin1(c.name), QStringLiteral("txt")), c.ok) << c.name;
    if (c.ok) {
      EXPECT_TRUE(port.warnings.isEmpty()) << c.name;
    } else {
      EXPECT_EQ(port.warnings,
                QStringList{QStringLiteral("Unrecognized file. You must load a file with the following extention: txt")})
          << c.name;
    }
  }
}

// CheckNoDuplicateIndex reads the grid through rowCount() and cell(col, row). Row 0 is the title
// row and is skipped. The result is false only when some later row holds the exact text in the
// given column.
TEST(TextHelpers, CheckNoDuplicateIndexLooksAtDataRowsOfOneColumn) {
  struct FakeGrid {
    QList<QStringList> rows;  // rows[row][col]
    int rowCount() const { return int(rows.size()); }
    // QList::value returns an empty QString for a column past the row's end.
    QString cell(int col, int row) const { return rows.at(row).value(col); }
  };
  const FakeGrid grid{{{QString(), QStringLiteral("Pin ID")},
                       {QString(), QStringLiteral("111")},
                       {QStringLiteral("222"), QStringLiteral("333")}}};
  EXPECT_FALSE(CheckNoDuplicateIndex(grid, QStringLiteral("333"), 1));
  EXPECT_TRUE(CheckNoDuplicateIndex(grid, QStringLiteral("Pin ID"), 1));  // the title row is not data
  EXPECT_TRUE(CheckNoDuplicateIndex(grid, QStringLiteral("222"), 1));     // another column
  EXPECT_TRUE(CheckNoDuplicateIndex(grid, QStringLiteral("11"), 1));      // exact text only
  EXPECT_TRUE(CheckNoDuplicateIndex(FakeGrid{}, QStringLiteral("x"), 1));
}

class ShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The returned opener is kept so TearDown can reinstall it.
    previous_ = setUrlOpener([this](const QUrl& url) {
      opened.append(url);
      return answer;
    });
  }
  void TearDown() override { setUrlOpener(previous_); }

  QList<QUrl> opened;
  // What the recording opener reports back; true stands for the desktop accepting the address.
  bool answer = true;

private:
  UrlOpener previous_;
};

// Only http and https addresses with a host are opened, and the scheme may be in any case with
// surrounding blanks. Refused addresses never reach the opener, so opened stays empty for them.
TEST_F(ShellTest, ShowWebpageOpensOnlyWebAddresses) {
  const struct {
    const char* address;
    bool opens;
  } cases[] = {
      {"https://www.pinterest.com/pin/123/", true},
      {"http://example.com", true},
      {" HTTPS://Example.com/a?b=c ", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.com/x", false},
      {"www.pinterest.com/pin/1/", false},
      {"C:\\Windows\\notepad.exe", false},
      {"https://", false},
      {"", false},
  };
  for (const auto& c : cases) {
    opened.clear();
    EXPECT_EQ(ShowWebpage(QString::fromLatin1(c.address)), c.opens) << c.address;
    EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.address;
  }
  opened.clear();
  ShowWebpage(QStringLiteral("https://www.pinterest.com/pin/123/"));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://www.pinterest.com/pin/123/")));

  answer = false;  // the desktop's refusal is passed on
  EXPECT_FALSE(ShowWebpage(QStringLiteral("https://example.com")));
}

// Plain paths reach the opener as local-file URLs, while file: and web URLs pass as URLs. Empty or
// blank text and other schemes are refused without any call to the opener.
TEST_F(ShellTest, ShellOpenHandsFilesFoldersAndWebAddressesToTheDesktop) {
  EXPECT_TRUE(ShellOpen(QStringLiteral("/tmp/some folder/")));
  EXPECT_TRUE(ShellOpen(QStringLiteral("file:///tmp/list.txt")));
  EXPECT_TRUE(ShellOpen(QStringLiteral("https://example.com/")));
  ASSERT_EQ(opened.size(), 3);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QStringLiteral("/tmp/some folder/")));
  EXPECT_EQ(opened[1].toLocalFile(), QStringLiteral("/tmp/list.txt"));
  EXPECT_EQ(opened[2].host(), QStringLiteral("example.com"));

  opened.clear();
  for (const char* refused : {"", "   ", "javascript:alert(1)", "mailto:a@b.c", "ms-settings:privacy"})
    EXPECT_FALSE(ShellOpen(QString::fromLatin1(refused))) << refused;
  EXPECT_TRUE(opened.isEmpty());
}
