/*
 * Checks OpenID Connect ID tokens: the compact JWS is split and decoded, its header picks a key
 * from the provider's key set, the signature is verified, and only then are the claims judged. A
 * cache keyed by digest lets a token that passed once skip all of that until it expires. The key
 * set is fetched on first need and again when it grows old or a token names an unknown kid, and
 * concurrent callers share one fetch. Trouble with the token is thrown as TokenError, trouble
 * obtaining the keys as ProviderUnavailable.
 */
#include <dzr/oidc/base64url.hpp>
#include <dzr/oidc/discovery.hpp>
#include <dzr/oidc/http_fetcher.hpp>
#include <dzr/oidc/id_token_verifier.hpp>
#include <dzr/oidc/jwks.hpp>
#include <dzr/oidc/log_throttle.hpp>

#include "log_text.hpp"
#include "ossl.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <openssl/err.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace dzr::oidc {
namespace {

using namespace detail;
using TimePoint = std::chrono::system_clock::time_point;

// Far above any real ID token; bounds the work spent on garbage.
constexpr std::size_t kMaxTokenBytes = 64 * 1024;
// NumericDate values beyond this (about 31 million years) are nonsense; the
// bound keeps "exp + leeway" arithmetic far from overflow.
constexpr double kMaxNumericDate = 1e15;

std::string_view algorithmName(Algorithm a) {
  return a == Algorithm::RS256 ? "RS256" : "ES256";
}

// The interval is half-open: with since = 100 s and interval = 30 s, 129 s is within and 130 s is
// not. An interval of zero never matches.
bool within(TimePoint now, TimePoint since, std::chrono::seconds interval) {
  // A clock that went backwards counts as "long ago".
  return now >= since && now - since < interval;
}

std::int64_t unixSeconds(TimePoint t) {
  return std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count();
}

std::string sha256(std::string_view text) {
  std::string digest(SHA256_DIGEST_LENGTH, '\0');
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
         reinterpret_cast<unsigned char*>(digest.data()));
  return digest;
}

boost::json::object parseObject(std::string_view json, std::string_view what) {
  boost::system::error_code ec;
  boost::json::value value = boost::json::parse(json, ec);
  if (ec || !value.is_object()) throw TokenError(std::string(what) + " is not a JSON object");
  return std::move(value.get_object());
}

// Fractions are rounded down, so 1700000000.5 becomes 1700000000 and -0.5 becomes -1.
std::optional<std::int64_t> numericDate(const boost::json::value& v) {
  double d;
  if (v.is_int64())
    d = static_cast<double>(v.get_int64());
  else if (v.is_uint64())
    d = static_cast<double>(v.get_uint64());
  else if (v.is_double())
    d = v.get_double();
  else
    return std::nullopt;
  // Must come before the casts below, as converting a double outside the int64 range is undefined.
  // Integers up to the bound lie below 2^53, so the detour through double loses nothing.
  if (!std::isfinite(d) || std::fabs(d) > kMaxNumericDate) return std::nullopt;
  return v.is_double() ? static_cast<std::int64_t>(std::floor(d)) : static_cast<std::int64_t>(d);
}

std::int64_t requiredDate(const boost::json::object& claims, std::string_view name) {
  const auto* v = claims.if_contains(name);
  if (!v) throw TokenError("no \"" + std::string(name) + "\" claim");
  const auto date = numericDate(*v);
  if (!date) throw TokenError("\"" + std::string(name) + "\" is not a valid NumericDate");
  return *date;
}

// A value of another type counts as absent, so a numeric "alg" is reported as missing and a
// numeric "name" is left out.
std::optional<std::string> optionalString(const boost::json::object& claims,
                                          std::string_view name) {
  const auto* v = claims.if_contains(name);
  if (v && v->is_string()) return std::string(v->get_string());
  return std::nullopt;
}

