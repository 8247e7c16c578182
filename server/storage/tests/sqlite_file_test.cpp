// The lock that keeps servers and restores of one SQLite file apart.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "dzr/storage/sqlite_file.hpp"
#include "test_support.hpp"

namespace dzr::db::tests {
namespace {

const Migration kMigrations[] = {
    {1, "schema", {"CREATE TABLE item (id {{ID}}, name TEXT NOT NULL)"}}};

// Another process's restore, as seen from here: an exclusive lock on PATH.lock.
class HeldExclusively {
 public:
  explicit HeldExclusively(const std::string& path)
      : fd_(::open((path + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644)) {}
  ~HeldExclusively() { ::close(fd_); }
  bool held() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

 private:
  int fd_;
};

TEST(SqliteFile, AnOpenDatabaseAndARestoreExcludeEachOther) {
  TemporaryFolder folder;
  const std::string path = folder.path() + "/live.db";
  const std::string backup = folder.path() + "/backup.db";
  {
    Database db = Database::open("sqlite:" + path);
    migrate(db, kMigrations);
    db.transaction([](Transaction& tx) { tx.execute("INSERT INTO item (name) VALUES ('a')"); });
    backupSqlite("sqlite:" + path, backup);
    // Open here: a restore is refused, and the file is untouched.
    EXPECT_FALSE(HeldExclusively(path).held());
    try {
      restoreSqlite("sqlite:" + path, backup, kMigrations);
      ADD_FAILURE() << "restored under an open database";
    } catch (const StorageError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::conflict);
    }
    db.transaction([](Transaction& tx) { tx.execute("INSERT INTO item (name) VALUES ('b')"); });
  }
  {
    // A restore under way: no Database opens the file meanwhile.
    HeldExclusively restore(path);
    ASSERT_TRUE(restore.held());
    EXPECT_THROW(Database::open("sqlite:" + path), StorageError);
  }
  restoreSqlite("sqlite:" + path, backup, kMigrations);
  Database db = Database::open("sqlite:" + path);
  const auto count =
      db.read([](Transaction& tx) { return tx.queryOne("SELECT COUNT(*) FROM item").int64(0); });
  EXPECT_EQ(count, 1);  // as backed up, before 'b'
}

}  // namespace
}  // namespace dzr::db::tests
