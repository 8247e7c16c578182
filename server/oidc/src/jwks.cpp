/*
 * Turns a JSON Web Key Set into OpenSSL public keys, RS256 for RSA and ES256 for P-256. fetchJwks
 * downloads the document and hands the body to parseJwks, which passes each object in the array to
 * toKey; that picks rsaKey or ecP256Key, and both build the key through fromData. Two kinds of
 * failure stay apart: Unusable moves a single key to the ignored list, while ProviderUnavailable
 * gives up the whole set. A set whose entries were all skipped is therefore returned without keys
 * and without an exception.
 */
#include <dzr/oidc/base64url.hpp>
#include <dzr/oidc/errors.hpp>
#include <dzr/oidc/http_fetcher.hpp>
#include <dzr/oidc/jwks.hpp>

#include "log_text.hpp"
#include "ossl.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <openssl/core_names.h>

#include <openssl/err.h>

namespace dzr::oidc {
namespace {

using namespace detail;

constexpr int kMinRsaBits = 2048;

// Reason for skipping a key; thrown only inside this file.
struct Unusable {
  std::string reason;
};

// An optional member that is absent and one that is present but empty both come back as "", so
// callers cannot tell them apart. A value of the wrong type throws even when the member is
// optional.
std::string member(const boost::json::object& jwk, std::string_view name, bool required = true) {
  const auto* v = jwk.if_contains(name);
  if (!v) {
    if (required) throw Unusable{"no \"" + std::string(name) + "\""};
    return {};
  }
  if (!v->is_string()) throw Unusable{"\"" + std::string(name) + "\" is not a string"};
  return std::string(v->get_string());
}

std::string decodedMember(const boost::json::object& jwk, std::string_view name) {
  auto bytes = base64urlDecode(member(jwk, name));
  // The empty string is valid base64url and decodes to no bytes, so it needs its own test.
  if (!bytes || bytes->empty()) throw Unusable{"\"" + std::string(name) + "\" is not base64url"};
  return *bytes;
}

// Whatever was pushed into bld must still be alive during this call, because
// OSSL_PARAM_BLD_to_param reads the numbers and strings only now.
std::shared_ptr<EVP_PKEY> fromData(const char* type, OSSL_PARAM_BLD* bld) {
  ParamsPtr params(OSSL_PARAM_BLD_to_param(bld));
  PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr));
  EVP_PKEY* raw = nullptr;
  if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
      EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
    throw Unusable{"OpenSSL rejects the key"};
  return std::shared_ptr<EVP_PKEY>(raw, EVP_PKEY_free);
}

BignumPtr bignum(const std::string& bytes) {
  BignumPtr bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<int>(bytes.size()), nullptr));
  if (!bn) throw Unusable{"out of memory"};
  return bn;
}

std::shared_ptr<EVP_PKEY> rsaKey(const boost::json::object& jwk) {
  const BignumPtr n = bignum(decodedMember(jwk, "n"));
  const BignumPtr e = bignum(decodedMember(jwk, "e"));
  // Counts from the highest set bit, not from the byte length: a 256-byte modulus starting with
  // 0x7F has 2047 bits and is refused.
  if (BN_num_bits(n.get()) < kMinRsaBits)
    throw Unusable{"RSA modulus shorter than " + std::to_string(kMinRsaBits) + " bits"};
  // Zero fails as an even number; the usual 65537 passes.
  if (!BN_is_odd(e.get()) || BN_is_one(e.get())) throw Unusable{"bad RSA exponent"};
  ParamBldPtr bld(OSSL_PARAM_BLD_new());
  if (!bld || OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
      OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1)
    throw Unusable{"out of memory"};
  return fromData("RSA", bld.get());
}

