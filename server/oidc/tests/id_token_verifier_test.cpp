/*
 * Tests the ID token verifier end to end against a local HTTP server that plays the identity
 * provider, with keys made by the test and a clock moved by hand. A table of token cases checks
 * what is accepted and for which reason the rest is refused. The later tests cover fetching:
 * request counts on the server show when discovery and keys are requested, reused or held off
 * after a failure. For outages a slowed fetcher holds a request back so that concurrent callers
 * pile up behind it.
 */
#include <dzr/oidc/base64url.hpp>
#include <dzr/oidc/http_fetcher.hpp>
#include <dzr/oidc/id_token_verifier.hpp>

#include "test_keys.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace dzr::oidc {
namespace {

using test::TestKey;

// Where every test clock starts. Tokens are dated relative to it (iat = kNow - 10, exp = kNow +
// 600), so results do not depend on the wall clock.
constexpr std::int64_t kNow = 1'700'000'000;
const std::string kClientId = "281034@dazururare";

// A function-local static is built once, on first use, so the costly RSA key generation is shared
// by the tests in this process that need the key.
const TestKey& rsaKey() {
  static const TestKey key = test::makeRsaKey("rsa-1");
  return key;
}
const TestKey& ecKey() {
  static const TestKey key = test::makeEcKey("ec-1");
  return key;
}
const TestKey& rotatedKey() {
  static const TestKey key = test::makeRsaKey("rsa-2");
  return key;
}

// Time that moves only when something adds to `seconds`. It is atomic because verifier threads
// read it while a fetcher advances it. The function from clock() keeps `this`, so the TestClock
// must outlive the verifier, and tests declare it first.
struct TestClock {
  std::atomic<std::int64_t> seconds{kNow};
  Clock clock() {
    return [this] {
      return std::chrono::system_clock::time_point(std::chrono::seconds(seconds.load()));
    };
  }
};

// The identity provider: discovery document and key set on a local server.
struct Provider {
  test::TestHttpServer server;
  // Initialised from `server`, so it has to stay declared after it.
  std::string issuer = server.url();

  // The default set holds one key of each type, which lets a token without a kid find a single
  // candidate.
  explicit Provider(const std::vector<const TestKey*>& keys = {&rsaKey(), &ecKey()}) {
    serveDiscovery(issuer);
    serveKeys(keys);
  }
  // Only the issuer in the document varies; the endpoints keep pointing at this server, so a test
  // can serve a document that contradicts its address.
  void serveDiscovery(const std::string& doc_issuer) {
    server.serve("/.well-known/openid-configuration", 200,
                 boost::json::serialize(boost::json::object{
                     {"issuer", doc_issuer},
                     {"jwks_uri", issuer + "/jwks"},
                     {"authorization_endpoint", issuer + "/auth"},
                 }));
  }
  // Serving the path again replaces the earlier answer, which is how tests rotate or withdraw
  // keys.
  void serveKeys(const std::vector<const TestKey*>& keys) {
    std::vector<boost::json::object> jwks;
    for (const auto* k : keys) jwks.push_back(k->jwk());
    server.serve("/jwks", 200, test::jwks(jwks));
  }
  int discoveryHits() const { return server.hits("/.well-known/openid-configuration"); }
  int jwksHits() const { return server.hits("/jwks"); }
};

IdTokenVerifierConfig configFor(const std::string& issuer, TestClock& clock) {
  IdTokenVerifierConfig config;
  config.issuer = issuer;
  config.audience = kClientId;
  config.clock = clock.clock();
  return config;
}

using Edit = std::function<void(boost::json::object&)>;

// Builds a token that passes unless told otherwise. Edits run after the defaults are in place, so
// a case states only how it differs, down to erasing a claim.
struct TokenFactory {
  std::string issuer;

