// The import_run table, the import's entries in the change log, and who has seen them
// (change_log_seen).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dzr/protocol/admin_models.hpp"
#include "dzr/protocol/report_models.hpp"
#include "dzr/server/store/booking_import.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

class ImportRuns {
 public:
  explicit ImportRuns(db::Transaction& tx) : tx_(tx) {}

  /// Records the run (its id left out) and appends its changes to the change log as entries
  /// of the run, many to a statement; returns the run's id.
  std::int64_t record(std::int64_t locationId, const ImportRun& run,
                      const std::vector<ImportChange>& changes);

  /// The location's runs imported from `from` up to `until` (not included), newest first.
  std::vector<ImportRun> forLocation(std::int64_t locationId, DateTime from, DateTime until);

  /// The import entries of the location's bookings on `day` (midnight), newest first, each
  /// with whether the user has seen it.
  std::vector<ChangeLogEntry> changesForDay(std::int64_t locationId, DateTime day,
                                            std::int64_t userId);

  /// How many of the ids (each once) are entries of the location.
  std::size_t countAtLocation(std::int64_t locationId, const std::vector<std::int64_t>& ids);
  /// Marks the entries seen by the user; returns how many were not yet.
  std::int64_t markSeen(std::int64_t userId, const std::vector<std::int64_t>& ids);

 private:
  db::Transaction& tx_;
};

}  // namespace dzr::server::store
