// The booking methods, one file per right (reading, reception, room crew), and what they share:
// rights checks on a booking and the assembly of overviews with their derived states.
#pragma once

#include <cstdint>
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

/// The records as the screens get them, with meal states at the venue's `now` and arrangement
/// categories from the rules.
std::vector<BookingOverview> overviews(const store::BookingRecords& records,
                                       const std::vector<ArrangementRule>& rules, DateTime now);

/// The first moment after `now` at which one of the overviews' meal states reads otherwise by
/// the clock alone; nothing when none ever will.
std::optional<DateTime> nextMealStatusChange(const std::vector<BookingOverview>& overviews,
                                             DateTime now);

/// One booking, already authorized, as the screens get it.
BookingOverview overviewOf(CallContext& ctx, std::int64_t bookingId);

}  // namespace dzr::server
