// Bookings as the day screens read them, and the reception's and room crew's changes: order by
// start and effective room, cancelled bookings, meal states by the clock, the setup checklist
// and who may change what. The meal rules on their own are in meal_rules_test.cpp.
#include <atomic>
#include <chrono>
#include <thread>

#include "dzr/server/calls/limits.hpp"
#include "dzr/server/calls/refusals.hpp"
#include "dzr/server/store/bookings.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/venue_clock.hpp"
#include "dzr/transport/gzip.hpp"
#include "support/call_fixture.hpp"
#include "support/location_events.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;

// Bookings are written straight into the store and then read and changed through the API calls, so
// each check covers storage, rights and derived statuses together. The fixture signs in bram with
// a reception role at utrecht, while anna creates the roles and reads at both locations; tests
// give bram further roles where a call needs them. Read answers are kept per location until its
// revision changes, so the helpers that write directly raise that revision too. The helper below
// builds the fixed dates in March 2030; tests whose outcome turns on the current day start from
// venueToday() instead.
DateTime at(unsigned day, unsigned hour, unsigned minute = 0, unsigned second = 0) {
  return makeDateTime(2030, 3, day, hour, minute, second);
}

// The text decides what the article counts as: "Lunch" and "Diner" are meals by themselves, while
// "Broodjes" gets its category only after addRule. The room matters for the lunch quarter
// overview, where the test passes "R Restaurant" instead of the default.
BookingCateringItem article(std::string text, std::string room = "Zaal") {
  return {.article = std::move(text), .quantity = 1, .room = std::move(room)};
}

// ---- through the calls, on both engines

// Two locations with bookings made as the import will make them; Bram works the reception at
// Utrecht only.
class Bookings : public TwoLocationsFixture {
 protected:
  // The base set-up runs first because the locations and anna are used right after it. Bram signs
  // in before the role is assigned, as signIn returns the user id the assignment needs.
  void SetUp() override {
    TwoLocationsFixture::SetUp();
    bramId = signIn(bram = person("bram", "bram@example.com"));
    receptie = role("Receptie Utrecht", utrecht, {"receptie"});
    as(anna).ok(api::userRoleAssignment::assign{bramId, receptie, utrecht, {}, {}});
  }

  // Creating a role gives nobody rights. It works only once userRoleAssignment::assign ties it to
  // a user, which the tests do separately.
  std::int64_t role(const std::string& name, std::int64_t location, std::vector<std::string> keys) {
    return *as(anna).ok(api::role::create{name, RoleScope::location, location, std::move(keys)}).id;
  }

  // Fills in what a test left out: location 0 becomes utrecht, and an unset end becomes two hours
  // after the start, so a booking at 09:00 ends at 11:00.
  std::int64_t book(store::NewBooking booking) {
    if (booking.booking.locationId == 0) booking.booking.locationId = utrecht;
    if (booking.booking.endTime == DateTime{})
      booking.booking.endTime = booking.booking.startTime + 2h;
    // As a method would, the change counts as one of the location.
    return database().transaction([&](db::Transaction& tx) {
      // Without this, a read made before the booking would go on giving its kept answer, without
      // the new booking in it. The count and the booking are written in one transaction, so
      // neither shows without the other.
      store::Locations(tx).bumpRevision(booking.booking.locationId);
      return store::Bookings(tx).create(booking);
    });
  }

  // A booking starting at `start` in `zaal`, with what `more` adds.
  std::int64_t book(const std::string& mNumber, DateTime start, const std::string& zaal,
                    const std::function<void(store::NewBooking&)>& more = {}) {
    // The tests rely on these defaults. Ten attendees make the meal counts multiples of ten, and
    // the monitor text holds the M-number, so a search for the number also matches this title.
    store::NewBooking booking{.booking = {.mNumber = mNumber,
                                          .zaal = zaal,
                                          .startTime = start,
                                          .monitorText = "Overleg " + mNumber,
                                          .attendeeCount = 10}};
    // Runs after the defaults, so a test can override any of them, and before the other overload
    // fills in location and end, so a changed start moves the end along with it.
    if (more) more(booking);
    return book(std::move(booking));
  }

  // A rule belongs to no location, so it can change the answers of each one. That is why the
  // revision of every location is raised in the same transaction as the insert.
  void addRule(const std::string& text, ArrangementCategory category) {
    database().transaction([&](db::Transaction& tx) {
      for (const std::int64_t id : store::Locations(tx).ids())
        store::Locations(tx).bumpRevision(id);
      return tx.execute("INSERT INTO arrangement_rule (article_text, category) VALUES (?, ?)",
                        {text, std::string(enumName(category))});
    });
  }

  // Raises no revision, so a kept answer would not show a change made here. That does no harm as
  // long as the organization is made before the booking that refers to it, since book() raises the
  // count afterwards.
  std::int64_t organization(const std::string& name) {
    return database().transaction([&](db::Transaction& tx) {
      return tx.insert(
          "INSERT INTO organization (debtor_number, name, standing_materials_note)"
          " VALUES (?, ?, ?) RETURNING id",
          {"D-" + name, name, std::string("Flipover")});
    });
  }

  // Looks through an unbounded search at utrecht only, so a booking at another location is not
  // found. In that case the test is marked as failed but runs on with an empty overview.
  BookingOverview overview(std::int64_t bookingId) {
    for (BookingOverview& o : as(anna).ok(api::booking::search{utrecht, {}, {}, {}})) {
      if (o.booking.id == bookingId) return o;
    }
    ADD_FAILURE() << "no booking " << bookingId;
    return {};
  }

  // What person() returned for bram; as() and signIn() take it to act as him. The calls that
  // assign roles need bramId instead.
  std::string bram;
  std::int64_t bramId = 0, receptie = 0;
};

// Keeps the order of the answer, so comparing the result with a list checks the sorting as well as
// which bookings are present.
std::vector<std::string> mNumbers(const std::vector<BookingOverview>& list) {
  std::vector<std::string> out;
  for (const BookingOverview& o : list) out.push_back(o.booking.mNumber);
  return out;
}

using Numbers = std::vector<std::string>;

