/*
 * Ties the method groups to the call service and holds the checks they share. A group's method
 * calls authorizedLocation or authorizeRole first, so that rights are settled before its own work
 * begins.
 */
#include "dzr/server/calls/methods.hpp"

#include "dzr/server/store/locations.hpp"

namespace dzr::server {

void registerAllMethods(CallService& calls, const MethodSettings& settings) {
  registerAuthMethods(calls, settings.bootstrapEmail);
  registerLocationMethods(calls);
  registerRoleMethods(calls);
  registerAssignmentMethods(calls);
  registerUserMethods(calls, settings.removeAccount);
  registerBookingMethods(calls);
  registerRoomStatsMethods(calls);
  registerDailyReportMethods(calls);
  registerBoxAndFoundMethods(calls);
  registerAdministrationMethods(calls);
  registerImportMethods(calls, settings.onImport);
  registerDemoDataMethods(calls);
}

Location authorizedLocation(CallContext& ctx, std::int64_t locationId) {
  ctx.authorizeAt(locationId);
  auto location = store::Locations(ctx.tx).find(locationId);
  if (!location) ctx.notFound(refusal::kLocationNotFound);
  return std::move(*location);
}

// Counts calendar days with both ends included. With a limit of 7, Monday to Sunday differs by 6
// and passes, while Monday to the next Monday differs by 7 and is refused.
void checkDayRange(DateTime from, DateTime to) {
  using std::chrono::days;
  using std::chrono::floor;
  if ((floor<days>(to) - floor<days>(from)).count() >= limits::kRangeDays) {
    throw AppError(refusal::rangeTooLong(limits::kRangeDays));
  }
}

store::RoleKind authorizeRole(CallContext& ctx, std::int64_t roleId) {
  const auto kind = store::Roles(ctx.tx).kind(roleId);
  if (!kind) ctx.notFound(refusal::kRoleNotFound);
  // Tested before the scope, so a superadmin role never falls through to the weaker checks. A role
  // without a location is treated as cross-location, which also guards the dereference in the last
  // branch.
  if (kind->superadmin) {
    ctx.requireSuperadmin();
  } else if (kind->scope == RoleScope::crossLocation || !kind->locationId) {
    ctx.authorizeEverywhere();
  } else {
    ctx.authorizeAt(*kind->locationId);
  }
  return *kind;
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text of only white space gives an empty string.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace dzr::server
