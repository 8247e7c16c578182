// The "Openstaande taken" card folds as the doorzitters card does.
#include <gtest/gtest.h>

#include "dagverslag/dagverslag_rules.hpp"

namespace dzr::dagverslag {
namespace {

TEST(OpenTasksFold, ALongCardShowsItsFirstFourAndAButtonForAll) {
  struct Case {
    int count;
    bool expanded;
    app::Fold fold;
  };
  const Case cases[] = {
      {0, false, {0, false, ""}},
      {4, false, {4, false, ""}},
      {5, false, {5, false, ""}},  // a button for one task is not worth its room
      {6, false, {4, true, "Alle 6 openstaande taken tonen"}},
      {6, true, {6, true, "Minder tonen"}},
      {20, false, {4, true, "Alle 20 openstaande taken tonen"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(openTasksFold(c.count, c.expanded), c.fold) << c.count << ' ' << c.expanded;
  }
}

}  // namespace
}  // namespace dzr::dagverslag
