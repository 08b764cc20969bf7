/*
 * Turns each page's outcome in a page loop into either a status note or a final error on the port,
 * and decides when the loop must stop. failed() and unreadable() both go through giveUpOrNote,
 * which counts failures in a row, failed-or-empty pages in a row and failures overall, and keeps
 * the last text. succeeded() and brought() reset those counts, so a loop reports each page once as
 * failed, unreadable or succeeded, and then reports what each page that came brought. The retry
 * policy's wait callback and giveUpOrNote both set noted_, and succeeded() uses it to clear label
 * 3 only when a note of ours is there.
 */
#include "collectors/PageFailures.h"

#include "core/UserPort.h"

#include <QUrl>

namespace tessaly {

PageFailures::PageFailures(UserPort& port) : port_(port) {
  // Marks the note as ours so the next succeeded() clears the wait message from label 3.
  retry_.onWait = [this](int seconds) {
    noted_ = true;
    port_.status(3, waitNote(seconds));
  };
}

QString PageFailures::waitNote(int seconds) {
  return QStringLiteral("Pinterest asked to slow down: waiting %1 s").arg(seconds);
}

QString PageFailures::describe(const HttpResult& r, const QString& url) {
  switch (r.error) {
    case FetchError::None:
      return {};
    case FetchError::Http:
      // For example, status 429 with reason "Too Many Requests" gives "Pinterest answered 429 Too
      // Many Requests"; trimmed() drops the trailing space when the reason is empty.
      return (QStringLiteral("Pinterest answered %1 ").arg(r.status) + r.reason()).trimmed();
    case FetchError::Tls: {
      // Prefers the address after redirects, because that host presented the certificate; the
      // given url fills in when the final one names no host.
      QString host = QUrl(r.finalUrl.isEmpty() ? url : r.finalUrl).host();
      if (host.isEmpty()) host = QUrl(url).host();
      return QStringLiteral("The certificate of %1 was refused: ").arg(host) + r.message;
    }
    case FetchError::Timeout:
      if (r.proxyUnreachable) return r.message;
      return QStringLiteral("Could not reach Pinterest: ") + r.message;
    case FetchError::TooLarge:
      return QStringLiteral("Could not read Pinterest's answer: ") + r.message;
    case FetchError::Aborted:
      return QStringLiteral("Stopped");
    default:
      // Every error not listed above lands here, including Connect and InsecureRedirect, which
      // endsLoopAtOnce still treats as final.
      if (r.proxyUnreachable) return r.message;  // it names the proxy and where it was set
      return QStringLiteral("Could not reach Pinterest: ") + r.message;
  }
}

bool PageFailures::endsLoopAtOnce(const HttpResult& r) {
  switch (r.error) {
    case FetchError::Connect:
    case FetchError::Timeout:
    case FetchError::Tls:
    case FetchError::InsecureRedirect:
    case FetchError::Aborted:
      return true;
    case FetchError::Http:
      // An HTTP error ends the loop only when it is a rate-limited answer; any other status lets
      // the next page be tried.
      return r.rateLimited();
    default:
      return false;
  }
}

bool PageFailures::failed(const HttpResult& result) {
  // describe gets no url, so a certificate message can name only the host of the result's own
  // final address.
  return giveUpOrNote(describe(result), endsLoopAtOnce(result));
}

bool PageFailures::unreadable() {
  return giveUpOrNote(QStringLiteral("Could not read Pinterest's answer: it did not hold the expected data"), false);
}

void PageFailures::succeeded() {
  // Clears label 3 only when it holds our note, so a status set by someone else is left alone.
  if (noted_) port_.status(3, QString());
  noted_ = false;
  // quietInRow_ is left alone here, because a page that came but brought nothing still counts as
  // quiet; brought() decides that.
  inRow_ = 0;
}

bool PageFailures::brought(int newItems) {
  if (newItems > 0) {
    quietInRow_ = 0;
    return false;
  }
  // For example, three pages in a row with newItems 0 raise the count to 1, 2 and 3, and the third
  // returns true.
  return ++quietInRow_ >= maxInRow;
}

bool PageFailures::endedOnFailure() {
  if (inRow_ == 0) return false;
  // A non-zero inRow_ means the loop's last pages failed with no success after them, so the run is
  // reported as incomplete.
  port_.error(lastText_ + QStringLiteral(" (%1 of the last pages failed)").arg(inRow_));
  return true;
}

bool PageFailures::giveUpOrNote(const QString& text, bool atOnce) {
  // A failure also counts as a quiet page. For example, an empty page, then a failed page, then an
  // empty page reach 3 and end the loop.
  ++inRow_;
  ++quietInRow_;
  ++failedTotal_;
  lastText_ = text;
  if (atOnce) {
    port_.error(text);
    return true;
  }
  // Checked before the quiet count, so a run of pure failures gets the "failed" wording rather
  // than "failed or brought nothing".
  if (inRow_ >= maxInRow) {
    port_.error(text + QStringLiteral(" (%1 pages in a row failed)").arg(inRow_));
    return true;
  }
  if (quietInRow_ >= maxInRow) {
    port_.error(text + QStringLiteral(" (%1 pages in a row failed or brought nothing)").arg(quietInRow_));
    return true;
  }
  noted_ = true;
  port_.status(3, text + QStringLiteral("; trying the next page"));
  return false;
}

}  // namespace tessaly
