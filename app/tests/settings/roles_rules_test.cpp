// The rules of the roles and users tabs, case by case: labels in the fixed order, the keys a
// role keeps after editing, the three-way checklist setting, the lines under a role card and
// the chips on a user card (with unknown users, unknown and archived locations), and who may
// make roles where. Then the dialogs' drafts: what they send and when they may be confirmed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/local_date.hpp"
#include "settings/role_drafts.hpp"
#include "settings/roles_rules.hpp"

namespace dzr::settings {
namespace {

using Keys = std::vector<std::string>;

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

TEST(RolesRules, PermissionsAreOfferedInTheFixedOrderWithTheirLabels) {
  QStringList labels;
  for (const std::string& key : permissionKeys()) labels << permissionLabel(key);
  EXPECT_EQ(labels, (QStringList{"Receptie", "Zalen", "Maaltijd", "Dozenagenda", "Voorwerpen",
                                 "Dagverslag/MOD", "Import", "Instellingen", "Planning bewerken"}));
  EXPECT_EQ(permissionLabel("beheer"), "beheer") << "an unknown key reads as itself";
}

TEST(RolesRules, EditedPermissionsKeepTheRolesOrderThenTheOrderSwitchedOn) {
  const struct {
    const char* what;
    Keys original, switchedOn, on, sent;
  } cases[] = {
      {"untouched",
       {"planning", "receptie"},
       {},
       {"planning", "receptie"},
       {"planning", "receptie"}},
      {"new keys follow in the order switched on",
       {"planning", "receptie"},
       {"voorwerpen", "import"},
       {"planning", "receptie", "voorwerpen", "import"},
       {"planning", "receptie", "voorwerpen", "import"}},
      {"a key switched off leaves", {"planning", "receptie"}, {}, {"receptie"}, {"receptie"}},
      {"an own key switched off and on again keeps its place",
       {"planning", "receptie"},
       {"planning"},
       {"receptie", "planning"},
       {"planning", "receptie"}},
      {"a new key switched on, off and on counts from its last time",
       {},
       {"import", "receptie", "import"},
       {"receptie", "import"},
       {"receptie", "import"}},
      {"a new key switched on and off again is not sent",
       {"receptie"},
       {"import"},
       {"receptie"},
       {"receptie"}},
      {"a new role without any key", {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(permissionsAfterEditing(c.original, c.switchedOn, c.on), c.sent);
  }
}

TEST(RolesRules, TriStateChipsStandForAbsentTrueAndFalse) {
  const struct {
    std::optional<bool> value;
    int index;
  } cases[] = {{std::nullopt, 0}, {true, 1}, {false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(triStateIndex(c.value), c.index);
    EXPECT_EQ(triStateValue(c.index), c.value);
  }
  EXPECT_EQ(triStateValue(-1), std::nullopt);
  EXPECT_EQ(triStateValue(3), std::nullopt);
}

TEST(RolesRules, ValidityLabelsNameTheDaysThereAre) {
  const DateTime from = makeDateTime(2026, 3, 1);
  const DateTime until = makeDateTime(2026, 3, 31);
  const struct {
    std::optional<DateTime> from, until;
    const char* label;
  } cases[] = {
      {std::nullopt, std::nullopt, ""},
      {from, until, " · tijdelijk (01-03-2026 t/m 31-03-2026)"},
      {from, std::nullopt, " · vanaf 01-03-2026"},
      {std::nullopt, until, " · tot 31-03-2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    UserRoleAssignment a = assignment(1, 1, 1);
    a.validFrom = c.from;
    a.validUntil = c.until;
    EXPECT_EQ(validityLabel(a), c.label);
  }
}

TEST(RolesRules, RoleCardsListTheirHoldersAndOfferEditingOnlyForOwnRoles) {
  Role receptie = role(1, "Receptie");
  receptie.permissions = {"receptie", "planning", "beheer"};
  receptie.requireSetupChecklistOverride = false;
  Role beheer = role(2, "Beheer", RoleScope::crossLocation);
  beheer.isSystemRole = true;
  UserRoleAssignment temporary = assignment(11, 5, 1);
  temporary.validUntil = makeDateTime(2026, 3, 31);
  const std::vector<UserRoleAssignment> assignments{
      assignment(10, 4, 1), assignment(12, 4, 2, std::nullopt), temporary, assignment(13, 99, 1)};
  const std::vector<AppUser> users{user(4, "anna"), user(5, "bram", false)};

  const auto cards = roleCards({receptie, beheer}, assignments, users);
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].title, "Receptie");
  EXPECT_TRUE(cards[0].editable);
  EXPECT_EQ(cards[0].permissionLabels, (QStringList{"Receptie", "Planning bewerken", "beheer"}));
  EXPECT_EQ(cards[0].checklistIndex, 2);
  EXPECT_EQ(cards[0].lines,
            (std::vector<AssignmentLine>{
                {10, 4, "anna (anna@example.com)"},
                {11, 5, "bram (bram@example.com) · nog niet ingelogd · tot 31-03-2026"},
                {13, 99, "Onbekende gebruiker"}}));
  EXPECT_EQ(cards[1].title, "Beheer (locatie-overstijgend)");
  EXPECT_FALSE(cards[1].editable);
  EXPECT_EQ(cards[1].lines, (std::vector<AssignmentLine>{{12, 4, "anna (anna@example.com)"}}));
}

TEST(RolesRules, AssignmentLabelsNameTheRoleWhereItAppliesAndWhetherItIsTemporary) {
  const std::vector<Location> locations{{.id = 1, .name = "Zeist", .active = true},
                                        {.id = 2, .name = "Amersfoort", .active = true}};
  const Role receptie = role(1, "Receptie", RoleScope::location, 1);
  const Role orphan = role(3, "Oud", RoleScope::location, std::nullopt);
  const Role beheer = role(2, "Beheer", RoleScope::crossLocation);
  UserRoleAssignment temporaryEverywhere = assignment(4, 1, 2, std::nullopt);
  temporaryEverywhere.validFrom = makeDateTime(2026, 3, 1);
  const struct {
    const char* what;
    UserRoleAssignment assignment;
    const Role& role;
    const char* label;
  } cases[] = {
      {"at its own location", assignment(1, 1, 1, 2), receptie, "Receptie · Amersfoort"},
      {"without its own location: the role's", assignment(1, 1, 1, std::nullopt), receptie,
       "Receptie · Zeist"},
      {"at an archived location", assignment(1, 1, 1, 7), receptie, "Receptie · locatie #7"},
      {"no location anywhere", assignment(1, 1, 3, std::nullopt), orphan,
       "Oud · onbekende locatie"},
      {"a temporary cross-location one", temporaryEverywhere, beheer,
       "Beheer · alle locaties (tijdelijk)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(assignmentLabel(c.assignment, c.role, locations), c.label);
  }
}

TEST(RolesRules, UserCardsSkipAssignmentsOfRolesNotLoadedAndOfferNoDeletingOneself) {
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

TEST(RolesRules, RolesAreMadeWhereTheCallerHoldsTheSettingsRight) {
  const MyAccess superadmin{.superadmin = true};
  const MyAccess everywhere{.crossLocationPermissions = {"instellingen"}};
  const MyAccess atZeist{
      .locationPermissions = {{.locationId = 1, .permissions = {"instellingen"}}}};
  const MyAccess receptionOnly{.crossLocationPermissions = {"receptie"}};
  const struct {
    const char* who;
    std::optional<MyAccess> access;
    bool everywhere, atOne, atTwo;
  } cases[] = {
      {"superadmin", superadmin, true, true, true},
      {"settings everywhere", everywhere, true, true, true},
      {"settings at one location", atZeist, false, true, false},
      {"other rights only", receptionOnly, false, false, false},
      {"nobody signed in", std::nullopt, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    EXPECT_EQ(managesEverywhere(c.access), c.everywhere);
    EXPECT_EQ(managesAt(c.access, 1), c.atOne);
    EXPECT_EQ(managesAt(c.access, 2), c.atTwo);
  }
}

// ---- The drafts -------------------------------------------------------------------------------

TEST(RoleDrafts, NewRoleNeedsANameAndSendsTheKeysInTheOrderSwitchedOn) {
  RoleDraft draft(true);
  EXPECT_EQ(draft.title(), "Nieuwe rol");
  EXPECT_EQ(draft.scopes(), (QStringList{"Deze locatie", "Locatie-overstijgend"}));
  EXPECT_EQ(draft.scope(), RoleScope::location);
  EXPECT_FALSE(draft.canSave());
  draft.setName("   ");
  EXPECT_FALSE(draft.canSave()) << "spaces are no name";
  draft.setName("  Receptie  ");
  EXPECT_TRUE(draft.canSave()) << "a role may be made without any right";
  EXPECT_EQ(draft.trimmedName(), "Receptie");
  draft.toggle("planning");
  draft.toggle("receptie");
  EXPECT_EQ(draft.permissions(), (Keys{"planning", "receptie"}));
  draft.setScopeIndex(1);
  EXPECT_EQ(draft.scope(), RoleScope::crossLocation);

  RoleDraft here(false);
  EXPECT_EQ(here.scopes(), QStringList{"Deze locatie"}) << "not offered without the right";
  here.setScopeIndex(1);
  EXPECT_EQ(here.scope(), RoleScope::location);
}

TEST(RoleDrafts, AssignSendsDaysOnlyWhileTemporaryIsOfferedAndOn) {
  const QDate today(2026, 12, 16);
  const std::vector<AssignDraft::Choice> roles{
      {.id = 1, .title = "Receptie", .subtitle = "Locatiegebonden", .allowsTemporary = true},
      {.id = 2, .title = "Beheer", .subtitle = "Alle locaties", .allowsTemporary = false}};
  AssignDraft draft("Rol toewijzen", 4, roles, false, today);
  EXPECT_FALSE(draft.canSave());
  EXPECT_FALSE(draft.temporaryOffered()) << "nothing chosen yet";
  EXPECT_EQ(draft.pickerStart(), "2026-12-16");
  EXPECT_EQ(draft.pickerFirst(), "2025-12-16");
  EXPECT_EQ(draft.pickerLast(), "2027-12-16");

  draft.setChosenIndex(0);
  EXPECT_TRUE(draft.temporaryOffered());
  draft.setFromDate("2026-12-20");
  draft.setUntilDate("2026-12-01");
  EXPECT_EQ(draft.validFrom(), std::nullopt) << "Tijdelijk is still off";
  EXPECT_EQ(draft.fromText(), "Vanaf 20-12-2026");
  EXPECT_EQ(draft.untilText(), "Tot 01-12-2026");
  draft.setTemporary(true);
  EXPECT_EQ(draft.validFrom(), makeDateTime(2026, 12, 20)) << "a start after the end is sent";
  EXPECT_EQ(draft.validUntil(), makeDateTime(2026, 12, 1));

  draft.setChosenIndex(1);
  EXPECT_EQ(draft.chosenId(), 2);
  EXPECT_FALSE(draft.temporaryOffered());
  EXPECT_EQ(draft.validFrom(), std::nullopt) << "a cross-location role sends no days";
  draft.setChosenIndex(0);
  EXPECT_TRUE(draft.temporary()) << "kept while switching between roles";
  EXPECT_EQ(draft.validUntil(), makeDateTime(2026, 12, 1));

  AssignDraft onlyUntil("Gebruiker toewijzen", 1, {{.id = 4, .allowsTemporary = true}}, true,
                        today);
  EXPECT_TRUE(onlyUntil.temporaryOffered()) << "a location role: offered before a choice";
  EXPECT_EQ(onlyUntil.fromText(), "Geldig vanaf — kies datum");
  onlyUntil.setTemporary(true);
  onlyUntil.setUntilDate("2026-12-31");
  EXPECT_EQ(onlyUntil.validFrom(), std::nullopt);
  EXPECT_EQ(onlyUntil.validUntil(), makeDateTime(2026, 12, 31));
}

TEST(RoleDrafts, InviteNeedsANameAndAnAddress) {
  const struct {
    const char *name, *email;
    bool canSave;
  } cases[] = {{"", "", false},
               {"Eva", " ", false},
               {"  ", "eva@example.com", false},
               {" Eva Visser ", " eva.visser@example.com ", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "|" + c.email);
    InviteDraft draft;
    draft.setName(c.name);
    draft.setEmail(c.email);
    EXPECT_EQ(draft.canSave(), c.canSave);
  }
  InviteDraft draft;
  draft.setName(" Eva Visser ");
  draft.setEmail(" eva.visser@example.com ");
  EXPECT_EQ(draft.trimmedName(), "Eva Visser");
  EXPECT_EQ(draft.trimmedEmail(), "eva.visser@example.com");
}

}  // namespace
}  // namespace dzr::settings