std::shared_ptr<EVP_PKEY> ecP256Key(const boost::json::object& jwk) {
  const std::string x = decodedMember(jwk, "x");
  const std::string y = decodedMember(jwk, "y");
  // Checked one by one, since 31 and 33 bytes would also add up to 64 and move the border between
  // x and y.
  if (x.size() != 32 || y.size() != 32) throw Unusable{"P-256 coordinates must be 32 bytes each"};
  const std::string point = '\x04' + x + y;  // uncompressed SEC1 point
  ParamBldPtr bld(OSSL_PARAM_BLD_new());
  if (!bld ||
      OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) !=
          1 ||
      OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(),
                                       point.size()) != 1)
    throw Unusable{"out of memory"};
  auto pkey = fromData("EC", bld.get());
  PkeyCtxPtr check(EVP_PKEY_CTX_new_from_pkey(nullptr, pkey.get(), nullptr));
  if (!check || EVP_PKEY_public_check(check.get()) != 1)
    throw Unusable{"point is not on the curve"};
  return pkey;
}

// Missing "use", "alg" and "kid" are tolerated. The algorithm follows from kty, and an "alg" that
// is present may only confirm it: an RSA key marked PS256 is skipped.
PublicKey toKey(const boost::json::object& jwk) {
  const std::string use = member(jwk, "use", false);
  if (!use.empty() && use != "sig") throw Unusable{"\"use\" is " + quoted(use)};
  const std::string kty = member(jwk, "kty");
  const std::string alg = member(jwk, "alg", false);

  PublicKey key;
  key.kid = member(jwk, "kid", false);
  if (kty == "RSA") {
    key.algorithm = Algorithm::RS256;
    if (!alg.empty() && alg != "RS256")
      throw Unusable{"RSA key for unsupported alg " + quoted(alg)};
    key.pkey = rsaKey(jwk);
  } else if (kty == "EC") {
    const std::string crv = member(jwk, "crv");
    if (crv != "P-256") throw Unusable{"unsupported curve " + quoted(crv)};
    key.algorithm = Algorithm::ES256;
    if (!alg.empty() && alg != "ES256")
      throw Unusable{"P-256 key for unsupported alg " + quoted(alg)};
    key.pkey = ecP256Key(jwk);
  } else {
    throw Unusable{"unsupported kty " + quoted(kty)};
  }
  return key;
}

}  // namespace

JsonWebKeySet parseJwks(std::string_view json) {
  boost::system::error_code ec;
  // With ec passed in, malformed JSON is reported there instead of by an exception, so it shares
  // the error path of a non-object document.
  const boost::json::value doc = boost::json::parse(json, ec);
  if (ec || !doc.is_object()) throw ProviderUnavailable("key set is not a JSON object");
  const auto* keys = doc.get_object().if_contains("keys");
  if (!keys || !keys->is_array()) throw ProviderUnavailable("key set has no \"keys\" array");

  JsonWebKeySet set;
  for (std::size_t i = 0; i < keys->get_array().size(); ++i) {
    const auto& entry = keys->get_array()[i];
    std::string label = "key #" + std::to_string(i);
    try {
      if (!entry.is_object()) throw Unusable{"not an object"};
      // A kid that is not a string is left out of the label here; toKey then rejects the key for
      // it.
      if (const auto* kid = entry.get_object().if_contains("kid"); kid && kid->is_string())
        label += " kid " + quoted(kid->get_string());
      set.keys.push_back(toKey(entry.get_object()));
    } catch (const Unusable& u) {
      // Failed OpenSSL calls leave entries in this thread's error queue, which later code could
      // mistake for its own errors.
      ERR_clear_error();
      set.ignored.push_back(label + ": " + u.reason);
    }
  }
  return set;
}

JsonWebKeySet fetchJwks(HttpFetcher& fetcher, const std::string& jwksUri) {
  HttpResponse response;
  try {
    response = fetcher.get(jwksUri);
  } catch (const FetchError& e) {
    throw ProviderUnavailable("key set " + jwksUri + ": " + e.what());
  }
  if (response.status != 200)
    throw ProviderUnavailable("key set " + jwksUri + ": HTTP status " +
                              std::to_string(response.status));
  // parseJwks does not know where the text came from, so its error is rethrown with the URI in
  // front.
  try {
    return parseJwks(response.body);
  } catch (const ProviderUnavailable& e) {
    throw ProviderUnavailable(jwksUri + ": " + e.what());
  }
}

}  // namespace dzr::oidc