// ES256 signatures are R || S, 32 bytes each; OpenSSL wants DER.
std::optional<std::string> es256ToDer(std::string_view raw) {
  if (raw.size() != 64) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
  EcdsaSigPtr sig(ECDSA_SIG_new());
  BIGNUM* r = BN_bin2bn(bytes, 32, nullptr);
  BIGNUM* s = BN_bin2bn(bytes + 32, 32, nullptr);
  // ECDSA_SIG_set0 takes ownership of r and s only when it succeeds; otherwise they are still ours
  // to free, and BN_free accepts null.
  if (!sig || !r || !s || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
    BN_free(r);
    BN_free(s);
    return std::nullopt;
  }
  unsigned char* der = nullptr;
  // With der null, OpenSSL allocates the buffer, hence the OPENSSL_free after the copy.
  const int length = i2d_ECDSA_SIG(sig.get(), &der);
  if (length <= 0) return std::nullopt;
  std::string out(reinterpret_cast<char*>(der), static_cast<std::size_t>(length));
  OPENSSL_free(der);
  return out;
}

bool signatureValid(const PublicKey& key, std::string_view signing_input,
                    const std::string& signature) {
  std::string der;
  std::string_view sig = signature;
  if (key.algorithm == Algorithm::ES256) {
    auto converted = es256ToDer(signature);
    if (!converted) return false;
    der = std::move(*converted);
    sig = der;
  }
  MdCtxPtr ctx(EVP_MD_CTX_new());
  const bool valid =
      ctx &&
      EVP_DigestVerifyInit_ex(ctx.get(), nullptr, "SHA256", nullptr, nullptr, key.pkey.get(),
                              nullptr) == 1 &&
      EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                       reinterpret_cast<const unsigned char*>(signing_input.data()),
                       signing_input.size()) == 1;
  // A failed check leaves entries in this thread's OpenSSL error queue, where a later, unrelated
  // call could mistake them for its own.
  ERR_clear_error();
  return valid;
}

// Says what the caller of refresh() can fall back on. Missing and UnknownKid callers get an
// exception when the fetch fails; a Stale caller still holds a usable set and gets that back
// instead.
enum class Refresh { Missing, UnknownKid, Stale };

// `key` points into the set that was searched, so it is valid only as long as that set is.
struct Selection {
  const PublicKey* key = nullptr;
  std::size_t sameKidOtherType = 0;
  std::size_t candidates = 0;
};

// When several keys share kid and algorithm, the first one wins. Without a kid, one RSA and one EC
// key with RS256 give candidates = 1 and the RSA key, while two RSA keys give candidates = 2 and
// no key.
Selection selectKey(const JsonWebKeySet& set, Algorithm algorithm,
                    const std::optional<std::string>& kid) {
  Selection s;
  for (const PublicKey& key : set.keys) {
    if (kid && key.kid != *kid) continue;
    if (key.algorithm != algorithm) {
      ++s.sameKidOtherType;
      continue;
    }
    if (++s.candidates == 1) s.key = &key;
  }
  // Without a kid only an unambiguous key is used.
  if (!kid && s.candidates != 1) s.key = nullptr;
  return s;
}

}  // namespace

// State shared by the threads calling one verifier, split between stateMutex for the key set and
// cacheMutex for verified tokens. No method holds both, so there is no lock order to respect; keep
// it that way.
struct IdTokenVerifier::Impl {
  IdTokenVerifierConfig config;
  std::shared_ptr<HttpFetcher> fetcher;

  // Provider state, guarded by stateMutex, which is never held during I/O or
  // crypto. One fetch of the key set runs at a time (`fetching`); callers that
  // need the key set meanwhile wait for its outcome instead of fetching again,
  // so an outage costs one timeout per back-off window, not one per caller.
  std::mutex stateMutex;
  std::condition_variable fetchDone;
  bool fetching = false;
  // Goes up by one per finished fetch, whether it worked or not, so a waiter can tell that the
  // fetch it waited for has ended.
  std::uint64_t fetchesFinished = 0;
  std::optional<std::string> jwksUri;
  // Replaced as a whole and never modified, so a copied pointer stays a consistent snapshot after
  // the lock is released. Set together with fetchedAt.
  std::shared_ptr<const JsonWebKeySet> keys;
  std::optional<TimePoint> fetchedAt;  // when the last successful fetch finished
  std::optional<TimePoint> failedAt;   // when the last fetch gave up, if it failed
  std::string failure;

  LogThrottle logThrottle{std::chrono::seconds(1), [this] { return steadyNow(); }};

