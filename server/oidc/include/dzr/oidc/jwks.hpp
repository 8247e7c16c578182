#pragma once

#include <openssl/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dzr::oidc {

class HttpFetcher;

// Signature algorithms accepted for ID tokens; each needs one key type.
enum class Algorithm { RS256, ES256 };

struct PublicKey {
  std::string kid;      // empty when the JWK has none
  Algorithm algorithm;  // RS256 for an RSA key, ES256 for an EC P-256 key
  std::shared_ptr<EVP_PKEY> pkey;
};

struct JsonWebKeySet {
  std::vector<PublicKey> keys;
  // One line per key that was skipped and why (unsupported kty/crv, not a
  // signing key, malformed), for the server log.
  std::vector<std::string> ignored;
};

// Parses a JWK set. Throws ProviderUnavailable when the document itself is
// not a JSON object with a "keys" array; single unusable keys are skipped.
JsonWebKeySet parseJwks(std::string_view json);

// GET + parseJwks; any failure becomes ProviderUnavailable.
JsonWebKeySet fetchJwks(HttpFetcher& fetcher, const std::string& jwksUri);

}  // namespace dzr::oidc
