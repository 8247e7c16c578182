#include "dzr/server/calls/room_tasks.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <tuple>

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

namespace {

using std::chrono::days;
using std::chrono::floor;

// The last day before `date` the location is open: never a Sunday, a Saturday only when open.
DateTime lastOpenDayBefore(DateTime date, bool openOnSaturday) {
  std::chrono::sys_days day = floor<days>(date) - days{1};
  for (;;) {
    const std::chrono::weekday weekday{day};
    if (weekday == std::chrono::Sunday || (weekday == std::chrono::Saturday && !openOnSaturday)) {
      day -= days{1};
    } else {
      return DateTime{day};
    }
  }
}

std::string taskText(const char* task, const std::optional<DateTime>& due, bool dayOver,
                     DateTime now) {
  if (dayOver) return std::string(task) + " niet gedaan";
  if (due && now >= *due) {
    const auto late = std::max<std::int64_t>(
        1, std::chrono::duration_cast<std::chrono::minutes>(now - *due).count());
    return std::string(task) + " " + latenessText(std::chrono::minutes(late)) + " te laat";
  }
  return std::string(task) + " nog niet klaar";
}

}  // namespace

std::vector<std::string> outstandingTaskLines(db::Transaction& tx, const Location& location,
                                              DateTime day, DateTime now) {
  const DateTime until = day + days{1};
  const bool dayOver = now >= until;
  const DateTime moment = dayOver ? until : now;
  // The day's bookings and, for the last of each room, the next one within the room screen's
  // reach.
  const std::vector<store::RoomTaskSlot> slots =
      store::Bookings(tx).roomTaskSlots(*location.id, day, until + kTaskLookback);
  std::map<std::int64_t, TaskDueTimes> dueOf;
  {
    std::vector<RoomSlot> rule;
    rule.reserve(slots.size());
    for (const store::RoomTaskSlot& slot : slots) rule.push_back(slot.slot);
    for (TaskDueTimes& due : taskDueTimes(rule, setupTimesOf(location))) {
      dueOf[due.bookingId] = due;
    }
  }
  std::map<std::int64_t, const store::RoomTaskSlot*> byId;
  for (const store::RoomTaskSlot& slot : slots) byId[slot.slot.bookingId] = &slot;

  std::vector<const store::RoomTaskSlot*> today;
  for (const store::RoomTaskSlot& slot : slots) {
    if (slot.slot.start < until && !slot.slot.cancelled) today.push_back(&slot);
  }
  std::stable_sort(today.begin(), today.end(), [](const auto* a, const auto* b) {
    return std::tie(a->slot.start, a->slot.room) < std::tie(b->slot.start, b->slot.room);
  });

  std::vector<std::string> lines;
  for (const store::RoomTaskSlot* slot : today) {
    const TaskDueTimes& due = dueOf.at(slot->slot.bookingId);
    const bool keyBack = slot->keyStatus == KeyStatus::returned;
    // The setup after the room's last booking of the day waits for the last open day before
    // the next one.
    bool setupDueNow = keyBack;
    if (keyBack && due.setUpFor) {
      const store::RoomTaskSlot& next = *byId.at(*due.setUpFor);
      if (next.slot.start >= until) {
        setupDueNow = (dayOver ? day : floor<days>(now)) >=
                      lastOpenDayBefore(next.slot.start, location.openOnSaturday.value_or(true));
      }
    }
    const bool cleaningDone = slot->cleaningStatus == TaskStatus::done;
    const bool setupDone = slot->setupStatus == TaskStatus::done;
    const bool cleaning =
        (keyBack && !cleaningDone) || isLate(due.cleaningDue, cleaningDone, moment);
    const bool setup = (setupDueNow && !setupDone) || isLate(due.setupDue, setupDone, moment);
    if (!cleaning && !setup) continue;

    std::string what;
    const std::string cleaningText = taskText("schoonmaak", due.cleaningDue, dayOver, moment);
    const std::string setupText = taskText("zetten", due.setupDue, dayOver, moment);
    if (cleaning && setup && cleaningText.substr(10) == setupText.substr(6)) {
      what = "schoonmaak en zetten" + setupText.substr(6);  // both alike: said once
    } else if (cleaning && setup) {
      what = cleaningText + ", " + setupText;
    } else {
      what = cleaning ? cleaningText : setupText;
    }
    lines.push_back(slot->slot.room + " · " + slot->monitorText + " — " + what);
  }
  return lines;
}

}  // namespace dzr::server
