// The room crew's tasks with their due times, as the shared due-time rule sets them, for the
// server's own uses: live events when a task turns late, the daily report, the figures.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dzr/protocol/room_due_rules.hpp"
#include "dzr/server/store/bookings.hpp"

namespace dzr::server {

/// How far back the work after a booking may still be open: as far as the room screen looks
/// ahead for the next booking in a room.
inline constexpr std::chrono::days kTaskLookback{14};

/// One task after a booking that has a due time.
struct DueTask {
  std::int64_t bookingId = 0;  // the booking after which the room is cleaned and set up
  std::int64_t setUpFor = 0;   // the next booking in the room
  bool setup = false;          // else the cleaning
  DateTime due;
  bool done = false;
};

/// The tasks of `slots` that have a due time, in the order of `slots`, cleaning before setup.
std::vector<DueTask> dueTasks(std::span<const store::RoomTaskSlot> slots, SetupTimes times);

/// The location's bookings whose tasks may fall due in [from, until): from kTaskLookback
/// before `from` (the last booking in a room may lie days before its next) to a day after
/// `until` (the next booking of the last one).
std::vector<store::RoomTaskSlot> slotsAround(db::Transaction& tx, std::int64_t locationId,
                                             DateTime from, DateTime until);

/// The daily report's lines of the work after the day's bookings that is outstanding by the room
/// screen's rule (the key back and the room not cleaned; the setup due and not done) or late,
/// as it stands at `now`: with how late, and for a day gone by what was never done. Work that
/// waits for the guests to hand in the key is not outstanding until it is late.
std::vector<std::string> outstandingTaskLines(db::Transaction& tx, const Location& location,
                                              DateTime day, DateTime now);

}  // namespace dzr::server
