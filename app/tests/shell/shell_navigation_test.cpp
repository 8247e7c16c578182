// The shell's navigation rules: which pages are offered, rail or bar by width, what the bar and
// the "Meer" sheet show and select; the user menu's initials.
#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "shell/app_shell_model.hpp"
#include "shell/navigation.hpp"
#include "shell/user_menu_model.hpp"

namespace dzr::shell {
namespace {

// Puts the keys at location 1 alone; the superadmin flag and the cross-location list keep their
// defaults. An empty list still gives an access with one location in it, which is a different case
// from std::nullopt.
MyAccess atOneLocation(std::vector<std::string> keys) {
  return MyAccess{.locationPermissions = {{.locationId = 1, .permissions = std::move(keys)}}};
}

struct AccessCase {
  // Becomes the last part of the test's name through the generator below, so it has to be unique
  // and made of letters and digits.
  const char* name;
  std::optional<MyAccess> access;
  std::vector<int> expected;
};

class NavIndices : public ::testing::TestWithParam<AccessCase> {};

TEST_P(NavIndices, OfferThePagesTheUserMayUse) {
  EXPECT_EQ(navIndices(navItems(), GetParam().access), GetParam().expected);
}

// A permission that opens no page of its own still counts: "import" brings 7 and 8 next to the
// dashboard. "instellingen" held across locations adds 9. Page 10 stays out even for a superadmin,
// as it is reached from the user menu and is no destination.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavIndices,
    ::testing::Values(
        AccessCase{"NoAccessOnlyDashboard", std::nullopt, {0}},
        AccessCase{"EmptyPermissionListOnlyDashboard", atOneLocation({}), {0}},
        AccessCase{"ReceptieAndZalenBringPlanningAndBoekingen", atOneLocation({"receptie", "zaalzet"}),
                   {0, 1, 2, 7, 8}},
        AccessCase{"ImportAloneStillCountsAsSomePermission", atOneLocation({"import"}), {0, 7, 8}},
        AccessCase{"CrossLocationInstellingenGivesLocatie",
                   MyAccess{.crossLocationPermissions = {"instellingen"}}, {0, 7, 8, 9}},
        AccessCase{"SuperadminEverythingButInstellingen", MyAccess{.superadmin = true},
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Navigation, RailFrom900BarBelow) {
  EXPECT_FALSE(usesRail(899));
  // The width is not rounded to whole pixels first: 899.5 would then become 900 and give the rail
  // too early.
  EXPECT_FALSE(usesRail(899.5));
  EXPECT_TRUE(usesRail(900));
  EXPECT_TRUE(usesRail(1280));
}

// The result is a position among the offered pages, not a page index: page 8 is the fifth of {0,
// 1, 2, 7, 8}, so 4. A page that is not among them gives -1, which leaves the rail without a
// selection.
TEST(Navigation, RailSelectsTheShownPageOrNone) {
  const std::vector<int> offered{0, 1, 2, 7, 8};
  EXPECT_EQ(railSelection(offered, 0), 0);
  EXPECT_EQ(railSelection(offered, 8), 4);
  EXPECT_EQ(railSelection(offered, 10), -1);  // Instellingen from the user menu
  EXPECT_EQ(railSelection(offered, 3), -1);
}

struct BarCase {
  const char* name;
  std::vector<int> offered;
  int shown;
  /// Item index per destination; -1 for a fifth destination that reads "Meer".
  std::vector<int> destinations;
  bool hasMore;
  // Position in the bar, not a page index: page 8 in {0, 1, 7, 8} is 3.
  int selected;
};

class BottomBarRules : public ::testing::TestWithParam<BarCase> {};

TEST_P(BottomBarRules, ShowAndSelect) {
  const BarCase& c = GetParam();
  const BottomBar bar = bottomBar(c.offered, c.shown);
  std::vector<int> destinations;
  for (const auto& destination : bar.destinations) destinations.push_back(destination.index);
  EXPECT_EQ(destinations, c.destinations);
  // The emptiness check comes first because back() on an empty vector is undefined. The kind is
  // compared rather than the index, since the fifth destination stays of kind more while it
  // carries a page's own index, such as 8.
  EXPECT_EQ(!bar.destinations.empty() && bar.destinations.back().kind == BarDestination::Kind::more,
            c.hasMore);
  EXPECT_EQ(bar.selected, c.selected);
}

// Four offered pages fit as they are; a fifth turns the last place into "Meer". That place then
// takes over a shown page from outside the first four, be it 8 or 10. Without a fifth place, page
// 10 has nowhere to go and the selection falls back to position 0, so that the bar has something
// selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, BottomBarRules,
    ::testing::Values(
        BarCase{"OnlyDashboard", {0}, 0, {0}, false, 0},
        BarCase{"ExactlyFourNoMeer", {0, 1, 7, 8}, 8, {0, 1, 7, 8}, false, 3},
        BarCase{"FiveShowMeerWhileAPageOfTheFourIsShown", {0, 1, 2, 7, 8}, 2, {0, 1, 2, 7, -1}, true, 2},
        BarCase{"PageFromTheSheetTakesTheFifthPlace", {0, 1, 2, 7, 8}, 8, {0, 1, 2, 7, 8}, true, 4},
        BarCase{"InstellingenTakesTheFifthPlace", {0, 1, 2, 7, 8}, 10, {0, 1, 2, 7, 10}, true, 4},
        BarCase{"InstellingenWithoutFifthSelectsTheFirst", {0, 7, 8}, 10, {0, 7, 8}, false, 0},
        BarCase{"InstellingenWithOnlyDashboard", {0}, 10, {0}, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The cut is by position, not by page index: of {0, 1, 2, 7, 8} page 7 is still in the bar and 8
// alone goes to the sheet.
TEST(Navigation, MeerSheetListsEverythingAfterTheFirstFour) {
  EXPECT_EQ(moreSheetIndices({0, 1, 2, 7, 8}), std::vector<int>{8});
  EXPECT_EQ(moreSheetIndices({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), (std::vector<int>{4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(moreSheetIndices({0, 1, 7, 8}).empty());
}

// Blanks of any kind split words and runs of them count once. The words in between are skipped, so
// "anna de vries" gives AV, yet "Anna de" gives AD because "de" is then the last. A single word
// gives one letter, not the same one twice, and accented letters are capitalised too.
TEST(Navigation, InitialsOfFirstAndLastWord) {
  const std::vector<std::pair<QString, QString>> cases{
      {QStringLiteral("  anna   de\tvries  "), QStringLiteral("AV")},
      {QStringLiteral("anna"), QStringLiteral("A")},
      {QStringLiteral("Anna de"), QStringLiteral("AD")},
      {QStringLiteral("élise ödegaard"), QStringLiteral("ÉÖ")},
      {QStringLiteral(""), QStringLiteral("?")},
      {QStringLiteral(" \t\n "), QStringLiteral("?")},
      {QStringLiteral("?"), QStringLiteral("?")},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(initials(name), expected) << name.toStdString();
}

class ShellModelTest : public ::testing::Test {
 protected:
  // The models below take no argument and still react to what is set here, so it must exist before
  // they do. As a member of the fixture it also outlives the models made in a test body.
  app::AppGlobals globals;
};

TEST_F(ShellModelTest, PublishesItsSwitchAndWithdrawsOnlyItsOwn) {
  auto shell = std::make_unique<AppShellModel>();
  EXPECT_TRUE(globals.switchTab(kInstellingenIndex));
  EXPECT_EQ(shell->index(), kInstellingenIndex);
  EXPECT_EQ(shell->railCurrentIndex(), -1);

  // The newer shell's hook replaces the first one's. If the older shell cleared the hook without
  // checking whose it is, its late end would leave the newer shell unreachable.
  auto newer = std::make_unique<AppShellModel>();
  shell.reset();  // the older shell goes late
  EXPECT_TRUE(globals.hasSwitchTabHook());
  newer.reset();
  EXPECT_FALSE(globals.hasSwitchTabHook());
}

TEST_F(ShellModelTest, NarrowBarOpensTheSheetAndFollowsItsChoice) {
  // These rights offer {0, 1, 2, 7, 8}: one more than the bar's four, so there is a "Meer" with
  // one row behind it.
  globals.setCurrentAccess(atOneLocation({"receptie", "zaalzet"}));
  AppShellModel shell;
  shell.setWidth(899);
  EXPECT_FALSE(shell.rail());
  int sheetRequests = 0;
  QObject::connect(&shell, &AppShellModel::moreSheetRequested, [&] { ++sheetRequests; });

  ASSERT_EQ(shell.barDestinations().size(), 5);
  EXPECT_EQ(shell.barDestinations()[4].toMap()[QStringLiteral("label")], QStringLiteral("Meer"));
  shell.activateBar(4);
  EXPECT_EQ(sheetRequests, 1);
  EXPECT_EQ(shell.index(), 0);  // opening the sheet alone changes nothing

  ASSERT_EQ(shell.moreRows().size(), 1);
  EXPECT_EQ(shell.moreRows()[0].toMap()[QStringLiteral("label")], QStringLiteral("Boekingen"));
  // The row carries the page index itself, here 8, so no position has to be translated.
  shell.switchTab(shell.moreRows()[0].toMap()[QStringLiteral("index")].toInt());
  EXPECT_EQ(shell.barDestinations()[4].toMap()[QStringLiteral("label")], QStringLiteral("Boekingen"));
  EXPECT_EQ(shell.barCurrentIndex(), 4);
  EXPECT_TRUE(shell.moreRows()[0].toMap()[QStringLiteral("selected")].toBool());
  shell.activateBar(4);  // choosing it again opens the sheet again
  EXPECT_EQ(sheetRequests, 2);

  shell.activateBar(1);
  EXPECT_EQ(shell.index(), 1);
  shell.setWidth(900);
  EXPECT_TRUE(shell.rail());
  // Takes a position in the rail: 4 is the fifth offered page, whose index is 8.
  shell.activateRail(4);
  EXPECT_EQ(shell.index(), 8);
}

TEST_F(ShellModelTest, NavigationFollowsTheAccessLoadedAtSignIn) {
  // Made before any access is set, so the ten pages below can appear only if the model follows the
  // later change.
  AppShellModel shell;
  EXPECT_EQ(shell.navIndices(), std::vector<int>{0});
  globals.setCurrentAccess(MyAccess{.superadmin = true});
  EXPECT_EQ(shell.navIndices().size(), 10u);
}

TEST_F(ShellModelTest, UserMenuWithoutUserShowsQuestionMarkAndAccount) {
  UserMenuModel menu;
  EXPECT_EQ(menu.userInitials(), QStringLiteral("?"));
  EXPECT_EQ(menu.tooltip(), QStringLiteral("Account"));
  globals.setCurrentUser(AppUser{.name = "Anna de Vries", .email = "anna@example.com"});
  EXPECT_EQ(menu.userInitials(), QStringLiteral("AV"));
  EXPECT_EQ(menu.tooltip(), QStringLiteral("Anna de Vries"));
}

}  // namespace
}  // namespace dzr::shell
