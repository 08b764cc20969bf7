/*
 * Reads one trends page with a single waiting GET and turns the fetcher's result into a
 * TrendsPage. It returns at once, without a request, once the run's stop flag is set.
 */
#include "trends/TrendsHttpLoader.h"

#include "core/HttpFetcher.h"
#include "core/RunState.h"
#include "core/UserAgents.h"

namespace tessaly {

TrendsHttpLoader::TrendsHttpLoader(const HttpFetcher& fetcher, const RunState& run) : fetcher_(fetcher), run_(run) {}

TrendsPage TrendsHttpLoader::load(const QString& url) {
  TrendsPage page;
  // A stopped run gives ok = false with endsRun still false, so the client counts a failed page.
  if (run_.myabort == 1) {
    page.message = QStringLiteral("Stopped");
    return page;
  }
  HttpRequest request = HttpRequest::get(url);
  request.headers << QByteArray("User-Agent: ") + UserAgents::random().toUtf8()
                  << QByteArrayLiteral("Accept: application/json, text/html;q=0.9, */*;q=0.8");
  request.compressed = true;
  request.maxRedirects = HttpFetcher::maxRedirects;
  request.maxBodyBytes = pageCap;
  const HttpResult r = fetcher_.sendWaiting(request);
  // The body is decoded even when the request failed, so the text may be partial.
  page.text = HttpFetcher::decodeBody(r.body, r.contentType);
  page.ok = r.ok();
  if (!page.ok) page.message = r.message.isEmpty() ? QStringLiteral("The trends site did not answer") : r.message;
  return page;
}

}  // namespace tessaly
