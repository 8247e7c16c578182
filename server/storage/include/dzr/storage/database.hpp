// Access to the server's database: SQLite (one file, single instance) or PostgreSQL (several
// server instances sharing one database).
//
// Statements are written once, in a portable dialect that both engines understand:
//  - values are bound to `?` placeholders, never spliced into the text;
//  - column types are BIGINT, TEXT and DOUBLE PRECISION; booleans are BIGINT 0/1, timestamps
//    BIGINT microseconds since the epoch (UTC);
//  - an identity primary key is written `id {{ID}}`;
//  - `INSERT ... RETURNING id`, `ON CONFLICT ... DO NOTHING/UPDATE`, `LIMIT ? OFFSET ?` work on
//  both. Beware that LIKE ignores ASCII case on SQLite but not on PostgreSQL; compare lower()
//  values when case must not matter. PostgreSQL receives integers as BIGINT, reals as DOUBLE
//  PRECISION, texts as TEXT and NULL with no type. Where it needs another type or cannot infer one
//  (a function taking INTEGER, a lone
//  `? IS NULL`), write CAST(? AS ...): that works on both.
//
// All writes of one server call go into one transaction:
//
//   auto id = db.transaction([&](dzr::db::Transaction& tx) {
//     auto id = tx.insert("INSERT INTO room (name) VALUES (?) RETURNING id", {name});
//     tx.notify("changes", "room");
//     return id;
//   });
//
// The function may run more than once (the database can ask for a transaction to be repeated
// after a conflict with a concurrent one), so it must not have effects outside the transaction.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "dzr/storage/value.hpp"

namespace dzr::db {

namespace detail {
class Connection;
class Hub;
}  // namespace detail

// How a transaction ended: committed, or with the error that went to its caller.
struct TransactionEnd {
  bool readOnly = false;
  bool committed = false;
  // The storage error it ended with; none when it committed or when the function threw
  // something else (the application refused the call and the transaction rolled back).
  std::optional<ErrorKind> error;
  int attempts = 0;  // runs of the function, the first included
};

struct Options {
  // Most connections open at once (per Database object). SQLite opens them on demand too.
  std::size_t poolSize = 8;
  // SQLite: how long a statement waits for another connection's lock before it reports busy.
  std::chrono::milliseconds busyTimeout{5000};
  // SQLite: how long opening a connection keeps trying while another connection or process
  // holds a lock that the opening needs (a new file switched to WAL, a migration under way).
  std::chrono::milliseconds openTimeout{10000};
  // PostgreSQL: how long opening a connection may take (at start-up, for the notification
  // listener); inside a transaction the reconnect window bounds it too.
  std::chrono::seconds connectTimeout{10};
  // PostgreSQL: longest run of one statement, and longest wait for a lock, before the statement
  // fails with StorageError(general); such a failure is not retried. Zero: no limit. Set for each
  // connection of the pool; migrate() lifts both for its own transaction.
  std::chrono::milliseconds statementTimeout{15000};
  std::chrono::milliseconds lockTimeout{5000};
  // How long a transaction waits for a free connection when all are in use.
  std::chrono::milliseconds acquireTimeout{30000};
  // Runs of a transaction function, the first included, when the database reports a conflict
  // (SQLite busy/locked, PostgreSQL serialization failure or deadlock).
  int maxAttempts = 5;
  // How long a transaction keeps trying when the database cannot be reached (refused, reset,
  // restarting, stopped) before StorageError(connection) goes to its caller. Taking and opening a
  // connection is part of each try; one try opens a connection for at most what is left of the
  // window (but at least half a second, at most connectTimeout). Nothing of a failed try is
  // stored. Zero: the first failure goes to the caller.
  std::chrono::milliseconds reconnectWindow{3000};
  // Called before a transaction runs again; `attempt` is the run that failed (1 = first).
  std::function<void(int attempt, const StorageError& error)> onRetry;
  // Called once for every transaction when it is over, committed or not (for monitoring).
  std::function<void(const TransactionEnd& end)> onTransactionEnd;
  // Warnings from background work: listener connection lost or restored, a subscriber that threw.
  std::function<void(std::string_view message)> log;
};

// PostgreSQL isolation of a read-write transaction. SQLite always runs one writer at a time.
enum class Isolation {
  serializable,   // the default: transactions behave as if run one after another
  readCommitted,  // each statement sees what was committed before it started
};

struct Notification {
  std::string channel;
  std::string payload;
  // Set on a notice with an empty payload: the PostgreSQL listener lost its connection and is
  // back, so notifications of this channel sent in between never arrived.
  bool mayHaveMissed = false;
};

// Keeps a subscription alive; dropping it unsubscribes. Once reset() or the destructor returns,
// the callback is not running and will not be called again (except when called from inside the
// callback itself). Must not be dropped while holding a lock that the callback takes.
class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept;
  Subscription& operator=(Subscription&& other) noexcept;
  ~Subscription();
  void reset() noexcept;
  explicit operator bool() const noexcept { return id_ != 0; }

