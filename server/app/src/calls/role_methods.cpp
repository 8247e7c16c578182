/*
 * Lists, creates, edits and deletes roles. Both reads pass their result through visible(). Changes
 * to an existing role start at editableRole, which checks the caller's rights and refuses system
 * roles, and whose result supplies the old values for the log. After the store is written, logRole
 * records the change and roleChanged tells the live streams, asking for a new check of rights when
 * permissions were set or the role was deleted.
 */
#include <algorithm>
#include <iterator>
#include <set>

#include "dzr/server/calls/change_log.hpp"
#include "dzr/server/calls/methods.hpp"

namespace dzr::server {

namespace {

// Roles the caller may see: hidden ones only for the superadmin; without rights everywhere,
// only the cross-location roles and those of the caller's locations.
std::vector<Role> visible(CallContext& ctx, std::vector<Role> roles) {
  const bool everywhere = ctx.seesEverywhere();
  const std::set<std::int64_t> locations = ctx.locationsWithRule();
  // For a caller whose only location is 3, a role of location 4 goes, while one of location 3 or
  // without a location stays. A hidden role goes in either case unless the caller is superadmin,
  // even with rights everywhere.
  std::erase_if(roles, [&](const Role& role) {
    return (role.isHidden && !ctx.access().superadmin) ||
           (!everywhere && role.locationId && !locations.contains(*role.locationId));
  });
  return roles;
}

// One unknown key refuses the whole list. Repeats are dropped and the first place kept, so a, b, a
// becomes a, b. The count is checked on the list as sent, before the search for repeats, whose
// work grows with the square of the length.
std::vector<std::string> checkedPermissions(const std::vector<std::string>& permissions) {
  checkCount("rechten", permissions.size());
  std::vector<std::string> out;
  for (const std::string& key : permissions) {
    if (!isPermissionKey(key)) throw AppError("Onbekend recht: " + key);
    if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
  }
  return out;
}

// Records a change of the role, at its location (none for a cross-location role).
void logRole(CallContext& ctx, const Role& role, std::string summary,
             std::optional<std::string> field = {}, std::optional<std::string> before = {},
             std::optional<std::string> after = {}) {
  // The id is dereferenced unchecked, so pass a role read from the store.
  logChange(ctx, Change{.locationId = role.locationId,
                        .entityType = kRoleEntity,
                        .entityId = *role.id,
                        .summary = std::move(summary),
                        .field = std::move(field),
                        .before = std::move(before),
                        .after = std::move(after)});
}

// Sorted, so that the same rights in another order compare equal.
std::vector<std::string> sorted(std::vector<std::string> keys) {
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::string joined(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& key : keys) out += (out.empty() ? "" : ", ") + key;
  return out;
}

// "Rechten van Receptie: toegevoegd dagverslag; verwijderd receptie".
std::string permissionsSummary(const Role& role, const std::vector<std::string>& before,
                               const std::vector<std::string>& after) {
  // Both lists must be sorted already, since set_difference relies on it. Before a, b and after b,
  // c gives c as added and a as removed.
  std::vector<std::string> added, removed;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                      std::back_inserter(removed));
  std::string out = "Rechten van " + role.name + ":";
  if (!added.empty()) out += " toegevoegd " + joined(added);
  if (!added.empty() && !removed.empty()) out += ";";
  if (!removed.empty()) out += " verwijderd " + joined(removed);
  return out;
}

// Live streams of the role's location (or of all) reload; when what the role grants changed,
// the open streams of its holders are checked against their rights again.
void roleChanged(CallContext& ctx, std::optional<std::int64_t> locationId, bool rightsChanged) {
  ctx.changed(locationId);
  if (rightsChanged) ctx.accessChangedForEveryone();
}

// A role the caller may edit: not one the system maintains.
Role editableRole(CallContext& ctx, std::int64_t roleId) {
  // Rights come first, so that a caller without them is not told whether this is a system role.
  authorizeRole(ctx, roleId);
  Role role = store::Roles(ctx.tx).get(roleId);
  if (role.isSystemRole) throw AppError("Een systeemrol kan niet worden gewijzigd.");
  return role;
}

}  // namespace

