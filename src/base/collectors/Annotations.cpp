/*
 * Fills the annotation grid by three routes. A phrase search pages through pin results, a pin list
 * walks the given pins, and keywords or related interests add placeholder rows. Each route then
 * hands the grid to a RunEngine pass of TOPICS requests that fills rows from interest pages.
 * walkPins fetches each pin's detail page and then its annotations' interest pages through a
 * FetchAhead, which keeps requests queued ahead of the one being read. begin() sets shared members
 * (busy_, passes_, rowsAdded_, grid_, numThreads_) that the end of a pass reads. The extra-pass
 * flag in ToolState lets passEnded run one more pass over rows with zero or unknown volume before
 * finishIdle reports the run idle.
 */
#include "collectors/Annotations.h"

#include "collectors/PageFailures.h"
#include "collectors/PinLinks.h"
#include "core/HttpFetcher.h"
#include "core/JsonPath.h"
#include "core/ParsedAnswer.h"
#include "core/PinterestRequests.h"
#include "core/RunState.h"
#include "core/TextHelpers.h"
#include "core/Texts.h"
#include "core/UserAgents.h"
#include "core/UserPort.h"
#include "engine/RowCleanup.h"
#include "engine/RunEngine.h"
#include "table/CellMarkup.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "tools/ToolState.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <memory>

namespace tessaly {

namespace {

// These column titles are used both to write cells and to find columns with ColExists, so one
// change here moves both.
const QString kAnnotation = QStringLiteral("Annotation");
const QString kWordCount = QStringLiteral("Word Count");
const QString kCharCount = QStringLiteral("Character Count");
const QString kVolume = QStringLiteral("Search Volume");
const QString kFollowers = QStringLiteral("Follower Count");
const QString kUpdated = QStringLiteral("Last Updated");
const QString kId = QStringLiteral("Annotation Id");
const QString kTree = QStringLiteral("Category Tree");
const QString kLink = QStringLiteral("Link");

// An empty count shows as "0" rather than staying blank.
QString countCell(const QString& raw) { return raw.isEmpty() ? QStringLiteral("0") : InsertNumberCommas(raw); }

// "Mar 4, 2024", in English whatever the user's locale, read in UTC so a file reads the same
// everywhere.
QString updateCell(const QString& raw) {
  bool ok = false;
  const qint64 secs = raw.toLongLong(&ok);
  // A value that is not a whole number of seconds shows as not found.
  if (!ok) return notFoundText;
  return QLocale::c().toString(QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc()),
                               QStringLiteral("MMM d, yyyy"));
}

// For example, "/ideas/shoes/123/" gives "123". A text without '/' comes back whole, trimmed.
QString lastSegment(QString address) {
  while (address.endsWith(QLatin1Char('/'))) address.chop(1);
  return address.mid(address.lastIndexOf(QLatin1Char('/')) + 1).trimmed();
}

// These rows are added before their interest page is read. Every cell except the name, and for
// related interests the id and link, reads not-extracted until a TOPICS pass fills it.
AnnotationCells placeholderCells(const QString& name, const QString& id = notExtractedText,
                                 const QString& link = notExtractedText) {
  return {{kAnnotation, name},         {kWordCount, notExtractedText}, {kCharCount, notExtractedText},
          {kVolume, notExtractedText}, {kFollowers, notExtractedText}, {kUpdated, notExtractedText},
          {kId, id},                   {kTree, notExtractedText},      {kLink, link}};
}

}  // namespace

// Carries state across the walkPins calls of one search. It holds the FetchAhead shared by all
// pages, and nextPin, the offset that keeps the fetch keys of successive pages apart.
struct Annotations::PinWalk {
  std::unique_ptr<FetchAhead> ahead;
  int nextPin = 0;
  qint64 timeStamp = 0;
};

Annotations::Annotations(RunState& run, ToolState& state, const Hosts& hosts, const HttpFetcher& fetcher,
                         RunEngine& engine, UserPort& port)
    : run_(run), state_(state), hosts_(hosts), fetcher_(fetcher), engine_(engine), port_(port),
      root_(hosts.pinterest), shortlinkPrefix_(hosts.shortlinkPrefix) {
  while (root_.endsWith(QLatin1Char('/'))) root_.chop(1);
}

HttpRequest Annotations::scrapeRequest(const QString& curl) const {
  HttpRequest request = HttpRequest::get(curl);
  request.headers = HttpFetcher::workerHeaders(root_, UserAgents::random());
  request.compressed = true;
  request.maxRedirects = HttpFetcher::maxRedirects;
  request.abortFlag = &run_.myabort;
  return request;
}

