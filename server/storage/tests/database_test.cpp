// Statements and transactions, on both engines.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "dzr/storage/testing/postgres_server.hpp"
#include "src/url.hpp"
#include "test_support.hpp"

namespace dzr::db::tests {
namespace {

using namespace std::chrono_literals;

// Opens a fresh Database through the base fixture for the engine under test and gives every test
// here the same item table: a generated id plus one integer, one floating-point and one text
// column, each of which accepts NULL.
class Statements : public EngineTest {
 protected:
  // The skip check is needed because a skip raised in the base SetUp returns from that function
  // alone; without it the code below would go on to open a database for a test that is not to run.
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    db_.emplace(open());
    db_->transaction([](Transaction& tx) {
      tx.execute("CREATE TABLE item (id {{ID}}, i BIGINT, r DOUBLE PRECISION, t TEXT)");
    });
  }
  Database& db() { return *db_; }

 private:
  // Empty until SetUp has run, since the database can't be opened before the base fixture is
  // ready. db() dereferences it without a check, so it must not be called earlier or after a skip.
  std::optional<Database> db_;
};

TEST_P(Statements, BoundValuesComeBackUnchanged) {
  // Edge values of the kinds a parameter can hold: both ends of the 64-bit range, text that would
  // break a statement if it were pasted in instead of bound, multi-byte characters, a long string,
  // and an optional both with and without a value.
  const Value cases[] = {
      nullptr,
      0,
      -1,
      std::numeric_limits<std::int64_t>::max(),
      std::numeric_limits<std::int64_t>::min(),
      true,
      0.1,
      -1.5e300,
      std::string(),
      "it's a \"quoted\" text; DROP TABLE item; --",
      "what? ?? $1 :name",
      "Grüße, 会議室, emoji \xF0\x9F\x8E\x89",
      std::string(100000, 'x'),
      std::optional<std::string>(),
      std::optional<std::int64_t>(7),
  };
  for (const auto& value : cases) {
    SCOPED_TRACE(value.typeName());
    // PostgreSQL columns take only their declared type, so the column follows the alternative the
    // value holds: 0.1 has index 2 and goes to r, a string has index 3 and goes to t. The rest,
    // true and nullptr included, goes to i and must still compare equal when read back as a
    // BIGINT.
    const char* column = value.variant().index() == 2   ? "r"
                         : value.variant().index() == 3 ? "t"
                                                        : "i";
    const auto row = db().transaction([&](Transaction& tx) {
      // The column name is joined into the SQL because a placeholder can stand for a value but not
      // for an identifier. The value itself is bound.
      const auto id = tx.insert(
          std::string("INSERT INTO item (") + column + ") VALUES (?) RETURNING id", {value});
      return tx.queryOne(std::string("SELECT ") + column + " FROM item WHERE id = ?", {id});
    });
    EXPECT_EQ(row.at(0), value);
  }
}

TEST_P(Statements, PlaceholderLikeTextInLiteralsIsNotAParameter) {
  const auto row = db().transaction([](Transaction& tx) {
    // The doubled quote is SQL's escape for one quote and doesn't end the literal, so the question
    // mark after it is still text. Exactly one placeholder remains, matching the single value 42.
    tx.execute("INSERT INTO item (t, i) VALUES ('what? it''s ?', ?)", {42});
    return tx.queryOne("SELECT t, i FROM item WHERE i = ? AND t <> '?'", {42});
  });
  EXPECT_EQ(row.text(0), "what? it's ?");
  EXPECT_EQ(row.int64(1), 42);
}

TEST_P(Statements, InsertReturnsNewIdsAndExecuteCountsRows) {
  // Everything is collected inside one transaction and checked after it. The UPDATE matches both
  // rows, as 1 and 2 are >= 1, and so counts 2; the DELETE by the first id counts 1.
  const auto [first, second, updated, deleted] = db().transaction([](Transaction& tx) {
    auto a = tx.insert("INSERT INTO item (i) VALUES (?) RETURNING id", {1});
    auto b = tx.insert("INSERT INTO item (i) VALUES (?) RETURNING id", {2});
    auto u = tx.execute("UPDATE item SET t = ? WHERE i >= ?", {"x", 1});
    auto d = tx.execute("DELETE FROM item WHERE id = ?", {a});
    return std::tuple{a, b, u, d};
  });
  // Only sign and order of the ids are checked, not their exact values.
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
  EXPECT_EQ(updated, 2);
  EXPECT_EQ(deleted, 1);
}

TEST_P(Statements, AggregatesAndBooleansReadTheSameOnBothEngines) {
  const auto row = db().transaction([](Transaction& tx) {
    tx.execute("INSERT INTO item (i, r) VALUES (?, ?), (?, ?)", {2, 1.5, 3, 2.0});
    // The rows (2, 1.5) and (3, 2.0) give 2, 5, 3.5, then 3 > 2 and 2 > 2. The engines differ
    // underneath: PostgreSQL sums BIGINT as NUMERIC and has real booleans, while SQLite answers a
    // comparison with the integer 1 or 0. The getters have to hide both differences.
    return tx.queryOne("SELECT COUNT(*), SUM(i), SUM(r), MAX(i) > 2, MIN(i) > 2 FROM item");
  });
  EXPECT_EQ(row.int64(0), 2);
  EXPECT_EQ(row.int64(1), 5);
  EXPECT_DOUBLE_EQ(row.real(2), 3.5);
  EXPECT_TRUE(row.boolean(3));
  EXPECT_FALSE(row.boolean(4));
}

TEST_P(Statements, TypedGettersNameTheColumnOnMismatch) {
  const auto row = db().transaction([](Transaction& tx) {
    // r is left out and so is NULL; the query reads it back under the alias "missing" as column 2.
    tx.execute("INSERT INTO item (i, t) VALUES (?, ?)", {5, "five"});
    return tx.queryOne("SELECT i, t, r AS missing FROM item");
  });
  // The optional getters turn NULL into nullopt, whereas the plain getter further down throws for
  // the same column.
  EXPECT_EQ(row.optionalInt64(2), std::nullopt);
  EXPECT_EQ(row.optionalText(1), "five");
  // Written as try and catch instead of EXPECT_THROW because the kind and the exact message are
  // checked too. The message must give the column's index and name, the type held and the type
  // asked for.
  try {
    row.text(0);
    ADD_FAILURE() << "no error";
  } catch (const StorageError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::typeMismatch);
    EXPECT_STREQ(e.what(), "column 0 (i) holds integer, expected a text");
  }
  EXPECT_THROW(row.int64(2), StorageError);    // NULL
  EXPECT_THROW(row.boolean(0), StorageError);  // 5 is no boolean
  // The row has columns 0 to 2, so index 3 is just past the end and must throw.
  EXPECT_THROW(row.at(3), StorageError);
}

