// The rules of the Maaltijd "Vandaag" tab and the meal displays: quarter rounding and counts,
// the blocks and their lines, the quarter bars, the doorzitters band, badge and legend.
#include <gtest/gtest.h>

#include "maaltijd/maaltijd_rules.hpp"

namespace dzr::maaltijd {
namespace {

// A fixed day, so the results do not depend on the clock. The rules under test get their times
// handed in.
DateTime at(unsigned hour, unsigned minute, unsigned second = 0) {
  return makeDateTime(2025, 3, 14, hour, minute, second);
}

// The default room is an ordinary one, so an item counts as restaurant catering only where a test
// says so.
BookingCateringItem item(std::string article, std::string room = "Zaal 1",
                         std::int64_t quantity = 1,
                         std::optional<std::string> note = std::nullopt) {
  return {.article = std::move(article),
          .quantity = quantity,
          .room = std::move(room),
          .note = std::move(note)};
}

// Without a meal status or meal time this booking belongs to neither lunch nor dinner; tests add
// what they need. The start of 09:00 is the last resort of the subtitle.
BookingOverview booking(std::string mNumber, std::int64_t guests,
                        std::vector<BookingCateringItem> items = {}) {
  BookingOverview overview;
  overview.booking = {.mNumber = std::move(mNumber),
                      .zaal = "Zaal 1",
                      .startTime = at(9, 0),
                      .monitorText = "Jansen BV",
                      .attendeeCount = guests};
  overview.cateringItems = std::move(items);
  return overview;
}

// Has each mark of a restaurant lunch: the status that puts it in the lunch group, and an item in
// "R Restaurant" plus a time for the quarter counts. Passing no time gives a lunch that belongs to
// the group but to no quarter.
BookingOverview restaurantLunch(std::string mNumber, std::int64_t guests,
                                std::optional<DateTime> lunchTime) {
  auto overview = booking(std::move(mNumber), guests, {item("Lunch buffet", "R Restaurant")});
  overview.receptionStatus.lunchStatus = MealStatus::upcoming;
  overview.receptionStatus.lunchTime = lunchTime;
  return overview;
}

// The name becomes part of the test's name, so it may hold letters and digits but no spaces.
struct QuarterCase {
  const char* name;
  DateTime time;
  DateTime quarter;
};

class QuarterOf : public ::testing::TestWithParam<QuarterCase> {};

TEST_P(QuarterOf, RoundsDownToTheQuarter) {
  EXPECT_EQ(quarterOf(GetParam().time), GetParam().quarter);
}

// Rounding goes down and drops the seconds: 12:44 is 14 minutes past 12:30 and stays there,
// 12:59:59 falls back to 12:45. A time on the boundary opens its own quarter, so 12:45 is not
// moved.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuarterOf,
    ::testing::Values(QuarterCase{"WithinTheQuarter", at(12, 44), at(12, 30)},
                      QuarterCase{"OnTheQuarter", at(12, 45), at(12, 45)},
                      QuarterCase{"LastSecondOfTheQuarter", at(12, 59, 59), at(12, 45)},
                      QuarterCase{"FullHour", at(13, 0), at(13, 0)},
                      QuarterCase{"JustBeforeTheQuarter", at(12, 14, 59), at(12, 0)},
                      QuarterCase{"LastQuarterOfTheDay", at(23, 59), at(23, 45)}),
    [](const auto& info) { return std::string(info.param.name); });

// The latest lunch comes first in the input, so the order of the result must come from sorting.
// 12:40 and 12:44 share 12:30 and give 12 + 8 = 20; 13:05 falls in 13:00. Quarters without guests
// get no entry: 12:45 is absent.
TEST(QuarterCounts, SumsGuestsPerQuarterInTimeOrder) {
  const std::vector<BookingOverview> bookings{restaurantLunch("M3", 5, at(13, 5)),
                                              restaurantLunch("M1", 12, at(12, 40)),
                                              restaurantLunch("M2", 8, at(12, 44))};
  EXPECT_EQ(quarterCounts(bookings, Meal::lunch),
            (std::vector<QuarterCount>{{at(12, 30), 20}, {at(13, 0), 5}}));
}

// Each of the first three bookings misses one condition: the first eats in its room, the second is
// cancelled, the third has no time. The 30 cancelled guests would stand out in the same quarter,
// so the 6 of 12:10 show that nothing else was added.
TEST(QuarterCounts, OnlyRestaurantBookingsWithATimeThatAreNotCancelled) {
  auto inRoom = booking("M1", 10, {item("Lunch buffet", "Zaal 2")});
  inRoom.receptionStatus.lunchTime = at(12, 0);
  auto cancelled = restaurantLunch("M2", 30, at(12, 0));
  cancelled.booking.cancelled = true;
  const std::vector<BookingOverview> bookings{inRoom, cancelled,
                                              restaurantLunch("M3", 4, std::nullopt),
                                              restaurantLunch("M4", 6, at(12, 10))};
  EXPECT_EQ(quarterCounts(bookings, Meal::lunch), (std::vector<QuarterCount>{{at(12, 0), 6}}));
  EXPECT_TRUE(quarterCounts(bookings, Meal::dinner).empty());  // none has a dinner time
}

// Diets and cakes are told by the article text, whatever its case and with "koek" anywhere in the
// word, as in "Appelkoek". The restaurant is told by the room, and there the case does matter: "R
// restaurant" is not it.
TEST(CateringItems, RestaurantDietAndCakeAreNoRoomArrangement) {
  EXPECT_FALSE(isZaalarrangementItem(item("Koffie", "R Restaurant")));
  EXPECT_FALSE(isZaalarrangementItem(item("Appelkoek")));
  EXPECT_FALSE(isZaalarrangementItem(item("KOEKJES bij de koffie")));
  EXPECT_FALSE(isZaalarrangementItem(item("Diëten lunch")));
  EXPECT_TRUE(isZaalarrangementItem(item("Koffie en thee")));
  EXPECT_TRUE(isCakeItem(item("Huisgemaakte KoEk")));
  EXPECT_FALSE(isRestaurantItem(item("Lunch", "R restaurant")));  // exactly this text only
}

TEST(TodayGroups, GroupsInReceivedOrderWithoutCancelledBookings) {
  // A diet served in the restaurant still belongs in the diets block; the restaurant rule keeps
  // items out of the room arrangements alone.
  auto lunchAndDiet = booking("M1", 10, {item("Diëten", "R Restaurant", 1, "2× glutenvrij")});
  lunchAndDiet.receptionStatus.lunchStatus = MealStatus::due;
  // The dinner group follows from the status, not from the articles, so one booking can stand in
  // two blocks at once.
  auto dinnerAndRoom = booking("M2", 5, {item("Broodjes", "Zaal 2", 3), item("Soep", "Zaal 2", 2)});
  dinnerAndRoom.receptionStatus.dinnerStatus = MealStatus::upcoming;
  auto cakesByCategory = booking("M3", 5, {item("Koffie", "R Restaurant")});
  cakesByCategory.arrangementCategories = {ArrangementCategory::koeken};
  // A copy that differs in number and flag, put first in the input below. If cancelled bookings
  // were let through, "M4" would lead both the lunch and the diet list.
  auto cancelled = lunchAndDiet;
  cancelled.booking.mNumber = "M4";
  cancelled.booking.cancelled = true;

  const auto groups = todayGroups({cancelled, lunchAndDiet, dinnerAndRoom, cakesByCategory});
  auto mNumbers = [](const std::vector<BookingOverview>& list) {
    std::vector<std::string> numbers;
    for (const auto& overview : list) numbers.push_back(overview.booking.mNumber);
    return numbers;
  };
  EXPECT_EQ(mNumbers(groups.lunch), std::vector<std::string>{"M1"});
  EXPECT_EQ(mNumbers(groups.dinner), std::vector<std::string>{"M2"});
  EXPECT_EQ(mNumbers(groups.zaalarrangementen), std::vector<std::string>{"M2"});
  EXPECT_EQ(mNumbers(groups.diets), std::vector<std::string>{"M1"});
  EXPECT_EQ(mNumbers(groups.cakes), std::vector<std::string>{"M3"});

  EXPECT_EQ(zaalarrangementLine(dinnerAndRoom), QStringLiteral("3× Broodjes, 2× Soep"));
  // The item's quantity is 1, so the "2×" comes from the note: a diet line adds no count of its
  // own, unlike the room and cake lines.
  EXPECT_EQ(dietLine(lunchAndDiet), QStringLiteral("2× glutenvrij"));
  EXPECT_EQ(cakeLine(cakesByCategory), QString());  // listed by category, no cake article
}

// The three items are mixed on purpose. Each line picks its own kind in the order received: the
// first diet has no note and falls back to its article, the second shows its note, and the cake
// between them appears in the cake line alone.
TEST(ListLines, DietWithoutNoteShowsItsArticleAndCakesTheirQuantity) {
  const auto overview = booking("M1", 4,
                                {item("Diëten vegan"), item("Appelkoek", "Zaal 1", 12),
                                 item("Diëten", "Zaal 1", 1, "notenallergie")});
  EXPECT_EQ(dietLine(overview), QStringLiteral("Diëten vegan, notenallergie"));
  EXPECT_EQ(cakeLine(overview), QStringLiteral("12× Appelkoek"));
}

// The times are added from the weakest to the strongest, so each step must push out the one
// before: 09:00, then 18:15, then 12:05. Lunch wins because it is lunch and not because it was set
// first. The override replaces "Zaal 1" throughout.
TEST(ListLines, SubtitleTakesLunchThenDinnerThenStartTime) {
  auto overview = booking("M1", 4);
  overview.booking.zaalOverride = "Zaal 9";
  EXPECT_EQ(listSubtitle(overview), QStringLiteral("09:00 · Zaal 9 · Jansen BV"));
  overview.receptionStatus.dinnerTime = at(18, 15);
  EXPECT_EQ(listSubtitle(overview), QStringLiteral("18:15 · Zaal 9 · Jansen BV"));
  overview.receptionStatus.lunchTime = at(12, 5);
  EXPECT_EQ(listSubtitle(overview), QStringLiteral("12:05 · Zaal 9 · Jansen BV"));
}

// The booking has guests but no meal, so there are no groups. A doorzitter and a slot with a guest
// are passed along to show that neither can fill the page on its own.
TEST(TodaySections, NothingButTheEmptyStateWithoutMealBookings) {
  const auto groups = todayGroups({booking("M1", 10)});
  const LunchQuarterOverview overview{.slots = {{.time = at(12, 0), .doneCount = 1}}};
  EXPECT_TRUE(todaySections(groups, {MultiDayBooking{.mNumber = "M9"}}, overview).empty);
  EXPECT_FALSE(todaySections(groups, {MultiDayBooking{.mNumber = "M9"}}, overview).doorzitters);
}

TEST(TodaySections, ServerBarsWinOverTheLunchBlockCountedHere) {
  const auto groups = todayGroups({restaurantLunch("M1", 10, at(12, 0))});
  const LunchQuarterOverview withSlots{.slots = {{.time = at(12, 0), .doneCount = 1}}};
  auto sections = todaySections(groups, {}, withSlots);
  EXPECT_TRUE(sections.quarterBars);
  EXPECT_FALSE(sections.lunchQuarterBlock);
  // No overview at all and an overview without slots must act the same: in both cases the lunch
  // block counted from the bookings takes the place of the bars. Exactly one of the two shows
  // while there are lunches.
  for (const auto& overview :
       {std::optional<LunchQuarterOverview>{}, std::optional(LunchQuarterOverview{})}) {
    sections = todaySections(groups, {}, overview);
    EXPECT_FALSE(sections.quarterBars);
    EXPECT_TRUE(sections.lunchQuarterBlock);
    EXPECT_FALSE(sections.dinnerQuarterBlock);
  }
}

// Heights are in the unit of kBarMaxHeight. The two flags tell whether a part of the bar is high
// enough to hold its own count.
struct BarCase {
  const char* name;
  std::int64_t done;
  std::int64_t expected;
  double doneHeight;
  double expectedHeight;
  bool doneInside;
  bool expectedInside;
};

class QuarterBars : public ::testing::TestWithParam<BarCase> {};

// Beside the slot under test stands one of 40 guests, so the largest total is 40.
TEST_P(QuarterBars, HeightsRelativeToTheLargestTotal) {
  const auto& c = GetParam();
  // The slot of 40 comes first, so it fixes the scale and bars[1] is the case under test. No case
  // has a total above 40; one that did would change the scale and with it the expected heights.
  const LunchQuarterOverview overview{
      .slots = {{.time = at(12, 0), .doneCount = 40},
                {.time = at(12, 15), .doneCount = c.done, .expectedCount = c.expected}}};
  const auto bars = quarterBars(overview);
  ASSERT_EQ(bars.size(), 2u);
  const auto& bar = bars[1];
  EXPECT_EQ(bar.timeText, QStringLiteral("12:15"));
  EXPECT_EQ(bar.total, c.done + c.expected);
  // Compared with a small margin because heights such as 5.7 and 13.3 have no exact binary value.
  EXPECT_NEAR(bar.doneHeight, c.doneHeight, 1e-9);
  EXPECT_NEAR(bar.expectedHeight, c.expectedHeight, 1e-9);
  EXPECT_NEAR(bar.height, c.doneHeight + c.expectedHeight, 1e-9);
  EXPECT_EQ(bar.doneCountInside, c.doneInside);
  EXPECT_EQ(bar.expectedCountInside, c.expectedInside);
  EXPECT_DOUBLE_EQ(bars[0].height, kBarMaxHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuarterBars,
    ::testing::Values(BarCase{"ThirtyEatenTenExpected", 30, 10, 57, 19, true, true},
                      BarCase{"EmptySlotDrawsNothing", 0, 0, 0, 0, false, false},
                      BarCase{"AllStillExpected", 0, 20, 0, 38, false, true},
                      BarCase{"SmallPartsKeepTheirCountOutside", 3, 4, 5.7, 7.6, false, false},
                      BarCase{"JustAboveFourteenInside", 8, 0, 15.2, 0, true, false},
                      BarCase{"JustBelowFourteenOutside", 0, 7, 0, 13.3, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With a largest total of 0 there is nothing to scale by, and the bars must come out as 0 instead
// of a division by zero.
TEST(QuarterBarsCard, AllSlotsEmptyGiveFlatBarsAndTheHeadingCountsEveryone) {
  const LunchQuarterOverview overview{
      .slots = {{.time = at(12, 0)}, {.time = at(12, 15)}}, .totalDone = 0, .totalExpected = 0};
  for (const auto& bar : quarterBars(overview)) {
    EXPECT_EQ(bar.height, 0);
    EXPECT_EQ(bar.total, 0);
  }
  // Done and expected are added, 12 + 8 = 20, so the total is right even when more guests have
  // eaten than are still to come.
  EXPECT_EQ(quarterBarsOfText({.totalDone = 12, .totalExpected = 8}),
            QStringLiteral(" van 20 binnen"));
  // The presence of slots decides, not their counts: no slots hides the card, two slots without
  // guests still show it.
  EXPECT_FALSE(showsQuarterBars(LunchQuarterOverview{}));
  EXPECT_TRUE(showsQuarterBars(overview));
}

// The third value of a mark is true from day 2 up to and including today, and false for the first
// day and for days to come.
struct BandCase {
  const char* name;
  std::int64_t dayIndex;
  std::int64_t totalDays;
  std::vector<DayMark> marks;
};

class DayBand : public ::testing::TestWithParam<BandCase> {};

TEST_P(DayBand, MarksPastTodayAndToCome) {
  EXPECT_EQ(dayBand(GetParam().dayIndex, GetParam().totalDays), GetParam().marks);
}

// Short names for the tables below. In this file today is a state of a day, not a time.
constexpr auto past = DayState::past;
constexpr auto today = DayState::today;
constexpr auto toCome = DayState::toCome;

// The band has totalDays marks even when dayIndex lies outside the run: 0 leaves each day to come,
// and 4 of 3 makes each day past. In the third of four, day 2 is past and day 3 is today, both
// with the flag set.
INSTANTIATE_TEST_SUITE_P(
    Cases, DayBand,
    ::testing::Values(
        BandCase{"ThirdOfFour",
                 3,
                 4,
                 {{1, past, false}, {2, past, true}, {3, today, true}, {4, toCome, false}}},
        BandCase{"FirstOfTwo", 1, 2, {{1, today, false}, {2, toCome, false}}},
        BandCase{
            "BeforeTheRun", 0, 3, {{1, toCome, false}, {2, toCome, false}, {3, toCome, false}}},
        BandCase{"AfterTheRun", 4, 3, {{1, past, false}, {2, past, true}, {3, past, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The organisation is added after the room once there is one; without it there may be no loose
// separator.
TEST(Doorzitters, BadgeSubtitleAndLegend) {
  MultiDayBooking booking{.zaal = "Zaal 4", .monitorText = "Cursus", .dayIndex = 3, .totalDays = 4};
  EXPECT_EQ(dayBadgeText(booking), QStringLiteral("dag 3 van 4"));
  EXPECT_EQ(doorzitterSubtitle(booking), QStringLiteral("Zaal 4"));
  booking.organizationName = "Gemeente Leiden";
  EXPECT_EQ(doorzitterSubtitle(booking), QStringLiteral("Zaal 4 · Gemeente Leiden"));

  const auto legend = doorzittersLegend();
  // Has to be an ASSERT: the lines below index three entries, and a shorter legend would be read
  // past its end.
  ASSERT_EQ(legend.size(), 3u);
  EXPECT_EQ(legend[0].state, past);
  EXPECT_EQ(legend[0].text, QStringLiteral("geweest"));
  EXPECT_EQ(legend[1].state, today);
  EXPECT_EQ(legend[1].text, QStringLiteral("vandaag"));
  EXPECT_EQ(legend[2].state, toCome);
  EXPECT_EQ(legend[2].text, QStringLiteral("nog te komen"));
}

TEST(Doorzitters, ABusyDayFoldsOnlyWhenMoreThanOneRunWouldHide) {
  struct Case {
    int count;
    bool expanded;
    DoorzittersFold fold;
  };
  // The expected fold holds the number of rows shown, whether there is a button, and its text. Up
  // to 5 runs show in full. At 6 the list folds to 4, which hides 2, and the button names the full
  // 6. Expanded, the button stays so the list can be folded again.
  const Case cases[] = {
      {0, false, {0, false, ""}},
      {4, false, {4, false, ""}},
      {5, false, {5, false, ""}},  // a button for one run is not worth its room
      {5, true, {5, false, ""}},
      {6, false, {4, true, "Alle 6 doorzitters tonen"}},
      {6, true, {6, true, "Minder tonen"}},
      {12, false, {4, true, "Alle 12 doorzitters tonen"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(doorzittersFold(c.count, c.expanded), c.fold) << c.count << ' ' << c.expanded;
  }
}

TEST(Doorzitters, RowsInTheServersOrderNumberedByTheirPlace) {
  // The two runs share a number and a title but differ in room and day. The first has the later
  // day, so sorting by day would swap the rows.
  const std::vector<MultiDayBooking> bookings{
      {.mNumber = "M1", .zaal = "Zaal 4", .monitorText = "Cursus", .dayIndex = 2, .totalDays = 2},
      {.mNumber = "M1", .zaal = "Zaal 5", .monitorText = "Cursus", .dayIndex = 1, .totalDays = 3}};
  const std::vector<DoorzitterRow> rows = doorzitterRows(bookings);
  ASSERT_EQ(rows.size(), 2u);
  // One booking in two rooms: its place, not its number, tells the rows apart.
  EXPECT_EQ(rows[0].id, 0);
  EXPECT_EQ(rows[1].id, 1);
  EXPECT_EQ(rows[1].subtitle, "Zaal 5");
  EXPECT_EQ(rows[1].badgeText, "dag 1 van 3");
  // The marks follow from the row's own day and length, 1 of 3, and not from the row above it.
  EXPECT_EQ(rows[1].marks, dayBand(1, 3));
}

}  // namespace
}  // namespace dzr::maaltijd
