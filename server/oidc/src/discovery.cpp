/*
 * Finds out where the provider publishes its keys: the well-known URL is derived from the issuer
 * and fetched, and the answer is checked field by field. Transport errors and unusable answers
 * alike end as ProviderUnavailable with the URL in the text.
 */
#include <dzr/oidc/discovery.hpp>
#include <dzr/oidc/errors.hpp>
#include <dzr/oidc/http_fetcher.hpp>

#include "log_text.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <boost/url/parse.hpp>

namespace dzr::oidc {

std::string discoveryUrl(std::string_view issuer) {
  if (issuer.ends_with('/')) issuer.remove_suffix(1);
  return std::string(issuer) + "/.well-known/openid-configuration";
}

ProviderMetadata fetchProviderMetadata(HttpFetcher& fetcher, std::string_view issuer) {
  using detail::quoted;
  const std::string url = discoveryUrl(issuer);
  HttpResponse response;
  try {
    response = fetcher.get(url);
  } catch (const FetchError& e) {
    throw ProviderUnavailable("discovery " + url + ": " + e.what());
  }
  // Redirects are not followed, so a 301 ends here too.
  if (response.status != 200)
    throw ProviderUnavailable("discovery " + url + ": HTTP status " +
                              std::to_string(response.status));

  boost::system::error_code ec;
  const boost::json::value doc = boost::json::parse(response.body, ec);
  if (ec || !doc.is_object()) throw ProviderUnavailable("discovery " + url + ": not a JSON object");
  const auto& object = doc.get_object();

  const auto* doc_issuer = object.if_contains("issuer");
  if (!doc_issuer || !doc_issuer->is_string())
    throw ProviderUnavailable("discovery " + url + ": no \"issuer\"");
  // The slash dropped for the URL still counts here: a configured issuer ending in "/" does not
  // match a document that names it without one, although both lead to the same URL.
  if (doc_issuer->get_string() != issuer)
    throw ProviderUnavailable("discovery " + url + ": issuer " + quoted(doc_issuer->get_string()) +
                              " differs from the configured issuer " + quoted(issuer));

  const auto* jwks_uri = object.if_contains("jwks_uri");
  if (!jwks_uri || !jwks_uri->is_string())
    throw ProviderUnavailable("discovery " + url + ": no \"jwks_uri\"");
  const auto parsed = boost::urls::parse_absolute_uri(jwks_uri->get_string());
  const bool https_issuer = issuer.starts_with("https:");
  // With an https issuer the keys must come over https as well, or the trust gained from the first
  // connection would be lost on the second. An http issuer may use either scheme.
  const bool acceptable =
      parsed && (parsed->scheme_id() == boost::urls::scheme::https ||
                 (!https_issuer && parsed->scheme_id() == boost::urls::scheme::http));
  if (!acceptable)
    throw ProviderUnavailable("discovery " + url + ": unusable jwks_uri " +
                              quoted(jwks_uri->get_string()));

  return ProviderMetadata{std::string(issuer), std::string(jwks_uri->get_string())};
}

}  // namespace dzr::oidc