  boost::json::object claims(Edit edit = {}) const {
    boost::json::object c{{"iss", issuer},        {"aud", kClientId},           {"sub", "user-42"},
                          {"name", "Ada Jansen"}, {"email", "ada@example.com"}, {"iat", kNow - 10},
                          {"exp", kNow + 600}};
    if (edit) edit(c);
    return c;
  }
  static boost::json::object header(const TestKey& key, Edit edit = {}) {
    boost::json::object h{{"alg", key.alg}, {"typ", "JWT"}, {"kid", key.kid}};
    if (edit) edit(h);
    return h;
  }
  std::string token(const TestKey& key, Edit claims_edit = {}, Edit header_edit = {}) const {
    return test::sign(key, header(key, std::move(header_edit)), claims(std::move(claims_edit)));
  }
};

// Starts with one empty part and adds one per dot, so "a.b." gives {"a", "b", ""}: an empty
// trailing signature is kept.
std::vector<std::string> parts(const std::string& token) {
  std::vector<std::string> out(1);
  for (char c : token) {
    if (c == '.')
      out.emplace_back();
    else
      out.back().push_back(c);
  }
  return out;
}

std::string b64json(const boost::json::object& o) {
  return base64urlEncode(boost::json::serialize(o));
}

// `make` takes the factory at run time because the issuer is known only once the test's server is
// up.
struct TokenCase {
  const char* name;
  std::function<std::string(const TokenFactory&)> make;
  const char* rejection;  // nullptr: accepted; otherwise part of the reason
};

// The clock stands at kNow and the leeway is 60 s, so an exp of kNow - 60 is just too old and kNow
// - 30 still passes. Each rejection text is a fragment that ties the refusal to the intended
// check, not just to any failure.
const TokenCase kTokenCases[] = {
    {"ValidRs256", [](const TokenFactory& f) { return f.token(rsaKey()); }, nullptr},
    {"ValidEs256", [](const TokenFactory& f) { return f.token(ecKey()); }, nullptr},
    {"NoKidWithOneSuitableKey",
     [](const TokenFactory& f) { return f.token(rsaKey(), {}, [](auto& h) { h.erase("kid"); }); },
     nullptr},
    {"Expired",
     [](const TokenFactory& f) { return f.token(rsaKey(), [](auto& c) { c["exp"] = kNow - 61; }); },
     "expired"},
    {"ExpiredExactlyLeewayAgo",
     [](const TokenFactory& f) { return f.token(rsaKey(), [](auto& c) { c["exp"] = kNow - 60; }); },
     "expired"},
    {"ExpiredWithinLeeway",
     [](const TokenFactory& f) { return f.token(rsaKey(), [](auto& c) { c["exp"] = kNow - 30; }); },
     nullptr},
    {"FractionalExp",
     [](const TokenFactory& f) {
       return f.token(rsaKey(), [](auto& c) { c["exp"] = kNow + 0.5; });
     },
     nullptr},
    {"MissingExp",
     [](const TokenFactory& f) { return f.token(rsaKey(), [](auto& c) { c.erase("exp"); }); },
     "\"exp\""},
    {"NotYetValid",
     [](const TokenFactory& f) {
       return f.token(rsaKey(), [](auto& c) { c["nbf"] = kNow + 120; });
     },
     "not valid before"},
    {"NbfWithinLeeway",
     [](const TokenFactory& f) { return f.token(rsaKey(), [](auto& c) { c["nbf"] = kNow + 30; }); },
     nullptr},
    {"IssuedInTheFuture",
     [](const TokenFactory& f) {
       return f.token(rsaKey(), [](auto& c) { c["iat"] = kNow + 120; });
     },
     "issued"},
    {"WrongIssuer",
     [](const TokenFactory& f) {
       return f.token(rsaKey(), [](auto& c) { c["iss"] = "http://evil.example"; });
     },
     "iss"},
    {"IssuerWithTrailingSlash",
     [](const TokenFactory& f) {
       return f.token(rsaKey(), [&](auto& c) { c["iss"] = f.issuer + "/"; });
     },
     "iss"},
    {"WrongAudience",
     [](const TokenFactory& f) {
       return f.token(rsaKey(), [](auto& c) { c["aud"] = "someone-else"; });
     },
     "aud"},
    {"AudienceArrayWithClientId",
     [](const TokenFactory& f) {
       // More than one audience is fine as long as ours is among them and azp, when present, names
       // us.
       return f.token(rsaKey(), [](auto& c) {
         c["aud"] = boost::json::array{"project-1", kClientId};
         c["azp"] = kClientId;
       });
     },
     nullptr},
    {"AudienceArrayWithoutClientId",
     [](const TokenFactory& f) {
       return f.token(rsaKey(), [](auto& c) {
         c["aud"] = boost::json::array{"project-1", "other"};
       });
     },
     "aud"},
    {"AudienceArrayForAnotherParty",
     [](const TokenFactory& f) {
       return f.token(rsaKey(), [](auto& c) {
         // Our id is in the list, so only the azp check can refuse this one.
         c["aud"] = boost::json::array{"other-client", kClientId};
         c["azp"] = "other-client";
       });
     },
     "azp"},
    {"MissingSub",
     [](const TokenFactory& f) { return f.token(rsaKey(), [](auto& c) { c.erase("sub"); }); },
     "sub"},
    {"EmptySub",
     [](const TokenFactory& f) { return f.token(rsaKey(), [](auto& c) { c["sub"] = ""; }); },
     "sub"},
    {"TamperedPayload",
     [](const TokenFactory& f) {
       // Header and signature are genuine and the new payload is valid JSON, so only the signature
       // check stands in the way.
       auto p = parts(f.token(rsaKey()));
       return p[0] + "." + b64json(f.claims([](auto& c) { c["sub"] = "admin"; })) + "." + p[2];
     },
     "signature"},
    {"TamperedSignature",
     [](const TokenFactory& f) {
       auto p = parts(f.token(ecKey()));
       std::string sig = *base64urlDecode(p[2]);
       // Flips one bit inside R. The length stays 64 bytes, so the DER conversion succeeds and the
       // refusal comes from the verification itself.
       sig[5] ^= 0x01;
       return p[0] + "." + p[1] + "." + base64urlEncode(sig);
     },
     "signature"},
    {"AlgNone",
     [](const TokenFactory& f) {
       // Ends in a dot, so there are three parts with an empty signature. The algorithm check
       // refuses it before the empty signature is looked at.
       return b64json({{"alg", "none"}, {"typ", "JWT"}}) + "." + b64json(f.claims()) + ".";
     },
     "alg"},
    {"Hs256WithPublicKeyAsSecret",
     [](const TokenFactory& f) {
       // The MAC is correct if the RSA public key is taken as an HMAC secret; it is refused
       // because HS256 is not an accepted algorithm, before any key is looked up.
       return test::signHs256({{"alg", "HS256"}, {"kid", "rsa-1"}}, f.claims(),
                              rsaKey().publicPem());
     },
     "alg"},
    {"Es256HeaderNamingRsaKey",
     [](const TokenFactory& f) {
       // The signature really is ES256, but the kid belongs to the RSA key. That kid is found with
       // the other type, so no re-fetch follows and the reason names the mismatch.
       return test::sign(ecKey(), {{"alg", "ES256"}, {"kid", "rsa-1"}}, f.claims());
     },
     "not a key for ES256"},
    {"UnknownKid", [](const TokenFactory& f) { return f.token(rotatedKey()); }, "no key with kid"},
    {"AccessTokenType",
     [](const TokenFactory& f) {
       return f.token(rsaKey(), {}, [](auto& h) { h["typ"] = "at+jwt"; });
     },
     "access token"},
    {"TwoParts",
     [](const TokenFactory& f) {
       auto p = parts(f.token(rsaKey()));
       return p[0] + "." + p[1];
     },
     "compact JWS"},
    {"FourParts", [](const TokenFactory& f) { return f.token(rsaKey()) + ".e30"; }, "compact JWS"},
    {"PaddedBase64",
     [](const TokenFactory& f) {
       auto p = parts(f.token(rsaKey()));
       return p[0] + "==." + p[1] + "." + p[2];
     },
     "base64url"},
    {"HeaderNotJson",
     [](const TokenFactory& f) {
       auto p = parts(f.token(rsaKey()));
       return base64urlEncode("not json") + "." + p[1] + "." + p[2];
     },
     "header"},
    {"SignedPayloadNotJson",
     [](const TokenFactory&) {
       // Properly signed, so the check gets as far as the payload, which is valid JSON but an
       // array.
       return test::signRaw(rsaKey(), boost::json::serialize(TokenFactory::header(rsaKey())),
                            "[1,2]");
     },
     "payload"},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const TokenCase& c, std::ostream* os) {
  *os << c.name;
}

class TokenCases : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenCases, AreJudgedCorrectly) {
  const TokenCase& c = GetParam();
  Provider provider;
  TestClock clock;
  IdTokenVerifier verifier(configFor(provider.issuer, clock), makeHttpFetcher());
  const std::string token = c.make(TokenFactory{provider.issuer});

