// Change events that the clock alone causes: a meal falls due or late (the meal rules), a room
// task turns late (the crew's due-time rule), and at the venue's midnight every screen's "today"
// moves on. Each server instance sends them to its own streams; several instances each doing so
// for the same moment is harmless.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "dzr/oidc/log_throttle.hpp"
#include "dzr/server/live/change_feed.hpp"

namespace dzr::server {

class ClockEvents {
 public:
  /// How often the venue's clock is looked at: an event follows its moment within about this.
  static constexpr std::chrono::seconds kTick{1};

  ClockEvents(db::Database& database, ChangeFeed& feed, Log log = {});
  ~ClockEvents();

 private:
  /// What the last read of a location's bookings said.
  struct Known {
    DateTime readAt;               // the venue's time just before that read
    std::optional<DateTime> next;  // its first meal or late moment after readAt
  };

  void run();
  void tick(DateTime now);
  void newDayForRights();

  db::Database& database_;
  ChangeFeed& feed_;
  Log log_;
  oidc::LogThrottle failures_{std::chrono::minutes(1)};  // an outage would be a line a second

  // Only the clock's thread touches these.
  std::map<std::int64_t, Known> known_;
  DateTime lastTick_;
  DateTime listedAt_;  // when known_ last took in every location
  bool listAll_ = true;

  // Changes heard: those locations' bookings are read again at the next tick.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::set<std::int64_t> changed_;
  bool changedEverywhere_ = false;
  bool stopping_ = false;
  db::Subscription changes_;
  std::thread thread_;
};

}  // namespace dzr::server
