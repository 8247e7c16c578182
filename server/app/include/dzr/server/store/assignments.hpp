// The user_role_assignment table, read together with the roles it names.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

/// An assignment with what deciding who may see it needs.
struct AssignmentView {
  UserRoleAssignment assignment;
  std::optional<std::int64_t> locationId;  // its own, else its role's; none for cross-location
  RoleScope scope = RoleScope::location;
  bool superadmin = false;
};

/// A rights-giving row of one user: the role's scope and location, and one permission.
struct GrantRow {
  RoleScope scope = RoleScope::location;
  std::optional<std::int64_t> locationId;
  bool superadmin = false;
  std::optional<std::string> permission;  // none for a role without permissions
};

class Assignments {
 public:
  explicit Assignments(db::Transaction& tx) : tx_(tx) {}

  std::optional<UserRoleAssignment> find(std::int64_t id);
  /// By id.
  std::vector<AssignmentView> all();
  /// Those at the location and those of cross-location roles, by id.
  std::vector<AssignmentView> atLocation(std::int64_t locationId);

  std::int64_t create(std::int64_t userId, std::int64_t roleId,
                      std::optional<std::int64_t> locationId, std::optional<DateTime> validFrom,
                      std::optional<DateTime> validUntil);
  void remove(std::int64_t id);

  /// The user's grants by assignments in force on `day` (validFrom and validUntil inclusive).
  std::vector<GrantRow> grantsOn(std::int64_t userId, DateTime day);
  /// The checklist overrides of the roles the user holds at the location on `day`
  /// (cross-location roles included).
  std::vector<bool> checklistOverridesAt(std::int64_t userId, std::int64_t locationId,
                                         DateTime day);
  bool holdsSuperadmin(std::int64_t userId);
  /// Whether anybody holds the superadmin role, in force or not.
  bool anySuperadmin();
  /// Holders of the superadmin role in force on `day`, not counting assignment `except`.
  std::int64_t superadminsInForce(DateTime day, std::int64_t except);

 private:
  std::vector<AssignmentView> where(const std::string& condition, const db::Params& params);

  db::Transaction& tx_;
};

}  // namespace dzr::server::store