  if (!c.rejection) {
    EXPECT_EQ(verifier.verify(token).sub, "user-42");
    return;
  }
  try {
    verifier.verify(token);
    FAIL() << "accepted";
  } catch (const ProviderUnavailable& e) {
    // An outage would mean the token was never judged, so it does not count as a refusal.
    FAIL() << "provider blamed: " << e.what();
  } catch (const TokenError& e) {
    EXPECT_NE(std::string(e.what()).find(c.rejection), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find(token), std::string::npos) << "reason quotes the token";
  }
}

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(IdToken, TokenCases, testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IdTokenVerifier, ReturnsTheVerifiedClaims) {
  Provider provider;
  TestClock clock;
  IdTokenVerifier verifier(configFor(provider.issuer, clock), makeHttpFetcher());
  const TokenFactory f{provider.issuer};

  const VerifiedIdToken t = verifier.verify(f.token(ecKey(), [](auto& c) {
    c["aud"] = boost::json::array{kClientId, "project-1"};
    c.erase("name");
    // No field of the result holds this claim; it has to come back through claimsJson.
    c["locale"] = "nl";
  }));
  EXPECT_EQ(t.sub, "user-42");
  EXPECT_EQ(t.iss, provider.issuer);
  EXPECT_EQ(t.aud, (std::vector<std::string>{kClientId, "project-1"}));
  EXPECT_EQ(t.name, std::nullopt);
  EXPECT_EQ(t.email, "ada@example.com");
  EXPECT_EQ(t.exp.time_since_epoch().count(), kNow + 600);
  EXPECT_EQ(t.iat.time_since_epoch().count(), kNow - 10);
  EXPECT_EQ(boost::json::parse(t.claimsJson).at("locale"), "nl");
}

