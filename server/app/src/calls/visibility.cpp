#include "dzr/server/calls/visibility.hpp"

namespace dzr::server {

std::vector<UserRoleAssignment> visibleAssignments(CallContext& ctx,
                                                   std::vector<store::AssignmentView> views) {
  const bool everywhere = ctx.seesEverywhere();
  const std::set<std::int64_t> locations = ctx.locationsWithRule();
  std::vector<UserRoleAssignment> out;
  for (store::AssignmentView& view : views) {
    if (view.superadmin && !ctx.access().superadmin) continue;
    if (!everywhere && view.locationId && !locations.contains(*view.locationId)) continue;
    out.push_back(std::move(view.assignment));
  }
  return out;
}

UserVisibility::UserVisibility(CallContext& ctx)
    : everywhere_(ctx.seesEverywhere()), self_(ctx.userId()) {
  if (everywhere_) return;
  const std::set<std::int64_t> locations = ctx.locationsWithRule();
  for (const store::AssignmentView& view : store::Assignments(ctx.tx).all()) {
    const std::int64_t userId = view.assignment.userId;
    withRole_.insert(userId);
    if ((view.scope == RoleScope::crossLocation && !view.superadmin) ||
        (view.locationId && locations.contains(*view.locationId))) {
      near_.insert(userId);
    }
  }
}

bool UserVisibility::full(std::int64_t userId) const {
  return everywhere_ || userId == self_ || !withRole_.contains(userId) || near_.contains(userId);
}

bool UserVisibility::holdsRoleNear(std::int64_t userId) const {
  return everywhere_ || near_.contains(userId);
}

AppUser UserVisibility::shown(AppUser user) const {
  if (!full(*user.id)) {
    user.email.clear();
    if (user.zitadelSubjectId) user.zitadelSubjectId = std::string();
  }
  return user;
}

}  // namespace dzr::server
