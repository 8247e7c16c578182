/*
 * Small helpers for building SQL and reading values that may be null.
 */
#include "dzr/server/store/sql_values.hpp"

#include <cctype>

namespace dzr::server::store {

std::optional<DateTime> optionalDateTime(const db::Row& row, std::size_t column) {
  if (auto value = row.optionalInt64(column)) return dateTime(*value);
  return std::nullopt;
}

// The backslash must be named as the ESCAPE character in the query, and the column must be
// lowercased to match: "50%_A" becomes "%50\%\_a%".
std::string containsPattern(std::string_view text) {
  std::string out = "%";
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out + "%";
}

std::string placeholders(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += i == 0 ? "?" : ", ?";
  return out;
}

}  // namespace dzr::server::store
