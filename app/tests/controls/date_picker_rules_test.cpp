// The date picker's rules and what it shows: the window around today, where it opens (at the
// nearer edge for a day outside the window), the month as whole weeks from Monday, paging only
// as far as the window reaches, and picking only allowed days.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "date_picker_month.hpp"
#include "date_picker_rules.hpp"

namespace dzr::controls {
namespace {

const QDate kToday(2026, 12, 16);
const DateWindow kYear = windowAround(kToday, 365, 365);

TEST(DatePickerRules, WindowReachesTheDaysBeforeAndAfterToday) {
  EXPECT_EQ(kYear.first, QDate(2025, 12, 16));
  EXPECT_EQ(kYear.last, QDate(2027, 12, 16));
  EXPECT_TRUE(kYear.contains(QDate(2025, 12, 16)));
  EXPECT_TRUE(kYear.contains(QDate(2027, 12, 16)));
  EXPECT_FALSE(kYear.contains(QDate(2025, 12, 15)));
  EXPECT_FALSE(kYear.contains(QDate(2027, 12, 17)));
  // Across a leap day: 365 days, not a year.
  const DateWindow leap = windowAround(QDate(2028, 3, 1), 365, 365);
  EXPECT_EQ(leap.first, QDate(2027, 3, 2));
  EXPECT_EQ(leap.last, QDate(2029, 3, 1));
}

TEST(DatePickerRules, AnOutsideDayStartsAtTheNearerEdge) {
  const struct {
    QDate date;
    QDate start;
  } cases[] = {
      {QDate(2026, 3, 14), QDate(2026, 3, 14)},    // inside
      {QDate(2025, 12, 16), QDate(2025, 12, 16)},  // the first day itself
      {QDate(2023, 5, 1), QDate(2025, 12, 16)},    // found years ago
      {QDate(2030, 1, 1), QDate(2027, 12, 16)},    // far ahead
      {QDate(), kToday},                           // no date: today
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clampToWindow(c.date, kYear, kToday), c.start) << c.date.toString().toStdString();
  }
}

TEST(DatePickerRules, MonthGridIsWholeWeeksFromMonday) {
  const struct {
    int year, month;
    int leadingBlanks;
    int cells;
  } cases[] = {
      {2026, 12, 1, 35},  // starts on a Tuesday
      {2026, 2, 6, 35},   // starts on a Sunday, 28 days
      {2027, 2, 0, 28},   // starts on a Monday, 28 days: four rows exactly
      {2026, 8, 5, 42},   // starts on a Saturday, 31 days: six rows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("%1-%2").arg(c.year).arg(c.month).toStdString());
    const auto grid = monthGrid(c.year, c.month, kYear);
    ASSERT_EQ(static_cast<int>(grid.size()), c.cells);
    for (int i = 0; i < c.leadingBlanks; ++i) EXPECT_FALSE(grid[i].date.isValid());
    EXPECT_EQ(grid[c.leadingBlanks].date, QDate(c.year, c.month, 1));
    EXPECT_EQ(grid[c.leadingBlanks].date.dayOfWeek(), c.leadingBlanks + 1);
    const int days = QDate(c.year, c.month, 1).daysInMonth();
    EXPECT_EQ(grid[c.leadingBlanks + days - 1].date, QDate(c.year, c.month, days));
  }
}

TEST(DatePickerRules, DaysOutsideTheWindowAreNotAllowedAndPagingStopsAtItsMonths) {
  const auto december = monthGrid(2025, 12, kYear);
  const auto allowedOn = [&](int day) {
    for (const GridDay& cell : december) {
      if (cell.date.isValid() && cell.date.day() == day) return cell.allowed;
    }
    return false;
  };
  EXPECT_FALSE(allowedOn(15));
  EXPECT_TRUE(allowedOn(16));
  EXPECT_TRUE(allowedOn(31));

  const struct {
    int year, month;
    bool before, after;
  } cases[] = {
      {2025, 12, false, true},
      {2026, 1, true, true},
      {2027, 12, true, false},
      {2027, 11, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hasMonthBefore(c.year, c.month, kYear), c.before) << c.year << "-" << c.month;
    EXPECT_EQ(hasMonthAfter(c.year, c.month, kYear), c.after) << c.year << "-" << c.month;
  }
}

TEST(DatePickerRules, DutchNamesAndIsoText) {
  EXPECT_EQ(monthTitle(2026, 12), "december 2026");
  EXPECT_EQ(monthTitle(2027, 3), "maart 2027");
  EXPECT_EQ(weekdayHeads(), (QStringList{"ma", "di", "wo", "do", "vr", "za", "zo"}));
  EXPECT_EQ(longDayText(QDate(2026, 12, 16)), "woensdag 16 december 2026");
  EXPECT_EQ(longDayText(QDate(2026, 12, 20)), "zondag 20 december 2026");
  EXPECT_EQ(isoText(QDate(2026, 3, 4)), "2026-03-04");
  EXPECT_EQ(fromIsoText("2026-03-04"), QDate(2026, 3, 4));
  for (const char* bad : {"", "2026-3-4", "2026-02-30", "16-12-2026", "2026-12-16T00:00"}) {
    EXPECT_FALSE(fromIsoText(bad).isValid()) << bad;
  }
}

TEST(DatePickerMonth, OpensOnTheEdgeForAnOldDayAndPagesAndPicksInsideTheWindow) {
  DatePickerMonth month;
  month.setToday(kToday);
  month.setFirstDate("2025-12-16");
  month.setLastDate("2027-12-16");
  QSignalSpy selected(&month, &DatePickerMonth::selectedChanged);

  month.start("2024-06-01");  // an item found before the window
  EXPECT_EQ(month.selected(), "2025-12-16");
  EXPECT_EQ(month.title(), "december 2025");
  EXPECT_FALSE(month.canGoBack());
  EXPECT_TRUE(month.canGoForward());
  month.moveMonth(-1);
  EXPECT_EQ(month.title(), "december 2025");

  month.pick("2025-12-15");  // before the window: ignored
  EXPECT_EQ(month.selected(), "2025-12-16");
  month.pick("2025-12-24");
  EXPECT_EQ(month.selected(), "2025-12-24");
  EXPECT_EQ(month.headline(), "woensdag 24 december 2025");
  EXPECT_EQ(selected.size(), 2);

  month.moveMonth(30);  // stops at the window's last month
  EXPECT_EQ(month.title(), "december 2027");
  EXPECT_FALSE(month.canGoForward());
  const QVariantList days = month.days();
  ASSERT_FALSE(days.isEmpty());
  int allowed = 0;
  for (const QVariant& day : days) allowed += day.toMap().value("allowed").toBool() ? 1 : 0;
  EXPECT_EQ(allowed, 16);  // 1 to 16 December 2027

  month.start("");
  EXPECT_EQ(month.selected(), "2026-12-16");
  EXPECT_EQ(month.title(), "december 2026");
  bool todayMarked = false;
  for (const QVariant& day : month.days()) {
    const QVariantMap cell = day.toMap();
    if (cell.value("date") == "2026-12-16") {
      todayMarked = cell.value("today").toBool() && cell.value("selected").toBool();
      EXPECT_EQ(cell.value("name"), "woensdag 16 december 2026");
    }
  }
  EXPECT_TRUE(todayMarked);
}

}  // namespace
}  // namespace dzr::controls
