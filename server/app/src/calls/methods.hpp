// The implementations of the server's methods, registered endpoint by endpoint.
#pragma once

#include "app/src/calls/call_service.hpp"

namespace dzr::server {

/// Deletes an account at the identity provider; empty when the server has no access to its
/// management interface. Throws AppError when the provider refuses.
using IdentityAccountRemover = std::function<void(const std::string& subject)>;

/// With `bootstrapEmail`, only the verified holder of that address can become the first
/// superadmin.
/// What the methods need from the server's settings.
struct MethodSettings {
  /// Only the verified holder of this address can become the first superadmin.
  std::optional<std::string> bootstrapEmail;
  IdentityAccountRemover removeAccount;
};

/// Every method of the server: used by the server itself and by the tests.
void registerAllMethods(CallService& calls, const MethodSettings& settings);

void registerAuthMethods(CallService& calls, std::optional<std::string> bootstrapEmail);
void registerLocationMethods(CallService& calls);
void registerRoleMethods(CallService& calls);
void registerUserMethods(CallService& calls, IdentityAccountRemover removeAccount);

/// Shared lookups of the administration methods. Each checks the caller's rights before it
/// reveals anything: a record the caller may not touch is refused, whether it exists or not.
/// The location, once the caller's rights there are checked.
Location authorizedLocation(CallContext& ctx, std::int64_t locationId);
/// The role, once the caller may manage things of it: at its location, everywhere for a
/// cross-location role, and only as superadmin for the superadmin role.
Role authorizedRole(CallContext& ctx, std::int64_t roleId);
Role loadRole(db::Transaction& tx, std::int64_t roleId);  // the role must exist
bool isSuperadminRole(db::Transaction& tx, std::int64_t roleId);

/// Trims white space at both ends.
std::string trimmed(std::string_view text);

}  // namespace dzr::server
