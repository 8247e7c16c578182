// Shared pieces of the storage tests: every behaviour runs against both engines.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dzr/storage/database.hpp"

namespace dzr::db::tests {

// A new empty folder under the system's temporary folder, removed with its content at the end.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A fresh database per test: a new SQLite file, or a new database on the shared PostgreSQL server
// (skips when there is none).
class EngineTest : public ::testing::TestWithParam<Dialect> {
 protected:
  void SetUp() override;
  Database open(Options options = {}) const { return Database::open(url_, std::move(options)); }
  const std::string& url() const { return url_; }
  bool postgres() const { return GetParam() == Dialect::postgresql; }

 private:
  std::string url_;
  std::optional<TemporaryFolder> folder_;
};

std::string engineName(const ::testing::TestParamInfo<Dialect>& info);

#define DZR_INSTANTIATE_FOR_ENGINES(Suite)                                           \
  INSTANTIATE_TEST_SUITE_P(                                                          \
      Engines, Suite,                                                                \
      ::testing::Values(::dzr::db::Dialect::sqlite, ::dzr::db::Dialect::postgresql), \
      ::dzr::db::tests::engineName)

// Collects notifications from any thread.
class Inbox {
 public:
  void operator()(const Notification& n);
  // Waits until a notification with `payload` arrived; false after `timeout`.
  bool waitFor(const std::string& payload,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::vector<std::string> payloads();
  // Waits until a notice of possibly missed notifications arrived; false after `timeout`.
  bool waitForMissed(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Notification> received_;
};

}  // namespace dzr::db::tests
