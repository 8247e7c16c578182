/*
 * Carries out the reception's writes on a booking: the key status, and the status and time of
 * lunch and dinner. Each call first loads the booking's state through authorizedBookingState, and
 * that copy keeps supplying the old values after the write. The status calls compare what the
 * caller expected with it before storing anything; the time calls take no expectation. A log entry
 * with old and new value follows only when the booking already had a reception record. All end in
 * changed(), which announces the location and then reads the record again for the reply.
 */
#include <chrono>

#include "dzr/protocol/change_log_rules.hpp"
#include "dzr/server/calls/bookings.hpp"
#include "dzr/server/calls/conflicts.hpp"

namespace dzr::server {

namespace {

using Meal = store::Bookings::Meal;

// The booking's reception record after a change, with its derived meal states.
ReceptionStatus changed(CallContext& ctx, std::int64_t locationId, std::int64_t bookingId) {
  ctx.changed(locationId);
  return receptionOf(ctx, bookingId);
}

// As the reception's key badge reads.
std::string keyLabel(KeyStatus status) {
  switch (status) {
    case KeyStatus::notIssued:
      return "Nog niet";
    case KeyStatus::issued:
      return "Uitgegeven";
    case KeyStatus::returned:
      return "Ingeleverd";
  }
  // Reached only with a value outside the listed enumerators; leaving out a default lets the
  // compiler warn when one is added.
  return "";
}

// "12:30", or "geen" without a time.
std::string timeText(const std::optional<DateTime>& time) {
  if (!time) return "geen";
  // The time less the start of its day, cut to whole minutes: 12:30:45 gives 12:30. Flooring also
  // keeps this right for times before the epoch, where truncation would round the wrong way.
  const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::minutes>(
      *time - std::chrono::floor<std::chrono::days>(*time))};
  // Pads to two digits, so five past nine reads "09:05".
  const auto two = [](long value) { return (value < 10 ? "0" : "") + std::to_string(value); };
  return two(clock.hours().count()) + ":" + two(clock.minutes().count());
}

// No time stays no value in the log; the word "geen" belongs to the summary text alone.
std::optional<std::string> timeValue(const std::optional<DateTime>& time) {
  if (!time) return std::nullopt;
  return wireText(*time);
}

// The settable states of a meal as the log holds them: what the stored flag says.
std::string mealValue(bool done) {
  return wireText(done ? MealStatus::done : MealStatus::upcoming);
}

// Of a meal the caller saw only whether it was had counts: the other states follow from the
// clock, which moves on while a tap waits.
void requireMealUnchanged(CallContext& ctx, const store::BookingState& before,
                          std::int64_t bookingId, Meal meal, std::optional<MealStatus> expected) {
  // Without a reception record the comparison runs against a default one.
  const store::StoredReception stored = before.reception.value_or(store::StoredReception{});
  const bool lunch = meal == Meal::lunch;
  const bool done = lunch ? stored.lunchDone : stored.dinnerDone;
  // Both sides are reduced to had or not had. With the flag unset, an expected upcoming or other
  // clock-derived status passes and an expected done is refused; without an expectation nothing is
  // compared.
  if (!expected || (*expected == MealStatus::done) == done) return;
  // Looked up only for a refusal. The wire value is the status as derived now, while the logged
  // value has the two-state form that setMealStatus writes to the log, so the two can differ.
  const ReceptionStatus shown = receptionOf(ctx, bookingId);
  refuseChangedMeanwhile(
      ctx, bookingField(before.locationId, bookingId, lunch ? "lunchStatus" : "dinnerStatus"),
      {.wire = wireText(lunch ? shown.lunchStatus : shown.dinnerStatus),
       .logged = mealValue(done),
       .label = done ? "Gehad" : "Nog niet gehad"});
}

// Reception only marks a meal as had or takes that back; the other states follow from the clock.
ReceptionStatus setMealStatus(CallContext& ctx, std::int64_t bookingId, Meal meal,
                              MealStatus status, std::optional<MealStatus> expected) {
  const store::BookingState before = authorizedBookingState(ctx, bookingId);
  // Must precede the write: just done maps to true below, so a clock-derived status let through
  // would be stored as not had.
  if (status != MealStatus::done && status != MealStatus::upcoming) {
    throw AppError(refusal::kMealStatusNotSettable);
  }
  requireMealUnchanged(ctx, before, bookingId, meal, expected);
  const bool done = status == MealStatus::done;
  store::Bookings(ctx.tx).setMealDone(bookingId, meal, done);
  if (const auto& was = before.reception) {
    const bool lunch = meal == Meal::lunch;
    logBookingChange(
        ctx, before.locationId, bookingId, lunch ? "lunchStatus" : "dinnerStatus",
        mealValue(lunch ? was->lunchDone : was->dinnerDone), mealValue(done),
        std::string(lunch ? "Lunch: " : "Diner: ") + (done ? "gehad" : "niet meer gehad"));
  }
  return changed(ctx, before.locationId, bookingId);
}

// The last write wins here, as there is no expected value. An empty time is passed to the store as
// it is and gives a summary such as "Lunchtijd: 12:30 → geen".
ReceptionStatus setMealTime(CallContext& ctx, std::int64_t bookingId, Meal meal,
                            std::optional<DateTime> time) {
  const store::BookingState before = authorizedBookingState(ctx, bookingId);
  store::Bookings(ctx.tx).setMealTime(bookingId, meal, time);
  if (const auto& reception = before.reception) {
    const bool lunch = meal == Meal::lunch;
    const std::optional<DateTime>& was = lunch ? reception->lunchTime : reception->dinnerTime;
    logBookingChange(ctx, before.locationId, bookingId, lunch ? "lunchTime" : "dinnerTime",
                     timeValue(was), timeValue(time),
                     std::string(lunch ? "Lunchtijd: " : "Dinertijd: ") + timeText(was) + " → " +
                         timeText(time));
  }
  return changed(ctx, before.locationId, bookingId);
}

}  // namespace

