// How the stores put values into SQL and read them back: date-times as microseconds since the
// epoch, text searches as LIKE patterns, lists as placeholders.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

inline std::int64_t micros(DateTime value) {
  return value.time_since_epoch().count();
}

inline DateTime dateTime(std::int64_t value) {
  return DateTime{std::chrono::microseconds{value}};
}

inline std::optional<std::int64_t> optionalMicros(const std::optional<DateTime>& value) {
  if (!value) return std::nullopt;
  return micros(*value);
}

std::optional<DateTime> optionalDateTime(const db::Row& row, std::size_t column);

/// A LIKE pattern (escape character '\') that finds `text` anywhere in `lower(column)`: its
/// letters lower-cased, its wildcards taken literally.
std::string containsPattern(std::string_view text);

/// "?, ?, ?" for `count` parameters.
std::string placeholders(std::size_t count);

}  // namespace dzr::server::store
