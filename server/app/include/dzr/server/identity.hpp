// Users as the identity provider knows them, and the rights they hold today.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dzr/protocol/models.hpp"
#include "dzr/server/rights.hpp"
#include "dzr/server/venue_clock.hpp"  // rights hold on days of the venue
#include "dzr/storage/database.hpp"

namespace dzr::server {

/// What a verified ID token says about its holder.
struct SignedIn {
  std::string subject;
  std::optional<std::string> name;
  std::optional<std::string> email;
  bool emailVerified = false;  // the provider vouches that the address is the holder's
};

/// Registers a sign-in: the known user is updated with the token's name (and e-mail, when the
/// provider verified it); a user an administrator invited with the same verified e-mail is
/// linked to the subject; otherwise a new user is made. An unverified address is never stored:
/// anyone can claim any address at some providers.
AppUser registerSignIn(db::Transaction& tx, const SignedIn& who);

/// The user's rights from the assignments valid on `day` (validFrom and validUntil inclusive).
Access loadAccess(db::Transaction& tx, std::int64_t userId, DateTime day);
MyAccess toMyAccess(const Access& access);

/// Makes the user superadmin when nobody holds that role; returns whether it did.
bool bootstrapSuperadmin(db::Transaction& tx, std::int64_t userId);

/// Whether the caller's token names this address as verified (compared without case).
bool hasVerifiedEmail(const SignedIn& who, std::string_view email);

}  // namespace dzr::server
