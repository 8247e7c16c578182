// Dates travel as their fields: nothing is ever shifted by a time zone.

#include <cstdlib>
#include <ctime>

#include <QTimeZone>

#include <gtest/gtest.h>

#include "common/local_date.hpp"

namespace dzr::app {
namespace {

// Checks the functions that format a DateTime and those that make one from a local date and time.
// The tables give each stored value with its expected texts, or a moment in a named zone with the
// day it must yield. Two tests also move the whole process to another zone for their duration, to
// show that the result does not depend on it.
struct FormatCase {
  DateTime value;
  const char* time;
  const char* date;
  const char* fullDate;
};

class Formatters : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formatters, ReadTheStoredFields) {
  EXPECT_EQ(fmtTime(GetParam().value), GetParam().time);
  EXPECT_EQ(fmtDate(GetParam().value), GetParam().date);
  EXPECT_EQ(fmtFullDate(GetParam().value), GetParam().fullDate);
}

// Seconds are cut off, not rounded: 23:59:59.999999 stays 23:59 on the same day. Day and month are
// padded to two digits, but the year is not padded to four.
INSTANTIATE_TEST_SUITE_P(
    Values, Formatters,
    ::testing::Values(FormatCase{makeDateTime(2025, 3, 14, 9, 5), "09:05", "14-03", "14-03-2025"},
                      FormatCase{makeDateTime(2025, 1, 1), "00:00", "01-01", "01-01-2025"},
                      FormatCase{makeDateTime(2025, 12, 31, 23, 59, 59, 999999), "23:59", "31-12",
                                 "31-12-2025"},
                      // Before 1970 the count below zero must still round down to the day.
                      FormatCase{makeDateTime(1969, 12, 31, 23, 30), "23:30", "31-12", "31-12-1969"},
                      FormatCase{makeDateTime(987, 6, 5, 7, 8), "07:08", "05-06", "05-06-987"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The process's own zone must not matter either.
class InTimeZone {
 public:
  // Keeps the old TZ and sets the new one; tzset makes the C library read it again. The zone
  // belongs to the whole process, so this object must not overlap with work that expects another
  // one.
  explicit InTimeZone(const char* zone) : previous_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  // Runs on every way out of the test, so the next one finds the old zone again. An unset TZ reads
  // as empty and has to be removed, not set to an empty value.
  ~InTimeZone() {
    if (previous_.isEmpty()) {
      qunsetenv("TZ");
    } else {
      qputenv("TZ", previous_);
    }
    tzset();
  }

 private:
  QByteArray previous_;
};

TEST(Formatters, IgnoreTheLocalZone) {
  InTimeZone kiritimati("Pacific/Kiritimati");  // UTC+14
  EXPECT_EQ(fmtTime(makeDateTime(2025, 3, 14, 9, 5)), "09:05");
  // At UTC+14 a shift to local time would turn 23:00 on the 14th into 13:00 on the 15th.
  EXPECT_EQ(fmtFullDate(makeDateTime(2025, 3, 14, 23, 0)), "14-03-2025");
}

struct TodayCase {
  // Carries its own zone, so these cases depend neither on the real clock nor on the zone of the
  // machine.
  QDateTime now;
  DateTime expected;
};

class TodayAsUtc : public ::testing::TestWithParam<TodayCase> {};

TEST_P(TodayAsUtc, IsMidnightOfTheLocalCalendarDay) {
  EXPECT_EQ(todayAsUtc(GetParam().now), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, TodayAsUtc,
    ::testing::Values(
        // Ahead of UTC: 00:30 on 1 April is still 31 March in UTC.
        TodayCase{QDateTime(QDate(2025, 4, 1), QTime(0, 30), QTimeZone("Europe/Amsterdam")),
                  makeDateTime(2025, 4, 1)},
        // Behind UTC: 23:30 on 31 March is already 1 April in UTC.
        TodayCase{QDateTime(QDate(2025, 3, 31), QTime(23, 30), QTimeZone("America/New_York")),
                  makeDateTime(2025, 3, 31)},
        TodayCase{QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC), makeDateTime(2024, 2, 29)}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TodayAsUtc, TakesTheLocalClockOfTheProcess) {
  InTimeZone kiritimati("Pacific/Kiritimati");
  // A QDateTime made without a zone is in local time. At UTC+14, 00:30 on 1 April is 10:30 on 31
  // March in UTC, so taking the date after a conversion would give the day before.
  EXPECT_EQ(todayAsUtc(QDateTime(QDate(2025, 4, 1), QTime(0, 30))), makeDateTime(2025, 4, 1));
}

TEST(NowAsUtc, IsTheWallClockToTheSecondLabelledUtc) {
  QDateTime now(QDate(2025, 4, 1), QTime(14, 37, 12, 345), QTimeZone("Europe/Amsterdam"));
  // Amsterdam is two hours ahead of UTC on this date, so a real conversion would give 12:37:12.
  // The hour stays 14 and the 345 milliseconds are dropped.
  EXPECT_EQ(nowAsUtc(now), makeDateTime(2025, 4, 1, 14, 37, 12));
}

TEST(LocalDayAsUtc, DropsTheTimeOfDay) {
  EXPECT_EQ(localDayAsUtc(makeDateTime(2025, 3, 14, 23, 59, 59, 999999)), makeDateTime(2025, 3, 14));
  EXPECT_EQ(localDayAsUtc(makeDateTime(2025, 3, 14)), makeDateTime(2025, 3, 14));
  // Noon on the last day of 1969 is half a day below zero; rounding towards zero would land on 1
  // January 1970.
  EXPECT_EQ(localDayAsUtc(makeDateTime(1969, 12, 31, 12)), makeDateTime(1969, 12, 31));
}

}  // namespace
}  // namespace dzr::app
