// The change log's entries of the room crew's work, read for the figures: when keys came back
// and tasks were set done or inspected, and by whom.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

struct TaskLogEntry {
  std::int64_t bookingId = 0;
  std::string field;  // keyStatus, cleaningStatus, setupStatus or setupInspected
  std::optional<std::string> after;
  DateTime at;  // the venue's wall-clock time
  std::optional<std::int64_t> userId;
  std::string userName;
};

/// The location's entries of those fields made on the venue days [fromDay, untilDay), in the
/// order they were made.
std::vector<TaskLogEntry> taskLogEntries(db::Transaction& tx, std::int64_t locationId,
                                         DateTime fromDay, DateTime untilDay);

}  // namespace dzr::server::store
