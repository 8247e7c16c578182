// Backing up and restoring the SQLite file of a server, while it serves (backup) or while no
// server has it open (restore). PostgreSQL has pg_dump and pg_restore for this.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "dzr/storage/migrate.hpp"

namespace dzr::db {

struct BackupOptions {
  // Replace an existing destination; without it an existing file is an error.
  bool overwrite = false;
  // How long the copy keeps trying while the database reports busy (a recovery, a checkpoint).
  std::chrono::milliseconds busyWait{30000};
};

// Copies the database of `url` (sqlite:PATH) consistently to `destination`, through SQLite's
// online backup from a connection of its own: writers go on meanwhile. The copy is written to a
// temporary file beside the destination and renamed into place once complete, so the
// destination is never a partial file. Throws std::invalid_argument for a URL that is not a
// SQLite file, StorageError (one line) when the copy fails.
void backupSqlite(std::string_view url, const std::string& destination, BackupOptions options = {});

// Puts the copy `source` in place of the database of `url` (sqlite:PATH). `source` must pass
// PRAGMA integrity_check and hold a schema_migrations table whose versions are all in
// `migrations`. Refuses with StorageError(conflict) while a Database (any server, in any
// process) or a backup has the target open: each holds a shared lock on PATH.lock, and restore
// holds it exclusively from its check to the end, so no server starts on
// a half-restored file. The target's stale -wal, -shm and -journal files go first; the new file
// takes the owner and permissions of the one it replaces. Throws std::invalid_argument for a URL
// that is not a SQLite file, StorageError otherwise.
void restoreSqlite(std::string_view url, const std::string& source,
                   std::span<const Migration> migrations);

}  // namespace dzr::db