TEST_P(Statements, QueryOneAndQueryOptionalCheckTheRowCount) {
  db().transaction([](Transaction& tx) {
    // Two rows share i = 1 and none has i = 2, which gives both wrong row counts. With no row,
    // queryOptional returns nullopt and queryOne throws notFound; with two rows, queryOptional
    // throws instead of picking one.
    tx.execute("INSERT INTO item (i) VALUES (1), (1)");
    EXPECT_EQ(tx.queryOptional("SELECT id FROM item WHERE i = ?", {2}), std::nullopt);
    try {
      tx.queryOne("SELECT id FROM item WHERE i = ?", {2});
      ADD_FAILURE() << "no error";
    } catch (const StorageError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::notFound);
    }
    EXPECT_THROW(tx.queryOptional("SELECT id FROM item WHERE i = ?", {1}), StorageError);
  });
}

TEST_P(Statements, WrongParameterCountIsAnError) {
  db().transaction([](Transaction& tx) {
    // Two placeholders, one value: the shortfall has to surface as a StorageError.
    EXPECT_THROW(tx.execute("INSERT INTO item (i, t) VALUES (?, ?)", {1}), StorageError);
  });
}

// Each engine reports broken constraints with its own error codes; this pins the common ErrorKind
// that callers can rely on.
TEST_P(Statements, ConstraintViolationsHaveTheSameKindOnBothEngines) {
  db().transaction([](Transaction& tx) {
    tx.execute("CREATE TABLE owner (id {{ID}}, name TEXT NOT NULL UNIQUE)");
    tx.execute(
        "CREATE TABLE pet (id {{ID}}, owner_id BIGINT NOT NULL REFERENCES owner (id), "
        "legs BIGINT CHECK (legs >= 0))");
    // Owner 1, "ann", is what the cases build on: they collide with its name or its id, or refer
    // to it so that nothing but the legs check can fail.
    tx.execute("INSERT INTO owner (id, name) VALUES (1, 'ann')");
  });
  struct Case {
    const char* sql;
    Params params;
    ErrorKind kind;
  };
  // Duplicate names and duplicate primary keys both count as uniqueViolation. NOT NULL and CHECK
  // share constraintViolation, and a missing table is no constraint matter, hence general. The
  // foreign key case also needs enforcement to be on in SQLite, where it is a setting of each
  // connection.
  const Case cases[] = {
      {"INSERT INTO owner (name) VALUES (?)", {"ann"}, ErrorKind::uniqueViolation},
      {"INSERT INTO owner (id, name) VALUES (?, ?)", {1, "bob"}, ErrorKind::uniqueViolation},
      {"INSERT INTO pet (owner_id) VALUES (?)", {99}, ErrorKind::foreignKeyViolation},
      {"INSERT INTO owner (name) VALUES (?)", {nullptr}, ErrorKind::constraintViolation},
      {"INSERT INTO pet (owner_id, legs) VALUES (?, ?)", {1, -1}, ErrorKind::constraintViolation},
      {"INSERT INTO nowhere (x) VALUES (?)", {1}, ErrorKind::general},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      // One transaction per case, because PostgreSQL refuses further statements in a transaction
      // after one has failed. The rollback also keeps the cases from affecting each other.
      db().transaction([&](Transaction& tx) { tx.execute(c.sql, c.params); });
      ADD_FAILURE() << "no error";
    } catch (const StorageError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
    }
  }
}

