// What a server method sees of its call: the caller, their rights, the transaction, and the
// check of the method's rule at the location it touches.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "app/src/identity.hpp"
#include "app/src/rights.hpp"
#include "storage/database.hpp"

namespace dzr::server {

/// A refusal meant for the user, with a Dutch message: answered as an AppException.
class AppError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The caller may not do this: answered 403 with an AppException.
class Forbidden : public std::runtime_error {
 public:
  Forbidden() : std::runtime_error("Je hebt geen rechten voor deze actie.") {}
};

/// No valid sign-in: answered 401.
class Unauthenticated : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The channel on which committed changes of a location travel, payload the location id.
inline constexpr const char* kLocationChangedChannel = "location_changed";

class CallContext {
 public:
  CallContext(db::Transaction& tx, const SignedIn& who, std::optional<std::int64_t> userId,
              Access access, const Rule& rule)
      : tx(tx), who(who), userId_(userId), access_(std::move(access)), rule_(rule) {}

  db::Transaction& tx;
  const SignedIn& who;

  /// The registered caller; every method but the sign-in has one.
  std::int64_t userId() const;
  const Access& access() const { return access_; }

  /// Checks the method's rule at the location it touches; throws Forbidden.
  void authorizeAt(std::int64_t locationId);
  /// For things that apply at every location: the method's keys across all locations.
  void authorizeEverywhere();
  /// Only the superadmin.
  void requireSuperadmin();
  bool authorized() const { return authorized_; }

  /// Tells the location's live streams, once the transaction commits, that data changed.
  void changed(std::int64_t locationId);
  /// The same for every location (for things that apply everywhere).
  void changedEverywhere();

 private:
  std::optional<std::int64_t> userId_;
  Access access_;
  const Rule& rule_;
  bool authorized_ = false;
};

}  // namespace dzr::server