// A discovery document that names another issuer must not be followed: the failure comes before
// its jwks_uri is requested, which the zero key set hits prove.
TEST(IdTokenVerifier, RejectsDiscoveryForAnotherIssuer) {
  Provider provider;
  provider.serveDiscovery("http://impostor.example");
  TestClock clock;
  IdTokenVerifier verifier(configFor(provider.issuer, clock), makeHttpFetcher());
  try {
    verifier.verify(TokenFactory{provider.issuer}.token(rsaKey()));
    FAIL() << "accepted";
  } catch (const ProviderUnavailable& e) {
    EXPECT_NE(std::string(e.what()).find("differs"), std::string::npos) << e.what();
  }
  EXPECT_EQ(provider.jwksHits(), 0);
}

TEST(IdTokenVerifier, ProviderDownIsProviderUnavailable) {
  const std::string issuer = "http://127.0.0.1:" + std::to_string(test::unusedPort());
  TestClock clock;
  IdTokenVerifier verifier(configFor(issuer, clock), makeHttpFetcher());
  EXPECT_THROW(verifier.verify(TokenFactory{issuer}.token(rsaKey())), ProviderUnavailable);
}

TEST(IdTokenVerifier, BacksOffAfterAFailedFetchThenRecovers) {
  Provider provider;
  provider.server.serve("/.well-known/openid-configuration", 503, "down for maintenance");
  TestClock clock;
  IdTokenVerifier verifier(configFor(provider.issuer, clock), makeHttpFetcher());
  const std::string token = TokenFactory{provider.issuer}.token(rsaKey());

  EXPECT_THROW(verifier.verify(token), ProviderUnavailable);
  // Answered from the recorded failure, so the server sees only one request for the two calls.
  EXPECT_THROW(verifier.verify(token), ProviderUnavailable);
  EXPECT_EQ(provider.discoveryHits(), 1) << "retried within the back-off";

  provider.serveDiscovery(provider.issuer);
  clock.seconds += 6;
  EXPECT_EQ(verifier.verify(token).sub, "user-42");
}

// Readiness: keys are known once a key set with a usable key was fetched, and stay known while
// refreshes fail; every fetch is counted, failures apart.
TEST(IdTokenVerifier, TellsWhetherKeysAreKnownAndCountsItsFetches) {
  Provider provider(std::vector<const TestKey*>{});
  provider.server.serve("/.well-known/openid-configuration", 503, "down for maintenance");
  TestClock clock;
  int fetches = 0, failures = 0;
  IdTokenVerifierConfig config = configFor(provider.issuer, clock);
  config.onKeyFetch = [&](bool succeeded) {
    ++fetches;
    if (!succeeded) ++failures;
  };
  IdTokenVerifier verifier(std::move(config), makeHttpFetcher());

  // Fetch 1 fails at discovery, so there is no set at all.
  const auto unreachable = verifier.keysMissing();
  ASSERT_TRUE(unreachable);
  EXPECT_NE(unreachable->find("no key set"), std::string::npos) << *unreachable;
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(failures, 1);

  provider.serveDiscovery(provider.issuer);  // up, but publishing no usable key
  clock.seconds += 6;
  // Fetch 2 succeeds with an empty set. keysMissing() then asks for another, but the set is too
  // fresh for that, so the count stays at 2.
  const auto empty = verifier.keysMissing();
  ASSERT_TRUE(empty);
  EXPECT_NE(empty->find("no usable key"), std::string::npos) << *empty;

  provider.serveKeys({&rsaKey()});
  // Past the 30 s re-fetch interval, so the empty set is fetched again as number 3.
  clock.seconds += 31;
  EXPECT_EQ(verifier.keysMissing(), std::nullopt);
  EXPECT_EQ(verifier
                .verify(TokenFactory{provider.issuer}.token(rsaKey(),
                                                            [&](auto& c) {
                                                              c["iat"] = clock.seconds.load();
                                                              c["exp"] = clock.seconds.load() + 600;
                                                            }))
                .sub,
            "user-42");
  EXPECT_EQ(fetches, 3);
  EXPECT_EQ(failures, 1);

  // An old set whose refresh fails stays in use: the keys are still known.
  provider.server.serve("/jwks", 500, "");
  // Makes the set stale. Fetch 4 fails, yet the old set is returned, so the keys still count as
  // known.
  clock.seconds += 3601;
  EXPECT_EQ(verifier.keysMissing(), std::nullopt);
  EXPECT_EQ(fetches, 4);
  EXPECT_EQ(failures, 2);
}

