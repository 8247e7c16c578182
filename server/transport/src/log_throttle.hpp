#pragma once

// Keeps a log line that an outsider can trigger at will (refused connections, a full work
// queue) from flooding the log: at most one line per interval, naming how many events it
// stands for. No Beast here.

#include <chrono>
#include <cstddef>
#include <mutex>

namespace dzr::transport::detail {

class LogThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LogThrottle(Clock::duration interval = std::chrono::seconds(1)) : interval_(interval) {}

  // Counts one event. Returns the number of events to report now (this one included), or 0
  // when a line went out less than an interval ago; those events are named by the next line.
  std::size_t note(Clock::time_point now = Clock::now()) {
    std::lock_guard lock(mutex_);
    ++unreported_;
    if (reported_ && now - last_ < interval_) return 0;
    reported_ = true;
    last_ = now;
    const std::size_t count = unreported_;
    unreported_ = 0;
    return count;
  }

 private:
  const Clock::duration interval_;
  std::mutex mutex_;
  bool reported_ = false;
  Clock::time_point last_;
  std::size_t unreported_ = 0;
};

}  // namespace dzr::transport::detail
