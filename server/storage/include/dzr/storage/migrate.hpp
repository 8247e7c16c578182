// Versioned schema changes, applied at start-up.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dzr/storage/database.hpp"

namespace dzr::db {

struct Migration {
  std::int64_t version;  // positive, strictly increasing along the list
  std::string name;
  std::vector<std::string> statements;  // portable dialect, one statement each
  // Run after `statements`, on one engine only: what the engines write differently (triggers).
  std::vector<std::string> sqliteOnly = {};
  std::vector<std::string> postgresqlOnly = {};
};

// Applies, in one transaction, every migration whose version is not yet recorded in the table
// schema_migrations (created when missing), and records it. Returns the versions applied by this
// call: empty when the schema was already up to date. Safe when several server instances start
// at once: on PostgreSQL they wait for each other, and only one applies each step.
// Throws std::invalid_argument for a malformed list, StorageError when a statement fails (nothing
// is applied then) or when the database records a version newer than the list knows.
std::vector<std::int64_t> migrate(Database& db, std::span<const Migration> migrations);

}  // namespace dzr::db
