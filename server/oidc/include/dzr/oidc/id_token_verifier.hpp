#pragma once

#include <dzr/oidc/errors.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dzr::oidc {

class HttpFetcher;

struct VerifiedIdToken {
  std::string sub;
  std::optional<std::string> name;
  std::optional<std::string> email;
  // The provider vouches that `email` belongs to the user: the claim is true
  // (or the string "true", as some providers send it). False when absent.
  bool emailVerified = false;
  std::string iss;
  std::vector<std::string> aud;  // a single-string "aud" becomes one element
  std::chrono::sys_seconds exp;
  std::chrono::sys_seconds iat;
  std::string claimsJson;  // the payload exactly as signed
};

using Clock = std::function<std::chrono::system_clock::time_point()>;

struct IdTokenVerifierConfig {
  std::string issuer;    // compared exactly with "iss" and the discovery document
  std::string audience;  // our OIDC client id
  std::chrono::seconds leeway{60};
  Clock clock;  // empty: the system clock

  // A token with an unknown kid re-fetches the key set at most this often.
  std::chrono::seconds jwksRefetchInterval{30};
  // A key set older than this is refreshed on next use (removed keys stop
  // working); if that refresh fails the old set stays in use.
  std::chrono::seconds jwksMaxAge{std::chrono::hours(1)};
  // After a failed fetch of discovery/key set, counted from when that fetch
  // gave up, no new fetch is made for this long: calls that need the provider
  // fail fast with ProviderUnavailable instead of each waiting for a timeout.
  std::chrono::seconds failureBackoff{5};
  // Successfully verified tokens remembered (by SHA-256) until they expire.
  // 0 turns the cache off.
  std::size_t verifiedCacheCapacity = 10000;
  // Optional sink for operational notes (key set fetched, keys skipped, fetch
  // failures; failures at most once a second per kind).
  std::function<void(std::string_view)> log;
  // Optional: told after every fetch of the key set (discovery included) whether it succeeded,
  // for monitoring.
  std::function<void(bool succeeded)> onKeyFetch;
};

// Verifies OpenID Connect ID tokens (compact JWS, RS256 or ES256) against the
// provider's published keys. Discovery and the key set are fetched lazily and
// cached. verify() may be called from several threads at once; they share
// one fetch of the key set at a time and its outcome.
class IdTokenVerifier {
 public:
  IdTokenVerifier(IdTokenVerifierConfig config, std::shared_ptr<HttpFetcher> fetcher);
  ~IdTokenVerifier();
  IdTokenVerifier(const IdTokenVerifier&) = delete;
  IdTokenVerifier& operator=(const IdTokenVerifier&) = delete;

  // Throws TokenError, or ProviderUnavailable when no cached key can check the
  // token and the provider cannot be reached (or was not, within the back-off).
  VerifiedIdToken verify(std::string_view token);

  // Whether tokens can be verified now: none when a key set with a usable key is at hand, else
  // why not. Fetches the key set first when there is none yet (or it holds no usable key), as
  // verify() would, back-off included. For readiness checks; does not throw.
  std::optional<std::string> keysMissing();
  // The subject of a token that verify() accepted before and that has not expired since, from
  // memory alone: never reaches the provider and never checks a signature. None otherwise.
  std::optional<std::string> knownSubject(std::string_view token);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dzr::oidc
