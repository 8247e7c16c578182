// Schema migrations, on both engines.
#include <gtest/gtest.h>

#include <thread>

#include "dzr/storage/migrate.hpp"
#include "test_support.hpp"

namespace dzr::db::tests {
namespace {

// Version 2 alters the table that version 1 creates, so the steps only work in this order. The
// tests pass first(1) of this list to stand for an older program.
const std::vector<Migration> kSchema = {
    {1,
     "rooms",
     {"CREATE TABLE room (id {{ID}}, name TEXT NOT NULL)",
      "CREATE UNIQUE INDEX room_name ON room (name)"}},
    {2, "room capacity", {"ALTER TABLE room ADD COLUMN capacity BIGINT"}},
};

class Migrations : public EngineTest {
 protected:
  // Throws StorageError when schema_migrations does not exist; the test of the failing step relies
  // on that to show that nothing was kept.
  static std::vector<std::int64_t> recorded(Database& db) {
    return db.read([](Transaction& tx) {
      std::vector<std::int64_t> versions;
      for (const auto& row : tx.query("SELECT version FROM schema_migrations ORDER BY version")) {
        versions.push_back(row.int64(0));
      }
      return versions;
    });
  }
};

TEST_P(Migrations, ApplyOnceInStepsAndRecordThem) {
  auto db = open();
  EXPECT_EQ(migrate(db, std::span(kSchema).first(1)), (std::vector<std::int64_t>{1}));
  // The result lists only what this call applied: version 1 is already recorded, so the full list
  // yields {2}, and a third run yields nothing.
  EXPECT_EQ(migrate(db, kSchema), (std::vector<std::int64_t>{2}));
  EXPECT_EQ(migrate(db, kSchema), std::vector<std::int64_t>{});
  EXPECT_EQ(recorded(db), (std::vector<std::int64_t>{1, 2}));
  db.transaction([](Transaction& tx) {
    // Uses both the table from version 1 and the column from version 2, so it fails if a step was
    // recorded without being executed.
    tx.insert("INSERT INTO room (name, capacity) VALUES (?, ?) RETURNING id", {"Zaal 1", 40});
  });
}

TEST_P(Migrations, AFailingStepLeavesNothingBehind) {
  auto db = open();
  auto broken = kSchema;
  // The first statement is valid and the second names a missing table, so the error comes after
  // versions 1 and 2 and half of version 3 have run.
  broken.push_back(
      {3, "broken", {"CREATE TABLE extra (n BIGINT)", "ALTER TABLE nowhere ADD x TEXT"}});
  try {
    migrate(db, broken);
    ADD_FAILURE() << "no error";
  } catch (const StorageError& e) {
    EXPECT_NE(std::string(e.what()).find("migration 3 (broken) failed"), std::string::npos)
        << e.what();
  }
  // Not even the bookkeeping table: the whole run was one transaction.
  EXPECT_THROW(recorded(db), StorageError);
  // Getting both versions back shows that the good steps before the broken one were undone too.
  EXPECT_EQ(migrate(db, kSchema), (std::vector<std::int64_t>{1, 2}));
}

TEST_P(Migrations, RejectABadListAndANewerDatabase) {
  auto db = open();
  // The statement lists are empty, so only the descending order of versions can cause the error.
  const std::vector<Migration> unordered = {{2, "b", {}}, {1, "a", {}}};
  EXPECT_THROW(migrate(db, unordered), std::invalid_argument);
  migrate(db, kSchema);
  EXPECT_THROW(migrate(db, std::span(kSchema).first(1)), StorageError);
}

TEST_P(Migrations, InstancesStartingTogetherApplyEachStepOnce) {
  constexpr int kInstances = 4;
  // Sized up front, so each thread writes its own element without a lock and no element moves; the
  // results are read only after the joins.
  std::vector<std::vector<std::int64_t>> applied(kInstances);
  std::vector<std::thread> threads;
  for (int i = 0; i < kInstances; ++i) {
    threads.emplace_back([&, i] {
      auto db = open();  // a server instance of its own
      applied[static_cast<std::size_t>(i)] = migrate(db, kSchema);
    });
  }
  for (auto& t : threads) t.join();
  int runs = 0;
  for (const auto& versions : applied) {
    // An instance that finds the work done returns an empty list. Of four, one must report {1, 2}
    // and three nothing; a split such as {1} and {2} fails as well.
    if (!versions.empty()) {
      ++runs;
      EXPECT_EQ(versions, (std::vector<std::int64_t>{1, 2}));
    }
  }
  EXPECT_EQ(runs, 1);
  auto db = open();
  EXPECT_EQ(recorded(db), (std::vector<std::int64_t>{1, 2}));
}

DZR_INSTANTIATE_FOR_ENGINES(Migrations);

}  // namespace
}  // namespace dzr::db::tests
