// The location events that committed changes send, as a test sees them arrive.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "dzr/server/calls/call_context.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::testing {

class LocationEvents {
 public:
  explicit LocationEvents(db::Database& database)
      : subscription_(
            database.subscribe(kLocationChangedChannel, [this](const db::Notification& n) {
              std::lock_guard lock(mutex_);
              payloads_.push_back(n.payload);
              arrived_.notify_all();
            })) {}

  /// Waits for the next event and returns its payload (a location id); empty when none came.
  std::string next() {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return !payloads_.empty(); })) {
      return {};
    }
    std::string payload = payloads_.front();
    payloads_.erase(payloads_.begin());
    return payload;
  }

  /// Waits for the event of `locationId` that a last change sent, and returns every event so
  /// far: events arrive in commit order, so all before it are in.
  std::vector<std::string> until(std::int64_t locationId) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(10), [&] {
      return !payloads_.empty() && payloads_.back() == std::to_string(locationId);
    });
    return payloads_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> payloads_;
  db::Subscription subscription_;
};

}  // namespace dzr::server::testing