 private:
  friend class Database;
  Subscription(std::weak_ptr<detail::Hub> hub, std::uint64_t id) : hub_(std::move(hub)), id_(id) {}
  std::weak_ptr<detail::Hub> hub_;
  std::uint64_t id_ = 0;
};

// The statements of one transaction. Only valid inside the function given to
// Database::transaction or Database::read. Each call runs exactly one statement.
class Transaction {
 public:
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Returns the number of rows inserted, updated or deleted.
  std::int64_t execute(std::string_view sql, const Params& params = {});
  std::vector<Row> query(std::string_view sql, const Params& params = {});
  // Exactly one row: StorageError(notFound) when there is none, general error when several.
  Row queryOne(std::string_view sql, const Params& params = {});
  // At most one row.
  std::optional<Row> queryOptional(std::string_view sql, const Params& params = {});
  // For `INSERT ... RETURNING id`: returns the new row's id.
  std::int64_t insert(std::string_view sql, const Params& params = {});
  // Sends `payload` to the subscribers of `channel` (on every server instance) once the
  // transaction has committed; nothing is sent when it rolls back. Identical notifications of one
  // transaction are sent once. Channel: 1 to 63 bytes; payload: less than 8000 bytes.
  void notify(std::string_view channel, std::string_view payload);

  Dialect dialect() const noexcept;
  bool readOnly() const noexcept { return readOnly_; }

 private:
  friend class Database;
  Transaction(detail::Connection& connection, bool readOnly)
      : connection_(connection), readOnly_(readOnly) {}
  detail::Connection& connection_;
  bool readOnly_;
  std::vector<Notification> pending_;  // SQLite: delivered locally after commit
};

class Database {
 public:
  // `sqlite:PATH` (relative or absolute; missing folders are created; `sqlite::memory:` for a
  // private in-memory database with a single connection) or
  // `postgresql://user:password@host:port/dbname` (also `postgres://`; query parameters such as
  // `?sslmode=require` go to libpq). Without a password in the URL, it is taken from the
  // environment variable DAZURURARE_DATABASE_PASSWORD or from the file named by
  // DAZURURARE_DATABASE_PASSWORD_FILE.
  // Throws std::invalid_argument for a malformed URL and StorageError(connection) when the
  // database cannot be opened. Messages never contain the password.
  static Database open(std::string_view url, Options options = {});

  Database(Database&&) noexcept;
  Database& operator=(Database&&) noexcept;
  ~Database();

  Dialect dialect() const noexcept;
  // The URL without its password and query parameters, for logs.
  const std::string& displayUrl() const noexcept;

  // Runs `fn(Transaction&)` between BEGIN and COMMIT and returns its result. Rolls back and
  // rethrows when it throws. Runs it again (up to Options::maxAttempts) after a conflict with a
  // concurrent transaction, and within Options::reconnectWindow while the database cannot be
  // reached; a link that breaks during COMMIT is not run again but reported as
  // StorageError(outcomeUnknown). Transactions do not nest: starting one inside another on the
  // same Database and thread throws std::logic_error.
  template <class F>
  std::invoke_result_t<F&, Transaction&> transaction(
      F&& fn, Isolation isolation = Isolation::serializable) {
    return run(false, isolation, fn);
  }

  // Like transaction(), read-only: statements that write fail. On PostgreSQL all statements see
  // one snapshot.
  template <class F>
  std::invoke_result_t<F&, Transaction&> read(F&& fn) {
    return run(true, Isolation::serializable, fn);
  }

  // Calls `callback` for every notification on `channel` committed from now on, by this or (on
  // PostgreSQL) any other server instance. SQLite calls it on the committing thread right after
  // the commit; PostgreSQL on a listener thread of this Database. Throws StorageError(connection)
  // when PostgreSQL cannot start listening within Options::connectTimeout.
  Subscription subscribe(std::string channel, std::function<void(const Notification&)> callback);

  // Whether the database answers now: takes a connection (opening one, within `wait`, when none
  // is idle) and runs a trivial statement, once, without retries. Throws StorageError like a
  // transaction would; a broken connection is dropped from the pool.
  void probe(std::chrono::milliseconds wait);
  // False while the PostgreSQL notification listener, once a subscription started it, has lost
  // its connection and not yet listens again; always true on SQLite.
  bool listening() const;

 private:
  struct Impl;
  explicit Database(std::unique_ptr<Impl> impl);

  template <class F>
  std::invoke_result_t<F&, Transaction&> run(bool readOnly, Isolation isolation, F& fn) {
    using R = std::invoke_result_t<F&, Transaction&>;
    static_assert(!std::is_reference_v<R>, "a transaction function must return a value");
    if constexpr (std::is_void_v<R>) {
      runTransaction(readOnly, isolation, [&](Transaction& tx) { fn(tx); });
    } else {
      std::optional<R> result;
      runTransaction(readOnly, isolation, [&](Transaction& tx) { result.emplace(fn(tx)); });
      return std::move(*result);
    }
  }
  void runTransaction(bool readOnly, Isolation isolation,
                      const std::function<void(Transaction&)>& body);

  std::unique_ptr<Impl> impl_;
};

}  // namespace dzr::db