// The bookings are created out of order and around midnight on purpose. M-C comes first because it
// starts at 08:00; M-A and M-B both start at 09:00, so their rooms decide between them.
TEST_P(Bookings, DayRangeAndSearchKeepToTheirDaysInOrderOfStartAndEffectiveRoom) {
  book("M-A", at(14, 9), "Zaal B");
  // Stored in Zaal C but moved to Zaal A. Sorted by effective room it comes before M-A in Zaal B;
  // sorted by the stored room it would come after.
  book("M-B", at(14, 9), "Zaal C", [](auto& b) { b.booking.zaalOverride = "Zaal A"; });
  book("M-C", at(14, 8), "Zaal Z");
  // This one and the next two guard the edges of a day: 23:59 on the 15th still belongs to a range
  // ending on the 15th, 23:59 on the 13th falls before the 14th, and 00:00 on the 16th falls after
  // the 15th.
  book("M-D", at(15, 23, 59), "Zaal A");
  book("M-E", at(13, 23, 59), "Zaal A");
  book("M-F", at(16, 0), "Zaal A");
  // Same day and hour but at the other location, so it would show up in the lists below if a read
  // forgot to filter by location.
  book("M-Z", at(14, 9), "Zaal A", [&](auto& b) { b.booking.locationId = zeist; });

  const DateTime day14 = makeDateTime(2030, 3, 14);
  const DateTime day15 = makeDateTime(2030, 3, 15);
  struct Case {
    const char* what;
    Numbers expected;
    std::vector<BookingOverview> got;
  };
  // The calls run while this table is built, before the first comparison. The text " zaal a "
  // shows that a search trims and ignores case, and "%" must find nothing, because as a wildcard
  // it would match all six bookings.
  const Case cases[] = {
      {"one day",
       {"M-C", "M-B", "M-A"},
       as(anna).ok(api::booking::forLocationAndDay{utrecht, day14})},
      {"a range, both days included",
       {"M-C", "M-B", "M-A", "M-D"},
       as(anna).ok(api::booking::forLocationAndRange{utrecht, day14, day15})},
      {"search without bounds",
       {"M-E", "M-C", "M-B", "M-A", "M-D", "M-F"},
       as(anna).ok(api::booking::search{utrecht, {}, {}, {}})},
      {"search from a day",
       {"M-D", "M-F"},
       as(anna).ok(api::booking::search{utrecht, day15, {}, {}})},
      {"search up to a day",
       {"M-E", "M-C", "M-B", "M-A"},
       as(anna).ok(api::booking::search{utrecht, {}, day14, {}})},
      {"search by the room a booking is really in",
       {"M-B"},
       as(anna).ok(api::booking::search{utrecht, day14, day14, " zaal a "})},
      {"not by the room it was moved from",
       {},
       as(anna).ok(api::booking::search{utrecht, day14, day14, "Zaal C"})},
      {"by M-number", {"M-F"}, as(anna).ok(api::booking::search{utrecht, {}, {}, "m-f"})},
      {"wildcards are plain text", {}, as(anna).ok(api::booking::search{utrecht, {}, {}, "%"})},
  };
  for (const Case& c : cases) EXPECT_EQ(mNumbers(c.got), c.expected) << c.what;
}

// Both ends count, so a range of n days ends n - 1 days after its first day. With a limit of 62
// the last day is 1 March plus 61 days, which is 1 May, the day of M-1; finding it proves that the
// last day is included.
TEST_P(Bookings, ARangeIsAtMostSixtyTwoDaysBothIncluded) {
  book("M-1", makeDateTime(2030, 5, 1, 9), "Zaal A");
  const DateTime first = makeDateTime(2030, 3, 1);
  const auto range = [&](int days) {
    return as(bram).call(
        api::booking::forLocationAndRange{utrecht, first, first + std::chrono::days{days - 1}});
  };
  // The status is asserted before the body is read as a list, since a refusal carries a message
  // instead of bookings.
  const Reply longest = range(limits::kRangeDays);
  ASSERT_EQ(longest.status, 200u) << longest.body;
  EXPECT_EQ(mNumbers(longest.as<std::vector<BookingOverview>>()), Numbers{"M-1"});

  const Reply over = range(limits::kRangeDays + 1);
  EXPECT_EQ(over.status, 400u);
  EXPECT_EQ(over.message(), refusal::rangeTooLong(limits::kRangeDays));
}

// The bookings screen asks for everything after each change, on every client: the answer is
// made once per change of the location, and still only given to those who may see it.
TEST_P(Bookings, SearchAnswersAreKeptUntilTheLocationChanges) {
  const std::int64_t id = book("M-1", at(14, 9), "Zaal A");
  const auto search = [&](std::optional<DateTime> from, std::optional<std::string> query) {
    return mNumbers(as(bram).ok(api::booking::search{utrecht, from, {}, std::move(query)}));
  };
  // These two calls fill the kept answers. Without them the searches after the direct update would
  // be answered from the database and prove nothing about keeping.
  ASSERT_EQ(search({}, {}), Numbers{"M-1"});
  ASSERT_EQ(search({}, "m-1"), Numbers{"M-1"});

  // Changed behind the server's back, so no change of the location is counted: kept answers
  // still tell the old number, under every form of the same question.
  database().transaction([&](db::Transaction& tx) {
    return tx.execute("UPDATE booking SET m_number = 'M-2' WHERE id = ?", {id});
  });
  EXPECT_EQ(search({}, {}), Numbers{"M-1"});
  EXPECT_EQ(search({}, "  "), Numbers{"M-1"}) << "a blank text is no text";
  EXPECT_EQ(search({}, " m-1 "), Numbers{"M-1"}) << "the text is trimmed";
  // Another question is answered afresh.
  EXPECT_EQ(search(at(14, 0), {}), Numbers{"M-2"});
  // The text "m-2" has not been asked before, so it has no kept answer and reads the changed row,
  // while the older questions still answer M-1 at the same revision.
  EXPECT_EQ(search({}, "m-2"), Numbers{"M-2"});

  // Rights are checked on every call, also when the answer is kept.
  const std::string carl = person("carl", "carl@example.com");
  // Carl is signed in but has no role, so the 403 comes from his missing rights and not from an
  // unknown user. The question is one whose answer is already kept.
  signIn(carl);
  EXPECT_EQ(as(carl).call(api::booking::search{utrecht, {}, {}, {}}).status, 403u);

  // A change at the location makes every answer fresh.
  as(bram).ok(api::booking::setKeyStatus{id, KeyStatus::issued});
  // Setting the key status raised the revision of utrecht, so the answers kept under the old one
  // no longer serve and the renamed number appears.
  EXPECT_EQ(search({}, {}), Numbers{"M-2"});
  EXPECT_EQ(search({}, "m-1"), Numbers{"M-2"}) << "still found by its title, Overleg M-1";
}