QString Annotations::PinterestScrape(const QString& curl, bool insertUrl) const {
  const HttpResult r = fetcher_.sendWaiting(scrapeRequest(curl));
  // A 404 is told apart from other failures: a missing page gives "NOTFOUND", and any other
  // failure gives an empty text.
  if (r.error == FetchError::Http && r.status == 404) return QStringLiteral("NOTFOUND");
  if (!r.ok()) return {};
  const QString body = HttpFetcher::decodeBody(r.body, r.contentType);
  // With insertUrl, the final address after redirects is put in front of the body, separated by
  // '|'.
  return insertUrl ? r.finalUrl + QLatin1Char('|') + body : body;
}

QList<PinAnnotation> Annotations::PinAnnotationList(const QString& pinAnswer) const {
  QList<PinAnnotation> list;
  const ParsedAnswer parsed(pinAnswer);
  // The service writes this list as an object whose members are the annotations; an array of the
  // same entries reads the same.
  for (const ParsedAnswer& item :
       parsed.entries(QStringLiteral("resource_response|data|pin_join|annotations_with_links"))) {
    const QString name = item.memberText(QStringLiteral("name"));
    const QString url = item.memberText(QStringLiteral("url"));
    if (name.isEmpty() || url.isEmpty()) continue;
    // Urls with and without a leading '/' are both joined to the root with exactly one '/' between
    // them.
    list.append({name, root_ + (url.startsWith(QLatin1Char('/')) ? url : QLatin1Char('/') + url)});
  }
  // An object's members come in whatever order the service wrote them that time; the pin's own
  // ranked list of annotation names is an array and keeps its order, so rows follow that list.
  // Names it does not hold come after, as written.
  QHash<QString, qsizetype> rank;
  const QList<ParsedAnswer> ranked = parsed.items(QStringLiteral("resource_response|data|pin_join|visual_annotation"));
  // Each ranked name maps to its position; a name listed twice keeps its later position, because
  // insert replaces the value.
  for (qsizetype i = 0; i < ranked.size(); ++i) rank.insert(ranked.at(i).text(), i);
  if (!rank.isEmpty())
    std::stable_sort(list.begin(), list.end(), [&rank](const PinAnnotation& a, const PinAnnotation& b) {
      // Names missing from the ranking get rank.size(), which places them after every ranked name,
      // and stable_sort keeps them in written order. For example, the ranking [b, a] with the list
      // a, c, b gives b, a, c.
      return rank.value(a.name, rank.size()) < rank.value(b.name, rank.size());
    });
  return list;
}

namespace {

// The interest object of an answer, or an invalid object when the answer names no interest. A
// "data" object with neither the interest's id nor its name (an empty object, say) tells nothing
// about it, so its figures are unknown, not zero, and the row it would fill is a failed one.
ParsedAnswer interestOf(const ParsedAnswer& parsed) {
  const ParsedAnswer data = parsed.node(QStringLiteral("resource_response|data"));
  if (!data.isObject()) return {};
  if (data.memberText(QStringLiteral("id")).isEmpty() &&
      data.memberText(QStringLiteral("seo_canonical_display_name")).isEmpty())
    return {};
  return data;
}

}  // namespace

// Decides whether a row counts as filled or failed, for both the walk callbacks and the TOPICS
// insert.
bool Annotations::HasInterestData(const QString& answer) { return interestOf(ParsedAnswer(answer)).isValid(); }

AnnotationCells Annotations::ListedCells(const QString& answer, const QString& listName) const {
  AnnotationCells cells = InterestCells(answer, listName);
  // The interest page may give another display name, but listed rows keep the name the pin used
  // and recount its words and characters.
  for (auto& [title, value] : cells) {
    if (title == kAnnotation) value = listName;
    else if (title == kWordCount) value = GetWordCountStr(listName);
    else if (title == kCharCount) value = QString::number(listName.size());
  }
  return cells;
}

