// The booking methods, one file per right (reading, reception, room crew), and what they share:
// rights checks on a booking and the assembly of overviews with their derived states.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dzr/server/calls/methods.hpp"
#include "dzr/server/store/bookings.hpp"

namespace dzr::server {

/// forLocationAndDay, forLocationAndRange, search, findByMNumber, setZaalOverride and the meal
/// overviews.
void registerBookingReadMethods(CallService& calls);
/// Keys, meals and meal times.
void registerReceptionMethods(CallService& calls);
/// Cleaning, setup, the setup checklist and the glasses.
void registerRoomCrewMethods(CallService& calls);
void registerMultiDayMethods(CallService& calls);

/// Checks the caller's rights at the booking's location and returns that location; a booking
/// that does not exist is refused like one of another location.
std::int64_t authorizedBooking(CallContext& ctx, std::int64_t bookingId);
/// The same, with what the booking holds before a change.
store::BookingState authorizedBookingState(CallContext& ctx, std::int64_t bookingId);

/// The records as the screens get them, with meal states at the venue's `now` and arrangement
/// categories from the rules.
std::vector<BookingOverview> overviews(const store::BookingRecords& records,
                                       const std::vector<ArrangementRule>& rules, DateTime now);

/// The first moment after `now` at which one of the overviews' meal states reads otherwise by
/// the clock alone; nothing when none ever will.
std::optional<DateTime> nextMealStatusChange(const std::vector<BookingOverview>& overviews,
                                             DateTime now);

/// Fills in who last changed the keys, meals, room tasks and checklist items of the overviews,
/// and when, from the change log: one query for all of them. A meal's mark is that of its
/// status (had or not), not of its time.
void markChanges(db::Transaction& tx, std::vector<BookingOverview>& overviews);

/// One booking, already authorized, as the screens get it, with its change marks.
BookingOverview overviewOf(CallContext& ctx, std::int64_t bookingId);
/// Its reception or room-task record alone, as in the overview: the answer to a change of it.
ReceptionStatus receptionOf(CallContext& ctx, std::int64_t bookingId);
RoomTaskStatus roomTasksOf(CallContext& ctx, std::int64_t bookingId);

/// Appends a change of one of the booking's fields to the change log (nothing when the value
/// stays the same); `itemId` names the line of the booking it concerns.
void logBookingChange(CallContext& ctx, std::int64_t locationId, std::int64_t bookingId,
                      std::string field, std::optional<std::string> before,
                      std::optional<std::string> after, std::string summary,
                      std::optional<std::int64_t> itemId = std::nullopt);

}  // namespace dzr::server