TEST_P(Statements, AnExceptionRollsEverythingBack) {
  // Unrelated to StorageError, so the test shows that a caller's own exception type passes through
  // transaction() unchanged and still causes a rollback.
  struct Abort {};
  EXPECT_THROW(db().transaction([](Transaction& tx) {
    tx.execute("INSERT INTO item (i) VALUES (1)");
    tx.execute("UPDATE item SET i = 2");
    throw Abort{};
  }),
               Abort);
  // Here the second statement is what fails, on an unknown column; the valid INSERT before it must
  // be undone as well.
  EXPECT_THROW(db().transaction([](Transaction& tx) {
    tx.execute("INSERT INTO item (i) VALUES (1)");
    tx.execute("INSERT INTO item (nope) VALUES (1)");
  }),
               StorageError);
  EXPECT_EQ(
      db().read([](Transaction& tx) { return tx.queryOne("SELECT COUNT(*) FROM item"); }).int64(0),
      0);
}

TEST_P(Statements, ReadRefusesWritesAndTransactionsDoNotNest) {
  EXPECT_THROW(db().read([](Transaction& tx) { tx.execute("INSERT INTO item (i) VALUES (1)"); }),
               StorageError);
  // Starting a read on the same Database from inside a transaction body is a programming error,
  // hence std::logic_error and not StorageError.
  EXPECT_THROW(db().transaction([&](Transaction&) { db().read([](Transaction&) {}); }),
               std::logic_error);
  // After both refusals an ordinary write must still succeed, so neither may leave the Database
  // stuck in read-only mode or marked as inside a transaction.
  db().transaction([](Transaction& tx) { tx.execute("INSERT INTO item (i) VALUES (1)"); });
}

TEST_P(Statements, ConcurrentReadModifyWritesLoseNoUpdate) {
  // Each thread has its own connection. On PostgreSQL the serializable transactions conflict and
  // are run again; on SQLite the writers take turns.
  db().transaction([](Transaction& tx) { tx.execute("INSERT INTO item (id, i) VALUES (1, 0)"); });
  Options options;
  // Generous, since four threads updating one row can collide many times in a row. An error that
  // escaped a worker would leave its thread function and end the whole process through
  // std::terminate.
  options.maxAttempts = 100;
  // Atomic because the workers share one Options callback and may call it at the same time.
  std::atomic<int> retries{0};
  options.onRetry = [&](int, const StorageError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::conflict);
    ++retries;
  };
  auto shared = open(options);
  constexpr int kThreads = 4, kIncrements = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int n = 0; n < kIncrements; ++n) {
        shared.transaction([](Transaction& tx) {
          // Reading and writing in separate statements is what makes an update losable: two
          // threads that both read 7 would both write 8. A retry runs the whole body again and so
          // reads the new value.
          const auto value = tx.queryOne("SELECT i FROM item WHERE id = 1").int64(0);
          tx.execute("UPDATE item SET i = ? WHERE id = 1", {value + 1});
        });
      }
    });
  }
  // All workers must be finished before the total is read; 4 threads with 10 increments each have
  // to give 40.
  for (auto& t : threads) t.join();
  EXPECT_EQ(
      db().read([](Transaction& tx) { return tx.queryOne("SELECT i FROM item WHERE id = 1"); })
          .int64(0),
      kThreads * kIncrements);
}

