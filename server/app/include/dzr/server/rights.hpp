// Who may call what. Every server method has exactly one rule in the table of rights.cpp;
// the call layer looks the rule up and checks it against the caller's access before (or,
// for rules tied to a location, while) the method runs.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dzr/protocol/permissions.hpp"

namespace dzr::server {

/// Whether a role can grant the key (the table is dzr::kPermissions).
bool isPermissionKey(std::string_view key);

/// A caller's rights, from the assignments valid today.
struct Access {
  std::int64_t userId = 0;
  bool superadmin = false;
  std::set<std::string> crossLocation;                       // held at every location
  std::map<std::int64_t, std::set<std::string>> atLocation;  // held at single locations

  bool has(std::string_view key, std::int64_t locationId) const;
  /// Any permission at the location.
  bool hasAny(std::int64_t locationId) const;
  /// The key at some location, or across locations.
  bool hasSomewhere(std::string_view key) const;
  /// Superadmin, or the key across all locations.
  bool hasEverywhere(std::string_view key) const;
};

enum class RuleKind {
  verifiedToken,  // a valid ID token; the user need not be registered yet
  signedIn,       // any registered user
  anyAtLocation,  // any permission at the location the call concerns
  keyAtLocation,  // one of the keys at the location the call concerns
  keySomewhere,   // one of the keys at some location
  keyEverywhere,  // superadmin, or one of the keys across all locations
  superadmin,     // only the superadmin
};

struct Rule {
  RuleKind kind = RuleKind::signedIn;
  std::vector<std::string_view> keys;

  /// Rules tied to a location are checked once the method knows which location it touches.
  bool needsLocation() const {
    return kind == RuleKind::anyAtLocation || kind == RuleKind::keyAtLocation;
  }
  /// For rules not tied to a location.
  bool allows(const Access& access) const;
  bool allowsAt(const Access& access, std::int64_t locationId) const;
};

/// The rule of "endpoint.method", or none for a method the server does not know.
const Rule* ruleFor(std::string_view endpoint, std::string_view method);
/// Every "endpoint.method" with a rule, for checks that nothing is left out.
std::vector<std::string> methodsWithRules();

}  // namespace dzr::server
