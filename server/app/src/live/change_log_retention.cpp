#include "dzr/server/live/change_log_retention.hpp"

#include <string>

#include "dzr/server/store/change_log.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

std::int64_t removeOldChangeLogEntries(db::Database& database, unsigned days, DateTime now) {
  const DateTime cutoff = std::chrono::floor<std::chrono::days>(now) - std::chrono::days(days);
  return database.transaction(
      [&](db::Transaction& tx) { return store::ChangeLog(tx).removeOlderThan(cutoff); });
}

ChangeLogRetention::ChangeLogRetention(db::Database& database, unsigned days, Log log)
    : database_(database), days_(days), log_(std::move(log)) {
  thread_ = std::thread([this] { run(); });  // last: nothing after it may throw
}

ChangeLogRetention::~ChangeLogRetention() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

// Several instances may each do this for the same night: what one removed, the next finds gone.
void ChangeLogRetention::run() {
  DateTime last = venueNow();
  removeOld(last);
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, kLook, [&] { return stopping_; })) {
    lock.unlock();
    const DateTime now = venueNow();
    if (std::chrono::floor<std::chrono::days>(now) != std::chrono::floor<std::chrono::days>(last)) {
      removeOld(now);
    }
    last = now;
    lock.lock();
  }
}

// A failure waits for the next night: the entries only stay a day longer.
void ChangeLogRetention::removeOld(DateTime now) {
  try {
    const std::int64_t removed = removeOldChangeLogEntries(database_, days_, now);
    if (log_) {
      log_("change log: removed " + std::to_string(removed) + " entries older than " +
           std::to_string(days_) + " days");
    }
  } catch (const std::exception& e) {
    if (log_) log_(std::string("change log: removing old entries failed: ") + e.what());
  }
}

}  // namespace dzr::server
