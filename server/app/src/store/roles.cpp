/*
 * Reads and writes roles, their ordered permissions and their removal with what hangs on them.
 * Full roles come from where, which fetches the roles first and then adds the permissions from a
 * second query; kind answers just the scope, location and superadmin mark without that cost.
 * create makes a role without permissions, so setPermissions has to follow in the same transaction
 * if it should have some. Each statement runs on tx_.
 */
#include "dzr/server/store/roles.hpp"

#include <unordered_map>

#include "dzr/server/schema.hpp"

namespace dzr::server::store {

namespace {

// The table keeps its full name here because where uses one condition text in two queries, and
// both must know the columns as role.something.
constexpr const char* kSelect =
    "SELECT role.id, role.name, role.scope, role.location_id, role.is_system_role,"
    " role.is_hidden, role.require_setup_checklist_override FROM role";

// Leaves the permissions empty; where fills them in.
Role fromRow(const db::Row& row) {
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

}  // namespace

// The roles matching a condition on the role table, with their permissions (two queries).
std::vector<Role> Roles::where(const std::string& condition, const db::Params& params) {
  // Maps each role id to its position in the vector. Positions stay valid while the vector grows,
  // where pointers to its elements would not.
  std::vector<Role> roles;
  std::unordered_map<std::int64_t, std::size_t> index;
  for (const db::Row& row : tx_.query(std::string(kSelect) + condition +
                                          " ORDER BY role.scope DESC, lower(role.name), role.id",
                                      params)) {
    index[row.int64(0)] = roles.size();
    roles.push_back(fromRow(row));
  }
  // The same condition and parameters select the same roles again, so a condition may refer only
  // to the role table. Ordering by position returns the permissions in the order setPermissions
  // stored them.
  for (const db::Row& row : tx_.query("SELECT p.role_id, p.permission FROM role_permission p"
                                      " JOIN role ON role.id = p.role_id" +
                                          condition + " ORDER BY p.role_id, p.position",
                                      params)) {
    if (auto it = index.find(row.int64(0)); it != index.end()) {
      roles[it->second].permissions.push_back(row.text(1));
    }
  }
  return roles;
}

std::optional<RoleKind> Roles::kind(std::int64_t id) {
  const auto row =
      tx_.queryOptional("SELECT scope, location_id, system_key FROM role WHERE id = ?", {id});
  if (!row) return std::nullopt;
  return RoleKind{.scope = enumFromName<RoleScope>(row->text(0)),
                  .locationId = row->optionalInt64(1),
                  .superadmin = row->optionalText(2) == std::string(kSuperadminRoleKey)};
}

// For ids known to exist: a missing role is an error in the program here, while kind reports it as
// empty.
Role Roles::get(std::int64_t id) {
  auto roles = where(" WHERE role.id = ?", {id});
  if (roles.empty()) throw std::logic_error("role " + std::to_string(id) + " vanished");
  return std::move(roles.front());
}

std::vector<Role> Roles::all() {
  return where("", {});
}

std::vector<Role> Roles::forLocation(std::int64_t locationId) {
  return where(" WHERE role.location_id = ? OR role.scope = 'crossLocation'", {locationId});
}

std::int64_t Roles::superadminRoleId() {
  return tx_.queryOne("SELECT id FROM role WHERE system_key = ?", {std::string(kSuperadminRoleKey)})
      .int64(0);
}

bool Roles::nameTaken(std::optional<std::int64_t> locationId, const std::string& name) {
  return tx_
      .queryOptional(
          "SELECT id FROM role WHERE COALESCE(location_id, 0) = ? AND lower(name) = lower(?)",
          {locationId.value_or(0), name})
      .has_value();
}

std::int64_t Roles::create(const std::string& name, RoleScope scope,
                           std::optional<std::int64_t> locationId) {
  return tx_.insert("INSERT INTO role (name, scope, location_id) VALUES (?, ?, ?) RETURNING id",
                    {name, std::string(enumName(scope)), locationId});
}

// Replaces the whole list; the index becomes the position, so the order given is the order read
// back.
void Roles::setPermissions(std::int64_t id, const std::vector<std::string>& permissions) {
  tx_.execute("DELETE FROM role_permission WHERE role_id = ?", {id});
  for (std::size_t i = 0; i < permissions.size(); ++i) {
    tx_.execute("INSERT INTO role_permission (role_id, position, permission) VALUES (?, ?, ?)",
                {id, static_cast<std::int64_t>(i), permissions[i]});
  }
}

void Roles::setChecklistOverride(std::int64_t id, std::optional<bool> override) {
  tx_.execute("UPDATE role SET require_setup_checklist_override = ? WHERE id = ?", {override, id});
}

// Links are judged first, while quick_link_role still shows who carries them. When role 2 goes, a
// shared link held by role 2 alone is deleted, one held by roles 2 and 3 stays, and personal links
// are not touched.
void Roles::remove(std::int64_t id) {
  // A role-bound link that only this role carried would be seen by nobody.
  tx_.execute(
      "DELETE FROM quick_link WHERE user_id IS NULL AND id IN (SELECT quick_link_id FROM"
      " quick_link_role WHERE role_id = ?) AND id NOT IN (SELECT quick_link_id FROM"
      " quick_link_role WHERE role_id <> ?)",
      {id, id});
  // Assignments and permissions refer to the role, so they go before its own row.
  tx_.execute("DELETE FROM user_role_assignment WHERE role_id = ?", {id});
  tx_.execute("DELETE FROM role_permission WHERE role_id = ?", {id});
  tx_.execute("DELETE FROM role WHERE id = ?", {id});
}

}  // namespace dzr::server::store