AnnotationCells Annotations::InterestCells(const QString& answer, const QString& fallbackName) const {
  const ParsedAnswer data = interestOf(ParsedAnswer(answer));
  // An answer that says nothing about the interest (even a JSON object) is a failed one: its
  // figures are unknown, not zero.
  if (!data.isValid()) {
    // A fallback of notGivenText means no name is known, so the word and character counts read not
    // found as well.
    const bool named = fallbackName != notGivenText;
    return {{kAnnotation, fallbackName},
            {kWordCount, named ? GetWordCountStr(fallbackName) : notFoundText},
            {kCharCount, named ? QString::number(fallbackName.size()) : notFoundText},
            {kVolume, notFoundText},
            {kFollowers, notFoundText},
            {kUpdated, notFoundText},
            {kId, notFoundText},
            {kTree, notFoundText},
            {kLink, notFoundText}};
  }
  QString name = data.memberText(QStringLiteral("seo_canonical_display_name"));
  // Without a display name the fallback names the row; an empty fallback gives notGivenText.
  if (name.isEmpty()) name = fallbackName.isEmpty() ? notGivenText : fallbackName;
  // Names written through this path are always lower case, whatever the answer or the fallback
  // held.
  name = name.toLower();
  const QString id = data.memberText(QStringLiteral("id"));
  QStringList crumbs;
  for (const ParsedAnswer& crumb : data.items(QStringLiteral("seo_breadcrumbs"))) {
    const QString crumbName = crumb.memberText(QStringLiteral("name"));
    // Breadcrumbs without a name are skipped.
    if (crumbName.isEmpty()) continue;
    crumbs << markupLink(root_ + crumb.memberText(QStringLiteral("url")), crumbName);
  }
  const ParsedAnswer meta = data.node(QStringLiteral("page_metadata"));
  const QString canonical = meta.isObject() ? meta.memberText(QStringLiteral("canonical_url")) : QString();
  return {{kAnnotation, name},
          {kWordCount, GetWordCountStr(name)},
          {kCharCount, QString::number(name.size())},
          {kVolume, countCell(data.memberText(QStringLiteral("internal_search_count")))},
          {kFollowers, countCell(data.memberText(QStringLiteral("follower_count")))},
          {kUpdated, updateCell(data.memberText(QStringLiteral("update_time")))},
          {kId, id.isEmpty() ? notGivenText : id},
          {kTree, crumbs.isEmpty() ? notGivenText : crumbs.join(QStringLiteral(" > "))},
          {kLink, canonical.isEmpty() ? notGivenText : root_ + canonical}};
}

void Annotations::WriteCells(ResultsTable& grid, int row, const AnnotationCells& cells) {
  grid.beginUpdate();
  for (const auto& [title, value] : cells) InsertToGridFNC(grid, value, title, row);
  grid.endUpdate();
}

int Annotations::TakeRow(ResultsTable& grid) {
  // Row 1 counts as used when any cell from column 1 on holds text; column 0 is not looked at.
  const bool rowOneUsed = [&] {
    if (grid.rowCount() < 2) return false;
    for (int c = 1; c < grid.colCount(); ++c)
      if (!grid.cell(c, 1).trimmed().isEmpty()) return true;
    return false;
  }();
  // With fewer than two rows, a row is added. With two or more rows and row 1 blank, row 1 is
  // reused. Otherwise a new row is appended.
  const int row = grid.rowCount() > 1 && rowOneUsed ? grid.addRow() : (grid.rowCount() < 2 ? grid.addRow() : 1);
  // Every taken row gets an unticked check box, a reused row 1 included.
  grid.addCheckBox(row, false);
  return row;
}

RowOutcome Annotations::InsertTopicThread(ResultsTable& grid, int row, const ThreadAnswer& answer) {
  DeletePageExtracting(grid, row);
  const int col = ColExists(grid, kAnnotation);
  // Without the annotation column, the current name reads as notGivenText, which InterestCells
  // treats as no name known.
  const QString current = col > 0 ? grid.cell(col, row).trimmed() : notGivenText;
  const QString body = answer.ok ? answer.body : QString();
  // A failed request is read as an empty body, so HasInterestData decides the fill for both
  // failures and bad answers.
  const bool filled = HasInterestData(body);
  // A phrase typed by the user names the row until the interest page names it.
  WriteCells(grid, row, InterestCells(body, filled ? QString() : current));
  if (filled) return RowOutcome::Filled;
  // The outcomes are checked in order. A fill comes first, then 404, then 429 and 503 as rate
  // limits, then an answer that arrived without interest data. A request that did not succeed is
  // NotReached when aborted and RequestFailed otherwise.
  if (answer.httpStatus == 404) return RowOutcome::PageNotFound;
  if (answer.httpStatus == 429 || answer.httpStatus == 503) return RowOutcome::RateLimited;
  if (answer.ok) return RowOutcome::BadAnswer;
  return answer.error == FetchError::Aborted ? RowOutcome::NotReached : RowOutcome::RequestFailed;
}

RunKind Annotations::runKind() {
  RunKind k;
  k.kind = QStringLiteral("TOPICS");
  k.mediaColumn = kAnnotation;
  k.noun = QStringLiteral("Annotation");
  // The prepared answer is not used by this run kind.
  k.insert = [this](ResultsTable& grid, int row, const ThreadAnswer& answer, const PreparedAnswer*) {
    return InsertTopicThread(grid, row, answer);
  };
  k.insertHandlesFailure = true;
  k.deleteNotGivenAtEnd = false;
  // Each finished TOPICS pass goes through passEnded, which may start the extra pass.
  k.afterRun = [this] { passEnded(); };
  return k;
}

