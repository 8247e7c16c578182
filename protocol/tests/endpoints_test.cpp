/*
 * Checks the endpoint method types against the JSON arguments they exchange, and the list of
 * methods itself against fixed names. Encoding goes from a typed argument struct to text through
 * encodeArguments, and decoding goes from parsed JSON back to the struct through decodeArguments.
 * The expected texts are exact, so a renamed, reordered or dropped parameter shows up as a failed
 * comparison.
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
  // Wrapping the method types in mp_identity lets the loop pass an empty tag, so no argument
  // struct has to be constructed.
  boost::mp11::mp_for_each<boost::mp11::mp_transform<boost::mp11::mp_identity, AllMethods>>(
      [&](auto type) {
        constexpr MethodName name = methodNameOf<typename decltype(type)::type>();
        EXPECT_TRUE(
            names.insert(std::string(name.endpoint) + "." + std::string(name.method)).second);
        // An entry is added only when the endpoint changes, so an endpoint whose methods are not
        // adjacent in AllMethods would be listed twice and fail the comparison below.
        if (endpoints.empty() || endpoints.back() != name.endpoint) {
          endpoints.emplace_back(name.endpoint);
        }
      });
  EXPECT_EQ(names.size(), 102u);
  EXPECT_TRUE(names.contains("import.importDraaiboek"));
  EXPECT_TRUE(names.contains("role.delete"));
  // Endpoints in the order the client holds them.
  EXPECT_EQ(endpoints, (std::vector<std::string>{
                           "auth", "arrangementRule", "booking", "boxAgenda", "changeLog",
                           "dailyReport", "reportSectionDefinition", "reportSectionItemDefinition",
                           "demoData", "import", "location", "lostFound", "organization",
                           "quickLink", "realtime", "role", "userRoleAssignment", "appUser"}));
}

TEST(Endpoints, ArgumentsCarryEveryParameterInOrderWithNulls) {
  EXPECT_EQ(encodeArguments(api::booking::setKeyStatus{17, KeyStatus::issued}),
            R"({"bookingId":17,"status":"issued"})");
  // Unset parameters are written as null here, unlike model fields, which are left out of the text
  // when they hold nothing.
  EXPECT_EQ(encodeArguments(api::booking::search{.locationId = 3}),
            R"({"locationId":3,"from":null,"to":null,"query":null})");
  EXPECT_EQ(encodeArguments(
                api::boxAgenda::update{.boxAgendaEntryId = 5, .date = makeDateTime(2025, 3, 14)}),
            R"({"boxAgendaEntryId":5,"date":"2025-03-14T00:00:00.000Z","mNumber":null,)"
            R"("organizationName":null,"boxCount":null})");
  EXPECT_EQ(encodeArguments(api::auth::myAccess{}), "{}");
  // The bytes 1 and 2 become AQI= in base64. The raw string needs the j delimiter because the text
  // itself contains a closing parenthesis followed by a quote.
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
  // Caught by hand because both the message and the path to the offending parameter are checked;
  // FAIL covers the case where nothing is thrown.
  try {
    decodeArguments<api::booking::setKeyStatus>(parse(R"({"bookingId":1,"status":"lost"})"));
    FAIL();
  } catch (const DecodeError& e) {
    EXPECT_STREQ(e.what(), "Value \"lost\" cannot be converted to \"KeyStatus\"");
    EXPECT_EQ(e.path(), "status");
  }
}

}  // namespace
}  // namespace dzr
