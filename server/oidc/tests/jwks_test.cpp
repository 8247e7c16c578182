/*
 * Checks how parseJwks turns a key set document into keys. Usable RSA and P-256 keys arrive in
 * document order, entries it cannot use go to ignored without spoiling the rest, and text that is
 * no key set throws ProviderUnavailable. The keys are generated at run time and then altered as
 * JSON.
 */
#include <dzr/oidc/errors.hpp>
#include <dzr/oidc/jwks.hpp>

#include "test_keys.hpp"

#include <openssl/evp.h>

#include <gtest/gtest.h>
#include <boost/json/serialize.hpp>

#include <functional>

namespace dzr::oidc {
namespace {

TEST(Jwks, BuildsRsaAndP256Keys) {
  const auto rsa = test::makeRsaKey("r");
  const auto ec = test::makeEcKey("e");
  // use and alg are optional in a JWK, so a key without them must still be taken.
  auto no_use = rsa.jwk();
  no_use.erase("use");
  no_use.erase("alg");
  no_use["kid"] = "r2";

  const JsonWebKeySet set = parseJwks(test::jwks({rsa.jwk(), ec.jwk(), no_use}));
  ASSERT_EQ(set.keys.size(), 3u);
  EXPECT_TRUE(set.ignored.empty());
  EXPECT_EQ(set.keys[0].kid, "r");
  EXPECT_EQ(set.keys[0].algorithm, Algorithm::RS256);
  EXPECT_TRUE(EVP_PKEY_is_a(set.keys[0].pkey.get(), "RSA"));
  EXPECT_EQ(set.keys[1].algorithm, Algorithm::ES256);
  EXPECT_TRUE(EVP_PKEY_is_a(set.keys[1].pkey.get(), "EC"));
  EXPECT_EQ(set.keys[2].kid, "r2");
}

TEST(Jwks, SkipsKeysItMustNotOrCannotUse) {
  const auto rsa = test::makeRsaKey("r");
  const auto small_rsa = test::makeRsaKey("small", 1024);
  const auto ec = test::makeEcKey("e");
  using Edit = std::function<void(boost::json::object&)>;
  // Copying x to y keeps the coordinate at its proper length, so only the curve equation can fail.
  // The 1024-bit key has no edit and is refused for its size alone.
  struct Case {
    const char* name;
    boost::json::object jwk;
    Edit edit;
  } const cases[] = {
      {"encryption key", rsa.jwk(), [](auto& k) { k["use"] = "enc"; }},
      {"symmetric key", rsa.jwk(),
       [](auto& k) {
         k = {{"kty", "oct"}, {"k", "c2VjcmV0"}, {"kid", "h"}};
       }},
      {"other curve", ec.jwk(), [](auto& k) { k["crv"] = "P-384"; }},
      {"other RSA alg", rsa.jwk(), [](auto& k) { k["alg"] = "RS512"; }},
      {"short coordinate", ec.jwk(), [](auto& k) { k["x"] = "AAAA"; }},
      {"point off the curve", ec.jwk(), [](auto& k) { k["y"] = k["x"]; }},
      {"padded base64", rsa.jwk(), [](auto& k) { k["e"] = "AQAB=="; }},
      {"RSA under 2048 bits", small_rsa.jwk(), {}},
      {"missing n", rsa.jwk(), [](auto& k) { k.erase("n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boost::json::object jwk = c.jwk;
    // Calling an empty std::function would throw std::bad_function_call.
    if (c.edit) c.edit(jwk);
    const JsonWebKeySet set = parseJwks(test::jwks({jwk, rsa.jwk()}));
    ASSERT_EQ(set.keys.size(), 1u) << "the good key next to it still counts";
    EXPECT_EQ(set.keys[0].kid, "r");
    EXPECT_EQ(set.ignored.size(), 1u);
  }
}

// In turn: no text, an array at the top, keys that is not an array, and a missing closing brace.
TEST(Jwks, RejectsDocumentsThatAreNoKeySet) {
  for (const char* doc : {"", "[]", "{\"keys\":{}}", "{\"keys\":[] "})
    EXPECT_THROW(parseJwks(doc), ProviderUnavailable) << doc;
}

}  // namespace
}  // namespace dzr::oidc
