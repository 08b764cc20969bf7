/*
 * Checks list files: keyword lists written from a grid's keyword column, box text saved as lines,
 * pin links or keywords imported from text and project files, and list files read back under size
 * caps. Writers go to a QBuffer so the exact bytes can be compared, including the UTF-8 byte order
 * mark and CRLF line ends. Messages go to a RecordingPort, whose warnings and errors the tests
 * count. importLines takes the box list by reference and appends what it adds, so later calls in
 * one test see the lines that earlier calls added.
 */
#include "FilesTestSupport.h"
#include "core/TextHelpers.h"
#include "files/ListFiles.h"
#include "files/ProjectFiles.h"

#include <QBuffer>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;
using namespace Qt::StringLiterals;

namespace {

// The site root given to importLines; imported pin links come back under it, without a trailing
// slash.
const QString kRoot = u"https://www.pinterest.com"_s;

// Writes g's keyword list as CSV or TXT, failing the running test if the write does not succeed,
// and returns the bytes.
QByteArray keywordList(ResultsTable& g, bool csv) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  EXPECT_TRUE(ListFiles::writeKeywordList(g, csv, &out));
  return out.data();
}

}  // namespace

TEST(ListFiles, KeywordListsQuoteCommasOnlyInCsv) {
  CatalogueTables t;
  const struct {
    const char* grid;
    const char* column;
    const char* name;
  } tables[] = {
      {"KeywordGrid", "Keyword", "keywords"},
      {"TrendGrid", "Keyword", "keywords"},
      {"AnnotationGrid", "Annotation", "annotations"},
  };
  for (const auto& tb : tables) {
    SCOPED_TRACE(tb.grid);
    ResultsTable& g = t.grid(QLatin1String(tb.grid));
    // keywordListFor maps a grid name to the column to list and the default file name; it gives
    // nothing for PinGrid.
    const std::optional<KeywordList> list = ListFiles::keywordListFor(g.name());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->column, QLatin1String(tb.column));
    EXPECT_EQ(list->defaultName, QLatin1String(tb.name));
    g.setRowCount(5);
    put(g, list->column, 1, u"red, blue"_s);
    put(g, list->column, 2, QString());
    put(g, list->column, 3, u"café"_s);
    put(g, list->column, 4, u"red, blue"_s);  // no de-duplication
    // In CSV only the value with a comma is quoted; the empty row still gives an empty line, and é
    // becomes two UTF-8 bytes.
    EXPECT_EQ(keywordList(g, true), "\xEF\xBB\xBF\"red, blue\"\r\n\r\ncaf\xC3\xA9\r\n\"red, blue\"\r\n");
    EXPECT_EQ(keywordList(g, false), "\xEF\xBB\xBFred, blue\r\n\r\ncaf\xC3\xA9\r\nred, blue\r\n");
  }
  EXPECT_FALSE(ListFiles::keywordListFor(u"PinGrid"_s));
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  EXPECT_FALSE(ListFiles::writeKeywordList(t.grid(u"PinGrid"_s), true, &out));
  FailDevice full;
  // A failing device makes the writer return false.
  EXPECT_FALSE(ListFiles::writeKeywordList(t.grid(u"KeywordGrid"_s), true, &full));
}

TEST(ListFiles, BoxLinesAreSavedAsTheyStand) {
  const struct {
    const char* text;
    QByteArray file;
  } cases[] = {
      {"a\nb", "a\r\nb\r\n"},
      {"a\r\n\r\nb\n", "a\r\n\r\nb\r\n"},
      {" spaced \n", " spaced \r\n"},
  };
  for (const auto& c : cases) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ListFiles::writeLines(QString::fromUtf8(c.text), &out));
    EXPECT_EQ(out.data(), c.file) << c.text;
  }
  RecordingPort port;
  QTemporaryDir dir;
  // A target inside folders that do not exist fails with one error.
  EXPECT_FALSE(ListFiles::saveLines(u"a"_s, dir.filePath(u"no/such/x.txt"_s), port));
  EXPECT_EQ(port.errors.size(), 1);
}

