/*
 * Turns the pin-list memo into pin rows. Lines are split the way the memo shows them, a pin id is
 * read from each line, and short links are first followed to their final address through one
 * cookie session kept for the program's life. The Analyze run adds rows through
 * PinSearch::addPinRow and then hands the "NOT-EXTRACTED" rows to PinSearch::PinSearchMoreData,
 * which starts the detail run. Every early end closes the grid update and calls endWithoutRun so
 * the controls come back.
 */
#include "collectors/PinLinks.h"

#include "collectors/BoardLinks.h"
#include "collectors/PinSearch.h"
#include "core/JsonPath.h"
#include "core/RunState.h"
#include "core/TextHelpers.h"
#include "core/UserPort.h"
#include "engine/RunEngine.h"
#include "table/ResultsTable.h"

#include "collectors/PageFailures.h"
#include "core/CookieJar.h"
#include "core/HttpFetcher.h"

#include <QSet>

#include <algorithm>
#include <memory>

namespace tessaly {

namespace {


QString withoutTrailingSlash(const QString& root) {
  QString r = MyTrim(root);
  while (r.endsWith(QLatin1Char('/'))) r.chop(1);
  return r;
}

}  // namespace

QString PinIdFromLine(const QString& line) {
  QString s = line;
  const qsizetype pin = AsciiLower(s).indexOf(QLatin1String("/pin/"));
  if (pin >= 0) s.remove(0, pin + 1);  // through the "/" that opens "/pin/"
  const qsizetype next = s.indexOf(QLatin1Char('/'));
  if (next >= 0) s.remove(0, next + 1);
  const qsizetype after = s.indexOf(QLatin1Char('/'));
  if (after >= 0) s.truncate(after);
  return MyTrim(s);
}

// The match ignores case; a blank prefix never matches.
bool IsShortLink(const QString& line, const QString& shortlinkPrefix) {
  const QString prefix = MyTrim(shortlinkPrefix);
  return !prefix.isEmpty() && line.toLower().contains(prefix.toLower());
}

namespace {

// One cookie jar for every short link the program follows, as a browser session would keep it.
const std::shared_ptr<CookieJar>& shortLinkCookies() {
  // A function-local static is built once on first use (thread-safe in C++11), so every short-link
  // request shares its cookies.
  static const std::shared_ptr<CookieJar> jar = std::make_shared<CookieJar>();
  return jar;
}

HttpRequest shortLinkRequest(const QString& url) {
  HttpRequest request = HttpRequest::get(MyTrim(url));
  request.headers << "User-Agent: Mozilla/5.0 (compatible; Tessaly)"
                  << "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
  request.cookies = shortLinkCookies();
  return request;
}

// The whole HttpResult is kept so the caller can tell an abort from a failure and describe it.
ShortLinkAnswer answerFrom(const HttpResult& r) {
  ShortLinkAnswer answer;
  answer.ok = r.ok();
  answer.finalUrl = r.finalUrl;
  answer.result = r;
  if (!r.ok()) answer.error = r.message;
  return answer;
}

}  // namespace

ShortLinkAnswer ResolveShortLink(const QString& url, const HttpFetcher& fetcher) {
  return answerFrom(fetcher.sendWaiting(shortLinkRequest(url)));
}

// CRLF and lone CR both become LF. A closing break drops the empty last piece: "a\nb\n" gives
// ["a","b"], while "a\n\nb" keeps its empty middle line.
QStringList MemoLines(const QString& memoText) {
  if (memoText.isEmpty()) return {};
  QString text = memoText;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  if (text.endsWith(QLatin1Char('\n'))) lines.removeLast();
  return lines;
}

// Blank and whitespace-only lines are not counted: "a\n \nb" gives "Total: 2".
QString ManualTotalText(const QString& memoText) {
  int count = 0;
  for (const QString& line : MemoLines(memoText))
    if (!MyTrim(line).isEmpty()) ++count;
  return QStringLiteral("Total: ") + QString::number(count);
}

PinLinks::PinLinks(RunState& run, RunEngine& engine, UserPort& port, PinSearch& pins,
                   const QString& pinterestRoot, const QString& shortlinkPrefix)
    : run_(run), engine_(engine), port_(port), pins_(pins), root_(withoutTrailingSlash(pinterestRoot)),
      shortlinkPrefix_(shortlinkPrefix) {}

// A blank memo is refused before any run state changes. Otherwise the abort flag is cleared and
// the controls are disabled for the loop.
RunStart PinLinks::ManualAnalyzeBtnClickThreads(ResultsTable& PinGrid, const QString& memoText,
                                                         int rowHeight, int numThreads) {
  rowsAdded_ = 0;
  if (MyTrim(memoText).isEmpty()) {
    port_.warning(QStringLiteral("There are no pin links provided. Enter at least one pin link or use the "
                                 "Browser/Content tools to extract links."));
    return RunStart::Refused;
  }
  run_.myabort = 0;
  run_.isRunning = true;
  engine_.ControlsState(QStringLiteral("disable"));
  const QStringList lines = MemoLines(memoText);
  const int n = int(lines.size());
  port_.progress(n, 0);
  PinGrid.beginUpdate();

  QSet<QString> seen;
  // The loop checks `myabort` before each line, so a stop request seen during processEvents ends
  // it.
  for (int i = 0; i < n && run_.myabort != 1; ++i) {
    port_.status(2, QStringLiteral("Processing pin ") + QString::number(i + 1) + QStringLiteral(" of ") +
                        QString::number(n));
    QString line = MyTrim(lines.at(i));
    if (IsShortLink(line, shortlinkPrefix_)) {
      const ShortLinkAnswer followed = ResolveShortLink(line, pins_.fetcher());
      if (!followed.ok) {
        // The grid update opened above must be closed before any return.
        PinGrid.endUpdate();
        engine_.endWithoutRun();
        // A stop during the redirect counts as a user stop, not a failure.
        if (followed.result.error == FetchError::Aborted) {
          port_.status(2, QStringLiteral("Done"));
          return RunStart::Stopped;
        }
        port_.error(PageFailures::describe(followed.result, line));
        return RunStart::Failed;
      }
      line = followed.finalUrl;
    }
    const QString id = PinIdFromLine(line);
    // Repeated ids and lines that name no pin add no row and no progress.
    if (seen.contains(id) || !IsPin(id)) continue;
    seen.insert(id);
    PinSearch::addPinRow(PinGrid, root_, id, rowHeight);
    ++rowsAdded_;
    port_.progress(n, rowsAdded_);
    // Every 25 rows the event loop runs, letting the window repaint and take a stop request.
    if (rowsAdded_ % 25 == 0) port_.processEvents();
  }
  PinGrid.endUpdate();

  if (run_.myabort == 1) {
    engine_.endWithoutRun();
    port_.status(2, QStringLiteral("Done"));
    return RunStart::Stopped;
  }
  // Starts the detail run over the rows still "NOT-EXTRACTED".
  return pins_.PinSearchMoreData(PinGrid, QStringLiteral("NOT-EXTRACTED"), numThreads) ? RunStart::Running
                                                                                      : RunStart::Ended;
}

}  // namespace tessaly