// Two bookings on one day, one with everything and one with nothing. Items attached to the wrong
// booking would show up in the lists of the bare one, which must all be empty.
TEST_P(Bookings, AnOverviewCarriesEverythingOfItsBookingAndNothingOfOthers) {
  addRule("Koffie met koek", ArrangementCategory::koeken);
  addRule("Broodjes", ArrangementCategory::lunch);
  const std::int64_t org = organization("Gemeente Utrecht");
  const std::int64_t full = book("M-1", at(14, 9), "Zaal A", [&](store::NewBooking& b) {
    b.booking.organizationId = org;
    b.booking.setupOption = "U-vorm";
    b.catering = {article("Koffie met koek"), article("Broodjes", "R Restaurant")};
    b.materials = {{.article = "Beamer", .quantity = 1},
                   {.article = "Flip", .quantity = 2, .note = "met stiften"}};
    // Deliberately not in alphabetical order, so the comparison of labels below fails if the
    // checklist is sorted instead of kept in the order given.
    b.checklist = {"Stoelen", "Beamer getest", "Water"};
  });
  const std::int64_t bare = book("M-2", at(14, 10), "Zaal B");

  const auto list =
      as(anna).ok(api::booking::forLocationAndDay{utrecht, makeDateTime(2030, 3, 14)});
  ASSERT_EQ(list.size(), 2u);
  const BookingOverview& a = list[0];
  EXPECT_EQ(a.booking.id, full);
  EXPECT_EQ(a.booking.setupOption, "U-vorm");
  // The flag is optional: a booking that was never cancelled has no value here, which differs from
  // an explicit false.
  EXPECT_EQ(a.booking.cancelled, std::nullopt);
  ASSERT_TRUE(a.organization);
  EXPECT_EQ(a.organization->name, "Gemeente Utrecht");
  EXPECT_EQ(a.organization->standingMaterialsNote, "Flipover");
  ASSERT_EQ(a.cateringItems.size(), 2u);
  EXPECT_EQ(a.cateringItems[1].room, "R Restaurant");
  ASSERT_EQ(a.materialItems.size(), 2u);
  EXPECT_EQ(a.materialItems[1].note, "met stiften");
  std::vector<std::string> labels;
  for (const auto& item : a.setupChecklist) {
    EXPECT_EQ(item.bookingId, full);
    EXPECT_FALSE(item.done);
    labels.push_back(item.label);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Stoelen", "Beamer getest", "Water"}));
  // The categories come from matching the article texts with the two rules added above, not from
  // anything stored on the booking.
  EXPECT_EQ(a.arrangementCategories,
            (std::vector{ArrangementCategory::koeken, ArrangementCategory::lunch}));
  EXPECT_EQ(a.receptionStatus.bookingId, full);
  EXPECT_EQ(a.receptionStatus.keyStatus, KeyStatus::notIssued);
  // Only the presence of a lunch is checked, because its exact status depends on the clock when
  // the test runs. The lunch follows from the rule for "Broodjes".
  EXPECT_NE(a.receptionStatus.lunchStatus, MealStatus::none);
  EXPECT_EQ(a.receptionStatus.dinnerStatus, MealStatus::none);
  EXPECT_EQ(a.roomTaskStatus.bookingId, full);
  EXPECT_EQ(a.roomTaskStatus.setupStatus, TaskStatus::todo);

  const BookingOverview& b = list[1];
  EXPECT_EQ(b.booking.id, bare);
  EXPECT_FALSE(b.organization);
  EXPECT_TRUE(b.cateringItems.empty());
  EXPECT_TRUE(b.materialItems.empty());
  EXPECT_TRUE(b.setupChecklist.empty());
  EXPECT_TRUE(b.arrangementCategories.empty());
  EXPECT_EQ(b.receptionStatus.bookingId, bare);
  EXPECT_EQ(b.receptionStatus.lunchStatus, MealStatus::none);
}

// Cancelling does not remove the booking: overview() still finds it by search. Its catering would
// otherwise give both a lunch and a dinner, so the none statuses come from the cancellation and
// not from missing articles.
TEST_P(Bookings, CancelledBookingsAreShownButHaveNoMealsOrTasks) {
  const std::int64_t id = book("M-1", at(14, 9), "Zaal A", [](store::NewBooking& b) {
    b.booking.cancelled = true;
    b.catering = {article("Lunch"), article("Diner")};
  });
  const BookingOverview o = overview(id);
  EXPECT_EQ(o.booking.cancelled, true);
  EXPECT_EQ(o.receptionStatus.lunchStatus, MealStatus::none);
  EXPECT_EQ(o.receptionStatus.dinnerStatus, MealStatus::none);
  EXPECT_EQ(o.roomTaskStatus.cleaningStatus, TaskStatus::notApplicable);
  EXPECT_EQ(o.roomTaskStatus.setupStatus, TaskStatus::notApplicable);
}

// One M-number can cover a run of days, and today's booking must win over those of yesterday and
// tomorrow. It is created second of the three, so taking simply the first or the last one made
// would fail.
TEST_P(Bookings, FindByMNumberPrefersTodayOfARunAndAnswersNothingWhenUnknown) {
  const DateTime today = venueToday();
  book("M-RUN", today - 24h + 9h, "Zaal A");
  const std::int64_t ofToday = book("M-RUN", today + 9h, "Zaal A");
  book("M-RUN", today + 24h + 9h, "Zaal A");
  // With no booking today or later under this number, a past one is still answered.
  const std::int64_t past = book("M-OLD", today - 72h + 9h, "Zaal A");
  book("M-Z", today + 9h, "Zaal A", [&](auto& b) { b.booking.locationId = zeist; });

  EXPECT_EQ(as(anna).ok(api::booking::findByMNumber{utrecht, "M-RUN"})->booking.id, ofToday);
  EXPECT_EQ(as(anna).ok(api::booking::findByMNumber{utrecht, "M-OLD"})->booking.id, past);
  EXPECT_FALSE(as(anna).ok(api::booking::findByMNumber{utrecht, "M-NONE"}));
  // Anna may read both locations, so the empty answer shows that the lookup stays within the
  // location asked for. Bram has no rights at zeist and is refused instead of getting an empty
  // answer.
  EXPECT_FALSE(as(anna).ok(api::booking::findByMNumber{utrecht, "M-Z"}));
  EXPECT_EQ(as(bram).call(api::booking::findByMNumber{zeist, "M-Z"}).status, 403u);
}

// A meal's status is worked out from the clock unless it has been marked done. The bookings
// therefore lie a day before and a day after today, so the hour at which the test runs does not
// matter.
TEST_P(Bookings, MealsFollowTheirDayAndStayDoneUntilSetBack) {
  addRule("Broodjes", ArrangementCategory::lunch);
  const DateTime today = venueToday();
  const auto withLunch = [](store::NewBooking& b) { b.catering = {article("Broodjes")}; };
  const std::int64_t yesterday = book("M-1", today - 24h + 9h, "Zaal A", withLunch);
  const std::int64_t tomorrow = book("M-2", today + 24h + 9h, "Zaal A",
                                     [](auto& b) { b.catering = {article("Diner buffet")}; });

  // Yesterday's lunch was never marked as had, so its time has passed and it is late. Tomorrow's
  // dinner comes from the text "Diner buffet", for which no rule was added.
  EXPECT_EQ(overview(yesterday).receptionStatus.lunchStatus, MealStatus::late);
  EXPECT_EQ(overview(tomorrow).receptionStatus.dinnerStatus, MealStatus::upcoming);
  EXPECT_EQ(overview(tomorrow).receptionStatus.lunchStatus, MealStatus::none);

  EXPECT_EQ(as(bram).ok(api::booking::setLunchStatus{yesterday, MealStatus::done}).lunchStatus,
            MealStatus::done);
  EXPECT_EQ(overview(yesterday).receptionStatus.lunchStatus, MealStatus::done);
  // Setting it back clears "had"; the clock decides again.
  EXPECT_EQ(as(bram).ok(api::booking::setLunchStatus{yesterday, MealStatus::upcoming}).lunchStatus,
            MealStatus::late);
  EXPECT_EQ(as(bram).ok(api::booking::setDinnerStatus{tomorrow, MealStatus::done}).dinnerStatus,
            MealStatus::done);

  // These values follow from the catering and the clock, so a caller may not set them. The
  // settable ones, done and upcoming, were accepted above.
  for (const MealStatus refused : {MealStatus::none, MealStatus::due, MealStatus::late}) {
    const Reply reply = as(bram).call(api::booking::setLunchStatus{yesterday, refused});
    EXPECT_EQ(reply.status, 400u) << enumName(refused);
    EXPECT_EQ(reply.message(), refusal::kMealStatusNotSettable);
  }
}

// Lunch and dinner times are separate values. Each step changes one of them and checks that the
// other is untouched, and an empty value clears a time again.
TEST_P(Bookings, MealTimesAreKeptAsGivenAndCleared) {
  const std::int64_t id =
      book("M-1", at(14, 9), "Zaal A", [](auto& b) { b.catering = {article("Lunch")}; });
  const DateTime oneOClock = at(14, 13);
  ReceptionStatus r = as(bram).ok(api::booking::setLunchTime{id, oneOClock});
  EXPECT_EQ(r.lunchTime, oneOClock);
  EXPECT_EQ(r.dinnerTime, std::nullopt);
  r = as(bram).ok(api::booking::setDinnerTime{id, at(14, 19)});
  EXPECT_EQ(r.lunchTime, oneOClock);
  EXPECT_EQ(r.dinnerTime, at(14, 19));
  r = as(bram).ok(api::booking::setLunchTime{id, std::nullopt});
  EXPECT_EQ(r.lunchTime, std::nullopt);
  // Read back through a search, so it also shows that the dinner time was stored and survived the
  // clearing of the lunch time.
  EXPECT_EQ(overview(id).receptionStatus.dinnerTime, at(14, 19));
}

// Bram's reception role covers the key, but the room tasks need the zaalzet key, so he gets a
// second role first. Roles add up: he uses both below.
TEST_P(Bookings, KeysAndRoomTasksAreSetAndAReturnedKeyLeavesTheTasksAlone) {
  const std::int64_t zaalzet = role("Zaalzet Utrecht", utrecht, {"zaalzet"});
  as(anna).ok(api::userRoleAssignment::assign{bramId, zaalzet, utrecht, {}, {}});
  const std::int64_t id = book("M-1", at(14, 9), "Zaal A");

  EXPECT_EQ(as(bram).ok(api::booking::setKeyStatus{id, KeyStatus::issued}).keyStatus,
            KeyStatus::issued);
  EXPECT_EQ(as(bram).ok(api::booking::setKeyStatus{id, KeyStatus::returned}).keyStatus,
            KeyStatus::returned);
  EXPECT_EQ(overview(id).roomTaskStatus.cleaningStatus, TaskStatus::todo);

  RoomTaskStatus t = as(bram).ok(api::booking::setCleaningStatus{id, TaskStatus::inProgress});
  EXPECT_EQ(t.cleaningStatus, TaskStatus::inProgress);
  EXPECT_EQ(t.setupStatus, TaskStatus::todo);
  // No value until somebody sets it, so "not yet answered" can be told apart from false.
  EXPECT_EQ(t.interimTidyDone, std::nullopt);
  t = as(bram).ok(api::booking::setSetupStatus{id, TaskStatus::done});
  EXPECT_EQ(t.setupStatus, TaskStatus::done);
  t = as(bram).ok(api::booking::setInterimTidyDone{id, true});
  EXPECT_EQ(t.interimTidyDone, true);
  // Every room task call answers with the whole status, so this checks that the later changes to
  // setup and glasses did not overwrite the cleaning status set first.
  EXPECT_EQ(t.cleaningStatus, TaskStatus::inProgress);
}

// The text is trimmed before it is stored, and one that is blank after trimming clears the
// override just as an empty value does. Otherwise a booking could end up in a room without a name.
TEST_P(Bookings, ZaalOverrideIsSetTrimmedAndClearedByPlanning) {
  const std::int64_t planning = role("Planning Utrecht", utrecht, {"planning"});
  as(anna).ok(api::userRoleAssignment::assign{bramId, planning, utrecht, {}, {}});
  const std::int64_t id = book("M-1", at(14, 9), "Zaal A");
  EXPECT_EQ(as(bram).ok(api::booking::setZaalOverride{id, "  Zaal Q "}).zaalOverride, "Zaal Q");
  EXPECT_EQ(overview(id).booking.zaalOverride, "Zaal Q");
  EXPECT_EQ(as(bram).ok(api::booking::setZaalOverride{id, "  "}).zaalOverride, std::nullopt);
  EXPECT_EQ(as(bram).ok(api::booking::setZaalOverride{id, "Zaal R"}).zaalOverride, "Zaal R");
  EXPECT_EQ(as(bram).ok(api::booking::setZaalOverride{id, std::nullopt}).zaalOverride,
            std::nullopt);
}

TEST_P(Bookings, EachChangeNeedsItsKeyAtTheBookingsLocation) {
  const std::int64_t here =
      book("M-1", at(14, 9), "Zaal A", [](auto& b) { b.checklist = {"Stoelen"}; });
  const std::int64_t there = book("M-2", at(14, 9), "Zaal A", [&](auto& b) {
    b.booking.locationId = zeist;
    b.checklist = {"Stoelen"};
  });
  // An id that none of the few records made here has. It stands for a missing booking and further
  // down for a missing checklist item.
  const std::int64_t missing = 999999;
  const std::int64_t itemHere = *overview(here).setupChecklist.at(0).id;
  // Fetched through the day of zeist, because overview() only searches utrecht.
  const std::int64_t itemThere =
      *as(anna).ok(api::booking::forLocationAndDay{zeist, at(14, 0)}).at(0).setupChecklist.at(0).id;

  struct Case {
    const char* what;
    Reply reply;
    unsigned status;
  };
  // Bram holds just the reception role at utrecht while this table is filled, so a 403 means
  // either the wrong location or a missing key at the right one. An unknown booking gives him the
  // same 403 as one at zeist, so he cannot tell the two apart.
  const Case cases[] = {
      {"key here", as(bram).call(api::booking::setKeyStatus{here, KeyStatus::issued}), 200},
      {"key there", as(bram).call(api::booking::setKeyStatus{there, KeyStatus::issued}), 403},
      {"key of no booking", as(bram).call(api::booking::setKeyStatus{missing, KeyStatus::issued}),
       403},
      {"lunch there", as(bram).call(api::booking::setLunchStatus{there, MealStatus::done}), 403},
      {"lunch time there", as(bram).call(api::booking::setLunchTime{there, std::nullopt}), 403},
      {"dinner time there", as(bram).call(api::booking::setDinnerTime{there, std::nullopt}), 403},
      {"setup without zaalzet",
       as(bram).call(api::booking::setSetupStatus{here, TaskStatus::inProgress}), 403},
      {"cleaning without zaalzet",
       as(bram).call(api::booking::setCleaningStatus{here, TaskStatus::done}), 403},
      {"glasses without zaalzet", as(bram).call(api::booking::setInterimTidyDone{here, true}), 403},
      {"checklist without zaalzet",
       as(bram).call(api::booking::setSetupChecklistItemDone{itemHere, true}), 403},
      {"room without planning", as(bram).call(api::booking::setZaalOverride{here, "Zaal B"}), 403},
      {"bookings there", as(bram).call(api::booking::forLocationAndDay{zeist, at(14, 0)}), 403},
      {"search there", as(bram).call(api::booking::search{zeist, {}, {}, {}}), 403},
      {"range there", as(bram).call(api::booking::forLocationAndRange{zeist, at(14, 0), at(15, 0)}),
       403},
  };
  for (const Case& c : cases) EXPECT_EQ(c.reply.status, c.status) << c.what << ": " << c.reply.body;

  // Only who sees every location learns that a record does not exist.
  const Reply noBooking = as(anna).call(api::booking::setKeyStatus{missing, KeyStatus::issued});
  EXPECT_EQ(noBooking.status, 400u);
  EXPECT_EQ(noBooking.message(), refusal::kBookingNotFound);
  const Reply noItem = as(anna).call(api::booking::setSetupChecklistItemDone{missing, true});
  EXPECT_EQ(noItem.status, 400u);
  EXPECT_EQ(noItem.message(), refusal::kChecklistItemNotFound);

  // Zaalzet at Utrecht does not reach Zeist's checklist.
  const std::int64_t zaalzet = role("Zaalzet Utrecht", utrecht, {"zaalzet"});
  // Assigned only now, because the cases above that expect a refusal without zaalzet depend on
  // bram not having it.
  as(anna).ok(api::userRoleAssignment::assign{bramId, zaalzet, utrecht, {}, {}});
  EXPECT_EQ(as(bram).ok(api::booking::setSetupChecklistItemDone{itemHere, true}).done, true);
  EXPECT_EQ(as(bram).call(api::booking::setSetupChecklistItemDone{itemThere, true}).status, 403u);
}

// The table fixes who decides. The user's own exception comes first, then the roles, where a
// requiring one beats a lifting one, and last the location's setting. An empty value has no
// opinion and leaves it to the next level: location true, role empty and own empty gives refused.
TEST_P(Bookings, SetupIsDoneOnlyWithACompleteChecklistWhereItIsCompulsoryForTheCaller) {
  struct Case {
    const char* what;
    bool location;
    std::vector<std::optional<bool>> roles;  // one zaalzet role each
    std::optional<bool> own;
    bool refused;
  };
  const Case cases[] = {
      {"nothing requires it", false, {std::nullopt}, std::nullopt, false},
      {"the location requires it", true, {std::nullopt}, std::nullopt, true},
      {"a role lifts the location's", true, {false}, std::nullopt, false},
      {"a role requires it", false, {true}, std::nullopt, true},
      {"a requiring role wins over a lifting one", false, {false, true}, std::nullopt, true},
      {"the own exception lifts everything", true, {true}, false, false},
      {"the own exception requires it", false, {false}, true, true},
  };
  // Numbers the locations, people, roles and bookings, so each case works at a location of its own
  // and no setting carries over from the case before.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    const std::int64_t location =
        *as(anna).ok(api::location::create{"Locatie " + std::to_string(n)}).id;
    as(anna).ok(api::location::setRequireSetupChecklist{location, c.location});
    const std::string token = person("crew" + std::to_string(n), "crew@example.com");
    const std::int64_t userId = signIn(token);
    for (const std::optional<bool>& override : c.roles) {
      // The loop variable is a reference into the vector, so the difference of the pointers is the
      // index of the role. Iterating by value would break this. For case 5 the names are "Zaalzet
      // 5-0" and "Zaalzet 5-1".
      const std::int64_t r =
          role("Zaalzet " + std::to_string(n) + "-" + std::to_string(&override - c.roles.data()),
               location, {"zaalzet"});
      as(anna).ok(api::role::setRequireSetupChecklistOverride{r, override});
      as(anna).ok(api::userRoleAssignment::assign{userId, r, location, {}, {}});
    }
    as(anna).ok(api::appUser::setRequireSetupChecklistOverride{userId, c.own});
    // What the client is told must agree with what the server enforces, so the same expected value
    // is used here and for the refusal below.
    EXPECT_EQ(as(token).ok(api::location::requireSetupChecklistForCurrentUser{location}),
              c.refused);

    const std::int64_t id = book("M-" + std::to_string(n), at(14, 9), "Zaal A", [&](auto& b) {
      b.booking.locationId = location;
      b.checklist = {"Stoelen", "Water"};
    });
    const auto items =
        as(anna).ok(api::booking::forLocationAndDay{location, at(14, 0)}).at(0).setupChecklist;
    // Any other status is fine with points open.
    EXPECT_EQ(as(token).call(api::booking::setSetupStatus{id, TaskStatus::inProgress}).status,
              200u);
    // One of the two points is ticked, so the list is started but still open when done is tried.
    as(token).ok(api::booking::setSetupChecklistItemDone{*items[0].id, true});
    const Reply early = as(token).call(api::booking::setSetupStatus{id, TaskStatus::done});
    if (c.refused) {
      EXPECT_EQ(early.status, 400u);
      EXPECT_EQ(early.message(), refusal::kChecklistOpen);
      // A refused change must leave the earlier status in place. The booking is the only one at
      // this location, so the first of the day is the right one.
      EXPECT_EQ(as(anna)
                    .ok(api::booking::forLocationAndDay{location, at(14, 0)})
                    .at(0)
                    .roomTaskStatus.setupStatus,
                TaskStatus::inProgress);
    } else {
      EXPECT_EQ(early.status, 200u) << early.body;
    }
    // With both points ticked, done is accepted in every case. Where it was already accepted
    // above, this sets it a second time, which is fine too.
    as(token).ok(api::booking::setSetupChecklistItemDone{*items[1].id, true});
    EXPECT_EQ(as(token).ok(api::booking::setSetupStatus{id, TaskStatus::done}).setupStatus,
              TaskStatus::done);
  }
}