TEST(IdTokenVerifier, RefetchesKeysForANewKidAtMostEveryThirtySeconds) {
  Provider provider;
  TestClock clock;
  IdTokenVerifier verifier(configFor(provider.issuer, clock), makeHttpFetcher());
  const TokenFactory f{provider.issuer};
  auto within_an_hour = [](auto& c) { c["exp"] = kNow + 3600; };

  verifier.verify(f.token(rsaKey()));
  ASSERT_EQ(provider.jwksHits(), 1);

  // The provider rotates its key; the set fetched a moment ago is not fetched again.
  provider.serveKeys({&rotatedKey()});
  const std::string rotated = f.token(rotatedKey(), within_an_hour);
  // The kid is unknown, but the set was fetched at this same clock reading, so refresh() hands it
  // back and the token is refused.
  EXPECT_THROW(verifier.verify(rotated), TokenError);
  EXPECT_EQ(provider.jwksHits(), 1);

  clock.seconds += 31;
  EXPECT_EQ(verifier.verify(rotated).sub, "user-42");
  EXPECT_EQ(provider.jwksHits(), 2);

  // Garbage kids right after that do not reach the provider.
  for (int i = 0; i < 5; ++i)
    EXPECT_THROW(
        verifier.verify(f.token(rotatedKey(), within_an_hour,
                                [i](auto& h) { h["kid"] = "random-" + std::to_string(i); })),
        TokenError);
  EXPECT_EQ(provider.jwksHits(), 2);
  // The key set address from the first discovery was used for both fetches.
  EXPECT_EQ(provider.discoveryHits(), 1);
}

TEST(IdTokenVerifier, RefreshesAnOldKeySetAndKeepsItWhenTheProviderIsDown) {
  Provider provider;
  TestClock clock;
  IdTokenVerifier verifier(configFor(provider.issuer, clock), makeHttpFetcher());
  const TokenFactory f{provider.issuer};
  auto token = [&](const TestKey& key, const char* sub) {
    return f.token(key, [&](auto& c) {
      c["sub"] = sub;
      c["iat"] = clock.seconds.load();
      c["exp"] = clock.seconds.load() + 600;
    });
  };

  verifier.verify(token(rsaKey(), "a"));
  provider.serveKeys({&rotatedKey()});  // rsa-1 withdrawn
  clock.seconds += 3601;
  // The set is stale, so it is fetched again before the key is looked up, and rsa-1 is gone from
  // the new one. That set is brand new, so the unknown kid causes no further fetch.
  EXPECT_THROW(verifier.verify(token(rsaKey(), "b")), TokenError);
  EXPECT_EQ(verifier.verify(token(rotatedKey(), "c")).sub, "c");
  EXPECT_EQ(provider.jwksHits(), 2);

  provider.server.serve("/jwks", 500, "");
  clock.seconds += 3601;
  // The refresh fails and the previous set, which holds rsa-2, is used instead.
  EXPECT_EQ(verifier.verify(token(rotatedKey(), "d")).sub, "d");
  EXPECT_EQ(provider.jwksHits(), 3);
}

TEST(IdTokenVerifier, CachesVerifiedTokensButRechecksExpiry) {
  Provider provider;
  TestClock clock;
  auto config = configFor(provider.issuer, clock);
  // Every verification that misses the cache refreshes the key set, which
  // makes cache hits visible as requests that did not happen.
  config.jwksMaxAge = 0s;
  config.jwksRefetchInterval = 0s;
  config.verifiedCacheCapacity = 1;
  IdTokenVerifier verifier(config, makeHttpFetcher());
  const TokenFactory f{provider.issuer};
  const std::string a = f.token(rsaKey());
  const std::string b = f.token(ecKey(), [](auto& c) { c["exp"] = kNow + 900; });

  verifier.verify(a);
  verifier.verify(a);
  // The first call fetched because there was no set; the second was a cache hit.
  EXPECT_EQ(provider.jwksHits(), 1);
  verifier.verify(b);  // displaces a, the only entry
  verifier.verify(a);
  // One fetch for b and one for a, which had to be verified again.
  EXPECT_EQ(provider.jwksHits(), 3);

  clock.seconds += 600 + 60;  // a is now expired beyond the leeway
  EXPECT_THROW(verifier.verify(a), TokenError);
}

