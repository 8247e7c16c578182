// Whole-file work on a SQLite database: the lock that tells servers and restores apart, the
// online backup, and the restore.
#include "dzr/storage/sqlite_file.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <thread>

#include "drivers.hpp"
#include "url.hpp"

namespace dzr::db {

namespace detail {

namespace {

std::string lockPath(const std::string& path) {
  return path + ".lock";
}

// Opened read-only so that a restore run by root and a server run as its own user can both open
// the file whoever made it.
int openLockFile(const std::string& path) {
  const auto folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  const int fd = ::open(lockPath(path).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    throw StorageError(ErrorKind::connection,
                       "cannot open " + lockPath(path) + ": " + std::strerror(errno));
  }
  return fd;
}

struct LockFile {
  explicit LockFile(int fd) : fd(fd) {}
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  ~LockFile() { ::close(fd); }  // closing releases the lock
  int fd;
};

}  // namespace

// flock() locks are apart from the POSIX record locks SQLite takes on the database itself, so
// this lock never interferes with SQLite's own.
std::shared_ptr<void> holdSqliteFile(const std::string& path) {
  auto lock = std::make_shared<LockFile>(openLockFile(path));
  if (::flock(lock->fd, LOCK_SH | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      throw StorageError(ErrorKind::connection,
                         "cannot lock " + lockPath(path) + ": " + std::strerror(errno));
    }
    throw StorageError(ErrorKind::connection,
                       "the SQLite database " + path +
                           " is being restored (dazururare-server restore): try again once that "
                           "is done");
  }
  return lock;
}

}  // namespace detail

namespace {

[[noreturn]] void fail(const std::string& message) {
  throw StorageError(ErrorKind::general, message);
}

std::string sqlitePath(std::string_view url, std::string_view what) {
  const auto target = detail::parseDatabaseUrl(url);
  const auto* sqlite = std::get_if<detail::SqliteTarget>(&target);
  if (!sqlite) {
    throw std::invalid_argument(std::string(what) + " works on a SQLite database only");
  }
  if (sqlite->path == ":memory:") {
    throw std::invalid_argument(std::string(what) + " needs a SQLite file, not :memory:");
  }
  return sqlite->path;
}

// One raw connection, closed with the object.
class Handle {
 public:
  Handle(const std::string& path, int flags) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
      const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close_v2(db_);
      db_ = nullptr;
      fail("cannot open " + path + ": " + why);
    }
    sqlite3_extended_result_codes(db_, 1);
  }
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  sqlite3* get() const { return db_; }
  void close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  void exec(const char* sql, const std::string& context) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string why = message ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      fail(context + ": " + why);
    }
  }

  // The first column of every row of a query without parameters.
  std::vector<std::string> column(const char* sql, const std::string& context) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      const std::string why = sqlite3_errmsg(db_);
      sqlite3_finalize(stmt);
      fail(context + ": " + why);
    }
    std::vector<std::string> out;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      out.emplace_back(text ? text : "");
    }
    const std::string why = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) fail(context + ": " + why);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// A file named after `beside`, in its folder, removed with the object unless kept.
class TempFile {
 public:
  explicit TempFile(const std::string& beside) : path_(beside + ".tmp-XXXXXX") {
    const int fd = ::mkstemp(path_.data());
    if (fd < 0) {
      fail("cannot make a temporary file beside " + beside + ": " + std::strerror(errno));
    }
    ::close(fd);
  }
  ~TempFile() {
    if (path_.empty()) return;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((path_ + suffix).c_str());
  }
  const std::string& path() const { return path_; }
  void kept() { path_.clear(); }

 private:
  std::string path_;
};

void syncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    const std::string why = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    fail("cannot write " + path + " to disk: " + why);
  }
  ::close(fd);
}

void syncFolderOf(const std::string& path) {
  auto folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void moveIntoPlace(const std::string& from, const std::string& to, bool overwrite) {
  const int rc = overwrite
                     ? std::rename(from.c_str(), to.c_str())
                     : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (rc != 0) {
    if (errno == EEXIST) fail(to + " exists already (--force replaces it)");
    fail("cannot rename " + from + " to " + to + ": " + std::strerror(errno));
  }
  syncFolderOf(to);
}

}  // namespace