// Setting up after a booking readies the room for the next booking in it, so the checklist that
// must be complete is that booking's: the one the room card shows and ticks.
TEST_P(Bookings, SetupWaitsForTheChecklistOfTheBookingTheRoomIsSetUpFor) {
  as(anna).ok(api::location::setRequireSetupChecklist{utrecht, true});
  // If the list were not compulsory for anna, nothing below would be refused, so the test stops
  // here.
  ASSERT_TRUE(as(anna).ok(api::location::requireSetupChecklistForCurrentUser{utrecht}));
  // Every booking has a checklist of its own, open until ticked.
  int n = 0;
  // Adds the checklist before calling `more`, so a case only states what is special about its
  // booking.
  const auto in = [&](const std::string& zaal, DateTime start,
                      const std::function<void(store::NewBooking&)>& more = {}) {
    return book("M-" + std::to_string(++n), start, zaal, [&](store::NewBooking& b) {
      b.checklist = {"Stoelen"};
      if (more) more(b);
    });
  };
  const auto cancelled = [](store::NewBooking& b) { b.booking.cancelled = true; };
  // The returned function holds its own copy of the room, as the parameter is gone by the time the
  // booking is made.
  const auto movedTo = [](std::string room) {
    return [room](store::NewBooking& b) { b.booking.zaalOverride = room; };
  };

  // Marking `booking` as set up must depend on the checklist of `setUpFor`. The two are the same
  // when no later booking in the room qualifies.
  struct Case {
    const char* what;
    std::int64_t booking;
    std::int64_t setUpFor;
    std::vector<std::int64_t> others;  // in the room, their checklists beside the point
  };
  // All bookings are made before the first check. Each case keeps to a room of its own, because a
  // booking in a shared room could become the next one for another case.
  std::vector<Case> cases;
  {
    const std::int64_t first = in("Zaal A", at(14, 9)), second = in("Zaal A", at(14, 13)),
                       third = in("Zaal A", at(14, 16));
    cases.push_back({"the next booking that day", first, second, {first, third}});
  }
  {
    // The search for a next booking does not stop at midnight: after the 13:00 booking on the 14th
    // the room is readied for 09:00 on the 15th.
    const std::int64_t first = in("Zaal G", at(14, 9)), last = in("Zaal G", at(14, 13)),
                       tomorrow = in("Zaal G", at(15, 9));
    cases.push_back({"after the day's last, the next one to come", last, tomorrow, {first, last}});
  }
  {
    const std::int64_t first = in("Zaal B", at(14, 9)),
                       dropped = in("Zaal B", at(14, 11), cancelled),
                       next = in("Zaal B", at(14, 14));
    cases.push_back({"a cancelled booking is passed over", first, next, {first, dropped}});
  }
  {
    // At 11:00 the booking of Zaal C is really in Zaal Y, so it is skipped, while the one at 15:00
    // was planned in Zaal X but takes place in Zaal C and counts.
    const std::int64_t first = in("Zaal C", at(14, 9)),
                       movedAway = in("Zaal C", at(14, 11), movedTo("Zaal Y")),
                       movedHere = in("Zaal X", at(14, 15), movedTo("Zaal C"));
    cases.push_back({"the effective room counts", first, movedHere, {first, movedAway}});
  }
  {
    // The 28th is fourteen days after the 14th and still counts. The booking on the 29th comes
    // later, so its ticked checklist must not help.
    const std::int64_t only = in("Zaal D", at(14, 9)), fortnight = in("Zaal D", at(28, 9)),
                       later = in("Zaal D", at(29, 9));
    cases.push_back({"the last day of the fortnight ahead", only, fortnight, {only, later}});
  }
  {
    // The 29th is fifteen days ahead and falls outside, so the booking's own checklist decides,
    // even though another booking in the room will follow.
    const std::int64_t only = in("Zaal E", at(14, 9)), tooLate = in("Zaal E", at(29, 8));
    cases.push_back({"beyond the fortnight: its own", only, only, {tooLate}});
  }
  {
    const std::int64_t alone = in("Zaal F", at(14, 9));
    in("Zaal f", at(14, 13));  // another room: names are compared exactly
    cases.push_back({"alone in its room: its own", alone, alone, {}});
  }

  const auto tickAll = [&](std::int64_t booking) {
    for (const SetupChecklistItem& item : overview(booking).setupChecklist)
      as(anna).ok(api::booking::setSetupChecklistItemDone{*item.id, true});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The checklists that should not matter are ticked first. If one of them were used by mistake,
    // the call below would be accepted instead of refused.
    for (const std::int64_t other : c.others) tickAll(other);
    const Reply open = as(anna).call(api::booking::setSetupStatus{c.booking, TaskStatus::done});
    ASSERT_EQ(open.status, 400u) << open.body;
    EXPECT_EQ(open.message(), refusal::kChecklistOpen);

    // Only now is the deciding list completed. Nothing else changes between the two calls, so the
    // success can be put down to this list alone.
    tickAll(c.setUpFor);
    const Reply ticked = as(anna).call(api::booking::setSetupStatus{c.booking, TaskStatus::done});
    EXPECT_EQ(ticked.status, 200u) << ticked.body;
  }
}

