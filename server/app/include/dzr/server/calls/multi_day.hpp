// Guests who stay several days ("doorzitters"): the runs of one M-number on consecutive days
// the venue is open. Sunday is never open, Saturday only where the location opens then, so a
// Friday and the Monday after can belong to one run.
#pragma once

#include <chrono>
#include <vector>

#include "dzr/protocol/models.hpp"

namespace dzr::server::multiDay {

/// The day the venue opens next after `day`.
inline DateTime nextOpenDay(DateTime day, bool openOnSaturday) {
  using namespace std::chrono;
  sys_days next = floor<days>(day) + days{1};
  for (;;) {
    const weekday w{next};
    if (w != Sunday && (w != Saturday || openOnSaturday)) return next;
    next += days{1};
  }
}

/// The day the venue was last open before `day`.
inline DateTime previousOpenDay(DateTime day, bool openOnSaturday) {
  using namespace std::chrono;
  sys_days previous = floor<days>(day) - days{1};
  for (;;) {
    const weekday w{previous};
    if (w != Sunday && (w != Saturday || openOnSaturday)) return previous;
    previous -= days{1};
  }
}

/// Splits one M-number's bookings, ordered by day, into runs of consecutive open days; only
/// runs of two days or more are kept.
inline std::vector<std::vector<Booking>> runs(const std::vector<Booking>& byDay,
                                              bool openOnSaturday) {
  using std::chrono::days;
  using std::chrono::floor;
  std::vector<std::vector<Booking>> out;
  std::vector<Booking> current;
  const auto finish = [&] {
    if (current.size() >= 2) out.push_back(std::move(current));
    current.clear();
  };
  for (const Booking& booking : byDay) {
    const DateTime day = floor<days>(booking.startTime);
    if (!current.empty()) {
      const DateTime previous = floor<days>(current.back().startTime);
      if (day == previous) continue;  // a second room the same day adds no day to the run
      if (day != nextOpenDay(previous, openOnSaturday)) finish();
    }
    current.push_back(booking);
  }
  finish();
  return out;
}

}  // namespace dzr::server::multiDay
