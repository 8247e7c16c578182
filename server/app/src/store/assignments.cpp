/*
 * Stores which user holds which role, and answers what those assignments grant. Listing goes
 * through one shared query in where(), while the permission and superadmin questions have their
 * own SQL joining the role table. A location set on the assignment takes precedence over the
 * role's own, and a missing start or end date leaves that side open. Some queries look only at
 * assignments in force on a given day and others ignore the dates, so check which kind a caller
 * needs.
 */
#include "dzr/server/store/assignments.hpp"

#include <chrono>

#include "dzr/server/schema.hpp"
#include "dzr/server/store/sql_values.hpp"

namespace dzr::server::store {

namespace {

// Columns are read by position: 0 to 5 are the assignment itself, used by assignmentFromRow, and 6
// to 8 are the effective location, scope and system key, used by where().
constexpr const char* kSelect =
    "SELECT a.id, a.user_id, a.role_id, a.location_id, a.valid_from, a.valid_until,"
    " COALESCE(a.location_id, r.location_id), r.scope, r.system_key"
    " FROM user_role_assignment a JOIN role r ON r.id = a.role_id";

// Assignments in force on the day (the day as a parameter, twice).
constexpr const char* kInForce =
    " AND (a.valid_from IS NULL OR a.valid_from <= ?) AND (a.valid_until IS NULL OR "
    "a.valid_until >= ?)";

UserRoleAssignment assignmentFromRow(const db::Row& row) {
  return UserRoleAssignment{
      .id = row.int64(0),
      .userId = row.int64(1),
      .roleId = row.int64(2),
      .locationId = row.optionalInt64(3),
      .validFrom = optionalDateTime(row, 4),
      .validUntil = optionalDateTime(row, 5),
  };
}

// A role without a system key gives nullopt, which compares unequal to the string.
bool isSuperadminKey(const std::optional<std::string>& key) {
  return key == std::string(kSuperadminRoleKey);
}

}  // namespace

// The condition is pasted into the SQL as it stands, so it must be fixed text that starts with "
// WHERE", or be empty; values belong in params.
std::vector<AssignmentView> Assignments::where(const std::string& condition,
                                               const db::Params& params) {
  std::vector<AssignmentView> out;
  for (const db::Row& row :
       tx_.query(std::string(kSelect) + condition + " ORDER BY a.id", params)) {
    out.push_back({.assignment = assignmentFromRow(row),
                   .locationId = row.optionalInt64(6),
                   .scope = enumFromName<RoleScope>(row.text(7)),
                   .superadmin = isSuperadminKey(row.optionalText(8))});
  }
  return out;
}

std::optional<UserRoleAssignment> Assignments::find(std::int64_t id) {
  auto found = where(" WHERE a.id = ?", {id});
  if (found.empty()) return std::nullopt;
  return found.front().assignment;
}

std::vector<AssignmentView> Assignments::all() {
  return where("", {});
}

// Roles with cross-location scope count at each location. Validity dates are not checked, so
// expired and future assignments are listed too.
std::vector<AssignmentView> Assignments::atLocation(std::int64_t locationId) {
  return where(" WHERE COALESCE(a.location_id, r.location_id) = ? OR r.scope = 'crossLocation'",
               {locationId});
}

std::int64_t Assignments::create(std::int64_t userId, std::int64_t roleId,
                                 std::optional<std::int64_t> locationId,
                                 std::optional<DateTime> validFrom,
                                 std::optional<DateTime> validUntil) {
  // A null location makes the queries fall back to the role's location through COALESCE.
  return tx_.insert(
      "INSERT INTO user_role_assignment (user_id, role_id, location_id, valid_from, valid_until)"
      " VALUES (?, ?, ?, ?, ?) RETURNING id",
      {userId, roleId, locationId, optionalMicros(validFrom), optionalMicros(validUntil)});
}

void Assignments::remove(std::int64_t id) {
  tx_.execute("DELETE FROM user_role_assignment WHERE id = ?", {id});
}

// Gives one row per assignment and permission, not one per assignment. The LEFT JOIN keeps a role
// without permissions, as a single row with no permission, so that its scope and superadmin flag
// are still seen: roles with three and zero permissions give four rows. kInForce begins with "
// AND" and takes the day twice, so it must follow a WHERE and its values come last. Both date
// bounds are inclusive.
std::vector<GrantRow> Assignments::grantsOn(std::int64_t userId, DateTime day) {
  std::vector<GrantRow> out;
  for (const db::Row& row :
       tx_.query(std::string("SELECT r.scope, COALESCE(a.location_id, r.location_id),"
                             " r.system_key, p.permission FROM user_role_assignment a"
                             " JOIN role r ON r.id = a.role_id"
                             " LEFT JOIN role_permission p ON p.role_id = r.id"
                             " WHERE a.user_id = ?") +
                     kInForce,
                 {userId, micros(day), micros(day)})) {
    out.push_back({.scope = enumFromName<RoleScope>(row.text(0)),
                   .locationId = row.optionalInt64(1),
                   .superadmin = isSuperadminKey(row.optionalText(2)),
                   .permission = row.optionalText(3)});
  }
  return out;
}

// Roles that leave the override NULL are skipped, so an empty result means no applicable role
// decides. DISTINCT merges roles that agree; when both true and false come back, the caller has to
// settle it.
std::vector<bool> Assignments::checklistOverridesAt(std::int64_t userId, std::int64_t locationId,
                                                    DateTime day) {
  std::vector<bool> out;
  for (const db::Row& row : tx_.query(
           std::string("SELECT DISTINCT r.require_setup_checklist_override"
                       " FROM user_role_assignment a JOIN role r ON r.id = a.role_id"
                       " WHERE a.user_id = ? AND r.require_setup_checklist_override IS NOT NULL"
                       " AND (r.scope = 'crossLocation' OR"
                       " COALESCE(a.location_id, r.location_id) = ?)") +
               kInForce,
           {userId, locationId, micros(day), micros(day)})) {
    out.push_back(row.boolean(0));
  }
  return out;
}

// Dates are ignored here and in anySuperadmin: an expired or future assignment still counts.
bool Assignments::holdsSuperadmin(std::int64_t userId) {
  return tx_
      .queryOptional(
          "SELECT a.id FROM user_role_assignment a JOIN role r ON r.id = a.role_id"
          " WHERE a.user_id = ? AND r.system_key = ?",
          {userId, std::string(kSuperadminRoleKey)})
      .has_value();
}

bool Assignments::anySuperadmin() {
  return tx_
      .queryOptional(
          "SELECT a.id FROM user_role_assignment a JOIN role r ON r.id = a.role_id"
          " WHERE r.system_key = ?",
          {std::string(kSuperadminRoleKey)})
      .has_value();
}

// Counts users, not assignments, while leaving out the one assignment `except`. If a user holds
// superadmin through assignments 5 and 9, leaving out 5 still counts that user; a result of 0
// means nobody else would be in force that day.
std::int64_t Assignments::superadminsInForce(DateTime day, std::int64_t except) {
  return tx_
      .queryOne(std::string("SELECT COUNT(DISTINCT a.user_id) FROM user_role_assignment a"
                            " JOIN role r ON r.id = a.role_id"
                            " WHERE r.system_key = ? AND a.id <> ?") +
                    kInForce,
                {std::string(kSuperadminRoleKey), except, micros(day), micros(day)})
      .int64(0);
}

}  // namespace dzr::server::store
