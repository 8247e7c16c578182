// The rules of the roles tab, case by case: labels in the fixed order, the keys a role keeps
// after editing, the three-way checklist setting, the lines under a role card (with unknown
// users), and who may make roles where. Then the new-role and new-user drafts: what they send
// and when they may be confirmed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "access_records.hpp"
#include "common/local_date.hpp"
#include "settings/roles/invite_draft.hpp"
#include "settings/roles/role_draft.hpp"
#include "settings/roles/roles_rules.hpp"

namespace dzr::settings {
namespace {

using test_records::assignment;
using test_records::role;
using test_records::user;

using Keys = std::vector<std::string>;

// Compares all labels as one list, in the order permissionKeys() gives its keys, so a key added,
// dropped or moved fails here just as a changed label does.
TEST(RolesRules, PermissionsAreOfferedInTheFixedOrderWithTheirLabels) {
  QStringList labels;
  for (const std::string& key : permissionKeys()) labels << permissionLabel(key);
  EXPECT_EQ(labels, (QStringList{"Receptie", "Zalen", "Zalen controleren", "Maaltijd",
                                 "Dozenagenda", "Voorwerpen", "Dagverslag/MOD", "Import",
                                 "Instellingen", "Planning bewerken"}));
  EXPECT_EQ(permissionLabel("beheer"), "beheer") << "an unknown key reads as itself";
}

// In each row switchedOn lists the switching on in order of time, with repeats, and on holds the
// keys that are on at the end. What is sent has the keys of on, but not their order: first the
// role's original keys in their old places, then the new ones by their last switching on. With
// import, receptie, import switched on and no original keys, the result is receptie, import.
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

// The pairs are checked both ways, index from value and value from index, so the two functions
// must stay each other's inverse for 0, 1 and 2.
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
  // The indices just outside 0 to 2 read as absent, so a chip row without a valid choice sets
  // neither true nor false.
  EXPECT_EQ(triStateValue(-1), std::nullopt);
  EXPECT_EQ(triStateValue(3), std::nullopt);
}

TEST(RolesRules, RoleCardsListTheirHoldersAndOfferEditingOnlyForOwnRoles) {
  Role receptie = role(1, "Receptie");
  receptie.permissions = {"receptie", "planning", "beheer"};
  // An override of false is a value of its own and not the same as no override: it must come out
  // as checklist index 2, where an absent one would give 0.
  receptie.requireSetupChecklistOverride = false;
  Role beheer = role(2, "Beheer", RoleScope::crossLocation);
  beheer.isSystemRole = true;
  UserRoleAssignment temporary = assignment(11, 5, 1);
  // The end date returns in the expected line as "tot 31-03-2026", day first.
  temporary.validUntil = makeDateTime(2026, 3, 31);
  // User 4 holds both roles, so assignment 12 must show up on the second card only. Assignment 13
  // points to user 99, who is not in the list of users.
  const std::vector<UserRoleAssignment> assignments{
      assignment(10, 4, 1), assignment(12, 4, 2, std::nullopt), temporary, assignment(13, 99, 1)};
  const std::vector<AppUser> users{user(4, "anna"), user(5, "bram", false)};

  const auto cards = roleCards({receptie, beheer}, assignments, users);
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].title, "Receptie");
  EXPECT_TRUE(cards[0].editable);
  // The key "beheer" has no label, yet it stays in the list as its raw text instead of being
  // dropped.
  EXPECT_EQ(cards[0].permissionLabels, (QStringList{"Receptie", "Planning bewerken", "beheer"}));
  EXPECT_EQ(cards[0].checklistIndex, 2);
  // The lines follow the order of the assignments: 10, 11, 13. The unknown user still gets a line
  // with the assignment and user ids, only the name is replaced.
  EXPECT_EQ(cards[0].lines,
            (std::vector<AssignmentLine>{
                {10, 4, "anna (anna@example.com)"},
                {11, 5, "bram (bram@example.com) · nog niet ingelogd · tot 31-03-2026"},
                {13, 99, "Onbekende gebruiker"}}));
  EXPECT_EQ(cards[1].title, "Beheer (locatie-overstijgend)");
  EXPECT_FALSE(cards[1].editable);
  EXPECT_EQ(cards[1].lines, (std::vector<AssignmentLine>{{12, 4, "anna (anna@example.com)"}}));
}

// Three questions are asked of each access: everywhere, at location 1 and at location 2. The right
// held across locations answers all three with yes, the right held at location 1 only the second.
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

TEST(RoleDraft, NewRoleNeedsANameAndSendsTheKeysInTheOrderSwitchedOn) {
  // The argument decides whether the scope across locations is offered; with true the draft has
  // two scopes and still starts at the first.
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
  // The keys go out in the order of switching on, although "Receptie" comes before "Planning
  // bewerken" in the list of labels.
  draft.toggle("planning");
  draft.toggle("receptie");
  EXPECT_EQ(draft.permissions(), (Keys{"planning", "receptie"}));
  draft.setScopeIndex(1);
  EXPECT_EQ(draft.scope(), RoleScope::crossLocation);

  RoleDraft here(false);
  EXPECT_EQ(here.scopes(), QStringList{"Deze locatie"}) << "not offered without the right";
  // Index 1 has no entry in a list of one scope, so choosing it leaves the draft at this location.
  here.setScopeIndex(1);
  EXPECT_EQ(here.scope(), RoleScope::location);
}

TEST(InviteDraft, InviteNeedsANameAndAnAddress) {
  const struct {
    const char *name, *email;
    bool canSave;
  } cases[] = {{"", "", false},
               {"Eva", " ", false},
               {"  ", "eva@example.com", false},
               {" Eva Visser ", " eva.visser@example.com ", true}};
  // Each row gets a fresh draft, so nothing typed for one row can help the next. Both fields must
  // hold more than spaces.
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
