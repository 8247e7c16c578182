// Runs a test on a fresh database of each engine: a SQLite file and a PostgreSQL database.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "dzr/server/schema.hpp"
#include "dzr/storage/database.hpp"
#include "dzr/storage/testing/postgres_server.hpp"

namespace dzr::server::testing {

// The test parameter is the engine's name. SetUp opens and migrates the database, and tests reach
// it through database(), which needs a completed SetUp because it dereferences database_.
class EngineTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "postgresql") {
      DZR_SKIP_WITHOUT_POSTGRES();
      url_ = db::testsupport::PostgresServer::shared()->createDatabase();
    } else {
      // The process id and test name keep parallel runs apart.
      folder_ = std::filesystem::temp_directory_path() /
                ("dzr-app-test-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
      // A folder left under the same name would bring old tables and rows into this test.
      std::filesystem::remove_all(folder_);
      url_ = "sqlite:" + (folder_ / "test.db").string();
    }
    database_ = std::make_unique<db::Database>(db::Database::open(url_));
    db::migrate(*database_, schemaAtStart());
  }
  /// The schema the database starts with: an older one, to test a migration.
  virtual std::span<const db::Migration> schemaAtStart() const { return schemaMigrations(); }
  void TearDown() override {
    // Closes the database before its files are deleted.
    database_.reset();
    // The folder_ path stays empty on PostgreSQL, so nothing is removed there.
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  db::Database& database() { return *database_; }

 private:
  std::string url_;
  std::filesystem::path folder_;
  std::unique_ptr<db::Database> database_;
};

inline std::string engineName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param;
}

// These values must match the names SetUp compares: anything but "postgresql" opens SQLite.
#define DZR_ON_EVERY_ENGINE(Suite)                                                    \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values("sqlite", "postgresql"), \
                           ::dzr::server::testing::engineName)

}  // namespace dzr::server::testing
