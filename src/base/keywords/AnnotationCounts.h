#pragma once
// The annotation viewer's work without its window: a pin's annotations (or a board's related
// interests) split into lines, Pinterest's internal search count looked up for each, and the
// counted list written back into the table row the viewer was opened from.
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace tessaly {

class Annotations;
class HttpFetcher;
class ResultsTable;

// What the viewer says when it has nothing to look up or send.
inline const QString kNoAnnotationKeywordsText = QStringLiteral("There are no annotation keywords");

// The viewer's lines for a cell: none for an empty cell or "not-given"; without "(" the parts
// between commas; with counts already in it ("rose gold (2,345), pink (10)") the parts between
// ", " (so the counts' own separators stay); each trimmed, blank parts left out.
QStringList AnnotationItems(const QString& cellText);
// A line's annotation: the trimmed text before the first "(", or the whole line trimmed.
QString AnnotationOfLine(const QString& line);
// The annotations of the viewer's lines, blank ones left out (what "Send" delivers).
QStringList AnnotationKeywords(const QStringList& lines);
// The viewer holds nothing to work on: its text is empty or, trimmed, "not-given".
bool NoAnnotationKeywords(const QString& memoText);

// The interest request of an annotation: the interest is the annotation with blanks as "+", the
// page "/ideas/" + the annotation with blanks as "-" + "/" + `random12` + "/".
QString AnnotationCountUrl(const QString& root, const QString& annotation, const QString& random12,
                           qint64 timeStamp);
// "resource_response" → "data" → "internal_search_count" as a whole number; 0 when the answer is
// no JSON or lacks it.
qint64 InternalSearchCount(const QString& answer);
// "rose gold (2,345)".
QString CountedLine(const QString& annotation, qint64 count);

// The table column the viewer was opened from and writes back into ("Annotations" of PinGrid,
// "Related Interests" of BoardGrid); -1 for a table without one.
int AnnotationViewerColumn(const ResultsTable& grid);
// Writes `summary` into the viewer's cell of `row`, but only while that cell still holds
// `openedWith` (the row may have been sorted away or refilled meanwhile). False when not written.
bool WriteAnnotationSummary(ResultsTable& grid, int row, const QString& openedWith, const QString& summary);

// Looks up the search count of each line's annotation, one request after another on the calling
// thread (the window stays live while each waits), through the Pinterest profile of the
// annotation tools. A count of 0 is asked once more and the second answer stands.
class AnnotationCountLookup {
public:
  struct Result {
    QStringList lines;  // each "annotation (count)"; blank lines and lines not reached stay as they were
    QString summary;    // the counted lines joined with ", "
    bool complete = false;  // every line was looked up (false after stop())
    int requests = 0;
  };

  // All must outlive the lookup. `root` is the Pinterest site root.
  AnnotationCountLookup(const Annotations& scraper, const HttpFetcher& fetcher, QString root);

  // `before(i, n)` is told before line i (0-based) of n is asked for; `after(i, line)` gives the
  // line as it now reads.
  Result run(const QStringList& lines, const std::function<void(int index, int total)>& before = {},
             const std::function<void(int index, const QString& line)>& after = {});
  // Ends a run after the request in flight (cut within about a second); safe from a slot.
  void stop() { stop_ = 1; }
  bool running() const { return running_; }

private:
  qint64 countOf(const QString& annotation, int& requests);

  const Annotations& scraper_;
  const HttpFetcher& fetcher_;
  QString root_;
  std::atomic<int> stop_{0};
  bool running_ = false;
};

}  // namespace tessaly