TEST_P(Statements, EveryTransactionTellsHowItEnded) {
  // Guards ends, which the callback appends to.
  std::mutex mutex;
  std::vector<TransactionEnd> ends;
  Options options;
  options.onTransactionEnd = [&](const TransactionEnd& end) {
    std::lock_guard lock(mutex);
    ends.push_back(end);
  };
  auto observed = open(options);
  // A local type outside the StorageError family, standing for a caller that abandons its work.
  struct Abort {};
  struct Case {
    const char* name;
    std::function<void()> run;
    // Fields left out of an expectation keep their defaults. The case that throws Abort therefore
    // expects no particular error kind although it did not commit, while the failing statement
    // reports general after a single attempt.
    TransactionEnd expected;
  } const cases[] = {
      {"a write that commits",
       [&] {
         observed.transaction(
             [](Transaction& tx) { tx.execute("INSERT INTO item (i) VALUES (1)"); });
       },
       {.readOnly = false, .committed = true, .attempts = 1}},
      {"a read",
       [&] { observed.read([](Transaction& tx) { tx.query("SELECT i FROM item"); }); },
       {.readOnly = true, .committed = true, .attempts = 1}},
      {"a function that gives up",
       [&] { EXPECT_THROW(observed.transaction([](Transaction&) { throw Abort{}; }), Abort); },
       {.readOnly = false, .committed = false, .attempts = 1}},
      {"a failing statement",
       [&] {
         EXPECT_THROW(observed.read([](Transaction& tx) { tx.query("SELECT nope FROM item"); }),
                      StorageError);
       },
       {.readOnly = true, .committed = false, .error = ErrorKind::general, .attempts = 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing before each run makes the size check below mean exactly one report per transaction,
    // not one per attempt or per statement.
    ends.clear();
    c.run();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].readOnly, c.expected.readOnly);
    EXPECT_EQ(ends[0].committed, c.expected.committed);
    EXPECT_EQ(ends[0].error, c.expected.error);
    EXPECT_EQ(ends[0].attempts, c.expected.attempts);
  }
}

// Value-parameterised tests run only once their suite is instantiated, so this line is what makes
// the Statements tests run for the engines.
DZR_INSTANTIATE_FOR_ENGINES(Statements);

// ---------------------------------------------------------------------------------------------

TEST(Sqlite, BusyWriterIsRetriedUntilTheLockIsFree) {
  TemporaryFolder folder;
  const auto url = "sqlite:" + folder.path() + "/busy.sqlite";
  auto holder = Database::open(url);
  holder.transaction([](Transaction& tx) { tx.execute("CREATE TABLE t (n BIGINT)"); });

  Options options;
  // Short, so that SQLite's own waiting ends quickly and the conflict reaches the retry logic.
  // With 1000 attempts the waiter can still outlast the holder, which sleeps for at most 1000
  // times 5 ms, about 5 seconds.
  options.busyTimeout = 10ms;
  options.maxAttempts = 1000;
  std::atomic<int> retries{0};
  options.onRetry = [&](int, const StorageError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::conflict) << e.what();
    ++retries;
  };
  std::optional<TransactionEnd> lastEnd;
  options.onTransactionEnd = [&](const TransactionEnd& end) { lastEnd = end; };
  auto waiter = Database::open(url, options);

  std::atomic<bool> locked{false};
  std::thread first([&] {
    holder.transaction([&](Transaction& tx) {
      // The write takes SQLite's write lock, and only then is locked set. The waiter starts after
      // seeing the flag; if it began sooner it could win the lock and never be turned away.
      tx.execute("INSERT INTO t (n) VALUES (1)");
      locked = true;
      // Keep the write lock until the second writer has been turned away at least once.
      for (int i = 0; i < 1000 && retries == 0; ++i) std::this_thread::sleep_for(5ms);
    });
  });
  while (!locked) std::this_thread::yield();
  waiter.transaction([](Transaction& tx) { tx.execute("INSERT INTO t (n) VALUES (2)"); });
  first.join();

  EXPECT_GE(retries, 1);
  ASSERT_TRUE(lastEnd);
  EXPECT_TRUE(lastEnd->committed);
  // Each retry follows one failed attempt and the last attempt succeeds, so 3 retries mean 4
  // attempts.
  EXPECT_EQ(lastEnd->attempts, retries + 1);
  // Comes after the checks on lastEnd because this read ends a transaction of the waiter too and
  // overwrites it. The sum 1 + 2 shows that both writes were stored once.
  EXPECT_EQ(
      waiter.read([](Transaction& tx) { return tx.queryOne("SELECT SUM(n) FROM t"); }).int64(0), 3);
}

