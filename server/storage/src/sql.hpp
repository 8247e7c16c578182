// Internal: turns a statement of the portable dialect into the engine's own.
#pragma once

#include <string>
#include <string_view>

#include "dzr/storage/value.hpp"

namespace dzr::db::detail {

struct TranslatedSql {
  std::string text;
  std::size_t placeholders = 0;
};

// Replaces `{{ID}}` by the engine's identity primary key and, for PostgreSQL, the `?`
// placeholders by $1, $2, ... Text inside string literals, quoted identifiers and comments is
// left alone. Throws StorageError(general) for numbered placeholders such as `?1`.
TranslatedSql translate(std::string_view sql, Dialect dialect);

// Throws StorageError(general) unless `given` equals `expected`.
void checkParameterCount(std::string_view sql, std::size_t expected, std::size_t given);

// The start of a statement, on one line, for error messages.
std::string excerpt(std::string_view sql);

}  // namespace dzr::db::detail
