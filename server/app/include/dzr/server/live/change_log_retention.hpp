// Keeps the change log to its retention: entries older than the configured number of days are
// removed at start-up and then once a night, after the venue's midnight.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "dzr/server/calls/call_service.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server {

/// Removes the entries made before the venue day `days` days before the day of `now`, whole
/// days at a time, so that a day's log is never left half; returns how many went.
std::int64_t removeOldChangeLogEntries(db::Database& database, unsigned days, DateTime now);

class ChangeLogRetention {
 public:
  /// How often the venue's clock is looked at for a new day: a change of the clock or of
  /// summer time is then followed within this.
  static constexpr std::chrono::minutes kLook{1};

  ChangeLogRetention(db::Database& database, unsigned days, Log log = {});
  ~ChangeLogRetention();

 private:
  void run();
  void removeOld(DateTime now);

  db::Database& database_;
  unsigned days_;
  Log log_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace dzr::server