// Another process (a server that is still stopping, say) holds the file's lock while this one
// opens it: opening waits for the lock instead of failing at once, and says so when it gives up.
TEST(Sqlite, OpeningWaitsForALockHeldByAnotherProcess) {
  TemporaryFolder folder;
  const std::string path = folder.path() + "/held.sqlite";
  // A raw handle, outside the Database class, plays the other process: SQLite's locks also apply
  // between separate connections within one process.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // ASSERT_EQ returns from the lambda alone, so a failing statement is recorded but the test
  // itself carries on.
  const auto sql = [&](const char* text) {
    ASSERT_EQ(sqlite3_exec(other, text, nullptr, nullptr, nullptr), SQLITE_OK) << text;
  };
  sql("PRAGMA journal_mode = DELETE");  // a rollback journal: its exclusive lock stops readers
  sql("CREATE TABLE t (n BIGINT)");
  sql("BEGIN EXCLUSIVE");
  sql("INSERT INTO t (n) VALUES (1)");

  Options options;
  options.busyTimeout = 10ms;  // far shorter than the lock is held
  // The lock is not released during this first attempt, so the deadline must pass and the error
  // must name the lock as the cause.
  options.openTimeout = 100ms;
  try {
    Database::open("sqlite:" + path, options);
    ADD_FAILURE() << "opened while the lock was held";
  } catch (const StorageError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::connection);
    EXPECT_NE(std::string(e.what()).find("another process holds its lock"), std::string::npos)
        << e.what();
  }

  // Now the deadline is far beyond the 300 ms after which the lock goes, while busyTimeout stays
  // at 10 ms. Opening therefore has to keep trying past a single busy timeout.
  options.openTimeout = 10s;
  std::thread release([&] {
    std::this_thread::sleep_for(300ms);
    sql("COMMIT");
  });
  auto db = Database::open("sqlite:" + path, options);
  // Joined before the handle is closed below, since the thread runs its COMMIT on that handle.
  release.join();
  EXPECT_EQ(db.read([](Transaction& tx) { return tx.queryOne("SELECT n FROM t"); }).int64(0), 1);
  EXPECT_EQ(db.read([](Transaction& tx) { return tx.queryOne("PRAGMA synchronous"); }).int64(0),
            2)  // FULL: an answered commit is on disk
      << "commits must be durable";
  sqlite3_close(other);
}

TEST(Sqlite, MemoryDatabaseWorks) {
  auto db = Database::open("sqlite::memory:");
  EXPECT_EQ(db.dialect(), Dialect::sqlite);
  // An in-memory SQLite database lives and dies with its connection, so the INSERT finds this
  // table only if the same connection is kept between transactions.
  db.transaction([](Transaction& tx) { tx.execute("CREATE TABLE t (id {{ID}})"); });
  EXPECT_EQ(db.transaction([](Transaction& tx) {
    return tx.insert("INSERT INTO t DEFAULT VALUES RETURNING id");
  }),
            1);
}

TEST(Sqlite, UnopenableFileGivesAConnectionError) {
  TemporaryFolder folder;
  // SQLite can't open a directory as a database file, which gives a failure that needs no special
  // permissions.
  std::filesystem::create_directories(folder.path() +
                                      "/taken.sqlite");  // a folder where the file goes
  try {
    Database::open("sqlite:" + folder.path() + "/taken.sqlite");
    ADD_FAILURE() << "opened";
  } catch (const StorageError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::connection);
  }
}

// ---------------------------------------------------------------------------------------------