void Annotations::begin() {
  busy_ = true;
  // -1 means no extra pass has started in this run.
  passesBeforeExtra_ = -1;
  rowsAdded_ = 0;
  passes_ = 0;
  requestsSent_ = 0;
  // Clears the abort flag and marks the run as running before any request is sent.
  run_.myabort = 0;
  run_.isRunning = true;
  engine_.ControlsState(QStringLiteral("disable"));
}

RunStart Annotations::finishIdle(RunStart outcome) {
  if (passes_ == 0) {
    // No TOPICS pass started, so the engine is told the run ended without one, and the status says
    // Done here.
    engine_.endWithoutRun();
    port_.status(2, QStringLiteral("Done"));
  }
  // onIdle_ runs once per busy stretch, because a second finishIdle finds busy_ false and skips
  // it.
  const bool wasBusy = busy_;
  busy_ = false;
  if (wasBusy && onIdle_) onIdle_();
  return outcome;
}

void Annotations::passEnded() {
  // The extra pass runs only once. The flag is cleared before that pass starts, so its own end
  // comes back here with again false. It also needs no Stop and a grid to work on.
  const bool again = state_.doExtraAnnotationExtract && run_.myabort != 1 && grid_;
  state_.doExtraAnnotationExtract = false;
  if (again) {
    // Records how many passes came before the extra one, so the end can tell an extra pass's
    // summary from the main pass's.
    passesBeforeExtra_ = passes_;
    TopicSearchMoreData(*grid_, QStringLiteral("EXTRA"), numThreads_);
    return;
  }
  // The engine's summary is of the last pass alone; a user reading "Filled 1 of 1 row" under
  // fifty rows needs to know which pass it speaks of.
  if (passesBeforeExtra_ >= 0 && passes_ > passesBeforeExtra_)
    port_.status(3, QStringLiteral("Extra pass for zero search volumes: ") + engine_.lastSummary().text());
  // Reset so that a later run does not take its own pass for an extra one.
  passesBeforeExtra_ = -1;
  finishIdle(RunStart::Ended);
}

RunStart Annotations::handOver(ResultsTable& grid, int numThreads) {
  // Nothing was added, so there is nothing to fill and the run ends without a pass.
  if (rowsAdded_ == 0) return finishIdle(RunStart::Ended);
  // The pass started here covers rows whose volume reads 0 or not found, and the flag lets
  // passEnded run one more such pass after it.
  state_.doExtraAnnotationExtract = true;
  return TopicSearchMoreData(grid, QStringLiteral("EXTRA"), numThreads);
}

bool Annotations::walkPins(PinWalk& walk, const QStringList& pinIds,
                           const std::function<bool(const PinAnnotation&, const QString&)>& onInterest,
                           const std::function<void(int, int)>& onPin) {
  // base offsets this call's keys by the pins of earlier calls, so the keys of one page never
  // collide with those of an earlier page in the shared FetchAhead.
  const int base = walk.nextPin;
  const int n = int(pinIds.size());
  walk.nextPin += n;
  FetchAhead& ahead = *walk.ahead;
  auto pinUrl = [&](int i) { return PinDetailUrl(root_, pinIds.at(i), walk.timeStamp); };
  auto text = [](const HttpResult& r) { return r.ok() ? HttpFetcher::decodeBody(r.body, r.contentType) : QString(); };
  auto interestUrls = [&](const QList<PinAnnotation>& list) {
    QStringList urls;
    for (const PinAnnotation& a : list) {
      const QString id = InterestIdFromAddress(a.address);
      const QString interest = id.isEmpty() ? InterestTextOf(a.name) : id;
      // An interest is asked for by the id in its address, or, when the address holds none, by the
      // text made from its name.
      urls << InterestUrl(root_, interest, a.address, walk.timeStamp);
    }
    return urls;
  };
  // Pins whose answers came early have their interest requests sent too; keys keep them behind
  // every request of the pins before them.
  QSet<int> listedAhead;
  auto lookAhead = [&](int current) {
    // Looks no further than the FetchAhead's limit. A pin's interest requests are queued here
    // once, and only when its detail answer is already ready.
    for (int k = current + 1; k < n && k <= current + ahead.limit(); ++k) {
      if (listedAhead.contains(k)) continue;
      // Key {pin, 0} is the pin's detail page, and {pin, j + 1} is its j-th interest page.
      const HttpResult* early = ahead.ready({base + k, 0});
      if (!early) continue;
      listedAhead.insert(k);
      const QStringList urls = interestUrls(PinAnnotationList(text(*early)));
      for (int j = 0; j < urls.size(); ++j) ahead.want({base + k, j + 1}, urls.at(j));
    }
  };
  for (int i = 0; i < n; ++i) {
    if (run_.myabort == 1) return false;
    // Queues the detail pages of this pin and of up to limit pins after it.
    for (int k = i; k < n && k <= i + ahead.limit(); ++k) ahead.want({base + k, 0}, pinUrl(k));
    const QString pin = text(ahead.take({base + i, 0}, pinUrl(i)));
    // Stop is checked again after each wait, so a Stop during a long wait ends the walk before the
    // answer is used.
    if (run_.myabort == 1) return false;
    const QList<PinAnnotation> list = PinAnnotationList(pin);
    const QStringList urls = interestUrls(list);
    for (int j = 0; j < urls.size(); ++j) ahead.want({base + i, j + 1}, urls.at(j));
    lookAhead(i);
    if (onPin) onPin(i, int(urls.size()));
    // Lets the interface handle its events between a pin's detail and its interests.
    port_.processEvents();
    for (int j = 0; j < urls.size(); ++j) {
      if (run_.myabort == 1) return false;
      const QString interest = text(ahead.take({base + i, j + 1}, urls.at(j)));
      // requestsSent_ follows the FetchAhead's count as the walk goes.
      requestsSent_ = ahead.sent();
      if (run_.myabort == 1) return false;
      // A false return from onInterest ends the whole walk, for example when the search has
      // reached its total.
      if (!onInterest(list.at(j), interest)) return false;
      lookAhead(i);
    }
  }
  requestsSent_ = ahead.sent();
  return true;
}

