/*
 * Registers the calls that list, give and take back the roles of users. The lists pass through the
 * visibility filter, and both writes authorize the role before they change anything. A write then
 * goes through the same steps: change the assignment, log it under the user, and report the
 * location and the user's access as changed. Validity periods are whole days, compared at
 * midnight.
 */
#include <chrono>

#include "dzr/server/calls/box_and_found.hpp"
#include "dzr/server/calls/change_log.hpp"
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

// Both end days count, and a missing one leaves that side open: a period of 01-02 up to 28-02
// holds on 28-02 but not on 01-03. This needs `day` at midnight, since a later time on the last
// day would already fall outside.
bool inForceOn(const UserRoleAssignment& assignment, DateTime day) {
  return (!assignment.validFrom || *assignment.validFrom <= day) &&
         (!assignment.validUntil || *assignment.validUntil >= day);
}

// " (van 01-02-2027 t/m 28-02-2027)", or nothing for an assignment without end dates.
std::string periodText(const UserRoleAssignment& assignment) {
  // The leading space lets the text follow a name directly. With one end set only that half
  // appears, as in " (van 01-02-2027)" or " (t/m 28-02-2027)".
  if (!assignment.validFrom && !assignment.validUntil) return "";
  std::string out = " (";
  if (assignment.validFrom) out += "van " + dutchDateText(*assignment.validFrom);
  if (assignment.validFrom && assignment.validUntil) out += " ";
  if (assignment.validUntil) out += "t/m " + dutchDateText(*assignment.validUntil);
  return out + ")";
}

// Records an assignment given or taken back as a change of its user, at the assignment's
// location (none for a cross-location role).
void logAssignment(CallContext& ctx, const UserRoleAssignment& assignment,
                   std::optional<std::int64_t> locationId, bool given) {
  const std::string role = store::Roles(ctx.tx).get(assignment.roleId).name;
  const auto user = store::Users(ctx.tx).find(assignment.userId);
  // The entry is still written when the user can't be found, with the id in place of the name, as
  // in "#12".
  const std::string who = user ? user->name : "#" + std::to_string(assignment.userId);
  const std::string roleId = wireText(assignment.roleId);
  logChange(ctx, Change{.locationId = locationId,
                        .entityType = kUserEntity,
                        .entityId = assignment.userId,
                        .summary =
                            given ? "Rol " + role + " toegekend aan " + who + periodText(assignment)
                                  : "Rol " + role + " ingetrokken bij " + who,
                        .itemId = assignment.id,
                        .field = "roleId",
                        .before = given ? std::nullopt : std::optional(roleId),
                        .after = given ? std::optional(roleId) : std::nullopt});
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
    // Called for its check alone; the result is not used.
    authorizedLocation(ctx, args.locationId);
    return visibleAssignments(ctx, store::Assignments(ctx.tx).atLocation(args.locationId));
  });

  calls.write<assign>([](CallContext& ctx, const assign& args) {
    const store::RoleKind role = authorizeRole(ctx, args.roleId);
    if (!store::Users(ctx.tx).find(args.userId)) throw AppError(refusal::kUserNotFound);
    std::optional<std::int64_t> locationId;
    if (role.scope == RoleScope::location) {
      // A location left out is taken from the role, and one that is given must equal the role's,
      // so the assignment always carries the role's own location.
      locationId = args.locationId ? args.locationId : role.locationId;
      if (locationId != role.locationId) {
        throw AppError("Deze rol hoort bij een andere locatie.");
      }
    } else if (args.locationId) {
      throw AppError("Een locatie-overstijgende rol geldt op alle locaties.");
    }
    const auto from = calendarDay(args.validFrom);
    const auto until = calendarDay(args.validUntil);
    // Equal days pass and make an assignment of one day. The comparison comes after the times are
    // dropped, so 15:00 to 09:00 on the same day is accepted too.
    if (from && until && *from > *until) throw AppError(refusal::kStartAfterEnd);
    store::Assignments assignments(ctx.tx);
    const std::int64_t id = assignments.create(args.userId, args.roleId, locationId, from, until);
    // Read back so that the log entry and the reply carry the stored row with its new id.
    const UserRoleAssignment made = *assignments.find(id);
    logAssignment(ctx, made, locationId, true);
    assignmentChanged(ctx, locationId, args.userId);
    return made;
  });

  calls.write<revoke>([](CallContext& ctx, const revoke& args) {
    store::Assignments assignments(ctx.tx);
    const auto assignment = assignments.find(args.assignmentId);
    // The lines below dereference the assignment, so this call must not return.
    if (!assignment) ctx.notFound(refusal::kAssignmentNotFound);
    const store::RoleKind role = authorizeRole(ctx, assignment->roleId);
    // Only assignments in force count: an expired or future one keeps nobody in charge.
    const DateTime today = venueToday();
    // Tested before the removal, and the count is only queried when a superadmin assignment in
    // force is about to go.
    if (role.superadmin && inForceOn(*assignment, today) &&
        assignments.superadminsInForce(today, args.assignmentId) == 0) {
      throw AppError("De laatste superadmin kan niet worden ingetrokken.");
    }
    assignments.remove(args.assignmentId);
    // An assignment without a location falls back on its role's; for a cross-location role both
    // may be empty, and the change is then logged without one. The copy read earlier still serves
    // here, after the row is removed.
    const auto locationId = assignment->locationId ? assignment->locationId : role.locationId;
    logAssignment(ctx, *assignment, locationId, false);
    assignmentChanged(ctx, locationId, assignment->userId);
  });
}

}  // namespace dzr::server