class Postgres : public ::testing::Test {
 protected:
  void SetUp() override { DZR_SKIP_WITHOUT_POSTGRES(); }
  // Dereferences the shared server without a check, relying on SetUp having skipped the test when
  // there is no PostgreSQL.
  static testsupport::PostgresServer& server() { return *testsupport::PostgresServer::shared(); }
};

TEST_F(Postgres, UnreachableServerGivesAOneLineErrorWithoutThePassword) {
  // Nothing listens on port 1.
  const std::string password = "pw-Never-Shown-42";
  // The password can reach the connection by either route, and the message must leave it out both
  // times.
  for (bool inEnvironment : {false, true}) {
    SCOPED_TRACE(inEnvironment ? "password from environment" : "password in URL");
    std::string url =
        "postgresql://app" + (inEnvironment ? "" : ":" + password) + "@127.0.0.1:1/venues";
    // The environment belongs to the whole process, so the variable is removed again at the end of
    // the round.
    if (inEnvironment) setenv("DAZURURARE_DATABASE_PASSWORD", password.c_str(), 1);
    Options options;
    options.connectTimeout = 2s;
    try {
      Database::open(url, options);
      ADD_FAILURE() << "connected";
    } catch (const StorageError& e) {
      const std::string message = e.what();
      EXPECT_EQ(e.kind(), ErrorKind::connection);
      EXPECT_NE(message.find("cannot connect to postgresql://app@127.0.0.1:1/venues"),
                std::string::npos)
          << message;
      EXPECT_EQ(message.find(password), std::string::npos) << message;
      // libpq's messages can span several lines and usually end in a newline, so the text has to
      // be flattened before it is put into the error.
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    unsetenv("DAZURURARE_DATABASE_PASSWORD");
  }
}

TEST_F(Postgres, UnknownDatabaseGivesAConnectionError) {
  try {
    Database::open(server().urlOf("no_such_database"));
    ADD_FAILURE() << "connected";
  } catch (const StorageError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::connection);
    EXPECT_NE(std::string(e.what()).find("no_such_database"), std::string::npos) << e.what();
  }
}

TEST_F(Postgres, BrokenConnectionsAreReplaced) {
  const auto url = server().createDatabase();
  Options options;
  options.poolSize = 2;
  auto db = Database::open(url, options);
  // A second Database on the same data, because a session that ended itself could not report the
  // result.
  auto admin = Database::open(url);
  db.transaction([](Transaction& tx) { tx.execute("CREATE TABLE t (n BIGINT)"); });

  // End every session of `db` (as a server restart or a network cut would).
  const auto ended = admin.transaction([](Transaction& tx) {
    return tx.query(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
        "WHERE datname = current_database() AND pid <> pg_backend_pid() "
        "AND application_name = 'dazururare'");
  });
  // Without at least one ended session the rest of the test would prove nothing about replacing
  // connections.
  ASSERT_GE(ended.size(), 1u);
  // admin's own connection is excluded above; wait until the ended sessions are gone
  for (int i = 0; i < 200; ++i) {
    const auto left = admin.read([](Transaction& tx) {
      return tx
          .queryOne(
              "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
              "AND pid <> pg_backend_pid()")
          .int64(0);
    });
    if (left == 0) break;
    std::this_thread::sleep_for(10ms);
  }

  // The pool's old connection is dead by now, yet the caller must see no error, and the count of 1
  // shows that the row was stored once.
  db.transaction([](Transaction& tx) { tx.execute("INSERT INTO t (n) VALUES (1)"); });
  EXPECT_EQ(db.read([](Transaction& tx) { return tx.queryOne("SELECT COUNT(*) FROM t"); }).int64(0),
            1);
}

TEST_F(Postgres, DisplayUrlLeavesOutPasswordAndParameters) {
  const std::string url = server().createDatabase();
  // The server's URL may already carry parameters, so the separator depends on whether it contains
  // a question mark.
  auto db = Database::open(url + (url.find('?') == std::string::npos ? "?" : "&") +
                           "application_name=dazururare&connect_timeout=5");
  EXPECT_EQ(db.displayUrl().find('?'), std::string::npos) << db.displayUrl();
  EXPECT_EQ(db.displayUrl().find("connect_timeout"), std::string::npos) << db.displayUrl();
  const auto password = std::get<detail::PostgresTarget>(detail::parseDatabaseUrl(url)).password;
  // An empty password would be found in any string, and a very short one could turn up by chance
  // in the host or database name.
  if (password.size() >= 4) {
    EXPECT_EQ(db.displayUrl().find(password), std::string::npos) << db.displayUrl();
  }
}

