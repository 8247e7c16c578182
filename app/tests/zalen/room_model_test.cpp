// The room model of the Zalen screen: grouping and order of the rooms, the next booking beyond
// today, the last open day before a booking, setup timing, status, default focus, the next
// booking of a focused one, boxes and the time line.
#include <gtest/gtest.h>

#include "zalen/room_model.hpp"

namespace dzr::zalen {
namespace {

// 14 March 2025 is a Friday.
constexpr unsigned kFriday = 14;

// Every date here falls in March 2025 unless a case spells out another year. The 13th is a
// Thursday, the 15th a Saturday, the 17th a Monday, the 18th a Tuesday and the 19th a Wednesday.
// Without hour and minute the result is midnight, the form the tests use for today.
DateTime on(unsigned day, unsigned hour = 0, unsigned minute = 0) {
  return makeDateTime(2025, 3, day, hour, minute);
}

BookingOverview booking(std::int64_t id, std::string zaal, DateTime start, DateTime end) {
  BookingOverview b;
  b.booking = {.id = id,
               .mNumber = "M-" + std::to_string(24000 + id),
               .zaal = std::move(zaal),
               .startTime = start,
               .endTime = end,
               .monitorText = "Bijeenkomst " + std::to_string(id)};
  b.receptionStatus.bookingId = id;
  b.roomTaskStatus = {
      .bookingId = id, .cleaningStatus = TaskStatus::todo, .setupStatus = TaskStatus::todo};
  return b;
}

// The original room name stays in place next to the override, so a test can tell which of the two
// the model goes by. Like the two helpers below, it changes its own copy and leaves the caller's
// booking alone.
BookingOverview overridden(BookingOverview b, std::string zaal) {
  b.booking.zaalOverride = std::move(zaal);
  return b;
}

BookingOverview cancelled(BookingOverview b) {
  b.booking.cancelled = true;
  return b;
}

BookingOverview withKey(BookingOverview b, KeyStatus key) {
  b.receptionStatus.keyStatus = key;
  return b;
}

/// The screen's data: today's bookings are taken from the range as the screen takes them,
/// and the rooms point into both lists, so the day outlives them.
struct Day {
  // Declared first so that the tests can name it first in a designated initializer, which must
  // follow the order of the members.
  DateTime today;
  std::vector<BookingOverview> range;
  std::optional<Location> location;
  std::vector<BookingOverview> todays;

