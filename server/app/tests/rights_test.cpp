/*
 * Checks who may call which method, without a server or a database. Small functions build the
 * rights of typical callers, and a table of cases looks up a method's rule and asks it about such
 * a caller, with a location where the rule is tied to one. The remaining tests hold the rules
 * against the protocol's own list of methods, so that a method cannot be added without a rule, and
 * look up names that do not exist.
 */
#include "dzr/server/rights.hpp"

#include <gtest/gtest.h>

#include "dzr/protocol/endpoints.hpp"

namespace dzr::server {
namespace {

// Carries no permissions at all, so whatever is allowed to this caller rests on the flag alone.
Access superadmin() {
  return {.userId = 1, .superadmin = true};
}
Access receptionAtOne() {
  return {.userId = 2, .atLocation = {{1, {"receptie"}}}};
}
Access settingsAtTwo() {
  return {.userId = 3, .atLocation = {{2, {"instellingen"}}}};
}
// Holds the settings right across locations, yet the table expects this caller to be refused a
// reception action such as setKeyStatus.
Access settingsEverywhere() {
  return {.userId = 4, .crossLocation = {"instellingen"}};
}
Access reportsAtOne() {
  return {.userId = 5, .atLocation = {{1, {"dagverslag"}}}};
}
// Listed at location 1 but with nothing granted there, which must not be enough even to read.
Access emptySetAtOne() {
  return {.userId = 6, .atLocation = {{1, {}}}};
}
Access nobody() {
  return {.userId = 7};
}

TEST(Rights, TableOfCallersMethodsAndLocations) {
  struct Case {
    const char* who;
    Access access;
    const char* endpoint;
    const char* method;
    std::optional<std::int64_t> location;  // for rules tied to a location
    bool allowed;
  };
  const Case cases[] = {
      {"superadmin", superadmin(), "location", "create", {}, true},
      {"superadmin", superadmin(), "booking", "setKeyStatus", 9, true},
      {"receptionist", receptionAtOne(), "booking", "setKeyStatus", 1, true},
      {"receptionist elsewhere", receptionAtOne(), "booking", "setKeyStatus", 2, false},
      {"receptionist", receptionAtOne(), "booking", "setSetupStatus", 1, false},
      {"receptionist reads", receptionAtOne(), "booking", "forLocationAndDay", 1, true},
      {"receptionist reads elsewhere", receptionAtOne(), "booking", "forLocationAndDay", 2, false},
      {"receptionist watches", receptionAtOne(), "realtime", "watchLocation", 1, true},
      {"receptionist", receptionAtOne(), "role", "all", {}, false},
      {"receptionist", receptionAtOne(), "appUser", "list", {}, false},
      {"report writer", reportsAtOne(), "appUser", "list", {}, true},
      {"report writer", reportsAtOne(), "appUser", "invite", {}, false},
      {"local admin", settingsAtTwo(), "role", "all", {}, true},
      {"local admin", settingsAtTwo(), "role", "create", 2, true},
      {"local admin elsewhere", settingsAtTwo(), "role", "create", 1, false},
      {"local admin", settingsAtTwo(), "location", "create", {}, false},
      {"local admin", settingsAtTwo(), "appUser", "delete", {}, false},
      {"local admin", settingsAtTwo(), "organization", "create", {}, true},
      {"cross-location admin", settingsEverywhere(), "location", "create", {}, true},
      {"cross-location admin", settingsEverywhere(), "appUser", "delete", {}, true},
      {"cross-location admin", settingsEverywhere(), "location", "rename", 5, true},
      {"cross-location admin reads anywhere", settingsEverywhere(), "booking", "forLocationAndDay",
       5, true},
      {"cross-location admin", settingsEverywhere(), "booking", "setKeyStatus", 5, false},
      {"empty permission set", emptySetAtOne(), "booking", "forLocationAndDay", 1, false},
      {"nobody", nobody(), "auth", "myAccess", {}, true},
      {"nobody", nobody(), "location", "list", {}, true},
      {"nobody", nobody(), "quickLink", "mine", {}, true},
      {"nobody", nobody(), "arrangementRule", "list", {}, false},
      {"nobody", nobody(), "lostFound", "forLocation", 1, false},
  };
  for (const Case& c : cases) {
    const Rule* rule = ruleFor(c.endpoint, c.method);
    ASSERT_NE(rule, nullptr) << c.endpoint << "." << c.method;
    // Catches a case written with a location for a rule that takes none, or the other way round,
    // before the answer itself is compared.
    EXPECT_EQ(rule->needsLocation(), c.location.has_value()) << c.endpoint << "." << c.method;
    // A receptionist at 1 asking for setKeyStatus at 2 goes through allowsAt and must get false.
    const bool allowed =
        c.location ? rule->allowsAt(c.access, *c.location) : rule->allows(c.access);
    EXPECT_EQ(allowed, c.allowed) << c.who << ": " << c.endpoint << "." << c.method;
  }
}

TEST(Rights, BoxesArePlacedByRoomCrewOrBoxPlanners) {
  const Rule* rule = ruleFor("boxAgenda", "setPlaced");
  ASSERT_NE(rule, nullptr);
  EXPECT_TRUE(rule->allowsAt({.atLocation = {{1, {"zaalzet"}}}}, 1));
  EXPECT_TRUE(rule->allowsAt({.atLocation = {{1, {"dozenagenda"}}}}, 1));
  EXPECT_FALSE(rule->allowsAt({.atLocation = {{1, {"receptie"}}}}, 1));
}

TEST(Rights, EveryMethodHasExactlyOneRule) {
  std::size_t methods = 0;
  // mp_identity wraps each method's type, so the loop creates an empty wrapper instead of a
  // method's arguments; the type is unwrapped again to get its name.
  boost::mp11::mp_for_each<boost::mp11::mp_transform<boost::mp11::mp_identity, AllMethods>>(
      [&](auto type) {
        constexpr MethodName name = methodNameOf<typename decltype(type)::type>();
        EXPECT_NE(ruleFor(name.endpoint, name.method), nullptr)
            << name.endpoint << "." << name.method;
        ++methods;
      });
  // Every method was found above, so a higher number here means a rule for a method that the
  // protocol does not have.
  EXPECT_EQ(methodsWithRules().size(), methods);
}

TEST(Rights, UnknownMethodsHaveNoRule) {
  EXPECT_EQ(ruleFor("booking", "dropTable"), nullptr);
  EXPECT_EQ(ruleFor("nothing", "list"), nullptr);
  for (const std::string& name : methodsWithRules()) {
    // Names are written as endpoint.method, so exactly one dot is expected.
    EXPECT_EQ(std::count(name.begin(), name.end(), '.'), 1) << name;
  }
}

}  // namespace
}  // namespace dzr::server