TEST_F(Postgres, SessionsCarryTheStatementAndLockLimits) {
  const auto url = server().createDatabase();
  struct Case {
    const char* name;
    Options options;
    // PostgreSQL shows a duration in the largest unit that divides it evenly: 15000 ms reads
    // "15s", but 1500 ms stays "1500ms". Zero reads "0" and turns the limit off.
    const char* statementTimeout;
    const char* lockTimeout;
  } const cases[] = {
      {"defaults", {}, "15s", "5s"},
      {"chosen", {.statementTimeout = 1500ms, .lockTimeout = 250ms}, "1500ms", "250ms"},
      {"off", {.statementTimeout = 0ms, .lockTimeout = 0ms}, "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = Database::open(url, c.options);
    const auto row = db.read([](Transaction& tx) {
      return tx.queryOne(
          "SELECT current_setting('statement_timeout'), current_setting('lock_timeout')");
    });
    EXPECT_EQ(row.text(0), c.statementTimeout);
    EXPECT_EQ(row.text(1), c.lockTimeout);
  }
}

// A statement cut off by a limit fails at once, is not run again as if it were a conflict, and
// leaves its connection usable.
TEST_F(Postgres, StatementsOverTheirLimitsFailWithoutRetries) {
  const auto url = server().createDatabase();
  auto holder = Database::open(url);
  holder.transaction([](Transaction& tx) { tx.execute("CREATE TABLE t (n BIGINT)"); });

  int retries = 0;
  Options options;
  // With a pool of one, the closing SELECT 1 can't be served by some other pooled connection that
  // the failure never touched.
  options.poolSize = 1;
  options.onRetry = [&](int, const StorageError&) { ++retries; };

  struct Case {
    const char* name;
    // Each case sets one limit and switches the other off with 0, so the reason in the message can
    // come from one source only.
    std::chrono::milliseconds statementTimeout, lockTimeout;
    bool holdTableLock;
    const char* sql;
    const char* reason;
  } const cases[] = {
      {"statement timeout", 200ms, 0ms, false, "SELECT pg_sleep(30)", "statement timeout"},
      {"lock timeout", 0ms, 200ms, true, "INSERT INTO t (n) VALUES (1)", "lock timeout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    options.statementTimeout = c.statementTimeout;
    options.lockTimeout = c.lockTimeout;
    auto db = Database::open(url, options);

    std::mutex mutex;
    std::condition_variable changed;
    // Both flags are guarded by the mutex: locked tells the test that the table is held, release
    // tells the holder to let go.
    bool locked = false, release = false;
    std::thread lockHolder;
    if (c.holdTableLock) {
      lockHolder = std::thread([&] {
        holder.transaction([&](Transaction& tx) {
          // Conflicts with every other table lock, so the INSERT must wait. PostgreSQL holds it
          // until the transaction ends, which is why the body stays in the wait below.
          tx.execute("LOCK TABLE t IN ACCESS EXCLUSIVE MODE");
          std::unique_lock lock(mutex);
          locked = true;
          changed.notify_all();
          changed.wait_for(lock, 20s, [&] { return release; });  // bounded, should the limit fail
        });
      });
      std::unique_lock lock(mutex);
      // The statement under test must not start before the table is locked, or it would simply
      // succeed. The predicate also covers a notification sent before this wait began.
      changed.wait(lock, [&] { return locked; });
    }

    try {
      db.transaction([&](Transaction& tx) { tx.execute(c.sql); });
      ADD_FAILURE() << "ran to the end";
    } catch (const StorageError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::general) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    EXPECT_EQ(retries, 0);

    if (lockHolder.joinable()) {
      {
        // Setting the flag under the mutex keeps the holder from missing it between testing its
        // predicate and going to sleep.
        std::lock_guard lock(mutex);
        release = true;
      }
      changed.notify_all();
      // The thread uses the mutex, condition variable and flags of this loop round, so it has to
      // finish before they are destroyed.
      lockHolder.join();
    }
    EXPECT_EQ(db.read([](Transaction& tx) { return tx.queryOne("SELECT 1").int64(0); }), 1);
  }
}

}  // namespace
}  // namespace dzr::db::tests
