// Demonstration data: a full day at one location, loaded again without doubling, and removed
// without touching the venue's own records or another location.
#include <algorithm>
#include <chrono>

#include "dzr/server/identity.hpp"
#include "dzr/server/store/bookings.hpp"
#include "dzr/server/venue_clock.hpp"
#include "support/call_fixture.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;

// Both helpers read through the API as anna, so the tests judge the demo data by what a user would
// see.
class DemoData : public TwoLocationsFixture {
 protected:
  std::vector<BookingOverview> today(std::int64_t location) {
    return as(anna).ok(api::booking::forLocationAndDay{location, venueToday()});
  }
  // The empty filters leave the search unlimited, so bookings on days other than today are counted
  // too.
  std::vector<BookingOverview> all(std::int64_t location) {
    return as(anna).ok(api::booking::search{location, {}, {}, {}});
  }
};

TEST_P(DemoData, LoadsADayOfEveryKindOnceAndRemovesOnlyItself) {
  // The venue's own booking today, which the demo data must leave alone.
  database().transaction([&](db::Transaction& tx) {
    // Written through the store and not by the demo loader. It takes a room and number of its own,
    // by which the checks below recognise it.
    return store::Bookings(tx).create({.booking = {.mNumber = "M-1",
                                                   .locationId = utrecht,
                                                   .zaal = "Zaal 9",
                                                   .startTime = venueToday() + 9h,
                                                   .endTime = venueToday() + 11h,
                                                   .monitorText = "Eigen boeking"}});
  });

  const std::string message = as(anna).ok(api::demoData::seedDemoData{utrecht});
  EXPECT_NE(message.find("Demo-data geladen"), std::string::npos) << message;
  as(anna).ok(api::demoData::seedDemoData{utrecht});  // again: replaces, never doubles
  // Loads the other location too, so the end of the test can show that removing one leaves the
  // other alone.
  as(anna).ok(api::demoData::seedDemoData{zeist});

  const std::vector<BookingOverview> day = today(utrecht);
  // Four demo bookings for today and the venue's own one.
  ASSERT_EQ(day.size(), 5u);
  // A set drops duplicates, so five rooms for five bookings means that no two share a room.
  std::set<std::string> rooms;
  // Collected over the whole day with |=, because no single booking has to show everything; the
  // day as a whole does.
  bool restaurantLunch = false, dinner = false, cakes = false, checklist = false;
  for (const BookingOverview& o : day) {
    rooms.insert(o.booking.zaal);
    // The venue's own booking has no organization or catering to check. The skip comes after its
    // room is noted, so it still counts among the five rooms.
    if (o.booking.mNumber == "M-1") continue;
    EXPECT_TRUE(o.organization && o.organization->standingMaterialsNote) << o.booking.mNumber;
    for (const BookingCateringItem& c : o.cateringItems) {
      restaurantLunch |=
          c.room == "R Restaurant" && o.receptionStatus.lunchStatus != MealStatus::none;
      cakes |= c.article.find("koek") != std::string::npos && c.room == o.booking.zaal;
    }
    dinner |= o.receptionStatus.dinnerStatus != MealStatus::none;
    checklist |= !o.setupChecklist.empty() && !o.materialItems.empty();
  }
  EXPECT_EQ(rooms.size(), 5u) << "every booking in a room of its own";
  EXPECT_TRUE(restaurantLunch && dinner && cakes && checklist);

  const auto runs = as(anna).ok(api::booking::multiDayBookingsFor{utrecht, venueToday()});
  ASSERT_EQ(runs.size(), 1u);
  // Today is the second of three days, so the run also has a booking yesterday and one tomorrow.
  // That makes 4 + 2 = 6 demo bookings, and 7 with the venue's own.
  EXPECT_EQ(runs[0].dayIndex, 2);
  EXPECT_EQ(runs[0].totalDays, 3);
  EXPECT_EQ(all(utrecht).size(), 7u) << "six demo day-bookings and the venue's own";
  EXPECT_EQ(as(anna).ok(api::boxAgenda::forLocation{utrecht}).size(), 2u);
  const auto items = as(anna).ok(api::lostFound::forLocation{utrecht, true});
  EXPECT_EQ(items.size(), 3u);
  // Each item with the history of its steps, which goes with the demo data.
  const auto sjaal = std::find_if(items.begin(), items.end(), [](const LostFoundItem& i) {
    return i.status == LostFoundStatus::pickedUp;
  });
  ASSERT_NE(sjaal, items.end());
  // Kept now, because after the removal the item is gone and its history can only be asked for by
  // this id.
  const std::int64_t sjaalId = *sjaal->id;
  EXPECT_EQ(as(anna).ok(api::changeLog::forEntity{utrecht, "lost_found_item", sjaalId}).size(), 3u);

  // The daily report has sections to fill in, made once.
  const auto sections = as(anna).ok(api::reportSectionDefinition::forLocation{utrecht});
  // Still four after loading twice, so the sections are not doubled either.
  EXPECT_EQ(sections.size(), 4u);
  EXPECT_EQ(as(anna).ok(api::dailyReport::forLocationAndDay{utrecht, venueToday()}).sections.size(),
            4u);

  // The number returned covers the six bookings only, not the agenda entries or lost items that go
  // with them. A second removal finds nothing and returns 0.
  EXPECT_EQ(as(anna).ok(api::demoData::removeDemoData{utrecht}), 6);
  EXPECT_EQ(as(anna).ok(api::demoData::removeDemoData{utrecht}), 0);
  // Must hold before the first element is read.
  ASSERT_EQ(all(utrecht).size(), 1u);
  EXPECT_EQ(all(utrecht)[0].booking.mNumber, "M-1");
  EXPECT_TRUE(as(anna).ok(api::boxAgenda::forLocation{utrecht}).empty());
  EXPECT_TRUE(as(anna).ok(api::lostFound::forLocation{utrecht, true}).empty());
  EXPECT_TRUE(as(anna).ok(api::changeLog::forEntity{utrecht, "lost_found_item", sjaalId}).empty());
  // This location was loaded once and has no booking of its own, which leaves the six.
  EXPECT_EQ(all(zeist).size(), 6u) << "another location keeps its demo data";
}

TEST_P(DemoData, NeedsTheImportRightAtTheLocation) {
  const std::string bram = person("bram", "bram@example.com");
  const std::int64_t bramId = signIn(bram);
  const std::int64_t role =
      *as(anna).ok(api::role::create{"Receptie", RoleScope::location, utrecht, {"receptie"}}).id;
  // Bram does have a role at this very location, so the refusals below come from the missing right
  // and not from being a stranger there.
  as(anna).ok(api::userRoleAssignment::assign{bramId, role, utrecht, {}, {}});
  EXPECT_EQ(as(bram).call(api::demoData::seedDemoData{utrecht}).status, 403u);
  EXPECT_EQ(as(bram).call(api::demoData::removeDemoData{utrecht}).status, 403u);
  // The refused load must not have written anything before it was turned down.
  EXPECT_TRUE(all(utrecht).empty());
}

DZR_ON_EVERY_ENGINE(DemoData);

}  // namespace
}  // namespace dzr::server::testing
