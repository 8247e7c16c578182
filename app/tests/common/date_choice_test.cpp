// A dialog's date field: the picker's window of a year either way, where it opens, and which
// picked days are taken.
#include <optional>

#include <gtest/gtest.h>

#include "common/date_choice.hpp"

namespace dzr::app {
namespace {

TEST(DateChoice, ThePickerOpensInsideAYearEitherWayOfToday) {
  // Ten minutes before midnight, to show that the window is counted in whole days and the time of
  // day plays no part.
  const DateTime now = makeDateTime(2026, 12, 16, 23, 50);
  const struct {
    const char* name;
    std::optional<DateTime> date;
    QDate start;
  } cases[] = {
      {"the field's day", makeDateTime(2026, 11, 3, 10, 15), QDate(2026, 11, 3)},
      {"no day yet: today", std::nullopt, QDate(2026, 12, 16)},
      {"the window's first day", makeDateTime(2025, 12, 16), QDate(2025, 12, 16)},
      {"the window's last day", makeDateTime(2027, 12, 16, 23, 59), QDate(2027, 12, 16)},
      {"before the window: its first day", makeDateTime(2024, 2, 1), QDate(2025, 12, 16)},
      {"after the window: its last day", makeDateTime(2028, 6, 1), QDate(2027, 12, 16)},
  };
  // The window depends on now alone, so its ends are the same in each case. Only the start moves,
  // and a day outside is pulled to the nearest end: 1 February 2024 opens at 16 December 2025.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DateChoice choice = dateChoice(c.date, now);
    EXPECT_EQ(choice.first, QDate(2025, 12, 16));
    EXPECT_EQ(choice.last, QDate(2027, 12, 16));
    EXPECT_EQ(choice.start, c.start);
  }
}

// Both ends of the window count as inside, and one day beyond either gives nothing. So do text in
// another order than year-month-day, a day that doesn't exist such as 30 February, and empty text.
TEST(DateChoice, APickedDayInsideTheWindowTravelsAsItsMidnight) {
  const DateChoice choice = dateChoice(std::nullopt, makeDateTime(2026, 12, 16, 9));
  const struct {
    const char* picked;
    std::optional<DateTime> day;
  } cases[] = {
      {"2026-12-16", makeDateTime(2026, 12, 16)},
      {"2025-12-16", makeDateTime(2025, 12, 16)},
      {"2027-12-16", makeDateTime(2027, 12, 16)},
      {"2025-12-15", std::nullopt},
      {"2027-12-17", std::nullopt},
      {"16-12-2026", std::nullopt},
      {"2026-02-30", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picked);
    EXPECT_EQ(choice.picked(QString::fromUtf8(c.picked)), c.day);
  }
}

}  // namespace
}  // namespace dzr::app
