#include "dzr/server/venue_clock.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>

namespace dzr::server {

namespace {

// How far a test moved the clock, in microseconds.
std::atomic<std::int64_t> shift{0};

// The system clock in the zone the process runs in (TZ, set at start-up).
DateTime systemVenueNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return makeDateTime(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_hour),
                      static_cast<unsigned>(local.tm_min),
                      static_cast<unsigned>(std::min(local.tm_sec, 59)));
}

}  // namespace

DateTime venueNow() {
  return systemVenueNow() + std::chrono::microseconds(shift.load());
}

DateTime venueToday() {
  return std::chrono::floor<std::chrono::days>(venueNow());
}

void setVenueClock(std::optional<DateTime> venueTime) {
  shift = venueTime ? (*venueTime - systemVenueNow()).count() : 0;
}

}  // namespace dzr::server
