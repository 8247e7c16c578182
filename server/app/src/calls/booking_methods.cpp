/*
 * Turns stored booking records into the overviews the screens show, and holds the lookups, right
 * checks and logging that the booking methods share. Meal statuses are worked out from the records
 * and a given moment, without the database; who last changed what is added afterwards as a
 * separate step. Answers about one booking go through the same presenting functions as the lists,
 * so both show a booking alike. Those single readers do not check rights at the location:
 * authorizedBooking or authorizedBookingState has to run before them.
 */
#include "dzr/server/calls/bookings.hpp"

#include <array>
#include <span>
#include <string_view>

#include "dzr/server/calls/change_log.hpp"
#include "dzr/server/meals.hpp"
#include "dzr/server/store/arrangement_rules.hpp"
#include "dzr/server/store/change_log.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

namespace {

// The record holds done flags and agreed times, not meal statuses. These are derived for `now`, so
// an unchanged record can give another status later in the day.
ReceptionStatus presentReception(std::int64_t bookingId, DateTime startTime, bool cancelled,
                                 const store::StoredReception& stored,
                                 const std::vector<BookingCateringItem>& catering,
                                 const std::vector<ArrangementRule>& rules, DateTime now) {
  // A cancelled booking has no meals to serve, whatever it had ordered.
  const bool served = !cancelled;
  // Midnight of the starting day: a booking from 14 May 13:30 gives 14 May 00:00.
  const DateTime day = std::chrono::floor<std::chrono::days>(startTime);
  // Shared by lunch and dinner, so both follow one rule. A cancelled booking passes `has` as false
  // even when its catering items contain the meal.
  const auto status = [&](meals::Meal meal, bool done, std::optional<DateTime> time) {
    return meals::mealStatus({.meal = meal,
                              .has = served && meals::hasMeal(meal, catering, rules),
                              .done = done,
                              .agreedTime = time,
                              .day = day},
                             now);
  };
  return ReceptionStatus{
      .id = stored.id,
      .bookingId = bookingId,
      .keyStatus = stored.keyStatus,
      .lunchTime = stored.lunchTime,
      .lunchStatus = status(meals::Meal::lunch, stored.lunchDone, stored.lunchTime),
      .dinnerTime = stored.dinnerTime,
      .dinnerStatus = status(meals::Meal::dinner, stored.dinnerDone, stored.dinnerTime),
  };
}

// A cancelled booking leaves the room crew nothing to do.
RoomTaskStatus presentRoomTasks(bool cancelled, RoomTaskStatus tasks) {
  // Works on a copy, so the stored tasks keep their values; interimTidyDone is passed on as it
  // was.
  if (cancelled) {
    tasks.cleaningStatus = TaskStatus::notApplicable;
    tasks.setupStatus = TaskStatus::notApplicable;
  }
  return tasks;
}

// The fields whose last change the screens show beside the value.
constexpr std::array<std::string_view, 7> kMarkedFields = {
    "keyStatus",   "lunchStatus",     "dinnerStatus",      "cleaningStatus",
    "setupStatus", "interimTidyDone", "setupChecklistItem"};

// A mark is found by booking, field and item together. Item 0 is used for fields of the booking
// itself; checklist items pass their own id. No mark means no value, not an error.
std::optional<ChangeMark> markOf(const store::ChangeMarks& marks, std::int64_t bookingId,
                                 std::string_view field, std::int64_t itemId = 0) {
  const auto it = marks.find({bookingId, std::string(field), itemId});
  if (it == marks.end()) return std::nullopt;
  return it->second;
}

// Looks up by the bookingId inside the status, so that must be filled in first, as
// presentReception does.
void mark(const store::ChangeMarks& marks, ReceptionStatus& reception) {
  reception.keyChange = markOf(marks, reception.bookingId, "keyStatus");
  reception.lunchChange = markOf(marks, reception.bookingId, "lunchStatus");
  reception.dinnerChange = markOf(marks, reception.bookingId, "dinnerStatus");
}

// Needs tasks.bookingId too, which is why the defaults for a booking without a task row still set
// it.
void mark(const store::ChangeMarks& marks, RoomTaskStatus& tasks) {
  tasks.cleaningChange = markOf(marks, tasks.bookingId, "cleaningStatus");
  tasks.setupChange = markOf(marks, tasks.bookingId, "setupStatus");
  tasks.interimTidyChange = markOf(marks, tasks.bookingId, "interimTidyDone");
}

// The booking as it is now; one that does not exist is refused like one of another location.
store::BookingState stateNow(CallContext& ctx, std::int64_t bookingId) {
  auto state = store::Bookings(ctx.tx).stateOf(bookingId);
  // notFound throws on both of its paths, so the state below has a value.
  if (!state) ctx.notFound(refusal::kBookingNotFound);
  return std::move(*state);
}

// Returns a copy. A booking without rows of this kind is absent from the map and gets an empty
// list.
template <class T>
std::vector<T> listOf(const std::map<std::int64_t, std::vector<T>>& lists, std::int64_t id) {
  const auto it = lists.find(id);
  return it == lists.end() ? std::vector<T>{} : it->second;
}

}  // namespace

