/*
 * Checks by when a room must be cleaned and set up between two bookings. Bookings are reduced to
 * slots, the rules find the next booking in the same room, and both due times are counted back
 * from its start but never put before the end of the current booking. A table of cases drives
 * this, followed by small checks on when a task counts as late, how lateness reads and which
 * minutes a location gets by default.
 */
#include "dzr/protocol/room_due_rules.hpp"

#include <gtest/gtest.h>

namespace dzr {
namespace {

// Year and month are fixed, so the cases differ only in day and time; day 6 is the day after day
// 5.
DateTime at(unsigned day, unsigned hour, unsigned minute = 0) {
  return makeDateTime(2027, 1, day, hour, minute);
}

Booking booking(std::int64_t id, std::string room, DateTime start, DateTime end) {
  return Booking{.id = id, .zaal = std::move(room), .startTime = start, .endTime = end};
}

// The three optionals go together: without a next booking in the room there is nothing to prepare
// for, and all of them are empty. setUpFor is the id of that next booking.
struct Expected {
  std::int64_t bookingId;
  std::optional<std::int64_t> setUpFor;
  std::optional<DateTime> cleaningDue;
  std::optional<DateTime> setupDue;
};

struct Case {
  const char* what;
  std::vector<Booking> bookings;
  // Left as empty braces in most cases, which gives 30 minutes lead and 30 minutes setup.
  SetupTimes times;
  std::vector<Expected> expected;  // in the order of the bookings, cancelled ones left out
};

TEST(TaskDueTimes, FollowTheNextBookingInTheRoom) {
  // These three variants share id 2 because each appears in a different case, as the second
  // booking there. They cover a changed room, a cancellation and a changed start.
  Booking overridden = booking(2, "Zaal 3", at(5, 12), at(5, 14));
  overridden.zaalOverride = "Zaal 5";
  Booking cancelled = booking(2, "Zaal 3", at(5, 11), at(5, 12));
  cancelled.cancelled = true;
  Booking moved = booking(2, "Zaal 3", at(5, 13), at(5, 15));
  moved.startTimeOverride = at(5, 13, 30);

  // Setup is due the lead time before the next start, and cleaning the setup time before that.
  // With a next start at 13:00, 60 minutes lead and 45 minutes setup this gives 12:00 and 11:15.
  // Neither may fall before the guests leave: with an end at 15:00 and a next start at 15:45,
  // setup is due at 15:15, but cleaning moves from 14:45 to 15:00. Results keep the order of the
  // input, even when that is not the order in time.
  const Case cases[] = {
      {"three bookings: each is set up for the next, the last for none",
       {booking(1, "Zaal 3", at(5, 9), at(5, 11)), booking(2, "Zaal 3", at(5, 12), at(5, 14)),
        booking(3, "Zaal 3", at(5, 15), at(5, 17))},
       {},
       {{1, 2, at(5, 11), at(5, 11, 30)},
        {2, 3, at(5, 14), at(5, 14, 30)},
        {3, std::nullopt, std::nullopt, std::nullopt}}},
      {"given in another order, the room's order counts",
       {booking(3, "Zaal 3", at(5, 15), at(5, 17)), booking(1, "Zaal 3", at(5, 9), at(5, 11))},
       {},
       {{3, std::nullopt, std::nullopt, std::nullopt}, {1, 3, at(5, 14), at(5, 14, 30)}}},
      {"the last booking of the day is set up for tomorrow's, due tomorrow",
       {booking(1, "Zaal 3", at(5, 9), at(5, 17)), booking(2, "Zaal 3", at(6, 9), at(6, 12))},
       {},
       {{1, 2, at(6, 8), at(6, 8, 30)}, {2, std::nullopt, std::nullopt, std::nullopt}}},
      {"lead and setup minutes of the location",
       {booking(1, "Zaal 3", at(5, 9), at(5, 11)), booking(2, "Zaal 3", at(5, 13), at(5, 15))},
       {.setupLeadMinutes = 60, .setupMinutes = 45},
       {{1, 2, at(5, 11, 15), at(5, 12)}, {2, std::nullopt, std::nullopt, std::nullopt}}},
      {"no lead and no setup time: due at the start",
       {booking(1, "Zaal 3", at(5, 9), at(5, 11)), booking(2, "Zaal 3", at(5, 13), at(5, 15))},
       {.setupLeadMinutes = 0, .setupMinutes = 0},
       {{1, 2, at(5, 13), at(5, 13)}, {2, std::nullopt, std::nullopt, std::nullopt}}},
      {"back to back: due as the guests leave, not while they are inside",
       {booking(1, "Zaal 3", at(5, 9), at(5, 12)), booking(2, "Zaal 3", at(5, 12, 30), at(5, 15)),
        booking(3, "Zaal 3", at(5, 15, 45), at(5, 17))},
       {},
       {{1, 2, at(5, 12), at(5, 12)},
        {2, 3, at(5, 15), at(5, 15, 15)},
        {3, std::nullopt, std::nullopt, std::nullopt}}},
      {"a cancelled booking is not the next one and has no work",
       {booking(1, "Zaal 3", at(5, 9), at(5, 10)), cancelled,
        booking(3, "Zaal 3", at(5, 15), at(5, 17))},
       {},
       {{1, 3, at(5, 14), at(5, 14, 30)}, {3, std::nullopt, std::nullopt, std::nullopt}}},
      {"a booking moved to another room follows that room",
       {booking(1, "Zaal 3", at(5, 9), at(5, 11)), overridden,
        booking(3, "Zaal 5", at(5, 15), at(5, 17))},
       {},
       {{1, std::nullopt, std::nullopt, std::nullopt},
        {2, 3, at(5, 14), at(5, 14, 30)},
        {3, std::nullopt, std::nullopt, std::nullopt}}},
      {"the planner's start time counts",
       {booking(1, "Zaal 3", at(5, 9), at(5, 11)), moved},
       {},
       {{1, 2, at(5, 12, 30), at(5, 13)}, {2, std::nullopt, std::nullopt, std::nullopt}}},
      {"rooms whose names differ only in capitals are two rooms",
       {booking(1, "Zaal a", at(5, 9), at(5, 11)), booking(2, "Zaal A", at(5, 12), at(5, 14))},
       {},
       {{1, std::nullopt, std::nullopt, std::nullopt},
        {2, std::nullopt, std::nullopt, std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<RoomSlot> slots;
    // Cancelled bookings are passed in as well, so dropping them is up to taskDueTimes.
    for (const Booking& b : c.bookings) slots.push_back(roomSlotOf(b));
    const std::vector<TaskDueTimes> due = taskDueTimes(slots, c.times);
    // Fatal, because the loop indexes both lists with the same i.
    ASSERT_EQ(due.size(), c.expected.size());
    for (std::size_t i = 0; i < due.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(due[i].bookingId, c.expected[i].bookingId);
      EXPECT_EQ(due[i].setUpFor, c.expected[i].setUpFor);
      EXPECT_EQ(due[i].cleaningDue, c.expected[i].cleaningDue);
      EXPECT_EQ(due[i].setupDue, c.expected[i].setupDue);
    }
  }
}

TEST(TaskDueTimes, LateFromTheDueTimeUntilDone) {
  const DateTime due = at(5, 11, 30);
  EXPECT_FALSE(isLate(due, false, due - std::chrono::seconds(1)));
  // The due moment itself already counts as late; one second earlier does not. A finished task is
  // not late even an hour afterwards, nor is one without a due time.
  EXPECT_TRUE(isLate(due, false, due));
  EXPECT_FALSE(isLate(due, true, due + std::chrono::hours(1)));
  EXPECT_FALSE(isLate(std::nullopt, false, due));
}

TEST(TaskDueTimes, LatenessReadsInHoursAndMinutes) {
  using std::chrono::minutes;
  EXPECT_EQ(latenessText(minutes(1)), "1 min");
  EXPECT_EQ(latenessText(minutes(59)), "59 min");
  // From an hour on the minutes take two digits, while the hours and shorter times are not padded:
  // 65 is 1 hour and 5, so "05", and 627 is 10 * 60 + 27.
  EXPECT_EQ(latenessText(minutes(60)), "1 u 00 min");
  EXPECT_EQ(latenessText(minutes(65)), "1 u 05 min");
  EXPECT_EQ(latenessText(minutes(627)), "10 u 27 min");
}

TEST(TaskDueTimes, TimesOfALocationDefaultToHalfAnHourEach) {
  EXPECT_EQ(setupTimesOf(Location{}).setupLeadMinutes, 30);
  EXPECT_EQ(setupTimesOf(Location{}).setupMinutes, 30);
  // Zero is a real setting and must not be taken for a missing one, which would bring back the
  // default of 30.
  EXPECT_EQ(setupTimesOf(Location{.setupLeadMinutes = 0, .setupMinutes = 240}).setupLeadMinutes,
            0);
  EXPECT_EQ(setupTimesOf(Location{.setupLeadMinutes = 0, .setupMinutes = 240}).setupMinutes, 240);
}

}  // namespace
}  // namespace dzr
