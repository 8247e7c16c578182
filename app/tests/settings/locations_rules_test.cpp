// The rules of the locations tab: what a location card shows, the setup times as typed, and who
// may make a location or inspect a room at one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auth/permissions.hpp"
#include "settings/locations/locations_rules.hpp"

namespace dzr::settings {
namespace {

// The optional settings stay empty here, which is what makes a location from this helper show the
// defaults.
Location location(std::int64_t id, std::string name, bool active = true) {
  return {.id = id, .name = std::move(name), .active = active};
}

std::vector<std::string> names(const std::vector<Location>& locations) {
  std::vector<std::string> out;
  for (const Location& l : locations) out.push_back(l.name);
  return out;
}

TEST(LocationsRules, SwitchesShowTheirDefaultsAndCardsPutTheArchivedLast) {
  // Nothing is stored for the three switches, so these checks read the defaults: dinner and
  // Saturday on, the setup checklist off.
  Location bare = location(1, "Zeist");
  EXPECT_TRUE(offersDinner(bare));
  EXPECT_TRUE(openOnSaturday(bare));
  EXPECT_FALSE(requiresSetupChecklist(bare));
  // Each switch gets the opposite of its default, so a getter that ignored the stored value would
  // fail.
  Location set = bare;
  set.offersDinner = false;
  set.openOnSaturday = false;
  set.requireSetupChecklist = true;
  EXPECT_FALSE(offersDinner(set));
  EXPECT_FALSE(openOnSaturday(set));
  EXPECT_TRUE(requiresSetupChecklist(set));

  const std::vector<Location> all{location(1, "A", false), location(2, "B"),
                                  location(3, "C", false), location(4, "D")};
  // Active locations move to the front as a group, and each group comes out in the order it went
  // in: B (2) and D (4), then A (1) and C (3).
  EXPECT_EQ(names(cardOrder(all)), (std::vector<std::string>{"B", "D", "A", "C"}));
}

TEST(LocationsRules, MakingALocationNeedsTheSettingsRightEverywhere) {
  // Rights at single locations do not add up to the right everywhere: the row with "instellingen"
  // at both 1 and 2 still expects false. A superadmin passes without any listed right, and access
  // that is not loaded counts as no right.
  const struct {
    const char* name;
    std::optional<MyAccess> access;
    bool everywhere;
  } cases[] = {
      {"no access loaded", std::nullopt, false},
      {"superadmin", MyAccess{.superadmin = true}, true},
      {"settings at every location", MyAccess{.crossLocationPermissions = {"instellingen"}}, true},
      {"settings at each single location",
       MyAccess{.locationPermissions = {{1, {"instellingen"}}, {2, {"instellingen"}}}}, false},
      {"other rights everywhere", MyAccess{.crossLocationPermissions = {"receptie"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(auth::hasPermissionEverywhere(c.access, "instellingen"), c.everywhere);
  }
}

TEST(LocationsRules, SetupTimesShowTheirDefaultsAndTakeWholeMinutesFromZeroTo240) {
  Location bare = location(1, "Zeist");
  EXPECT_EQ(setupLeadMinutes(bare), 30);
  EXPECT_EQ(setupMinutes(bare), 30);
  EXPECT_FALSE(requiresInspection(bare));
  bare.setupLeadMinutes = 45;
  // Zero is a stored value, not an absent one. A getter that tested for a non-zero number instead
  // of for presence would fall back to 30 here.
  bare.setupMinutes = 0;
  bare.requireInspection = true;
  EXPECT_EQ(setupLeadMinutes(bare), 45);
  EXPECT_EQ(setupMinutes(bare), 0);
  EXPECT_TRUE(requiresInspection(bare));

  // An empty optional means the text is refused. Both bounds are allowed, so " 240 " gives 240
  // once its spaces are dropped, while "241" gives nothing. Leading zeros are fine ("007" is 7),
  // but a sign, a decimal point, an exponent or a unit makes the whole text invalid.
  const struct {
    const char* typed;
    std::optional<std::int64_t> minutes;
  } cases[] =
      {
          {"0", 0},       {"30", 30},  {" 240 ", 240}, {"007", 7},   {"241", {}},
          {"-5", {}},     {"", {}},    {"  ", {}},     {"12.5", {}}, {"1e2", {}},
          {"30 min", {}}, {"+30", {}}, {"٣٠", {}},  // other digits than 0-9
          {"1000", {}},
      };
  for (const auto& c : cases) {
    // The texts are UTF-8 bytes, and one row has digits outside ASCII, so they are decoded
    // explicitly. The typed text is printed on failure to show which row it was.
    EXPECT_EQ(typedSetupMinutes(QString::fromUtf8(c.typed)), c.minutes) << c.typed;
  }
  // No value means both fields are fine. One bad field is enough for a message, whichever it is:
  // "300" in the second, or an empty first one.
  EXPECT_FALSE(setupTimesProblem("30", "45"));
  EXPECT_EQ(setupTimesProblem("30", "300"),
            QStringLiteral("Vul een aantal minuten van 0 tot en met 240 in."));
  EXPECT_TRUE(setupTimesProblem("", "30"));
}

TEST(LocationsRules, InspectingNeedsControleAtThatLocation) {
  // Each row is asked about location 1, so a grant at location 2 does not count. "zaalzet" does
  // not imply "controle" either; the row with both passes on the second.
  const struct {
    const char* name;
    std::optional<MyAccess> access;
    bool here;
  } cases[] = {
      {"no access loaded", std::nullopt, false},
      {"superadmin", MyAccess{.superadmin = true}, true},
      {"everywhere", MyAccess{.crossLocationPermissions = {"controle"}}, true},
      {"here", MyAccess{.locationPermissions = {{1, {"zaalzet", "controle"}}}}, true},
      {"elsewhere only", MyAccess{.locationPermissions = {{2, {"controle"}}}}, false},
      {"the crew's right only", MyAccess{.locationPermissions = {{1, {"zaalzet"}}}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(auth::hasPermissionAt(c.access, 1, "controle"), c.here);
  }
}

}  // namespace
}  // namespace dzr::settings
