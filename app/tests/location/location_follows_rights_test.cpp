// A location-bound page while the user's rights change: a stream the server ends with its
// refusal, or new rights, make the page leave a location the server no longer lists for another
// one or the empty state; refusals and change events ask the shell to check the rights.
#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "dzr/client/client.hpp"
#include "location/location_bound_model.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::location {
namespace {

using app::test::waitUntil;

class LocationFollowsRights : public ::testing::Test {
 protected:
  void SetUp() override {
    peer.locations({{1, QStringLiteral("Zeist")}, {2, QStringLiteral("Ede")}});
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    QObject::connect(&globals, &app::AppGlobals::accessCheckWanted, [this] { ++checks; });
    page.setSubject(QStringLiteral("Voorwerpen"));
    page.start();
    EXPECT_TRUE(waitUntil([&] { return peer.watchedLocations() == std::vector<std::int64_t>{1}; }));
  }

  app::test::ServerPeer peer;
  app::AppGlobals globals;
  PlaceholderPageModel page;
  int checks = 0;
};

TEST_F(LocationFollowsRights, ARefusedStreamLeavesTheLocationForOneStillListed) {
  peer.locations({{2, QStringLiteral("Ede")}});
  peer.refuseStreams(1, "Je hebt geen toegang meer tot deze locatie.");
  ASSERT_TRUE(waitUntil([&] { return page.location() && page.location()->id == 2; }));
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(globals.selectedLocationId(), 2);
  EXPECT_TRUE(waitUntil([&] { return peer.watchedLocations() == std::vector<std::int64_t>{2}; }));
  EXPECT_FALSE(page.loading()) << "silently";
  EXPECT_EQ(page.errorText(), QString());
}

TEST_F(LocationFollowsRights, NewRightsWithoutAnyLocationShowTheEmptyState) {
  peer.locations({});
  globals.setCurrentAccess(MyAccess{});
  ASSERT_TRUE(waitUntil([&] { return page.noLocations(); }));
  EXPECT_EQ(page.face(), app::PageViewModel::Face::NoLocations);
  EXPECT_TRUE(waitUntil([&] { return peer.watchedLocations().empty(); }));
}

TEST_F(LocationFollowsRights, ANormalReloadStillKeepsTheShownLocation) {
  // Only a change of rights leaves it: an archived location stays on the screen that shows it.
  peer.locations({{2, QStringLiteral("Ede")}});
  page.reload();
  ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
  EXPECT_EQ(page.location()->id, 1);
}

TEST_F(LocationFollowsRights, AChangeEventAsksForTheRights) {
  const int lists = peer.calls("/location/list");
  peer.pushChange(1);
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/location/list") == lists + 1; }));
  EXPECT_EQ(checks, 1);
  // A stream that ends without a refusal is no sign of changed rights.
  peer.endStreams(1);
  app::test::waitUntil([] { return false; }, 100);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(peer.calls("/location/list"), lists + 1);
}

}  // namespace
}  // namespace dzr::location
