// Which location a screen shows after loading the list.
#include <gtest/gtest.h>

#include "location/location_selection.hpp"

namespace dzr::location {
namespace {

// Checks the precedence in resolveSelectedLocation with a table of lists, current locations and
// selected ids: a current location wins even when unlisted, then the selected id if listed, then
// the first in the list, and nothing for an empty list. Two further tests look at which copy of a
// location is returned.
Location at(std::int64_t id, const char* name) { return Location{.id = id, .name = name}; }

struct Case {
  const char* name;
  std::vector<Location> locations;
  std::optional<Location> current;
  std::optional<std::int64_t> selectedId;
  std::optional<std::int64_t> expected;
};

class ResolveSelectedLocation : public ::testing::TestWithParam<Case> {};

TEST_P(ResolveSelectedLocation, PicksTheScreensLocation) {
  const Case& c = GetParam();
  const auto resolved = resolveSelectedLocation(c.locations, c.current, c.selectedId);
  // Fatal on a mismatch, so the id is compared only when a location is expected and present.
  ASSERT_EQ(resolved.has_value(), c.expected.has_value());
  if (resolved) {
    EXPECT_EQ(resolved->id, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveSelectedLocation,
    ::testing::Values(
        Case{"CurrentStaysEvenWhenNoLongerListed", {at(1, "Zeist"), at(2, "Ede")}, at(9, "Oud"), 2, 9},
        Case{"CurrentWinsOverTheSelection", {at(1, "Zeist"), at(2, "Ede")}, at(1, "Zeist"), 2, 1},
        Case{"SelectedWhenListed", {at(1, "Zeist"), at(2, "Ede")}, std::nullopt, 2, 2},
        Case{"FirstWhenSelectedIsArchived", {at(1, "Zeist"), at(2, "Ede")}, std::nullopt, 7, 1},
        Case{"FirstWhenNothingSelected", {at(5, "Ede"), at(1, "Zeist")}, std::nullopt, std::nullopt, 5},
        Case{"NoneWithoutLocations", {}, std::nullopt, 2, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The current id 1 is neither first in the list nor selected, yet it is returned, with the list's
// lead time of 45 instead of the older copy's fields.
TEST(ResolveSelectedLocation, TheCurrentLocationIsTakenAsListedNow) {
  Location before = at(1, "Zeist");
  Location now = before;
  now.requireInspection = true;
  now.setupLeadMinutes = 45;
  const auto resolved = resolveSelectedLocation({at(2, "Ede"), now}, before, 2);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->requireInspection, true);
  EXPECT_EQ(resolved->setupLeadMinutes, 45);
}

TEST(ResolveSelectedLocation, DuplicateIdsGiveTheFirstListed) {
  const auto resolved = resolveSelectedLocation({at(3, "A"), at(3, "B")}, std::nullopt, 3);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->name, "A");
}

}  // namespace
}  // namespace dzr::location
