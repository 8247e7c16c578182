/*
 * Works out when the cleaning and setup after a booking fall due, from the start of the next
 * booking in the same room. taskDueTimes sorts indices, not the bookings themselves, links each to
 * its successor, and then walks the input again so that the result keeps the caller's order.
 */
#include "dzr/protocol/room_due_rules.hpp"

#include <algorithm>
#include <chrono>
#include <numeric>

namespace dzr {

SetupTimes setupTimesOf(const Location& location) {
  return SetupTimes{.setupLeadMinutes = location.setupLeadMinutes.value_or(30),
                    .setupMinutes = location.setupMinutes.value_or(30)};
}

RoomSlot roomSlotOf(const Booking& booking) {
  // Bookings without an id all get 0, so their due times cannot be told apart by bookingId.
  return RoomSlot{.bookingId = booking.id.value_or(0),
                  .room = effectiveZaal(booking),
                  .start = effectiveStart(booking),
                  .end = effectiveEnd(booking),
                  .cancelled = booking.cancelled.value_or(false)};
}

std::string latenessText(std::chrono::minutes late) {
  // The cast cuts to whole hours: 65 minutes gives 1 and leaves 5, padded to 05.
  const auto hours = std::chrono::duration_cast<std::chrono::hours>(late);
  const auto minutes = (late - hours).count();
  if (hours.count() == 0) return std::to_string(minutes) + " min";
  return std::to_string(hours.count()) + " u " + (minutes < 10 ? "0" : "") +
         std::to_string(minutes) + " min";
}

std::vector<TaskDueTimes> taskDueTimes(std::span<const RoomSlot> bookings, SetupTimes times) {
  // The bookings of each room in the order they start; the one after f is f's next booking.
  std::vector<std::size_t> order;
  order.reserve(bookings.size());
  for (std::size_t i = 0; i < bookings.size(); ++i) {
    if (!bookings[i].cancelled) order.push_back(i);
  }
  // Being stable, the sort leaves bookings with the same room and start in input order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const RoomSlot& x = bookings[a];
    const RoomSlot& y = bookings[b];
    if (x.room != y.room) return x.room < y.room;
    return x.start < y.start;
  });
  std::vector<std::optional<std::size_t>> next(bookings.size());
  // Written as k + 1 because size() - 1 would wrap around when the list is empty.
  for (std::size_t k = 0; k + 1 < order.size(); ++k) {
    if (bookings[order[k]].room == bookings[order[k + 1]].room) next[order[k]] = order[k + 1];
  }

  const std::chrono::minutes lead{times.setupLeadMinutes};
  const std::chrono::minutes setup{times.setupMinutes};
  std::vector<TaskDueTimes> out;
  out.reserve(order.size());
  for (std::size_t i = 0; i < bookings.size(); ++i) {
    if (bookings[i].cancelled) continue;
    TaskDueTimes due{.bookingId = bookings[i].bookingId};
    if (next[i]) {
      const RoomSlot& n = bookings[*next[i]];
      due.setUpFor = n.bookingId;
      // Nothing can be done while the guests are still inside: with a short gap between two
      // bookings the work falls due as they leave, never before.
      const DateTime leaving = bookings[i].end;
      // With 30 and 30 minutes, an end at 12:00 and a next start at 14:00 give setup 13:30 and
      // cleaning 13:00. A next start at 12:45 gives 12:15 and, instead of 11:45, 12:00.
      due.setupDue = std::max(n.start - lead, leaving);
      due.cleaningDue = std::max(*due.setupDue - setup, leaving);
    }
    out.push_back(due);
  }
  return out;
}

}  // namespace dzr
