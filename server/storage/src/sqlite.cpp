// SQLite engine: one file in WAL mode; each pooled connection is used by one thread at a time.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <thread>
#include <unordered_map>

#include "drivers.hpp"
#include "sql.hpp"

namespace dzr::db::detail {

namespace {

// The low byte of an extended code is the primary code, so variants share a case:
// SQLITE_BUSY_SNAPSHOT, 517, gives 517 & 0xff = 5, which is SQLITE_BUSY. Constraints are the
// exception where the full code decides between the kinds.
ErrorKind classify(int extended) {
  switch (extended & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ErrorKind::conflict;
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
      return ErrorKind::connection;
    case SQLITE_CONSTRAINT:
      switch (extended) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
          return ErrorKind::uniqueViolation;
        case SQLITE_CONSTRAINT_FOREIGNKEY:
          return ErrorKind::foreignKeyViolation;
        default:
          return ErrorKind::constraintViolation;
      }
    default:
      return ErrorKind::general;
  }
}

// Owns the database handle and a cache of prepared statements. The handle has no mutex of its own,
// so calls from several threads must not overlap.
class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  ~SqliteConnection() override {
    // Statements are finalized first: sqlite3_close_v2 would otherwise keep the database open
    // until the last of them is gone.
    clearCache();
    sqlite3_close_v2(db_);
  }

  Dialect dialect() const noexcept override { return Dialect::sqlite; }

  // A writer takes the write lock at BEGIN, so two writers never deadlock on upgrading a read
  // lock, and waiting for the lock is governed by the busy timeout alone.
  void begin(bool readOnly, Isolation) override {
    exec(readOnly ? "BEGIN DEFERRED" : "BEGIN IMMEDIATE");
  }
  void commit() override { exec("COMMIT"); }
  // Autocommit is off exactly while a transaction is open. SQLite ends the transaction by itself
  // after some errors, and a ROLLBACK then would only fail.
  void rollback() noexcept override {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool reusable() noexcept override { return sqlite3_get_autocommit(db_) != 0; }

  // Translates the statement, fetches it prepared from the cache, binds, and steps it to the end.
  // Rows are appended to `rows` when it is given. Writes in a read-only transaction are rejected
  // here, before the first step, since BEGIN DEFERRED alone would let them through.
  std::int64_t run(std::string_view sql, std::span<const Value> params, std::vector<Row>* rows,
                   bool readOnlyTransaction) override {
    auto translated = translate(sql, Dialect::sqlite);
    checkParameterCount(sql, translated.placeholders, params.size());
    sqlite3_stmt* stmt = prepare(translated.text, sql);
    if (readOnlyTransaction && !sqlite3_stmt_readonly(stmt)) {
      throw StorageError(ErrorKind::general,
                         "statement writes in a read-only transaction: " + excerpt(sql));
    }
    // Runs on success and on exceptions alike. The reset ends the statement's hold on the database
    // and readies it for its next use from the cache; clearing the bindings removes pointers into
    // parameters that are gone once the caller continues.
    struct Reset {
      sqlite3_stmt* s;
      ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
      }
    } reset{stmt};

    for (std::size_t i = 0; i < params.size(); ++i) {
      // SQLite numbers its parameters from 1.
      const int index = static_cast<int>(i) + 1;
      int rc = std::visit(
          [&](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
              return sqlite3_bind_null(stmt, index);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
              return sqlite3_bind_int64(stmt, index, v);
            } else if constexpr (std::is_same_v<T, double>) {
              return sqlite3_bind_double(stmt, index, v);
            } else {
              // SQLITE_STATIC makes SQLite use the caller's bytes without a copy. They must stay
              // in place until the statement is reset, which holds because `params` outlives this
              // call.
              return sqlite3_bind_text64(stmt, index, v.data(), v.size(), SQLITE_STATIC,
                                         SQLITE_UTF8);
            }
          },
          params[i].variant());
      if (rc != SQLITE_OK) fail(rc, sql);
    }

