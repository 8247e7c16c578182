// The meal rules on their own: a meal's state by the clock and when it next changes, which
// articles hold a meal, ISO weeks and the restaurant's lunch quarters.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dzr/server/meals.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;
using meals::Meal;
using meals::MealFacts;

// The cases play out in March 2030, so a row names just a day of that month and a clock time; 14
// March is the day of the meals.
DateTime at(unsigned day, unsigned hour, unsigned minute = 0, unsigned second = 0) {
  return makeDateTime(2030, 3, day, hour, minute, second);
}

// The rows pin both edges of the due window: it opens a quarter before the meal's time and closes
// half an hour after it, both ends included. Lunch at 12:30 is due from 12:15:00 through 13:00:00
// and late at 13:00:01.
TEST(MealStatus, FollowsTheClockOnTheDayAndStaysPutOnOtherDays) {
  const DateTime day = makeDateTime(2030, 3, 14);
  struct Case {
    const char* what;
    MealFacts facts;
    DateTime now;
    MealStatus expected;
  };
  const MealFacts lunch{.meal = Meal::lunch, .has = true, .day = day};    // 12:30 when not agreed
  const MealFacts dinner{.meal = Meal::dinner, .has = true, .day = day};  // 18:00
  // An agreed time of 13:15 moves the window to 13:00 through 13:45 on 14 March, so 12:59 is still
  // upcoming and 13:46 is late. The 2029 date must not make the meal late.
  MealFacts agreed = lunch;
  agreed.agreedTime = makeDateTime(2029, 1, 1, 13, 15);  // another day's date: its time counts
  // Being done outranks the clock: the state reads the same hours before the window and six days
  // after it.
  MealFacts done = lunch;
  done.done = true;
  // An absent meal outranks even the done mark, which is why both are set against each other here.
  MealFacts none = lunch;
  none.has = false;
  none.done = true;
  const Case cases[] = {
      {"lunch well before", lunch, at(14, 8), MealStatus::upcoming},
      {"lunch just before its quarter", lunch, at(14, 12, 14, 59), MealStatus::upcoming},
      {"lunch a quarter before", lunch, at(14, 12, 15), MealStatus::due},
      {"lunch at its time", lunch, at(14, 12, 30), MealStatus::due},
      {"lunch half an hour after", lunch, at(14, 13, 0), MealStatus::due},
      {"lunch a second later", lunch, at(14, 13, 0, 1), MealStatus::late},
      {"dinner before its quarter", dinner, at(14, 17, 44, 59), MealStatus::upcoming},
      {"dinner a quarter before", dinner, at(14, 17, 45), MealStatus::due},
      {"dinner half an hour after", dinner, at(14, 18, 30), MealStatus::due},
      {"dinner after that", dinner, at(14, 18, 31), MealStatus::late},
      {"agreed time, before", agreed, at(14, 12, 59), MealStatus::upcoming},
      {"agreed time, a quarter before", agreed, at(14, 13, 0), MealStatus::due},
      {"agreed time, after", agreed, at(14, 13, 46), MealStatus::late},
      {"a day gone by, early", lunch, at(15, 0, 1), MealStatus::late},
      {"a day to come, late at night", lunch, at(13, 23, 59), MealStatus::upcoming},
      {"done before its time", done, at(14, 8), MealStatus::done},
      {"done days later", done, at(20, 8), MealStatus::done},
      {"no such meal, even marked done", none, at(14, 12, 30), MealStatus::none},
  };
  // A failing row does not stop the loop, and its text says which one it was.
  for (const Case& c : cases) {
    EXPECT_EQ(meals::mealStatus(c.facts, c.now), c.expected) << c.what;
  }
}

