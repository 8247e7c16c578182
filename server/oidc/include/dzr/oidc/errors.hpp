#pragma once

#include <stdexcept>
#include <string>

namespace dzr::oidc {

// A bearer token was rejected. what() is a reason meant for the server log; it
// never contains the token itself. Callers answer 401 without echoing it.
class TokenError : public std::runtime_error {
 public:
  explicit TokenError(const std::string& reason) : std::runtime_error(reason) {}
};

// The token could not be checked because the identity provider's discovery
// document or key set could not be obtained (unreachable, bad answer, wrong
// issuer). Still a rejection for the caller, but worth a different log line.
class ProviderUnavailable : public TokenError {
 public:
  explicit ProviderUnavailable(const std::string& reason) : TokenError(reason) {}
};

// Transport-level failure of an HttpFetcher (DNS, connect, TLS, timeout,
// oversized or malformed answer). HTTP error statuses are not FetchErrors.
class FetchError : public std::runtime_error {
 public:
  explicit FetchError(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace dzr::oidc