void registerBookingMethods(CallService& calls) {
  registerBookingReadMethods(calls);
  registerReceptionMethods(calls);
  registerRoomCrewMethods(calls);
  registerMultiDayMethods(calls);
}

// Takes the location from the stored booking, not from the caller, and returns it for use in
// logging and change notices.
std::int64_t authorizedBooking(CallContext& ctx, std::int64_t bookingId) {
  const auto location = store::Bookings(ctx.tx).locationOf(bookingId);
  if (!location) ctx.notFound(refusal::kBookingNotFound);
  ctx.authorizeAt(*location);
  return *location;
}

// Like authorizedBooking, but with the whole state. A write that logs old values must call this
// before it changes anything, as setZaalOverride does for the room.
store::BookingState authorizedBookingState(CallContext& ctx, std::int64_t bookingId) {
  store::BookingState state = stateNow(ctx, bookingId);
  ctx.authorizeAt(state.locationId);
  return state;
}

// Keeps the order of records.bookings, on which findByMNumber relies to choose a day. All related
// rows must already be in the records, as nothing is fetched here. The change marks stay unset
// until markChanges runs.
std::vector<BookingOverview> overviews(const store::BookingRecords& records,
                                       const std::vector<ArrangementRule>& rules, DateTime now) {
  std::vector<BookingOverview> out;
  out.reserve(records.bookings.size());
  for (const Booking& booking : records.bookings) {
    // The id is the key into all the maps below, so each booking must already have one.
    const std::int64_t id = *booking.id;
    BookingOverview overview{
        .booking = booking,
        .cateringItems = listOf(records.catering, id),
        .materialItems = listOf(records.materials, id),
        .setupChecklist = listOf(records.checklists, id),
    };
    // A booking without a reception row is shown with the default values of StoredReception.
    const auto reception = records.receptions.find(id);
    overview.receptionStatus = presentReception(
        id, booking.startTime, booking.cancelled.value_or(false),
        reception == records.receptions.end() ? store::StoredReception{} : reception->second,
        overview.cateringItems, rules, now);
    const auto tasks = records.roomTasks.find(id);
    overview.roomTaskStatus = presentRoomTasks(
        booking.cancelled.value_or(false),
        tasks == records.roomTasks.end() ? RoomTaskStatus{.bookingId = id} : tasks->second);
    // The organization stays unset both when the booking names none and when the records do not
    // hold the one it names.
    if (booking.organizationId) {
      const auto organization = records.organizations.find(*booking.organizationId);
      if (organization != records.organizations.end()) overview.organization = organization->second;
    }
    overview.arrangementCategories = meals::arrangementCategories(overview.cateringItems, rules);
    out.push_back(std::move(overview));
  }
  return out;
}

// Gives the earliest moment at which the clock alone alters a meal status, or nothing when none
// will change. Pass the same `now` as to overviews: with a later one, a change between the two
// moments could be missed.
std::optional<DateTime> nextMealStatusChange(const std::vector<BookingOverview>& overviews,
                                             DateTime now) {
  std::optional<DateTime> first;
  const auto consider = [&](meals::Meal meal, MealStatus status, std::optional<DateTime> time,
                            DateTime day) {
    // Catering and rules are not needed again: the status already tells whether there is a meal
    // and whether it is done.
    const auto next = meals::nextMealStatusChange({.meal = meal,
                                                   .has = status != MealStatus::none,
                                                   .done = status == MealStatus::done,
                                                   .agreedTime = time,
                                                   .day = day},
                                                  now);
    // Keeps the minimum: after 12:30, a found 11:45 replaces it and a later 18:00 does not.
    if (next && (!first || *next < *first)) first = next;
  };
  for (const BookingOverview& overview : overviews) {
    const DateTime day = std::chrono::floor<std::chrono::days>(overview.booking.startTime);
    const ReceptionStatus& reception = overview.receptionStatus;
    consider(meals::Meal::lunch, reception.lunchStatus, reception.lunchTime, day);
    consider(meals::Meal::dinner, reception.dinnerStatus, reception.dinnerTime, day);
  }
  return first;
}

