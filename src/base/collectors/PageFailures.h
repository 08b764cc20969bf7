#pragma once
// How a page loop (search, category feed, pin and board feeds, short links) tells a failed page
// from an empty one: it names what failed through the port and decides when to give up — at once
// when Pinterest cannot be reached or keeps asking to slow down, after three pages in a row that
// failed or brought nothing new otherwise.
#include "core/HttpFetcher.h"

#include <QString>

namespace tessaly {

class UserPort;

class PageFailures {
public:
  static constexpr int maxInRow = 3;

  explicit PageFailures(UserPort& port);
  PageFailures(const PageFailures&) = delete;
  PageFailures& operator=(const PageFailures&) = delete;

  // A page whose request failed. True when the loop must end; the port has then been told with
  // an error message, otherwise with a status note (label 3).
  bool failed(const HttpResult& result);
  // A page that came but did not hold the expected data.
  bool unreadable();
  void succeeded();
  // After a page that came: how many items it brought that the loop had not seen. True when this
  // was the third page in a row to bring nothing (empty or failed): the loop must end, quietly.
  bool brought(int newItems);
  int inRow() const { return inRow_; }
  // Pages that failed or were unreadable over the whole loop, and the last reason.
  int failedTotal() const { return failedTotal_; }
  const QString& lastFailure() const { return lastText_; }
  // For a loop that ran out of pages while its last ones failed: the search is incomplete, not
  // empty. Shows the last failure as an error and returns true; false when the last page came.
  bool endedOnFailure();

  // Retries of "slow down" answers with the wait shown on status label 3.
  const RetryPolicy& retryPolicy() const { return retry_; }

  // "Could not reach Pinterest: ...", "Pinterest answered 429 Too Many Requests",
  // "The certificate of <host> was refused: ...". `url` names the host when the result does not.
  static QString describe(const HttpResult& result, const QString& url = {});
  // "Pinterest asked to slow down: waiting 12 s"
  static QString waitNote(int seconds);
  // Failures no later page can mend: no connection, time-out, certificate, refused redirect, and
  // "slow down" answers that outlasted their retries.
  static bool endsLoopAtOnce(const HttpResult& result);

private:
  bool giveUpOrNote(const QString& text, bool atOnce);

  UserPort& port_;
  RetryPolicy retry_;
  int inRow_ = 0;
  int quietInRow_ = 0;  // pages in a row that failed or brought nothing new
  int failedTotal_ = 0;
  bool noted_ = false;  // status label 3 holds a note of ours
  QString lastText_;
};

}  // namespace tessaly
