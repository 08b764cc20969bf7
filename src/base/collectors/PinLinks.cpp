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

// Markers are ASCII, so an ASCII-only lower-cased copy finds them at the same positions as in the
// original, and values are cut from the original: promoted pin ids are case-sensitive.
QString asciiLower(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z') c = QChar(char16_t(u + 32));
  }
  return out;
}

bool isIdChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
         u == u'-' || u == u'_';
}

QString withoutTrailingSlash(const QString& root) {
  QString r = MyTrim(root);
  while (r.endsWith(QLatin1Char('/'))) r.chop(1);
  return r;
}

// The text between the first double quote at or after `from` and the next one; `ok` is false when
// either quote is missing.
QString quotedValue(const QString& s, qsizetype from, bool* ok) {
  const qsizetype open = s.indexOf(QLatin1Char('"'), from);
  const qsizetype close = open < 0 ? -1 : s.indexOf(QLatin1Char('"'), open + 1);
  *ok = close >= 0;
  return *ok ? s.mid(open + 1, close - open - 1) : QString();
}

// The quoted value of the "href=" that follows each `marker`.
QStringList hrefsAfter(const QString& s, const QString& lower, const QString& marker) {
  QStringList values;
  static const QString href = QStringLiteral("href=");
  for (qsizetype at = lower.indexOf(marker); at >= 0; at = lower.indexOf(marker, at + marker.size())) {
    const qsizetype h = lower.indexOf(href, at + marker.size());
    if (h < 0) break;
    bool ok = false;
    const QString v = quotedValue(s, h + href.size(), &ok);
    if (ok) values << v;
  }
  return values;
}

QStringList quotedAfterEach(const QString& s, const QString& lower, const QString& marker) {
  QStringList values;
  for (qsizetype at = lower.indexOf(marker); at >= 0; at = lower.indexOf(marker, at + marker.size())) {
    bool ok = false;
    // The marker may end with the opening quote itself; search from its start so both forms work.
    const QString v = quotedValue(s, at + marker.size() - (marker.endsWith(QLatin1Char('"')) ? 1 : 0), &ok);
    if (ok) values << v;
  }
  return values;
}

void addLink(QStringList& links, const QString& link) {
  if (!links.contains(link, Qt::CaseInsensitive)) links << link;
}

void extractPins(const QString& s, const QString& lower, QStringList& links, const QString& pinType,
                 const QString& root) {
  QStringList ids;
  auto retain = [&ids](const QString& id) {
    if (IsPin(id) && !ids.contains(id)) ids << id;
  };
  static const QString pinMarker = QStringLiteral("/pin/");
  for (qsizetype at = lower.indexOf(pinMarker); at >= 0; at = lower.indexOf(pinMarker, at + 1)) {
    const qsizetype start = at + pinMarker.size();
    qsizetype end = start;
    while (end < s.size() && isIdChar(s.at(end))) ++end;
    retain(s.mid(start, end - start));
  }
  for (const QString& id : quotedAfterEach(s, lower, QStringLiteral("data-test-pin-id=")))
    retain(id);

  const bool wantNumeric = pinType == QLatin1String("pins") || pinType == QLatin1String("both");
  const bool wantOther = pinType == QLatin1String("ads") || pinType == QLatin1String("both");
  for (const QString& id : std::as_const(ids)) {
    const bool numeric = IsNumberText(id);
    if ((numeric && wantNumeric) || (!numeric && wantOther))
      addLink(links, root + QStringLiteral("/pin/") + id);
  }
}

// "https://www.pinterest.com/owner/slug/" -> "owner".
QString boardOwner(const QString& link) {
  const qsizetype at = asciiLower(link).indexOf(QLatin1String("pinterest."));
  QString rest = link.mid(at + 1);
  rest = rest.mid(rest.indexOf(QLatin1Char('/')) + 1);
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  return slash >= 0 ? rest.left(slash) : rest;
}

}  // namespace

