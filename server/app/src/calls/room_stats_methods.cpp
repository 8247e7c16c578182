#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

#include "dzr/server/calls/methods.hpp"
#include "dzr/server/calls/room_stats.hpp"
#include "dzr/server/calls/room_tasks.hpp"
#include "dzr/server/store/locations.hpp"

namespace dzr::server {

namespace {

using std::chrono::days;
using std::chrono::floor;

// How far before the period the log is read: a week covers a key returned, a room cleaned or a
// setup done days before the work or the booking it is measured against, and keeps the read of
// a busy venue's months within bounds.
constexpr days kEntryLookback{7};

// The entries of one booking, field by field, in the order they were made.
struct BookingLog {
  std::vector<const store::TaskLogEntry*> key, cleaning, setup, inspected;
};

// The entry that set the task done, when done is where it ended.
const store::TaskLogEntry* finalDone(const std::vector<const store::TaskLogEntry*>& entries) {
  if (entries.empty() || entries.back()->after != "done") return nullptr;
  return entries.back();
}

// The task as it stood at `moment`: set done (or not needed) by the last entry up to then.
bool doneAt(const std::vector<const store::TaskLogEntry*>& entries, DateTime moment) {
  const store::TaskLogEntry* last = nullptr;
  for (const store::TaskLogEntry* entry : entries) {
    if (entry->at > moment) break;
    last = entry;
  }
  return last && (last->after == "done" || last->after == "notApplicable");
}

double minutesBetween(DateTime from, DateTime to) {
  return std::chrono::duration<double, std::ratio<60>>(to - from).count();
}

struct DayTimes {
  RoomDayStats stats;
  std::vector<double> clean, setup;
};

struct PersonTimes {
  PersonRoomStats stats;
  std::vector<double> clean, setup;
};

}  // namespace

std::optional<double> percentile(std::vector<double>& values, double p) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const double rank = p * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(rank));
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (rank - static_cast<double>(below));
}