RunStart Annotations::TopicSearchBtnClick(ResultsTable& grid, const QString& phrase,
                                                      const QString& scope, int total, int numThreads) {
  const QString query = phrase.trimmed();
  if (query.isEmpty()) {
    port_.warning(QStringLiteral("Enter a search phrase"));
    return RunStart::Refused;
  }
  // Any scope other than "videos" searches pins.
  const QString where = scope == QLatin1String("videos") ? QStringLiteral("videos") : QStringLiteral("pins");
  begin();
  grid_ = &grid;
  numThreads_ = numThreads;
  port_.progress(total, 0);
  PinWalk walk;
  walk.timeStamp = PinterestTimeStamp();
  // Every request of the walk is built by scrapeRequest, so each carries the same headers and the
  // run's abort flag.
  walk.ahead = std::make_unique<FetchAhead>(fetcher_, [this](const QString& u) { return scrapeRequest(u); },
                                            numThreads);
  const int annCol = ColExists(grid, kAnnotation);
  PageFailures failures(port_);
  QString bookmark;
  QSet<QString> seenPins;
  QSet<QString> seenBookmarks;
  int page = 0;
  auto onInterest = [&](const PinAnnotation& a, const QString& answer) {
    if (!HasInterestData(answer)) return true;  // a failed request adds nothing
    // The row is named as the pin lists the annotation; the duplicate test compares that name
    // exactly, and only a later fill from the interest page lower-cases it.
    if (CheckNoDuplicateIndex(grid, a.name, annCol)) {
      const AnnotationCells cells = ListedCells(answer, a.name);
      WriteCells(grid, TakeRow(grid), cells);
      ++rowsAdded_;
      port_.status(3, QStringLiteral("Annotation ") + QString::number(rowsAdded_) + QStringLiteral(" of ") +
                          QString::number(total));
      port_.progress(total, rowsAdded_);
    }
    // Returning false once the total is reached stops the walk in the middle of a pin.
    return rowsAdded_ < total;
  };
  while (rowsAdded_ < total) {
    if (run_.myabort == 1) return finishIdle(RunStart::Stopped);
    // Each page may mean hundreds of pin and interest requests: say where the search is.
    port_.status(2, QStringLiteral("Processing: ") + QString::number(rowsAdded_) + QStringLiteral(" of ") +
                        QString::number(total) + QStringLiteral(" annotations, page ") + QString::number(++page) +
                        QStringLiteral(", ") + QString::number(seenPins.size()) + QStringLiteral(" pins read"));
    // The search page is fetched with the retry policy of PageFailures, which also keeps count of
    // failed pages across the loop.
    const HttpResult fetched =
        fetcher_.fetchPage(PinSearchUrl(root_, query, where, bookmark, walk.timeStamp), &failures.retryPolicy());
    // A 404 for the search itself means there are no results; the loop ends and whatever was added
    // so far is handed over.
    if (fetched.error == FetchError::Http && fetched.status == 404) {
      port_.warning(QStringLiteral("No results were found. Try a different search phrase"));
      break;
    }
    if (fetched.error == FetchError::Aborted || run_.myabort == 1) return finishIdle(RunStart::Stopped);
    if (!fetched.ok()) {
      // When failures.failed rules the failures final, rows already added still go to the fill
      // pass and otherwise the run fails. Below that point the same bookmark is asked again.
      if (failures.failed(fetched)) return rowsAdded_ > 0 ? handOver(grid, numThreads) : finishIdle(RunStart::Failed);
      continue;
    }
    const ParsedAnswer parsed(HttpFetcher::decodeBody(fetched.body, fetched.contentType));
    if (!parsed.node(QStringLiteral("resource_response")).isObject()) {
      // An answer without a resource_response object counts as unreadable, under the same rule.
      if (failures.unreadable()) return rowsAdded_ > 0 ? handOver(grid, numThreads) : finishIdle(RunStart::Failed);
      continue;
    }
    failures.succeeded();
    QStringList ids;
    for (const ParsedAnswer& item : parsed.items(QStringLiteral("resource_response|data|results"))) {
      const QString id = item.memberText(QStringLiteral("id"));
      // Pins seen on earlier pages are skipped so that their annotations are not read twice.
      if (id.isEmpty() || seenPins.contains(id) || !IsPinItem(item)) continue;
      seenPins.insert(id);
      ids << id;
    }
    const int before = rowsAdded_;
    // The walk's return value is not needed: false means either the total was reached or a Stop,
    // and the Stop is checked next.
    walkPins(walk, ids, onInterest);
    if (run_.myabort == 1) return finishIdle(RunStart::Stopped);
    // Three pages in a row that fail or bring no new annotation end the search rather than
    // asking forever.
    const bool idle = failures.brought(rowsAdded_ - before);
    const QString next = parsed.value(QStringLiteral("resource_response|bookmark"));
    // The search ends on a page with no new pins, after idle pages, on a missing or final
    // bookmark, or on a bookmark seen before, which would repeat pages.
    if (ids.isEmpty() || idle || next == notGivenText || next.isEmpty() ||
        next.endsWith(QLatin1String("-end-")) || seenBookmarks.contains(next))
      break;
    seenBookmarks.insert(next);
    bookmark = next;
  }
  return handOver(grid, numThreads);
}