TEST(ListFiles, PinLinksFromTextAndProjectFiles) {
  QTemporaryDir dir;
  const QString text = dir.filePath(u"links.txt"_s);
  // Pin 111 appears twice, once as a full address; pin 222 appears only as a relative href.
  ASSERT_TRUE(writeAll(text, "see https://www.pinterest.com/pin/111111111111/ and\r\n"
                             "<a href=\"/pin/222222222222/\">x</a>\r\nhttps://www.pinterest.com/pin/111111111111/\r\n"));

  // The project file is read as text: the pin links in its "Pin ID" cells.
  CatalogueTables t;
  ResultsTable& pins = t.grid(u"PinGrid"_s);
  pins.setRowCount(3);
  put(pins, u"Pin ID"_s, 1, u"<a href=\"https://www.pinterest.com/pin/333333333333/\">333333333333</a>"_s);
  put(pins, u"Pin ID"_s, 2, u"<a href=\"https://www.pinterest.com/pin/444444444444/\">444444444444</a>"_s);
  put(pins, u"Title"_s, 1, u"Lemon cake"_s);
  const QString project = dir.filePath(u"pins.qzdf"_s);
  RecordingPort port;
  ASSERT_TRUE(ProjectFiles::save(pins, project, SaveFormat::Project, port));

  QStringList box{kRoot + u"/pin/222222222222"_s};
  const auto fromText = ListFiles::importLines({text}, u"txt"_s, true, kRoot, box, port, u"none"_s);
  ASSERT_TRUE(fromText);
  // 111 is added once despite appearing twice, and 222 is skipped because the box already holds
  // it.
  EXPECT_EQ(*fromText, QStringList{kRoot + u"/pin/111111111111"_s}) << "each once, the held one skipped";

  const auto fromProject = ListFiles::importLines({project}, u"qzdf"_s, true, kRoot, box, port, u"none"_s);
  ASSERT_TRUE(fromProject);
  EXPECT_EQ(*fromProject, (QStringList{kRoot + u"/pin/333333333333"_s, kRoot + u"/pin/444444444444"_s}));
  // The box now holds 222, 111, 333 and 444.
  EXPECT_EQ(box.size(), 4);
  EXPECT_TRUE(port.warnings.isEmpty());

  // Everything already held: the warning, nothing appended.
  const auto again = ListFiles::importLines({text, project}, u"txt"_s, true, kRoot, box, port, u"none"_s);
  // The expected extension is txt, so the .qzdf file in the list makes the whole import fail with
  // the extension warning.
  ASSERT_FALSE(again) << "the project file stops the TXT import";
  EXPECT_EQ(port.warnings.last(), u"Unrecognized file. You must load a file with the following extention: txt"_s);
  const auto repeat = ListFiles::importLines({text}, u"txt"_s, true, kRoot, box, port,
                                             u"No pin links were found in the file"_s);
  // When every link is already held, the import succeeds with nothing new and posts the given
  // not-found text as a warning.
  ASSERT_TRUE(repeat);
  EXPECT_TRUE(repeat->isEmpty());
  EXPECT_EQ(port.warnings.last(), u"No pin links were found in the file"_s);
  EXPECT_EQ(box.size(), 4);
}

TEST(ListFiles, KeywordLinesAreTakenWithoutLinkExtraction) {
  QTemporaryDir dir;
  // The upper-case .TXT extension is accepted for txt.
  const QString file = dir.filePath(u"keywords.TXT"_s);
  ASSERT_TRUE(writeAll(file, "red shoes\r\n\r\n  blue hats  \r\nred shoes\r\nhttps://www.pinterest.com/pin/1/\r\n"));
  RecordingPort port;
  QStringList box{u"blue hats"_s};
  const auto added = ListFiles::importLines({file}, u"txt"_s, false, kRoot, box, port, u"No keywords were found in the file"_s);
  ASSERT_TRUE(added);
  // In keyword mode lines are kept as text: trimmed, blanks and repeats dropped, the held "blue
  // hats" skipped, and the pin address kept as written instead of rebuilt under the root.
  EXPECT_EQ(*added, (QStringList{u"red shoes"_s, u"https://www.pinterest.com/pin/1/"_s}));
  EXPECT_TRUE(port.warnings.isEmpty());
}

