// Cell values as the exports write them: serial and text dates, times, counts, headers.
#include <gtest/gtest.h>

#include "dzr/import/cells.hpp"
#include "dzr/import/lists.hpp"

namespace dzr::import {
namespace {

using namespace std::chrono;

// Folds "no day" into the word "geen", so a rejected value and an accepted one compare in the same
// string column of the table below.
std::string dayText(const std::optional<Day>& day) {
  return day ? formatDay(*day) : "geen";
}

// Serial 46006 in the 1900 system and 44544 in the 1904 system are the same day, 1462 days apart.
// Serial 0 shows why the flag must be passed on: it is no day in the first system but 1 January
// 1904 in the second. A text must be a real calendar day in full, so 29-02-2028 passes, while
// 29-02-2026, a two-digit year and a trailing letter do not.
TEST(CellDay, SerialsOfBothSystemsAndTextsInEitherOrderOnlyForRealDays) {
  struct Case {
    CellValue value;
    bool dates1904;
    const char* expected;
  };
  const Case cases[] = {
      {46006.0, false, "15-12-2025"},
      {46006.75, false, "15-12-2025"},  // a date-time: its day
      {1.0, false, "01-01-1900"},
      {59.0, false, "28-02-1900"},
      {60.0, false, "geen"},  // Excel's 29 February 1900, which never was
      {61.0, false, "01-03-1900"},
      {0.0, false, "geen"},
      {-3.0, false, "geen"},
      {0.0, true, "01-01-1904"},
      {44544.0, true, "15-12-2025"},
      {std::string("15-12-2026"), false, "15-12-2026"},
      {std::string(" 5-1-2026 "), false, "05-01-2026"},
      {std::string("2026-12-15"), false, "15-12-2026"},
      {std::string("2026-12-15T00:00:00"), false, "15-12-2026"},
      {std::string("15/12/2026"), false, "15-12-2026"},
      {std::string("29-02-2028"), false, "29-02-2028"},
      {std::string("29-02-2026"), false, "geen"},
      {std::string("31-02-2026"), false, "geen"},
      {std::string("15-13-2026"), false, "geen"},
      {std::string("15-12-26"), false, "geen"},
      {std::string("morgen"), false, "geen"},
      {std::string("15-12-2026x"), false, "geen"},
      {true, false, "geen"},
      {Blank{}, false, "geen"},
  };
  for (const Case& c : cases) {
    // The streamed cell text tells which entry of the table failed.
    EXPECT_EQ(dayText(cellDay(c.value, c.dates1904)), c.expected) << cellText(c.value);
  }
}

// A serial's fraction is the part of the day: 0.5625 × 24 = 13.5, so 13:30. Seconds are dropped,
// not rounded: 0.99999 is about 23:59:59 and must stay 23:59, since rounding up would give 24:00,
// which is refused as a text too.
TEST(CellTime, DayFractionsAndClockTextsToTheMinute) {
  struct Case {
    CellValue value;
    const char* expected;
  };
  const Case cases[] = {
      {0.375, "09:00"},
      {46006.5625, "13:30"},  // the time of a date-time
      {0.99999, "23:59"},
      {0.0, "00:00"},
      {std::string("9:30"), "09:30"},
      {std::string("09:30:59"), "09:30"},
      {std::string("23:59"), "23:59"},
      {std::string("24:00"), "geen"},
      {std::string("12:60"), "geen"},
      {std::string("12:5"), "geen"},
      {std::string("12.30"), "geen"},
      {std::string("half tien"), "geen"},
      {-0.5, "geen"},
      {Blank{}, "geen"},
  };
  for (const Case& c : cases) {
    const auto time = cellTime(c.value);
    EXPECT_EQ(time ? formatTime(*time) : "geen", c.expected) << cellText(c.value);
  }
}

// A count must be whole and not negative. 1e12 is whole and would fit std::int64_t, yet is
// refused, so the accepted range ends somewhere below it. A boolean is not taken as 1.
TEST(CellCount, WholeNumbersFromZeroUp) {
  struct Case {
    CellValue value;
    std::optional<std::int64_t> expected;
  };
  const Case cases[] = {
      {12.0, 12},
      {0.0, 0},
      {std::string(" 40 "), 40},
      {2.5, std::nullopt},
      {-1.0, std::nullopt},
      {std::string("4p"), std::nullopt},
      {std::string("-4"), std::nullopt},
      {1e12, std::nullopt},
      {true, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(cellCount(c.value), c.expected) << cellText(c.value);
}

TEST(CellText, TrimsTextsAndWritesWholeNumbersWithoutDecimals) {
  EXPECT_EQ(cellText(std::string("  Zaal 1 \n")), "Zaal 1");
  EXPECT_EQ(cellText(123456.0), "123456");
  EXPECT_EQ(cellText(2.5), "2.5");
  EXPECT_EQ(cellText(Blank{}), "");
  // A text of white space only is as blank as an empty cell, but the number 0 is a value, so a
  // count of zero is not mistaken for a missing one.
  EXPECT_TRUE(isBlank(std::string(" \t")));
  EXPECT_FALSE(isBlank(0.0));
}

// The last spelling holds a no-break space, two bytes in UTF-8, so dropping ASCII spaces alone
// would not be enough for it.
TEST(HeaderKey, IgnoresCaseSpacesHyphensUnderscoresAndDots) {
  for (const char* header : {"Aantal personen", "aantal_personen", "AANTAL PERSONEN",
                             "Aantal-personen.", " aantal\xC2\xA0personen"}) {
    EXPECT_EQ(headerKey(header), "aantalpersonen") << header;
  }
  EXPECT_EQ(headerKey("M-nummer"), headerKey("m.nummer"));
  // Keys are compared whole: a header that is merely the start of another one must not match its
  // column.
  EXPECT_NE(headerKey("Aantal"), headerKey("Aantal personen"));
}

TEST(StoredText, CutsByCharactersNeverInsideOneAndLeavesOutControlCharacters) {
  struct Case {
    std::string text;
    std::size_t maxChars;
    std::string expected;
  };
  // Strings with NUL bytes are given an explicit length, as a plain literal would end at the first
  // NUL. The "c" after \x7F is a literal of its own because a hex escape takes in all hex digits
  // that follow it.
  const Case cases[] = {
      {"Zaal 1", 10, "Zaal 1"},
      {"Zaal 12", 5, "Zaal "},
      {"\u00C9\u00E9n factuur", 3, "\u00C9\u00E9n"},  // two bytes each
      {"\u20AC\u20AC\u20AC", 2, "\u20AC\u20AC"},      // three bytes each
      {"\U0001F600\U0001F600", 1, "\U0001F600"},      // four bytes
      {"a\tb\nc", 10, "a\tb\nc"},                     // tab and line feed stay
      {std::string("a\0b", 3) + "\r\x01\x1F\x7F" + "c", 10, "abc"},
      {"a\u0085b\u009Fc\u00A0d", 10, "abc\u00A0d"},     // C1 controls, not no-break space
      {std::string("\0\0\0", 3) + "abcdef", 3, "abc"},  // left out, so not counted
  };
  for (const Case& c : cases) {
    EXPECT_EQ(storedText(c.text, c.maxChars), c.expected) << c.text;
    EXPECT_LE(charCount(storedText(c.text, c.maxChars)), c.maxChars) << c.text;
  }
  // These four characters take 2 + 3 + 4 + 1 = 10 bytes; the count is of characters.
  EXPECT_EQ(charCount("\u00C9\u20AC\U0001F600a"), 4u);
}

// Neither 2026 nor 2033 has a 29 February, so both ends fall back to the 28th instead of running
// on into March.
TEST(DayWindow, TwoYearsBackToFiveAheadAlsoFromALeapDay) {
  const DayWindow window = DayWindow::around(sys_days(2028y / February / 29));
  EXPECT_EQ(formatDay(window.first), "28-02-2026");
  EXPECT_EQ(formatDay(window.last), "28-02-2033");
}

}  // namespace
}  // namespace dzr::import
