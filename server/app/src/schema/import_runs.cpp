#include "dzr/server/schema.hpp"

namespace dzr::server {

// Every import run with the counts its answer gave, and which entries of the change log each
// user has seen. A mark is a row of its own, not a change of the entry: the log stays
// append-only, and a mark goes with its entry when retention removes it.
db::Migration importRunsMigration() {
  return {
      9,
      "import runs and seen changes",
      {
          "CREATE TABLE import_run ("
          " id {{ID}},"
          " location_id BIGINT NOT NULL REFERENCES location (id),"
          " kind TEXT NOT NULL,"
          " imported_at BIGINT NOT NULL,"
          " user_id BIGINT,"  // no foreign key: the run outlives the user
          " user_name TEXT NOT NULL,"
          " created BIGINT NOT NULL,"
          " updated BIGINT NOT NULL,"
          " cancelled BIGINT NOT NULL)",
          "CREATE INDEX import_run_location ON import_run (location_id, imported_at)",
          "CREATE TABLE change_log_seen ("
          " user_id BIGINT NOT NULL REFERENCES app_user (id) ON DELETE CASCADE,"
          " entry_id BIGINT NOT NULL REFERENCES change_log_entry (id) ON DELETE CASCADE,"
          " PRIMARY KEY (user_id, entry_id))",
          "CREATE INDEX change_log_seen_entry ON change_log_seen (entry_id)",
      },
  };
}

}  // namespace dzr::server
