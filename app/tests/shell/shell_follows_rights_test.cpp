// The shell while rights change: which page shows when the shown one is no longer offered, the
// pages made only once shown, and the rights asked again on a check and by the poll.
#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "auth/permissions.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"
#include "shell/access_follower.hpp"
#include "shell/app_shell_model.hpp"
#include "shell/navigation.hpp"

namespace dzr::shell {
namespace {

using app::test::waitUntil;

MyAccess atZeist(std::vector<std::string> keys) {
  return MyAccess{.locationPermissions = {{.locationId = 1, .permissions = std::move(keys)}}};
}

TEST(Navigation, AfterAnAccessChangeThePageStaysOnlyWhileOffered) {
  struct Case {
    int shown;
    std::vector<int> offered;
    int expected;
  };
  const Case cases[] = {
      {2, {0, 1, 2, 7, 8}, 2},  // still offered
      {2, {0, 1, 7, 8}, 0},     // Zalen taken away: the dashboard
      {0, {0}, 0},              // the dashboard is always offered
      {10, {0}, 10},            // "Instellingen" is no destination: everyone keeps it
      {9, {0, 7, 8}, 0},        // Locatie without "instellingen"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pageAfterAccessChange(navItems(), c.offered, c.shown), c.expected) << c.shown;
  }
}

class ShellFollowsRights : public ::testing::Test {
 protected:
  void SetUp() override {
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    globals.setCurrentUser(AppUser{.name = "Chris", .email = "chris@example.com"});
    globals.setCurrentAccess(atZeist({"receptie", "zaalzet"}));
  }

  app::test::ServerPeer peer;
  app::AppGlobals globals;
};

TEST_F(ShellFollowsRights, APageIsMadeWhenFirstShownAndStaysMade) {
  AppShellModel shell;
  const auto made = [&] {
    std::vector<int> out;
    for (int i = 0; i < kPageCount; ++i)
      if (shell.madePages()[i]) out.push_back(i);
    return out;
  };
  EXPECT_EQ(made(), std::vector<int>{0});
  shell.switchTab(2);
  shell.switchTab(0);
  shell.switchTab(10);
  EXPECT_EQ(made(), (std::vector<int>{0, 2, 10}));
  shell.switchTab(11);  // no such page
  EXPECT_EQ(made(), (std::vector<int>{0, 2, 10}));
}

TEST_F(ShellFollowsRights, ACheckLoadsTheRightsAndAPageTakenAwayGivesWayToTheDashboard) {
  AppShellModel shell;
  shell.setWidth(1200);
  shell.switchTab(2);
  int pageSwitches = 0;
  QObject::connect(&shell, &AppShellModel::pageSwitched, [&] { ++pageSwitches; });

  // The same rights again change nothing: the page stays, with what is pushed on it.
  peer.answer("/auth/myAccess", atZeist({"receptie", "zaalzet"}));
  globals.checkAccess();
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/auth/myAccess") == 1; }));
  app::test::waitUntil([] { return false; }, 50);
  EXPECT_EQ(shell.index(), 2);
  EXPECT_EQ(pageSwitches, 0);

  // Zalen taken away, Dagverslag given.
  peer.answer("/auth/myAccess", atZeist({"receptie", "dagverslag"}));
  globals.checkAccess();
  ASSERT_TRUE(waitUntil([&] { return shell.index() == kDashboardIndex; }));
  EXPECT_EQ(pageSwitches, 1);
  EXPECT_EQ(shell.navIndices(), (std::vector<int>{0, 1, 6, 7, 8}));
}

TEST_F(ShellFollowsRights, RightsGivenWhereNoStreamHearsThemArriveByThePoll) {
  // A failing question keeps the rights held.
  peer.fail("/auth/myAccess", 500);
  AccessFollower follower(globals, std::chrono::milliseconds(20));
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/auth/myAccess") >= 3; }));
  EXPECT_TRUE(auth::hasPermissionAnywhere(globals.currentAccess(), "zaalzet"));

  peer.answer("/auth/myAccess", atZeist({"receptie", "zaalzet", "voorwerpen"}));
  EXPECT_TRUE(waitUntil(
      [&] { return auth::hasPermissionAnywhere(globals.currentAccess(), "voorwerpen"); }));
}

}  // namespace
}  // namespace dzr::shell
