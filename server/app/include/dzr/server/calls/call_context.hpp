// What a server method sees of its call: the caller, their rights, the transaction, and the
// check of the method's rule at the location it touches.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dzr/server/identity.hpp"
#include "dzr/server/rights.hpp"
#include "dzr/storage/database.hpp"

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

/// Tokens cannot be checked now because the identity provider cannot be reached: answered 503
/// with an AppException, so that nobody is told their sign-in is wrong when it is not.
class SignInUnavailable : public std::runtime_error {
 public:
  explicit SignInUnavailable(const std::string& reason) : std::runtime_error(reason) {}
  static constexpr const char* kMessage =
      "Inloggen is op dit moment niet mogelijk: de inlogdienst is niet bereikbaar. Probeer het "
      "over een paar minuten opnieuw.";
};

/// The server has no room for this call now; it may succeed a little later: answered 503 with
/// an AppException whose message is Dutch.
class Busy : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The channel on which committed changes of a location travel, payload the location id.
inline constexpr const char* kLocationChangedChannel = "location_changed";
/// The channel on which changes of rights travel: payload a user id, or "*" for everyone.
inline constexpr const char* kAccessChangedChannel = "access_changed";

class CallContext {
 public:
  CallContext(db::Transaction& tx, const SignedIn& who, std::optional<std::int64_t> userId,
              Access access, const Rule& rule, std::optional<std::string> userName = std::nullopt)
      : tx(tx),
        who(who),
        userId_(userId),
        userName_(std::move(userName)),
        access_(std::move(access)),
        rule_(rule) {}

  db::Transaction& tx;
  const SignedIn& who;

  /// The registered caller; every method but the sign-in has one.
  std::int64_t userId() const;
  /// The registered caller's name as it was stored when the call began (read with the id, or
  /// once when first asked for by a sign-in that registered the caller).
  const std::string& userName();
  const Access& access() const { return access_; }

  /// Checks the method's rule at the location it touches; throws Forbidden. Call it before
  /// looking anything up, so that ids of other locations tell nothing.
  void authorizeAt(std::int64_t locationId);
  /// For things that apply at every location: the method's keys across all locations.
  void authorizeEverywhere();
  /// Only the superadmin.
  void requireSuperadmin();
  bool authorized() const { return authorized_; }
  /// Whether the caller holds the method's keys everywhere (and so may see everything).
  bool seesEverywhere() const;
  /// The locations where the caller holds one of the method's keys.
  std::set<std::int64_t> locationsWithRule() const;

  /// A record the call names does not exist. Only a caller who may see every location learns
  /// that (AppError with the message); anyone else is refused as for a record of a location
  /// that is not theirs.
  [[noreturn]] void notFound(const std::string& message) const;

  /// Tells the location's live streams, once the transaction commits, that data changed; with
  /// no location, those of every location (for things that apply everywhere).
  void changed(std::optional<std::int64_t> locationId);
  /// Counts the changes of the locations `changed` named; run once, when the method is done.
  void countChanges();
  /// Once committed, open live streams of the user are checked against their rights again.
  void accessChanged(std::int64_t userId);
  /// The same for every user (a role's rights changed).
  void accessChangedForEveryone();

 private:
  std::optional<std::int64_t> userId_;
  std::optional<std::string> userName_;
  Access access_;
  const Rule& rule_;
  bool authorized_ = false;
  std::set<std::int64_t> changedLocations_;
};

}  // namespace dzr::server
