#include "core/ByteBudget.h"

#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tessaly {

ByteBudget::ByteBudget(qint64 limit) : limit_(qMax<qint64>(1, limit)) {}

bool ByteBudget::take(qint64 bytes, const std::function<bool()>& stop) {
  // Asking for more than there is would wait for ever; the whole budget is the most one gets.
  bytes = qBound<qint64>(0, bytes, limit_);
  std::unique_lock lock(mutex_);
  ++waiting_;
  while (used_ + bytes > limit_) {
    if (stop && stop()) {
      --waiting_;
      return false;
    }
    changed_.wait_for(lock, std::chrono::milliseconds(50));
  }
  --waiting_;
  used_ += bytes;
  return true;
}

void ByteBudget::give(qint64 bytes) {
  {
    std::lock_guard lock(mutex_);
    used_ = qMax<qint64>(0, used_ - qBound<qint64>(0, bytes, limit_));
  }
  changed_.notify_all();
#if defined(__GLIBC__)
  // What a large share held was freed on whichever threads used it, and glibc keeps each thread's
  // freed heap for that thread; handing the pages back keeps the process's size following the
  // work rather than the sum of every worker's largest answer.
  if (bytes >= kTrimAfterBytes) malloc_trim(0);
#endif
}

std::shared_ptr<void> ByteBudget::hold(const std::shared_ptr<ByteBudget>& budget, qint64 bytes,
                                       const std::function<bool()>& stop) {
  if (!budget || !budget->take(bytes, stop)) return nullptr;
  struct Hold {
    Hold(std::shared_ptr<ByteBudget> b, qint64 n) : budget(std::move(b)), bytes(n) {}
    ~Hold() { budget->give(bytes); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    std::shared_ptr<ByteBudget> budget;
    qint64 bytes;
  };
  return std::make_shared<Hold>(budget, qBound<qint64>(0, bytes, budget->limit()));
}

qint64 ByteBudget::inUse() const {
  std::lock_guard lock(mutex_);
  return used_;
}

int ByteBudget::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

}  // namespace tessaly
