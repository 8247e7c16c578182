/*
 * Lets reception record the key status, the meals had and the meal times of a booking. Each write
 * first authorizes the booking, which also yields its location, then stores one value and ends in
 * changed(), which reports that location and builds the reply. Lunch and dinner share their
 * helpers and differ only in the Meal passed along.
 */
#include "dzr/server/calls/bookings.hpp"

namespace dzr::server {

namespace {

using Meal = store::Bookings::Meal;

// The booking's reception record after a change, with its derived meal states.
ReceptionStatus changed(CallContext& ctx, std::int64_t locationId, std::int64_t bookingId) {
  // Call this after the store has been updated: the overview is read anew, so the reply carries
  // the new value and the states that follow from it.
  ctx.changed(locationId);
  return overviewOf(ctx, bookingId).receptionStatus;
}

// Reception only marks a meal as had or takes that back; the other states follow from the clock.
ReceptionStatus setMealStatus(CallContext& ctx, std::int64_t bookingId, Meal meal,
                              MealStatus status) {
  // Rights come before the status check, so a caller without them is refused whatever status was
  // sent.
  const std::int64_t locationId = authorizedBooking(ctx, bookingId);
  if (status != MealStatus::done && status != MealStatus::upcoming) {
    throw AppError(refusal::kMealStatusNotSettable);
  }
  // Only a flag is stored: done sets it and upcoming clears it. After clearing, the reply may show
  // another state than upcoming, because the clock decides.
  store::Bookings(ctx.tx).setMealDone(bookingId, meal, status == MealStatus::done);
  return changed(ctx, locationId, bookingId);
}

// An absent time is passed on to the store as it is, not replaced by a default here.
ReceptionStatus setMealTime(CallContext& ctx, std::int64_t bookingId, Meal meal,
                            std::optional<DateTime> time) {
  const std::int64_t locationId = authorizedBooking(ctx, bookingId);
  store::Bookings(ctx.tx).setMealTime(bookingId, meal, time);
  return changed(ctx, locationId, bookingId);
}

}  // namespace

void registerReceptionMethods(CallService& calls) {
  using namespace api::booking;

  calls.write<setKeyStatus>([](CallContext& ctx, const setKeyStatus& args) {
    const std::int64_t locationId = authorizedBooking(ctx, args.bookingId);
    store::Bookings(ctx.tx).setKeyStatus(args.bookingId, args.status);
    return changed(ctx, locationId, args.bookingId);
  });
  calls.write<setLunchStatus>([](CallContext& ctx, const setLunchStatus& args) {
    return setMealStatus(ctx, args.bookingId, Meal::lunch, args.status);
  });
  calls.write<setDinnerStatus>([](CallContext& ctx, const setDinnerStatus& args) {
    return setMealStatus(ctx, args.bookingId, Meal::dinner, args.status);
  });
  calls.write<setLunchTime>([](CallContext& ctx, const setLunchTime& args) {
    return setMealTime(ctx, args.bookingId, Meal::lunch, args.time);
  });
  calls.write<setDinnerTime>([](CallContext& ctx, const setDinnerTime& args) {
    return setMealTime(ctx, args.bookingId, Meal::dinner, args.time);
  });
}

}  // namespace dzr::server
