/*
 * Turns roles, assignments and access records into what the roles tab shows, sends and allows. The
 * functions share no state except a key list built once. kPermissions is the common source: its
 * order becomes the order of the chips, and its labels name the keys on chips and cards. Both
 * access checks look for the same key, and managesAt() asks managesEverywhere() first.
 */
#include "settings/roles/roles_rules.hpp"

#include <algorithm>

#include "dzr/protocol/permissions.hpp"
#include "settings/common/assignment_rules.hpp"

namespace dzr::settings {

namespace {

constexpr const char* kSettings = "instellingen";

bool contains(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

QString text(const std::string& value) {
  return QString::fromStdString(value);
}

}  // namespace

// Built at the first call and kept for the program's life, so the returned reference stays valid.
const std::vector<std::string>& permissionKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    for (const Permission& p : kPermissions) out.emplace_back(p.key);
    return out;
  }();
  return keys;
}

// A key missing from kPermissions is shown as the key itself rather than left out.
QString permissionLabel(const std::string& key) {
  for (const Permission& p : kPermissions) {
    if (p.key == key) return QString::fromUtf8(p.label.data(), static_cast<qsizetype>(p.label.size()));
  }
  return text(key);
}

// Original a, b with c, d, c switched on and a, c, d on at the end gives a, d, c: b is off, and
// the second c removes the first before being added again. An original key switched off and on
// again keeps its old place, because the second loop skips it. Duplicates in original are sent
// once.
std::vector<std::string> permissionsAfterEditing(const std::vector<std::string>& original,
                                                 const std::vector<std::string>& switchedOn,
                                                 const std::vector<std::string>& on) {
  std::vector<std::string> out;
  for (const std::string& key : original) {
    if (contains(on, key) && !contains(out, key)) out.push_back(key);
  }
  // The last time a key was switched on decides its place.
  const auto ownKeys = static_cast<std::ptrdiff_t>(out.size());
  for (const std::string& key : switchedOn) {
    if (contains(original, key) || !contains(on, key)) continue;
    // Starts after the role's own keys, which this step must not move.
    out.erase(std::remove(out.begin() + ownKeys, out.end(), key), out.end());
    out.push_back(key);
  }
  return out;
}

int triStateIndex(std::optional<bool> value) {
  if (!value) return 0;
  return *value ? 1 : 2;
}

// The inverse of triStateIndex(): 0 is no value, 1 true, 2 false. Other indexes also count as no
// value.
std::optional<bool> triStateValue(int index) {
  if (index == 1) return true;
  if (index == 2) return false;
  return std::nullopt;
}

// Cards follow the order of roles, and lines that of assignments. A role or assignment without an
// id is skipped, since the card and its lines need those ids.
std::vector<RoleCard> roleCards(const std::vector<Role>& roles,
                                const std::vector<UserRoleAssignment>& assignments,
                                const std::vector<AppUser>& users) {
  std::vector<RoleCard> cards;
  for (const Role& role : roles) {
    if (!role.id) continue;
    RoleCard card{.roleId = *role.id,
                  .title = text(role.name),
                  .editable = !role.isSystemRole,
                  .checklistIndex = triStateIndex(role.requireSetupChecklistOverride)};
    if (role.scope == RoleScope::crossLocation)
      card.title += QStringLiteral(" (locatie-overstijgend)");
    for (const std::string& key : role.permissions) card.permissionLabels << permissionLabel(key);
    for (const UserRoleAssignment& assignment : assignments) {
      if (assignment.roleId != *role.id || !assignment.id) continue;
      card.lines.push_back(
          {.assignmentId = *assignment.id,
           .userId = assignment.userId,
           .text = userLine(users, assignment.userId) + validityLabel(assignment)});
    }
    cards.push_back(std::move(card));
  }
  return cards;
}

bool managesEverywhere(const std::optional<MyAccess>& access) {
  return access && (access->superadmin || contains(access->crossLocationPermissions, kSettings));
}

bool managesAt(const std::optional<MyAccess>& access, std::optional<std::int64_t> locationId) {
  // Asked before the location is looked at, so someone who manages everywhere passes even without
  // a location. For others, missing access or a missing location means no.
  if (managesEverywhere(access)) return true;
  if (!access || !locationId) return false;
  return std::any_of(access->locationPermissions.begin(), access->locationPermissions.end(),
                     [&](const LocationPermissionSet& set) {
                       return set.locationId == *locationId && contains(set.permissions, kSettings);
                     });
}

}  // namespace dzr::settings
