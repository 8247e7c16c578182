#pragma once
// When the room crew's work is due. After booking f the room is cleaned and then set up for the
// next booking n in the same room; the setup is due the location's lead time before n starts,
// and the cleaning the setup's own duration before that, but neither before f ends. The server (late moments, figures)
// and the app (the Zalen screen) both use this one rule.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dzr/protocol/access_models.hpp"
#include "dzr/protocol/booking_models.hpp"
#include "dzr/protocol/values.hpp"

namespace dzr {

/// How long before a booking its room must be ready, and how long setting up takes.
struct SetupTimes {
  std::int64_t setupLeadMinutes = 30;
  std::int64_t setupMinutes = 30;
};
/// The location's times; absent settings count as 30 and 30 minutes.
SetupTimes setupTimesOf(const Location& location);

/// What the rule needs of a booking. `room` is the effective room (the planner's override
/// when there is one); times are the venue's wall-clock times, as bookings carry them.
struct RoomSlot {
  std::int64_t bookingId = 0;
  std::string room;
  DateTime start;
  DateTime end;
  bool cancelled = false;
};

/// A booking as the rule sees it: in its effective room, cancelled or not.
RoomSlot roomSlotOf(const Booking& booking);

/// The due times of the work after one booking.
struct TaskDueTimes {
  std::int64_t bookingId = 0;
  std::optional<std::int64_t> setUpFor;  // the next booking in the room, when there is one
  std::optional<DateTime> cleaningDue;
  std::optional<DateTime> setupDue;
};

/// The due times after every booking that is not cancelled, in the order of `bookings`.
/// `bookings` holds the day's bookings and those after it that may be the next in a room (the
/// room screen's range); a booking with no later booking in its room has no due times. A
/// cleaning or setup whose next booking is on a later day is due on that day.
std::vector<TaskDueTimes> taskDueTimes(std::span<const RoomSlot> bookings, SetupTimes times);

/// How late, as the screens and the daily report write it: "25 min", "1 u 05 min".
std::string latenessText(std::chrono::minutes late);

/// A task is late from its due time on until it is done.
inline bool isLate(const std::optional<DateTime>& due, bool done, DateTime now) {
  return !done && due && now >= *due;
}

}  // namespace dzr
