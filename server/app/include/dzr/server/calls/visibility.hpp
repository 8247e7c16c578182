// What of the people and their roles a caller may see. Without rights everywhere, a right
// held at one location gives no view into another.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "dzr/server/calls/call_context.hpp"
#include "dzr/server/store/assignments.hpp"

namespace dzr::server {

/// Assignments of the superadmin role only for the superadmin; without rights everywhere, only
/// those at the caller's locations and of cross-location roles.
std::vector<UserRoleAssignment> visibleAssignments(CallContext& ctx,
                                                   std::vector<store::AssignmentView> views);

/// Who the caller may see in full. Without rights everywhere: themselves, users with no role
/// yet (invited or just signed in, for any administrator to take on), and users holding a role
/// at one of the caller's locations or a cross-location role. Of anyone else only the name
/// shows.
class UserVisibility {
 public:
  explicit UserVisibility(CallContext& ctx);

  bool full(std::int64_t userId) const;
  /// Whether the user holds a role where the caller holds the method's rights.
  bool holdsRoleNear(std::int64_t userId) const;
  /// The user as the caller may see them. Whether someone signed in stays visible (an empty
  /// subject), so that nobody reads "not signed in yet" into a withheld one.
  AppUser shown(AppUser user) const;

 private:
  bool everywhere_;
  std::int64_t self_;
  std::set<std::int64_t> withRole_;
  std::set<std::int64_t> near_;
};

}  // namespace dzr::server
