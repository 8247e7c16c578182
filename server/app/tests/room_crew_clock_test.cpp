// The room crew's clock on the server: a location's setup times and inspection setting, the
// inspection of a finished setup (who may, when, and that setting the setup back clears it), and
// the figures worked out from the change log over a made-up fortnight.
#include <chrono>
#include <cmath>

#include "dzr/protocol/change_log_rules.hpp"
#include "dzr/server/calls/room_stats.hpp"
#include "dzr/server/store/bookings.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/venue_clock.hpp"
#include "support/call_fixture.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;

// Monday 4 March 2030 and the days after it.
DateTime at(unsigned day, unsigned hour, unsigned minute = 0) {
  return makeDateTime(2030, 3, day, hour, minute);
}

// Bram cleans and sets up at Utrecht; Carla sets up and inspects there.
class RoomCrew : public TwoLocationsFixture {
 protected:
  void SetUp() override {
    TwoLocationsFixture::SetUp();
    bram = person("bram", "bram@example.com");
    carla = person("carla", "carla@example.com");
    bramId = signIn(bram);
    carlaId = signIn(carla);
    const auto role = [&](const char* name, std::vector<std::string> rights) {
      return *as(anna).ok(api::role::create{name, RoleScope::location, utrecht, rights}).id;
    };
    as(anna).ok(
        api::userRoleAssignment::assign{bramId, role("Zalen", {"zaalzet"}), utrecht, {}, {}});
    as(anna).ok(api::userRoleAssignment::assign{
        carlaId, role("Hoofd zalen", {"zaalzet", "controle"}), utrecht, {}, {}});
  }

  void TearDown() override {
    setVenueClock(std::nullopt);
    TwoLocationsFixture::TearDown();
  }

  std::int64_t book(std::int64_t location, const std::string& room, DateTime start, DateTime end) {
    return database().transaction([&](db::Transaction& tx) {
      store::Locations(tx).bumpRevision(location);
      return store::Bookings(tx).create({.booking = {.mNumber = "M-" + room + "-" + wireText(start),
                                                     .locationId = location,
                                                     .zaal = room,
                                                     .startTime = start,
                                                     .endTime = end,
                                                     .monitorText = "Overleg",
                                                     .attendeeCount = 12}});
    });
  }

  RoomTaskStatus tasksOf(std::int64_t booking, DateTime day) {
    for (const BookingOverview& overview :
         as(anna).ok(api::booking::forLocationAndDay{utrecht, day})) {
      if (overview.booking.id == booking) return overview.roomTaskStatus;
    }
    ADD_FAILURE() << "booking " << booking << " not read";
    return {};
  }

  std::vector<ChangeLogEntry> entries(std::int64_t entityId, const std::string& type) {
    return as(anna).ok(api::changeLog::forEntity{utrecht, type, entityId});
  }

  std::string bram, carla;
  std::int64_t bramId = 0, carlaId = 0;
};
DZR_ON_EVERY_ENGINE(RoomCrew);

// ---- the location's settings

