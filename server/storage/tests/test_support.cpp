/*
 * Gives each storage test a database of its own and a thread-safe place to collect notifications.
 * SetUp only prepares a URL, which the test body then opens as often as it needs instances.
 * Subscribers' threads append to an Inbox under its mutex and wake the test, which waits on a
 * condition variable.
 */
#include "test_support.hpp"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "dzr/storage/testing/postgres_server.hpp"

namespace dzr::db::tests {

void EngineTest::SetUp() {
  if (GetParam() == Dialect::postgresql) {
    DZR_SKIP_WITHOUT_POSTGRES();
    url_ = testsupport::PostgresServer::shared()->createDatabase();
  } else {
    folder_.emplace();
    url_ =
        "sqlite:" + folder_->path() + "/data/app.sqlite";  // the folder "data" does not exist yet
  }
}

std::string engineName(const ::testing::TestParamInfo<Dialect>& info) {
  return info.param == Dialect::sqlite ? "sqlite" : "postgresql";
}

void Inbox::operator()(const Notification& n) {
  {
    std::lock_guard lock(mutex_);
    received_.push_back(n);
  }
  // Notified after the lock is released, so a woken waiter need not block on it again.
  arrived_.notify_all();
}

bool Inbox::waitFor(const std::string& payload, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate is checked before waiting, so a notification that came earlier counts too.
  return arrived_.wait_for(lock, timeout, [&] {
    for (const auto& n : received_) {
      if (n.payload == payload) return true;
    }
    return false;
  });
}

bool Inbox::waitForMissed(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, timeout, [&] {
    for (const auto& n : received_) {
      if (n.mayHaveMissed) return true;
    }
    return false;
  });
}

std::vector<std::string> Inbox::payloads() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& n : received_) out.push_back(n.payload);
  return out;
}

TemporaryFolder::TemporaryFolder() {
  static std::atomic<int> counter{0};
  auto folder = std::filesystem::temp_directory_path() /
                ("dzr-storage-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
  // Process ids are reused, so an earlier run may have left a folder of this name.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  path_ = folder.string();
}

TemporaryFolder::~TemporaryFolder() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace dzr::db::tests
