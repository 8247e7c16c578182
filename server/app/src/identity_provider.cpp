/*
 * Builds a callback that deletes a user's account at the identity provider over HTTP, or an empty
 * one when no management URL is configured. The callback returns normally once the account is gone
 * and throws AppError when the provider refuses or cannot be reached.
 */
#include "dzr/server/identity_provider.hpp"

#include <cctype>

#include "dzr/oidc/errors.hpp"
#include "dzr/oidc/http_fetcher.hpp"

namespace dzr::server {

namespace {

std::string pathSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(c);
    } else {
      // Other bytes are percent-encoded, so a subject holding a slash stays one path segment: '|'
      // is 0x7C, which splits into 7 and 12 and gives "%7C".
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    }
  }
  return out;
}

}  // namespace

IdentityAccountRemover identityAccountRemover(const Config& config) {
  if (config.idpManagementUrl.empty()) return {};
  std::string base = config.idpManagementUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  auto fetcher = oidc::makeHttpFetcher();
  // Everything is captured by copy, so the callback does not depend on config staying alive.
  return [fetcher, base, token = config.idpManagementToken](const std::string& subject) {
    oidc::HttpResponse response;
    try {
      response = fetcher->send({.method = "DELETE",
                                .url = base + "/management/v1/users/" + pathSegment(subject),
                                .bearerToken = token});
    } catch (const oidc::FetchError&) {
      throw AppError("De identiteitsprovider is niet bereikbaar; er is niets verwijderd.");
    }
    // Gone already is as good as deleted.
    if (response.status == 404 || (response.status >= 200 && response.status < 300)) return;
    throw AppError("De identiteitsprovider weigerde het account te verwijderen (HTTP " +
                   std::to_string(response.status) + "); er is niets verwijderd.");
  };
}

}  // namespace dzr::server