void ExtractPinterestLinks(const QString& s, QStringList& links, const QString& pinType,
                           const QString& siteRoot) {
  const QString root = withoutTrailingSlash(siteRoot);
  const QString lower = asciiLower(s);
  const QString boardCard = QStringLiteral("data-test-id=\"board-card\"");
  const QString hrefQuote = QStringLiteral("href=\"");

  if (pinType == QLatin1String("pins") || pinType == QLatin1String("ads") ||
      pinType == QLatin1String("both")) {
    extractPins(s, lower, links, pinType, root);
  } else if (pinType == QLatin1String("boards")) {
    for (const QString& v : hrefsAfter(s, lower, boardCard)) {
      if (!v.isEmpty()) addLink(links, root + v);
    }
    for (const QString& v : quotedAfterEach(s, lower, hrefQuote)) {
      const QString link = MyTrim(v);
      if (CheckBoardLink(link)) addLink(links, link);
    }
  } else if (pinType == QLatin1String("users")) {
    for (const QString& v : hrefsAfter(s, lower, QStringLiteral("data-test-id=\"user-rep-with-card\""))) {
      if (!v.isEmpty()) addLink(links, root + v);
    }
    for (const QString& v : hrefsAfter(s, lower, boardCard)) {
      QString name = MyTrim(v);
      if (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
      const qsizetype slash = name.indexOf(QLatin1Char('/'));
      if (slash >= 0) name.truncate(slash);
      if (!name.isEmpty()) addLink(links, root + QLatin1Char('/') + name);
    }
    for (const QString& v : quotedAfterEach(s, lower, hrefQuote)) {
      const QString link = MyTrim(v);
      if (CheckBoardLink(link))
        addLink(links, root + QLatin1Char('/') + boardOwner(link) + QLatin1Char('/'));
    }
  }
}

bool ExtractLinksInto(const QString& content, const QString& linkType, const QString& siteRoot,
                      QStringList& targetLines, UserPort& port) {
  const QString text = MyTrim(content);
  if (text.isEmpty()) {
    port.warning(QStringLiteral("You must enter content containing pinterest links"));
    return false;
  }
  QStringList found;
  ExtractPinterestLinks(text, found, linkType, siteRoot);
  if (found.isEmpty()) {
    port.warning(QStringLiteral("No pinterest links were found"));
    return false;
  }
  for (const QString& link : std::as_const(found)) {
    const QString l = MyTrim(link);
    if (l.isEmpty()) continue;
    const bool listed = std::any_of(targetLines.cbegin(), targetLines.cend(), [&l](const QString& line) {
      return line.compare(l, Qt::CaseInsensitive) == 0;
    });
    if (!listed) targetLines << l;
  }
  return true;
}

QString PinIdFromLine(const QString& line) {
  QString s = line;
  const qsizetype pin = asciiLower(s).indexOf(QLatin1String("/pin/"));
  if (pin >= 0) s.remove(0, pin + 1);  // through the "/" that opens "/pin/"
  const qsizetype next = s.indexOf(QLatin1Char('/'));
  if (next >= 0) s.remove(0, next + 1);
  const qsizetype after = s.indexOf(QLatin1Char('/'));
  if (after >= 0) s.truncate(after);
  return MyTrim(s);
}

bool IsShortLink(const QString& line, const QString& shortlinkPrefix) {
  const QString prefix = MyTrim(shortlinkPrefix);
  return !prefix.isEmpty() && line.toLower().contains(prefix.toLower());
}

namespace {

// One cookie jar for every short link the program follows, as a browser session would keep it.
const std::shared_ptr<CookieJar>& shortLinkCookies() {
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

ShortLinkAnswer answerFrom(const HttpResult& r) {
  ShortLinkAnswer answer;
  answer.ok = r.ok();
  answer.finalUrl = r.finalUrl;
  answer.result = r;
  if (!r.ok()) answer.error = r.message;
  return answer;
}

}  // namespace

ShortLinkAnswer ResolveShortLink(const QString& url) {
  // No fetcher: the default time-outs and TESSALY_PROXY. The window stays live meanwhile.
  NetworkOptions options;
  options.proxy = qEnvironmentVariable("TESSALY_PROXY").trimmed();
  HttpResult r;
  HttpFetcher::waitInLocalLoop([&] { r = HttpFetcher::perform(shortLinkRequest(url), options); });
  return answerFrom(r);
}

ShortLinkAnswer ResolveShortLink(const QString& url, const HttpFetcher& fetcher) {
  return answerFrom(fetcher.sendWaiting(shortLinkRequest(url)));
}

QStringList MemoLines(const QString& memoText) {
  if (memoText.isEmpty()) return {};
  QString text = memoText;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  if (text.endsWith(QLatin1Char('\n'))) lines.removeLast();
  return lines;
}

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

PinLinks::Outcome PinLinks::ManualAnalyzeBtnClickThreads(ResultsTable& PinGrid, const QString& memoText,
                                                         int rowHeight, int numThreads) {
  rowsAdded_ = 0;
  if (MyTrim(memoText).isEmpty()) {
    port_.warning(QStringLiteral("There are no pin links provided. Enter at least one pin link or use the "
                                 "Browser/Content tools to extract links."));
    return Outcome::NoLinks;
  }
  run_.myabort = 0;
  run_.isRunning = true;
  engine_.ControlsState(QStringLiteral("disable"));
  const QStringList lines = MemoLines(memoText);
  const int n = int(lines.size());
  port_.progress(n, 0);
  PinGrid.beginUpdate();

  QSet<QString> seen;
  for (int i = 0; i < n && run_.myabort != 1; ++i) {
    port_.status(2, QStringLiteral("Processing pin ") + QString::number(i + 1) + QStringLiteral(" of ") +
                        QString::number(n));
    QString line = MyTrim(lines.at(i));
    if (IsShortLink(line, shortlinkPrefix_)) {
      const ShortLinkAnswer followed = ResolveShortLink(line, pins_.fetcher());
      if (!followed.ok) {
        PinGrid.endUpdate();
        engine_.endWithoutRun();
        if (followed.result.error == FetchError::Aborted) {
          port_.status(2, QStringLiteral("Done"));
          return Outcome::Stopped;
        }
        port_.error(PageFailures::describe(followed.result, line));
        return Outcome::ShortLinkFailed;
      }
      line = followed.finalUrl;
    }
    const QString id = PinIdFromLine(line);
    if (seen.contains(id) || !IsPin(id)) continue;
    seen.insert(id);
    PinSearch::addPinRow(PinGrid, root_, id, rowHeight);
    ++rowsAdded_;
    port_.progress(n, rowsAdded_);
    if (rowsAdded_ % 25 == 0) port_.processEvents();
  }
  PinGrid.endUpdate();

  if (run_.myabort == 1) {
    engine_.endWithoutRun();
    port_.status(2, QStringLiteral("Done"));
    return Outcome::Stopped;
  }
  return pins_.PinSearchMoreData(PinGrid, QStringLiteral("NOT-EXTRACTED"), numThreads) ? Outcome::RunStarted
                                                                                      : Outcome::NoRun;
}

}  // namespace tessaly