// Counts are guests, ten per booking. On Monday M-1 and M-2 give 10 + 10 = 20 lunches and M-1
// gives 10 dinners, while the cancelled M-3 adds nothing. Sunday the 17th and Monday the 18th lie
// outside the six days.
TEST_P(Bookings, TheWeekCountsMealGuestsMondayToSaturday) {
  as(anna).ok(api::location::setOpenOnSaturday{utrecht, false});
  addRule("Broodjes", ArrangementCategory::lunch);
  const auto meals = [](std::vector<BookingCateringItem> catering) {
    return [catering](store::NewBooking& b) { b.catering = catering; };
  };
  book("M-1", at(11, 9), "Zaal A", meals({article("Broodjes"), article("Diner")}));  // Monday
  book("M-2", at(11, 14), "Zaal B", meals({article("Lunch")}));
  book("M-3", at(11, 9), "Zaal C", [](store::NewBooking& b) {
    b.catering = {article("Lunch")};
    b.booking.cancelled = true;
  });
  book("M-4", at(16, 9), "Zaal A", meals({article("Diner")}));  // Saturday
  book("M-5", at(17, 9), "Zaal A", meals({article("Lunch")}));  // Sunday
  book("M-6", at(18, 9), "Zaal A", meals({article("Lunch")}));  // next week
  book("M-7", at(12, 9), "Zaal A", meals({article("Koffie")}));

  // Asked with a moment on Thursday afternoon, yet the week starts on Monday the 11th at midnight:
  // any moment in the week will do.
  const WeekOverview week = as(anna).ok(api::booking::weekOverviewFor{utrecht, at(14, 15)});
  EXPECT_EQ(week.weekNumber, 11);
  EXPECT_EQ(week.weekStart, makeDateTime(2030, 3, 11));
  ASSERT_EQ(week.days.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(week.days[i].date, makeDateTime(2030, 3, 11 + static_cast<unsigned>(i)));
    // Monday to Friday are indexes 0 to 4. Index 5 is Saturday, which was set to closed at the
    // start.
    EXPECT_EQ(week.days[i].open, i < 5) << i;
  }
  EXPECT_EQ(week.days[0].lunchCount, 20);
  EXPECT_EQ(week.days[0].dinnerCount, 10);
  EXPECT_EQ(week.days[1].lunchCount, 0);
  EXPECT_EQ(week.days[5].lunchCount, 0);
  // A closed Saturday still counts its guests: being open is only a flag on the day and does not
  // hide the bookings on it.
  EXPECT_EQ(week.days[5].dinnerCount, 10);

  as(anna).ok(api::location::setOpenOnSaturday{utrecht, true});
  EXPECT_TRUE(as(anna).ok(api::booking::weekOverviewFor{utrecht, at(11, 0)}).days[5].open);
  EXPECT_EQ(as(bram).call(api::booking::weekOverviewFor{zeist, at(11, 0)}).status, 403u);
}

