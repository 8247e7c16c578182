#include <algorithm>
#include <set>
#include <unordered_map>

#include "app/src/calls/methods.hpp"
#include "app/src/schema.hpp"

namespace dzr::server {

namespace {

constexpr const char* kRoleColumns =
    "role.id, role.name, role.scope, role.location_id, role.is_system_role, role.is_hidden,"
    " role.require_setup_checklist_override";

Role roleFromRow(const db::Row& row) {
  return Role{
      .id = row.int64(0),
      .name = row.text(1),
      .scope = enumFromName<RoleScope>(row.text(2)),
      .locationId = row.optionalInt64(3),
      .isSystemRole = row.boolean(4),
      .isHidden = row.boolean(5),
      .requireSetupChecklistOverride = row.optionalBoolean(6),
  };
}

// The roles matching a condition on the role table, with their permissions (two queries).
std::vector<Role> queryRoles(db::Transaction& tx, const std::string& condition,
                             const db::Params& params) {
  std::vector<Role> roles;
  std::unordered_map<std::int64_t, std::size_t> index;
  for (const db::Row& row :
       tx.query(std::string("SELECT ") + kRoleColumns + " FROM role" + condition +
                    " ORDER BY role.scope DESC, lower(role.name), role.id",
                params)) {
    index[row.int64(0)] = roles.size();
    roles.push_back(roleFromRow(row));
  }
  for (const db::Row& row : tx.query("SELECT p.role_id, p.permission FROM role_permission p"
                                     " JOIN role ON role.id = p.role_id" +
                                         condition + " ORDER BY p.role_id, p.position",
                                     params)) {
    if (auto it = index.find(row.int64(0)); it != index.end()) {
      roles[it->second].permissions.push_back(row.text(1));
    }
  }
  return roles;
}

// Roles the caller may see: hidden ones only for the superadmin; without rights everywhere,
// only the cross-location roles and those of the caller's locations.
std::vector<Role> rolesWhere(CallContext& ctx, const std::string& condition,
                             const db::Params& params = {}) {
  const bool everywhere = ctx.seesEverywhere();
  const std::set<std::int64_t> locations = ctx.locationsWithRule();
  std::vector<Role> out;
  for (Role& role : queryRoles(ctx.tx, condition, params)) {
    if (role.isHidden && !ctx.access().superadmin) continue;
    if (!everywhere && role.locationId && !locations.contains(*role.locationId)) continue;
    out.push_back(std::move(role));
  }
  return out;
}

std::vector<std::string> checkedPermissions(const std::vector<std::string>& permissions) {
  std::vector<std::string> out;
  for (const std::string& key : permissions) {
    if (!isPermissionKey(key)) throw AppError("Onbekend recht: " + key);
    if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
  }
  return out;
}

void writePermissions(db::Transaction& tx, std::int64_t roleId,
                      const std::vector<std::string>& permissions) {
  tx.execute("DELETE FROM role_permission WHERE role_id = ?", {roleId});
  for (std::size_t i = 0; i < permissions.size(); ++i) {
    tx.execute("INSERT INTO role_permission (role_id, position, permission) VALUES (?, ?, ?)",
               {roleId, static_cast<std::int64_t>(i), permissions[i]});
  }
}

// Live streams of the location (or of all) reload, and those of the role's holders are
// checked against their rights again.
void roleChanged(CallContext& ctx, const Role& role) {
  if (role.locationId) {
    ctx.changed(*role.locationId);
  } else {
    ctx.changedEverywhere();
  }
  ctx.accessChangedForEveryone();
}

// A role the caller may edit: not one the system maintains.
Role editableRole(CallContext& ctx, std::int64_t roleId) {
  Role role = authorizedRole(ctx, roleId);
  if (role.isSystemRole) throw AppError("Een systeemrol kan niet worden gewijzigd.");
  return role;
}

}  // namespace

Role loadRole(db::Transaction& tx, std::int64_t roleId) {
  auto roles = queryRoles(tx, " WHERE role.id = ?", {roleId});
  if (roles.empty()) throw std::logic_error("role " + std::to_string(roleId) + " vanished");
  return std::move(roles.front());
}

bool isSuperadminRole(db::Transaction& tx, std::int64_t roleId) {
  const auto row = tx.queryOptional("SELECT system_key FROM role WHERE id = ?", {roleId});
  return row && row->optionalText(0) == std::string(kSuperadminRoleKey);
}

Role authorizedRole(CallContext& ctx, std::int64_t roleId) {
  const auto row = ctx.tx.queryOptional(
      "SELECT scope, location_id, system_key FROM role WHERE id = ?", {roleId});
  if (!row) ctx.notFound("Rol niet gevonden.");
  if (row->optionalText(2) == std::string(kSuperadminRoleKey)) {
    ctx.requireSuperadmin();
  } else if (const auto locationId = row->optionalInt64(1);
             row->text(0) == "crossLocation" || !locationId) {
    ctx.authorizeEverywhere();
  } else {
    ctx.authorizeAt(*locationId);
  }
  return loadRole(ctx.tx, roleId);
}

void registerRoleMethods(CallService& calls) {
  using namespace api::role;

  calls.read<all>([](CallContext& ctx, const all&) { return rolesWhere(ctx, ""); });

  // The location's own roles and the cross-location ones.
  calls.read<forLocation>([](CallContext& ctx, const forLocation& args) {
    authorizedLocation(ctx, args.locationId);
    return rolesWhere(ctx, " WHERE role.location_id = ? OR role.scope = 'crossLocation'",
                      {args.locationId});
  });

  calls.write<create>([](CallContext& ctx, const create& args) {
    const std::string name = trimmed(args.name);
    if (name.empty()) throw AppError("De naam van een rol mag niet leeg zijn.");
    std::optional<std::int64_t> locationId;
    if (args.scope == RoleScope::location) {
      if (!args.locationId) throw AppError("Een locatierol hoort bij een locatie.");
      authorizedLocation(ctx, *args.locationId);
      locationId = args.locationId;
    } else {
      ctx.authorizeEverywhere();
    }
    const auto permissions = checkedPermissions(args.permissions);
    const bool clash = ctx.tx
                           .queryOptional(
                               "SELECT id FROM role WHERE COALESCE(location_id, 0) = ? AND "
                               "lower(name) = lower(?)",
                               {locationId.value_or(0), name})
                           .has_value();
    if (clash) throw AppError("Er bestaat al een rol met deze naam.");
    const std::int64_t id =
        ctx.tx.insert("INSERT INTO role (name, scope, location_id) VALUES (?, ?, ?) RETURNING id",
                      {name, std::string(enumName(args.scope)), locationId});
    writePermissions(ctx.tx, id, permissions);
    Role role = loadRole(ctx.tx, id);
    roleChanged(ctx, role);
    return role;
  });

  calls.write<setPermissions>([](CallContext& ctx, const setPermissions& args) {
    const Role before = editableRole(ctx, args.roleId);
    writePermissions(ctx.tx, args.roleId, checkedPermissions(args.permissions));
    roleChanged(ctx, before);
    return loadRole(ctx.tx, args.roleId);
  });

  calls.write<setRequireSetupChecklistOverride>(
      [](CallContext& ctx, const setRequireSetupChecklistOverride& args) {
        const Role before = editableRole(ctx, args.roleId);
        ctx.tx.execute("UPDATE role SET require_setup_checklist_override = ? WHERE id = ?",
                       {args.override, args.roleId});
        roleChanged(ctx, before);
        return loadRole(ctx.tx, args.roleId);
      });

  calls.write<delete_>([](CallContext& ctx, const delete_& args) {
    const Role role = editableRole(ctx, args.roleId);
    ctx.tx.execute("DELETE FROM user_role_assignment WHERE role_id = ?", {args.roleId});
    ctx.tx.execute("DELETE FROM role_permission WHERE role_id = ?", {args.roleId});
    ctx.tx.execute("DELETE FROM role WHERE id = ?", {args.roleId});
    roleChanged(ctx, role);
  });
}

}  // namespace dzr::server
