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
  std::string iss;
  std::vector<std::string> aud;  // a single-string "aud" becomes one element
  std::chrono::sys_seconds exp;
  std::chrono::sys_seconds iat;
  std::string claims_json;  // the payload exactly as signed
};

using Clock = std::function<std::chrono::system_clock::time_point()>;

struct IdTokenVerifierConfig {
  std::string issuer;    // compared exactly with "iss" and the discovery document
  std::string audience;  // our OIDC client id
  std::chrono::seconds leeway{60};
  Clock clock;  // empty: the system clock

  // A token with an unknown kid re-fetches the key set at most this often.
  std::chrono::seconds jwks_refetch_interval{30};
  // A key set older than this is refreshed on next use (removed keys stop
  // working); if that refresh fails the old set stays in use.
  std::chrono::seconds jwks_max_age{std::chrono::hours(1)};
  // After a failed first fetch of discovery/key set, calls fail fast with
  // ProviderUnavailable for this long instead of each waiting for a timeout.
  std::chrono::seconds failure_backoff{5};
  // Successfully verified tokens remembered (by SHA-256) until they expire.
  // 0 turns the cache off.
  std::size_t verified_cache_capacity = 10000;
  // Optional sink for operational notes (key set fetched, keys skipped).
  std::function<void(std::string_view)> log;
};

// Verifies OpenID Connect ID tokens (compact JWS, RS256 or ES256) against the
// provider's published keys. Discovery and the key set are fetched lazily and
// cached. verify() may be called from several threads at once.
class IdTokenVerifier {
 public:
  IdTokenVerifier(IdTokenVerifierConfig config, std::shared_ptr<HttpFetcher> fetcher);
  ~IdTokenVerifier();
  IdTokenVerifier(const IdTokenVerifier&) = delete;
  IdTokenVerifier& operator=(const IdTokenVerifier&) = delete;

  // Throws TokenError (ProviderUnavailable when the provider cannot be reached).
  VerifiedIdToken verify(std::string_view token);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dzr::oidc
