#pragma once
// The rules of the roles tab: the nine permission keys in their fixed order with their Dutch
// labels, the keys a role grants after its chips were switched, the three-way setup-checklist
// setting, the role cards, and which administration actions the signed-in user may take at all.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "dzr/protocol/models.hpp"

namespace dzr::settings {

// ---- Permissions ------------------------------------------------------------------------------

/// The nine keys, in the order every chip row offers them.
const std::vector<std::string>& permissionKeys();
/// "Receptie", "Zalen", … "Planning bewerken"; any other key reads as itself.
QString permissionLabel(const std::string& key);

/// The keys a role grants after editing: its own keys that are still on, in its order, then the
/// keys switched on in the dialog, in the order they were switched on. `switchedOn` lists every
/// key as it was switched on (a key switched off and on again counts from its last time).
std::vector<std::string> permissionsAfterEditing(const std::vector<std::string>& original,
                                                 const std::vector<std::string>& switchedOn,
                                                 const std::vector<std::string>& on);

// ---- The setup-checklist setting --------------------------------------------------------------

/// The chips of a three-way setting, in their order: absent, true, false.
int triStateIndex(std::optional<bool> value);
/// The value of chip `index`; out of range reads as absent.
std::optional<bool> triStateValue(int index);

// ---- The cards -------------------------------------------------------------------------------

/// A row under a role card: the user and the period.
struct AssignmentLine {
  std::int64_t assignmentId = 0;
  std::int64_t userId = 0;
  QString text;
  bool operator==(const AssignmentLine&) const = default;
};

/// A role card of the roles tab.
struct RoleCard {
  std::int64_t roleId = 0;
  /// The name, with " (locatie-overstijgend)" for a cross-location role.
  QString title;
  /// Not a system role: its permissions, checklist setting and deletion are offered.
  bool editable = false;
  /// The permission labels in the role's order.
  QStringList permissionLabels;
  int checklistIndex = 0;
  std::vector<AssignmentLine> lines;
  bool operator==(const RoleCard&) const = default;
};

/// One card per role in the roles' order, each with the assignments of that role in theirs.
std::vector<RoleCard> roleCards(const std::vector<Role>& roles,
                                const std::vector<UserRoleAssignment>& assignments,
                                const std::vector<AppUser>& users);

// ---- What the signed-in user may do ------------------------------------------------------------

/// The settings right at every location (or superadmin): needed for cross-location roles.
bool managesEverywhere(const std::optional<MyAccess>& access);
/// The settings right at this location, or everywhere: needed to make roles and invite users
/// there.
bool managesAt(const std::optional<MyAccess>& access, std::optional<std::int64_t> locationId);

}  // namespace dzr::settings