RoomStats roomStatsOf(std::span<const store::RoomTaskSlot> slots,
                      std::span<const store::TaskLogEntry> entries, SetupTimes times,
                      DateTime fromDay, DateTime untilDay) {
  std::unordered_map<std::int64_t, BookingLog> logs;
  for (const store::TaskLogEntry& entry : entries) {
    BookingLog& log = logs[entry.bookingId];
    if (entry.field == "keyStatus") {
      log.key.push_back(&entry);
    } else if (entry.field == "cleaningStatus") {
      log.cleaning.push_back(&entry);
    } else if (entry.field == "setupStatus") {
      log.setup.push_back(&entry);
    } else if (entry.field == "setupInspected") {
      log.inspected.push_back(&entry);
    }
  }
  std::unordered_map<std::int64_t, const store::RoomTaskSlot*> byId;
  for (const store::RoomTaskSlot& slot : slots) byId[slot.slot.bookingId] = &slot;

  std::map<std::pair<DateTime, std::string>, DayTimes> rooms;
  std::map<std::pair<std::optional<std::int64_t>, std::string>, PersonTimes> people;
  const auto inRange = [&](DateTime moment) { return moment >= fromDay && moment < untilDay; };
  const auto roomDay = [&](DateTime moment, const std::string& room) -> DayTimes& {
    const DateTime day = floor<days>(moment);
    DayTimes& out = rooms[{day, room}];
    out.stats.date = day;
    out.stats.room = room;
    return out;
  };
  const auto person = [&](const store::TaskLogEntry& entry) -> PersonTimes& {
    PersonTimes& out = people[{entry.userId, entry.userName}];
    out.stats.userId = entry.userId;
    out.stats.userName = entry.userName;
    return out;
  };

  std::unordered_map<std::int64_t, DateTime> setupDue;
  const std::vector<DueTask> tasks = dueTasks(slots, times);
  for (const DueTask& task : tasks) {
    if (task.setup) setupDue[task.bookingId] = task.due;
  }

  for (const store::RoomTaskSlot& slot : slots) {
    const auto found = logs.find(slot.slot.bookingId);
    if (found == logs.end()) continue;
    const BookingLog& log = found->second;
    const std::string& room = slot.slot.room;

    const store::TaskLogEntry* cleaned = finalDone(log.cleaning);
    if (cleaned && inRange(cleaned->at)) {
      DayTimes& day = roomDay(cleaned->at, room);
      PersonTimes& who = person(*cleaned);
      ++day.stats.cleanings;
      ++who.stats.cleanings;
      // Timed from the key's return that the cleaning followed.
      const store::TaskLogEntry* returned = nullptr;
      for (const store::TaskLogEntry* key : log.key) {
        if (key->at > cleaned->at) break;
        returned = key->after == "returned" ? key : nullptr;
      }
      if (returned) {
        const double minutes = minutesBetween(returned->at, cleaned->at);
        day.clean.push_back(minutes);
        who.clean.push_back(minutes);
      }
    }

    const store::TaskLogEntry* setUp = finalDone(log.setup);
    if (setUp && inRange(setUp->at)) {
      DayTimes& day = roomDay(setUp->at, room);
      PersonTimes& who = person(*setUp);
      ++day.stats.setups;
      ++who.stats.setups;
      if (cleaned && cleaned->at <= setUp->at) {
        const double minutes = minutesBetween(cleaned->at, setUp->at);
        day.setup.push_back(minutes);
        who.setup.push_back(minutes);
      }
      if (const auto due = setupDue.find(slot.slot.bookingId);
          due != setupDue.end() && setUp->at > due->second) {
        ++day.stats.lateSetups;
      }
    }

    for (const store::TaskLogEntry* entry : log.inspected) {
      if (!inRange(entry->at)) continue;
      RoomDayStats& day = roomDay(entry->at, room).stats;
      ++(entry->after == "true" ? day.inspections : day.inspectionsRefused);
    }
  }

  // A room is ready for its booking when the setup after the booking before it stood done.
  static const std::vector<const store::TaskLogEntry*> kNone;
  for (const DueTask& task : tasks) {
    if (!task.setup) continue;
    const store::RoomTaskSlot& next = *byId.at(task.setUpFor);
    if (!inRange(next.slot.start)) continue;
    const auto found = logs.find(task.bookingId);
    if (!doneAt(found == logs.end() ? kNone : found->second.setup, next.slot.start)) {
      ++roomDay(next.slot.start, next.slot.room).stats.notReadyAtStart;
    }
  }

  // Every room of a day together, and each room over the whole period.
  std::map<DateTime, DayTimes> dayTotals;
  std::map<std::string, DayTimes> roomTotals;
  const auto addTo = [](DayTimes& total, const DayTimes& part) {
    RoomDayStats& t = total.stats;
    const RoomDayStats& p = part.stats;
    t.cleanings += p.cleanings;
    t.setups += p.setups;
    t.lateSetups += p.lateSetups;
    t.notReadyAtStart += p.notReadyAtStart;
    t.inspections += p.inspections;
    t.inspectionsRefused += p.inspectionsRefused;
    total.clean.insert(total.clean.end(), part.clean.begin(), part.clean.end());
    total.setup.insert(total.setup.end(), part.setup.begin(), part.setup.end());
  };
  for (const auto& [key, day] : rooms) {
    DayTimes& ofDay = dayTotals[key.first];
    ofDay.stats.date = key.first;
    addTo(ofDay, day);
    DayTimes& ofRoom = roomTotals[key.second];
    ofRoom.stats.date = fromDay;
    ofRoom.stats.room = key.second;
    addTo(ofRoom, day);
  }
  const auto finished = [](DayTimes& day) {
    day.stats.cleanMedianMinutes = percentile(day.clean, 0.5);
    day.stats.cleanP90Minutes = percentile(day.clean, 0.9);
    day.stats.setupMedianMinutes = percentile(day.setup, 0.5);
    day.stats.setupP90Minutes = percentile(day.setup, 0.9);
    return std::move(day.stats);
  };

  RoomStats out;
  out.days.reserve(rooms.size());
  for (auto& [key, day] : rooms) out.days.push_back(finished(day));
  for (auto& [key, day] : dayTotals) out.dayTotals.push_back(finished(day));
  for (auto& [key, day] : roomTotals) out.roomTotals.push_back(finished(day));
  for (auto& [key, who] : people) {
    who.stats.cleanMedianMinutes = percentile(who.clean, 0.5);
    who.stats.setupMedianMinutes = percentile(who.setup, 0.5);
    out.people.push_back(std::move(who.stats));
  }
  std::stable_sort(
      out.people.begin(), out.people.end(),
      [](const PersonRoomStats& a, const PersonRoomStats& b) { return a.userName < b.userName; });
  return out;
}

void registerRoomStatsMethods(CallService& calls) {
  using namespace api::roomStats;

  // Both days count: from's day through to's.
  calls.read<forLocationAndRange>([](CallContext& ctx, const forLocationAndRange& args) {
    const Location location = authorizedLocation(ctx, args.locationId);
    checkDayRange(args.from, args.to);
    const DateTime fromDay = floor<days>(args.from);
    const DateTime untilDay = floor<days>(args.to) + days{1};
    if (untilDay <= fromDay) return RoomStats{};
    const std::vector<store::RoomTaskSlot> slots = store::Bookings(ctx.tx).roomSlots(
        args.locationId, fromDay - kTaskLookback, untilDay + days{1});
    const std::vector<store::TaskLogEntry> entries =
        store::taskLogEntries(ctx.tx, args.locationId, fromDay - kEntryLookback, untilDay);
    return roomStatsOf(slots, entries, setupTimesOf(location), fromDay, untilDay);
  });
}

}  // namespace dzr::server