    // The total tells whether this statement changed anything. After an UPDATE of 3 rows, a SELECT
    // leaves the total as it was and so returns 0, not the 3 left over from the UPDATE.
    const auto changesBefore = sqlite3_total_changes64(db_);
    std::shared_ptr<std::vector<std::string>> columns;
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) fail(rc, sql);
      // Without a receiver the rows are skipped, but stepping goes on so that the statement runs
      // to completion.
      if (!rows) continue;
      const int n = sqlite3_column_count(stmt);
      if (!columns) {
        columns = std::make_shared<std::vector<std::string>>();
        for (int c = 0; c < n; ++c) {
          const char* name = sqlite3_column_name(stmt, c);
          columns->emplace_back(name ? name : "");
        }
      }
      std::vector<Value> values;
      values.reserve(static_cast<std::size_t>(n));
      for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_INTEGER:
            values.emplace_back(sqlite3_column_int64(stmt, c));
            break;
          case SQLITE_FLOAT:
            values.emplace_back(sqlite3_column_double(stmt, c));
            break;
          case SQLITE_NULL:
            values.emplace_back();
            break;
          default: {  // TEXT, BLOB
            // The data is fetched before its size, the order SQLite recommends. A zero-length blob
            // gives a null pointer, which becomes an empty string.
            const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, c));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
            values.emplace_back(std::string(data ? data : "", size));
          }
        }
      }
      rows->emplace_back(std::move(values), columns);
    }
    // sqlite3_changes64 keeps the count of the last INSERT/UPDATE/DELETE; other statements
    // change nothing.
    return sqlite3_total_changes64(db_) != changesBefore ? sqlite3_changes64(db_) : 0;
  }

  void exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, sql);
  }

 private:
  // Returns a statement that the cache owns, so callers must not finalize it. The key is the
  // translated text, while errors quote the original. A full cache is emptied as a whole, which
  // invalidates earlier pointers; run() therefore holds only one at a time.
  sqlite3_stmt* prepare(const std::string& text, std::string_view original) {
    if (auto it = cache_.find(text); it != cache_.end()) return it->second;
    if (cache_.size() >= kCacheSize) clearCache();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size() + 1),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) fail(rc, original);
    // Text that is empty or holds only comments prepares without an error but yields no statement.
    if (!stmt) throw StorageError(ErrorKind::general, "empty statement: " + excerpt(original));
    // SQLite compiles just the first statement and points `tail` at the rest. "SELECT 1; " passes,
    // while "SELECT 1; SELECT 2" is refused instead of silently losing its second half. The
    // refused statement is not in the cache yet, so it is finalized here.
    for (; tail && *tail; ++tail) {
      if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';') {
        sqlite3_finalize(stmt);
        throw StorageError(ErrorKind::general,
                           "one statement at a time, found more in: " + excerpt(original));
      }
    }
    cache_.emplace(text, stmt);
    return stmt;
  }

  void clearCache() noexcept {
    for (auto& [text, stmt] : cache_) sqlite3_finalize(stmt);
    cache_.clear();
  }

  // The connection's extended code is used only if it belongs to the same primary error as `rc`:
  // with rc 19 and extended 2067, 2067 & 0xff is 19, so 2067 is reported. Otherwise it may stem
  // from another call, and `rc` stands.
  [[noreturn]] void fail(int rc, std::string_view sql) {
    const int extended = sqlite3_extended_errcode(db_);
    const int code = (extended & 0xff) == (rc & 0xff) ? extended : rc;
    throw StorageError(classify(code),
                       std::string("SQLite: ") + sqlite3_errmsg(db_) + " [" + excerpt(sql) + "]",
                       std::to_string(code));
  }

  static constexpr std::size_t kCacheSize = 100;
  sqlite3* db_;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace

std::unique_ptr<Connection> openSqlite(const std::string& path, const Options& options) {
  const bool memory = path == ":memory:";
  if (!memory) {
    const auto folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // A bare file name such as "data.db" has no parent folder, and there is nothing to create.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) {
      throw StorageError(ErrorKind::connection,
                         "cannot create the folder " + folder.string() + ": " + ec.message());
    }
  }
  sqlite3* db = nullptr;
  // NOMUTEX leaves out SQLite's own locking per connection, which relies on a connection being
  // used by one thread at a time.
  const int rc = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // A failed open usually still returns a handle that has to be closed. The error text is copied
    // first because it belongs to that handle; closing null does nothing.
    sqlite3_close_v2(db);
    throw StorageError(ErrorKind::connection, "cannot open SQLite database " + path + ": " + why,
                       std::to_string(rc));
  }
  // From here the connection object closes the handle, also when an exception leaves this
  // function.
  auto connection = std::make_unique<SqliteConnection>(db);
  sqlite3_extended_result_codes(db, 1);
  // In force before the first statement, so that the pragmas below wait for a lock as well.
  sqlite3_busy_timeout(db, static_cast<int>(options.busyTimeout.count()));
  // Switching a new file to WAL, or opening it while another process recovers or migrates it,
  // can report busy without waiting in the busy handler (SQLite refuses to wait where waiting
  // could deadlock). A restart that overlaps the old process hits this, so keep trying until
  // the open timeout has passed.
  const auto deadline = std::chrono::steady_clock::now() + options.openTimeout;
  // The waits between attempts double from 5 ms up to 160 ms and then stay at 200 ms.
  auto pause = std::chrono::milliseconds(5);
  for (;;) {
    try {
      connection->exec("PRAGMA foreign_keys = ON");
      // WAL needs a file, so an in-memory database skips both settings.
      if (!memory) {
        connection->exec("PRAGMA journal_mode = WAL");
        // FULL: a commit is on disk (the WAL synced) before the call is answered.
        connection->exec("PRAGMA synchronous = FULL");
      }
      return connection;
    } catch (const StorageError& e) {
      if (e.kind() == ErrorKind::conflict && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(200));
        continue;
      }
      // Out of time: the conflict becomes a connection error, because no transaction has begun
      // that a caller could run again.
      if (e.kind() == ErrorKind::conflict) {
        throw StorageError(ErrorKind::connection,
                           "cannot open SQLite database " + path +
                               ": another process holds its lock (waited " +
                               std::to_string(options.openTimeout.count()) + " ms)",
                           e.code());
      }
      throw StorageError(ErrorKind::connection,
                         "cannot open SQLite database " + path + ": " + e.what(), e.code());
    }
  }
}

}  // namespace dzr::db::detail
