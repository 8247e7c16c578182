/*
 * Groups a day's bookings into rooms and derives from key, meal and task states what each room
 * still needs. rooms() builds the Room values that the other functions read; these hold pointers
 * into the caller's booking vectors, which must stay alive and unchanged as long as the rooms are
 * used. setupTiming() decides whether a setup is due, outstanding() builds on it, and status() and
 * defaultFocusIndex() combine that with pending inspections. Cancelled bookings stay in a room's
 * list but give it no work.
 */
#include "zalen/room_model.hpp"

#include <algorithm>
#include <chrono>

#include "common/local_date.hpp"

namespace dzr::zalen {
namespace {

using std::chrono::days;

bool isActive(const BookingOverview& b) {
  return !isCancelled(b);
}

/// The room's last booking that is not cancelled; none when all are.
const BookingOverview* lastActive(const Room& room) {
  // The list is ordered by start, so the last one is the booking that starts latest, not
  // necessarily the one that ends latest.
  for (auto it = room.bookings.rbegin(); it != room.bookings.rend(); ++it) {
    if (isActive(**it)) return *it;
  }
  return nullptr;
}

bool keyReturned(const BookingOverview& b) {
  return b.receptionStatus.keyStatus == KeyStatus::returned;
}

bool hadMeal(const BookingOverview& b) {
  return b.receptionStatus.lunchStatus == MealStatus::done ||
         b.receptionStatus.dinnerStatus == MealStatus::done;
}

// A cleaning under way counts by itself. A setup under way counts only once the key is back and,
// for the room's last booking, once the next booking is near enough.
bool inProgress(const Room& room, const BookingOverview& b, DateTime today) {
  if (b.roomTaskStatus.cleaningStatus == TaskStatus::inProgress) return true;
  // A setup started early for a deferred day is not the room's work yet.
  return keyReturned(b) && (!isLast(room, b) || nextBeyondIsDueSoon(room, today)) &&
         b.roomTaskStatus.setupStatus == TaskStatus::inProgress;
}

DateTime calendarDay(DateTime value) {
  return std::chrono::floor<days>(value);
}

}  // namespace

// The last enumerator leaves the switch for the final return, so every path returns a value, and
// without a default the compiler can warn about an enumerator added later.
std::string_view toString(RoomStatus status) {
  switch (status) {
    case RoomStatus::klaar:
      return "RoomStatus.klaar";
    case RoomStatus::bezig:
      return "RoomStatus.bezig";
    case RoomStatus::todo:
      return "RoomStatus.todo";
    case RoomStatus::wachtOpControle:
      break;
  }
  return "RoomStatus.wachtOpControle";
}

std::string_view toString(SetupTiming timing) {
  switch (timing) {
    case SetupTiming::waitingForKey:
      return "SetupTiming.waitingForKey";
    case SetupTiming::dueNow:
      return "SetupTiming.dueNow";
    case SetupTiming::deferred:
      break;
  }
  return "SetupTiming.deferred";
}

QString statusText(RoomStatus status) {
  switch (status) {
    case RoomStatus::klaar:
      return QStringLiteral("Klaar");
    case RoomStatus::bezig:
      return QStringLiteral("Bezig");
    case RoomStatus::todo:
      return QStringLiteral("Actie nodig");
    case RoomStatus::wachtOpControle:
      break;
  }
  return QStringLiteral("Wacht op controle");
}

QString summaryLabel(RoomStatus status) {
  switch (status) {
    case RoomStatus::klaar:
      return QStringLiteral("klaar");
    case RoomStatus::bezig:
      return QStringLiteral("bezig");
    case RoomStatus::todo:
      return QStringLiteral("nog te doen");
    case RoomStatus::wachtOpControle:
      break;
  }
  return QStringLiteral("wacht op controle");
}

bool isCancelled(const BookingOverview& b) {
  return b.booking.cancelled.value_or(false);
}

// Half-open, and `day` has to be a midnight: for 14 March, a start at 00:00 on the 14th counts and
// one at 00:00 on the 15th does not. It looks at the booked start, not the effective one.
bool startsOn(const BookingOverview& b, DateTime day) {
  return b.booking.startTime >= day && b.booking.startTime < day + days{1};
}

// An unknown location or setting counts as open, while requiresInspection() below takes the
// unknown as no inspection.
bool opensOnSaturday(const std::optional<Location>& location) {
  return !location || location->openOnSaturday.value_or(true);
}

bool requiresInspection(const std::optional<Location>& location) {
  return location && location->requireInspection.value_or(false);
}

std::vector<Room> rooms(const std::vector<BookingOverview>& today,
                        const std::vector<BookingOverview>& range,
                        const std::optional<Location>& location) {
  const bool openOnSaturday = opensOnSaturday(location);
  const bool requireInspection = requiresInspection(location);

  // One sort by (room, start) groups the day and orders each group; stable, so equal start
  // times keep the order they came in.
  std::vector<const BookingOverview*> byRoom;
  byRoom.reserve(today.size());
  for (const auto& b : today) byRoom.push_back(&b);
  std::ranges::stable_sort(byRoom, [](const BookingOverview* a, const BookingOverview* b) {
    if (const int order = effectiveZaal(a->booking).compare(effectiveZaal(b->booking)); order != 0)
      return order < 0;
    return effectiveStart(a->booking) < effectiveStart(b->booking);
  });

  std::vector<Room> out;
  // Each round takes one run of equal names: sorted as A, A, B, the first gives A with two
  // bookings, the second B with one. A run holds at least its first booking, so the loop moves on
  // and no room is empty.
  for (auto first = byRoom.begin(); first != byRoom.end();) {
    const std::string& name = effectiveZaal((*first)->booking);
    auto last = std::find_if(first, byRoom.end(), [&](const BookingOverview* b) {
      return effectiveZaal(b->booking) != name;
    });
    out.push_back({.name = name,
                   .bookings = std::vector<const BookingOverview*>(first, last),
                   .openOnSaturday = openOnSaturday,
                   .requireInspection = requireInspection});
    first = last;
  }

  // One pass over the range finds every room's next booking: the earliest start after the
  // end of the day's last booking (the last one that still takes place).
  std::vector<DateTime> dayEnds;
  dayEnds.reserve(out.size());
  for (const Room& room : out) {
    const BookingOverview* last = lastActive(room);
    // When all are cancelled the last booking still supplies an end, so the search below has a
    // point to start from. back() is valid because no room is empty.
    dayEnds.push_back(effectiveEnd((last ? last : room.bookings.back())->booking));
  }
  for (const auto& b : range) {
    if (isCancelled(b)) continue;
    const std::string& name = effectiveZaal(b.booking);
    // The binary search relies on `out` being in name order, which the sort above gives. Rooms
    // without a booking on the day are not in `out`, so their bookings are skipped.
    const auto room = std::ranges::lower_bound(out, name, {}, &Room::name);
    if (room == out.end() || room->name != name) continue;
    const auto index = static_cast<std::size_t>(room - out.begin());
    const DateTime start = effectiveStart(b.booking);
    // The range may overlap the day itself; bookings that start no later than the room's day end
    // are passed over here.
    if (start <= dayEnds[index]) continue;
    // The range need not be sorted: after a candidate on the 16th, one on the 15th replaces it. At
    // equal starts the first one found stays.
    if (!room->nextBeyond || start < effectiveStart(room->nextBeyond->booking))
      room->nextBeyond = &b;
  }
  return out;
}

// Steps back from the day before `date` past Sundays and, where closed, Saturdays. For a Monday
// this gives Friday with Saturday closed, and Saturday with it open. Holidays play no part.
DateTime lastOpenDayBefore(DateTime date, bool openOnSaturday) {
  auto day = std::chrono::floor<days>(date) - days{1};
  for (;;) {
    const std::chrono::weekday weekday{day};
    if (weekday == std::chrono::Sunday || (weekday == std::chrono::Saturday && !openOnSaturday)) {
      day -= days{1};
      continue;
    }
    return day;
  }
}

DateTime lastOpenDayBefore(const Room& room, DateTime date) {
  return lastOpenDayBefore(date, room.openOnSaturday);
}

bool isLast(const Room& room, const BookingOverview& b) {
  const BookingOverview* last = lastActive(room);
  if (!last) return false;
  // The id comparison recognises a copy of the same booking at another address. It first checks
  // that there is an id, as two missing ids would compare equal.
  return &b == last || (b.booking.id && b.booking.id == last->booking.id);
}

// Without a known next booking the answer is true, so that the last setup is not put off without
// end. With the next booking on Monday and Saturday closed, it is false on Thursday and true from
// Friday on.
bool nextBeyondIsDueSoon(const Room& room, DateTime today) {
  if (!room.nextBeyond) return true;
  return calendarDay(today) >= lastOpenDayBefore(room, effectiveStart(room.nextBeyond->booking));
}

// Only the room's last active booking can be deferred; the earlier ones are followed by another
// booking the same day. The key comes first, so a setup is never deferred or due while the key is
// still out.
SetupTiming setupTiming(const Room& room, const BookingOverview& b, DateTime today) {
  if (!keyReturned(b)) return SetupTiming::waitingForKey;
  if (isLast(room, b) && !nextBeyondIsDueSoon(room, today)) return SetupTiming::deferred;
  return SetupTiming::dueNow;
}

// Cleaning and setup wait for the key, but tidying after a meal does not, as the guests may still
// be in the room. A missing tidy flag counts as not done.
bool outstanding(const Room& room, const BookingOverview& b, DateTime today) {
  if (isCancelled(b)) return false;
  const RoomTaskStatus& tasks = b.roomTaskStatus;
  if (keyReturned(b) && tasks.cleaningStatus != TaskStatus::done) return true;
  if (setupTiming(room, b, today) == SetupTiming::dueNow && tasks.setupStatus != TaskStatus::done)
    return true;
  return hadMeal(b) && !tasks.interimTidyDone.value_or(false);
}

bool awaitsInspection(const Room& room, const BookingOverview& b) {
  return room.requireInspection && !isCancelled(b) &&
         b.roomTaskStatus.setupStatus == TaskStatus::done && !b.roomTaskStatus.inspectedAt;
}

RoomStatus status(const Room& room, DateTime today) {
  bool anyOutstanding = false;
  bool anyAwaiting = false;
  for (const BookingOverview* b : room.bookings) {
    if (isCancelled(*b)) continue;
    if (inProgress(room, *b, today)) return RoomStatus::bezig;
    anyOutstanding = anyOutstanding || outstanding(room, *b, today);
    anyAwaiting = anyAwaiting || awaitsInspection(room, *b);
  }
  if (anyOutstanding) return RoomStatus::todo;
  return anyAwaiting ? RoomStatus::wachtOpControle : RoomStatus::klaar;
}

// Takes the first booking that needs work, then one awaiting inspection, then the one going on
// now, then the next to come, and otherwise the last active one. An empty room also gives 0, which
// is no valid index there.
std::size_t defaultFocusIndex(const Room& room, DateTime now, DateTime today) {
  const auto& bookings = room.bookings;
  const auto firstWhere = [&](auto&& test) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < bookings.size(); ++i) {
      if (isActive(*bookings[i]) && test(*bookings[i])) return i;
    }
    return std::nullopt;
  };
  if (auto i = firstWhere([&](const BookingOverview& b) { return outstanding(room, b, today); }))
    return *i;
  if (auto i = firstWhere([&](const BookingOverview& b) { return awaitsInspection(room, b); }))
    return *i;
  if (auto i = firstWhere([&](const BookingOverview& b) {
        // The end is exclusive: at 12:00 a booking until 12:00 is over and one from 12:00 is going
        // on.
        return effectiveStart(b.booking) <= now && now < effectiveEnd(b.booking);
      }))
    return *i;
  if (auto i =
          firstWhere([&](const BookingOverview& b) { return now < effectiveStart(b.booking); }))
    return *i;
  // The test decrements before the body runs, so `i` goes from the last index down to 0 without
  // the unsigned value wrapping inside the loop.
  for (std::size_t i = bookings.size(); i-- > 0;) {
    if (isActive(*bookings[i])) return i;
  }
  return bookings.empty() ? 0 : bookings.size() - 1;
}

