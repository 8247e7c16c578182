// A private PostgreSQL 15 server for tests.
//
//   TEST(Something, WithPostgres) {
//     DZR_SKIP_WITHOUT_POSTGRES();
//     auto db =
//     dzr::db::Database::open(dzr::db::testsupport::PostgresServer::shared()->createDatabase());
//     ...
//   }
//
// The shared server comes, in this order, from
//  - DZR_TEST_POSTGRES_URL: an existing server (its user may create databases);
//  - DZR_TEST_POSTGRES_STATE: the folder where `dzr_test_postgres start` left the URL of the server
//    it started for a whole CTest run (or why it could not start one);
//  - otherwise a server of this process, started on first use and stopped at exit.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace dzr::db::testsupport {

class PostgresServer {
 public:
  // Starts a server in a new temporary folder, on a free port of 127.0.0.1. It stops and its
  // folder goes when the object is destroyed, or when this process ends in any other way.
  // Throws std::runtime_error, saying why, when PostgreSQL cannot start here.
  static std::unique_ptr<PostgresServer> start();

  // The server shared by the tests of this process; nullptr when there is none, see
  // unavailableReason().
  static PostgresServer* shared();
  static std::string unavailableReason();

  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // URL of the database "postgres" (for a server of our own; an external server's given URL).
  const std::string& url() const noexcept { return url_; }
  // URL of `database` on this server.
  std::string urlOf(std::string_view database) const;
  // Creates an empty database with a name unique on this server and returns its URL.
  std::string createDatabase();

  // For outages, on a server of start() only (never the shared one: other tests use it):
  // stop() shuts it down as an administrator would (sessions are ended, new connections
  // refused), resume() starts it again on the same port with the same data. Both wait until
  // done; both throw std::runtime_error when pg_ctl fails.
  void stop();
  void resume();

 private:
  PostgresServer() = default;
  std::string url_;
  std::string folder_;  // empty for a server we did not start
  std::string settings_;  // the server's options, for resume()
  int watchdogPid_ = -1;
  int watchdogPipe_ = -1;
  std::atomic<int> databases_{0};
};

// For `dzr_test_postgres`: start a server that outlives this process, and stop it again.
// startDetached returns the URL and the folder; stopDetached removes the folder.
struct DetachedServer {
  std::string url;
  std::string folder;
  std::string settings;  // postgres options it was started with
};
DetachedServer startDetached();
void stopDetached(const std::string& folder);

}  // namespace dzr::db::testsupport

// Skips the current test, saying why, when there is no PostgreSQL server for tests.
#define DZR_SKIP_WITHOUT_POSTGRES()                                  \
  if (::dzr::db::testsupport::PostgresServer::shared() != nullptr) { \
  } else                                                             \
    GTEST_SKIP() << "PostgreSQL is not available: "                  \
                 << ::dzr::db::testsupport::PostgresServer::unavailableReason()
