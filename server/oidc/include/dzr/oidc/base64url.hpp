#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dzr::oidc {

// Strict unpadded base64url (RFC 4648 section 5) as used by JWS and JWK:
// only A-Z a-z 0-9 - _, no "=", no whitespace, and unused trailing bits must
// be zero so that every byte string has exactly one accepted encoding.
// Returns nullopt for anything else.
std::optional<std::string> base64urlDecode(std::string_view text);

std::string base64urlEncode(std::string_view bytes);

}  // namespace dzr::oidc