void registerRoleMethods(CallService& calls) {
  using namespace api::role;

  calls.read<all>(
      [](CallContext& ctx, const all&) { return visible(ctx, store::Roles(ctx.tx).all()); });

  // The location's own roles and the cross-location ones.
  calls.read<forLocation>([](CallContext& ctx, const forLocation& args) {
    authorizedLocation(ctx, args.locationId);
    return visible(ctx, store::Roles(ctx.tx).forLocation(args.locationId));
  });

  calls.write<create>([](CallContext& ctx, const create& args) {
    const std::string name =
        requiredText("Naam", TextKind::name, args.name, refusal::kEmptyRoleName);
    std::optional<std::int64_t> locationId;
    // A location role needs a location and rights there. For another scope a location sent along
    // is ignored: locationId stays empty for the name check, the stored role and the announcement.
    if (args.scope == RoleScope::location) {
      if (!args.locationId) throw AppError("Een locatierol hoort bij een locatie.");
      authorizedLocation(ctx, *args.locationId);
      locationId = args.locationId;
    } else {
      ctx.authorizeEverywhere();
    }
    const auto permissions = checkedPermissions(args.permissions);
    store::Roles roles(ctx.tx);
    // Names are compared within the same location, or among the roles without one. Two calls that
    // both pass this check meet the database's unique index, for which forUniqueViolation has the
    // same wording.
    if (roles.nameTaken(locationId, name)) throw AppError(refusal::kRoleExists);
    const std::int64_t id = roles.create(name, args.scope, locationId);
    roles.setPermissions(id, permissions);
    // Read back because the log entry needs the new id and the reply should show the role as
    // stored.
    const Role role = roles.get(id);
    logRole(ctx, role,
            "Rol aangemaakt: " + role.name +
                (permissions.empty() ? "" : " (rechten: " + joined(sorted(permissions)) + ")"));
    roleChanged(ctx, locationId, false);  // nobody holds it yet
    return role;
  });

  calls.write<setPermissions>([](CallContext& ctx, const setPermissions& args) {
    const Role before = editableRole(ctx, args.roleId);
    // The argument is evaluated before the call, so an unknown key throws while the old
    // permissions are still in place.
    store::Roles(ctx.tx).setPermissions(args.roleId, checkedPermissions(args.permissions));
    const Role after = store::Roles(ctx.tx).get(args.roleId);
    // The order serves permissionsSummary and also keeps the logged values independent of how the
    // client listed the rights.
    const auto was = sorted(before.permissions);
    const auto is = sorted(after.permissions);
    logRole(ctx, after, permissionsSummary(after, was, is), "permissions", wireText(was),
            wireText(is));
    roleChanged(ctx, before.locationId, true);
    return after;
  });

  calls.write<setRequireSetupChecklistOverride>(
      [](CallContext& ctx, const setRequireSetupChecklistOverride& args) {
        const Role before = editableRole(ctx, args.roleId);
        store::Roles(ctx.tx).setChecklistOverride(args.roleId, args.override);
        const Role after = store::Roles(ctx.tx).get(args.roleId);
        logRole(ctx, after,
                "Zetchecklist voor " + after.name + ": " +
                    checklistOverrideText(before.requireSetupChecklistOverride) + " → " +
                    checklistOverrideText(after.requireSetupChecklistOverride),
                "requireSetupChecklistOverride", wireText(before.requireSetupChecklistOverride),
                wireText(after.requireSetupChecklistOverride));
        // The override is not treated as a change of rights, so the location's screens reload but
        // the holders' open streams are not checked again.
        roleChanged(ctx, before.locationId, false);
        return after;
      });

  calls.write<delete_>([](CallContext& ctx, const delete_& args) {
    // Loaded before the removal: the log entry and the announcement still need its name, id and
    // location afterwards.
    const Role role = editableRole(ctx, args.roleId);
    store::Roles(ctx.tx).remove(args.roleId);
    logRole(ctx, role, "Rol verwijderd: " + role.name);
    // Holders lose what the role granted, hence the new check of their open streams.
    roleChanged(ctx, role.locationId, true);
  });
}

}  // namespace dzr::server
