/*
 * Adds entries to the change log and reads them back for one entity, newest first. Entries are
 * only added and read here, never changed or deleted.
 */
#include "dzr/server/store/change_log.hpp"

#include <chrono>

namespace dzr::server::store {

// Returns the new id; an id already in entry is not used. The time is stored as its bare count
// since the epoch, which forEntity reads back as microseconds.
std::int64_t ChangeLog::add(const ChangeLogEntry& entry) {
  return tx_.insert(
      "INSERT INTO change_log_entry (location_id, entity_type, entity_id, user_name, summary,"
      " created_at) VALUES (?, ?, ?, ?, ?, ?) RETURNING id",
      {entry.locationId, entry.entityType, entry.entityId, entry.userName, entry.summary,
       entry.createdAt.time_since_epoch().count()});
}

// Location, type and id must all match, as the entity id alone does not say what kind of thing it
// belongs to. Without entries the result is empty.
std::vector<ChangeLogEntry> ChangeLog::forEntity(std::int64_t locationId,
                                                 const std::string& entityType,
                                                 std::int64_t entityId) {
  std::vector<ChangeLogEntry> out;
  // By id, the order in which the changes were made: created_at holds the venue's wall-clock
  // time, which runs back an hour when summer time ends.
  for (const db::Row& row : tx_.query(
           "SELECT id, location_id, entity_type, entity_id, user_name, summary, created_at"
           " FROM change_log_entry WHERE location_id = ? AND entity_type = ? AND entity_id = ?"
           " ORDER BY id DESC",
           {locationId, entityType, entityId})) {
    out.push_back(ChangeLogEntry{
        .id = row.int64(0),
        .locationId = row.int64(1),
        .entityType = row.text(2),
        .entityId = row.int64(3),
        .userName = row.text(4),
        .summary = row.text(5),
        .createdAt = DateTime{std::chrono::microseconds{row.int64(6)}},
    });
  }
  return out;
}

}  // namespace dzr::server::store
