// Roles, assignments and users as the rights tabs' tests make them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dzr/protocol/protocol.hpp"

namespace dzr::settings::test_records {

inline Role role(std::int64_t id, const std::string& name, RoleScope scope = RoleScope::location,
                 std::optional<std::int64_t> locationId = 1) {
  Role r;
  r.id = id;
  r.name = name;
  r.scope = scope;
  r.locationId = scope == RoleScope::location ? locationId : std::nullopt;
  return r;
}

inline UserRoleAssignment assignment(std::int64_t id, std::int64_t userId, std::int64_t roleId,
                                     std::optional<std::int64_t> locationId = 1) {
  return {.id = id, .userId = userId, .roleId = roleId, .locationId = locationId};
}

/// Signed in at least once unless told otherwise.
inline AppUser user(std::int64_t id, const std::string& name, bool signedIn = true) {
  AppUser u{.id = id, .name = name, .email = name + "@example.com"};
  if (signedIn) u.zitadelSubjectId = "sub-" + name;
  return u;
}

}  // namespace dzr::settings::test_records