// Answers are reused until the clock alone would change a meal's state: the moment named must be
// exactly the next one at which the state reads otherwise.
TEST(MealStatus, NamesTheNextMomentItsStateChangesByTheClock) {
  const DateTime day = makeDateTime(2030, 3, 14);
  // A dinner at 19:07 puts the edges at 18:52 and 19:37, away from whole quarters, so rounding to
  // a quarter would show.
  MealFacts agreed{.meal = Meal::dinner, .has = true, .day = day};
  agreed.agreedTime = makeDateTime(2030, 3, 14, 19, 7);
  MealFacts done{.meal = Meal::lunch, .has = true, .done = true, .day = day};
  // Two of these change with the clock; the done lunch and the absent one must not. A moment named
  // for either of those would fail the check below that the state differs there.
  const MealFacts facts[] = {{.meal = Meal::lunch, .has = true, .day = day},
                             agreed,
                             done,
                             {.meal = Meal::lunch, .has = false, .day = day}};
  for (const MealFacts& f : facts) {
    // Every 7 minutes from two days before to two days after.
    for (DateTime now = day - 48h; now < day + 72h; now += 7min) {
      // The two functions are held against each other here rather than against fixed times, so
      // they must agree on where each edge lies.
      const MealStatus status = meals::mealStatus(f, now);
      const auto next = meals::nextMealStatusChange(f, now);
      // No moment means that time alone changes nothing, which is sampled once, thirty days ahead.
      // The continue also keeps the empty optional from being dereferenced.
      if (!next) {
        EXPECT_EQ(meals::mealStatus(f, now + 24h * 30), status) << "stays " << enumName(status);
        continue;
      }
      // The moment must lie strictly ahead: asked exactly on an edge, the answer has to be the
      // following edge.
      ASSERT_GT(*next, now);
      // One microsecond before the moment the old state still holds, and at the moment itself it
      // no longer does, so an edge that is off by a microsecond fails.
      EXPECT_EQ(meals::mealStatus(f, *next - 1us), status);
      EXPECT_NE(meals::mealStatus(f, *next), status);
    }
  }
  // Fixed times back up the comparison above, which would pass if both functions shared a mistake.
  // At 12:15 the lunch is already due, so its next change is to late; since 13:00 itself is still
  // due, that comes one microsecond after it.
  EXPECT_EQ(meals::nextMealStatusChange(facts[0], at(14, 8)), at(14, 12, 15));
  EXPECT_EQ(meals::nextMealStatusChange(facts[0], at(13, 23)), at(14, 12, 15));
  EXPECT_EQ(meals::nextMealStatusChange(facts[0], at(14, 12, 15)), at(14, 13) + 1us);
}

// The default room is not the restaurant, which the lunch quarters test relies on for its coffee
// line.
BookingCateringItem article(std::string text, std::string room = "Zaal") {
  return {.article = std::move(text), .quantity = 1, .room = std::move(room)};
}

ArrangementRule rule(std::string text, ArrangementCategory category) {
  return {.articleText = std::move(text), .category = category};
}

// An exact rule settles the matter; without one the text is searched, ignoring case. So "LUNCH
// standaard" is a lunch by its text, while "broodjesbuffet" misses its rule by one capital and
// names no meal.
TEST(Meals, RulesNameArticlesExactlyAndTheTextDecidesWithoutThem) {
  const std::vector<ArrangementRule> rules = {
      rule("Broodjesbuffet", ArrangementCategory::lunch),
      rule("Lunchkoek", ArrangementCategory::koeken),
      rule("Walking dinner", ArrangementCategory::diner),
  };
  struct Case {
    std::string article;
    bool lunch, dinner;
  };
  const Case cases[] = {
      {"Broodjesbuffet", true, false}, {"broodjesbuffet", false, false},  // rules match exactly
      {"Lunchkoek", false, false},  // a rule says what it is, whatever the text
      {"Walking dinner", false, true}, {"LUNCH standaard", true, false},
      {"Diner 3 gangen", false, true}, {"Koffie", false, false},
  };
  // Asking for both meals also catches an article that counts as the wrong one.
  for (const Case& c : cases) {
    EXPECT_EQ(meals::hasMeal(Meal::lunch, {article(c.article)}, rules), c.lunch) << c.article;
    EXPECT_EQ(meals::hasMeal(Meal::dinner, {article(c.article)}, rules), c.dinner) << c.article;
  }
  EXPECT_FALSE(meals::hasMeal(Meal::lunch, {}, rules));
}

// The articles come in as borrel, lunch, koeken and go out in enum order. "Lunch" has two rules
// and brings both categories; koeken is reached twice, through "Lunch" and "Koek", but is listed
// once.
TEST(Meals, ArrangementCategoriesInEnumOrderOnce) {
  const std::vector<ArrangementRule> rules = {
      rule("Borrelplank", ArrangementCategory::borrel), rule("Koek", ArrangementCategory::koeken),
      rule("Lunch", ArrangementCategory::lunch),        rule("Lunch", ArrangementCategory::koeken),
      rule("Diner", ArrangementCategory::diner),
  };
  EXPECT_EQ(
      meals::arrangementCategories(
          {article("Borrelplank"), article("Lunch"), article("Koek"), article("koek")}, rules),
      (std::vector{ArrangementCategory::koeken, ArrangementCategory::lunch,
                   ArrangementCategory::borrel}));
  // Categories come from rules alone: the text fallback that finds meals does not apply here.
  EXPECT_TRUE(meals::arrangementCategories({article("Dinertje")}, rules).empty());
}