  // Verified tokens by SHA-256 of the token text, with an expiry index for
  // purging and for evicting the soonest-expiring entry when full.
  struct Entry {
    VerifiedIdToken token;
    // Points at this entry's node in byExpiry, whose key is the token's exp. Both containers must
    // be changed together under cacheMutex, or this iterator dangles.
    std::multimap<std::int64_t, std::string>::iterator expiry;
  };
  std::mutex cacheMutex;
  std::unordered_map<std::string, Entry> cache;
  std::multimap<std::int64_t, std::string> byExpiry;

  TimePoint now() const { return config.clock ? config.clock() : std::chrono::system_clock::now(); }

  // The injected clock drives the log throttle too, so that tests control it.
  std::chrono::steady_clock::time_point steadyNow() const {
    if (!config.clock) return std::chrono::steady_clock::now();
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            config.clock().time_since_epoch()));
  }

  void log(const std::string& line) const {
    if (config.log) config.log(line);
  }

  void logFailure(std::string_view kind, const std::string& line) {
    if (config.log) logThrottle.log(kind, line, config.log);
  }

  // The end is exclusive: with exp = 1000 and leeway = 60, 1059 still passes and 1060 does not.
  // Verification, the cache and knownSubject() share this test so that they agree.
  bool unexpired(std::int64_t exp, std::int64_t now_s) const {
    return now_s < exp + config.leeway.count();
  }

  // ---- key set ----------------------------------------------------------

  std::shared_ptr<const JsonWebKeySet> currentKeys() {
    const TimePoint t = now();
    std::shared_ptr<const JsonWebKeySet> current;
    bool stale = false;
    {
      std::lock_guard lock(stateMutex);
      current = keys;
      stale = current && !within(t, *fetchedAt, config.jwksMaxAge);
    }
    if (!current) return refresh(nullptr, Refresh::Missing);
    if (stale) return refresh(current, Refresh::Stale);
    return current;
  }

  // `seen` is the key set the caller found wanting; if another thread
  // replaced it meanwhile, that newer set is returned without fetching.
  std::shared_ptr<const JsonWebKeySet> refresh(const std::shared_ptr<const JsonWebKeySet>& seen,
                                               Refresh why) {
    std::unique_lock lock(stateMutex);
    // Pointers are compared, not contents: each successful fetch creates a new object, so a
    // different pointer means a newer set.
    if (keys != seen) return keys;
    if (fetching) {
      if (why == Refresh::Stale) return seen;  // still good while someone else fetches
      const std::uint64_t ticket = fetchesFinished;
      // Waiting on `fetching` could miss the end of this fetch if another caller started the next
      // one before this thread woke.
      fetchDone.wait(lock, [&] { return fetchesFinished != ticket; });
      // A successful fetch always installs a new set; the same one means it failed.
      if (keys != seen) return keys;
      // Throwing rather than looping keeps the waiters from fetching one after another, each
      // paying for its own timeout.
      throw ProviderUnavailable(failure);
    }
    // config.clock runs with stateMutex held here, so it must not call back into the verifier.
    const TimePoint t = now();
    if (failedAt && within(t, *failedAt, config.failureBackoff)) {
      if (why == Refresh::Stale) return seen;
      throw ProviderUnavailable(failure + " (not retried yet)");
    }
    // After a failed fetch the back-off alone limits retries, hence the test of failedAt: the time
    // of an earlier success no longer counts.
    if (why == Refresh::UnknownKid && !failedAt && fetchedAt &&
        within(t, *fetchedAt, config.jwksRefetchInterval))
      return keys;  // the kid really is not in a set that fresh

    // Set before unlocking, so that callers arriving during the I/O join this fetch. jwksUri is
    // copied because it may only be read under the lock.
    fetching = true;
    std::optional<std::string> uri = jwksUri;
    lock.unlock();

    std::shared_ptr<const JsonWebKeySet> fresh;
    std::string error;
    try {
      if (!uri) uri = fetchProviderMetadata(*fetcher, config.issuer).jwksUri;
      fresh = std::make_shared<const JsonWebKeySet>(fetchJwks(*fetcher, *uri));
    } catch (const ProviderUnavailable& e) {
      error = e.what();
    } catch (const std::exception& e) {
      // Whatever went wrong, `fetching` must be reset and the waiters woken.
      error = std::string("fetching the key set failed: ") + e.what();
    } catch (...) {
      error = "fetching the key set failed";
    }
    const TimePoint end = now();  // the back-off counts from here, not from the start

    lock.lock();
    fetching = false;
    ++fetchesFinished;
    if (fresh) {
      jwksUri = uri;
      keys = fresh;
      fetchedAt = end;
      failedAt.reset();
    } else {
      // `keys` and `fetchedAt` stay untouched, so an older set keeps serving tokens and goes on
      // ageing.
      failedAt = end;
      failure = error;
      jwksUri.reset();  // discover again next time, the key set may have moved
    }
    const auto previous = keys;
    lock.unlock();
    fetchDone.notify_all();
    // Called once per fetch by the thread that made it, with no lock held; callers that waited or
    // were turned away do not trigger it.
    if (config.onKeyFetch) config.onKeyFetch(fresh != nullptr);

    if (fresh) {
      log("key set fetched from " + *uri + ": " + std::to_string(fresh->keys.size()) +
          " usable key(s)");
      for (const auto& line : fresh->ignored) log("key set " + *uri + ": skipped " + line);
      return fresh;
    }
    if (why == Refresh::Stale && previous) {
      logFailure("key set refresh failed",
                 "refreshing the key set failed, keeping the previous one: " + error);
      return previous;
    }
    logFailure("key set fetch failed", "cannot obtain the provider's key set: " + error);
    throw ProviderUnavailable(error);
  }

  // The returned reference points into `*set`, so the caller must hold the set for as long as it
  // uses the key. ProviderUnavailable from refresh() is let through, so that an outage is not
  // blamed on the token.
  const PublicKey& signingKey(std::shared_ptr<const JsonWebKeySet>& set, Algorithm algorithm,
                              const std::optional<std::string>& kid) {
    set = currentKeys();
    Selection s = selectKey(*set, algorithm, kid);
    // Only a complete miss is worth a fetch. A kid belonging to a key of the other type, or
    // several candidates without a kid, is refused from the set at hand.
    if (!s.key && s.candidates == 0 && s.sameKidOtherType == 0) {
      // Possibly a rotated key we have not seen yet.
      set = refresh(set, Refresh::UnknownKid);
      s = selectKey(*set, algorithm, kid);
    }
    if (s.key) return *s.key;
    const std::string alg(algorithmName(algorithm));
    if (!kid)
      throw TokenError("token has no kid and the key set has " + std::to_string(s.candidates) +
                       " " + alg + " keys");
    if (s.sameKidOtherType > 0)
      throw TokenError("key " + quoted(*kid) + " is not a key for " + alg);
    throw TokenError("no key with kid " + quoted(*kid) + " in the provider's key set");
  }

  // ---- verification -----------------------------------------------------

  VerifiedIdToken verifyUncached(std::string_view token, std::int64_t now_s) {
    // Two dots make exactly three parts. For "aa.bb.cc" dot1 is 2 and dot2 is 5, giving [0,2),
    // [3,5) and the rest from 6.
    if (std::count(token.begin(), token.end(), '.') != 2)
      throw TokenError("not a compact JWS (three dot-separated parts)");
    const auto dot1 = token.find('.');
    const auto dot2 = token.find('.', dot1 + 1);
    const std::string_view header_b64 = token.substr(0, dot1);
    const std::string_view payload_b64 = token.substr(dot1 + 1, dot2 - dot1 - 1);
    const std::string_view signature_b64 = token.substr(dot2 + 1);

    const auto header_json = base64urlDecode(header_b64);
    const auto payload_json = base64urlDecode(payload_b64);
    const auto signature = base64urlDecode(signature_b64);
    if (!header_json || !payload_json || !signature)
      throw TokenError("a token part is not valid base64url");

    const boost::json::object header = parseObject(*header_json, "header");
    const auto alg = optionalString(header, "alg");
    if (!alg) throw TokenError("header has no \"alg\"");
    Algorithm algorithm;
    // Naming the accepted values refuses "none" and the HMAC algorithms before a key is looked up.
    if (*alg == "RS256")
      algorithm = Algorithm::RS256;
    else if (*alg == "ES256")
      algorithm = Algorithm::ES256;
    else
      throw TokenError("alg " + quoted(*alg) + " is not accepted");
    if (signature->empty()) throw TokenError("empty signature");
    // A verifier must refuse critical extensions it does not implement, and this one implements
    // none.
    if (header.contains("crit")) throw TokenError("header has critical extensions");
    if (const auto typ = optionalString(header, "typ");
        typ && (*typ == "at+jwt" || *typ == "application/at+jwt"))
      throw TokenError("an access token, not an ID token");
    std::optional<std::string> kid;
    if (const auto* k = header.if_contains("kid")) {
      // optionalString() would treat a non-string kid as absent, and the single suitable key would
      // then be tried; it is refused instead.
      if (!k->is_string()) throw TokenError("\"kid\" is not a string");
      kid = std::string(k->get_string());
    }

    std::shared_ptr<const JsonWebKeySet> set;  // keeps the key alive outside the lock
    const PublicKey& key = signingKey(set, algorithm, kid);
    // The signed text is the first two parts as received, dot included.
    if (!signatureValid(key, token.substr(0, dot2), *signature))
      throw TokenError("signature does not verify with key " + quoted(key.kid));

    // Only signed content from here on.
    const boost::json::object claims = parseObject(*payload_json, "payload");
    VerifiedIdToken out;

    const auto iss = optionalString(claims, "iss");
    if (!iss || *iss != config.issuer)
      throw TokenError("iss " + (iss ? quoted(*iss) : std::string("missing")) +
                       " is not the configured issuer");
    out.iss = *iss;

    const auto* aud = claims.if_contains("aud");
    if (aud && aud->is_string()) {
      out.aud.emplace_back(aud->get_string());
    } else if (aud && aud->is_array()) {
      for (const auto& a : aud->get_array()) {
        if (!a.is_string()) throw TokenError("\"aud\" array holds a non-string");
        out.aud.emplace_back(a.get_string());
      }
    } else {
      throw TokenError("\"aud\" missing or neither string nor array");
    }
    if (std::find(out.aud.begin(), out.aud.end(), config.audience) == out.aud.end())
      throw TokenError("aud does not contain our client id");
    // The authorised party, when named, must be us: a token issued to another
    // client that merely lists us among its audiences is not ours.
    if (const auto* azp = claims.if_contains("azp");
        azp && !(azp->is_string() && azp->get_string() == config.audience))
      throw TokenError("azp is not our client id");

    const std::int64_t exp = requiredDate(claims, "exp");
    // The message counts from exp itself, not from the end of the leeway: an exp 61 s back reads
    // "expired 61 s ago".
    if (!unexpired(exp, now_s))
      throw TokenError("expired " + std::to_string(now_s - exp) + " s ago");
    const std::int64_t leeway = config.leeway.count();
    // Optional, but refused when malformed. The limit itself passes: with 60 s of leeway, now + 60
    // is accepted and now + 61 is not.
    if (const auto* nbf = claims.if_contains("nbf")) {
      const auto date = numericDate(*nbf);
      if (!date) throw TokenError("\"nbf\" is not a valid NumericDate");
      if (*date > now_s + leeway)
        throw TokenError("not valid before " + std::to_string(*date - now_s) + " s from now");
    }
    const std::int64_t iat = requiredDate(claims, "iat");
    if (iat > now_s + leeway)
      throw TokenError("issued " + std::to_string(iat - now_s) + " s in the future");

    const auto sub = optionalString(claims, "sub");
    if (!sub || sub->empty()) throw TokenError("\"sub\" missing or empty");
    out.sub = *sub;
    out.name = optionalString(claims, "name");
    out.email = optionalString(claims, "email");
    if (const auto* v = claims.if_contains("email_verified"))
      out.emailVerified =
          (v->is_bool() && v->get_bool()) || (v->is_string() && v->get_string() == "true");
    out.exp = std::chrono::sys_seconds(std::chrono::seconds(exp));
    out.iat = std::chrono::sys_seconds(std::chrono::seconds(iat));
    out.claimsJson = *payload_json;
    return out;
  }

  // ---- cache of verified tokens ----------------------------------------

  std::optional<VerifiedIdToken> cached(const std::string& digest, std::int64_t now_s) {
    std::lock_guard lock(cacheMutex);
    const auto it = cache.find(digest);
    if (it == cache.end()) return std::nullopt;
    if (unexpired(it->second.expiry->first, now_s)) return it->second.token;
    // The index goes first, because its iterator is stored in the entry that the next line
    // destroys.
    byExpiry.erase(it->second.expiry);
    cache.erase(it);
    return std::nullopt;  // verified again, which yields the proper reason
  }

  void remember(const std::string& digest, const VerifiedIdToken& token, std::int64_t now_s) {
    if (config.verifiedCacheCapacity == 0) return;
    std::lock_guard lock(cacheMutex);
    // Two threads may have verified the same token at once; a second index entry would have no
    // cache entry of its own.
    if (cache.contains(digest)) return;
    // Drop expired entries, then the soonest-expiring ones while full.
    while (!byExpiry.empty() && (!unexpired(byExpiry.begin()->first, now_s) ||
                                 cache.size() >= config.verifiedCacheCapacity)) {
      // The digest is read from the index node, so that node is erased last. With capacity 2 and
      // entries expiring at 100 and 200, adding one for 150 drops the one for 100.
      cache.erase(byExpiry.begin()->second);
      byExpiry.erase(byExpiry.begin());
    }
    const auto expiry = byExpiry.emplace(token.exp.time_since_epoch().count(), digest);
    cache.emplace(digest, Entry{token, expiry});
  }
};

