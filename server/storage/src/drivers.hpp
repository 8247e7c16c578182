// Internal: the two engines behind Database.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "connection.hpp"
#include "url.hpp"

struct pg_conn;

namespace dzr::db::detail {

std::unique_ptr<Connection> openSqlite(const std::string& path, const Options& options);

// A shared hold on the file PATH.lock for as long as the pointer lives, which restoreSqlite
// takes exclusively. Throws StorageError(connection) while a restore holds it.
std::shared_ptr<void> holdSqliteFile(const std::string& path);

// Gives up with StorageError(connection) when the connection is not open by `deadline`.
std::unique_ptr<Connection> openPostgres(const PostgresTarget& target, const Options& options,
                                         std::chrono::steady_clock::time_point deadline);

// Runs one parameterless statement (BEGIN, LISTEN, ...) on a raw PostgreSQL connection.
void pgExec(pg_conn* conn, const std::string& sql, const std::string& password);

// A dedicated PostgreSQL connection that LISTENs on the wanted channels and hands every
// notification to `deliver`, on its own thread. Reconnects (and LISTENs again) when the link drops.
class PgListener {
 public:
  using Deliver = std::function<void(const Notification&)>;
  PgListener(PostgresTarget target, Options options, Deliver deliver);
  ~PgListener();
  PgListener(const PgListener&) = delete;
  PgListener& operator=(const PgListener&) = delete;

  // Returns once LISTEN on `channel` is in force (at once when called on the listener thread).
  // Throws StorageError(connection) when that does not happen within `wait`.
  void listen(const std::string& channel, std::chrono::milliseconds wait);
  // Whether every channel asked for is listened to now.
  bool listening();

 private:
  void loop();
  void wake() noexcept;
  void logLine(const std::string& message) noexcept;
  // Waits for `delay` or until stopped; returns false when stopped.
  bool pause(std::chrono::milliseconds delay);

  PostgresTarget target_;
  Options options_;
  Deliver deliver_;
  int wakeFd_ = -1;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::string> wanted_;
  std::set<std::string> active_;
  std::string lastError_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace dzr::db::detail
