#include "dzr/storage/migrate.hpp"

#include <chrono>
#include <set>
#include <stdexcept>

namespace dzr::db {

namespace {

// Key of the PostgreSQL advisory lock that lets one server instance at a time migrate.
constexpr std::int64_t kMigrationLock = 0x647a725f6d696772;  // "dzr_migr"

std::int64_t nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::vector<std::int64_t> migrate(Database& db, std::span<const Migration> migrations) {
  std::int64_t previous = 0;
  for (const auto& m : migrations) {
    if (m.version <= previous) {
      throw std::invalid_argument("migration versions must be positive and increasing, found " +
                                  std::to_string(m.version) + " after " + std::to_string(previous));
    }
    previous = m.version;
  }

  // Read committed on PostgreSQL: after waiting for the lock, each statement sees what another
  // instance's migration committed in the meantime.
  return db.transaction(
      [&](Transaction& tx) {
        if (tx.dialect() == Dialect::postgresql) {
          // Another instance may migrate for a while, and a step may rewrite a large table: the
          // pool's statement and lock limits are for requests, not for this.
          tx.execute("SET LOCAL statement_timeout = 0");
          tx.execute("SET LOCAL lock_timeout = 0");
          tx.execute("SELECT pg_advisory_xact_lock(?)", {kMigrationLock});
        }
        tx.execute(
            "CREATE TABLE IF NOT EXISTS schema_migrations ("
            " version BIGINT PRIMARY KEY, name TEXT NOT NULL, applied_at BIGINT NOT NULL)");
        std::set<std::int64_t> recorded;
        for (const auto& row : tx.query("SELECT version FROM schema_migrations")) {
          recorded.insert(row.int64(0));
        }
        if (!recorded.empty() && *recorded.rbegin() > previous) {
          throw StorageError(ErrorKind::general, "the database schema has version " +
                                                     std::to_string(*recorded.rbegin()) +
                                                     ", newer than this server knows (" +
                                                     std::to_string(previous) + ")");
        }
        std::vector<std::int64_t> applied;
        for (const auto& m : migrations) {
          if (recorded.contains(m.version)) continue;
          try {
            for (const auto& statement : m.statements) tx.execute(statement);
            const auto& ownEngine =
                tx.dialect() == Dialect::sqlite ? m.sqliteOnly : m.postgresqlOnly;
            for (const auto& statement : ownEngine) tx.execute(statement);
          } catch (const StorageError& e) {
            throw StorageError(
                e.kind(),
                "migration " + std::to_string(m.version) + " (" + m.name + ") failed: " + e.what(),
                e.code());
          }
          tx.execute("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)",
                     {m.version, m.name, nowMicros()});
          applied.push_back(m.version);
        }
        return applied;
      },
      Isolation::readCommitted);
}

}  // namespace dzr::db