TEST(MealWeeks, IsoWeeksStartOnMondayAndBelongToTheYearOfTheirThursday) {
  struct Case {
    DateTime day;
    DateTime monday;
    std::int64_t week;
  };
  // The turn of the year is the hard part. 1 January 2027 is a Friday whose week has its Thursday
  // on 31 December 2026, hence week 53; 31 December 2030 shares a week with Thursday 2 January
  // 2031, hence week 1. The first row also shows that the time of day is dropped from the Monday.
  const Case cases[] = {
      {makeDateTime(2030, 3, 14, 13), makeDateTime(2030, 3, 11), 11},
      {makeDateTime(2030, 3, 17), makeDateTime(2030, 3, 11), 11},  // Sunday
      {makeDateTime(2030, 3, 11), makeDateTime(2030, 3, 11), 11},
      {makeDateTime(2030, 12, 31), makeDateTime(2030, 12, 30), 1},
      {makeDateTime(2027, 1, 1), makeDateTime(2026, 12, 28), 53},
      {makeDateTime(2029, 12, 31), makeDateTime(2029, 12, 31), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(meals::mondayOf(c.day), c.monday) << formatDateTime(c.day);
    EXPECT_EQ(meals::isoWeekNumber(c.day), c.week) << formatDateTime(c.day);
  }
}

TEST(MealQuarters, RestaurantLunchesWithATimeCountPerQuarterAsDoneOrExpected) {
  // Times and states are handed in ready-made, so no clock is involved. The coffee line comes
  // first and is never in the restaurant, so the room has to be read from the lunch line itself.
  const auto lunch = [](std::int64_t guests, std::optional<DateTime> time, MealStatus status,
                        std::string room = meals::kRestaurant) {
    BookingOverview o;
    o.booking.startTime = at(14, 9);
    o.booking.attendeeCount = guests;
    o.receptionStatus.lunchTime = time;
    o.receptionStatus.lunchStatus = status;
    o.cateringItems = {article("Koffie"), article("Lunch", std::move(room))};
    return o;
  };
  // Times round down to their quarter: 12:44 falls in 12:30, not 12:45. Due, late and upcoming
  // guests all count as expected, giving 10 + 7 + 3 = 20. The bookings of 100 guests must be left
  // out, and one slipping in would be plain from the totals.
  const LunchQuarterOverview overview = meals::lunchQuarters({
      lunch(10, at(14, 12, 44), MealStatus::due),
      lunch(5, makeDateTime(2029, 1, 1, 12, 30), MealStatus::done),  // its time of day counts
      lunch(7, at(14, 12, 0), MealStatus::late), lunch(3, at(14, 12, 15), MealStatus::upcoming),
      lunch(100, std::nullopt, MealStatus::upcoming),           // no time agreed
      lunch(100, at(14, 12, 0), MealStatus::upcoming, "Zaal"),  // lunch in the room
      lunch(100, at(14, 12, 0), MealStatus::none),              // no lunch, or cancelled
  });
  // Stops the test before the indexing below if a slot is missing. The slots come in order of time
  // although the bookings did not.
  ASSERT_EQ(overview.slots.size(), 3u);
  EXPECT_EQ(overview.slots[0].time, at(14, 12, 0));
  EXPECT_EQ(overview.slots[0].expectedCount, 7);
  EXPECT_EQ(overview.slots[1].time, at(14, 12, 15));
  EXPECT_EQ(overview.slots[1].expectedCount, 3);
  // The 2029 lunch lands in the same slot as the one of 14 March: the day is taken from the
  // booking, the time of day from the lunch.
  EXPECT_EQ(overview.slots[2].time, at(14, 12, 30));
  EXPECT_EQ(overview.slots[2].doneCount, 5);
  EXPECT_EQ(overview.slots[2].expectedCount, 10);
  EXPECT_EQ(overview.totalDone, 5);
  EXPECT_EQ(overview.totalExpected, 20);
  EXPECT_TRUE(meals::lunchQuarters({}).slots.empty());
}

}  // namespace
}  // namespace dzr::server::testing
