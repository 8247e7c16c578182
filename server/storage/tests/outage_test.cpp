// A PostgreSQL server that goes away and comes back: transactions give up within their window,
// store nothing, and work again once it is back, with the listener listening again.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

#include "dzr/storage/testing/postgres_server.hpp"
#include "src/drivers.hpp"
#include "src/url.hpp"
#include "test_support.hpp"

namespace dzr::db::tests {
namespace {

using namespace std::chrono_literals;

// A server of this test's own: stopping the shared one would fail the tests running beside it.
class PostgresOutage : public ::testing::Test {
 protected:
  void SetUp() override {
    DZR_SKIP_WITHOUT_POSTGRES();
    server_ = testsupport::PostgresServer::start();
    url_ = server_->createDatabase();
    auto setup = Database::open(url_);
    setup.transaction([](Transaction& tx) { tx.execute("CREATE TABLE t (n BIGINT)"); });
  }
  testsupport::PostgresServer& server() { return *server_; }
  const std::string& url() const { return url_; }

  std::int64_t rows() {
    return Database::open(url_).read(
        [](Transaction& tx) { return tx.queryOne("SELECT COUNT(*) FROM t").int64(0); });
  }

 private:
  std::unique_ptr<testsupport::PostgresServer> server_;
  std::string url_;
};

// Waits, up to a bound, for `condition`.
template <class F>
bool eventually(F condition, std::chrono::milliseconds bound = 15s) {
  for (auto end = std::chrono::steady_clock::now() + bound; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(20ms)) {
    if (condition()) return true;
  }
  return condition();
}

TEST_F(PostgresOutage, WhileStoppedEveryTransactionFailsUnreachableAndStoresNothing) {
  std::vector<ErrorKind> retried;
  Options options{.poolSize = 2, .reconnectWindow = 300ms};
  options.onRetry = [&](int, const StorageError& e) { retried.push_back(e.kind()); };
  auto db = Database::open(url(), options);
  Inbox inbox;
  auto subscription = db.subscribe("changes", std::ref(inbox));
  db.transaction([](Transaction& tx) { tx.execute("INSERT INTO t (n) VALUES (1)"); });
  ASSERT_NO_THROW(db.probe(1s));
  ASSERT_TRUE(db.listening());

  server().stop();
  struct Case {
    const char* name;
    std::function<void()> run;
  } const cases[] = {
      {"write on the pool's old connection",
       [&] {
         db.transaction([](Transaction& tx) { tx.execute("INSERT INTO t (n) VALUES (2)"); });
       }},
      {"write that must open a connection",
       [&] {
         db.transaction([](Transaction& tx) { tx.execute("INSERT INTO t (n) VALUES (3)"); });
       }},
      {"read", [&] { db.read([](Transaction& tx) { tx.query("SELECT n FROM t"); }); }},
      {"probe", [&] { db.probe(300ms); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    retried.clear();
    try {
      c.run();
      ADD_FAILURE() << "ran while the server is stopped";
    } catch (const StorageError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::connection) << e.what();
    }
    for (const ErrorKind kind : retried) EXPECT_EQ(kind, ErrorKind::connection);
  }
  EXPECT_TRUE(eventually([&] { return !db.listening(); }));

  server().resume();
  // The same Database, without being opened again: new connections, and the listener is back.
  db.transaction([](Transaction& tx) { tx.execute("INSERT INTO t (n) VALUES (4)"); });
  EXPECT_NO_THROW(db.probe(1s));
  EXPECT_TRUE(inbox.waitForMissed(15s));
  EXPECT_TRUE(db.listening());
  auto other = Database::open(url());
  other.transaction([](Transaction& tx) { tx.notify("changes", "after the restart"); });
  EXPECT_TRUE(inbox.waitFor("after the restart"));
  EXPECT_EQ(db.read([](Transaction& tx) { return tx.queryOne("SELECT SUM(n) FROM t").int64(0); }),
            1 + 4);
}

// A restart that ends within the window is ridden out: the transaction runs once the server is
// back, once.
TEST_F(PostgresOutage, ATransactionRidesOutARestartWithinItsWindow) {
  std::promise<void> turnedAway;
  std::atomic<bool> told{false};
  Options options{.reconnectWindow = 60s};
  options.onRetry = [&](int, const StorageError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::connection) << e.what();
    if (!told.exchange(true)) turnedAway.set_value();
  };
  auto db = Database::open(url(), options);
  server().stop();

  std::atomic<int> runs{0};
  auto writer = std::async(std::launch::async, [&] {
    db.transaction([&](Transaction& tx) {
      ++runs;
      tx.execute("INSERT INTO t (n) VALUES (1)");
    });
  });
  turnedAway.get_future().wait();
  server().resume();
  EXPECT_NO_THROW(writer.get());
  EXPECT_EQ(runs, 1);  // never reached the body while the server was down
  EXPECT_EQ(rows(), 1);
}

// A peer that takes the connection and never answers: opening gives up at the deadline instead
// of waiting for libpq's connect_timeout.
TEST(PostgresConnect, ASilentServerIsGivenUpOnAtTheDeadline) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(fd, 16), 0);  // the kernel completes handshakes; nobody reads
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string url =
      "postgresql://app@127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/venues";

  const auto target = std::get<detail::PostgresTarget>(detail::parseDatabaseUrl(url));
  try {
    detail::openPostgres(target, Options{}, std::chrono::steady_clock::now() + 200ms);
    ADD_FAILURE() << "connected";
  } catch (const StorageError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::connection);
    EXPECT_NE(std::string(e.what()).find("timed out"), std::string::npos) << e.what();
  }
  close(fd);
}

}  // namespace
}  // namespace dzr::db::tests
