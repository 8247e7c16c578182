// The provider's key set as it arrives: a document that is not a key set is refused as a
// whole, a key that cannot be used is skipped with a reason, and every key kept is usable.
// The strict base64url of its members is checked on the same text: what decodes, encodes back
// to exactly that text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <dzr/oidc/base64url.hpp>
#include <dzr/oidc/errors.hpp>
#include <dzr/oidc/jwks.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const auto bytes = dzr::oidc::base64urlDecode(text)) {
    if (dzr::oidc::base64urlEncode(*bytes) != text) std::abort();
  }

  try {
    const dzr::oidc::JsonWebKeySet set = dzr::oidc::parseJwks(text);
    for (const dzr::oidc::PublicKey& key : set.keys)
      if (!key.pkey) std::abort();
    for (const auto& reason : set.ignored)
      if (reason.empty()) std::abort();
  } catch (const dzr::oidc::ProviderUnavailable&) {
  }
  return 0;
}
