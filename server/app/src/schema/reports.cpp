/*
 * Builds migration 5, which separates the template of a daily report from the reports filled in
 * from it. Section and item definitions describe the template per location, and daily_report with
 * its sections, items and points holds one day's answers, pointing back at the definitions.
 * Deleting a report cascades down through its sections to their items and points. Quick links are
 * independent of the reports and belong to a user or, through quick_link_role, to roles. The
 * location, app_user and role tables must exist before this runs.
 */
#include "dzr/server/schema.hpp"

namespace dzr::server {

// The daily report with the section and item definitions it is built from, and quick links.
db::Migration reportsMigration() {
  // The references to the definitions have no delete action, so a definition used by a report
  // cannot be deleted while foreign keys are enforced; its active column can be set to 0 instead.
  // The unique indexes allow one report per location and day, each section definition once per
  // report and each item definition once per section. Deleting a user keeps the points assigned to
  // them, with assigned_user_id set to NULL, but removes their personal links. quick_link_role has
  // a second index on role_id because the pair index starts with quick_link_id and does not serve
  // lookups by role.
  return {
      5,
      "daily reports and quick links",
      {
          "CREATE TABLE report_section_definition ("
          " id {{ID}},"
          " location_id BIGINT NOT NULL REFERENCES location (id),"
          " title TEXT NOT NULL,"
          " sort_order BIGINT NOT NULL,"
          " active BIGINT NOT NULL DEFAULT 1)",
          "CREATE INDEX report_section_definition_location ON report_section_definition"
          " (location_id)",

          "CREATE TABLE report_section_item_definition ("
          " id {{ID}},"
          " section_definition_id BIGINT NOT NULL REFERENCES report_section_definition (id),"
          " label TEXT NOT NULL,"
          " kind TEXT NOT NULL,"
          " sort_order BIGINT NOT NULL,"
          " active BIGINT NOT NULL DEFAULT 1)",
          "CREATE INDEX report_section_item_definition_section ON"
          " report_section_item_definition (section_definition_id)",

          "CREATE TABLE daily_report ("
          " id {{ID}},"
          " location_id BIGINT NOT NULL REFERENCES location (id),"
          " date BIGINT NOT NULL,"
          " closed BIGINT NOT NULL DEFAULT 0)",
          "CREATE UNIQUE INDEX daily_report_day ON daily_report (location_id, date)",

          "CREATE TABLE daily_report_section ("
          " id {{ID}},"
          " daily_report_id BIGINT NOT NULL REFERENCES daily_report (id) ON DELETE CASCADE,"
          " section_definition_id BIGINT NOT NULL REFERENCES report_section_definition (id),"
          " status TEXT NOT NULL DEFAULT 'open')",
          "CREATE UNIQUE INDEX daily_report_section_definition ON daily_report_section"
          " (daily_report_id, section_definition_id)",

          "CREATE TABLE daily_report_section_item ("
          " id {{ID}},"
          " daily_report_section_id BIGINT NOT NULL REFERENCES daily_report_section (id)"
          " ON DELETE CASCADE,"
          " item_definition_id BIGINT NOT NULL REFERENCES report_section_item_definition (id),"
          " checked BIGINT NOT NULL DEFAULT 0,"
          " text TEXT NOT NULL DEFAULT '')",
          "CREATE UNIQUE INDEX daily_report_section_item_definition ON"
          " daily_report_section_item (daily_report_section_id, item_definition_id)",

          "CREATE TABLE daily_report_point ("
          " id {{ID}},"
          " daily_report_section_id BIGINT NOT NULL REFERENCES daily_report_section (id)"
          " ON DELETE CASCADE,"
          " text TEXT NOT NULL,"
          " assigned_user_id BIGINT REFERENCES app_user (id) ON DELETE SET NULL,"
          " important_for_tomorrow BIGINT NOT NULL DEFAULT 0,"
          " done BIGINT NOT NULL DEFAULT 0,"
          " sort_order BIGINT NOT NULL)",
          "CREATE INDEX daily_report_point_section ON daily_report_point"
          " (daily_report_section_id)",

          // A link with user_id is personal; one without belongs to the roles it names.
          "CREATE TABLE quick_link ("
          " id {{ID}},"
          " label TEXT NOT NULL,"
          " url TEXT NOT NULL,"
          " user_id BIGINT REFERENCES app_user (id) ON DELETE CASCADE,"
          " sort_order BIGINT NOT NULL,"
          " group_label TEXT)",
          "CREATE INDEX quick_link_user ON quick_link (user_id)",
          "CREATE TABLE quick_link_role ("
          " id {{ID}},"
          " quick_link_id BIGINT NOT NULL REFERENCES quick_link (id) ON DELETE CASCADE,"
          " role_id BIGINT NOT NULL REFERENCES role (id) ON DELETE CASCADE)",
          "CREATE UNIQUE INDEX quick_link_role_pair ON quick_link_role (quick_link_id, role_id)",
          "CREATE INDEX quick_link_role_role ON quick_link_role (role_id)",
      }};
}

}  // namespace dzr::server