// nullopt means a usable key is at hand. The call may fetch, and it turns any std::exception into
// text. An empty set is treated like an unknown kid, so the same limits on re-fetching apply.
std::optional<std::string> IdTokenVerifier::keysMissing() {
  try {
    auto set = impl_->currentKeys();
    if (set->keys.empty()) set = impl_->refresh(set, Refresh::UnknownKid);
    if (set->keys.empty()) return "the key set holds no usable key";
    return std::nullopt;
  } catch (const std::exception& e) {
    return std::string("no key set: ") + e.what();
  }
}

IdTokenVerifier::IdTokenVerifier(IdTokenVerifierConfig config, std::shared_ptr<HttpFetcher> fetcher)
    : impl_(std::make_unique<Impl>()) {
  if (config.issuer.empty() || config.audience.empty() || !fetcher)
    throw std::invalid_argument("IdTokenVerifier needs an issuer, an audience and a fetcher");
  impl_->config = std::move(config);
  impl_->fetcher = std::move(fetcher);
}

// Defined here, where Impl is complete, because unique_ptr has to delete it.
IdTokenVerifier::~IdTokenVerifier() = default;

// One reading of the clock serves both the cache lookup and the claims, so a token is not judged
// at two different times. Refusals are not remembered: a refused token is checked again each time.
VerifiedIdToken IdTokenVerifier::verify(std::string_view token) {
  if (token.empty()) throw TokenError("empty token");
  if (token.size() > kMaxTokenBytes)
    throw TokenError("token longer than " + std::to_string(kMaxTokenBytes) + " bytes");
  const std::int64_t now_s = unixSeconds(impl_->now());
  const std::string digest = sha256(token);
  if (auto hit = impl_->cached(digest, now_s)) return std::move(*hit);
  VerifiedIdToken verified = impl_->verifyUncached(token, now_s);
  impl_->remember(digest, verified, now_s);
  return verified;
}

// Answers from the cache alone, without verifying or fetching, so a token not accepted before
// yields nullopt. Unlike cached() it leaves an expired entry in place.
std::optional<std::string> IdTokenVerifier::knownSubject(std::string_view token) {
  if (token.empty() || token.size() > kMaxTokenBytes || impl_->config.verifiedCacheCapacity == 0)
    return std::nullopt;
  const std::int64_t now_s = unixSeconds(impl_->now());
  const std::string digest = sha256(token);
  std::lock_guard lock(impl_->cacheMutex);
  const auto it = impl_->cache.find(digest);
  if (it == impl_->cache.end() || !impl_->unexpired(it->second.expiry->first, now_s))
    return std::nullopt;
  return it->second.token.sub;
}

}  // namespace dzr::oidc