// A lunch falls in the quarter that its time rounds down to: 12:40 goes to 12:30 and 12:45 stays
// at 12:45. Quarters without a lunch get no slot, so two bookings give two slots.
TEST_P(Bookings, TheLunchQuarterOverviewCountsTheDaysRestaurantLunches) {
  const auto restaurant = [](store::NewBooking& b) {
    b.catering = {article("Lunch", "R Restaurant")};
    // The start is already filled in when this runs, so the lunch follows it: 09:00 plus 3 hours
    // 40 minutes is 12:40.
    b.reception.lunchTime = b.booking.startTime + 3h + 40min;
  };
  const std::int64_t first = book("M-1", at(14, 9), "Zaal A", restaurant);  // 12:40
  book("M-2", at(14, 9, 5), "Zaal B", restaurant);                          // 12:45
  book("M-3", at(15, 9), "Zaal B", restaurant);                             // another day
  // Moves the ten guests of the first booking from expected to done. The totals below are
  // therefore 10 and 10, not 20 expected.
  as(bram).ok(api::booking::setLunchStatus{first, MealStatus::done});

  const LunchQuarterOverview overview =
      as(anna).ok(api::booking::lunchQuarterOverviewFor{utrecht, at(14, 0)});
  ASSERT_EQ(overview.slots.size(), 2u);
  EXPECT_EQ(overview.slots[0].time, at(14, 12, 30));
  EXPECT_EQ(overview.slots[0].doneCount, 10);
  EXPECT_EQ(overview.slots[1].time, at(14, 12, 45));
  EXPECT_EQ(overview.slots[1].expectedCount, 10);
  EXPECT_EQ(overview.totalDone, 10);
  EXPECT_EQ(overview.totalExpected, 10);
}

