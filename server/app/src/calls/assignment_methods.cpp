/*
 * Answers the calls that list, assign and revoke the roles of users. Both listings go through
 * visibleAssignments, and both writes pass authorizeRole before they change anything. After a
 * write, assignmentChanged reports it twice: for the location and for the user whose access it
 * touches.
 */
#include <chrono>

#include "dzr/server/calls/methods.hpp"
#include "dzr/server/calls/visibility.hpp"
#include "dzr/server/store/users.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

namespace {

// A calendar day travels as midnight UTC; whatever time came with it is dropped.
std::optional<DateTime> calendarDay(const std::optional<DateTime>& value) {
  if (!value) return std::nullopt;
  return std::chrono::floor<std::chrono::days>(*value);
}

// Both ends count and a missing end is open: valid from the 3rd until the 5th is in force on the
// 3rd, 4th and 5th. `day` must be a midnight, as noon on the 5th would already compare as later
// than validUntil.
bool inForceOn(const UserRoleAssignment& assignment, DateTime day) {
  return (!assignment.validFrom || *assignment.validFrom <= day) &&
         (!assignment.validUntil || *assignment.validUntil >= day);
}

void assignmentChanged(CallContext& ctx, std::optional<std::int64_t> locationId,
                       std::int64_t userId) {
  ctx.changed(locationId);
  ctx.accessChanged(userId);
}

}  // namespace

void registerAssignmentMethods(CallService& calls) {
  using namespace api::userRoleAssignment;

  calls.read<all>([](CallContext& ctx, const all&) {
    return visibleAssignments(ctx, store::Assignments(ctx.tx).all());
  });

  // Assignments at the location, and those of cross-location roles.
  calls.read<forLocation>([](CallContext& ctx, const forLocation& args) {
    authorizedLocation(ctx, args.locationId);
    return visibleAssignments(ctx, store::Assignments(ctx.tx).atLocation(args.locationId));
  });

  calls.write<assign>([](CallContext& ctx, const assign& args) {
    const store::RoleKind role = authorizeRole(ctx, args.roleId);
    if (!store::Users(ctx.tx).find(args.userId)) throw AppError(refusal::kUserNotFound);
    std::optional<std::int64_t> locationId;
    if (role.scope == RoleScope::location) {
      // Without a location in the call the role's own is taken; a given one must equal it. For a
      // role of location 2, the call may name 2 or nothing, and 3 is refused.
      locationId = args.locationId ? args.locationId : role.locationId;
      if (locationId != role.locationId) {
        throw AppError("Deze rol hoort bij een andere locatie.");
      }
    } else if (args.locationId) {
      throw AppError("Een locatie-overstijgende rol geldt op alle locaties.");
    }
    const auto from = calendarDay(args.validFrom);
    const auto until = calendarDay(args.validUntil);
    // Compared after the times are dropped, so a start and end on the same day make a valid period
    // of one day.
    if (from && until && *from > *until) throw AppError(refusal::kStartAfterEnd);
    store::Assignments assignments(ctx.tx);
    const std::int64_t id = assignments.create(args.userId, args.roleId, locationId, from, until);
    assignmentChanged(ctx, locationId, args.userId);
    return *assignments.find(id);
  });

  calls.write<revoke>([](CallContext& ctx, const revoke& args) {
    store::Assignments assignments(ctx.tx);
    const auto assignment = assignments.find(args.assignmentId);
    // The next line dereferences the assignment, so this relies on notFound not returning.
    if (!assignment) ctx.notFound(refusal::kAssignmentNotFound);
    const store::RoleKind role = authorizeRole(ctx, assignment->roleId);
    // Only assignments in force count: an expired or future one keeps nobody in charge.
    const DateTime today = venueToday();
    // The count runs before the removal, so the id of this assignment goes along to leave it out;
    // zero then means that no other superadmin is in force today.
    if (role.superadmin && inForceOn(*assignment, today) &&
        assignments.superadminsInForce(today, args.assignmentId) == 0) {
      throw AppError("De laatste superadmin kan niet worden ingetrokken.");
    }
    assignments.remove(args.assignmentId);
    assignmentChanged(ctx, assignment->locationId ? assignment->locationId : role.locationId,
                      assignment->userId);
  });
}

}  // namespace dzr::server