// A later active booking of the same day is returned whatever the key's state. Only the step to a
// later day waits until the focused booking's key is back; a deferred setup still shows its next
// booking.
const BookingOverview* nextBooking(const Room& room, std::size_t focusIndex, DateTime today) {
  if (focusIndex >= room.bookings.size()) return nullptr;
  for (std::size_t i = focusIndex + 1; i < room.bookings.size(); ++i) {
    if (isActive(*room.bookings[i])) return room.bookings[i];
  }
  if (setupTiming(room, *room.bookings[focusIndex], today) == SetupTiming::waitingForKey)
    return nullptr;
  return room.nextBeyond;
}

// Matches on both mNumber and calendar day, so boxes under the same number on another day stay
// out. The pointers lead into `boxes` and last only as long as that vector is unchanged.
std::vector<const BoxAgendaEntry*> boxesFor(const std::vector<BoxAgendaEntry>& boxes,
                                            const Booking& booking) {
  std::vector<const BoxAgendaEntry*> out;
  if (booking.cancelled.value_or(false)) return out;
  const DateTime day = calendarDay(booking.startTime);
  for (const auto& entry : boxes) {
    if (entry.mNumber == booking.mNumber && calendarDay(entry.date) == day) out.push_back(&entry);
  }
  return out;
}

// Gives, for example, "09:00–17:00 · lunch 12:30". A meal appears as soon as it has a time,
// whatever its status.
QString timesLabel(const BookingOverview& b) {
  QString text = app::fmtTime(effectiveStart(b.booking)) + QStringLiteral("–") +
                 app::fmtTime(effectiveEnd(b.booking));
  const ReceptionStatus& reception = b.receptionStatus;
  if (reception.lunchTime) text += QStringLiteral(" · lunch ") + app::fmtTime(*reception.lunchTime);
  if (reception.dinnerTime)
    text += QStringLiteral(" · diner ") + app::fmtTime(*reception.dinnerTime);
  return text;
}

}  // namespace dzr::zalen
