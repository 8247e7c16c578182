/*
 * Pins down how calls look on the wire, in both directions: the names of the methods, the text
 * encodeArguments writes, and what decodeArguments accepts. Arguments can be decoded from a parsed
 * value or straight from text, and the later tests hold the two routes against each other. They
 * also show where the routes differ, as the limit on the number of values applies to text only.
 */
#include "dzr/protocol/endpoints.hpp"

#include <set>

#include <gtest/gtest.h>

#include "dzr/protocol/protocol.hpp"

namespace dzr {
namespace {

json::value parse(std::string_view text) {
  return Protocol::parse(text);
}

TEST(Endpoints, EveryMethodOnceWithItsWireName) {
  std::set<std::string> names;
  std::vector<std::string> endpoints;
  // mp_identity wraps each method type in an empty object, so the lambda receives the type without
  // a call having to be constructed.
  boost::mp11::mp_for_each<boost::mp11::mp_transform<boost::mp11::mp_identity, AllMethods>>(
      [&](auto type) {
        constexpr MethodName name = methodNameOf<typename decltype(type)::type>();
        // insert reports false for a name already in the set, so two methods sharing a wire name
        // fail here.
        EXPECT_TRUE(
            names.insert(std::string(name.endpoint) + "." + std::string(name.method)).second);
        // Compares with the last name only: an endpoint whose methods are not next to each other
        // in AllMethods would be listed twice and fail the comparison below.
        if (endpoints.empty() || endpoints.back() != name.endpoint) {
          endpoints.emplace_back(name.endpoint);
        }
      });
  // Adding or removing a method means changing this number.
  EXPECT_EQ(names.size(), 110u);
  EXPECT_TRUE(names.contains("import.importDraaiboek"));
  EXPECT_TRUE(names.contains("role.delete"));
  // Endpoints in the order the client holds them.
  EXPECT_EQ(endpoints, (std::vector<std::string>{
                           "auth", "arrangementRule", "booking", "boxAgenda", "changeLog",
                           "dailyReport", "reportSectionDefinition", "reportSectionItemDefinition",
                           "demoData", "import", "location", "lostFound", "organization",
                           "quickLink", "realtime", "roomStats", "role", "userRoleAssignment", "appUser"}));
}

TEST(Endpoints, ArgumentsCarryEveryParameterInOrderWithNulls) {
  // Parameters that were not given are still written, as null.
  EXPECT_EQ(encodeArguments(api::booking::setKeyStatus{17, KeyStatus::issued}),
            R"({"bookingId":17,"status":"issued","expected":null})");
  EXPECT_EQ(encodeArguments(api::booking::setKeyStatus{17, KeyStatus::returned, KeyStatus::issued}),
            R"({"bookingId":17,"status":"returned","expected":"issued"})");
  EXPECT_EQ(encodeArguments(api::booking::search{.locationId = 3}),
            R"({"locationId":3,"from":null,"to":null,"query":null})");
  EXPECT_EQ(encodeArguments(
                api::boxAgenda::update{.boxAgendaEntryId = 5, .date = makeDateTime(2025, 3, 14)}),
            R"({"boxAgendaEntryId":5,"date":"2025-03-14T00:00:00.000Z","mNumber":null,)"
            R"("organizationName":null,"boxCount":null})");
  EXPECT_EQ(encodeArguments(api::auth::myAccess{}), "{}");
  // The raw string needs the delimiter j because its content holds a parenthesis followed by a
  // quote, which would end a plain one.
  EXPECT_EQ(encodeArguments(api::import_::importKeukenlijst{1, ByteData{{1, 2}}}),
            R"j({"locationId":1,"bytes":"decode('AQI=', 'base64')"})j");
}

TEST(Endpoints, ArgumentsAreReadStrictly) {
  const auto rename =
      decodeArguments<api::location::rename>(parse(R"({"locationId":3,"name":"Zeist"})"));
  EXPECT_EQ(rename.locationId, 3);
  EXPECT_EQ(rename.name, "Zeist");
  const auto assign = decodeArguments<api::userRoleAssignment::assign>(
      parse(R"({"userId":1,"roleId":2,"validUntil":"2025-03-14T00:00:00.000Z"})"));
  // An optional parameter may be left out of the object altogether and then reads as empty.
  EXPECT_FALSE(assign.locationId);
  EXPECT_EQ(assign.validUntil, makeDateTime(2025, 3, 14));

  const char* bad[] = {
      R"([])",
      R"({"name":"Zeist"})",                   // locationId missing
      R"({"locationId":"3","name":"Zeist"})",  // wrong type
      R"({"locationId":3,"name":null})",       // null for a required parameter
  };
  for (const char* text : bad) {
    EXPECT_THROW(decodeArguments<api::location::rename>(parse(text)), DecodeError) << text;
  }
  // Caught by hand because both the message and the path are checked; EXPECT_THROW would see only
  // the type.
  try {
    decodeArguments<api::booking::setKeyStatus>(parse(R"({"bookingId":1,"status":"lost"})"));
    FAIL();
  } catch (const DecodeError& e) {
    EXPECT_STREQ(e.what(), "Value \"lost\" cannot be converted to \"KeyStatus\"");
    EXPECT_EQ(e.path(), "status");
  }
}

// A list of `count` numbers, as text.
std::string numberList(std::size_t count) {
  // A count of 3 gives [7,7,7], so the text is about two bytes per value.
  std::string out = "[";
  for (std::size_t i = 0; i < count; ++i) out += i ? ",7" : "7";
  return out + "]";
}

// The argument is pasted in unquoted, so a case can close the value and add a second bytes member,
// as the "twice" cases below do.
std::string importText(const std::string& bytes) {
  return R"({"locationId":3,"bytes":)" + bytes + "}";
}

// The text is read as its parsed value is, whatever form its bytes take.
TEST(Endpoints, ArgumentTextReadsAsItsValue) {
  using api::import_::importDraaiboek;
  const ByteData hi{{'h', 'i', '!'}};
  const ByteData large{std::vector<std::uint8_t>(1 << 20, 7)};
  struct Case {
    const char* what;
    std::string text;
    ByteData bytes;
  };
  const Case cases[] = {
      {"Base64", importText(R"j("decode('aGkh', 'base64')")j"), hi},
      {"a list", importText("[104,105,33]"), hi},
      {"escapes", importText(R"j("\u0064ecode('aGkh', 'base64')")j"), hi},
      {"an escaped slash", importText(R"j("decode('\/w==', 'base64')")j"), ByteData{{0xff}}},
      {"twice, Base64 last", importText(R"j([1],"bytes":"decode('aGkh', 'base64')")j"), hi},
      {"twice, a list last", importText(R"j("decode('AA==', 'base64')","bytes":[104,105,33])j"),
       hi},
      {"the longest list", importText(numberList(kMaxByteListLength)),
       ByteData{std::vector<std::uint8_t>(kMaxByteListLength, 7)}},
      {"more than that in Base64", importText(encodeToString(large)), large},
  };
  for (const Case& c : cases) {
    // The string_view picks the reading from text; parse(c.text) below takes the route over a
    // parsed value, and both must give the same bytes.
    const importDraaiboek read = decodeArguments<importDraaiboek>(std::string_view(c.text));
    EXPECT_EQ(read.locationId, 3) << c.what;
    EXPECT_EQ(read.bytes, c.bytes) << c.what;
    EXPECT_EQ(read.bytes, decodeArguments<importDraaiboek>(parse(c.text)).bytes) << c.what;
  }
  const auto rename = decodeArguments<api::location::rename>(
      std::string_view(R"({"locationId":3,"name":"Zeist"})"));
  EXPECT_EQ(rename.name, "Zeist");
  // White space around the object is allowed, also a line end after it.
  EXPECT_NO_THROW(decodeArguments<api::auth::myAccess>(std::string_view(" {} \r\n")));
}

TEST(Endpoints, ArgumentTextThatIsNoObjectOrCostsTooMuchIsRefused) {
  using api::import_::importDraaiboek;
  // In turn: no text, three values that are not objects, an object cut off halfway, and a complete
  // object with something after it.
  for (const char* text : {"", "[1]", "5", R"("x")", R"({"a":)", R"({"a":1} 2)"}) {
    EXPECT_THROW(decodeArguments<api::auth::myAccess>(std::string_view(text)), NotAnArgumentObject)
        << text;
  }
  // A byte list over the limit is refused, also where it was parsed already.
  const std::string tooLong = importText(numberList(kMaxByteListLength + 1));
  for (const bool fromText : {true, false}) {
    try {
      fromText ? decodeArguments<importDraaiboek>(std::string_view(tooLong))
               : decodeArguments<importDraaiboek>(parse(tooLong));
      ADD_FAILURE() << fromText;
    } catch (const ByteListTooLong& e) {
      // Both routes must name the member: reading from text refuses while the list is still coming
      // in, the other once it is converted.
      EXPECT_EQ(e.path(), "bytes") << fromText;
    }
  }
  // Faults in a byte member's text name it.
  try {
    // The asterisk is not in the Base64 alphabet, so the fault shows only when the captured text
    // is decoded.
    decodeArguments<importDraaiboek>(
        std::string_view(importText(R"j("decode('a*kh', 'base64')")j")));
    ADD_FAILURE();
  } catch (const DecodeError& e) {
    EXPECT_EQ(e.path(), "bytes");
  }
  // So many values that they would cost far more than their text, in any member.
  const std::string many =
      R"({"locationId":3,"bytes":[],"more":)" + numberList(kMaxArgumentValues) + "}";
  // The list alone reaches the limit; the outer object, locationId, the empty bytes list and the
  // list itself bring it four over. The member "more" is no parameter of the call, yet its values
  // count.
  EXPECT_THROW(decodeArguments<importDraaiboek>(std::string_view(many)), DecodeError);
  // The same text passes once parsed, because values are counted only while reading from text and
  // the extra member is ignored.
  EXPECT_NO_THROW(decodeArguments<importDraaiboek>(parse(many)));
}

}  // namespace
}  // namespace dzr
