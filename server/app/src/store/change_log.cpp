/*
 * Appends entries to the change log, reads them back and deletes old or demo ones. Whole entries
 * are read by appending a WHERE to kColumns and passing each row to entryOf, while firstMarks and
 * marksFor return only who made a change and when. Ids stand for the order of the changes
 * throughout: newest first, first and last are all decided by id. Entries are not altered here
 * after add, and both deletes go through withGateOpen.
 */
#include "dzr/server/store/change_log.hpp"

#include <algorithm>
#include <chrono>

namespace dzr::server::store {

namespace {

// entryOf reads these by position, so change the two together. venue_day is left out: it serves
// only to select.
constexpr const char* kColumns =
    "SELECT id, location_id, entity_type, entity_id, user_name, summary, created_at, user_id,"
    " booking_id, field, before_value, after_value, item_id, import_run_id FROM change_log_entry";

// Entry kinds only holders of "instellingen" read.
constexpr const char* kSettingsTypes = "('location', 'role', 'user')";

std::int64_t micros(DateTime t) { return t.time_since_epoch().count(); }

// add stores this midnight and forLocationAndDay compares with it for equality, so both must
// derive it here: 16-12 14:20 becomes 16-12 00:00.
DateTime venueDayOf(DateTime t) { return std::chrono::floor<std::chrono::days>(t); }

// An entry without a location comes back with locationId 0.
ChangeLogEntry entryOf(const db::Row& row) {
  return ChangeLogEntry{
      .id = row.int64(0),
      .locationId = row.optionalInt64(1).value_or(0),
      .entityType = row.text(2),
      .entityId = row.int64(3),
      .userName = row.text(4),
      .summary = row.text(5),
      .createdAt = DateTime{std::chrono::microseconds{row.int64(6)}},
      .userId = row.optionalInt64(7),
      .bookingId = row.optionalInt64(8),
      .field = row.optionalText(9),
      .before = row.optionalText(10),
      .after = row.optionalText(11),
      .itemId = row.optionalInt64(12),
      .importRunId = row.optionalInt64(13),
  };
}

// Includes the brackets: 3 gives "(?, ?, ?)". For 0 it gives "()", which PostgreSQL rejects, so
// callers check for an empty list first.
std::string placeholders(std::size_t n) {
  std::string out = "(";
  for (std::size_t i = 0; i < n; ++i) out += i == 0 ? "?" : ", ?";
  return out + ")";
}

}  // namespace

// Returns the new id. The day is worked out from createdAt at this point, so the caller doesn't
// supply it.
std::int64_t ChangeLog::add(const StoredChange& entry) {
  return tx_.insert(
      "INSERT INTO change_log_entry (location_id, entity_type, entity_id, user_id, user_name,"
      " summary, created_at, venue_day, booking_id, item_id, field, before_value, after_value,"
      " import_run_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
      {entry.locationId, entry.entityType, entry.entityId, entry.userId, entry.userName,
       entry.summary, micros(entry.createdAt), micros(venueDayOf(entry.createdAt)),
       entry.bookingId, entry.itemId, entry.field, entry.before, entry.after,
       entry.importRunId});
}

// By id, the order in which the changes were made: created_at holds the venue's wall-clock
// time, which runs back an hour when summer time ends.
std::vector<ChangeLogEntry> ChangeLog::forEntity(std::int64_t locationId,
                                                 const std::string& entityType,
                                                 std::int64_t entityId, bool everywhereToo) {
  std::vector<ChangeLogEntry> out;
  // Entries without a location belong to no single one; everywhereToo adds them to the location's
  // own.
  std::string sql = std::string(kColumns) + (everywhereToo
                                                 ? " WHERE (location_id = ? OR location_id IS NULL)"
                                                 : " WHERE location_id = ?");
  // Only a booking's entries name a booking: each kind by its own index.
  sql += entityType == "booking" ? " AND booking_id = ? AND entity_type = ?"
                                 : " AND booking_id IS NULL AND entity_type = ? AND entity_id = ?";
  db::Params params{locationId};
  // For a booking the id is compared with booking_id and comes before the type; for other kinds
  // the type comes first. The values must follow the same order as the text above.
  if (entityType == "booking") {
    params.insert(params.end(), {entityId, entityType});
  } else {
    params.insert(params.end(), {entityType, entityId});
  }
  for (const db::Row& row : tx_.query(sql + " ORDER BY id DESC", params)) {
    out.push_back(entryOf(row));
  }
  return out;
}

// Gives one page of a day, newest first; day may be any moment on it. For the next page pass the
// lowest id received: after entries 90 to 41, a beforeId of 41 continues with 40 and lower.
// Entries without a location are not included.
std::vector<ChangeLogEntry> ChangeLog::forLocationAndDay(std::int64_t locationId, DateTime day,
                                                         std::optional<std::int64_t> beforeId,
                                                         bool withSettings, std::int64_t limit) {
  std::string sql = std::string(kColumns) + " WHERE location_id = ? AND venue_day = ?";
  db::Params params{locationId, micros(venueDayOf(day))};
  if (beforeId) {
    sql += " AND id < ?";
    params.emplace_back(*beforeId);
  }
  if (!withSettings) sql += std::string(" AND entity_type NOT IN ") + kSettingsTypes;
  sql += " ORDER BY id DESC LIMIT ?";
  params.emplace_back(limit);
  std::vector<ChangeLogEntry> out;
  for (const db::Row& row : tx_.query(sql, params)) out.push_back(entryOf(row));

  // The day log names the booking an entry concerns: its room and M-number, read once.
  std::vector<std::int64_t> ids;
  // Several entries often concern one booking, so each id is collected once. There can't be more
  // ids than entries, which keeps the bound values below within limit.
  for (const ChangeLogEntry& e : out) {
    if (e.bookingId && std::find(ids.begin(), ids.end(), *e.bookingId) == ids.end()) {
      ids.push_back(*e.bookingId);
    }
  }
  if (!ids.empty()) {
    std::map<std::int64_t, std::string> labels;
    for (const db::Row& row :
         tx_.query("SELECT id, COALESCE(zaal_override, zaal), m_number FROM booking WHERE id IN " +
                       placeholders(ids.size()),
                   db::Params(ids.begin(), ids.end()))) {
      // Shows the room as it is now, after any override, and not as it was when the change was
      // made.
      labels.emplace(row.int64(0), row.text(1) + " · " + row.text(2));
    }
    for (ChangeLogEntry& e : out) {
      if (!e.bookingId) continue;
      // If the booking no longer exists there is no label, and the entry keeps its default one.
      if (const auto it = labels.find(*e.bookingId); it != labels.end()) e.bookingLabel = it->second;
    }
  }
  return out;
}

// For each item of the entity, who changed the field first and when. The subselect finds the
// lowest id per item and the outer query reads that row, so name and time come from the same
// entry: with entries 10 and 14 for item 3, the mark is from 10. Changes without an item are left
// out.
std::map<std::int64_t, ChangeMark> ChangeLog::firstMarks(std::int64_t locationId,
                                                        const std::string& entityType,
                                                        std::int64_t entityId,
                                                        const std::string& field,
                                                        std::optional<std::int64_t> itemId) {
  std::string sql =
      "SELECT item_id, user_name, created_at FROM change_log_entry WHERE id IN"
      " (SELECT MIN(id) FROM change_log_entry WHERE location_id = ? AND entity_type = ?"
      " AND entity_id = ? AND field = ? AND item_id IS NOT NULL";
  db::Params params{locationId, entityType, entityId, field};
  if (itemId) {
    sql += " AND item_id = ?";
    params.emplace_back(*itemId);
  }
  sql += " GROUP BY item_id)";
  std::map<std::int64_t, ChangeMark> out;
  for (const db::Row& row : tx_.query(sql, params)) {
    out.emplace(row.int64(0),
                ChangeMark{.userName = row.text(1),
                           .at = DateTime{std::chrono::microseconds{row.int64(2)}}});
  }
  return out;
}

// Without an itemId the newest entry of the field counts, whichever item it concerns, or none.
std::optional<ChangeLogEntry> ChangeLog::lastOfField(std::int64_t locationId,
                                                     const std::string& entityType,
                                                     std::int64_t entityId,
                                                     const std::string& field,
                                                     std::optional<std::int64_t> itemId) {
  std::string sql = std::string(kColumns) +
                    " WHERE location_id = ? AND entity_type = ? AND entity_id = ? AND field = ?";
  db::Params params{locationId, entityType, entityId, field};
  if (itemId) {
    sql += " AND item_id = ?";
    params.emplace_back(*itemId);
  }
  sql += " ORDER BY id DESC LIMIT 1";
  // There is at most one row, so the loop returns on the first and falls through when nothing
  // matches.
  for (const db::Row& row : tx_.query(sql, params)) return entryOf(row);
  return std::nullopt;
}

// The latest change for each combination of booking, field and item. There is no filter on
// location, so the caller decides which bookings to pass.
ChangeMarks ChangeLog::marksFor(std::span<const std::int64_t> bookingIds,
                                std::span<const std::string_view> fields) {
  ChangeMarks out;
  if (bookingIds.empty() || fields.empty()) return out;
  // In slices, so that a long range stays within the engines' limits on bound values.
  constexpr std::size_t kSlice = 400;
  // 900 bookings become slices of 400, 400 and 100. The fields are bound again for each slice.
  for (std::size_t from = 0; from < bookingIds.size(); from += kSlice) {
    const auto slice = bookingIds.subspan(from, std::min(kSlice, bookingIds.size() - from));
    db::Params params(slice.begin(), slice.end());
    for (const auto field : fields) params.emplace_back(field);
    // GROUP BY puts the changes without an item in one group, and COALESCE gives that group item 0
    // in the key. The ids come before the fields, in the text as in params.
    const std::string sql =
        "SELECT booking_id, field, COALESCE(item_id, 0), user_name, created_at"
        " FROM change_log_entry WHERE id IN (SELECT MAX(id) FROM change_log_entry"
        " WHERE booking_id IN " +
        placeholders(slice.size()) + " AND field IN " + placeholders(fields.size()) +
        " GROUP BY booking_id, field, item_id)";
    for (const db::Row& row : tx_.query(sql, params)) {
      out.emplace(std::tuple{row.int64(0), row.text(1), row.int64(2)},
                  ChangeMark{.userName = row.text(3),
                             .at = DateTime{std::chrono::microseconds{row.int64(4)}}});
    }
  }
  return out;
}

// Sets gate_open for the duration of one delete and returns the number of rows removed. The three
// statements share tx_, so a rollback takes back the flag together with the delete.
template <class F>
std::int64_t ChangeLog::withGateOpen(F&& remove) {
  tx_.execute("UPDATE change_log_pruning SET gate_open = 1");
  const std::int64_t removed = remove();
  tx_.execute("UPDATE change_log_pruning SET gate_open = 0");
  return removed;
}

// An entry made exactly at the cutoff stays.
std::int64_t ChangeLog::removeOlderThan(DateTime cutoff) {
  return withGateOpen([&] {
    return tx_.execute("DELETE FROM change_log_entry WHERE created_at < ?", {micros(cutoff)});
  });
}

// Demo rows are recognised by looking them up in their own tables, so call this while they still
// exist. The last condition covers entries of any kind that name a demo booking. The location is
// bound four times: for the log and for each subselect.
void ChangeLog::removeDemoEntries(std::int64_t locationId) {
  withGateOpen([&] {
    return tx_.execute(
        "DELETE FROM change_log_entry WHERE location_id = ? AND ("
        "(entity_type = 'box_agenda_entry' AND entity_id IN"
        " (SELECT id FROM box_agenda_entry WHERE location_id = ? AND demo = 1))"
        " OR (entity_type = 'lost_found_item' AND entity_id IN"
        " (SELECT id FROM lost_found_item WHERE location_id = ? AND demo = 1))"
        " OR booking_id IN (SELECT id FROM booking WHERE location_id = ? AND demo = 1))",
        {locationId, locationId, locationId, locationId});
  });
}

}  // namespace dzr::server::store
