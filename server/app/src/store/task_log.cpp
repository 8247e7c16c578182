#include "dzr/server/store/task_log.hpp"

#include "dzr/server/store/sql_values.hpp"

namespace dzr::server::store {

std::vector<TaskLogEntry> taskLogEntries(db::Transaction& tx, std::int64_t locationId,
                                         DateTime fromDay, DateTime untilDay) {
  // Months of a busy venue are a hundred thousand entries and more. Only the entries that make a
  // task done or undo that are read (starting a task changes nothing the figures see), and of
  // the key those that return it or undo that; the index's order (day, then as made) saves a
  // sort; fields and values come as small numbers, a name only with a task set done.
  static constexpr const char* kFields[] = {"keyStatus", "cleaningStatus", "setupStatus",
                                            "setupInspected"};
  static constexpr const char* kValues[] = {"", "returned", "done", "notApplicable", "true"};
  std::vector<TaskLogEntry> out;
  out.reserve(4096);
  for (const db::Row& row :
       tx.query("SELECT booking_id, CASE field WHEN 'keyStatus' THEN 0 WHEN 'cleaningStatus' THEN 8"
                " WHEN 'setupStatus' THEN 16 ELSE 24 END + CASE after_value WHEN 'returned' THEN 1"
                " WHEN 'done' THEN 2 WHEN 'notApplicable' THEN 3 WHEN 'true' THEN 4 ELSE 0 END,"
                " created_at, user_id, CASE WHEN after_value = 'done' THEN user_name END"
                " FROM change_log_entry WHERE location_id = ? AND venue_day >= ? AND venue_day < ?"
                " AND booking_id IS NOT NULL AND ("
                "(field = 'keyStatus' AND (after_value = 'returned' OR before_value = 'returned'))"
                " OR (field IN ('cleaningStatus', 'setupStatus')"
                " AND (after_value IN ('done', 'notApplicable')"
                " OR before_value IN ('done', 'notApplicable')))"
                " OR field = 'setupInspected')"
                " ORDER BY venue_day, id",
                {locationId, micros(fromDay), micros(untilDay)})) {
    const std::int64_t code = row.int64(1);  // field · 8 + value
    out.push_back(TaskLogEntry{.bookingId = row.int64(0),
                               .field = kFields[code / 8],
                               .after = kValues[code % 8],
                               .at = dateTime(row.int64(2)),
                               .userId = row.optionalInt64(3),
                               .userName = row.isNull(4) ? std::string() : row.text(4)});
  }
  return out;
}

}  // namespace dzr::server::store
