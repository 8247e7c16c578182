// Rights end to end, with the real identity provider, server and sign-in: the administrator
// makes a location, a role with some rights there, invites one of the provider's accounts the
// server does not know yet and gives them the role, all through the roles tab's model. That
// person then signs in through the real sign-in and is offered exactly the pages those rights
// open. While they work, a right added to the role appears in their navigation, and when the
// role is taken away their live screen of the location falls back to the empty state and the
// navigation keeps only what needs no right, all without signing in again.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "auth/auth_gate_model.hpp"
#include "auth/token_store.hpp"
#include "auth/zitadel_auth_key_provider.hpp"
#include "auth/zitadel_auth_service.hpp"
#include "live_system.hpp"
#include "qml_test.hpp"
#include "settings/locatie_page_model.hpp"
#include "settings/roles/roles_tab_model.hpp"
#include "shell/app_shell_model.hpp"
#include "shell/navigation.hpp"
#include "voorwerpen/voorwerpen_page_model.hpp"

namespace dzr::settings {
namespace {

using app::test::waitUntil;
using auth::test::await;
using State = client::MethodStreamSubscription::State;

QStringList railLabels(const shell::AppShellModel& shell) {
  QStringList out;
  for (const QVariant& destination : shell.railDestinations())
    out << destination.toMap().value(QStringLiteral("label")).toString();
  return out;
}

TEST(RightsEndToEnd, ARoleGivenToAnInvitedUserOpensExactlyItsPagesUntilItIsRevoked) {
  auth::test::SignedInSystem system;
  if (!system.error().empty()) GTEST_SKIP() << system.error();
  const auth::test::RedirectPortLock port;
  ASSERT_TRUE(port.locked());
  ASSERT_TRUE(await(auth::TokenStore::instance().remove()).value);

  // The administrator at the location settings.
  app::AppGlobals admin;
  admin.setClient(system.newClient());
  const auto adminAccess = await(admin.client().auth.myAccess());
  ASSERT_TRUE(adminAccess.value) << adminAccess.failure;
  admin.setCurrentAccess(*adminAccess.value);
  const auto made = await(admin.client().location.create("Rechten Zeist"));
  ASSERT_TRUE(made.value) << made.failure;
  const std::int64_t zeist = *made.value->id;
  LocatiePageModel page;
  ASSERT_TRUE(waitUntil([&] { return page.currentLocationId().has_value(); }, 10000));
  page.chooseLocation(zeist);
  RolesTabModel tab;
  tab.setPage(&page);
  ASSERT_TRUE(waitUntil([&] { return tab.loadedFor() == zeist && !tab.loading(); }, 10000))
      << tab.errorText().toStdString();
  ASSERT_TRUE(tab.canManage());

  // The system's own roles (the superadmin's) are listed too.
  const auto rolesBefore = tab.roles().size();
  const auto assignmentsBefore = tab.assignments().size();
  std::unique_ptr<RoleDraft> role(tab.newRole());
  role->setName("Receptie Zeist");
  role->toggle("voorwerpen");
  role->toggle("receptie");
  tab.saveRole(role.get());
  ASSERT_TRUE(waitUntil([&] { return tab.roles().size() == rolesBefore + 1; }, 10000));
  const Role receptie = tab.roles().back();
  EXPECT_EQ(receptie.permissions, (std::vector<std::string>{"voorwerpen", "receptie"}));
  EXPECT_EQ(receptie.locationId, zeist);

  std::unique_ptr<InviteDraft> invite(tab.inviteUser());
  invite->setName("Chris van den Berg");
  invite->setEmail("chris.vandenberg@example.com");
  const auto usersBefore = tab.users().size();
  tab.saveInvite(invite.get());
  ASSERT_TRUE(waitUntil([&] { return tab.users().size() == usersBefore + 1; }, 10000));
  const auto chris = std::find_if(tab.users().begin(), tab.users().end(), [](const AppUser& u) {
    return u.email == "chris.vandenberg@example.com";
  });
  ASSERT_NE(chris, tab.users().end());
  EXPECT_FALSE(chris->zitadelSubjectId) << "not signed in yet";
  const std::int64_t chrisId = *chris->id;

  std::unique_ptr<AssignDraft> assign(tab.assignUser(*receptie.id));
  ASSERT_TRUE(assign);
  const int chrisRow = static_cast<int>(chris - tab.users().begin());
  assign->setChosenIndex(chrisRow);
  tab.saveAssignment(assign.get());
  ASSERT_TRUE(waitUntil([&] { return tab.assignments().size() == assignmentsBefore + 1; }, 10000));
  const UserRoleAssignment given = tab.assignments().back();
  EXPECT_EQ(given.userId, chrisId);
  EXPECT_EQ(given.roleId, *receptie.id);
  EXPECT_EQ(given.locationId, zeist);
  const RoleCard& card = tab.cards().records().back();
  EXPECT_EQ(card.title, "Receptie Zeist");
  EXPECT_EQ(card.permissionLabels, (QStringList{"Voorwerpen", "Receptie"}));
  ASSERT_EQ(card.lines.size(), 1u);
  EXPECT_EQ(card.lines[0].text.toStdString(),
            "Chris van den Berg (chris.vandenberg@example.com) · nog niet ingelogd");

  {
    // Chris, at another desk, signs in through the provider's pages.
    app::AppGlobals desk;
    desk.setClient(std::make_unique<client::Client>(
        admin.client().baseUrl(), std::make_shared<auth::ZitadelAuthKeyProvider>()));
    auth::test::ScriptedBrowser browser;
    browser.onOpen = [&](const QUrl& url) { browser.signInAtLocalProvider(url, "chris"); };
    auth::AuthGateModel gate(std::make_unique<auth::ZitadelAuthService>(
        auth::SignInSettings{.issuer = system.issuer(),
                             .clientId = "dazururare-desktop",
                             .redirectUri = QUrl("http://localhost:51239/callback")}));
    gate.start();
    ASSERT_TRUE(waitUntil([&] { return !gate.busy(); }, 15000));
    gate.login();
    ASSERT_TRUE(waitUntil([&] { return !gate.busy(); }, 30000));
    ASSERT_EQ(gate.face(), auth::AuthGateModel::Face::shell) << gate.errorText().toStdString();
    EXPECT_EQ(desk.currentUser()->id, chrisId) << "the invitation is linked at the first sign-in";

    shell::AppShellModel shell;
    shell.setWidth(1200);
    EXPECT_EQ(railLabels(shell).join(", ").toStdString(),
              "Dashboard, Receptie, Voorwerpen, Planning, Boekingen");

    // Chris's Voorwerpen screen shows Zeist live.
    voorwerpen::VoorwerpenPageModel screen;
    screen.start();
    ASSERT_TRUE(
        waitUntil([&] { return screen.watch() && screen.watch()->state() == State::open; }, 15000))
        << screen.errorText().toStdString();
    EXPECT_EQ(screen.location()->id, zeist);

    // The administrator adds a right to the role while Chris works: the change at Zeist reaches
    // Chris's stream, the shell asks for the rights again and offers Dagverslag.
    ASSERT_TRUE(await(admin.client().role.setPermissions(*receptie.id,
                                                         {"voorwerpen", "receptie", "dagverslag"}))
                    .value);
    ASSERT_TRUE(waitUntil(
        [&] {
          return railLabels(shell).join(", ").toStdString() ==
                 "Dashboard, Receptie, Voorwerpen, Dagverslag, Planning, Boekingen";
        },
        15000))
        << railLabels(shell).join(", ").toStdString();
    EXPECT_EQ(screen.location()->id, zeist);

    // The administrator takes the role away: the server ends the screen's live stream of Zeist,
    // the screen leaves Zeist for the empty state (Chris has no other location) without a
    // failure, and the shell offers only what needs no right.
    shell.switchTab(5);
    tab.revoke(*given.id);
    ASSERT_TRUE(waitUntil([&] { return tab.assignments().size() == assignmentsBefore; }, 10000));
    EXPECT_TRUE(tab.cards().records().back().lines.empty());
    ASSERT_TRUE(waitUntil([&] { return screen.noLocations(); }, 15000))
        << screen.errorText().toStdString();
    EXPECT_FALSE(screen.watch());
    EXPECT_EQ(screen.errorText(), QString());
    ASSERT_TRUE(waitUntil([&] { return railLabels(shell) == QStringList{"Dashboard"}; }, 15000))
        << railLabels(shell).join(", ").toStdString();
    EXPECT_EQ(shell.index(), shell::kDashboardIndex) << "Voorwerpen gave way to the dashboard";
    screen.reload();
    ASSERT_TRUE(waitUntil([&] { return !screen.loading(); }, 10000));
    EXPECT_TRUE(screen.noLocations());
    voorwerpen::VoorwerpenPageModel opened;
    opened.start();
    ASSERT_TRUE(waitUntil([&] { return !opened.loading(); }, 10000));
    EXPECT_TRUE(opened.noLocations()) << "a screen opened now finds no location";
    EXPECT_FALSE(opened.watch());

    ASSERT_TRUE(await(gate.authService().logout()).value);
  }
}

}  // namespace
}  // namespace dzr::settings
