// The rules of the users tab: the chips on a user card, without those of roles not loaded, and
// who may be deleted.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "access_records.hpp"
#include "settings/users/users_rules.hpp"

namespace dzr::settings {
namespace {

using test_records::assignment;
using test_records::role;
using test_records::user;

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