void backupSqlite(std::string_view url, const std::string& destination, BackupOptions options) {
  const std::string path = sqlitePath(url, "backup");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) fail("there is no SQLite database at " + path);
  if (std::filesystem::equivalent(path, destination, ec)) {
    fail(destination + " is the database itself");
  }
  if (!options.overwrite && std::filesystem::exists(destination, ec)) {
    fail(destination + " exists already (--force replaces it)");
  }

  // Like a server's: no restore replaces the file under the copy.
  const auto hold = detail::holdSqliteFile(path);
  Handle source(path, SQLITE_OPEN_READWRITE);
  sqlite3_busy_timeout(source.get(), 1000);
  const auto modes = source.column("PRAGMA journal_mode", "cannot read " + path);
  const bool wal = !modes.empty() && modes.front() == "wal";

  TempFile temp(destination);
  {
    Handle copy(temp.path(), SQLITE_OPEN_READWRITE);
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
    if (!backup) fail("cannot start the backup of " + path + ": " + sqlite3_errmsg(copy.get()));
    // In WAL mode (the server's), a reader never holds up writers, so the whole file is copied
    // in one step: one consistent snapshot. Copied in several steps, the copy would start over
    // after every write the server commits between two of them, and might never end under a
    // steady stream of writes. A file in another journal mode is copied a few pages at a time,
    // so that its writers wait for one step at most.
    const int pagesPerStep = wal ? -1 : 64;
    const auto deadline = std::chrono::steady_clock::now() + options.busyWait;
    int rc;
    while ((rc = sqlite3_backup_step(backup, pagesPerStep)) != SQLITE_DONE) {
      const int primary = rc & 0xff;
      if (rc == SQLITE_OK || ((primary == SQLITE_BUSY || primary == SQLITE_LOCKED) &&
                              std::chrono::steady_clock::now() < deadline)) {
        if (rc != SQLITE_OK || !wal) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      break;
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
      fail("the backup of " + path +
           " failed: " + sqlite3_errstr(rc != SQLITE_DONE ? rc : finished));
    }
    // A file on its own, without a -wal beside it to be copied with it.
    copy.exec("PRAGMA journal_mode = DELETE", "cannot finish the backup " + temp.path());
  }
  source.close();
  syncFile(temp.path());
  moveIntoPlace(temp.path(), destination, options.overwrite);
  temp.kept();
}

void restoreSqlite(std::string_view url, const std::string& source,
                   std::span<const Migration> migrations) {
  const std::string path = sqlitePath(url, "restore");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(source, ec)) fail("there is no file " + source);

  // Held from before the check to the end: no server starts on the file meanwhile.
  const detail::LockFile lock(detail::openLockFile(path));
  if (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
    throw StorageError(ErrorKind::conflict,
                       "the database " + path +
                           " is in use (a server or a backup has it open): stop the server "
                           "before restoring");
  }

  // Checked on the copy that will be put in place, not on the source, which could change.
  TempFile temp(path);
  std::filesystem::copy_file(source, temp.path(), std::filesystem::copy_options::overwrite_existing,
                             ec);
  if (ec) fail("cannot copy " + source + ": " + ec.message());
  {
    Handle copy(temp.path(), SQLITE_OPEN_READWRITE);
    const std::string context = source + " is not a readable SQLite database";
    const auto integrity = copy.column("PRAGMA integrity_check", context);
    if (integrity.size() != 1 || integrity.front() != "ok") {
      fail(source + " fails PRAGMA integrity_check: " +
           (integrity.empty() ? std::string("no answer") : integrity.front()));
    }
    const auto tables = copy.column(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = 'schema_migrations'",
        context);
    if (tables.empty()) fail(source + " holds no database of this server (no schema_migrations)");
    std::set<std::int64_t> known;
    for (const auto& m : migrations) known.insert(m.version);
    for (const auto& text : copy.column("SELECT version FROM schema_migrations", context)) {
      const std::int64_t version = std::stoll(text);
      if (!known.contains(version)) {
        fail(source + " has schema version " + text + ", which this server does not know" +
             (known.empty() || version < *known.rbegin() ? "" : " (a newer server made it)"));
      }
    }
    copy.exec("PRAGMA journal_mode = DELETE", "cannot prepare " + temp.path());
  }

  // The new file as the old one was (or owned like its folder): a restore run by root leaves it
  // to the service's user.
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0;
  auto folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (replacing || ::stat(folder.c_str(), &old) == 0) {
    if (::chown(temp.path().c_str(), old.st_uid, old.st_gid) != 0 && errno != EPERM) {
      fail("cannot give " + temp.path() + " the owner of " + path + ": " + std::strerror(errno));
    }
    if (replacing) ::chmod(temp.path().c_str(), old.st_mode & 07777);
  }
  syncFile(temp.path());
  // The old file's journal and WAL would be replayed into the new one: they go first.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (::unlink((path + suffix).c_str()) != 0 && errno != ENOENT) {
      fail("cannot remove " + path + suffix + ": " + std::strerror(errno));
    }
  }
  moveIntoPlace(temp.path(), path, true);
  temp.kept();
}

}  // namespace dzr::db
