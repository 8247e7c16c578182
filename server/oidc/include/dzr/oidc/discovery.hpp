#pragma once

#include <string>
#include <string_view>

namespace dzr::oidc {

class HttpFetcher;

struct ProviderMetadata {
  std::string issuer;
  std::string jwksUri;
};

// "{issuer}/.well-known/openid-configuration", a trailing "/" of the issuer dropped.
std::string discoveryUrl(std::string_view issuer);

// Fetches and checks the discovery document: its "issuer" must equal the
// configured issuer exactly, "jwks_uri" must be an absolute http(s) URL (https
// when the issuer is https). Throws ProviderUnavailable with the reason.
ProviderMetadata fetchProviderMetadata(HttpFetcher& fetcher, std::string_view issuer);

}  // namespace dzr::oidc