// Collects the location events that committed changes send.
TEST_P(Bookings, EveryChangeTellsTheBookingsLocation) {
  const std::int64_t id =
      book("M-1", at(14, 9), "Zaal A", [](auto& b) { b.checklist = {"Stoelen"}; });
  const std::int64_t item = *overview(id).setupChecklist.at(0).id;
  // Listening starts after the booking is made, so the events expected below belong to the calls
  // and not to the preparation.
  LocationEvents events(database());
  const std::string expected = std::to_string(utrecht);
  // Takes one event per change before the next call is made. The event carries the location's id
  // as text and does not tell what was changed.
  const auto expectEvent = [&](const char* what, const Reply& reply) {
    EXPECT_EQ(reply.status, 200u) << what << ": " << reply.body;
    EXPECT_EQ(events.next(), expected) << what;
  };
  expectEvent("key", as(anna).call(api::booking::setKeyStatus{id, KeyStatus::issued}));
  // The booking has no catering at all, yet setting a status or time for its meals is accepted and
  // reported like any other change.
  expectEvent("lunch", as(anna).call(api::booking::setLunchStatus{id, MealStatus::done}));
  expectEvent("dinner", as(anna).call(api::booking::setDinnerStatus{id, MealStatus::upcoming}));
  expectEvent("lunch time", as(anna).call(api::booking::setLunchTime{id, at(14, 12)}));
  expectEvent("dinner time", as(anna).call(api::booking::setDinnerTime{id, at(14, 18)}));
  expectEvent("setup", as(anna).call(api::booking::setSetupStatus{id, TaskStatus::inProgress}));
  expectEvent("cleaning", as(anna).call(api::booking::setCleaningStatus{id, TaskStatus::done}));
  expectEvent("glasses", as(anna).call(api::booking::setInterimTidyDone{id, true}));
  expectEvent("checklist", as(anna).call(api::booking::setSetupChecklistItemDone{item, true}));
  expectEvent("room", as(anna).call(api::booking::setZaalOverride{id, "Zaal B"}));
}

// The day and range answers are kept between changes; each kind of change, made through this
// server instance or another one on the same database, shows in the next answer.
TEST_P(Bookings, KeptAnswersFollowEveryChangeWhicheverInstanceMadeIt) {
  const std::int64_t id =
      book("M-1", at(14, 9), "Zaal A", [](auto& b) { b.catering = {article("Broodjes")}; });
  // A second server on the same database. It does not share memory with the first, so the first
  // can learn of its changes only through what is stored.
  const auto other = anotherInstance();
  const auto day = [&] { return as(bram).ok(api::booking::forLocationAndDay{utrecht, at(14, 0)}); };
  const auto range = [&] {
    return as(bram).ok(api::booking::forLocationAndRange{utrecht, at(13, 0), at(15, 0)});
  };
  // These first reads also fill the kept answers. Otherwise the reads after each change would be
  // fresh anyway and prove nothing.
  ASSERT_EQ(day().at(0).receptionStatus.keyStatus, KeyStatus::notIssued);
  ASSERT_TRUE(range().at(0).arrangementCategories.empty());

  as(bram, *other).ok(api::booking::setKeyStatus{id, KeyStatus::issued});
  EXPECT_EQ(day().at(0).receptionStatus.keyStatus, KeyStatus::issued);
  EXPECT_EQ(range().at(0).receptionStatus.keyStatus, KeyStatus::issued);

  // A rule is not tied to a location, but it changes the categories of utrecht's bookings, so the
  // kept range answer must be dropped all the same.
  as(anna, *other).ok(api::arrangementRule::create{"Broodjes", ArrangementCategory::lunch});
  EXPECT_EQ(range().at(0).arrangementCategories,
            std::vector<ArrangementCategory>{ArrangementCategory::lunch});

  // Starts an hour before M-1, so it must not only appear but also come first.
  book("M-2", at(14, 8), "Zaal B");
  EXPECT_EQ(mNumbers(day()), (Numbers{"M-2", "M-1"}));
  // Another location's change leaves the answer as it was, and it is still right.
  as(anna).ok(api::booking::setKeyStatus{
      book("M-9", at(14, 9), "Zaal", [&](auto& b) { b.booking.locationId = zeist; }),
      KeyStatus::issued});
  EXPECT_EQ(mNumbers(day()), (Numbers{"M-2", "M-1"}));
}

