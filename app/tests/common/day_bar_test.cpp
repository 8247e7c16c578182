// The day bar of Planning (a year either way) and Dagverslag (a year back up to today): where
// its steps and picks lead, what it reads, and that each choice, and only a choice, asks for
// the day.
#include <functional>
#include <vector>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "common/day_bar.hpp"

namespace dzr::app {
namespace {

// Days back, then days forward, counted from the clock's today.
constexpr DayReach kPlanning{365, 365};
// Zero days forward makes today itself the last day that can be shown.
constexpr DayReach kReport{365, 0};

DateTime on(unsigned month, unsigned day, unsigned hour = 0) {
  return makeDateTime(2026, month, day, hour);
}

// Each case starts on 16 December 2026, runs its steps in order and then checks the shown day and
// how often a day was asked for. A refused step changes neither.
TEST(DayBar, StepsAndPicksLeadToTheirDayAndReadIt) {
  using Step = std::function<void(DayBar&)>;
  const Step back = [](DayBar& b) { b.previousDay(); };
  const Step forward = [](DayBar& b) { b.nextDay(); };
  // The step keeps only the pointer, which is fine for the string literals passed here, as they
  // live as long as the program.
  const auto pick = [](const char* iso) {
    return Step([iso](DayBar& b) { b.pickDay(QString::fromUtf8(iso)); });
  };
  // The count follows accepted choices and not changes of day: picking today again counts once
  // though the day stays the same. With no future, back, forward, forward counts two, because the
  // last step would pass today.
  const struct {
    const char* name;
    DayReach reach;
    std::vector<Step> steps;
    const char* day;
    const char* text;
    bool nextEnabled;
    int choices;  // how often the page is asked to show a day
  } cases[] = {
      {"today", kPlanning, {}, "2026-12-16", "Vandaag — 16-12-2026", true, 0},
      {"a day on", kPlanning, {forward}, "2026-12-17", "17-12-2026", true, 1},
      {"a day back", kPlanning, {back}, "2026-12-15", "15-12-2026", true, 1},
      {"back and on again",
       kPlanning,
       {back, forward},
       "2026-12-16",
       "Vandaag — 16-12-2026",
       true,
       2},
      {"over the turn of the year",
       kPlanning,
       {pick("2026-12-31"), forward},
       "2027-01-01",
       "01-01-2027",
       true,
       2},
      {"today picked again",
       kPlanning,
       {pick("2026-12-16")},
       "2026-12-16",
       "Vandaag — 16-12-2026",
       true,
       1},
      {"the window's last day",
       kPlanning,
       {pick("2027-12-16")},
       "2027-12-16",
       "16-12-2027",
       true,
       1},
      {"past the window",
       kPlanning,
       {pick("2027-12-17")},
       "2026-12-16",
       "Vandaag — 16-12-2026",
       true,
       0},
      {"before the window",
       kPlanning,
       {pick("2025-12-15")},
       "2026-12-16",
       "Vandaag — 16-12-2026",
       true,
       0},
      {"not a date the picker sends",
       kPlanning,
       {pick("16-12-2026"), pick("")},
       "2026-12-16",
       "Vandaag — 16-12-2026",
       true,
       0},
      {"no future: not past today",
       kReport,
       {forward},
       "2026-12-16",
       "Vandaag — 16-12-2026",
       false,
       0},
      {"no future: back and on to today",
       kReport,
       {back, forward, forward},
       "2026-12-16",
       "Vandaag — 16-12-2026",
       false,
       2},
      {"no future: a day back may go on", kReport, {back}, "2026-12-15", "15-12-2026", true, 1},
      {"no future: tomorrow not picked",
       kReport,
       {pick("2026-12-17")},
       "2026-12-16",
       "Vandaag — 16-12-2026",
       false,
       0},
      {"no future: a year back",
       kReport,
       {pick("2025-12-16")},
       "2025-12-16",
       "16-12-2025",
       true,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DayBar bar(c.reach);
    // The clock comes first, since picks are checked against the window around its today; with the
    // real date still set, the pick on the next line could be refused.
    bar.clock().setNow(on(12, 16, 10));
    bar.pickDay(QStringLiteral("2026-12-16"));  // the bar was made on the real today
    // Made after the setup pick, so that only the steps of the case are counted.
    QSignalSpy chosen(&bar, &DayBar::dayChosen);
    for (const Step& step : c.steps) step(bar);
    EXPECT_EQ(bar.dayIso(), c.day);
    EXPECT_EQ(bar.text(), QString::fromUtf8(c.text));
    EXPECT_EQ(bar.nextEnabled(), c.nextEnabled);
    EXPECT_EQ(bar.isToday(), bar.dayIso() == "2026-12-16");
    EXPECT_EQ(chosen.count(), c.choices);
  }
}

// The reach is 365 days and not a calendar year, which shows around a leap day: from 1 March 2028
// back over 29 February it ends on 2 March 2027, while forward it reaches 1 March 2029.
TEST(DayBar, ThePickersWindowLiesAroundToday) {
  const struct {
    const char* name;
    DayReach reach;
    DateTime now;
    const char *first, *last;
  } cases[] = {
      {"a year either way", kPlanning, on(12, 16, 10), "2025-12-16", "2027-12-16"},
      {"a year back up to today", kReport, on(12, 16, 10), "2025-12-16", "2026-12-16"},
      {"late in the evening still today", kReport, makeDateTime(2026, 3, 1, 23, 59), "2025-03-01",
       "2026-03-01"},
      {"past a leap day", kPlanning, makeDateTime(2028, 3, 1, 8), "2027-03-02", "2029-03-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DayBar bar(c.reach);
    bar.clock().setNow(c.now);
    EXPECT_EQ(bar.firstDay(), c.first);
    EXPECT_EQ(bar.lastDay(), c.last);
  }
}

// Uses the reach without a future, where the end of the window is today itself and so has to move
// along with the clock.
TEST(DayBar, ANewDayOnTheClockMovesTodayWithoutAskingForADay) {
  DayBar bar(kReport);
  bar.clock().setNow(on(12, 16, 23));
  bar.pickDay(QStringLiteral("2026-12-16"));
  // Both spies start after the setup, so they see only what the passing of midnight sets off.
  QSignalSpy changed(&bar, &DayBar::changed);
  QSignalSpy chosen(&bar, &DayBar::dayChosen);
  // From 23:00 to 0:00 the next day: one hour, but a new date. The page must redraw its texts
  // once, yet not load another day, as nobody chose one.
  bar.clock().advanceTo(on(12, 17, 0));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(chosen.count(), 0);
  // The shown day stays; it is yesterday now, so "Volgende dag" leads to today.
  EXPECT_EQ(bar.text(), "16-12-2026");
  EXPECT_FALSE(bar.isToday());
  EXPECT_TRUE(bar.nextEnabled());
  // The window moved a day as well, from the 16th to the 17th, which is what makes the step
  // forward possible again.
  EXPECT_EQ(bar.lastDay(), "2026-12-17");
}

}  // namespace
}  // namespace dzr::app
