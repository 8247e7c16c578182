/*
 * Fixes the JSON forms of single values, enums and lists in both directions, together with the
 * messages that failures carry. Cases parse a JSON text and decode it to a requested type, or
 * encode a value and compare the exact text. Message wording is compared literally, so a change to
 * a thrown text in the codec shows up here.
 */
#include "dzr/protocol/codec.hpp"

#include <gtest/gtest.h>

#include "dzr/protocol/protocol.hpp"

namespace dzr {
namespace {

json::value parse(std::string_view text) {
  return Protocol::parse(text);
}

// Returns the message instead of throwing, so that a test can compare its wording; a decode that
// succeeds yields a text that matches none of the expected messages. Exceptions other than
// DecodeError pass through and fail the test.
template <class T>
std::string failureOf(std::string_view jsonText) {
  try {
    decodeAs<T>(parse(jsonText));
  } catch (const DecodeError& e) {
    return e.what();
  }
  return "(no failure)";
}

TEST(Codec, BooleansReadFromTrueFalseAndZeroOne) {
  EXPECT_TRUE(decodeAs<bool>(parse("true")));
  EXPECT_FALSE(decodeAs<bool>(parse("false")));
  EXPECT_TRUE(decodeAs<bool>(parse("1")));
  EXPECT_FALSE(decodeAs<bool>(parse("0")));
  EXPECT_EQ(failureOf<bool>("2"), "Expected int to be 0 or 1, but got 2");
  EXPECT_EQ(failureOf<bool>("-1"), "Expected int to be 0 or 1, but got -1");
  EXPECT_EQ(failureOf<bool>("\"true\""), "Expected bool but got String");
  EXPECT_EQ(failureOf<bool>("null"), "Expected bool but got null");
}

// The third number is one above the int64 maximum, which the parser still holds as uint64, so it
// tests the range check and not the kind check.
TEST(Codec, NumbersKeepTheirKinds) {
  EXPECT_EQ(decodeAs<std::int64_t>(parse("-9223372036854775808")), INT64_MIN);
  EXPECT_EQ(decodeAs<std::int64_t>(parse("9223372036854775807")), INT64_MAX);
  EXPECT_THROW(decodeAs<std::int64_t>(parse("9223372036854775808")), DecodeError);
  EXPECT_EQ(failureOf<std::int64_t>("17.0"), "Expected int but got double");
  EXPECT_EQ(decodeAs<double>(parse("17")), 17.0);
  EXPECT_EQ(encodeToString(std::int64_t{17}), "17");
}

// 1741910400000 is 20161 days of 86400000 ms, hence midnight on 2025-03-14. The case with an
// offset must reach the same instant.
TEST(Codec, DateTimesFromTextOrMilliseconds) {
  EXPECT_EQ(encodeToString(makeDateTime(2025, 3, 14)), "\"2025-03-14T00:00:00.000Z\"");
  EXPECT_EQ(decodeAs<DateTime>(parse("0")), makeDateTime(1970, 1, 1));
  EXPECT_EQ(decodeAs<DateTime>(parse("1741910400000")), makeDateTime(2025, 3, 14));
  EXPECT_EQ(decodeAs<DateTime>(parse("\"2025-03-14T01:00:00+01:00\"")), makeDateTime(2025, 3, 14));
  EXPECT_THROW(decodeAs<DateTime>(parse("1.5")), DecodeError);
}

// Encoding cuts towards zero: rounding down would turn -1500.999 ms into -1501. The lost 999
// microseconds don't come back on decoding.
TEST(Codec, DurationsAsWholeMilliseconds) {
  EXPECT_EQ(encodeToString(Duration{1'500'999}), "1500");
  EXPECT_EQ(encodeToString(Duration{-1'500'999}), "-1500");
  EXPECT_EQ(decodeAs<Duration>(parse("1500")), Duration{1'500'000});
  EXPECT_THROW(decodeAs<Duration>(parse("\"1500\"")), DecodeError);
}

TEST(Codec, ByteBuffersInDecodeFormOrAsByteLists) {
  const ByteData hi{{'h', 'i', '!'}};
  EXPECT_EQ(encodeToString(hi), "\"decode('aGkh', 'base64')\"");
  EXPECT_EQ(decodeAs<ByteData>(parse("\"decode('aGkh', 'base64')\"")), hi);
  EXPECT_EQ(decodeAs<ByteData>(parse("[104, 105, 33]")), hi);
  EXPECT_EQ(decodeAs<ByteData>(parse("\"decode('', 'base64')\"")), ByteData{});
  // In order: no wrapper, wrong encoding name, a character outside the alphabet, bytes beyond
  // either end of the range, a text element, and a text shorter than prefix and suffix together.
  for (const char* bad : {"\"aGkh\"", "\"decode('aGkh', 'hex')\"", "\"decode('a*kh', 'base64')\"",
                          "[256]", "[-1]", "[\"1\"]", "\"decode(\""}) {
    EXPECT_THROW(decodeAs<ByteData>(parse(bad)), DecodeError) << bad;
  }
}

TEST(Codec, UuidsUrisAndBigIntegers) {
  const char* uuid = "\"123e4567-e89b-42d3-a456-426614174000\"";
  EXPECT_EQ(encodeToString(decodeAs<Uuid>(parse(uuid))), uuid);
  // The same id as sixteen numbers: 18, 62, 69, 103 are 0x12, 0x3e, 0x45, 0x67, its first group.
  const Uuid fromBytes =
      decodeAs<Uuid>(parse("[18,62,69,103,232,155,66,211,164,86,66,102,20,23,64,0]"));
  EXPECT_EQ(encodeToString(fromBytes), uuid);
  EXPECT_THROW(decodeAs<Uuid>(parse("[1,2,3]")), DecodeError);
  EXPECT_EQ(decodeAs<Uri>(parse("\"https://example.com/a?b=c\"")).text,
            "https://example.com/a?b=c");
  EXPECT_EQ(encodeToString(BigInt{"-12345678901234567890"}), "\"-12345678901234567890\"");
  // Big integers travel as text, so a bare number is refused even when it is small.
  EXPECT_THROW(decodeAs<BigInt>(parse("12")), DecodeError);
}

// Matching is case-sensitive. The wire carries the bare name, while toString puts the type name in
// front.
TEST(Codec, EnumsByExactName) {
  EXPECT_EQ(decodeAs<KeyStatus>(parse("\"issued\"")), KeyStatus::issued);
  EXPECT_EQ(encodeToString(TaskStatus::inProgress), "\"inProgress\"");
  EXPECT_EQ(toString(KeyStatus::issued), "KeyStatus.issued");
  EXPECT_EQ(failureOf<KeyStatus>("\"Issued\""),
            "Value \"Issued\" cannot be converted to \"KeyStatus\"");
  EXPECT_EQ(failureOf<LostFoundStatus>("\"picked_up\""),
            "Value \"picked_up\" cannot be converted to \"LostFoundStatus\"");
  EXPECT_THROW(decodeAs<KeyStatus>(parse("1")), DecodeError);
}

TEST(Codec, ListsOptionalsAndNesting) {
  EXPECT_TRUE(decodeAs<std::vector<std::string>>(parse("[]")).empty());
  EXPECT_FALSE(decodeAs<std::optional<std::int64_t>>(parse("null")).has_value());
  // A null element still takes its place in the list, so the size is 2.
  EXPECT_EQ(decodeAs<std::vector<std::optional<std::int64_t>>>(parse("[1,null]")).size(), 2u);
  EXPECT_THROW(decodeAs<std::vector<std::int64_t>>(parse("null")), DecodeError);
  EXPECT_THROW(decodeAs<std::vector<std::int64_t>>(parse("{}")), DecodeError);
}

// The message names the fault and the path names the place. The path grows outwards from mNumber
// to booking.mNumber and then [0].booking.mNumber.
TEST(Codec, FailuresSayWhereInTheDocument) {
  try {
    decodeAs<std::vector<BookingOverview>>(parse(R"([{"booking": {"mNumber": 5}}])"));
    // Without this line, a decode that wrongly succeeds would let the test pass with nothing
    // checked.
    FAIL() << "expected a failure";
  } catch (const DecodeError& e) {
    EXPECT_STREQ(e.what(), "Expected String but got int");
    EXPECT_EQ(e.path(), "[0].booking.mNumber");
  }
}

}  // namespace
}  // namespace dzr
