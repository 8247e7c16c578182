#pragma once
// The rooms of the Zalen screen: today's bookings grouped by room, which booking follows which,
// when the setup after a booking is due (rooms are set up on the last open day before the next
// booking, never on a Sunday), what is still to do and what the room's card focuses on.
// Plain functions over protocol values; "now" and "today" are always parameters, so the page
// rebuilds its cards on every minute tick without a reload.
//
// A cancelled booking is listed in its room (the card marks it) but is not the room's work: it
// has no tasks, is never outstanding, never in progress, never focused by default and never
// anyone's next booking.
//
// Lifetime: a Room points into the vectors it was built from (today's bookings and the range
// bookings). Rebuild the rooms whenever either vector changes; never keep a Room across that.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "dzr/protocol/models.hpp"

namespace dzr::zalen {

/// `wachtOpControle`: set up, and the location wants the setup inspected before it is ready.
enum class RoomStatus { klaar, bezig, todo, wachtOpControle };
enum class SetupTiming { waitingForKey, dueNow, deferred };

/// "RoomStatus.klaar", "SetupTiming.dueNow".
std::string_view toString(RoomStatus status);
std::string_view toString(SetupTiming timing);
/// The card's badge: "Klaar", "Bezig", "Actie nodig", "Wacht op controle".
QString statusText(RoomStatus status);
/// The summary tile's label: "klaar", "bezig", "nog te doen", "wacht op controle".
QString summaryLabel(RoomStatus status);

/// Absent counts as not cancelled.
bool isCancelled(const BookingOverview& b);
/// Whether the booking starts on `day` (midnight UTC): today's bookings are these.
bool startsOn(const BookingOverview& b, DateTime day);
/// Sunday is closed everywhere; Saturday unless the location says it opens (absent counts as
/// open, and so does no location).
bool opensOnSaturday(const std::optional<Location>& location);
/// Absent counts as no inspection, and so does no location.
bool requiresInspection(const std::optional<Location>& location);

struct Room {
  /// The effective room name its bookings share (exactly: case and spaces count).
  std::string name;
  /// Today's bookings in this room by start (the planner's when there is one), cancelled ones
  /// included; never empty.
  std::vector<const BookingOverview*> bookings;
  /// The first booking in this room after today's last one within the range, if any.
  const BookingOverview* nextBeyond = nullptr;
  bool openOnSaturday = true;
  /// A finished setup counts only once it is inspected.
  bool requireInspection = false;
};

/// Today's rooms in name order, character code by character code ("Zaal 10" before "Zaal 2",
/// "Zaal B" before "zaal a"). `range` is the location's bookings from today for 14 days.
std::vector<Room> rooms(const std::vector<BookingOverview>& today,
                        const std::vector<BookingOverview>& range,
                        const std::optional<Location>& location);

/// The day before `date`'s calendar day, going further back over Sundays and, when the
/// location is closed then, Saturdays. Midnight UTC.
DateTime lastOpenDayBefore(DateTime date, bool openOnSaturday);
DateTime lastOpenDayBefore(const Room& room, DateTime date);

/// Whether `b` is the room's last booking today that is not cancelled.
bool isLast(const Room& room, const BookingOverview& b);
/// Whether the setup for the booking after today's last may be done today: there is none
/// within the range, or today is the last open day before it (or later).
bool nextBeyondIsDueSoon(const Room& room, DateTime today);
/// When the setup after `b` may be done: once its key is back; after the day's last booking
/// not before the last open day before the next booking.
SetupTiming setupTiming(const Room& room, const BookingOverview& b, DateTime today);
/// Whether `b` leaves work in its room: cleaning once the key is back, the setup when it is
/// due, the dirty glasses after lunch or dinner. A task that does not apply counts as not done.
bool outstanding(const Room& room, const BookingOverview& b, DateTime today);
/// Whether the setup after `b` is done but, as the room requires, not yet inspected.
bool awaitsInspection(const Room& room, const BookingOverview& b);
/// Work in progress wins over work outstanding, and that over a setup awaiting inspection.
RoomStatus status(const Room& room, DateTime today);

/// The booking the card shows first: the first outstanding one, else the first whose setup
/// awaits its inspection, else the one under way at
/// `now`, else the first still to start, else the last. Cancelled bookings are passed over
/// (unless the room has nothing else).
std::size_t defaultFocusIndex(const Room& room, DateTime now, DateTime today);

/// The booking the room is set up for after the booking at `focusIndex`: the next one of the
/// day, else (once the key is back) the room's next booking beyond today; none otherwise.
const BookingOverview* nextBooking(const Room& room, std::size_t focusIndex, DateTime today);

/// The boxes of a booking: same M-number, same calendar day as its start, in list order.
/// A cancelled booking has none to place.
std::vector<const BoxAgendaEntry*> boxesFor(const std::vector<BoxAgendaEntry>& boxes,
                                            const Booking& booking);

/// "09:00–12:30 · lunch 12:30 · diner 18:00".
QString timesLabel(const BookingOverview& b);

}  // namespace dzr::zalen