TEST_P(RoomCrew, SetupTimesAreKeptWithinTheirBoundsAndLoggedWhenTheyChange) {
  const Location fresh = as(anna).ok(api::location::list{}).at(0);
  EXPECT_FALSE(fresh.setupLeadMinutes) << "absent: the wire's 30 minutes";
  EXPECT_FALSE(fresh.setupMinutes);
  EXPECT_FALSE(fresh.requireInspection);

  struct Case {
    std::int64_t lead, setup;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {45, 20, true},  {0, 0, true},    {240, 240, true},  {241, 30, false},
      {30, -1, false}, {-5, 30, false}, {30, 1000, false},
  };
  for (const Case& c : cases) {
    const Reply reply = as(anna).call(api::location::setSetupTimes{utrecht, c.lead, c.setup});
    const Location stored =
        database().read([&](db::Transaction& tx) { return store::Locations(tx).get(utrecht); });
    if (c.accepted) {
      EXPECT_EQ(reply.status, 200u) << c.lead << "/" << c.setup << ": " << reply.body;
      EXPECT_EQ(reply.as<Location>().setupLeadMinutes, c.lead);
      EXPECT_EQ(stored.setupMinutes, c.setup);
    } else {
      EXPECT_EQ(reply.status, 400u) << c.lead << "/" << c.setup;
      EXPECT_EQ(reply.message(),
                "De tijden voor het zetten moeten tussen 0 en 240 minuten liggen.");
      EXPECT_EQ(stored.setupLeadMinutes, 240) << "a refusal keeps what was stored";
    }
  }
  // Each change of a time is one entry; a time set to what it was is none.
  as(anna).ok(api::location::setSetupTimes{utrecht, 240, 30});
  const auto log = entries(utrecht, "location");
  std::vector<std::string> summaries;
  for (const ChangeLogEntry& entry : log) summaries.push_back(entry.summary);
  EXPECT_EQ(summaries, (std::vector<std::string>{
                           "Duur van het zetten: 240 → 30 min",
                           "Duur van het zetten: 0 → 240 min",
                           "Klaar vóór start: 0 → 240 min",
                           "Duur van het zetten: 20 → 0 min",
                           "Klaar vóór start: 45 → 0 min",
                           "Duur van het zetten: 30 → 20 min",
                           "Klaar vóór start: 30 → 45 min",
                           "Locatie aangemaakt: Utrecht",
                       }));

  EXPECT_TRUE(*as(anna).ok(api::location::setRequireInspection{utrecht, true}).requireInspection);
  EXPECT_EQ(entries(utrecht, "location").front().summary, "Controle vereist: nee → ja");
  EXPECT_EQ(as(bram).call(api::location::setSetupTimes{utrecht, 10, 10}).status, 403u)
      << "the settings are for holders of instellingen";
}

// ---- inspection

TEST_P(RoomCrew, OnlyADoneSetupIsInspectedByHoldersOfControleAndSettingItBackClearsIt) {
  setVenueClock(at(4, 12));
  const std::int64_t booking = book(utrecht, "Zaal 3", at(4, 9), at(4, 12));
  using namespace api::booking;

  const Reply early = as(carla).call(setSetupInspected{booking, true});
  EXPECT_EQ(early.status, 400u);
  EXPECT_EQ(early.message(), "Alleen een zaal die klaar is gezet kan worden gecontroleerd.");

  as(bram).ok(setSetupStatus{booking, TaskStatus::done});
  EXPECT_EQ(as(bram).call(setSetupInspected{booking, true}).status, 403u)
      << "zaalzet alone does not inspect";
  setVenueClock(at(4, 12, 10));
  const RoomTaskStatus inspected = as(carla).ok(setSetupInspected{booking, true});
  const std::string carlaName = as(carla).ok(api::auth::loginWithZitadelToken{carla}).name;
  EXPECT_EQ(inspected.inspectedByName, carlaName);
  EXPECT_EQ(inspected.inspectedAt, at(4, 12, 10));
  EXPECT_EQ(tasksOf(booking, at(4, 0)).inspectedByName, carlaName) << "and on every read";

  // Set back: the inspection goes with it, and the log says so.
  const RoomTaskStatus back = as(bram).ok(setSetupStatus{booking, TaskStatus::inProgress});
  EXPECT_FALSE(back.inspectedAt);
  EXPECT_FALSE(back.inspectedByName);
  EXPECT_FALSE(tasksOf(booking, at(4, 0)).inspectedAt);
  EXPECT_EQ(as(carla).call(setSetupInspected{booking, true}).status, 400u);

  // Done again, inspected, and the inspection withdrawn by hand.
  as(bram).ok(setSetupStatus{booking, TaskStatus::done});
  as(carla).ok(setSetupInspected{booking, true});
  EXPECT_FALSE(as(carla).ok(setSetupInspected{booking, false}).inspectedAt);

  std::vector<std::tuple<std::string, std::optional<std::string>, std::string>> inspections;
  for (const ChangeLogEntry& entry : entries(booking, "booking")) {
    if (entry.field == "setupInspected") {
      inspections.emplace_back(entry.userName, entry.after, entry.summary);
    }
  }
  const std::string bramName = as(bram).ok(api::auth::loginWithZitadelToken{bram}).name;
  using Row = std::tuple<std::string, std::optional<std::string>, std::string>;
  EXPECT_EQ(inspections, (std::vector<Row>{
                             {carlaName, "false", "Controle ingetrokken"},
                             {carlaName, "true", "Gecontroleerd"},
                             {bramName, "false", "Controle ingetrokken"},
                             {carlaName, "true", "Gecontroleerd"},
                         }));
}

