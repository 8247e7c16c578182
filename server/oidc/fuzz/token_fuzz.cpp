// ID-token verification against a stand-in provider that serves its discovery document and key
// set from memory. The input is a key set, a line feed and the token; with no key set before
// the line feed the provider serves its own RSA and P-256 keys, which signed the seed tokens, so
// that mutations start from tokens that reach the signature and claim checks. A token is either
// refused with TokenError or verified with the claims the verifier promises.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <dzr/oidc/errors.hpp>
#include <dzr/oidc/http_fetcher.hpp>
#include <dzr/oidc/id_token_verifier.hpp>

namespace {

constexpr std::string_view kIssuer = "https://idp.example";
constexpr std::string_view kAudience = "dazururare";
// The moment the seed tokens are judged at: they were issued 300 s before it.
const std::chrono::system_clock::time_point kNow{std::chrono::seconds(1772443800)};
constexpr std::chrono::seconds kLeeway{60};

constexpr std::string_view kKeys =
    R"({"keys":[{"kty":"RSA","kid":"rsa-1","use":"sig","alg":"RS256","n":"05xfoVaxeg-bm_f8iq4n-Z7i41DGQZ6JBZfqyquqovxYbbulc7buokpV-qP6FoxzL3UYvZWaEhuxeZBIkXvE4CzCPcSQ5vorqFc1B0HYdwX4dmGK6d8DeNABQRjfcpwjCFvH3-ezD-DfHgZovFTn3sB7NnxN9epnvJfRZpslCD0gEQg0g4Lkj7yKBJ6JG35kkrZlLROM2I4TX7A-qsrMhH3uMgxCSuR7f1pfLf51VVuMHJCQ_BqtZQz4_yZ3ckU5mbbY29OUYzwNAV8e6udJn_HRoB9yGVuM7CyBrNropaqHH8sJla_6xtZDjdFuZ1bAs5IQqU0FpK9f6QN0hqIcow","e":"AQAB"},{"kty":"EC","kid":"ec-1","use":"sig","alg":"ES256","crv":"P-256","x":"yawBVwX_AB_Fc7Y-g6JdOQ1-wC7CgTiKTyqIQTuoVDI","y":"TKo7MyeeKnxbgLAEMBAtuVoHdyjGMUzTsM_cItFshrc"}]})";

class StandInProvider final : public dzr::oidc::HttpFetcher {
 public:
  explicit StandInProvider(std::string keys) : keys_(std::move(keys)) {}

  dzr::oidc::HttpResponse send(const dzr::oidc::HttpRequest& request) override {
    const std::string base(kIssuer);
    if (request.url == base + "/.well-known/openid-configuration")
      return {200, R"({"issuer":")" + base + R"(","jwks_uri":")" + base + R"(/jwks"})"};
    if (request.url == base + "/jwks") return {200, keys_};
    return {404, ""};
  }

 private:
  std::string keys_;
};

void require(bool promise) {
  if (!promise) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view keys = newline == std::string_view::npos ? "" : input.substr(0, newline);
  const std::string_view token =
      newline == std::string_view::npos ? input : input.substr(newline + 1);

  dzr::oidc::IdTokenVerifier verifier(
      {.issuer = std::string(kIssuer),
       .audience = std::string(kAudience),
       .leeway = kLeeway,
       .clock = [] { return kNow; }},
      std::make_shared<StandInProvider>(std::string(keys.empty() ? kKeys : keys)));
  // Verified twice: the second answer comes from the cache and must be the first's.
  std::optional<std::string> firstSub;
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      const dzr::oidc::VerifiedIdToken verified = verifier.verify(token);
      require(attempt == 0 || firstSub == verified.sub);
      require(verified.iss == kIssuer && !verified.sub.empty());
      require(std::find(verified.aud.begin(), verified.aud.end(), kAudience) != verified.aud.end());
      require(verified.exp + kLeeway > kNow);
      firstSub = verified.sub;
    } catch (const dzr::oidc::TokenError& e) {
      require(!firstSub);
      // The reason goes to the log, which never holds the token: what it quotes (kid, alg,
      // iss) is shorter than a token of three parts, and no fixed text holds two dots.
      const std::string_view reason = e.what();
      require(!reason.empty());
      if (std::count(token.begin(), token.end(), '.') == 2)
        require(reason.find(token) == std::string_view::npos);
    }
  }
  return 0;
}