RunStart Annotations::TopicExtractFromPinsBtnClick(ResultsTable& grid, const QString& memoText,
                                                               int numThreads) {
  QStringList ids;
  QSet<QString> seen;
  QStringList lines;
  // Blank lines are dropped and the rest trimmed.
  for (const QString& line : MemoLines(memoText))
    if (!MyTrim(line).isEmpty()) lines << MyTrim(line);
  // Short links are followed only once the run is on, so "Stop" reaches them.
  if (lines.isEmpty()) {
    port_.warning(QStringLiteral("There are no pin links provided. Enter one pin link per line."));
    return RunStart::Refused;
  }
  begin();
  grid_ = &grid;
  numThreads_ = numThreads;
  for (QString line : lines) {
    if (run_.myabort == 1) return finishIdle(RunStart::Stopped);
    if (IsShortLink(line, shortlinkPrefix_)) {
      // A short link that does not resolve is skipped.
      const ShortLinkAnswer followed = ResolveShortLink(line, fetcher_);
      if (!followed.ok) continue;  // a link that leads nowhere names no pin
      line = followed.finalUrl;
    }
    const QString id = PinIdFromLine(line);
    // Ids are kept once regardless of letter case, with the first spelling kept.
    if (id.isEmpty() || seen.contains(id.toLower())) continue;
    seen.insert(id.toLower());
    ids << id;
  }
  if (ids.isEmpty()) {
    port_.warning(QStringLiteral("There are no pin links provided. Enter one pin link per line."));
    // begin() has already run here, so the refusal goes through finishIdle to leave the busy
    // state.
    return finishIdle(RunStart::Refused);
  }
  const int n = int(ids.size());
  port_.progress(n, 0);
  PinWalk walk;
  walk.timeStamp = PinterestTimeStamp();
  walk.ahead = std::make_unique<FetchAhead>(fetcher_, [this](const QString& u) { return scrapeRequest(u); },
                                            numThreads);
  // onPin resets j and m for each pin, so the status counts annotations within the current pin.
  int j = 0;
  int m = 0;
  auto onPin = [&](int i, int annotations) {
    port_.status(2, QStringLiteral("Pin ") + QString::number(i + 1) + QStringLiteral(" of ") + QString::number(n));
    port_.progress(n, i + 1);
    j = 0;
    m = annotations;
  };
  // Unlike the search, every pin's annotations get rows of their own, shared ones included.
  walkPins(
      walk, ids,
      [&](const PinAnnotation& a, const QString& answer) {
        port_.status(3, QStringLiteral("Annotation ") + QString::number(++j) + QStringLiteral(" of ") +
                            QString::number(m));
        if (!HasInterestData(answer)) return true;
        WriteCells(grid, TakeRow(grid), ListedCells(answer, a.name));
        ++rowsAdded_;
        // Always true: the walk goes through every pin.
        return true;
      },
      onPin);
  if (run_.myabort == 1) return finishIdle(RunStart::Stopped);
  port_.progress(n, n);
  port_.status(2, QStringLiteral("Done"));
  return handOver(grid, numThreads);
}

