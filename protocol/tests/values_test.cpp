/*
 * Tests the conversions between text and the basic values: date-times, base64, UUIDs and big
 * integers. Reading is often more lenient than writing, so many cases check that several spellings
 * lead to one value while the output has a single form. Malformed text must end in DecodeError and
 * never in a partly read value.
 */
#include "dzr/protocol/values.hpp"

#include <gtest/gtest.h>

namespace dzr {
namespace {

TEST(DateTimeText, WritesMillisecondsAndMicrosecondsOnlyWhenPresent) {
  struct Case {
    DateTime value;
    const char* text;
  };
  // Three fraction digits are the minimum and six are used once there are microseconds, so a lone
  // microsecond gives .000001. Years beyond four digits and negative years take a sign and six
  // digits.
  const Case cases[] = {
      {makeDateTime(2025, 3, 14), "2025-03-14T00:00:00.000Z"},
      {makeDateTime(2025, 3, 14, 12, 30, 5, 123000), "2025-03-14T12:30:05.123Z"},
      {makeDateTime(2025, 3, 14, 12, 30, 5, 123456), "2025-03-14T12:30:05.123456Z"},
      {makeDateTime(2025, 3, 14, 12, 30, 5, 1), "2025-03-14T12:30:05.000001Z"},
      {makeDateTime(1969, 12, 31, 23, 59, 59, 999000), "1969-12-31T23:59:59.999Z"},
      {makeDateTime(12345, 1, 2), "+012345-01-02T00:00:00.000Z"},
      {makeDateTime(-1, 1, 2), "-000001-01-02T00:00:00.000Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatDateTime(c.value), c.text);
    EXPECT_EQ(parseDateTime(c.text), c.value) << c.text;
  }
}

TEST(DateTimeText, ReadsZonesOffsetsAndLocalTime) {
  // The test runs with TZ=Europe/Amsterdam: UTC+1 in winter, UTC+2 in summer.
  struct Case {
    const char* text;
    DateTime expected;
  };
  // Digits after the sixth are cut off, not rounded: .123456789 gives 123456. An offset is
  // subtracted to reach UTC, so 12:30 at -0530 becomes 18:00. Text without a zone is local time,
  // so midnight on 14 July is 22:00 UTC the day before.
  const Case cases[] = {
      {"2025-03-14T12:30:00Z", makeDateTime(2025, 3, 14, 12, 30)},
      {"2025-03-14T12:30:00z", makeDateTime(2025, 3, 14, 12, 30)},
      {"2025-03-14 12:30:00.5Z", makeDateTime(2025, 3, 14, 12, 30, 0, 500000)},
      {"2025-03-14T12:30:00,25Z", makeDateTime(2025, 3, 14, 12, 30, 0, 250000)},
      {"2025-03-14T12:30:00.123456789Z", makeDateTime(2025, 3, 14, 12, 30, 0, 123456)},
      {"2025-03-14T12:30Z", makeDateTime(2025, 3, 14, 12, 30)},
      {"2025-03-14T12Z", makeDateTime(2025, 3, 14, 12)},
      {"20250314T123000Z", makeDateTime(2025, 3, 14, 12, 30)},
      {"2025-03-14T12:30:00+01:00", makeDateTime(2025, 3, 14, 11, 30)},
      {"2025-03-14T12:30:00-0530", makeDateTime(2025, 3, 14, 18, 0)},
      {"2025-03-14T00:30:00+02", makeDateTime(2025, 3, 13, 22, 30)},
      {"2025-01-14T12:30:00", makeDateTime(2025, 1, 14, 11, 30)},
      {"2025-07-14T12:30:00.250", makeDateTime(2025, 7, 14, 10, 30, 0, 250000)},
      {"2025-07-14", makeDateTime(2025, 7, 13, 22, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(parseDateTime(c.text), c.expected) << c.text;
}

TEST(DateTimeText, RejectsMalformedText) {
  // The list covers dates that do not exist, hour 24, minute 60, a decimal point without digits, a
  // one-digit offset and a trailing space.
  for (const char* text :
       {"", "2025", "2025-13-01", "2025-02-30T00:00:00Z", "2025-03-14T24:00Z", "2025-03-14T12:60Z",
        "2025-03-14X12:00", "2025-03-14T12:00:00.Z", "2025-03-14T12:00:00Q",
        "2025-03-14T12:00:00+1", "tomorrow", "2025-03-14T12:00:00Z "}) {
    EXPECT_THROW(parseDateTime(text), DecodeError) << text;
  }
}

TEST(DateTimeText, MillisecondsSinceEpoch) {
  EXPECT_EQ(dateTimeFromMillis(0), makeDateTime(1970, 1, 1));
  EXPECT_EQ(dateTimeFromMillis(-1), makeDateTime(1969, 12, 31, 23, 59, 59, 999000));
  // This count is refused for its range, although its 9e18 microseconds would still fit a signed
  // 64-bit integer.
  EXPECT_THROW(dateTimeFromMillis(9'000'000'000'000'000), DecodeError);
}

TEST(Base64, RoundTripsEveryLengthAndRejectsForeignCharacters) {
  std::vector<std::uint8_t> bytes;
  // The bytes grow after the checks, so lengths 0 to 7 are tested and cover all three padding
  // cases. The values start at 250 and wrap from 255 to 0 at the seventh byte.
  for (int length = 0; length < 8; ++length) {
    const std::string text = encodeBase64(bytes);
    EXPECT_EQ(text.size() % 4, 0u);
    EXPECT_EQ(decodeBase64(text), bytes);
    bytes.push_back(static_cast<std::uint8_t>(250 + length));
  }
  EXPECT_EQ(encodeBase64(std::vector<std::uint8_t>{'h', 'i', '!'}), "aGkh");
  // Missing padding is accepted when reading, although the encoder always fills up to a multiple
  // of four.
  EXPECT_EQ(decodeBase64("aGk"), (std::vector<std::uint8_t>{'h', 'i'}));
  // A single character carries only six bits, too few for a byte; the others contain characters
  // outside the standard alphabet.
  for (const char* bad : {"a", "aGk-", "aG k", "aGk*"}) {
    EXPECT_THROW(decodeBase64(bad), DecodeError) << bad;
  }
}

TEST(UuidText, CanonicalFormOnly) {
  const char* text = "123e4567-e89b-42d3-a456-426614174000";
  EXPECT_EQ(formatUuid(parseUuid(text)), text);
  // Upper case is read but written back in lower case.
  EXPECT_EQ(formatUuid(parseUuid("123E4567-E89B-42D3-A456-426614174000")), text);
  for (const char* bad :
       {"", "123e4567e89b42d3a456426614174000", "123e4567-e89b-42d3-a456-42661417400g",
        "{123e4567-e89b-42d3-a456-426614174000}"}) {
    EXPECT_THROW(parseUuid(bad), DecodeError) << bad;
  }
}

TEST(BigIntText, DecimalDigitsWithOptionalSign) {
  // Thirty digits exceed any 64-bit integer, so the value is kept as its digits. A leading minus
  // is allowed, a plus is not.
  EXPECT_EQ(parseBigInt("-123456789012345678901234567890").digits,
            "-123456789012345678901234567890");
  for (const char* bad : {"", "-", "12a", "1.5", "+1"}) {
    EXPECT_THROW(parseBigInt(bad), DecodeError) << bad;
  }
}

}  // namespace
}  // namespace dzr