// A list file gives its non-blank lines, trimmed and in order, whatever its line ends; one that
// is too large is refused whole, named with its size, and never handed over cut inside a line.
TEST(ListFiles, ListFilesAreReadLineByLineAndRefusedWholeWhenTooLarge) {
  const qint64 lineCap = 16;
  const qint64 listCap = 40;
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList lines;  // when read
    const char* error;  // what the refusal says (a part of it); "" when read
  };
  const Case cases[] = {
      {"blank lines skipped", "a\n\n  \r\n\t\nb\n", {u"a"_s, u"b"_s}, ""},
      {"crlf, bom and padding", "\xEF\xBB\xBF  red shoes \r\nblue\r\n", {u"red shoes"_s, u"blue"_s}, ""},
      {"no final line break", "one\ntwo", {u"one"_s, u"two"_s}, ""},
      {"utf-8 text", "caf\xC3\xA9 au lait\n", {u"café au lait"_s}, ""},
      {"only blank lines", QByteArray(5000, '\n'), {}, ""},
      {"empty file", "", {}, ""},
      {"a line at the cap", QByteArray(16, 'x') + "\r\n", {QString(16, u'x')}, ""},
      {"a line one past the cap", "ok\n" + QByteArray(17, 'x') + "\n", {}, "line 2 is longer than 16 bytes"},
      {"a long last line without break", "ok\n" + QByteArray(100, 'x'), {}, "line 2 is longer than 16 bytes"},
      // Blank lines cost nothing against the cap; the text does.
      {"text over the list cap", QByteArray(30, '\n') + "aaaaaaaaaa\nbbbbbbbbbb\ncccccccccc\ndddddddddd\ne\n", {},
       "a list may hold 40 bytes of text"},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(u"list.txt"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    const ListFileRead read = ListFiles::readList(path, lineCap, listCap);
    // An empty error text marks a case that must be read.
    if (*c.error == 0) {
      EXPECT_TRUE(read.ok()) << read.error.toStdString();
      EXPECT_EQ(read.lines, c.lines);
    } else {
      EXPECT_FALSE(read.ok());
      EXPECT_TRUE(read.lines.isEmpty()) << "nothing of a refused file is handed over";
      EXPECT_TRUE(read.error.contains(QLatin1String(c.error))) << read.error.toStdString();
      EXPECT_TRUE(read.error.contains(path)) << read.error.toStdString();
      // The refusal states the file's whole size with thousands commas: the list-cap case is 30 +
      // 44 + 2 = 76 bytes, so it says "76 bytes".
      EXPECT_TRUE(read.error.contains(InsertNumberCommas(QString::number(c.bytes.size())) + u" bytes"_s))
          << read.error.toStdString();
    }
  }
  // With the default caps, a missing file is refused and its name appears in the error.
  const ListFileRead missing = ListFiles::readList(dir.filePath(u"nope.txt"_s));
  EXPECT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error.contains(u"nope.txt"_s));
}

// A keyword list saved as CSV and read back as a list (an import window, `--list`): each line is
// the keyword again, out of its quotes; a TXT file's quotes are its text.
TEST(ListFiles, CsvKeywordListReadsBackAsItsKeywords) {
  CatalogueTables t;
  ResultsTable& k = t.fresh(u"KeywordGrid"_s);
  // Each keyword needs CSV care: a comma, quotes, a line break, a leading = and padding.
  const QStringList keywords = {u"red, blue"_s, u"12\" pizza"_s, u"\"quoted\""_s, u"two\r\nlines"_s,
                                u"=1+41"_s,     u"plain"_s,      u"  padded  "_s};
  k.setRowCount(int(keywords.size()) + 1);
  for (int r = 1; r <= keywords.size(); ++r) put(k, u"Keyword"_s, r, keywords[r - 1]);
  QTemporaryDir dir;
  const QString csv = dir.filePath(u"keywords.csv"_s);
  ASSERT_TRUE(writeAll(csv, keywordList(k, true)));
  // Reading back removes the CSV quoting. The CRLF inside a value comes back as \n, and =1+41
  // comes back as '=1+41.
  EXPECT_EQ(ListFiles::readList(csv).lines,
            (QStringList{u"red, blue"_s, u"12\" pizza"_s, u"\"quoted\""_s, u"two\nlines"_s, u"'=1+41"_s, u"plain"_s,
                         u"  padded  "_s}));

  const QString txt = dir.filePath(u"keywords.txt"_s);
  ASSERT_TRUE(writeAll(txt, "\"red, blue\"\r\nplain\r\n"));
  // A .txt file is not read as CSV, so its quotes stay part of the line.
  EXPECT_EQ(ListFiles::readList(txt).lines, (QStringList{u"\"red, blue\""_s, u"plain"_s}));
}
