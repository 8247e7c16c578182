// The implementations of the server's methods, registered endpoint by endpoint.
#pragma once

#include "app/src/calls/call_service.hpp"

namespace dzr::server {

/// Deletes an account at the identity provider; empty when the server has no access to its
/// management interface. Throws AppError when the provider refuses.
using IdentityAccountRemover = std::function<void(const std::string& subject)>;

void registerAuthMethods(CallService& calls);
void registerLocationMethods(CallService& calls);
void registerRoleMethods(CallService& calls);
void registerUserMethods(CallService& calls, IdentityAccountRemover removeAccount);

/// Shared lookups of the administration methods.
Location loadLocation(db::Transaction& tx, std::int64_t locationId);  // AppError when unknown
Role loadRole(db::Transaction& tx, std::int64_t roleId);              // AppError when unknown
bool isSuperadminRole(db::Transaction& tx, std::int64_t roleId);
/// Checks the caller may manage things of this role: at its location, or everywhere for a
/// cross-location role, and only as superadmin for the superadmin role.
void authorizeForRole(CallContext& ctx, const Role& role);

/// Trims white space at both ends.
std::string trimmed(std::string_view text);

}  // namespace dzr::server