// Kept answers are sent compressed to most clients: compressed once, with the answer.
TEST_P(Bookings, AKeptLargeAnswerCarriesItsCompressedFormMadeOnce) {
  std::int64_t id = 0;
  // Six bookings make the answer larger than the size up to which it is sent plain. The assertion
  // on the body size below guards this, since a smaller answer would have no compressed form.
  for (int i = 0; i < 6; ++i) id = book("M-" + std::to_string(i), at(14, 9 + i), "Zaal");
  const api::booking::forLocationAndRange fortnight{utrecht, at(14, 0), at(28, 0)};
  const Reply first = as(bram).call(fortnight);
  ASSERT_EQ(first.status, 200u);
  ASSERT_GT(first.body.size(), transport::kPlainUpToBytes);
  ASSERT_TRUE(first.gzipBody);
  EXPECT_EQ(transport::gunzip(*first.gzipBody), first.body);
  // Anna asks the same question as bram, so a kept answer is shared between users who may both see
  // it, and its compressed form with it.
  EXPECT_EQ(as(anna).call(fortnight).gzipBody, first.gzipBody) << "kept, not made again";

  // A change makes a new answer, compressed anew.
  as(bram).ok(api::booking::setKeyStatus{id, KeyStatus::issued});
  const Reply changed = as(bram).call(fortnight);
  ASSERT_TRUE(changed.gzipBody);
  EXPECT_NE(changed.body, first.body);
  EXPECT_EQ(transport::gunzip(*changed.gzipBody), changed.body);

  // A search is kept like the other reads; a small answer goes as it is.
  const Reply found = as(bram).call(api::booking::search{utrecht, {}, {}, {}});
  ASSERT_TRUE(found.gzipBody);
  EXPECT_EQ(transport::gunzip(*found.gzipBody), found.body);
  // There are no bookings on the 20th, so the answer is an empty list, too small to be compressed.
  EXPECT_FALSE(as(bram).call(api::booking::forLocationAndDay{utrecht, at(20, 0)}).gzipBody);
}

// Every change counts as one of its location; staff at one location working at the same moment
// must not trip over that count.
TEST_P(Bookings, ManyChangesAtOneLocationAtOnceAllSucceed) {
  // Each thread changes a booking of its own, so what the eight of them compete for is the
  // revision count of the location: 8 bookings times 10 rounds is 80 raises.
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 8; ++i) ids.push_back(book("M-" + std::to_string(i), at(14, 9), "Zaal"));
  std::atomic<int> failed = 0;
  std::vector<std::thread> staff;
  for (const std::int64_t id : ids) {
    staff.emplace_back([&, id] {
      for (int round = 0; round < 10; ++round) {
        // Alternates between two values, starting with returned on a key that was not issued, so
        // each call really changes something and none could be skipped as a repeat.
        const KeyStatus status = round % 2 ? KeyStatus::issued : KeyStatus::returned;
        failed += as(anna).call(api::booking::setKeyStatus{id, status}).status != 200;
      }
    });
  }
  // Joining comes before reading the counter, and the threads use variables of this function, so
  // they must end before it does.
  for (std::thread& t : staff) t.join();
  EXPECT_EQ(failed, 0);
}

// Bookings with the same M-number on consecutive open days form one stay. Closed days in between
// are stepped over; an open day without a booking, or with a cancelled one, breaks the run.
TEST_P(Bookings, StaysOfSeveralDaysRunOverDaysTheVenueIsClosed) {
  // Thursday 7 March 2030 to Monday 11: the weekend is closed when Saturday is.
  book("M-1", at(7, 9), "Zaal 1");
  book("M-1", at(8, 9), "Zaal 1");
  book("M-1", at(11, 9), "Zaal 1", [](store::NewBooking& b) { b.booking.zaalOverride = "Zaal 9"; });
  book("M-2", at(11, 10), "Zaal 2");  // a day between: two single days
  book("M-2", at(13, 10), "Zaal 2");
  book("M-3", at(11, 8), "Zaal 3");  // the second day is called off
  book("M-3", at(12, 8), "Zaal 3", [](store::NewBooking& b) { b.booking.cancelled = true; });
  book("M-4", at(12, 8), "Zaal 4");  // Tuesday to Thursday
  book("M-4", at(13, 8), "Zaal 4");
  book("M-4", at(14, 8), "Zaal 4");
  // These two would form a stay of two days, and must not appear because only utrecht is asked
  // for.
  book("M-5", at(11, 8), "Zaal 5", [&](store::NewBooking& b) { b.booking.locationId = zeist; });
  book("M-5", at(12, 8), "Zaal 5", [&](store::NewBooking& b) { b.booking.locationId = zeist; });

  // Gives each stay running on that day as number, effective room and position, so "M-1 Zaal 9
  // 3/3" is the third of three days.
  const auto on = [&](unsigned day) {
    std::vector<std::string> out;
    for (const MultiDayBooking& m :
         as(anna).ok(api::booking::multiDayBookingsFor{utrecht, makeDateTime(2030, 3, day)})) {
      out.push_back(m.mNumber + " " + m.zaal + " " + std::to_string(m.dayIndex) + "/" +
                    std::to_string(m.totalDays));
    }
    return out;
  };
  const auto week = [&](unsigned day) {
    std::vector<std::string> out;
    for (const WeekDoorzitter& w :
         as(anna).ok(api::booking::multiDayBookingsForWeek{utrecht, makeDateTime(2030, 3, day)})) {
      // The start is rounded down to whole days first, as a calendar date can only be made from a
      // time point counted in days.
      const std::chrono::year_month_day start{std::chrono::floor<std::chrono::days>(w.startDate)};
      out.push_back(w.mNumber + " from " + std::to_string(unsigned(start.day())) + ", " +
                    std::to_string(w.totalDays) + " days");
    }
    return out;
  };

  as(anna).ok(api::location::setOpenOnSaturday{utrecht, false});
  EXPECT_EQ(on(11), std::vector<std::string>{"M-1 Zaal 9 3/3"});
  EXPECT_EQ(on(13), std::vector<std::string>{"M-4 Zaal 4 2/3"});
  // A stay is listed in each week it touches, with its full length. M-1 started on the 7th, but
  // its last day is Monday the 11th, so it shows in this week as well as in that of the 4th.
  EXPECT_EQ(week(13), (std::vector<std::string>{"M-1 from 7, 3 days", "M-4 from 12, 3 days"}));
  EXPECT_EQ(week(4), std::vector<std::string>{"M-1 from 7, 3 days"});

  // Open on Saturday, the empty Saturday ends the stay on Friday.
  as(anna).ok(api::location::setOpenOnSaturday{utrecht, true});
  // With Saturday open, the 9th is an open day without a booking. M-1 then splits into a stay of
  // the 7th and 8th, two days long, and a single day on the 11th, which is no stay.
  EXPECT_TRUE(on(11).empty());
  EXPECT_EQ(on(8), std::vector<std::string>{"M-1 Zaal 1 2/2"});
  EXPECT_EQ(week(13), std::vector<std::string>{"M-4 from 12, 3 days"});
}

// TEST_P only defines the tests; they run once they are instantiated with parameters, here the
// database engines.
DZR_ON_EVERY_ENGINE(Bookings);

}  // namespace
}  // namespace dzr::server::testing