RunStart Annotations::TopicsKeywordsExtractBtnClick(ResultsTable& grid, const QString& memoText,
                                                                int numThreads) {
  const QStringList lines = MemoLines(memoText);
  // A memo that holds only blanks is refused before the run begins.
  if (MyTrim(memoText).isEmpty()) {
    port_.information(QStringLiteral("Enter at least one keyword"));
    return RunStart::Refused;
  }
  begin();
  grid_ = &grid;
  numThreads_ = numThreads;
  port_.progress(int(lines.size()), 0);
  port_.status(2, QString());
  port_.status(3, QString());
  const int annCol = ColExists(grid, kAnnotation);
  grid.beginUpdate();
  for (const QString& line : lines) {
    // Keywords are lower-cased and trimmed, and those already in the annotation column are
    // skipped, so a keyword typed twice gets one row.
    const QString phrase = MyTrim(line.toLower());
    if (phrase.isEmpty() || !CheckNoDuplicateIndex(grid, phrase, annCol)) continue;
    WriteCells(grid, TakeRow(grid), placeholderCells(phrase));
    ++rowsAdded_;
  }
  grid.endUpdate();
  // Every keyword was blank or a duplicate, so no pass is started.
  if (rowsAdded_ == 0) {
    port_.information(QStringLiteral("All keywords are already in the data grid."));
    return finishIdle(RunStart::Refused);
  }
  // Unlike the search, the first pass here is NOT-EXTRACTED, and the flag asks for an EXTRA pass
  // over zero volumes after it.
  state_.doExtraAnnotationExtract = true;
  return TopicSearchMoreData(grid, QStringLiteral("NOT-EXTRACTED"), numThreads);
}

RunStart Annotations::GetRelatedTopicsBtnClick(ResultsTable& grid, int numThreads) {
  return related(grid, numThreads, false);
}

RunStart Annotations::GetAdditionsTopicsBtnClick(ResultsTable& grid, int numThreads) {
  return related(grid, numThreads, true);
}

RunStart Annotations::related(ResultsTable& grid, int numThreads, bool additions) {
  if (isGridEmpty(grid)) {
    port_.warning(QStringLiteral("No data in the data grid. You must first generate a list of annotations before "
                                 "extracting related videos."));
    return RunStart::Refused;
  }
  QList<int> ticked;
  // Rows are read from 1 on; row 0 is never taken as a data row.
  for (int r = 1; r < grid.rowCount(); ++r)
    if (grid.isChecked(r)) ticked << r;
  if (ticked.isEmpty()) {
    port_.warning(QStringLiteral("No rows are selected. You must click the checkboxes in the first colum for the "
                                 "annotations you want to extract related annotations for."));
    return RunStart::Refused;
  }
  begin();
  grid_ = &grid;
  numThreads_ = numThreads;
  const int total = int(ticked.size());
  port_.progress(total, 0);
  const int annCol = ColExists(grid, kAnnotation);
  const int idCol = ColExists(grid, kId);
  const int linkCol = ColExists(grid, kLink);
  QSet<QString> known;
  for (int r = 1; r < grid.rowCount(); ++r)
    if (annCol > 0) known.insert(grid.cell(annCol, r).toLower());
  // Additions read the pivot list with its own key names, and related interests read the related
  // list.
  const QString array = additions ? QStringLiteral("ideas_klp_pivots") : QStringLiteral("seo_related_interests");
  const QString nameKey = additions ? QStringLiteral("pivot_full_name") : QStringLiteral("name");
  const QString urlKey = additions ? QStringLiteral("pivot_url") : QStringLiteral("url");
  const qint64 timeStamp = PinterestTimeStamp();
  int k = 0;
  for (int row : ticked) {
    if (run_.myabort == 1) return finishIdle(RunStart::Stopped);
    port_.status(3, QStringLiteral("Extracting related annotations: ") + QString::number(++k) +
                        QStringLiteral(" of ") + QString::number(total));
    const QString name = annCol > 0 ? grid.cell(annCol, row).trimmed() : QString();
    const QString id = idCol > 0 ? grid.cell(idCol, row) : QString();
    QString interest;
    QString source;
    // A row with an annotation id asks by that id, using its link's path from "/ideas/" on, or a
    // path built from the id. A row without one asks by the text made from its name, with a path
    // holding CreateRandomStringNumber(12).
    if (IsAnnotationId(id)) {
      interest = id.trimmed();
      const QString link = linkCol > 0 ? grid.cell(linkCol, row) : QString();
      const qsizetype at = link.indexOf(QLatin1String("/ideas/"));
      source = at >= 0 ? link.mid(at) : QStringLiteral("/ideas/") + interest + QLatin1Char('/');
    } else {
      interest = InterestTextOf(name);
      source = QStringLiteral("/ideas/") + interest + QLatin1Char('/') + CreateRandomStringNumber(12) +
               QLatin1Char('/');
    }
    const ParsedAnswer parsed(PinterestScrape(InterestUrl(root_, interest, source, timeStamp)));
    for (const ParsedAnswer& item : parsed.items(QStringLiteral("resource_response|data|") + array)) {
      const QString found = item.memberText(nameKey);
      const QString path = item.memberText(urlKey);
      if (found.isEmpty() || known.contains(found.toLower())) continue;
      known.insert(found.toLower());
      // Without a path, both the id and the link read not given. For example, the path
      // "/ideas/shoes/123/" gives the id "123".
      const QString address = path.isEmpty() ? notGivenText : root_ + path;
      const QString foundId = path.isEmpty() ? notGivenText : lastSegment(path);
      WriteCells(grid, TakeRow(grid), placeholderCells(found, foundId, address));
      ++rowsAdded_;
    }
    port_.progress(total, k);
    // Lets the interface handle its events between ticked rows.
    port_.processEvents();
  }
  if (run_.myabort == 1) return finishIdle(RunStart::Stopped);
  if (rowsAdded_ == 0) {
    port_.information(additions ? QStringLiteral("No additional attached words were found for the selected annotations.")
                                : QStringLiteral("No related annotation keywords were found for the selected annotations."));
    return finishIdle(RunStart::Refused);
  }
  state_.doExtraAnnotationExtract = true;
  return TopicSearchMoreData(grid, QStringLiteral("NOT-EXTRACTED"), numThreads);
}

