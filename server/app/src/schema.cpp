#include "dzr/server/schema.hpp"

#include <vector>

namespace dzr::server {

// Booleans are 0/1, date-times microseconds since the epoch (UTC), calendar days midnight UTC
// of that day. Never change a migration that has shipped: add a new one.
std::span<const db::Migration> schemaMigrations() {
  static const std::vector<db::Migration> migrations = {
      {1,
       "identity and access",
       {
           "CREATE TABLE location ("
           " id {{ID}},"
           " name TEXT NOT NULL,"
           " active BIGINT NOT NULL DEFAULT 1,"
           " offers_dinner BIGINT,"
           " require_setup_checklist BIGINT,"
           " open_on_saturday BIGINT)",
           "CREATE UNIQUE INDEX location_name ON location (lower(name))",

           "CREATE TABLE app_user ("
           " id {{ID}},"
           " zitadel_subject_id TEXT UNIQUE,"
           " name TEXT NOT NULL,"
           " email TEXT NOT NULL,"
           " require_setup_checklist_override BIGINT)",
           "CREATE INDEX app_user_email ON app_user (lower(email))",

           // system_key names roles the system maintains itself.
           "CREATE TABLE role ("
           " id {{ID}},"
           " name TEXT NOT NULL,"
           " scope TEXT NOT NULL,"
           " location_id BIGINT REFERENCES location (id),"
           " is_system_role BIGINT NOT NULL DEFAULT 0,"
           " is_hidden BIGINT NOT NULL DEFAULT 0,"
           " require_setup_checklist_override BIGINT,"
           " system_key TEXT UNIQUE)",
           "CREATE UNIQUE INDEX role_name ON role (COALESCE(location_id, 0), lower(name))",
           "CREATE TABLE role_permission ("
           " role_id BIGINT NOT NULL REFERENCES role (id) ON DELETE CASCADE,"
           " position BIGINT NOT NULL,"
           " permission TEXT NOT NULL,"
           " PRIMARY KEY (role_id, permission))",

           "CREATE TABLE user_role_assignment ("
           " id {{ID}},"
           " user_id BIGINT NOT NULL REFERENCES app_user (id) ON DELETE CASCADE,"
           " role_id BIGINT NOT NULL REFERENCES role (id) ON DELETE CASCADE,"
           " location_id BIGINT REFERENCES location (id),"
           " valid_from BIGINT,"
           " valid_until BIGINT)",
           "CREATE INDEX user_role_assignment_user ON user_role_assignment (user_id)",

           "INSERT INTO role (name, scope, is_system_role, is_hidden, system_key)"
           " VALUES ('Superadmin', 'crossLocation', 1, 1, 'superadmin')",
       }},
      {2,
       "verified e-mail addresses",
       {
           // Whether the stored e-mail came from a claim the identity provider verified; only
           // such an address links an invitation or answers an invitation again.
           "ALTER TABLE app_user ADD COLUMN email_verified BIGINT NOT NULL DEFAULT 0",
       }},
      bookingsMigration(),
      boxesMigration(),
      reportsMigration(),
      {6,
       "location revisions",
       {
           // Counts the committed changes of each location; answers computed from a location's
           // data are reused for as long as the count stays the same. The count is the sum of
           // a few stripes, each writer raising one at random, so that writers at one location
           // seldom touch the same row (PostgreSQL would make one of them try again). No
           // foreign key: the count outlives a deleted location, so that a new one with its id
           // starts above it.
           "CREATE TABLE location_revision ("
           " location_id BIGINT NOT NULL,"
           " stripe BIGINT NOT NULL,"
           " revision BIGINT NOT NULL,"
           " PRIMARY KEY (location_id, stripe))",
       }},
      {7,
       "daily reports someone worked on",
       {
           // Looking at a day creates its report; only one that someone changed or closed is
           // the previous report of a later day. Reports from before: those that show work.
           "ALTER TABLE daily_report ADD COLUMN touched BIGINT NOT NULL DEFAULT 0",
           "UPDATE daily_report SET touched = 1 WHERE closed = 1 OR EXISTS (SELECT 1 FROM"
           " daily_report_section s WHERE s.daily_report_id = daily_report.id"
           " AND (s.status <> 'open'"
           " OR EXISTS (SELECT 1 FROM daily_report_point p WHERE p.daily_report_section_id = s.id)"
           " OR EXISTS (SELECT 1 FROM daily_report_section_item i"
           " WHERE i.daily_report_section_id = s.id AND (i.checked <> 0 OR i.text <> ''))))",
       }},
      changeLogMigration(),
      importRunsMigration(),
      {10,
       "the room crew's clock",
       {
           // Absent: the usual 30 and 30 minutes, and no inspection.
           "ALTER TABLE location ADD COLUMN setup_lead_minutes BIGINT",
           "ALTER TABLE location ADD COLUMN setup_minutes BIGINT",
           "ALTER TABLE location ADD COLUMN require_inspection BIGINT",
           // Who inspected the finished setup (the name they had then), and when.
           "ALTER TABLE room_task_status ADD COLUMN inspected_at BIGINT",
           "ALTER TABLE room_task_status ADD COLUMN inspected_by_name TEXT",
       }},
  };
  return migrations;
}

}  // namespace dzr::server
