// The figures of the Cijfers tab as tables of cases: the weighted median, a made-up fortnight's
// days and rooms whose medians were worked out by hand, the minutes as text, the period's checks
// and who sees the tab.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "zalen/cijfers_rules.hpp"

namespace dzr::zalen {
namespace {

// A moment in March 2025, the month of all made-up work below, so a case reads by its day number.
DateTime on(unsigned day, unsigned hour = 0) {
  return makeDateTime(2025, 3, day, hour);
}

// Takes the fields most cases need. Inspections and rooms not ready at the start stay zero and are
// set afterwards where a case wants them.
RoomDayStats room(DateTime day, const std::string& name, std::int64_t cleanings,
                  std::optional<double> clean, std::int64_t setups, std::optional<double> setup,
                  std::int64_t late = 0) {
  return RoomDayStats{.date = day,
                      .room = name,
                      .cleanings = cleanings,
                      .setups = setups,
                      .cleanMedianMinutes = clean,
                      .setupMedianMinutes = setup,
                      .lateSetups = late};
}

// A pair is a value and how often it counts, as if it were written out that many times. Input
// needn't be sorted, and with nothing to count the result is empty, not zero.
TEST(CijfersRules, WeightedMedian) {
  using Values = std::vector<std::pair<double, std::int64_t>>;
  // The weight matters: 40 once and 10 three times gives 10, where the plain middle of 10 and 40
  // would be 25. A value with weight 0 takes no part, so {12, 0} alone gives no median.
  const std::vector<std::pair<Values, std::optional<double>>> cases = {
      {{}, std::nullopt},
      {{{12, 0}}, std::nullopt},
      {{{12, 1}}, 12},
      {{{30, 1}, {10, 1}, {20, 1}}, 20},
      {{{30, 1}, {10, 1}}, 20},
      // 10, 10, 10, 40: the middle two are 10 and 10.
      {{{40, 1}, {10, 3}}, 10},
      // 10, 40, 40, 40, 50, 50: the middle two are 40 and 40.
      {{{10, 1}, {50, 2}, {40, 3}}, 40},
      // 10, 20, 20, 30: the mean of the middle two.
      {{{20, 2}, {30, 1}, {10, 1}}, 20},
      {{{20, 1}, {30, 1}, {10, 1}, {40, 1}}, 25},
  };
  for (const auto& [values, expected] : cases) EXPECT_EQ(weightedMedian(values), expected);
}

// A fortnight from Monday 3 March: work on the 3rd, 4th and 14th only.
RoomStats fortnight() {
  // Holds no totals, so tests that use it as it is check the medians worked out from the rooms'
  // own.
  RoomStats stats;
  // Zaal 3 has a setup without a median. It counts as work done but can't weigh in the day's
  // median.
  stats.days = {
      room(on(3), "Serre", 1, 20, 1, 35),
      room(on(3), "Tuin", 2, 14, 2, 25, 1),
      room(on(3), "Zaal 3", 1, 40, 1, std::nullopt),
      room(on(4), "Serre", 1, 18, 1, 30, 2),
      room(on(14), "Tuin", 1, 16, 0, std::nullopt),
  };
  // The extra figures are set by index: 2 is Zaal 3 on the 3rd, 3 is Serre on the 4th. Inserting a
  // row above them would move the figures to another room.
  stats.days[2].notReadyAtStart = 1;
  stats.days[3].inspections = 2;
  stats.days[3].inspectionsRefused = 1;
  return stats;
}

// The result has one entry per day from the given start, in order, whether or not there was work,
// so the index is the distance in days from the 3rd.
TEST(CijfersRules, DailyFiguresHaveEveryDay) {
  const std::vector<DayFigures> days = dailyFigures(fortnight(), on(3), kChartDays);
  ASSERT_EQ(days.size(), 14u);
  // The 3rd: cleanings 14, 14, 20, 40 → (14 + 20) / 2; setups 25, 25, 35 → 25.
  EXPECT_EQ(days[0], (DayFigures{on(3), 17.0, 25.0, 1}));
  EXPECT_EQ(days[1], (DayFigures{on(4), 18.0, 30.0, 2}));
  // The 5th up to the 13th: days without work keep empty medians, which is different from a median
  // of 0 minutes.
  for (int i = 2; i < 11; ++i) EXPECT_EQ(days[i], (DayFigures{.day = on(3 + i)})) << i;
  // One cleaning and no setups on the 14th: each median stands on its own, so one can be filled
  // while the other is empty.
  EXPECT_EQ(days[11], (DayFigures{on(14), 16.0, std::nullopt, 0}));
  EXPECT_EQ(days[13].day, on(16));
}

// The server's totals are medians of the single times: they win over the rooms' medians.
TEST(CijfersRules, TheServersTotalsGiveTheMedians) {
  RoomStats stats = fortnight();
  // The totals differ on purpose from what the rooms would give: 15 and 26 against 17 and 25 on
  // the 3rd. The result shows which source was used.
  stats.dayTotals = {room(on(3), "", 4, 15, 3, 26, 1), room(on(4), "", 1, 18, 1, 30, 2),
                     room(on(14), "", 1, 16, 0, std::nullopt)};
  // A total for Serre alone, with 21 where its days give 19. Tuin and Zaal 3 have to fall back on
  // their days, so the choice is made per room.
  stats.roomTotals = {room(on(3), "Serre", 2, 21, 2, 31, 2)};
  const std::vector<DayFigures> days = dailyFigures(stats, on(3), kChartDays);
  EXPECT_EQ(days[0], (DayFigures{on(3), 15.0, 26.0, 1}));
  // A day with neither a total nor rows still gets its empty entry.
  EXPECT_EQ(days[2], (DayFigures{.day = on(5)}));
  const std::vector<RoomFigures> rooms = roomFigures(stats);
  EXPECT_EQ(rooms[0].cleanMedianMinutes, 21);
  EXPECT_EQ(rooms[0].setupMedianMinutes, 31);
  EXPECT_EQ(rooms[1].cleanMedianMinutes, 14) << "no total for Tuin: from its days";
}

TEST(CijfersRules, RoomFiguresOverThePeriod) {
  const std::vector<RoomFigures> rooms = roomFigures(fortnight());
  // Guards the indexes below. Rows of one room on different days are merged, and the ids number
  // the rooms from 1 in the order of the list.
  ASSERT_EQ(rooms.size(), 3u);
  // Serre: cleanings 20, 18 → 19; setups 35, 30 → 32.5.
  EXPECT_EQ(rooms[0], (RoomFigures{.id = 1,
                                   .room = "Serre",
                                   .cleanings = 2,
                                   .setups = 2,
                                   .cleanMedianMinutes = 19,
                                   .setupMedianMinutes = 32.5,
                                   .lateSetups = 2,
                                   .inspections = 2,
                                   .inspectionsRefused = 1}));
  // Tuin: cleanings 14, 14, 16 → 14; setups 25, 25 → 25.
  EXPECT_EQ(rooms[1], (RoomFigures{.id = 2,
                                   .room = "Tuin",
                                   .cleanings = 3,
                                   .setups = 2,
                                   .cleanMedianMinutes = 14,
                                   .setupMedianMinutes = 25,
                                   .lateSetups = 1}));
  // The setup is counted though its time is unknown: setups is 1 while the median stays empty.
  EXPECT_EQ(rooms[2], (RoomFigures{.id = 3,
                                   .room = "Zaal 3",
                                   .cleanings = 1,
                                   .setups = 1,
                                   .cleanMedianMinutes = 40,
                                   .notReadyAtStart = 1}));
}

// Minutes get at most one decimal, with a comma and without a trailing zero: 7.04 becomes "7".
// Thousands aren't separated, and no value reads as a dash.
TEST(CijfersRules, Texts) {
  EXPECT_EQ(minutesText(std::nullopt), QStringLiteral("—"));
  EXPECT_EQ(minutesText(12.0), QStringLiteral("12 min"));
  EXPECT_EQ(minutesText(32.5), QStringLiteral("32,5 min"));
  EXPECT_EQ(minutesText(7.04), QStringLiteral("7 min"));
  EXPECT_EQ(minutesText(1234.0), QStringLiteral("1234 min"));
  EXPECT_EQ(chartDayLabel(on(3)), QStringLiteral("ma 03-03"));
  EXPECT_EQ(chartDayLabel(on(16)), QStringLiteral("zo 16-03"));

  // The summary works from the days' medians and skips empty days: 16, 17 and 18 give 17 for
  // cleaning, 25 and 30 give 27,5 for setting up. Late setups are added up: 1 + 2 = 3.
  EXPECT_EQ(chartDescription(dailyFigures(fortnight(), on(3), kChartDays)),
            QStringLiteral("Grafiek van 03-03-2025 tot en met 16-03-2025. Mediaan per dag van "
                           "schoonmaken 17 min, van zetten 27,5 min; 3 keer te laat gezet. De "
                           "tabel per dag staat hieronder."));
  // Without any work the sentence about medians gives way to a plain statement, but the range is
  // still named: two days from the 3rd end on the 4th.
  EXPECT_EQ(chartDescription(dailyFigures({}, on(3), 2)),
            QStringLiteral("Grafiek van 03-03-2025 tot en met 04-03-2025. Nog geen schoonmaak of "
                           "zetten in deze dagen."));
}

// Both ends belong to the period, so one day is allowed and 61 days later is the 62nd and last
// that fits. A missing date has its own message; an invalid QDate sorts before valid ones, so
// testing the order first would give the wrong text.
TEST(CijfersRules, Period) {
  const QDate first(2025, 1, 1);
  const std::vector<std::pair<QDate, QString>> cases = {
      {first, {}},
      {first.addDays(61), {}},
      {first.addDays(62), QStringLiteral("Kies een periode van hoogstens 62 dagen.")},
      {first.addDays(-1), QStringLiteral("De einddatum ligt vóór de begindatum.")},
      {QDate(), QStringLiteral("Kies een begin- en einddatum.")},
  };
  for (const auto& [to, expected] : cases)
    EXPECT_EQ(periodProblem(first, to), expected) << to.toString().toStdString();
  // Both ends are midnight at the start of their day. The end names the last day itself, 3 March,
  // and not the day after.
  EXPECT_EQ(periodRange(first, first.addDays(61)),
            std::make_pair(makeDateTime(2025, 1, 1), makeDateTime(2025, 3, 3)));
}

// One key out of kFigureKeys is enough, held at the shown location or across locations; a
// superadmin needs none.
TEST(CijfersRules, WhoSeesTheFigures) {
  // Gives the keys at location 1 and nowhere else, so asking for location 2 tests that they don't
  // carry over.
  const auto at = [](std::vector<std::string> keys) {
    return MyAccess{.locationPermissions = {{1, std::move(keys)}}};
  };
  // Access and location can each be absent, and either absence must hide the figures from someone
  // who holds just local keys.
  struct Case {
    std::optional<MyAccess> access;
    std::optional<std::int64_t> location;
    bool offered;
  };
  const std::vector<Case> cases = {
      {std::nullopt, 1, false},
      {MyAccess{.superadmin = true}, 1, true},
      {MyAccess{.crossLocationPermissions = {"controle"}}, 1, true},
      {at({"zaalzet"}), 1, true},
      {at({"controle"}), 1, true},
      {at({"instellingen"}), 1, true},
      {at({"receptie", "dagverslag"}), 1, false},
      {at({"zaalzet"}), 2, false},
      {at({"zaalzet"}), std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holdsAnyAt(c.access, c.location, kFigureKeys), c.offered);
  }
}

}  // namespace
}  // namespace dzr::zalen