TEST(IdTokenVerifier, KnowsTheSubjectsOfVerifiedUnexpiredTokensOnly) {
  Provider provider;
  TestClock clock;
  IdTokenVerifier verifier(configFor(provider.issuer, clock), makeHttpFetcher());
  const TokenFactory f{provider.issuer};
  const std::string a = f.token(rsaKey(), [](auto& c) { c["sub"] = "anna"; });
  // Same header and payload as `a` with another signature. Its digest differs, so it cannot borrow
  // the cache entry of `a`.
  const std::string forged = a.substr(0, a.rfind('.') + 1) + "AAAA";

  EXPECT_EQ(verifier.knownSubject(a), std::nullopt);  // never verified: not even looked at
  EXPECT_EQ(verifier.verify(a).sub, "anna");
  const int fetches = provider.jwksHits();
  EXPECT_EQ(verifier.knownSubject(a), "anna");
  EXPECT_EQ(provider.jwksHits(), fetches);  // from memory alone
  EXPECT_THROW(verifier.verify(forged), TokenError);
  EXPECT_EQ(verifier.knownSubject(forged), std::nullopt);
  EXPECT_EQ(verifier.knownSubject(""), std::nullopt);

  clock.seconds += 600 + 60;  // expired beyond the leeway
  EXPECT_EQ(verifier.knownSubject(a), std::nullopt);
}

// Six threads times 20 calls make 120. Whoever comes first fetches, and callers arriving meanwhile
// wait for that result rather than sending requests of their own.
TEST(IdTokenVerifier, ConcurrentFirstUseFetchesOnce) {
  Provider provider;
  TestClock clock;
  IdTokenVerifier verifier(configFor(provider.issuer, clock), makeHttpFetcher());
  const TokenFactory f{provider.issuer};
  std::vector<std::string> tokens;
  for (int i = 0; i < 4; ++i)
    tokens.push_back(f.token(i % 2 ? ecKey() : rsaKey(),
                             [i](auto& c) { c["sub"] = "user-" + std::to_string(i); }));

  std::atomic<int> accepted{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        try {
          if (verifier.verify(tokens[static_cast<std::size_t>(t + i) % tokens.size()])
                  .sub.starts_with("user-"))
            ++accepted;
        } catch (const TokenError&) {
        }
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(accepted, 120);
  EXPECT_EQ(provider.discoveryHits(), 1);
  EXPECT_EQ(provider.jwksHits(), 1);
}

TEST(IdTokenVerifier, ReportsWhetherTheEmailIsVerified) {
  Provider provider;
  TestClock clock;
  IdTokenVerifier verifier(configFor(provider.issuer, clock), makeHttpFetcher());
  const TokenFactory f{provider.issuer};

  struct Case {
    const char* name;
    std::optional<boost::json::value> claim;
    bool verified;
  } const cases[] = {
      {"true", true, true},
      {"false", false, false},
      {"string true", "true", true},
      {"string false", "false", false},
      {"absent", std::nullopt, false},
      {"number 1", 1, false},
      {"string TRUE", "TRUE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto token = f.token(rsaKey(), [&](auto& claims) {
      // A sub per case gives each token its own text and so its own cache entry.
      claims["sub"] = std::string("user-") + c.name;
      if (c.claim) claims["email_verified"] = *c.claim;
    });
    EXPECT_EQ(verifier.verify(token).emailVerified, c.verified);
  }
}

// Stands in for a slow network in front of the provider: every request takes
// `duration` on the test clock, and requests can be held until released so that
// concurrent callers pile up behind the one under way.
class SlowFetcher final : public HttpFetcher {
 public:
  SlowFetcher(TestClock& clock, std::chrono::seconds duration)
      : clock_(clock), duration_(duration) {}

  HttpResponse send(const HttpRequest& request) override {
    {
      // Counted and announced before waiting, so releaseOnceEntered() can see that a request has
      // begun. The lock is dropped before the real request is sent.
      std::unique_lock lock(mutex_);
      ++entered_;
      changed_.notify_all();
      changed_.wait(lock, [&] { return !holding_; });
    }
    // The clock moves before the answer arrives, so the verifier's end-of-fetch time includes the
    // duration.
    clock_.seconds += duration_.count();
    return real_->send(request);
  }

