// Reading the change log: a location's day log in pages, and who may read which entries.
#include <chrono>

#include "dzr/server/store/change_log.hpp"
#include "dzr/server/venue_clock.hpp"
#include "support/call_fixture.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::days;

class ChangeLogReads : public TwoLocationsFixture {
 protected:
  void SetUp() override {
    TwoLocationsFixture::SetUp();
    day = venueToday() - days(3);
  }

  // Entries of the report of `location`, made through the day from `at` a second apart.
  std::vector<std::int64_t> addEntries(std::optional<std::int64_t> location, DateTime at, int count,
                                       const std::string& type = "daily_report") {
    std::vector<std::int64_t> ids;
    database().transaction([&](db::Transaction& tx) {
      store::ChangeLog log(tx);
      for (int i = 0; i < count; ++i) {
        ids.push_back(log.add({.locationId = location,
                               .entityType = type,
                               .entityId = 1,
                               .userName = "Anna",
                               .summary = "Punt " + std::to_string(i),
                               .createdAt = at + std::chrono::seconds(i)}));
      }
    });
    return ids;
  }

  // A person holding the rights at the location (none: everywhere, by a cross-location role).
  std::string holder(const std::string& subject, std::optional<std::int64_t> location,
                     std::vector<std::string> rights) {
    const std::int64_t role =
        *as(anna)
             .ok(api::role::create{"Rol " + subject,
                                   location ? RoleScope::location : RoleScope::crossLocation,
                                   location, std::move(rights)})
             .id;
    const std::string token = person(subject, subject + "@example.com");
    as(anna).ok(api::userRoleAssignment::assign{signIn(token), role, location, {}, {}});
    return token;
  }

  static std::vector<std::string> types(const std::vector<ChangeLogEntry>& entries) {
    std::set<std::string> out;
    for (const ChangeLogEntry& entry : entries) out.insert(entry.entityType);
    return {out.begin(), out.end()};
  }

  DateTime day;
};

TEST_P(ChangeLogReads, TheDayLogComesNewestFirstInPagesOfFiveHundred) {
  addEntries(utrecht, day - 1h, 3);  // the day before
  const auto ofTheDay = addEntries(utrecht, day + 7h, 1203);
  addEntries(utrecht, day + days(1), 3);  // the day after
  addEntries(zeist, day + 9h, 4);

  std::vector<std::int64_t> read;
  std::optional<std::int64_t> beforeId;
  std::vector<std::size_t> pages;
  for (int page = 0; page < 5; ++page) {
    // Any time of the day names the day.
    const auto entries =
        as(anna).ok(api::changeLog::forLocationAndDay{utrecht, day + 15h, beforeId});
    pages.push_back(entries.size());
    if (entries.empty()) break;
    for (const ChangeLogEntry& entry : entries) {
      EXPECT_EQ(entry.locationId, utrecht);
      EXPECT_GE(entry.createdAt, day);
      EXPECT_LT(entry.createdAt, day + days(1));
      read.push_back(*entry.id);
    }
    beforeId = read.back();
  }
  EXPECT_EQ(pages, (std::vector<std::size_t>{500, 500, 203, 0}));
  EXPECT_EQ(read, std::vector<std::int64_t>(ofTheDay.rbegin(), ofTheDay.rend()));
}

TEST_P(ChangeLogReads, ReadsFollowTheRightsWhereTheEntriesApply) {
  const std::string receptie = holder("receptie", utrecht, {"receptie"});
  const std::string elsewhere = holder("elders", zeist, {"dagverslag", "instellingen"});
  const std::string verslag = holder("verslag", utrecht, {"dagverslag"});
  const std::string beheer = holder("beheer", utrecht, {"instellingen"});
  const std::string overal = holder("overal", std::nullopt, {"instellingen"});
  const DateTime today = day;  // a day without the entries of the set-up
  addEntries(utrecht, today + 8h, 2, "daily_report");
  addEntries(utrecht, today + 9h, 1, "location");
  addEntries(utrecht, today + 9h, 1, "role");
  addEntries(utrecht, today + 9h, 1, "user");
  addEntries(std::nullopt, today + 9h, 1, "user");  // applies at every location

  const api::changeLog::forLocationAndDay dayLog{utrecht, today, std::nullopt};
  EXPECT_NE(as(receptie).call(dayLog).status, 200u);
  EXPECT_NE(as(elsewhere).call(dayLog).status, 200u);
  EXPECT_NE(as(elsewhere).call(api::changeLog::forEntity{utrecht, "daily_report", 1}).status, 200u);
  // A report's history is for everyone who sees the report.
  EXPECT_EQ(as(receptie).ok(api::changeLog::forEntity{utrecht, "daily_report", 1}).size(), 2u);
  // Rights and settings only for holders of "instellingen"; entries for every location are not
  // in a location's day.
  const std::vector<std::string> everything{"daily_report", "location", "role", "user"};
  EXPECT_EQ(types(as(verslag).ok(dayLog)), std::vector<std::string>{"daily_report"});
  EXPECT_EQ(types(as(beheer).ok(dayLog)), everything);
  EXPECT_EQ(types(as(overal).ok(dayLog)), everything);
  EXPECT_EQ(as(beheer).ok(dayLog).size(), 5u);

  EXPECT_EQ(as(verslag).ok(api::changeLog::forEntity{utrecht, "daily_report", 1}).size(), 2u);
  for (const char* type : {"role", "user", "location"}) {
    SCOPED_TRACE(type);
    EXPECT_NE(as(verslag).call(api::changeLog::forEntity{utrecht, type, 1}).status, 200u);
  }
  // Only those with "instellingen" everywhere read the entries for every location.
  EXPECT_EQ(as(beheer).ok(api::changeLog::forEntity{utrecht, "role", 1}).size(), 1u);
  EXPECT_EQ(as(beheer).ok(api::changeLog::forEntity{utrecht, "user", 1}).size(), 1u);
  EXPECT_EQ(as(overal).ok(api::changeLog::forEntity{utrecht, "user", 1}).size(), 2u);
  EXPECT_EQ(as(anna).ok(api::changeLog::forEntity{utrecht, "user", 1}).size(), 2u);
  // Another location's entries are not found from here.
  EXPECT_TRUE(as(elsewhere).ok(api::changeLog::forEntity{zeist, "daily_report", 1}).empty());
}

DZR_ON_EVERY_ENGINE(ChangeLogReads);

}  // namespace
}  // namespace dzr::server::testing
