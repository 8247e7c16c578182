// The lines of a role given to a user, case by case: its period, and its role where it applies
// (with unknown and archived locations). Then the assignment draft: the days it sends and when.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "access_records.hpp"
#include "common/local_date.hpp"
#include "settings/common/assign_draft.hpp"
#include "settings/common/assignment_rules.hpp"

namespace dzr::settings {
namespace {

using test_records::assignment;
using test_records::role;

// Checks the label functions on hand-made assignments, then walks assignment drafts through
// choosing, switching Tijdelijk on and picking days. The labels depend on their arguments alone,
// while the draft keeps its state between calls, so the order of its steps matters. Today's date
// is passed in, which keeps the picker's range the same on any day the test runs.
TEST(AssignmentRules, ValidityLabelsNameTheDaysThereAre) {
  const DateTime from = makeDateTime(2026, 3, 1);
  const DateTime until = makeDateTime(2026, 3, 31);
  const struct {
    std::optional<DateTime> from, until;
    // The label brings its own leading separator and is empty without days, so it can be put
    // straight after other text.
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

TEST(AssignmentRules, AssignmentLabelsNameTheRoleWhereItAppliesAndWhetherItIsTemporary) {
  const std::vector<Location> locations{{.id = 1, .name = "Zeist", .active = true},
                                        {.id = 2, .name = "Amersfoort", .active = true}};
  const Role receptie = role(1, "Receptie", RoleScope::location, 1);
  // A location role without a location, for the case where neither the role nor the assignment
  // names one.
  const Role orphan = role(3, "Oud", RoleScope::location, std::nullopt);
  const Role beheer = role(2, "Beheer", RoleScope::crossLocation);
  UserRoleAssignment temporaryEverywhere = assignment(4, 1, 2, std::nullopt);
  // A start day alone is enough for the label to say "(tijdelijk)"; no end day is set.
  temporaryEverywhere.validFrom = makeDateTime(2026, 3, 1);
  // The assignment's own location wins over the role's: location 2 gives Amersfoort although the
  // role belongs to 1. Without one, the role's location 1 gives Zeist. Location 7 is not in the
  // list, so its number is shown instead of a name.
  const struct {
    const char* what;
    UserRoleAssignment assignment;
    // A reference, so the roles above must outlive this table.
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

TEST(AssignDraft, AssignSendsDaysOnlyWhileTemporaryIsOfferedAndOn) {
  const QDate today(2026, 12, 16);
  const std::vector<AssignDraft::Choice> roles{
      {.id = 1, .title = "Receptie", .subtitle = "Locatiegebonden", .allowsTemporary = true},
      {.id = 2, .title = "Beheer", .subtitle = "Alle locaties", .allowsTemporary = false}};
  AssignDraft draft("Rol toewijzen", 4, roles, false, today);
  EXPECT_FALSE(draft.canSave());
  EXPECT_FALSE(draft.temporaryOffered()) << "nothing chosen yet";
  // The picker opens on today and reaches one year to either side.
  EXPECT_EQ(draft.pickerStart(), "2026-12-16");
  EXPECT_EQ(draft.pickerFirst(), "2025-12-16");
  EXPECT_EQ(draft.pickerLast(), "2027-12-16");

  draft.setChosenIndex(0);
  EXPECT_TRUE(draft.temporaryOffered());
  // Days may be picked while Tijdelijk is off. The draft stores them and shows them in its texts,
  // but validFrom() stays empty until the switch is on.
  draft.setFromDate("2026-12-20");
  draft.setUntilDate("2026-12-01");
  EXPECT_EQ(draft.validFrom(), std::nullopt) << "Tijdelijk is still off";
  EXPECT_EQ(draft.fromText(), "Vanaf 20-12-2026");
  EXPECT_EQ(draft.untilText(), "Tot 01-12-2026");
  draft.setTemporary(true);
  // The draft does not compare the two days: 20 December as start and 1 December as end both come
  // out unchanged.
  EXPECT_EQ(draft.validFrom(), makeDateTime(2026, 12, 20)) << "a start after the end is sent";
  EXPECT_EQ(draft.validUntil(), makeDateTime(2026, 12, 1));

  // This role does not allow temporary assignments, so the days are held back without being
  // cleared. Going back to the first role brings them out again.
  draft.setChosenIndex(1);
  EXPECT_EQ(draft.chosenId(), 2);
  EXPECT_FALSE(draft.temporaryOffered());
  EXPECT_EQ(draft.validFrom(), std::nullopt) << "a cross-location role sends no days";
  draft.setChosenIndex(0);
  EXPECT_TRUE(draft.temporary()) << "kept while switching between roles";
  EXPECT_EQ(draft.validUntil(), makeDateTime(2026, 12, 1));

  // The fourth argument is true here and false for the draft above, which is why Tijdelijk is
  // offered with nothing chosen yet.
  AssignDraft onlyUntil("Gebruiker toewijzen", 1, {{.id = 4, .allowsTemporary = true}}, true,
                        today);
  EXPECT_TRUE(onlyUntil.temporaryOffered()) << "a location role: offered before a choice";
  EXPECT_EQ(onlyUntil.fromText(), "Geldig vanaf — kies datum");
  onlyUntil.setTemporary(true);
  onlyUntil.setUntilDate("2026-12-31");
  // Each day stands on its own: an end without a start is sent as just an end.
  EXPECT_EQ(onlyUntil.validFrom(), std::nullopt);
  EXPECT_EQ(onlyUntil.validUntil(), makeDateTime(2026, 12, 31));
}

}  // namespace
}  // namespace dzr::settings
