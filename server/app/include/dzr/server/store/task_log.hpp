// The change log's entries of the room crew's work, read for the figures: when keys came back
// and tasks were set done or inspected, and by whom.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

struct TaskLogEntry {
  std::int64_t bookingId = 0;
  std::string_view field;  // keyStatus, cleaningStatus, setupStatus or setupInspected
  // What the field became, as far as the figures tell values apart: returned, done,
  // notApplicable, true, or empty for any other value.
  std::string_view after;
  DateTime at;  // the venue's wall-clock time
  std::optional<std::int64_t> userId;
  std::string userName;  // only of an entry that set a task done
};

/// The location's entries of those fields made on the venue days [fromDay, untilDay) that set
/// a task done (or not needed) or undo that, return the key or undo that, or concern the
/// inspection, in the order they were made.
std::vector<TaskLogEntry> taskLogEntries(db::Transaction& tx, std::int64_t locationId,
                                         DateTime fromDay, DateTime untilDay);

}  // namespace dzr::server::store
