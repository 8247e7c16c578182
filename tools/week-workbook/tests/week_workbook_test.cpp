// The generator: the same plan gives the same week, another seed another one, and any week has
// the size and shape the screens are to be looked at with.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "week_workbook.hpp"

namespace dzr::week {
namespace {

using namespace std::chrono;

// Joins fields that depend on the random draws into one text, so two weeks can be compared without
// an equality operator on bookings. It covers the number of catering and material lines, not what
// they say.
std::string fingerprint(const std::vector<BookingDay>& week) {
  std::string out;
  for (const BookingDay& b : week) {
    out += b.mNumber + b.room + b.title + std::to_string(b.start) + std::to_string(b.attendees) +
           std::to_string(b.catering.size()) + std::to_string(b.materials.size()) + ";";
  }
  return out;
}

TEST(WeekWorkbook, TheSamePlanGivesTheSameWeekAndAnotherSeedAnother) {
  // A Monday; three days later is the Thursday of the same week, which must give the same plan.
  const Day monday = sys_days(2026y / December / 14);
  const auto week = planWeek({.monday = monday, .seed = 1});
  EXPECT_EQ(fingerprint(week), fingerprint(planWeek({.monday = monday + days(3), .seed = 1})))
      << "a day of the week plans the week of its Monday";
  EXPECT_NE(fingerprint(week), fingerprint(planWeek({.monday = monday, .seed = 2})));
}

struct WeekCase {
  int year, month, day;
  std::uint32_t seed;
};
// GoogleTest finds this by its name and uses it to show a case as a readable date and seed when a
// test fails.
void PrintTo(const WeekCase& c, std::ostream* out) {
  *out << c.day << "-" << c.month << "-" << c.year << " seed " << c.seed;
}

class WeekShape : public ::testing::TestWithParam<WeekCase> {};

TEST_P(WeekShape, EveryWeekRunsMondayToSaturdayWithBusyWeekdaysAndNoClashes) {
  const WeekCase c = GetParam();
  const Day given = sys_days(year(c.year) / c.month / c.day);
  const Day monday = mondayOf(given);
  ASSERT_EQ(weekday(monday), Monday);
  ASSERT_LE(given - monday, days(6));
  const auto week = planWeek({.monday = given, .seed = c.seed});

  std::map<Day, int> perDay;
  std::set<std::string> rooms;
  std::map<std::string, int> daysOf;
  // Start and end times grouped by day and room, as bookings can only clash within such a group.
  std::map<std::pair<Day, std::string>, std::vector<std::pair<int, int>>> times;
  for (const BookingDay& b : week) {
    ++perDay[b.day];
    rooms.insert(b.room);
    ++daysOf[b.mNumber];
    EXPECT_LT(b.start, b.end) << b.mNumber;
    EXPECT_GE(b.attendees, 4);
    EXPECT_LE(b.attendees, 120);
    // The organization and its debtor number are filled in together or not at all.
    EXPECT_EQ(b.organization.empty(), b.debtorNumber.empty()) << b.mNumber;
    times[{b.day, b.room}].push_back({b.start, b.end});
  }
  for (auto& [key, slots] : times) {
    std::sort(slots.begin(), slots.end());
    // Once sorted by start, comparing neighbours is enough. Equal times pass: a booking may begin
    // the minute the one before it ends.
    for (std::size_t i = 1; i < slots.size(); ++i) {
      EXPECT_LE(slots[i - 1].second, slots[i].first) << key.second << " double-booked";
    }
  }
  // The first and last day are checked before the map is indexed below, since indexing would add a
  // missing day with a count of zero.
  EXPECT_EQ(perDay.begin()->first, monday);
  EXPECT_EQ(perDay.rbegin()->first, monday + days(5));
  for (int d = 0; d < 5; ++d) {
    EXPECT_GE(perDay[monday + days(d)], 225);
    EXPECT_LE(perDay[monday + days(d)], 375);
  }
  EXPECT_LE(perDay[monday + days(5)], 40);
  EXPECT_GE(rooms.size(), 60u);
  EXPECT_GE(std::count_if(daysOf.begin(), daysOf.end(), [](auto& e) { return e.second >= 2; }), 3)
      << "multi-day runs";
}

// Besides a plain Monday these are a Sunday, which belongs to the Monday six days before it, a New
// Year's Day whose week began in the old year, and a leap day whose week runs into March.
INSTANTIATE_TEST_SUITE_P(Weeks, WeekShape,
                         ::testing::Values(WeekCase{2026, 12, 14, 1}, WeekCase{2026, 12, 20, 2},
                                           WeekCase{2027, 1, 1, 3}, WeekCase{2028, 2, 29, 99}));

}  // namespace
}  // namespace dzr::week