  // To be called before the callers start: enteredAtHold_ records the count so far, so earlier
  // requests are not taken for the one awaited.
  void hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
    enteredAtHold_ = entered_;
  }
  // Waits until a request is under way, lets the other callers catch up with
  // it, then lets it go on.
  void releaseOnceEntered() {
    std::unique_lock lock(mutex_);
    // Gives up after 10 s, so a test in which no request is made goes on instead of hanging.
    changed_.wait_for(lock, 10s, [&] { return entered_ > enteredAtHold_; });
    lock.unlock();
    // Slept without the lock, so further callers can move on to the verifier's wait; the pause is
    // a heuristic, as nothing signals that they have arrived.
    std::this_thread::sleep_for(100ms);
    lock.lock();
    holding_ = false;
    changed_.notify_all();
  }

 private:
  TestClock& clock_;
  const std::chrono::seconds duration_;
  const std::shared_ptr<HttpFetcher> real_ = makeHttpFetcher();
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  int entered_ = 0;
  int enteredAtHold_ = 0;
};

struct Outcomes {
  int accepted = 0;
  int unavailable = 0;
  int rejected = 0;
};

// One thread per token, all joined before the counts are returned, so the caller reads them
// without the lock.
Outcomes verifyConcurrently(IdTokenVerifier& verifier, const std::vector<std::string>& tokens) {
  std::mutex mutex;
  Outcomes out;
  std::vector<std::thread> threads;
  for (const auto& token : tokens)
    threads.emplace_back([&, token] {
      int Outcomes::*slot = &Outcomes::accepted;
      try {
        verifier.verify(token);
      } catch (const ProviderUnavailable&) {
        slot = &Outcomes::unavailable;
      } catch (const TokenError&) {
        slot = &Outcomes::rejected;
      }
      std::lock_guard lock(mutex);
      ++(out.*slot);
    });
  for (auto& thread : threads) thread.join();
  return out;
}

// Sets a back-off of 5 s against requests of 8 s on the test clock. Verifiers are local to each
// test and so are destroyed before the clock, log and mutex that their callbacks refer to.
class ProviderOutage : public testing::Test {
 protected:
  static constexpr int kCallers = 20;
  Provider provider;
  TestClock clock;
  // A failing request takes longer than the back-off, as a timeout would.
  std::shared_ptr<SlowFetcher> fetcher = std::make_shared<SlowFetcher>(clock, 8s);
  std::vector<std::string> logged;
  std::mutex logMutex;

  IdTokenVerifierConfig config() {
    auto c = configFor(provider.issuer, clock);
    c.failureBackoff = 5s;
    c.log = [this](std::string_view line) {
      std::lock_guard lock(logMutex);
      logged.emplace_back(line);
    };
    return c;
  }
  void goDown() {
    provider.server.serve("/.well-known/openid-configuration", 503, "down");
    provider.server.serve("/jwks", 503, "down");
  }
  std::vector<std::string> tokens(const TestKey& key) {
    std::vector<std::string> out;
    for (int i = 0; i < kCallers; ++i)
      out.push_back(TokenFactory{provider.issuer}.token(key, [&](auto& c) {
        // Index and time make each token new, so none is answered from the cache of verified
        // tokens.
        c["sub"] = "user-" + std::to_string(i) + "-" + std::to_string(clock.seconds.load());
        c["iat"] = clock.seconds.load();
        c["exp"] = clock.seconds.load() + 600;
      }));
    return out;
  }
  Outcomes verifyHeldBack(IdTokenVerifier& verifier, const std::vector<std::string>& batch) {
    // Holding starts before the first caller exists, and the release runs on its own thread
    // because verifyConcurrently() blocks until the callers are done.
    fetcher->hold();
    std::thread release([&] { fetcher->releaseOnceEntered(); });
    const Outcomes out = verifyConcurrently(verifier, batch);
    release.join();
    return out;
  }
};

