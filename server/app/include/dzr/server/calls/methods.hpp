// The implementations of the server's methods, registered endpoint by endpoint, and the
// lookups they share.
#pragma once

#include "dzr/server/calls/call_service.hpp"
#include "dzr/server/calls/limits.hpp"
#include "dzr/server/calls/refusals.hpp"
#include "dzr/server/store/roles.hpp"

namespace dzr::server {

/// Deletes an account at the identity provider; empty when the server has no access to its
/// management interface. Throws AppError when the provider refuses.
using IdentityAccountRemover = std::function<void(const std::string& subject)>;

/// One import of a list, for monitoring: its kind ("draaiboek", "keukenlijst",
/// "hulpmiddelenlijst"), whether its rows were applied, how long it took, and the rows read.
struct ImportReport {
  std::string_view kind;
  bool applied = false;
  std::chrono::steady_clock::duration duration{};
  std::size_t rows = 0;
};
using ImportObserver = std::function<void(const ImportReport&)>;

/// What the methods need from the server's settings.
struct MethodSettings {
  /// Only the verified holder of this address can become the first superadmin.
  std::optional<std::string> bootstrapEmail;
  IdentityAccountRemover removeAccount;
  ImportObserver onImport;  // optional
};

/// Every method of the server: used by the server itself and by the tests.
void registerAllMethods(CallService& calls, const MethodSettings& settings);

void registerAuthMethods(CallService& calls, std::optional<std::string> bootstrapEmail);
void registerLocationMethods(CallService& calls);
void registerRoleMethods(CallService& calls);
void registerAssignmentMethods(CallService& calls);
void registerUserMethods(CallService& calls, IdentityAccountRemover removeAccount);
/// booking.*
void registerBookingMethods(CallService& calls);
void registerRoomStatsMethods(CallService& calls);
/// dailyReport.*
void registerDailyReportMethods(CallService& calls);
/// boxAgenda.*, lostFound.*, changeLog.*
void registerBoxAndFoundMethods(CallService& calls);
/// reportSectionDefinition.*, reportSectionItemDefinition.*, quickLink.*, organization.*,
/// arrangementRule.*
void registerAdministrationMethods(CallService& calls);
/// import.*
void registerImportMethods(CallService& calls, ImportObserver onImport = {});
/// demoData.*
void registerDemoDataMethods(CallService& calls);

/// Lookups that check the caller's rights before they reveal anything: a record the caller
/// may not touch is refused, whether it exists or not.
/// The location, once the caller's rights there are checked.
Location authorizedLocation(CallContext& ctx, std::int64_t locationId);
/// Checks that the caller may manage things of the role: at its location, everywhere for a
/// cross-location role, and only as superadmin for the superadmin role.
store::RoleKind authorizeRole(CallContext& ctx, std::int64_t roleId);

/// Refuses a range of days (both included) longer than limits::kRangeDays.
void checkDayRange(DateTime from, DateTime to);

/// Trims white space at both ends.
std::string trimmed(std::string_view text);

}  // namespace dzr::server