TEST_P(RoomCrew, ARoleMayHoldControle) {
  const Role role =
      as(anna).ok(api::role::create{"Controle", RoleScope::location, utrecht, {"controle"}});
  EXPECT_EQ(role.permissions, (std::vector<std::string>{"controle"}));
}

// ---- the figures

TEST(RoomStatsPercentile, LiesBetweenTheNearestValues) {
  struct Case {
    std::vector<double> values;
    double p;
    std::optional<double> expected;
  };
  const std::vector<Case> cases = {
      {{}, 0.5, std::nullopt},
      {{7}, 0.9, 7},
      {{30, 10, 20}, 0.5, 20},
      {{10, 20, 30, 40}, 0.5, 25},
      {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}, 0.9, 100},
      {{10, 20, 30, 40}, 0.9, 37},  // rank 2.7: 30 + 0.7 × 10
  };
  for (Case c : cases) {
    const auto got = percentile(c.values, c.p);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.expected, 1e-9);
    }
  }
}

// Fourteen days from Monday 4 March, Zaal 1 with a morning (9–12) and an afternoon (14–17)
// booking each day. Reception takes the morning's key back at 12:00; Bram finishes cleaning
// 20 + 5·i minutes later (day i = 0…13), Carla the setup 30 − i minutes after that. Setting up
// is due at 13:30 (30 minutes before 14:00). On day 2 Anna inspects the setup; on day 4 she
// inspects it, sets it back five minutes later and Carla finishes it again at 13:25. Nobody
// works after the afternoon booking, so each next morning (days 1 to 13) is not ready.
//
// Worked out by hand:
//   cleaning minutes, by day: 20 25 … 85; Bram's median (50 + 55) / 2 = 52.5.
//   setup minutes: 30 29 28 27 45 25 24 … 17 (day 4: 12:40 → 13:25); sorted
//   17 18 19 20 21 22 23 | 24 25 27 28 29 30 45: Carla's median (23 + 24) / 2 = 23.5.
//   late: done at 12:00 + (20 + 5i) + (30 − i) = 12:50 + 4i min, after 13:30 for i = 11, 12, 13.
TEST_P(RoomCrew, FiguresOfAFortnightComeFromTheChangeLogsTimes) {
  using namespace api::booking;
  const std::string bramName = as(bram).ok(api::auth::loginWithZitadelToken{bram}).name;
  const std::string carlaName = as(carla).ok(api::auth::loginWithZitadelToken{carla}).name;
  const auto minute = [](unsigned day, int minutesAfterNoon) {
    return at(day, 12) + std::chrono::minutes(minutesAfterNoon);
  };
  for (unsigned i = 0; i < 14; ++i) {
    const unsigned day = 4 + i;
    const std::int64_t morning = book(utrecht, "Zaal 1", at(day, 9), at(day, 12));
    book(utrecht, "Zaal 1", at(day, 14), at(day, 17));
    const int cleaned = 20 + 5 * static_cast<int>(i);
    const int setUp = cleaned + 30 - static_cast<int>(i);
    setVenueClock(minute(day, 0));
    as(anna).ok(setKeyStatus{morning, KeyStatus::returned});
    setVenueClock(minute(day, cleaned));
    as(bram).ok(setCleaningStatus{morning, TaskStatus::done});
    setVenueClock(minute(day, setUp));
    as(carla).ok(setSetupStatus{morning, TaskStatus::done});
    if (i == 2) {
      setVenueClock(minute(day, setUp + 5));
      as(anna).ok(setSetupInspected{morning, true});
    }
    if (i == 4) {  // set up at 13:06
      setVenueClock(minute(day, setUp + 4));
      as(anna).ok(setSetupInspected{morning, true});
      setVenueClock(minute(day, setUp + 9));
      as(anna).ok(setSetupStatus{morning, TaskStatus::inProgress});
      setVenueClock(at(day, 13, 25));
      as(carla).ok(setSetupStatus{morning, TaskStatus::done});
    }
  }
  setVenueClock(at(18, 9));

  const RoomStats stats =
      as(anna).ok(api::roomStats::forLocationAndRange{utrecht, at(4, 0), at(17, 23, 59)});
  ASSERT_EQ(stats.days.size(), 14u);
  for (unsigned i = 0; i < 14; ++i) {
    const RoomDayStats& day = stats.days[i];
    const double clean = 20 + 5 * i;
    const double setup = i == 4 ? 45 : 30 - static_cast<double>(i);
    SCOPED_TRACE("day " + std::to_string(i));
    EXPECT_EQ(day.date, at(4 + i, 0));
    EXPECT_EQ(day.room, "Zaal 1");
    EXPECT_EQ(day.cleanings, 1);
    EXPECT_EQ(day.setups, 1);
    EXPECT_EQ(day.cleanMedianMinutes, clean);
    EXPECT_EQ(day.cleanP90Minutes, clean);
    EXPECT_EQ(day.setupMedianMinutes, setup);
    EXPECT_EQ(day.setupP90Minutes, setup);
    EXPECT_EQ(day.lateSetups, i >= 11 ? 1 : 0);
    EXPECT_EQ(day.notReadyAtStart, i >= 1 ? 1 : 0);
    EXPECT_EQ(day.inspections, i == 2 || i == 4 ? 1 : 0);
    EXPECT_EQ(day.inspectionsRefused, i == 4 ? 1 : 0);
  }
  // One room: each day's total is that room's day, and the room's total is the fortnight, with
  // the medians of the fourteen single times (worked out above for Bram and Carla).
  ASSERT_EQ(stats.dayTotals.size(), 14u);
  EXPECT_EQ(stats.dayTotals[3].room, "");
  EXPECT_EQ(stats.dayTotals[3].cleanMedianMinutes, stats.days[3].cleanMedianMinutes);
  ASSERT_EQ(stats.roomTotals.size(), 1u);
  const RoomDayStats& fortnight = stats.roomTotals[0];
  EXPECT_EQ(fortnight.room, "Zaal 1");
  EXPECT_EQ(fortnight.date, at(4, 0));
  EXPECT_EQ(fortnight.cleanings, 14);
  EXPECT_EQ(fortnight.setups, 14);
  EXPECT_EQ(fortnight.cleanMedianMinutes, 52.5);
  EXPECT_EQ(fortnight.setupMedianMinutes, 23.5);
  EXPECT_EQ(fortnight.lateSetups, 3);
  EXPECT_EQ(fortnight.notReadyAtStart, 13);
  EXPECT_EQ(fortnight.inspections, 2);
  EXPECT_EQ(fortnight.inspectionsRefused, 1);

  ASSERT_EQ(stats.people.size(), 2u) << "only who set a task done; Anna only set one back";
  const auto byName = [&](const std::string& name) {
    for (const PersonRoomStats& p : stats.people) {
      if (p.userName == name) return p;
    }
    ADD_FAILURE() << name;
    return PersonRoomStats{};
  };
  const PersonRoomStats b = byName(bramName);
  EXPECT_EQ(b.userId, bramId);
  EXPECT_EQ(b.cleanings, 14);
  EXPECT_EQ(b.setups, 0);
  EXPECT_EQ(b.cleanMedianMinutes, 52.5);
  EXPECT_FALSE(b.setupMedianMinutes);
  const PersonRoomStats c = byName(carlaName);
  EXPECT_EQ(c.cleanings, 0);
  EXPECT_EQ(c.setups, 14);
  EXPECT_EQ(c.setupMedianMinutes, 23.5);

  // A week of it: only those days count.
  const RoomStats week =
      as(anna).ok(api::roomStats::forLocationAndRange{utrecht, at(11, 8), at(17, 8)});
  ASSERT_EQ(week.days.size(), 7u);
  EXPECT_EQ(week.days.front().date, at(11, 0));
  EXPECT_EQ(week.people.at(0).cleanings + week.people.at(1).cleanings, 7);

  const Reply tooLong =
      as(anna).call(api::roomStats::forLocationAndRange{utrecht, at(4, 0), at(4, 0) + 62 * 24h});
  EXPECT_EQ(tooLong.status, 400u);
  EXPECT_EQ(as(bram).call(api::roomStats::forLocationAndRange{zeist, at(4, 0), at(17, 0)}).status,
            403u)
      << "Bram holds nothing at Zeist";
}

}  // namespace
}  // namespace dzr::server::testing
