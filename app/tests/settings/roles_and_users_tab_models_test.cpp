// The roles and users tabs' models against the server stand-in: the three lists loaded and
// shown as cards, again for another location and not for the same one; every answer put in by
// id (a new role, permissions, the checklist settings, an assignment with or without its
// location and days, an invitation, a revoke, a deletion); a refusal announced with the lists
// as they were; an answer for a location the tab has left dropped; and what is not offered.
#include <memory>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/notifier.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"
#include "settings/locatie_page_model.hpp"
#include "settings/roles/roles_tab_model.hpp"
#include "settings/users/users_tab_model.hpp"

namespace dzr::settings {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

// Only a location role gets a locationId; for a cross-location role the argument is ignored and
// the field stays empty. The permissions start as just "receptie", so a test that adds one right
// can wait for a second label on the card.
Role role(std::int64_t id, const std::string& name, RoleScope scope = RoleScope::location,
          std::int64_t locationId = 1) {
  Role r;
  r.id = id;
  r.name = name;
  r.scope = scope;
  if (scope == RoleScope::location) r.locationId = locationId;
  r.permissions = {"receptie"};
  return r;
}

AppUser user(std::int64_t id, const std::string& name, bool signedIn = true) {
  AppUser u{.id = id, .name = name, .email = name + "@example.com"};
  if (signedIn) u.zitadelSubjectId = "sub-" + name;
  return u;
}

class TabModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    receptie = role(1, "Receptie");
    beheer = role(2, "Beheer", RoleScope::crossLocation);
    anna = user(4, "anna");
    bram = user(5, "bram", false);
    held = {.id = 10, .userId = 4, .roleId = 1, .locationId = 1};
    peer.locations({{1, QStringLiteral("Amersfoort")}, {2, QStringLiteral("Zeist")}});
    peer.answer("/role/forLocation", std::vector<Role>{receptie, beheer});
    peer.answer("/userRoleAssignment/forLocation", std::vector<UserRoleAssignment>{held});
    peer.answer("/appUser/list", std::vector<AppUser>{anna, bram});
    peer.answer("/role/all", std::vector<Role>{receptie, beheer});
    peer.answer("/userRoleAssignment/all", std::vector<UserRoleAssignment>{held});
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    globals.setCurrentAccess(MyAccess{.superadmin = true});
    // The notifier is a process-wide instance that outlives each test. With receiver as the
    // context object the connection ends when the fixture goes, so no later message reaches a dead
    // messages list.
    QObject::connect(&app::Notifier::instance(), &app::Notifier::message, &receiver,
                     [this](const QString& text) { messages << text; });
    page = std::make_unique<LocatiePageModel>();
    EXPECT_TRUE(waitUntil([&] { return page->currentLocationId().has_value(); }));
  }

  // Waits for cards as well as for the end of loading, because a tab that has not started yet is
  // not loading either. A test that wants an empty list must therefore empty it afterwards and
  // reload. The tab gets a plain pointer to the fixture's page, which outlives it as the tab is
  // local to the test. The check is an EXPECT since ASSERT cannot be used in a function that
  // returns a value.
  std::unique_ptr<RolesTabModel> rolesTab() {
    auto tab = std::make_unique<RolesTabModel>();
    tab->setPage(page.get());
    EXPECT_TRUE(waitUntil([&] { return tab->cards().count() > 0 && !tab->loading(); }));
    return tab;
  }

  // Works like rolesTab, but the cards here are users, so "/appUser/list" must hold at least one
  // user or the wait runs out.
  std::unique_ptr<UsersTabModel> usersTab() {
    auto tab = std::make_unique<UsersTabModel>();
    tab->setPage(page.get());
    EXPECT_TRUE(waitUntil([&] { return tab->cards().count() > 0 && !tab->loading(); }));
    return tab;
  }

  /// Waits until the call to path has been answered and its answer handled.
  bool answered(const QByteArray& path, int calls = 1) {
    // The second wait has a condition that never holds, so it simply lets 150 ms pass for the
    // answer to be handled; the comma operator then drops its false and yields true. The result is
    // thus false only if the calls never came. When the count was already reached, the call
    // amounts to a pause in which an unwanted extra request would show up.
    return waitUntil([&] { return peer.calls(path) >= calls; }) &&
           (waitUntil([] { return false; }, 150), true);
  }

  // Gives the ids in card order, so comparing with {1, 2, 3} checks the position of a new card as
  // well as its presence.
  static std::vector<std::int64_t> roleIds(const RolesTabModel& tab) {
    std::vector<std::int64_t> out;
    for (const RoleCard& card : tab.cards().records()) out.push_back(card.roleId);
    return out;
  }

  // The order of these members matters, as they are destroyed from last to first: receiver goes
  // first and cuts the message connection, page goes before globals, and the peer goes last.
  ServerPeer peer;
  app::AppGlobals globals;
  std::unique_ptr<LocatiePageModel> page;
  Role receptie, beheer;
  AppUser anna, bram;
  UserRoleAssignment held;
  QStringList messages;
  QObject receiver;
};

