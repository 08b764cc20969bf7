#pragma once
// Memory shared by work running at once: each piece takes what it needs before it grows and
// gives it back when done, so the sum stays under one limit however large the pieces come.
// Safe to use from any thread.
#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tessaly {

class ByteBudget {
public:
  explicit ByteBudget(qint64 limit);

  // Takes `bytes` (at most the whole limit) once they fit beside what others hold, waiting
  // meanwhile. False when `stop` says so first; it is asked about every 50 ms.
  bool take(qint64 bytes, const std::function<bool()>& stop = {});
  void give(qint64 bytes);
  // Takes `bytes` as take() does and hands them back as a hold that gives them back when its
  // last copy goes; null when stopped.
  static std::shared_ptr<void> hold(const std::shared_ptr<ByteBudget>& budget, qint64 bytes,
                                    const std::function<bool()>& stop = {});

  // Giving back at least this much returns freed memory to the system at once.
  static constexpr qint64 kTrimAfterBytes = 16LL * 1024 * 1024;

  qint64 limit() const { return limit_; }
  qint64 inUse() const;
  int waiting() const;

private:
  const qint64 limit_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  qint64 used_ = 0;
  int waiting_ = 0;
};

}  // namespace tessaly
