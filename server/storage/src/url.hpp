// Internal: reading the database URL.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dzr::db::detail {

struct SqliteTarget {
  std::string path;  // ":memory:" for an in-memory database
  std::string display;
};

struct PostgresTarget {
  // libpq connection keywords and values, without the password.
  std::vector<std::pair<std::string, std::string>> keywords;
  std::string password;  // empty when none was found
  // The URL without password or password parameters, for error messages (sslmode and the like
  // help to understand them).
  std::string display;
  // scheme://user@host:port/dbname, no parameters at all: what start-up logs.
  std::string address;
};

using DatabaseTarget = std::variant<SqliteTarget, PostgresTarget>;

// Throws std::invalid_argument with a message that never repeats the password. A PostgreSQL URL
// without password takes it from DAZURURARE_DATABASE_PASSWORD or the file named by
// DAZURURARE_DATABASE_PASSWORD_FILE.
DatabaseTarget parseDatabaseUrl(std::string_view url);

// Replaces every occurrence of `secret` in `text` (when it is long enough to be recognisable)
// and joins the lines of a multi-line message.
std::string redact(std::string text, const std::string& secret);

}  // namespace dzr::db::detail