TEST_F(TabModelTest, RolesLoadForTheCurrentLocationAndAgainOnlyForAnotherOne) {
  const auto tab = rolesTab();
  EXPECT_EQ(tab->loadedFor(), 1);
  EXPECT_EQ(roleIds(*tab), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(peer.sent("/role/forLocation").at(0), (QJsonObject{{"locationId", 1}}));
  EXPECT_EQ(peer.sent("/userRoleAssignment/forLocation").at(0), (QJsonObject{{"locationId", 1}}));
  // The line carries the assignment's id 10, which a revoke needs, and the user's id 4, next to
  // the text to show.
  EXPECT_EQ(tab->cards().records()[0].lines,
            (std::vector<AssignmentLine>{{10, 4, "anna (anna@example.com)"}}));
  EXPECT_TRUE(tab->canManage());

  // Location 1 is already current, so the pause that follows must leave the count at one call.
  page->chooseLocation(1);
  answered("/role/forLocation");
  EXPECT_EQ(peer.calls("/role/forLocation"), 1) << "the chip of the current location";

  // The new answers are set before the switch because choosing a location starts the load by
  // itself. Role 3 is in neither of the old cards, so waiting for exactly {3} cannot succeed on
  // the old list.
  peer.answer("/role/forLocation", std::vector<Role>{role(3, "Zaalzet", RoleScope::location, 2)});
  peer.answer("/userRoleAssignment/forLocation", std::vector<UserRoleAssignment>{});
  page->chooseLocation(2);
  ASSERT_TRUE(waitUntil([&] { return roleIds(*tab) == std::vector<std::int64_t>{3}; }));
  EXPECT_EQ(peer.sent("/role/forLocation").back(), (QJsonObject{{"locationId", 2}}));
  EXPECT_EQ(peer.calls("/userRoleAssignment/forLocation"), 2);
  EXPECT_EQ(peer.calls("/appUser/list"), 2);
}

TEST_F(TabModelTest, NewRolesAndTheirRightsArePutInByIdFromTheAnswer) {
  const auto tab = rolesTab();
  // newRole hands over a draft that the caller owns, or null when managing is not allowed.
  // saveRole only borrows it, so the draft has to stay alive here.
  std::unique_ptr<RoleDraft> draft(tab->newRole());
  ASSERT_TRUE(draft);
  // The spaces around the name are there to be trimmed: the request must carry "Zaalzet". The two
  // rights are expected in the order they were toggled.
  draft->setName(" Zaalzet ");
  draft->toggle("zaalzet");
  draft->toggle("planning");
  Role made = role(3, "Zaalzet");
  made.permissions = {"zaalzet", "planning"};
  peer.answer("/role/create", made);
  tab->saveRole(draft.get());
  ASSERT_TRUE(waitUntil([&] { return tab->cards().count() == 3; }));
  EXPECT_EQ(peer.sent("/role/create").at(0),
            (QJsonObject{{"name", "Zaalzet"},
                         {"scope", "location"},
                         {"locationId", 1},
                         {"permissions", QJsonArray{"zaalzet", "planning"}}}));
  EXPECT_EQ(roleIds(*tab), (std::vector<std::int64_t>{1, 2, 3}));

  std::unique_ptr<RoleDraft> everywhere(tab->newRole());
  everywhere->setName("Directie");
  // Index 1 is the cross-location scope; index 0, the default, is the current location.
  everywhere->setScopeIndex(1);
  peer.answer("/role/create", role(6, "Directie", RoleScope::crossLocation));
  tab->saveRole(everywhere.get());
  ASSERT_TRUE(answered("/role/create", 2));
  // A missing key would read as Undefined, which is not equal to Null, so this proves that
  // locationId is sent as an explicit null.
  EXPECT_EQ(peer.sent("/role/create").at(1)["locationId"], QJsonValue::Null);

  // The draft starts from the rights the role already has. Toggling "import" therefore sends the
  // full list {"receptie", "import"}, not just the difference.
  std::unique_ptr<RoleDraft> rights(tab->editPermissions(1));
  ASSERT_TRUE(rights);
  rights->toggle("import");
  Role edited = receptie;
  edited.permissions = {"receptie", "import"};
  peer.answer("/role/setPermissions", edited);
  tab->saveRole(rights.get());
  ASSERT_TRUE(waitUntil([&] { return tab->cards().records()[0].permissionLabels.size() == 2; }));
  EXPECT_EQ(peer.sent("/role/setPermissions").at(0),
            (QJsonObject{{"roleId", 1}, {"permissions", QJsonArray{"receptie", "import"}}}));

  Role notRequired = receptie;
  notRequired.requireSetupChecklistOverride = false;
  peer.answer("/role/setRequireSetupChecklistOverride", notRequired);
  // The choice index maps onto an optional bool: 0 sends null (no override), 1 sends true and 2
  // sends false. Here 2 goes out as false, and the answered role brings the card back to index 2.
  tab->setRoleChecklist(1, 2);
  ASSERT_TRUE(waitUntil([&] { return tab->cards().records()[0].checklistIndex == 2; }));
  EXPECT_EQ(peer.sent("/role/setRequireSetupChecklistOverride").at(0),
            (QJsonObject{{"roleId", 1}, {"override", false}}));
  tab->setRoleChecklist(1, 0);
  ASSERT_TRUE(answered("/role/setRequireSetupChecklistOverride", 2));
  EXPECT_EQ(peer.sent("/role/setRequireSetupChecklistOverride").at(1)["override"],
            QJsonValue::Null);
}

TEST_F(TabModelTest, AssigningSendsTheLocationOnlyForALocationRoleAndTheDaysOnlyWhenTemporary) {
  const auto tab = rolesTab();
  std::unique_ptr<AssignDraft> draft(tab->assignUser(1));
  ASSERT_TRUE(draft);
  EXPECT_TRUE(draft->temporaryOffered());
  // The choices are the users in list order, so index 1 is Bram, id 5.
  draft->setChosenIndex(1);
  draft->setTemporary(true);
  // Only the end day is filled in. The start day is left alone and has to go out as null, not as
  // today or an empty string.
  draft->setUntilDate("2026-12-31");
  UserRoleAssignment given{.id = 11,
                           .userId = 5,
                           .roleId = 1,
                           .locationId = 1,
                           .validUntil = makeDateTime(2026, 12, 31)};
  peer.answer("/userRoleAssignment/assign", given);
  tab->saveAssignment(draft.get());
  ASSERT_TRUE(waitUntil([&] { return tab->cards().records()[0].lines.size() == 2; }));
  const QJsonObject args = peer.sent("/userRoleAssignment/assign").at(0);
  EXPECT_EQ(args["userId"], 5);
  EXPECT_EQ(args["roleId"], 1);
  EXPECT_EQ(args["locationId"], 1) << "the current location";
  EXPECT_TRUE(args["validFrom"].isNull());
  EXPECT_TRUE(args["validUntil"].toString().startsWith("2026-12-31T00:00:00"))
      << "midnight UTC of the day";
  // The text is built from three sources: the user's label, the missing sign-in, and the
  // validUntil of the answered assignment written as day-month-year.
  EXPECT_EQ(tab->cards().records()[0].lines[1].text,
            "bram (bram@example.com) · nog niet ingelogd · tot 31-12-2026");

  std::unique_ptr<AssignDraft> everywhere(tab->assignUser(2));
  EXPECT_FALSE(everywhere->temporaryOffered());
  everywhere->setChosenIndex(0);
  // Beheer has no holders yet, because assignment 10 belongs to role 1. One line on the second
  // card therefore has to come from this answer.
  peer.answer("/userRoleAssignment/assign", UserRoleAssignment{.id = 12, .userId = 4, .roleId = 2});
  tab->saveAssignment(everywhere.get());
  ASSERT_TRUE(waitUntil([&] { return tab->cards().records()[1].lines.size() == 1; }));
  EXPECT_EQ(peer.sent("/userRoleAssignment/assign").at(1)["locationId"], QJsonValue::Null);

  // An empty answer names no assignment, so the model has to remove the one it was asked to
  // revoke. Of 10 and 11 on the first card, 11 stays.
  peer.answerNothing("/userRoleAssignment/revoke");
  tab->revoke(10);
  ASSERT_TRUE(waitUntil([&] { return tab->cards().records()[0].lines.size() == 1; }));
  EXPECT_EQ(peer.sent("/userRoleAssignment/revoke").at(0), (QJsonObject{{"assignmentId", 10}}));

  peer.answerNothing("/role/delete");
  // Deleting role 1 also has to drop assignment 11 from the model's own list, leaving only 12,
  // which belongs to role 2.
  tab->deleteRole(1);
  ASSERT_TRUE(waitUntil([&] { return tab->cards().count() == 1; }));
  EXPECT_TRUE(tab->assignments().size() == 1 && tab->assignments()[0].roleId == 2)
      << "its assignments went with it";
  // Successful actions are silent here; only a refusal would have put text in messages.
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(TabModelTest, RefusalsAreAnnouncedWithTheServersReasonAndTheListsStayAsTheyWere) {
  const auto tab = rolesTab();
  // A copy of the records, so that each later comparison covers every card and not just the count.
  const std::vector<RoleCard> before = tab->cards().records();
  // Each action is kept as a function, so that the loop can set the refusal for its path before
  // the call goes out.
  const struct {
    const char* path;
    std::function<void()> act;
  } cases[] = {
      {"/role/delete", [&] { tab->deleteRole(1); }},
      {"/userRoleAssignment/revoke", [&] { tab->revoke(10); }},
      {"/role/setRequireSetupChecklistOverride", [&] { tab->setRoleChecklist(1, 1); }},
      {"/appUser/setRequireSetupChecklistOverride", [&] { tab->setUserChecklist(4, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Without clearing, the message of the previous round would end the wait below before this
    // round's refusal had arrived.
    messages.clear();
    peer.refuse(c.path, "Je hebt geen rechten voor deze actie.", 403);
    c.act();
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList{"Actie mislukt: Je hebt geen rechten voor deze actie."});
    EXPECT_EQ(tab->cards().records(), before);
  }
  // The personal override belongs to the user, so the users list is checked on its own as well as
  // the role cards.
  EXPECT_EQ(tab->users()[0].requireSetupChecklistOverride, std::nullopt);
}

TEST_F(TabModelTest, InvitingReplacesTheKnownUserOrAppendsAndSaysSo) {
  const auto tab = rolesTab();
  std::unique_ptr<InviteDraft> draft(tab->inviteUser());
  ASSERT_TRUE(draft);
  // Both fields carry spaces that must be gone from the request, and the current location goes
  // along as locationId 1.
  draft->setName(" Eva Visser ");
  draft->setEmail(" eva@example.com ");
  peer.answer("/appUser/invite", user(6, "Eva Visser", false));
  tab->saveInvite(draft.get());
  ASSERT_TRUE(waitUntil([&] { return tab->users().size() == 3; }));
  EXPECT_EQ(peer.sent("/appUser/invite").at(0),
            (QJsonObject{{"name", "Eva Visser"}, {"email", "eva@example.com"}, {"locationId", 1}}));
  EXPECT_EQ(messages, QStringList{"Eva Visser aangemaakt — ken hieronder direct een rol toe."});

  // The same draft is saved again, but the answer now carries Bram's id 5. The id in the answer
  // decides: the entry at index 1 is replaced and the size stays 3.
  AppUser again = bram;
  again.name = "Bram Jansen";
  peer.answer("/appUser/invite", again);
  tab->saveInvite(draft.get());
  ASSERT_TRUE(waitUntil([&] { return tab->users()[1].name == "Bram Jansen"; }));
  EXPECT_EQ(tab->users().size(), 3u) << "the same user, replaced by id";

  AppUser always = anna;
  always.requireSetupChecklistOverride = true;
  peer.answer("/appUser/setRequireSetupChecklistOverride", always);
  EXPECT_EQ(tab->userChecklist(4)["title"], "Zet-checklist — anna");
  // Index 1 stands for true, the value in the prepared answer; the personal setting uses the same
  // indexes as the one on a role.
  tab->setUserChecklist(4, 1);
  ASSERT_TRUE(waitUntil([&] { return tab->userChecklist(4)["index"] == 1; }));
  // An id that is not in the list gives an empty map, not a default entry.
  EXPECT_TRUE(tab->userChecklist(99).isEmpty());
}

TEST_F(TabModelTest, AnAnswerForALocationTheTabLeftIsDropped) {
  const auto tab = rolesTab();
  peer.hold("/role/create");
  std::unique_ptr<RoleDraft> draft(tab->newRole());
  draft->setName("Zaalzet");
  peer.answer("/role/create", role(3, "Zaalzet"));
  tab->saveRole(draft.get());
  // The request must have left while location 1 was current; switching earlier would test
  // something else.
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/role/create") == 1; }));
  peer.answer("/role/forLocation", std::vector<Role>{role(7, "Keuken", RoleScope::location, 2)});
  page->chooseLocation(2);
  ASSERT_TRUE(waitUntil([&] { return roleIds(*tab) == std::vector<std::int64_t>{7}; }));
  peer.release("/role/create");
  // That nothing happens cannot be waited for, so the late answer gets 300 ms to arrive. Had it
  // been put in, role 3 would stand beside role 7.
  waitUntil([] { return false; }, 300);
  EXPECT_EQ(roleIds(*tab), std::vector<std::int64_t>{7});
}

TEST_F(TabModelTest, WhatTheCallerMayNotDoIsNotOffered) {
  // Replaces the superadmin access from SetUp with one right at location 2 only. It comes before
  // the tab is made, so the tab starts at location 1 without any right to manage.
  globals.setCurrentAccess(
      MyAccess{.locationPermissions = {{.locationId = 2, .permissions = {"instellingen"}}}});
  const auto tab = rolesTab();
  EXPECT_FALSE(tab->canManage()) << "no settings right at Amersfoort";
  EXPECT_EQ(tab->newRole(), nullptr);
  EXPECT_EQ(tab->inviteUser(), nullptr);
  page->chooseLocation(2);
  ASSERT_TRUE(waitUntil([&] { return tab->canManage(); }));
  std::unique_ptr<RoleDraft> draft(tab->newRole());
  EXPECT_EQ(draft->scopes(), QStringList{"Deze locatie"}) << "no cross-location roles";
  std::unique_ptr<RoleDraft> system(tab->editPermissions(2));
  EXPECT_TRUE(system) << "Beheer is no system role here";

  // The users are emptied only now, after the cards have loaded, and reload fetches again although
  // the location is unchanged.
  peer.answer("/appUser/list", std::vector<AppUser>{});
  tab->reload();
  ASSERT_TRUE(waitUntil([&] { return tab->users().empty() && !tab->loading(); }));
  messages.clear();
  // With nobody to choose from, no draft is made; the caller gets null and the user is told why.
  EXPECT_EQ(tab->assignUser(1), nullptr);
  EXPECT_EQ(messages, QStringList{"Nog geen gebruikers — maak er een aan met \"Nieuwe gebruiker "
                                  "aanmaken\", of wacht tot iemand voor het eerst inlogt."});
}

TEST_F(TabModelTest, UsersLoadTogetherAndTheirChipsFollowEachAnswer) {
  const auto tab = usersTab();
  ASSERT_EQ(tab->cards().count(), 2);
  EXPECT_EQ(tab->cards().records()[0].chips,
            (std::vector<AssignmentChip>{{10, "Receptie · Amersfoort"}}));
  EXPECT_TRUE(tab->cards().records()[1].chips.empty());

  // Here the user is fixed and the roles are the choices: index 0 is Receptie, index 1 is Beheer.
  std::unique_ptr<AssignDraft> draft(tab->assignRole(5));
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title(), "Rol toewijzen");
  // The period is filled in while a location role is chosen and then the choice moves to a
  // cross-location role. The start day entered earlier must not leak into the request, so
  // validFrom is expected to be null.
  draft->setChosenIndex(0);
  draft->setTemporary(true);
  draft->setFromDate("2026-12-20");
  draft->setChosenIndex(1);  // Beheer: no days
  peer.answer("/userRoleAssignment/assign", UserRoleAssignment{.id = 12, .userId = 5, .roleId = 2});
  tab->saveAssignment(draft.get());
  ASSERT_TRUE(waitUntil([&] { return tab->cards().records()[1].chips.size() == 1; }));
  EXPECT_EQ(peer.sent("/userRoleAssignment/assign").at(0),
            (QJsonObject{{"userId", 5},
                         {"roleId", 2},
                         {"locationId", QJsonValue::Null},
                         {"validFrom", QJsonValue::Null},
                         {"validUntil", QJsonValue::Null}}));
  EXPECT_EQ(tab->cards().records()[1].chips[0].label, "Beheer · alle locaties");

  std::unique_ptr<AssignDraft> located(tab->assignRole(5));
  located->setChosenIndex(0);
  peer.answer("/userRoleAssignment/assign",
              UserRoleAssignment{.id = 13, .userId = 5, .roleId = 1, .locationId = 1});
  tab->saveAssignment(located.get());
  ASSERT_TRUE(answered("/userRoleAssignment/assign", 2));
  EXPECT_EQ(peer.sent("/userRoleAssignment/assign").at(1)["locationId"], 1) << "the role's own";

  // The refused deletion must leave both cards, and since it concerns Anna, her card is still
  // there for the revoke at the end.
  peer.refuse("/appUser/delete", "Je kunt jezelf niet verwijderen.");
  tab->deleteUser(4, false);
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.back(), "Actie mislukt: Je kunt jezelf niet verwijderen.");
  EXPECT_EQ(tab->cards().count(), 2);

  peer.answerNothing("/appUser/delete");
  // Bram holds assignments 12 and 13 by now, and both must go with him. Assignment 10 is Anna's
  // and is revoked next.
  tab->deleteUser(5, false);
  ASSERT_TRUE(waitUntil([&] { return tab->cards().count() == 1; }));
  EXPECT_EQ(peer.sent("/appUser/delete").back(),
            (QJsonObject{{"userId", 5}, {"alsoDeleteZitadelAccount", false}}));
  EXPECT_TRUE(std::none_of(tab->assignments().begin(), tab->assignments().end(),
                           [](const UserRoleAssignment& a) { return a.userId == 5; }));

  peer.answerNothing("/userRoleAssignment/revoke");
  tab->revoke(10);
  ASSERT_TRUE(waitUntil([&] { return tab->cards().records()[0].chips.empty(); }));
  EXPECT_EQ(peer.calls("/appUser/list"), 1) << "patched, never reloaded";
}

}  // namespace
}  // namespace dzr::settings
