#include "dzr/server/schema.hpp"

namespace dzr::server {

// The change log becomes the trail of every change: who (by id and by the name they had then),
// which booking and line it concerns, the field with its values before and after, and the
// venue day it was made on. Entries that apply at every location have no location. The table
// only grows: the database refuses to change an entry, and to remove one unless the pruning
// step (retention, demo data) has opened the gate in its own transaction.
db::Migration changeLogMigration() {
  return {
      8,
      "change log for every record",
      {
          "CREATE TABLE change_log_entry_v8 ("
          " id {{ID}},"
          // No foreign keys: an entry outlives what it names (locations are archived, never
          // removed), and every entry spared a check is a cheaper change.
          " location_id BIGINT,"
          " entity_type TEXT NOT NULL,"
          " entity_id BIGINT NOT NULL,"
          " user_id BIGINT,"  // no foreign key: the entry outlives the user
          " user_name TEXT NOT NULL,"
          " summary TEXT NOT NULL,"
          " created_at BIGINT NOT NULL,"
          " venue_day BIGINT NOT NULL,"
          " booking_id BIGINT,"  // nor here: bookings may be removed by a clean-up
          " item_id BIGINT,"
          " field TEXT,"
          " before_value TEXT,"
          " after_value TEXT,"
          " import_run_id BIGINT)",
          "INSERT INTO change_log_entry_v8 (id, location_id, entity_type, entity_id, user_name,"
          " summary, created_at, venue_day) SELECT id, location_id, entity_type, entity_id,"
          " user_name, summary, created_at, created_at - created_at % 86400000000"
          " FROM change_log_entry",
          "DROP TABLE change_log_entry",
          "ALTER TABLE change_log_entry_v8 RENAME TO change_log_entry",
          // Booking entries are found through the booking's index below: this one stays out of
          // their way, one page fewer to write with every booking change.
          "CREATE INDEX change_log_entry_entity ON change_log_entry"
          " (location_id, entity_type, entity_id) WHERE booking_id IS NULL",
          "CREATE INDEX change_log_entry_day ON change_log_entry (location_id, venue_day, id)",
          "CREATE INDEX change_log_entry_booking ON change_log_entry"
          " (booking_id, field, item_id, id)",
          "CREATE TABLE change_log_pruning (gate_open BIGINT NOT NULL)",
          "INSERT INTO change_log_pruning (gate_open) VALUES (0)",
      },
      {
          "CREATE TRIGGER change_log_entry_no_update BEFORE UPDATE ON change_log_entry"
          " BEGIN SELECT RAISE(ABORT, 'change_log_entry is append-only'); END",
          "CREATE TRIGGER change_log_entry_no_delete BEFORE DELETE ON change_log_entry"
          " WHEN (SELECT gate_open FROM change_log_pruning) = 0"
          " BEGIN SELECT RAISE(ABORT, 'change_log_entry is append-only'); END",
      },
      {
          // The entries were copied with their ids: the new identity goes on above them.
          "SELECT setval(pg_get_serial_sequence('change_log_entry', 'id'),"
          " COALESCE(MAX(id), 0) + 1, false) FROM change_log_entry",
          "CREATE FUNCTION change_log_entry_append_only() RETURNS trigger LANGUAGE plpgsql AS $$"
          " BEGIN"
          " IF TG_OP = 'DELETE' AND (SELECT gate_open FROM change_log_pruning) <> 0 THEN"
          " RETURN OLD; END IF;"
          " RAISE EXCEPTION 'change_log_entry is append-only';"
          " END $$",
          "CREATE TRIGGER change_log_entry_append_only BEFORE UPDATE OR DELETE"
          " ON change_log_entry FOR EACH ROW EXECUTE FUNCTION change_log_entry_append_only()",
      },
  };
}

}  // namespace dzr::server