TEST_F(ProviderOutage, CallersShareOneFetchPerBackoffWindow) {
  goDown();
  IdTokenVerifier verifier(config(), fetcher);

  // Discovery is held until the callers have piled up, then its one failure is reported to all of
  // them.
  Outcomes out = verifyHeldBack(verifier, tokens(rsaKey()));
  EXPECT_EQ(out.unavailable, kCallers);
  EXPECT_EQ(provider.discoveryHits(), 1);

  // The back-off runs from when the failed fetch gave up, 8 s after it began.
  clock.seconds += 4;
  // The fetch began at 0 and failed at 8, and it is now 12: 4 s into a back-off of 5 s, so nobody
  // asks the provider.
  out = verifyConcurrently(verifier, tokens(rsaKey()));
  EXPECT_EQ(out.unavailable, kCallers);
  EXPECT_EQ(provider.discoveryHits(), 1) << "back-off counted from the start of the fetch";

  clock.seconds += 2;
  // Now at 14, 6 s after the failure, so one caller tries again, and fails at 22.
  out = verifyHeldBack(verifier, tokens(rsaKey()));
  EXPECT_EQ(out.unavailable, kCallers);
  EXPECT_EQ(provider.discoveryHits(), 2);
  EXPECT_EQ(provider.jwksHits(), 0);

  {
    std::lock_guard lock(logMutex);
    EXPECT_EQ(logged.size(), 2u);  // one line per failed fetch, these being seconds apart
  }

  provider.serveDiscovery(provider.issuer);
  provider.serveKeys({&rsaKey()});
  clock.seconds += 6;
  out = verifyHeldBack(verifier, tokens(rsaKey()));
  EXPECT_EQ(out.accepted, kCallers);
  EXPECT_EQ(provider.discoveryHits(), 3);
  EXPECT_EQ(provider.jwksHits(), 1);
}

TEST_F(ProviderOutage, CallersWithANewKidShareTheRefetchAndItsOutcome) {
  IdTokenVerifier verifier(config(), fetcher);
  ASSERT_EQ(verifier.verify(tokens(rsaKey()).front()).sub.substr(0, 5), "user-");
  ASSERT_EQ(provider.jwksHits(), 1);

  provider.serveKeys({&rsaKey(), &rotatedKey()});
  // The clock already moved 16 s during the first fetch, but the interval runs from its end, so
  // that time does not count.
  clock.seconds += 31;
  Outcomes out = verifyHeldBack(verifier, tokens(rotatedKey()));
  EXPECT_EQ(out.accepted, kCallers);
  EXPECT_EQ(provider.jwksHits(), 2);

  goDown();
  const TestKey& unknown = test::makeRsaKey("rsa-3");
  clock.seconds += 31;
  out = verifyHeldBack(verifier, tokens(unknown));
  EXPECT_EQ(out.unavailable, kCallers)
      << "an unknown kid during an outage is not the token's fault";
  // One discovery plus three key set requests: the first, the one that brought rsa-2 and the one
  // that failed.
  EXPECT_EQ(provider.jwksHits() + provider.discoveryHits(), 4);
}

TEST_F(ProviderOutage, KnownKeysKeepWorking) {
  IdTokenVerifier verifier(config(), fetcher);
  verifier.verify(tokens(rsaKey()).front());
  goDown();

  clock.seconds += 31;  // past the re-fetch interval for unknown kids
  // The re-fetch for the unknown kid fails, and an outage says nothing about the token.
  EXPECT_THROW(verifier.verify(tokens(rotatedKey()).front()), ProviderUnavailable);
  EXPECT_EQ(verifier.verify(tokens(rsaKey()).front()).sub.substr(0, 5), "user-");
  EXPECT_THROW(verifier.verify(tokens(rotatedKey()).back()), ProviderUnavailable)
      << "within the back-off";

  clock.seconds += 3601;  // the cached set is old now, and cannot be refreshed
  // One caller tries the refresh and gets the old set back when it fails; the others are given it
  // at once.
  const Outcomes out = verifyConcurrently(verifier, tokens(rsaKey()));
  EXPECT_EQ(out.accepted, kCallers);
  // Now inside the back-off, the old set is used without a request.
  EXPECT_EQ(verifier.verify(tokens(ecKey()).front()).sub.substr(0, 5), "user-");
}

TEST(IdTokenVerifier, ThrottlesItsFailureLines) {
  Provider provider;
  provider.server.serve("/.well-known/openid-configuration", 503, "down");
  TestClock clock;
  auto config = configFor(provider.issuer, clock);
  config.failureBackoff = 0s;  // every call tries, and fails, again
  std::vector<std::string> logged;
  config.log = [&](std::string_view line) { logged.emplace_back(line); };
  IdTokenVerifier verifier(config, makeHttpFetcher());
  const std::string token = TokenFactory{provider.issuer}.token(rsaKey());

  for (int i = 0; i < 5; ++i) EXPECT_THROW(verifier.verify(token), ProviderUnavailable);
  ASSERT_EQ(provider.discoveryHits(), 5);
  // The clock stood still, so the first line got through and four were held back.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("503"), std::string::npos) << logged[0];

  // A full second is no longer inside the throttle interval, so the next line passes and reports
  // the four.
  clock.seconds += 1;
  EXPECT_THROW(verifier.verify(token), ProviderUnavailable);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[1].find("4 more like this suppressed"), std::string::npos) << logged[1];
}

}  // namespace
}  // namespace dzr::oidc
