#pragma once

#include <string>
#include <string_view>

namespace dzr::oidc::detail {

// Values from tokens and provider documents end up in log lines: quote them,
// cut them short and replace control and non-ASCII bytes so that a crafted
// value cannot forge or garble log lines.
inline std::string quoted(std::string_view value, std::size_t max_length = 100) {
  std::string out = "\"";
  for (std::size_t i = 0; i < value.size() && i < max_length; ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    out.push_back(c >= 0x20 && c < 0x7F && c != '"' && c != '\\' ? static_cast<char>(c) : '?');
  }
  if (value.size() > max_length) out += "...";
  out.push_back('"');
  return out;
}

}  // namespace dzr::oidc::detail
