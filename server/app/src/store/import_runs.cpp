/*
 * Keeps a record of each import and of the changes it made, and reads them back. Recording stores
 * one row for the run and then one change log entry per change, each carrying the run's id; that
 * id is how the day view tells imported changes from other log entries. Which entries a user has
 * seen is kept apart, as pairs of user and entry, so marking one seen leaves the entry itself
 * alone and the day view joins the two. Moments are stored as whole microseconds, converted on the
 * way in and out.
 */
#include "dzr/server/store/import_runs.hpp"

#include <algorithm>
#include <array>
#include <chrono>

#include "booking_import_support.hpp"
#include "dzr/server/calls/change_log.hpp"

namespace dzr::server::store {

using namespace import_support;

namespace {

// The counterpart of micros(): a stored count of microseconds becomes a DateTime again.
DateTime momentOf(std::int64_t stored) {
  return DateTime{std::chrono::microseconds{stored}};
}

}  // namespace

// Stores the run first, because the entries need its id. A run without changes still gets its row,
// and run.id is ignored, since the database hands out the id that is returned.
std::int64_t ImportRuns::record(std::int64_t locationId, const ImportRun& run,
                                const std::vector<ImportChange>& changes) {
  const std::int64_t at = micros(run.importedAt);
  const std::int64_t runId = tx_.insert(
      "INSERT INTO import_run (location_id, kind, imported_at, user_id, user_name, created,"
      " updated, cancelled) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
      {locationId, run.kind, at, run.userId, run.userName, run.created, run.updated,
       run.cancelled});
  if (changes.empty()) return runId;
  // Midnight of the day of the import, so 14:30 becomes 00:00 of that same day. It is the same for
  // all entries and has nothing to do with the day of the booking.
  const std::int64_t venueDay = micros(std::chrono::floor<std::chrono::days>(run.importedAt));
  if (tx_.dialect() == db::Dialect::postgresql) {
    // What differs from entry to entry as one array per column, the rest once: a statement
    // of thousands of entries costs a few parameters and is planned once.
    constexpr std::size_t kArrayRows = 10'000;
    // Cuts the changes into slices of at most 10,000: 25,000 changes take three statements, of
    // 10,000, 10,000 and 5,000 entries.
    for (std::size_t from = 0; from < changes.size(); from += kArrayRows) {
      // Six array literals, opened here and closed when they become parameters. Each change must
      // add one element to each of them, empty values included, because unnest puts the elements
      // back together by position.
      std::array<std::string, 6> columns;
      columns.fill("{");
      for (std::size_t i = from; i < std::min(changes.size(), from + kArrayRows); ++i) {
        const ImportChange& change = changes[i];
        appendElement(columns[0], change.bookingId);
        appendElement(columns[1], change.summary);
        appendElement(columns[2], change.itemId);
        appendElement(columns[3], change.field);
        appendElement(columns[4], change.before);
        appendElement(columns[5], change.after);
      }
      // The order follows the placeholders: seven values that hold for the whole run, then the six
      // arrays in the order of the names after v.
      db::Params params{locationId, kBookingEntity, run.userId, run.userName, at, venueDay, runId};
      for (std::string& column : columns) params.emplace_back(std::move(column) + "}");
      // ORDINALITY numbers the elements and the sort on it inserts them in the order of changes,
      // so the ids rise in that order too. changesForDay sorts by id and would otherwise show them
      // shuffled.
      tx_.execute(
          "INSERT INTO change_log_entry (location_id, entity_type, entity_id, user_id,"
          " user_name, summary, created_at, venue_day, booking_id, item_id, field, before_value,"
          " after_value, import_run_id) SELECT c.location_id, c.entity_type, v.booking_id,"
          " c.user_id, c.user_name, v.summary, c.created_at, c.venue_day, v.booking_id,"
          " v.item_id, v.field, v.before_value, v.after_value, c.import_run_id"
          " FROM (SELECT CAST(? AS BIGINT) AS location_id, CAST(? AS TEXT) AS entity_type,"
          " CAST(? AS BIGINT) AS user_id, CAST(? AS TEXT) AS user_name,"
          " CAST(? AS BIGINT) AS created_at, CAST(? AS BIGINT) AS venue_day,"
          " CAST(? AS BIGINT) AS import_run_id) AS c,"
          " unnest(CAST(? AS BIGINT[]), CAST(? AS TEXT[]), CAST(? AS BIGINT[]),"
          " CAST(? AS TEXT[]), CAST(? AS TEXT[]), CAST(? AS TEXT[]))"
          " WITH ORDINALITY AS v(booking_id, summary, item_id, field, before_value, after_value,"
          " n) ORDER BY v.n",
          params);
    }
    return runId;
  }
  // Other databases get plain rows of 14 values. The booking's id appears twice in each, as
  // entity_id and as booking_id, just as in the statement above.
  BatchInsert entries(tx_,
                      "INSERT INTO change_log_entry (location_id, entity_type, entity_id, user_id,"
                      " user_name, summary, created_at, venue_day, booking_id, item_id, field,"
                      " before_value, after_value, import_run_id)",
                      14);
  for (const ImportChange& change : changes) {
    entries.add({locationId, kBookingEntity, change.bookingId, run.userId, run.userName,
                 change.summary, at, venueDay, change.bookingId, change.itemId, change.field,
                 change.before, change.after, runId});
  }
  entries.flush();
  return runId;
}

// The period includes from and excludes until, so adjoining periods never return the same run
// twice. The newest run comes first.
std::vector<ImportRun> ImportRuns::forLocation(std::int64_t locationId, DateTime from,
                                               DateTime until) {
  std::vector<ImportRun> out;
  for (const db::Row& row :
       tx_.query("SELECT id, kind, imported_at, user_id, user_name, created, updated, cancelled"
                 " FROM import_run WHERE location_id = ? AND imported_at >= ? AND imported_at < ?"
                 " ORDER BY id DESC",
                 {locationId, micros(from), micros(until)})) {
    out.push_back({.id = row.int64(0),
                   .kind = row.text(1),
                   .importedAt = momentOf(row.int64(2)),
                   .userId = row.optionalInt64(3),
                   .userName = row.text(4),
                   .created = row.int64(5),
                   .updated = row.int64(6),
                   .cancelled = row.int64(7)});
  }
  return out;
}

// By id, the order the entries were made in (see ChangeLog). A booking's entries are all of its
// location, so the booking alone decides: asking the entry's location too made PostgreSQL,
// before it had statistics, combine the booking's index with the location's whole log.
std::vector<ChangeLogEntry> ImportRuns::changesForDay(std::int64_t locationId, DateTime day,
                                                      std::int64_t userId) {
  std::vector<ChangeLogEntry> out;
  // Here day is the booking's day, not the day of the import. The user's id sits in the join
  // condition and not in WHERE, so entries this user hasn't seen stay in the result, with an empty
  // s.entry_id that becomes seen = false.
  for (const db::Row& row :
       tx_.query("SELECT e.id, e.entity_type, e.entity_id, e.user_name, e.summary, e.created_at,"
                 " e.user_id, e.booking_id, e.field, e.before_value, e.after_value, e.item_id,"
                 " e.import_run_id, s.entry_id FROM booking b"
                 " JOIN change_log_entry e ON e.booking_id = b.id"
                 " LEFT JOIN change_log_seen s ON s.entry_id = e.id AND s.user_id = ?"
                 " WHERE b.location_id = ? AND b.day = ? AND e.import_run_id IS NOT NULL"
                 " ORDER BY e.id DESC",
                 {userId, locationId, micros(std::chrono::floor<std::chrono::days>(day))})) {
    out.push_back({.id = row.int64(0),
                   .locationId = locationId,
                   .entityType = row.text(1),
                   .entityId = row.int64(2),
                   .userName = row.text(3),
                   .summary = row.text(4),
                   .createdAt = momentOf(row.int64(5)),
                   .userId = row.optionalInt64(6),
                   .bookingId = row.optionalInt64(7),
                   .field = row.optionalText(8),
                   .before = row.optionalText(9),
                   .after = row.optionalText(10),
                   .itemId = row.optionalInt64(11),
                   .importRunId = row.optionalInt64(12),
                   .seen = !row.isNull(13)});
  }
  return out;
}

// Adds up the counts of the rows it gets, so the total also holds when the ids are spread over
// several statements. An id repeated within one statement counts once, so comparing the result
// with ids.size() takes distinct ids.
std::size_t ImportRuns::countAtLocation(std::int64_t locationId,
                                        const std::vector<std::int64_t>& ids) {
  std::size_t count = 0;
  queryIds(tx_, "SELECT COUNT(*) FROM change_log_entry WHERE location_id = ? AND id IN",
           {locationId}, ids,
           [&](const db::Row& row) { count += static_cast<std::size_t>(row.int64(0)); });
  return count;
}

// No ids means no VALUES rows, which would not be valid SQL, hence the early return. Three ids
// give three pairs and six parameters, the user's id repeated in each. A pair already stored is
// skipped, so marking an entry again does no harm.
std::int64_t ImportRuns::markSeen(std::int64_t userId, const std::vector<std::int64_t>& ids) {
  if (ids.empty()) return 0;
  std::string sql = "INSERT INTO change_log_seen (user_id, entry_id) VALUES ";
  db::Params params;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    sql += i == 0 ? "(?, ?)" : ", (?, ?)";
    params.emplace_back(userId);
    params.emplace_back(ids[i]);
  }
  return tx_.execute(sql + " ON CONFLICT DO NOTHING", params);
}

}  // namespace dzr::server::store
