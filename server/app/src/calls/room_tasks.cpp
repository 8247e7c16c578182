#include "dzr/server/calls/room_tasks.hpp"

#include <map>

namespace dzr::server {

std::vector<DueTask> dueTasks(std::span<const store::RoomTaskSlot> slots, SetupTimes times) {
  std::vector<RoomSlot> rule;
  rule.reserve(slots.size());
  std::map<std::int64_t, const store::RoomTaskSlot*> byId;
  for (const store::RoomTaskSlot& slot : slots) {
    rule.push_back(slot.slot);
    byId[slot.slot.bookingId] = &slot;
  }
  std::vector<DueTask> out;
  for (const TaskDueTimes& due : taskDueTimes(rule, times)) {
    if (!due.setUpFor) continue;
    const store::RoomTaskSlot& slot = *byId.at(due.bookingId);
    out.push_back({.bookingId = due.bookingId,
                   .setUpFor = *due.setUpFor,
                   .setup = false,
                   .due = *due.cleaningDue,
                   .done = slot.cleaningStatus == TaskStatus::done});
    out.push_back({.bookingId = due.bookingId,
                   .setUpFor = *due.setUpFor,
                   .setup = true,
                   .due = *due.setupDue,
                   .done = slot.setupStatus == TaskStatus::done});
  }
  return out;
}

std::vector<store::RoomTaskSlot> slotsAround(db::Transaction& tx, std::int64_t locationId,
                                             DateTime from, DateTime until) {
  return store::Bookings(tx).roomTaskSlots(locationId, from - kTaskLookback,
                                           until + std::chrono::days{1});
}

}  // namespace dzr::server