QList<int> Annotations::TopicRows(const ResultsTable& grid, const QString& dtype, const QList<QPoint>& highlighted) {
  // ZERO and EXTRA both pick rows whose volume reads "0" or not found; without a volume column no
  // row is picked.
  if (dtype == QLatin1String("ZERO") || dtype == QLatin1String("EXTRA")) {
    QList<int> rows;
    const int col = ColExists(grid, kVolume);
    for (int r = 1; col > 0 && r < grid.rowCount(); ++r) {
      const QString v = grid.cell(col, r).trimmed();
      if (v == QLatin1String("0") || v == notFoundText) rows << r;
    }
    return rows;
  }
  // Every other type leaves the choice of rows to ChooseRunRows.
  return ChooseRunRows(grid, dtype, highlighted);
}

RunStart Annotations::TopicSearchMoreData(ResultsTable& grid, const QString& dtype, int numThreads,
                                                      const QList<QPoint>& highlighted) {
  // busy_ is set here as well, because handOver and passEnded reach this method without begin().
  busy_ = true;
  grid_ = &grid;
  numThreads_ = numThreads;
  // An empty grid clears the extra-pass flag, so no later pass is asked for.
  if (!engine_.checkGridHasData(grid)) {
    state_.doExtraAnnotationExtract = false;
    return finishIdle(RunStart::Refused);
  }
  const int annCol = ColExists(grid, kAnnotation);
  const int idCol = ColExists(grid, kId);
  const qint64 timeStamp = PinterestTimeStamp();
  QStringList entries;
  for (int row : TopicRows(grid, dtype, highlighted)) {
    const QString name = annCol > 0 ? grid.cell(annCol, row) : QString();
    const QString id = idCol > 0 ? grid.cell(idCol, row) : QString();
    // Each queue entry pairs the detail url for the row's name and id with the row it fills.
    entries << RunEngine::queueEntry(TopicDetailUrl(root_, name, id, CreateRandomStringNumber(12), timeStamp), row);
  }
  // An extra pass with no matching rows ends at once through passEnded, which may finish the run;
  // busy_ then tells whether anything is still running.
  if (entries.isEmpty() && dtype == QLatin1String("EXTRA")) {
    passEnded();
    return busy_ ? RunStart::Running : RunStart::Ended;
  }
  if (!engine_.startRun(grid, QStringLiteral("TOPICS"), entries, numThreads, QStringLiteral("No rows found in the data grid."))) {
    state_.doExtraAnnotationExtract = false;
    return finishIdle(RunStart::Refused);
  }
  // passes_ counts started passes; finishIdle writes Done itself only when none started.
  ++passes_;
  return RunStart::Running;
}

}  // namespace tessaly
