#include "keywords/OrderedFetches.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tessaly {

struct OrderedFetches::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  QHash<int, HttpResult> done;
  int out = 0;
  std::atomic<int> abort{0};
  QPointer<QEventLoop> waiting;  // touched on the main thread only
};

OrderedFetches::OrderedFetches(const HttpFetcher& fetcher, std::function<HttpRequest(int)> make, int count,
                               int window, RetryPolicy retry)
    : session_(fetcher.session()),
      make_(std::move(make)),
      count_(count),
      window_(qBound(1, window, 15)),
      retry_(std::move(retry)),
      shared_(std::make_shared<Shared>()),
      notifier_(std::make_unique<QObject>()) {}

OrderedFetches::~OrderedFetches() {
  shared_->abort = 1;
  std::unique_lock lock(shared_->mutex);
  // Transfers notice the flag within about a second; each posts to the notifier before it
  // counts itself done, so the notifier is alive for every post.
  shared_->changed.wait(lock, [this] { return shared_->out == 0; });
}

void OrderedFetches::launchUpTo(int end) {
  end = qMin(end, count_);
  for (; next_ < end; ++next_) {
    HttpRequest request = make_(next_);
    request.abortFlag = &shared_->abort;
    {
      std::lock_guard lock(shared_->mutex);
      ++shared_->out;
    }
    const int index = next_;
    std::shared_ptr<Shared> shared = shared_;
    QObject* notifier = notifier_.get();
    const HttpSession session = session_;
    const RetryPolicy retry = retry_;
    HttpFetcher::workerPool().start([shared, notifier, session, retry, index, request = std::move(request)] {
      HttpResult result = session.send(request, &retry);
      std::lock_guard lock(shared->mutex);
      shared->done.insert(index, std::move(result));
      if (QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            notifier,
            [shared] {
              if (shared->waiting) shared->waiting->quit();
            },
            Qt::QueuedConnection);
      }
      --shared->out;
      shared->changed.notify_all();
    });
  }
}

HttpResult OrderedFetches::take(int i) {
  launchUpTo(i + window_);
  if (!QCoreApplication::instance()) {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait(lock, [&] { return shared_->done.contains(i); });
    return shared_->done.take(i);
  }
  for (;;) {
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->done.contains(i)) return shared_->done.take(i);
    }
    QEventLoop loop;
    shared_->waiting = &loop;
    // The answer may have come between the look above and the loop's start; its post then
    // finds the loop and quits it, or a later post does.
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->done.contains(i)) {
        shared_->waiting = nullptr;
        return shared_->done.take(i);
      }
    }
    loop.exec();
    shared_->waiting = nullptr;
  }
}

}  // namespace tessaly