  // Rebuilds the copies in todays and groups them. The rooms of an earlier call point at the old
  // copies, so they must not be read after a new call. A change made to range reaches the rooms
  // only through such a new call.
  std::vector<Room> rooms() {
    // Without this a second call would list each of today's bookings twice.
    todays.clear();
    for (const auto& b : range) {
      // Bookings of later days stay in range alone, where the model looks for a room's next
      // booking beyond today.
      if (startsOn(b, today)) todays.push_back(b);
    }
    // The namespace is spelled out because the member of the same name hides the free function.
    return zalen::rooms(todays, range, location);
  }
};

// An unset value stands for a location that does not say whether it opens on Saturday, which is a
// different input from having no location at all.
Location location(std::optional<bool> openOnSaturday) {
  return {.id = 1, .name = "Zeist", .openOnSaturday = openOnSaturday};
}

std::vector<std::string> names(const std::vector<Room>& rooms) {
  std::vector<std::string> out;
  for (const auto& room : rooms) out.push_back(room.name);
  return out;
}

std::vector<std::int64_t> ids(const std::vector<const BookingOverview*>& bookings) {
  std::vector<std::int64_t> out;
  for (const auto* b : bookings) out.push_back(b->booking.id.value_or(0));
  return out;
}

// ---- Grouping ---------------------------------------------------------------------------------

TEST(RoomModelRooms, GroupsByExactNameInCodeOrderAndSortsEachRoomByStart) {
  Day day{.today = on(kFriday)};
  // Deliberately out of order: for "Zaal 2" the 13:00 booking comes before the 08:00 one, so the
  // expected order of ids 4, 1 shows that the model sorts. Id 6 is on Monday and may only appear
  // as the next booking beyond today.
  day.range = {booking(1, "Zaal 2", on(kFriday, 13), on(kFriday, 17)),
               booking(2, "zaal 2", on(kFriday, 9), on(kFriday, 12)),
               booking(3, "Zaal 10", on(kFriday, 9), on(kFriday, 12)),
               booking(4, "Zaal 2", on(kFriday, 8), on(kFriday, 12)),
               booking(5, "Zaal 2 ", on(kFriday, 9), on(kFriday, 12)),
               booking(6, "Zaal 2", on(17, 9), on(17, 12))};
  const auto rooms = day.rooms();

  // Names compare character by character: "Zaal 10" precedes "Zaal 2" because 1 sorts before 2,
  // the trailing space makes a separate and later room, and capitals sort before small letters.
  EXPECT_EQ(names(rooms), (std::vector<std::string>{"Zaal 10", "Zaal 2", "Zaal 2 ", "zaal 2"}));
  EXPECT_EQ(ids(rooms[1].bookings), (std::vector<std::int64_t>{4, 1}));
  ASSERT_NE(rooms[1].nextBeyond, nullptr);
  EXPECT_EQ(rooms[1].nextBeyond->booking.id, 6);
  EXPECT_EQ(rooms[3].nextBeyond, nullptr);  // names differing in case are other rooms
}

TEST(RoomModelRooms, AnOverrideMovesTheBookingAndWhereItsNextBookingIsLookedFor) {
  Day day{.today = on(kFriday)};
  // Today only id 1 takes place, moved to Zaal 2. Of the later bookings, id 2 is in Zaal 1 and id
  // 3 has been moved away to Zaal 3. That leaves id 4 on Tuesday, moved in, and id 5 on Wednesday,
  // so the earliest for Zaal 2 is id 4.
  day.range = {overridden(booking(1, "Zaal 1", on(kFriday, 9), on(kFriday, 12)), "Zaal 2"),
               booking(2, "Zaal 1", on(17, 9), on(17, 12)),
               overridden(booking(3, "Zaal 2", on(17, 8), on(17, 12)), "Zaal 3"),
               overridden(booking(4, "Zaal 1", on(18, 9), on(18, 12)), "Zaal 2"),
               booking(5, "Zaal 2", on(19, 9), on(19, 12))};
  const auto rooms = day.rooms();

  // A room exists only through a booking of today, so Zaal 1 and Zaal 3, which have just later
  // ones, are not listed.
  ASSERT_EQ(names(rooms), std::vector<std::string>{"Zaal 2"});
  ASSERT_NE(rooms[0].nextBeyond, nullptr);
  EXPECT_EQ(rooms[0].nextBeyond->booking.id, 4);
}

TEST(RoomModelRooms, NextBeyondIsTheEarliestAfterTheDaysLastEndAndNeverCancelled) {
  Day day{.today = on(kFriday)};
  // Id 2 starts later than id 1 but ends earlier, so the day's last end is 18:00 from id 1. Beyond
  // it the cancelled Monday booking is passed over, and Tuesday's id 5 wins from Wednesday's id 3
  // although it stands later in the list.
  day.range = {booking(1, "Zaal 1", on(kFriday, 9), on(kFriday, 18)),
               booking(2, "Zaal 1", on(kFriday, 10), on(kFriday, 12)),
               booking(3, "Zaal 1", on(19, 9), on(19, 12)),
               cancelled(booking(4, "Zaal 1", on(17, 9), on(17, 12))),
               booking(5, "Zaal 1", on(18, 9), on(18, 12))};
  auto rooms = day.rooms();
  ASSERT_EQ(rooms.size(), 1u);
  ASSERT_NE(rooms[0].nextBeyond, nullptr);
  EXPECT_EQ(rooms[0].nextBeyond->booking.id, 5);

  // Keeps today's two bookings and drops the rest. The earlier rooms pointed at a dropped one, so
  // they are built again before anything is read from them.
  day.range.resize(2);  // nothing within the 14 days
  rooms = day.rooms();
  EXPECT_EQ(rooms[0].nextBeyond, nullptr);
}

TEST(RoomModelRooms, OpenOnSaturdayComesFromTheLocation) {
  Day day{.today = on(kFriday), .range = {booking(1, "Zaal 1", on(kFriday, 9), on(kFriday, 12))}};
  // Saturday counts as open unless the location explicitly says no: a missing location and an
  // unset value both give true.
  EXPECT_TRUE(day.rooms()[0].openOnSaturday);  // no location
  day.location = location(std::nullopt);
  EXPECT_TRUE(day.rooms()[0].openOnSaturday);
  day.location = location(false);
  EXPECT_FALSE(day.rooms()[0].openOnSaturday);
  day.location = location(true);
  EXPECT_TRUE(day.rooms()[0].openOnSaturday);
}

// ---- Last open day ----------------------------------------------------------------------------

struct OpenDayCase {
  const char* name;
  DateTime date;
  bool openOnSaturday;
  // Always at midnight, whatever time of day the input has.
  DateTime expected;
};

class RoomModelLastOpenDay : public ::testing::TestWithParam<OpenDayCase> {};

// The search starts at the day before the given date, so the date itself is not a candidate, even
// when it is an open day.
TEST_P(RoomModelLastOpenDay, GoesBackOverClosedDays) {
  EXPECT_EQ(lastOpenDayBefore(GetParam().date, GetParam().openOnSaturday), GetParam().expected);
}

// Sunday counts as closed in both settings. From Monday the 17th the search passes Sunday the 16th
// and stops at Saturday the 15th if that is open, else at Friday the 14th. The last case does the
// same over a year's end: 1 January 2029 is a Monday, so the answer is Friday 29 December 2028.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomModelLastOpenDay,
    ::testing::Values(OpenDayCase{"MondaySaturdayClosed", on(17, 9), false, on(kFriday)},
                      OpenDayCase{"MondaySaturdayOpen", on(17, 9), true, on(15)},
                      OpenDayCase{"TuesdayAtMidnight", on(18), false, on(17)},
                      OpenDayCase{"WednesdayLateInTheDay", on(19, 23, 59), false, on(18)},
                      OpenDayCase{"SaturdayIsAfterFriday", on(15, 10), false, on(kFriday)},
                      OpenDayCase{"SundaySaturdayOpen", on(16, 10), true, on(15)},
                      OpenDayCase{"SundaySaturdayClosed", on(16, 10), false, on(kFriday)},
                      OpenDayCase{"AcrossTheYear", makeDateTime(2029, 1, 1, 9), false,
                                  makeDateTime(2028, 12, 29)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Setup timing -----------------------------------------------------------------------------

struct TimingCase {
  const char* name;
  // A day number in March 2025, as is nextDay.
  unsigned today;
  std::optional<unsigned> nextDay;  // the room's next booking beyond today
  bool openOnSaturday;
  KeyStatus key;
  SetupTiming expected;
};

class RoomModelSetupTiming : public ::testing::TestWithParam<TimingCase> {};

// The room has one booking today, which is therefore its last. The timing then depends on the key
// and on whether today is the last open day before the next booking.
TEST_P(RoomModelSetupTiming, AfterTheDaysLastBooking) {
  const auto& c = GetParam();
  Day day{.today = on(c.today), .location = location(c.openOnSaturday)};
  day.range = {withKey(booking(1, "Zaal 1", on(c.today, 9), on(c.today, 12)), c.key)};
  // The next booking is in the same room, since one in another room would leave this room without
  // a next booking and make its setup due at once.
  if (c.nextDay) day.range.push_back(booking(2, "Zaal 1", on(*c.nextDay, 9), on(*c.nextDay, 12)));
  const auto rooms = day.rooms();
  ASSERT_EQ(rooms.size(), 1u);
  const Room& room = rooms[0];

  EXPECT_EQ(setupTiming(room, *room.bookings[0], day.today), c.expected);
  // The room is outstanding for the setup exactly when it is due.
  auto cleaned = *room.bookings[0];
  // With the cleaning done, only the setup can still make the booking outstanding. This is a copy
  // and not the room's own object, so the deferred cases also need the model to recognise the last
  // booking by something other than its address.
  cleaned.roomTaskStatus.cleaningStatus = TaskStatus::done;
  EXPECT_EQ(outstanding(room, cleaned, day.today), c.expected == SetupTiming::dueNow);
}

// For a booking on Monday the 17th the last open day is Friday the 14th with Saturday closed, and
// Saturday the 15th with it open. On Friday the same setup is thus due in the first case and
// deferred in the second. With no next booking there is nothing to wait for, so it is due. The key
// comes before all this: from Tuesday to Wednesday the setup would be due, but while the key is
// out it waits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomModelSetupTiming,
    ::testing::Values(
        TimingCase{"FridayToMondaySaturdayClosed", kFriday, 17, false, KeyStatus::returned,
                   SetupTiming::dueNow},
        TimingCase{"FridayToMondaySaturdayOpen", kFriday, 17, true, KeyStatus::returned,
                   SetupTiming::deferred},
        TimingCase{"SaturdayToMondaySaturdayOpen", 15, 17, true, KeyStatus::returned,
                   SetupTiming::dueNow},
        TimingCase{"ThursdayToMondaySaturdayClosed", 13, 17, false, KeyStatus::returned,
                   SetupTiming::deferred},
        TimingCase{"ThursdayToMondaySaturdayOpen", 13, 17, true, KeyStatus::returned,
                   SetupTiming::deferred},
        TimingCase{"MondayToWednesday", 17, 19, false, KeyStatus::returned, SetupTiming::deferred},
        TimingCase{"TuesdayToWednesday", 18, 19, false, KeyStatus::returned, SetupTiming::dueNow},
        TimingCase{"NoNextBookingWithin14Days", kFriday, std::nullopt, true, KeyStatus::returned,
                   SetupTiming::dueNow},
        TimingCase{"KeyStillOutWithALaterBooking", 18, 19, false, KeyStatus::issued,
                   SetupTiming::waitingForKey},
        TimingCase{"KeyNeverIssued", 18, std::nullopt, false, KeyStatus::notIssued,
                   SetupTiming::waitingForKey}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoomModelSetupTimingOfTheDay, DueOnceTheKeyIsBackAfterAnyBookingButTheLast) {
  Day day{.today = on(13), .location = location(true)};
  day.range = {withKey(booking(1, "Zaal 1", on(13, 9), on(13, 12)), KeyStatus::returned),
               withKey(booking(2, "Zaal 1", on(13, 13), on(13, 17)), KeyStatus::returned),
               booking(3, "Zaal 1", on(17, 9), on(17, 12))};
  const auto rooms = day.rooms();
  const Room& room = rooms[0];

  // Another booking follows at 13:00 the same day, so the later booking on Monday plays no part
  // here.
  EXPECT_EQ(setupTiming(room, *room.bookings[0], day.today), SetupTiming::dueNow);
  // This is the last of the day, and the next is on Monday the 17th. With Saturday open the setup
  // can wait until the 15th, so on Thursday the 13th it is deferred.
  EXPECT_EQ(setupTiming(room, *room.bookings[1], day.today), SetupTiming::deferred);
  // The clock reaching the last open day makes it due without a new room.
  EXPECT_EQ(setupTiming(room, *room.bookings[1], on(15)), SetupTiming::dueNow);
}

// ---- Status and default focus -----------------------------------------------------------------

struct State {
  // The defaults describe a booking with nothing done yet, so a case names only what differs.
  KeyStatus key = KeyStatus::notIssued;
  TaskStatus cleaning = TaskStatus::todo;
  TaskStatus setup = TaskStatus::todo;
  MealStatus lunch = MealStatus::none;
  // Becomes interimTidyDone. After a finished lunch an unset value leaves work to do, while true
  // settles it.
  std::optional<bool> tidy;
  bool cancelled = false;
};

constexpr State kFinished{
    .key = KeyStatus::returned, .cleaning = TaskStatus::done, .setup = TaskStatus::done};
constexpr State kInside{.key = KeyStatus::issued};

struct StatusCase {
  const char* name;
  std::vector<State> bookings;  // today 9:00–12:00, 13:00–17:00 on Friday
  bool setupDeferred;           // next booking Monday, Saturday open; else none
  RoomStatus expected;
  // An index into the room's bookings in order of start, cancelled ones included. At 15:00 the
  // clock alone points to the second booking if there is one.
  std::size_t focusAt15;
};

class RoomModelStatus : public ::testing::TestWithParam<StatusCase> {};

// Builds the room from the case's states, then checks the badge and the focus on the same data,
// since both depend on which bookings are outstanding.
TEST_P(RoomModelStatus, InProgressWinsOverOutstanding) {
  const auto& c = GetParam();
  Day day{.today = on(kFriday), .location = location(true)};
  for (std::size_t i = 0; i < c.bookings.size(); ++i) {
    const State& s = c.bookings[i];
    // Every booking after the first gets the 13:00 slot, so a case should list at most two.
    const unsigned start = i == 0 ? 9 : 13;
    auto b = booking(static_cast<std::int64_t>(i + 1), "Zaal 1", on(kFriday, start),
                     on(kFriday, i == 0 ? 12 : 17));
    b.receptionStatus.keyStatus = s.key;
    b.receptionStatus.lunchStatus = s.lunch;
    b.roomTaskStatus.cleaningStatus = s.cleaning;
    b.roomTaskStatus.setupStatus = s.setup;
    b.roomTaskStatus.interimTidyDone = s.tidy;
    b.booking.cancelled = s.cancelled;
    day.range.push_back(b);
  }
  // Monday's booking with Saturday open puts the last open day on the 15th, so on Friday the setup
  // is deferred. Without it the room has no next booking and the setup is due as soon as the key
  // is back.
  if (c.setupDeferred) day.range.push_back(booking(9, "Zaal 1", on(17, 9), on(17, 12)));
  const auto rooms = day.rooms();
  ASSERT_EQ(rooms.size(), 1u);

  EXPECT_EQ(status(rooms[0], day.today), c.expected);
  EXPECT_EQ(defaultFocusIndex(rooms[0], on(kFriday, 15), day.today), c.focusAt15);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoomModelStatus,
    ::testing::Values(
        StatusCase{"KeyNotReturned", {kInside}, false, RoomStatus::klaar, 0},
        StatusCase{"KeyNotReturnedGlassesAfterLunch",
                   {{.key = KeyStatus::issued, .lunch = MealStatus::done}},
                   false,
                   RoomStatus::todo,
                   0},
        StatusCase{"GlassesTaken",
                   {{.key = KeyStatus::issued, .lunch = MealStatus::done, .tidy = true}},
                   false,
                   RoomStatus::klaar,
                   0},
        StatusCase{"KeyNotReturnedCleaningStarted",
                   {{.key = KeyStatus::issued, .cleaning = TaskStatus::inProgress}},
                   false,
                   RoomStatus::bezig,
                   0},
        StatusCase{"FirstFinishedSecondHadLunchWithoutGlasses",
                   {kFinished, {.key = KeyStatus::issued, .lunch = MealStatus::done}},
                   false,
                   RoomStatus::todo,
                   1},
        StatusCase{"CleaningInProgressBeatsActionNeeded",
                   {{.key = KeyStatus::returned},
                    {.key = KeyStatus::returned, .cleaning = TaskStatus::inProgress}},
                   false,
                   RoomStatus::bezig,
                   0},
        StatusCase{"SetupInProgressWhileDeferredIsNotBezig",
                   {{.key = KeyStatus::returned,
                     .cleaning = TaskStatus::done,
                     .setup = TaskStatus::inProgress}},
                   true,
                   RoomStatus::klaar,
                   0},
        StatusCase{"SetupInProgressWhenDue",
                   {{.key = KeyStatus::returned,
                     .cleaning = TaskStatus::done,
                     .setup = TaskStatus::inProgress}},
                   false,
                   RoomStatus::bezig,
                   0},
        StatusCase{"SetupInProgressBeforeTheKeyIsBack",
                   {{.key = KeyStatus::issued, .setup = TaskStatus::inProgress}},
                   false,
                   RoomStatus::klaar,
                   0},
        StatusCase{"SetupNotApplicableWhenDue",
                   {{.key = KeyStatus::returned,
                     .cleaning = TaskStatus::done,
                     .setup = TaskStatus::notApplicable}},
                   false,
                   RoomStatus::todo,
                   0},
        StatusCase{"CleaningNotApplicableOnceTheKeyIsBack",
                   {{.key = KeyStatus::returned,
                     .cleaning = TaskStatus::notApplicable,
                     .setup = TaskStatus::done}},
                   false,
                   RoomStatus::todo,
                   0},
        StatusCase{"AllFinished", {kFinished, kFinished}, false, RoomStatus::klaar, 1},
        StatusCase{"CancelledBookingIsNotTheRoomsWork",
                   {{.key = KeyStatus::returned,
                     .cleaning = TaskStatus::inProgress,
                     .lunch = MealStatus::done,
                     .cancelled = true},
                    kInside},
                   false,
                   RoomStatus::klaar,
                   1},
        StatusCase{"OnlyCancelled",
                   {{.key = KeyStatus::returned, .cancelled = true}},
                   false,
                   RoomStatus::klaar,
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

struct FocusCase {
  const char* name;
  DateTime now;
  bool firstCancelled;
  bool lastCancelled;
  std::size_t expected;
};

class RoomModelDefaultFocus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(RoomModelDefaultFocus, FollowsTheClockWhenNothingIsOutstanding) {
  const auto& c = GetParam();
  Day day{.today = on(kFriday)};
  day.range = {booking(1, "Zaal 1", on(kFriday, 9), on(kFriday, 12)),
               booking(2, "Zaal 1", on(kFriday, 13), on(kFriday, 17))};
  // The flags must be set before rooms() is called, because it copies today's bookings out of
  // range.
  day.range[0].booking.cancelled = c.firstCancelled;
  day.range[1].booking.cancelled = c.lastCancelled;
  const auto rooms = day.rooms();
  EXPECT_EQ(defaultFocusIndex(rooms[0], c.now, day.today), c.expected);
}

// A booking is under way from its start up to but not including its end: at 11:59 the first has
// the focus, at 12:00 the second. In the gap before a booking the next one is chosen, and after
// 17:00 the last. Cancelled bookings are skipped both ways, so at 18:00 with the last one
// cancelled the focus returns to index 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomModelDefaultFocus,
    ::testing::Values(FocusCase{"BeforeTheFirst", on(kFriday, 8, 59), false, false, 0},
                      FocusCase{"AtTheFirstStart", on(kFriday, 9), false, false, 0},
                      FocusCase{"LastMinuteOfTheFirst", on(kFriday, 11, 59), false, false, 0},
                      FocusCase{"AtTheFirstEnd", on(kFriday, 12), false, false, 1},
                      FocusCase{"InsideTheSecond", on(kFriday, 16, 59), false, false, 1},
                      FocusCase{"AllOver", on(kFriday, 17), false, false, 1},
                      FocusCase{"CancelledFirstIsPassedOver", on(kFriday, 10), true, false, 1},
                      FocusCase{"CancelledLastIsPassedOver", on(kFriday, 18), false, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoomModelDefaultFocusOutstanding, AnOutstandingBookingWinsOverTheOneUnderWay) {
  Day day{.today = on(kFriday)};
  day.range = {
      booking(1, "Zaal 1", on(kFriday, 9), on(kFriday, 12)),
      withKey(booking(2, "Zaal 1", on(kFriday, 10), on(kFriday, 11)), KeyStatus::returned)};
  const auto rooms = day.rooms();
  // At 10:30 both bookings are under way, and by the clock the first would be chosen. The second
  // has its key back and its cleaning still to do, so it is outstanding and wins.
  EXPECT_EQ(defaultFocusIndex(rooms[0], on(kFriday, 10, 30), day.today), 1u);
}

TEST(RoomModelDefaultFocusOutstanding, ASetupAwaitingItsInspectionWinsOverTheNextBooking) {
  Location inspecting = location(true);
  // Without this the finished setup would leave nothing outstanding, and at 12:30 the focus would
  // already be on the 13:00 booking.
  inspecting.requireInspection = true;
  Day day{.today = on(kFriday), .location = inspecting};
  auto done = withKey(booking(1, "Zaal 1", on(kFriday, 9), on(kFriday, 12)), KeyStatus::returned);
  done.roomTaskStatus.cleaningStatus = TaskStatus::done;
  done.roomTaskStatus.setupStatus = TaskStatus::done;
  day.range = {done, booking(2, "Zaal 1", on(kFriday, 13), on(kFriday, 17))};
  EXPECT_EQ(defaultFocusIndex(day.rooms()[0], on(kFriday, 12, 30), day.today), 0u);
  EXPECT_EQ(status(day.rooms()[0], day.today), RoomStatus::wachtOpControle);

  // Inspected, the room is ready and the card moves on to the next guests.
  day.range[0].roomTaskStatus.inspectedAt = on(kFriday, 12, 35);
  // The inspection time was set in range, so the rooms have to be built anew to see it.
  EXPECT_EQ(defaultFocusIndex(day.rooms()[0], on(kFriday, 12, 40), day.today), 1u);
  EXPECT_EQ(status(day.rooms()[0], day.today), RoomStatus::klaar);
}

// ---- Next booking of the focused one -----------------------------------------------------------

struct NextCase {
  const char* name;
  std::vector<State> bookings;  // today at 8, 10, 12 and 14 o'clock, an hour each
  std::size_t focus;
  std::optional<std::int64_t> expected;  // the id; 9 is the room's next booking beyond today
};

class RoomModelNextBooking : public ::testing::TestWithParam<NextCase> {};

// Checks two rules in order: a later booking of the same day is shown whatever the key's state,
// and only the day's last one looks beyond today, for which its own key must be back.
TEST_P(RoomModelNextBooking, IsTheNextOfTheDayElseBeyondOnceTheKeyIsBack) {
  const auto& c = GetParam();
  Day day{.today = on(kFriday)};
  for (std::size_t i = 0; i < c.bookings.size(); ++i) {
    // Index 0 gives 8 o'clock and index 3 gives 14, so the hours in between stay free and no two
    // bookings overlap.
    const auto hour = static_cast<unsigned>(8 + 2 * i);
    auto b = booking(static_cast<std::int64_t>(i + 1), "Zaal 1", on(kFriday, hour),
                     on(kFriday, hour + 1));
    b.receptionStatus.keyStatus = c.bookings[i].key;
    b.booking.cancelled = c.bookings[i].cancelled;
    day.range.push_back(b);
  }
  // Present in every case, so an expected empty result comes from the rule and not from a lack of
  // later bookings.
  day.range.push_back(booking(9, "Zaal 1", on(17, 9), on(17, 12)));
  const auto rooms = day.rooms();

  const BookingOverview* next = nextBooking(rooms[0], c.focus, day.today);
  if (c.expected) {
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->booking.id, *c.expected);
  } else {
    EXPECT_EQ(next, nullptr);
  }
}

constexpr State kReturned{.key = KeyStatus::returned};
// Its key is back on purpose. When the focused booking's key is still out, the result must stay
// empty, which shows that the cancelled booking's key does not count.
constexpr State kCancelled{.key = KeyStatus::returned, .cancelled = true};

// With focus 0 and a cancelled booking at index 1, the search goes on to index 2, which has id 3.
// If no other booking is left that day, it ends at id 9 on Monday, provided the focused booking's
// key is back. A focus of 3 in a room with one booking gives no result instead of reading past the
// end.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomModelNextBooking,
    ::testing::Values(
        NextCase{"NextOfTheDayEvenWithTheKeyOut", {kInside, kInside}, 0, 2},
        NextCase{"LastWithTheKeyOutHasNone", {kInside}, 0, std::nullopt},
        NextCase{"LastWithTheKeyBackHasTheNextBeyond", {kReturned}, 0, 9},
        NextCase{"CancelledNextOfTheDayIsSkipped", {kReturned, kCancelled, kInside}, 0, 3},
        NextCase{"CancelledLastOfTheDayLeadsBeyond", {kReturned, kCancelled}, 0, 9},
        NextCase{"CancelledLastWhileTheKeyIsOut", {kInside, kCancelled}, 0, std::nullopt},
        NextCase{"FocusPastTheEnd", {kReturned}, 3, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoomModelNextBookingBeyond, NoneWithinTheRange) {
  Day day{.today = on(kFriday)};
  day.range = {withKey(booking(1, "Zaal 1", on(kFriday, 9), on(kFriday, 12)), KeyStatus::returned)};
  const auto rooms = day.rooms();
  // The key is back, so the search does go beyond today, but finds nothing there.
  EXPECT_EQ(nextBooking(rooms[0], 0, day.today), nullptr);
}

TEST(RoomModelCancelled, ACancelledLastBookingLeavesTheSetupToTheOneBefore) {
  // The evening booking is cancelled, so the setup after the afternoon one is for Monday and
  // waits for Saturday, the last open day.
  Day day{.today = on(kFriday), .location = location(true)};
  day.range = {withKey(booking(1, "Zaal 1", on(kFriday, 13), on(kFriday, 17)), KeyStatus::returned),
               cancelled(booking(2, "Zaal 1", on(kFriday, 19), on(kFriday, 22))),
               booking(3, "Zaal 1", on(17, 9), on(17, 12))};
  const auto rooms = day.rooms();
  const Room& room = rooms[0];

  EXPECT_EQ(ids(room.bookings), (std::vector<std::int64_t>{1, 2}));  // still listed
  EXPECT_TRUE(isCancelled(*room.bookings[1]));
  // Being last is judged among the bookings that take place, not by position in the list, where
  // the cancelled one stands at the end.
  EXPECT_TRUE(isLast(room, *room.bookings[0]));
  EXPECT_FALSE(isLast(room, *room.bookings[1]));
  // If the cancelled evening booking still counted, this one would not be the day's last, and with
  // its key back the setup would be due now.
  EXPECT_EQ(setupTiming(room, *room.bookings[0], day.today), SetupTiming::deferred);
  EXPECT_FALSE(outstanding(room, *room.bookings[1], day.today));
}

// ---- Boxes and the time line ------------------------------------------------------------------

TEST(RoomModelBoxes, SameMNumberOnTheBookingsDayInListOrder) {
  // Its number is "M-24001", so the box entry with "M-1" belongs to another booking.
  const auto b = booking(1, "Zaal 1", on(kFriday, 9), on(kFriday, 12));
  const std::vector<BoxAgendaEntry> boxes = {
      {.id = 1, .date = on(kFriday), .mNumber = b.booking.mNumber, .boxCount = 2},
      {.id = 2, .date = on(13), .mNumber = b.booking.mNumber, .boxCount = 1},  // other day
      {.id = 3, .date = on(kFriday), .mNumber = "M-1", .boxCount = 1},         // other booking
      {.id = 4, .date = on(kFriday, 8), .mNumber = b.booking.mNumber, .boxCount = 3},
      {.id = 5, .date = on(17), .mNumber = b.booking.mNumber, .boxCount = 1}};  // other day

  // The entries found are pointers into boxes, which therefore has to outlive them. Id 4 is dated
  // 08:00 rather than midnight and still matches: only the day is compared, not the time.
  std::vector<std::int64_t> found;
  for (const auto* entry : boxesFor(boxes, b.booking)) found.push_back(entry->id.value_or(0));
  EXPECT_EQ(found, (std::vector<std::int64_t>{1, 4}));

  // Number and day still match here, so the empty result is due to the cancellation alone.
  EXPECT_TRUE(boxesFor(boxes, cancelled(b).booking).empty());
}

struct TimesCase {
  const char* name;
  std::optional<DateTime> lunch;
  std::optional<DateTime> dinner;
  const char* expected;
};

class RoomModelTimesLabel : public ::testing::TestWithParam<TimesCase> {};

// The meals are optional and independent: each adds its own part only when its time is set, with
// lunch before dinner.
TEST_P(RoomModelTimesLabel, StartEndThenTheMeals) {
  // Five past nine shows that hours and minutes are padded to two digits.
  auto b = booking(1, "Zaal 1", on(kFriday, 9, 5), on(kFriday, 17, 30));
  b.receptionStatus.lunchTime = GetParam().lunch;
  b.receptionStatus.dinnerTime = GetParam().dinner;
  // The expected texts contain an en dash and a middle dot, so they are decoded as UTF-8
  // explicitly.
  EXPECT_EQ(timesLabel(b), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomModelTimesLabel,
                         ::testing::Values(TimesCase{"NoMeals", std::nullopt, std::nullopt,
                                                     "09:05–17:30"},
                                           TimesCase{"Lunch", on(kFriday, 12, 30), std::nullopt,
                                                     "09:05–17:30 · lunch 12:30"},
                                           TimesCase{"Dinner", std::nullopt, on(kFriday, 18),
                                                     "09:05–17:30 · diner 18:00"},
                                           TimesCase{"Both", on(kFriday, 12, 30), on(kFriday, 18),
                                                     "09:05–17:30 · lunch 12:30 · diner 18:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoomModelTexts, BadgeSummaryAndTextForms) {
  EXPECT_EQ(statusText(RoomStatus::klaar), "Klaar");
  EXPECT_EQ(statusText(RoomStatus::bezig), "Bezig");
  EXPECT_EQ(statusText(RoomStatus::todo), "Actie nodig");
  EXPECT_EQ(summaryLabel(RoomStatus::klaar), "klaar");
  EXPECT_EQ(summaryLabel(RoomStatus::bezig), "bezig");
  EXPECT_EQ(summaryLabel(RoomStatus::todo), "nog te doen");
  EXPECT_EQ(toString(RoomStatus::todo), "RoomStatus.todo");
  EXPECT_EQ(toString(SetupTiming::waitingForKey), "SetupTiming.waitingForKey");
}

}  // namespace
}  // namespace dzr::zalen
