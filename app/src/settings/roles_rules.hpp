#pragma once
// The rules of the roles and users tabs: the nine permission keys in their fixed order with
// their Dutch labels, the keys a role grants after its chips were switched, the lines of an
// assignment (its user, its period, its role and location), the three-way setup-checklist
// setting, and which administration actions the signed-in user may take at all.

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

// ---- Assignments ------------------------------------------------------------------------------

/// "Anna de Vries (anna@example.com)", with " · nog niet ingelogd" before the first sign-in;
/// "Onbekende gebruiker" for an id not among `users`.
QString userLine(const std::vector<AppUser>& users, std::int64_t userId);
/// The period behind the user: "", " · tijdelijk (01-03-2026 t/m 31-03-2026)", " · vanaf …",
/// " · tot …".
QString validityLabel(const UserRoleAssignment& assignment);

/// A location by name: "onbekende locatie" without an id, "locatie #<id>" for one not among
/// `locations` (an archived one).
QString locationLabel(const std::vector<Location>& locations, std::optional<std::int64_t> id);
/// "Receptie · Zeist", "Beheer · alle locaties (tijdelijk)": the role, where it applies (the
/// assignment's location, else the role's own), and whether it is temporary.
QString assignmentLabel(const UserRoleAssignment& assignment, const Role& role,
                        const std::vector<Location>& locations);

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

/// A chip on a user card: one role the user holds somewhere.
struct AssignmentChip {
  std::int64_t assignmentId = 0;
  QString label;
  bool operator==(const AssignmentChip&) const = default;
};

/// A user card of the users tab.
struct UserCard {
  std::int64_t userId = 0;
  QString name;
  /// The address, with " · nog niet ingelogd" before the first sign-in.
  QString subtitle;
  std::vector<AssignmentChip> chips;
  /// Not the signed-in user, whom the server never lets delete themselves.
  bool deletable = true;
  bool operator==(const UserCard&) const = default;
};

/// One card per user in the users' order; the chips in the assignments' order, without those
/// of a role that is not loaded. self: the signed-in user's id.
std::vector<UserCard> userCards(const std::vector<AppUser>& users, const std::vector<Role>& roles,
                                const std::vector<UserRoleAssignment>& assignments,
                                const std::vector<Location>& locations,
                                std::optional<std::int64_t> self = std::nullopt);

/// "Anna de Vries (anna@example.com) verwijderen? …": the delete dialog's question.
QString deleteUserQuestion(const AppUser& user);

// ---- What the signed-in user may do ------------------------------------------------------------

/// The settings right at every location (or superadmin): needed for cross-location roles.
bool managesEverywhere(const std::optional<MyAccess>& access);
/// The settings right at this location, or everywhere: needed to make roles and invite users
/// there.
bool managesAt(const std::optional<MyAccess>& access, std::optional<std::int64_t> locationId);

}  // namespace dzr::settings
