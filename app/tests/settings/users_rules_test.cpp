// The rules of the users tab: the chips on a user card, without those of roles not loaded, and
// who may be deleted.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/users/users_rules.hpp"

namespace dzr::settings {
namespace {

Role role(std::int64_t id, const std::string& name, RoleScope scope = RoleScope::location,
          std::optional<std::int64_t> locationId = 1) {
  Role r;
  r.id = id;
  r.name = name;
  r.scope = scope;
  r.locationId = scope == RoleScope::location ? locationId : std::nullopt;
  return r;
}

UserRoleAssignment assignment(std::int64_t id, std::int64_t userId, std::int64_t roleId,
                              std::optional<std::int64_t> locationId = 1) {
  return {.id = id, .userId = userId, .roleId = roleId, .locationId = locationId};
}

AppUser user(std::int64_t id, const std::string& name, bool signedIn = true) {
  AppUser u{.id = id, .name = name, .email = name + "@example.com"};
  if (signedIn) u.zitadelSubjectId = "sub-" + name;
  return u;
}

TEST(UsersRules, UserCardsSkipAssignmentsOfRolesNotLoadedAndOfferNoDeletingOneself) {
  const std::vector<Location> locations{{.id = 1, .name = "Zeist", .active = true}};
  const auto cards =
      userCards({user(4, "anna"), user(5, "bram", false)}, {role(1, "Receptie")},
                {assignment(10, 4, 1), assignment(11, 4, 77), assignment(12, 6, 1)}, locations, 5);
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].subtitle, "anna@example.com");
  EXPECT_EQ(cards[0].chips, (std::vector<AssignmentChip>{{10, "Receptie · Zeist"}}));
  EXPECT_EQ(cards[1].subtitle, "bram@example.com · nog niet ingelogd");
  EXPECT_TRUE(cards[1].chips.empty());
  EXPECT_TRUE(cards[0].deletable);
  EXPECT_FALSE(cards[1].deletable) << "the signed-in user cannot delete themselves";
}

}  // namespace
}  // namespace dzr::settings
