#include "dzr/server/store/task_log.hpp"

#include "dzr/server/store/sql_values.hpp"

namespace dzr::server::store {

std::vector<TaskLogEntry> taskLogEntries(db::Transaction& tx, std::int64_t locationId,
                                         DateTime fromDay, DateTime untilDay) {
  std::vector<TaskLogEntry> out;
  for (const db::Row& row : tx.query(
           "SELECT booking_id, field, after_value, created_at, user_id, user_name"
           " FROM change_log_entry WHERE location_id = ? AND venue_day >= ? AND venue_day < ?"
           " AND booking_id IS NOT NULL"
           " AND field IN ('keyStatus', 'cleaningStatus', 'setupStatus', 'setupInspected')"
           " ORDER BY id",
           {locationId, micros(fromDay), micros(untilDay)})) {
    out.push_back(TaskLogEntry{.bookingId = row.int64(0),
                               .field = row.text(1),
                               .after = row.optionalText(2),
                               .at = dateTime(row.int64(3)),
                               .userId = row.optionalInt64(4),
                               .userName = row.text(5)});
  }
  return out;
}

}  // namespace dzr::server::store
