// The role and role_permission tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

/// What deciding the rights over a role needs to know of it.
struct RoleKind {
  RoleScope scope = RoleScope::location;
  std::optional<std::int64_t> locationId;
  bool superadmin = false;  // the system role that makes its holders superadmin
};

class Roles {
 public:
  explicit Roles(db::Transaction& tx) : tx_(tx) {}

  std::optional<RoleKind> kind(std::int64_t id);
  /// A role known to exist, with its permissions.
  Role get(std::int64_t id);
  /// Cross-location roles first, then by name.
  std::vector<Role> all();
  /// The location's own roles and the cross-location ones.
  std::vector<Role> forLocation(std::int64_t locationId);
  std::int64_t superadminRoleId();

  /// Whether a role of that location (none: cross-location) has this name, ignoring case.
  bool nameTaken(std::optional<std::int64_t> locationId, const std::string& name);
  std::int64_t create(const std::string& name, RoleScope scope,
                      std::optional<std::int64_t> locationId);
  void setPermissions(std::int64_t id, const std::vector<std::string>& permissions);
  void setChecklistOverride(std::int64_t id, std::optional<bool> override);
  /// With its permissions and assignments, and the quick links only it carried.
  void remove(std::int64_t id);

 private:
  std::vector<Role> where(const std::string& condition, const db::Params& params);

  db::Transaction& tx_;
};

}  // namespace dzr::server::store