// Fetches the marks of all bookings in one query and then hands them out, instead of asking per
// booking. An empty list asks nothing.
void markChanges(db::Transaction& tx, std::vector<BookingOverview>& found) {
  if (found.empty()) return;
  std::vector<std::int64_t> ids;
  ids.reserve(found.size());
  for (const BookingOverview& overview : found) ids.push_back(*overview.booking.id);
  const store::ChangeMarks marks = store::ChangeLog(tx).marksFor(ids, kMarkedFields);
  if (marks.empty()) return;
  for (BookingOverview& overview : found) {
    mark(marks, overview.receptionStatus);
    mark(marks, overview.roomTaskStatus);
    for (SetupChecklistItem& item : overview.setupChecklist) {
      // All checklist items share one field name, so the item id is what tells their marks apart.
      item.lastChange = markOf(marks, item.bookingId, "setupChecklistItem", item.id.value_or(0));
    }
  }
}

// Reads through the call's own transaction, so after a write in it the answer holds the new
// values. It judges the meals at the present venue time.
ReceptionStatus receptionOf(CallContext& ctx, std::int64_t bookingId) {
  const store::BookingState state = stateNow(ctx, bookingId);
  ReceptionStatus out = presentReception(bookingId, state.startTime, state.cancelled,
                                         state.reception.value_or(store::StoredReception{}),
                                         store::Bookings(ctx.tx).cateringOf(bookingId),
                                         store::ArrangementRules(ctx.tx).all(), venueNow());
  // Just the fields that mark reads for a reception; a field added there must be added here and in
  // kMarkedFields.
  constexpr std::array<std::string_view, 3> kFields = {"keyStatus", "lunchStatus", "dinnerStatus"};
  // The span presents the single id as a list of one, without building a vector.
  mark(store::ChangeLog(ctx.tx).marksFor(std::span(&bookingId, 1), kFields), out);
  return out;
}

// A booking without a task row gets defaults carrying its id, so that its marks can still be
// looked up.
RoomTaskStatus roomTasksOf(CallContext& ctx, std::int64_t bookingId) {
  const store::BookingState state = stateNow(ctx, bookingId);
  RoomTaskStatus out = presentRoomTasks(
      state.cancelled, state.roomTasks.value_or(RoomTaskStatus{.bookingId = bookingId}));
  constexpr std::array<std::string_view, 3> kFields = {"cleaningStatus", "setupStatus",
                                                       "interimTidyDone"};
  mark(store::ChangeLog(ctx.tx).marksFor(std::span(&bookingId, 1), kFields), out);
  return out;
}

// Follows the path of the lists with at most one booking in it.
BookingOverview overviewOf(CallContext& ctx, std::int64_t bookingId) {
  store::Bookings bookings(ctx.tx);
  std::vector<BookingOverview> found =
      overviews(bookings.byId(bookingId), store::ArrangementRules(ctx.tx).all(), venueNow());
  // Throws, so front() below has an element to take.
  if (found.empty()) ctx.notFound(refusal::kBookingNotFound);
  markChanges(ctx.tx, found);
  return std::move(found.front());
}

// Fills both entityId and bookingId with the booking. For a checklist item, itemId names the item
// as well. A field outside kMarkedFields, such as "room", is logged but gets no mark from
// markChanges.
void logBookingChange(CallContext& ctx, std::int64_t locationId, std::int64_t bookingId,
                      std::string field, std::optional<std::string> before,
                      std::optional<std::string> after, std::string summary,
                      std::optional<std::int64_t> itemId) {
  logChange(ctx, Change{.locationId = locationId,
                        .entityType = kBookingEntity,
                        .entityId = bookingId,
                        .summary = std::move(summary),
                        .bookingId = bookingId,
                        .itemId = itemId,
                        .field = std::move(field),
                        .before = std::move(before),
                        .after = std::move(after)});
}

}  // namespace dzr::server
