/*
 * Turns a sign-in into a user record and a user's grants into an access summary. registerSignIn
 * finds, links or creates the user, while loadAccess folds the grants of one day into sets that
 * toMyAccess flattens into lists. The database work runs in the caller's transaction, and nothing
 * here commits it.
 */
#include "dzr/server/identity.hpp"

#include <algorithm>
#include <cctype>

#include "dzr/server/store/assignments.hpp"
#include "dzr/server/store/roles.hpp"
#include "dzr/server/store/users.hpp"

namespace dzr::server {

namespace {

std::string displayName(const SignedIn& who) {
  if (who.name && !who.name->empty()) return *who.name;
  if (who.email && !who.email->empty()) return *who.email;
  return who.subject;
}

}  // namespace

AppUser registerSignIn(db::Transaction& tx, const SignedIn& who) {
  store::Users users(tx);
  const std::string name = displayName(who);
  const std::string verifiedEmail = who.emailVerified ? who.email.value_or("") : "";
  std::optional<std::int64_t> id = users.idOfSubject(who.subject);
  // The subject is tried before the invitation, so a known user does not take one up. An
  // unverified address arrives here as an empty string and cannot claim an invitation either: it
  // leads to a new user.
  if (id) {
    users.refresh(*id, name, verifiedEmail);
  } else if (!verifiedEmail.empty() && (id = users.openInvitation(verifiedEmail))) {
    users.link(*id, who.subject, name, verifiedEmail);
  } else {
    id = users.create(who.subject, name, verifiedEmail);
  }
  return *users.find(*id);
}

Access loadAccess(db::Transaction& tx, std::int64_t userId, DateTime day) {
  Access access{.userId = userId};
  for (const store::GrantRow& grant : store::Assignments(tx).grantsOn(userId, day)) {
    if (grant.superadmin) access.superadmin = true;
    if (grant.scope == RoleScope::crossLocation) {
      if (grant.permission) access.crossLocation.insert(*grant.permission);
    } else if (grant.locationId) {
      auto& keys = access.atLocation[*grant.locationId];  // an empty set still marks the location
      if (grant.permission) keys.insert(*grant.permission);
    }
  }
  return access;
}

MyAccess toMyAccess(const Access& access) {
  MyAccess out{.superadmin = access.superadmin};
  out.crossLocationPermissions.assign(access.crossLocation.begin(), access.crossLocation.end());
  for (const auto& [locationId, keys] : access.atLocation) {
    out.locationPermissions.push_back(
        LocationPermissionSet{locationId, std::vector<std::string>(keys.begin(), keys.end())});
  }
  return out;
}

bool bootstrapSuperadmin(db::Transaction& tx, std::int64_t userId) {
  store::Assignments assignments(tx);
  // Returns true only when this call made the assignment; an existing superadmin, whoever it is,
  // leaves userId without the role.
  if (assignments.anySuperadmin()) return false;
  assignments.create(userId, store::Roles(tx).superadminRoleId(), std::nullopt, std::nullopt,
                     std::nullopt);
  return true;
}

bool hasVerifiedEmail(const SignedIn& who, std::string_view email) {
  if (!who.emailVerified || !who.email || who.email->size() != email.size()) return false;
  return std::equal(email.begin(), email.end(), who.email->begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace dzr::server
