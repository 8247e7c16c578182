// The rules of the Maaltijd "Week" tab: the Monday of a day, the week's labels across month and
// year ends, the day tiles, where a doorzitter stands (its run counting open days only), and the
// week picker's rows of a month.
#include <gtest/gtest.h>

#include "maaltijd/week_rules.hpp"

namespace dzr::maaltijd {
namespace {

using namespace std::chrono;

// Without an hour this is midnight. Cases that pass one check that a rule looks at the date and
// ignores the time of day.
DateTime day(int y, unsigned m, unsigned d, unsigned hour = 0) {
  return makeDateTime(y, m, d, hour);
}

// Builds consecutive open days from the given Monday: six run to Saturday, five to Friday. The
// week number is a fixed 1, so it bears no relation to the dates.
WeekOverview weekOf(DateTime monday, int count = 6) {
  WeekOverview overview{.weekNumber = 1, .weekStart = monday};
  for (int i = 0; i < count; ++i) overview.days.push_back({.date = monday + days{i}, .open = true});
  return overview;
}

// The result has to be midnight even when the input carries an hour, because the comparison is on
// the full DateTime: Saturday 20 December 18:00 gives Monday 15 December 0:00.
TEST(WeekRulesTest, MondayOfADayIsThatWeeksMondayAtMidnight) {
  struct Case {
    DateTime day;
    DateTime monday;
  };
  const Case cases[] = {
      {day(2025, 12, 15), day(2025, 12, 15)},      // a Monday is its own
      {day(2025, 12, 20, 18), day(2025, 12, 15)},  // Saturday evening
      {day(2025, 12, 21), day(2025, 12, 15)},      // Sunday: six days earlier
      {day(2026, 1, 1), day(2025, 12, 29)},        // across the year end
      {day(2024, 3, 1), day(2024, 2, 26)},         // across a leap day
      {day(2025, 10, 26, 3), day(2025, 10, 20)},   // the night the clocks go back
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mondayOf(c.day), c.monday) << formatDateTime(c.day);
  }
}

// The label ends at the last day in the list, so a week of five days closes with "vr" instead of
// "za". A week running from 29 December to 3 January shows only "jan 2026", and a week without
// days gives an empty text.
TEST(WeekRulesTest, RangeLabelNamesOnlyTheLastDaysMonthAndYear) {
  struct Case {
    WeekOverview week;
    const char* label;
  };
  const Case cases[] = {
      {weekOf(day(2025, 12, 15)), "ma 15 — za 20 dec 2025"},
      {weekOf(day(2025, 12, 29)), "ma 29 — za 3 jan 2026"},
      {weekOf(day(2025, 3, 31)), "ma 31 — za 5 apr 2025"},
      {weekOf(day(2025, 5, 5), 5), "ma 5 — vr 9 mei 2025"},
      {WeekOverview{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(rangeLabel(c.week), QString::fromUtf8(c.label));
  EXPECT_EQ(weekTitle(WeekOverview{.weekNumber = 51}), QStringLiteral("Week 51"));
}

// Today is passed in rather than read from the clock, so the same Wednesday can be tried both as
// today and as an ordinary day.
TEST(WeekRulesTest, DayTileLabelMarksToday) {
  const WeekDayOverview wednesday{.date = day(2025, 12, 17)};
  EXPECT_EQ(dayTileLabel(wednesday, day(2025, 12, 17)), QString::fromUtf8("wo 17 · vandaag"));
  EXPECT_EQ(dayTileLabel(wednesday, day(2025, 12, 18)), QStringLiteral("wo 17"));
  EXPECT_EQ(dayTileLabel({.date = day(2025, 12, 20)}, day(2025, 12, 17)), QStringLiteral("za 20"));
}

TEST(WeekRulesTest, NamesOfDaysAndMonths) {
  EXPECT_EQ(dayAbbreviation(Monday), QStringLiteral("ma"));
  EXPECT_EQ(dayAbbreviation(Saturday), QStringLiteral("za"));
  EXPECT_EQ(dayAbbreviation(Sunday), QStringLiteral("zo"));
  EXPECT_EQ(monthName(1), QStringLiteral("januari"));
  EXPECT_EQ(monthName(12), QStringLiteral("december"));
  EXPECT_EQ(monthTitle(2026y / January), QStringLiteral("januari 2026"));
}

// The start counts as day 1 and closed days are skipped. Three days from Friday 19 December:
// closed on Saturday, the count goes Friday, Monday, Tuesday and ends on the 23rd; open on
// Saturday, it goes Friday, Saturday, Monday and ends on the 22nd.
TEST(WeekRulesTest, ARunCountsOnlyTheLocationsOpenDays) {
  struct Case {
    DateTime start;
    std::int64_t totalDays;
    bool openOnSaturday;
    DateTime last;
  };
  const Case cases[] = {
      {day(2025, 12, 15), 1, false, day(2025, 12, 15)},
      {day(2025, 12, 15), 3, false, day(2025, 12, 17)},
      {day(2025, 12, 19), 3, false, day(2025, 12, 23)},  // Friday, Monday, Tuesday
      {day(2025, 12, 19), 3, true, day(2025, 12, 22)},   // Friday, Saturday, Monday
      {day(2025, 12, 31), 3, false, day(2026, 1, 2)},    // across the year end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lastDayOfRun(c.start, c.totalDays, c.openOnSaturday), c.last)
        << formatDateTime(c.start) << " " << c.totalDays;
  }
  // The flag opens Saturdays only; a Sunday stays closed even when it is set.
  EXPECT_FALSE(isOpenDay(day(2025, 12, 21), true));  // Sunday
  EXPECT_FALSE(isOpenDay(day(2025, 12, 20), false));
  EXPECT_TRUE(isOpenDay(day(2025, 12, 20), true));
}

// The day number is 0 before the start, 1 up to totalDays while the run goes on, and totalDays + 1
// once it is over, so a finished run of three days gives 4. The hour of today does not count: at
// 23:00 on its second day a run of two days is still busy.
TEST(WeekRulesTest, DoorzitterProgressByToday) {
  struct Case {
    const char* what;
    DateTime start;
    std::int64_t totalDays;
    bool openOnSaturday;
    DateTime today;
    DoorzitterProgress progress;
  };
  // Most cases use this Monday as today. A run of three days from Friday the 12th stands at day 3
  // on it if Saturday was open, but at day 2 if the weekend was closed, as only Friday came
  // before.
  const DateTime monday = day(2025, 12, 15);
  const Case cases[] = {
      {"ended last week",
       day(2025, 12, 10),
       3,
       false,
       monday,
       {RunState::finished, 4, QStringLiteral("afgelopen")}},
      {"starts on Wednesday",
       day(2025, 12, 17),
       2,
       false,
       monday,
       {RunState::notStarted, 0, QStringLiteral("start wo")}},
      {"first day", monday, 3, false, monday, {RunState::running, 1, QStringLiteral("nu bezig")}},
      {"last day, open on Saturday",
       day(2025, 12, 12),
       3,
       true,
       monday,
       {RunState::running, 3, QStringLiteral("nu bezig")}},
      {"over a closed weekend, on Monday",
       day(2025, 12, 12),
       3,
       false,
       monday,
       {RunState::running, 2, QStringLiteral("nu bezig")}},
      {"over a closed weekend, on Tuesday",
       day(2025, 12, 12),
       3,
       false,
       day(2025, 12, 16),
       {RunState::running, 3, QStringLiteral("nu bezig")}},
      {"over a closed weekend, the day after",
       day(2025, 12, 12),
       3,
       false,
       day(2025, 12, 17),
       {RunState::finished, 4, QStringLiteral("afgelopen")}},
      {"across the year end",
       day(2025, 12, 31),
       3,
       false,
       day(2026, 1, 2),
       {RunState::running, 3, QStringLiteral("nu bezig")}},
      {"with a time of day",
       day(2025, 12, 15),
       2,
       false,
       day(2025, 12, 16, 23),
       {RunState::running, 2, QStringLiteral("nu bezig")}},
  };
  for (const Case& c : cases) {
    const WeekDoorzitter run{.mNumber = "M1", .startDate = c.start, .totalDays = c.totalDays};
    EXPECT_EQ(doorzitterProgress(run, c.today, c.openOnSaturday), c.progress) << c.what;
  }
}

// The separator appears only together with an organisation, so a run without one does not end in a
// loose dot.
TEST(WeekRulesTest, DoorzitterSubtitleAddsTheOrganisation) {
  WeekDoorzitter run{.zaal = "Zaal 5"};
  EXPECT_EQ(doorzitterSubtitle(run), QStringLiteral("Zaal 5"));
  run.organizationName = "Jansen BV";
  EXPECT_EQ(doorzitterSubtitle(run), QString::fromUtf8("Zaal 5 · Jansen BV"));
}

// The first row is the week holding the 1st and the last row the week holding the month's final
// day, so the count varies from 4 to 6. March 2025 starts on a Saturday and ends on a Monday: its
// rows begin on 24 February and on 3, 10, 17, 24 and 31 March, which makes six.
TEST(WeekRulesTest, PickerRowsRunMondayToSundayOverTheMonth) {
  struct Case {
    year_month month;
    DateTime firstMonday;
    std::size_t rows;
  };
  const Case cases[] = {
      {2025y / December, day(2025, 12, 1), 5},  // starts on a Monday
      {2026y / January, day(2025, 12, 29), 5},  // starts in the old year
      {2026y / February, day(2026, 1, 26), 5},  // ends on a Saturday
      {2025y / March, day(2025, 2, 24), 6},     // Saturday 1st to Monday 31st
      {2025y / October, day(2025, 9, 29), 5},   // the clocks go back on the 26th
      {2021y / February, day(2021, 2, 1), 4},   // exactly four weeks
  };
  for (const Case& c : cases) {
    const std::vector<DateTime> mondays = pickerMondays(c.month);
    ASSERT_EQ(mondays.size(), c.rows) << monthTitle(c.month).toStdString();
    EXPECT_EQ(mondays.front(), c.firstMonday);
    // Each step must be exactly seven times 24 hours, also in October; a row worked out in local
    // time would be an hour off after the clocks change.
    for (std::size_t i = 1; i < mondays.size(); ++i)
      EXPECT_EQ(mondays[i] - mondays[i - 1], days{7});
    // A weekday can only be made from whole days, so the time is cut off first.
    EXPECT_EQ(weekday{floor<days>(mondays.back())}, Monday);
  }
  EXPECT_EQ(monthOf(day(2025, 12, 31, 23)), 2025y / December);
}

// The badge's colour name and its flag are compared as one value; the flag is set only for a run
// that has yet to start.
TEST(WeekRulesTest, ARunsToneFollowsItsState) {
  struct Case {
    RunState state;
    RunTone tone;
  };
  const Case cases[] = {{RunState::finished, {"ok", false}},
                        {RunState::running, {"warn", false}},
                        {RunState::notStarted, {"neutral", true}}};
  for (const Case& c : cases) EXPECT_EQ(runTone(c.state), c.tone) << c.tone.tone.toStdString();

  // A row carries its run's progress and that tone.
  const WeekDoorzitter run{.zaal = "Zaal 5", .startDate = day(2025, 12, 17), .totalDays = 3};
  // The same run is passed twice to show that a row's id is its position in the list and not
  // something taken from the booking. On Monday the 15th a run from Wednesday the 17th has not
  // begun, so its progress is 0 and its marks equal dayBand(0, 3).
  const auto rows = weekDoorzitterRows({run, run}, day(2025, 12, 15, 9), true);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].id, 1);
  EXPECT_EQ(rows[0].progress.badge, "start wo");
  EXPECT_EQ(rows[0].tone, (RunTone{"neutral", true}));
  EXPECT_EQ(rows[0].totalDays, 3);
  EXPECT_EQ(rows[0].marks, dayBand(0, 3));
}

// The second number is the Monday plus six days, taken as a date and not as a sum of day numbers:
// 29 December gives 4, and 23 February 2026 gives 1. The month is not named.
TEST(WeekRulesTest, PickerWeekTextNamesItsMondayAndSunday) {
  struct Case {
    DateTime monday;
    const char* text;
  };
  const Case cases[] = {{day(2025, 12, 15), "Week van 15 tot 21"},
                        {day(2025, 12, 29), "Week van 29 tot 4"},  // into the new year
                        {day(2026, 2, 23), "Week van 23 tot 1"},   // over the end of February
                        {day(2025, 10, 20), "Week van 20 tot 26"}};
  for (const Case& c : cases) EXPECT_EQ(pickerWeekText(c.monday), c.text) << c.text;
}

// December 2025 has rows starting on the 1st, 8th, 15th, 22nd and 29th, so the shown week of the
// 8th is row 1. Only the shown week marks a row; today, the 31st, falls in the last row and marks
// just its day.
TEST(WeekRulesTest, PickerWeeksMarkTheShownWeekAndToday) {
  const auto weeks = pickerWeeks(2025y / December, day(2025, 12, 8), day(2025, 12, 31, 14));
  ASSERT_EQ(weeks.size(), 5u);
  std::vector<bool> marked;
  for (const PickerWeek& week : weeks) marked.push_back(week.marked);
  EXPECT_EQ(marked, (std::vector<bool>{false, true, false, false, false}));
  EXPECT_EQ(weeks[1].text, "Week van 8 tot 14");
  // The id is the Monday as a number of days since 1970, so it belongs to the week itself and not
  // to its place in the month.
  EXPECT_EQ(weeks[1].id, floor<days>(day(2025, 12, 8)).time_since_epoch().count());
  const PickerWeek& last = weeks.back();
  ASSERT_EQ(last.days.size(), 7u);
  // The last row runs 29, 30, 31, 1 and on. The 31st is inside the month and is today, so both
  // flags are set; 1 January belongs to the next month and has neither.
  EXPECT_EQ(last.days[2], (PickerDay{31, true, true}));
  EXPECT_EQ(last.days[3], (PickerDay{1, false, false}));
}

TEST(WeekRulesTest, DayTilesKeepTheServersCountsAndMarkToday) {
  WeekOverview week{.weekNumber = 51, .weekStart = day(2025, 12, 15)};
  for (int i = 0; i < 6; ++i) {
    // The counts rise from 10 on Monday to 15 on Saturday, so a tile that took its neighbour's
    // count would show. Only Saturday is closed, and it keeps its count all the same.
    week.days.push_back({.date = day(2025, 12, 15) + days{i}, .open = i < 5, .lunchCount = 10 + i});
  }
  const auto tiles = dayTiles(week, day(2025, 12, 17, 10));
  ASSERT_EQ(tiles.size(), 6u);
  EXPECT_EQ(tiles[2].label, QString::fromUtf8("wo 17 · vandaag"));
  EXPECT_TRUE(tiles[2].today);
  EXPECT_FALSE(tiles[1].today);
  EXPECT_EQ(tiles[5].lunchCount, 15);
  EXPECT_FALSE(tiles[5].open);
  EXPECT_NE(tiles[0].id, tiles[1].id);
}

}  // namespace
}  // namespace dzr::maaltijd
