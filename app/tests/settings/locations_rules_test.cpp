// The rules of the locations tab: what a location card shows, and who may make a location.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auth/permissions.hpp"
#include "settings/locations/locations_rules.hpp"

namespace dzr::settings {
namespace {

Location location(std::int64_t id, std::string name, bool active = true) {
  return {.id = id, .name = std::move(name), .active = active};
}

std::vector<std::string> names(const std::vector<Location>& locations) {
  std::vector<std::string> out;
  for (const Location& l : locations) out.push_back(l.name);
  return out;
}

TEST(LocationsRules, SwitchesShowTheirDefaultsAndCardsPutTheArchivedLast) {
  Location bare = location(1, "Zeist");
  EXPECT_TRUE(offersDinner(bare));
  EXPECT_TRUE(openOnSaturday(bare));
  EXPECT_FALSE(requiresSetupChecklist(bare));
  Location set = bare;
  set.offersDinner = false;
  set.openOnSaturday = false;
  set.requireSetupChecklist = true;
  EXPECT_FALSE(offersDinner(set));
  EXPECT_FALSE(openOnSaturday(set));
  EXPECT_TRUE(requiresSetupChecklist(set));

  const std::vector<Location> all{location(1, "A", false), location(2, "B"),
                                  location(3, "C", false), location(4, "D")};
  EXPECT_EQ(names(cardOrder(all)), (std::vector<std::string>{"B", "D", "A", "C"}));
}

TEST(LocationsRules, MakingALocationNeedsTheSettingsRightEverywhere) {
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

}  // namespace
}  // namespace dzr::settings