// Lunch and dinner differ only in the Meal they pass on, so a rule changed in setMealStatus or
// setMealTime holds for both.
void registerReceptionMethods(CallService& calls) {
  using namespace api::booking;

  calls.write<setKeyStatus>([](CallContext& ctx, const setKeyStatus& args) {
    const store::BookingState before = authorizedBookingState(ctx, args.bookingId);
    // A booking without a reception record counts as key not issued, which is what a caller's
    // expectation is then held against.
    const KeyStatus stored = before.reception ? before.reception->keyStatus : KeyStatus::notIssued;
    requireUnchanged(ctx, bookingField(before.locationId, args.bookingId, "keyStatus"),
                     args.expected, stored, keyLabel(stored));
    store::Bookings(ctx.tx).setKeyStatus(args.bookingId, args.status);
    if (const auto& was = before.reception) {
      logBookingChange(ctx, before.locationId, args.bookingId, "keyStatus",
                       wireText(was->keyStatus), wireText(args.status),
                       "Sleutel: " + keyLabel(was->keyStatus) + " → " + keyLabel(args.status));
    }
    return changed(ctx, before.locationId, args.bookingId);
  });
  calls.write<setLunchStatus>([](CallContext& ctx, const setLunchStatus& args) {
    return setMealStatus(ctx, args.bookingId, Meal::lunch, args.status, args.expected);
  });
  calls.write<setDinnerStatus>([](CallContext& ctx, const setDinnerStatus& args) {
    return setMealStatus(ctx, args.bookingId, Meal::dinner, args.status, args.expected);
  });
  calls.write<setLunchTime>([](CallContext& ctx, const setLunchTime& args) {
    return setMealTime(ctx, args.bookingId, Meal::lunch, args.time);
  });
  calls.write<setDinnerTime>([](CallContext& ctx, const setDinnerTime& args) {
    return setMealTime(ctx, args.bookingId, Meal::dinner, args.time);
  });
}

}  // namespace dzr::server
