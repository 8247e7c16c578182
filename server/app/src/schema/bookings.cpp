/*
 * Builds migration 3 as a plain value: a version, a name and a list of SQL statements, with
 * nothing executed here. The booking table is the centre, and the reception, room-task, catering,
 * material and checklist tables hang off it through booking_id with ON DELETE CASCADE, so deleting
 * a booking also clears its detail rows. Organisations are linked from bookings without a delete
 * action, so one that still has bookings cannot be removed while foreign keys are enforced.
 * arrangement_rule stands alone and is matched by article text and category. The location table
 * must already exist when these statements run.
 */
#include "dzr/server/schema.hpp"

namespace dzr::server {

// Bookings with their reception and room-task records, catering, materials and setup
// checklist; the organisations they are for, and the rules that name their arrangements.
// A booking of several days is one row per day sharing its m_number; `day` is that calendar
// day (midnight UTC), start and end times are wall-clock times in UTC fields.
db::Migration bookingsMigration() {
  // Statement order matters: organization comes before booking, and booking before its detail
  // tables, because PostgreSQL refuses a reference to a table that does not exist yet. {{ID}} is a
  // placeholder, not SQL, and has to be replaced before a statement reaches an engine. The
  // booking_day index allows one row per location, M-number and day: M-1 on 16 and 17 December
  // gives two rows, but a second row for the 16th is refused. UNIQUE on booking_id limits
  // reception_status and room_task_status to one row per booking. interim_tidy_done has no
  // default, so NULL stays distinct from 0.
  return {3,
          "bookings",
          {
              "CREATE TABLE organization ("
              " id {{ID}},"
              " debtor_number TEXT NOT NULL,"
              " name TEXT NOT NULL,"
              " standing_materials_note TEXT)",
              "CREATE UNIQUE INDEX organization_debtor_number ON organization (debtor_number)",

              "CREATE TABLE arrangement_rule ("
              " id {{ID}},"
              " article_text TEXT NOT NULL,"
              " category TEXT NOT NULL)",
              "CREATE UNIQUE INDEX arrangement_rule_article ON arrangement_rule"
              " (article_text, category)",

              "CREATE TABLE booking ("
              " id {{ID}},"
              " location_id BIGINT NOT NULL REFERENCES location (id),"
              " m_number TEXT NOT NULL,"
              " day BIGINT NOT NULL,"
              " zaal TEXT NOT NULL,"
              " start_time BIGINT NOT NULL,"
              " end_time BIGINT NOT NULL,"
              " monitor_text TEXT NOT NULL DEFAULT '',"
              " organization_id BIGINT REFERENCES organization (id),"
              " attendee_count BIGINT NOT NULL DEFAULT 0,"
              " setup_option TEXT,"
              " reservation_note TEXT,"
              " debtor_note TEXT,"
              " zaal_override TEXT,"
              " start_time_override BIGINT,"
              " end_time_override BIGINT,"
              " cancelled BIGINT NOT NULL DEFAULT 0,"
              " demo BIGINT NOT NULL DEFAULT 0)",
              "CREATE UNIQUE INDEX booking_day ON booking (location_id, m_number, day)",
              "CREATE INDEX booking_start ON booking (location_id, start_time)",

              // Meal statuses other than "done" are derived from the time of day.
              "CREATE TABLE reception_status ("
              " id {{ID}},"
              " booking_id BIGINT NOT NULL UNIQUE REFERENCES booking (id) ON DELETE CASCADE,"
              " key_status TEXT NOT NULL DEFAULT 'notIssued',"
              " lunch_time BIGINT,"
              " lunch_done BIGINT NOT NULL DEFAULT 0,"
              " dinner_time BIGINT,"
              " dinner_done BIGINT NOT NULL DEFAULT 0)",

              "CREATE TABLE room_task_status ("
              " id {{ID}},"
              " booking_id BIGINT NOT NULL UNIQUE REFERENCES booking (id) ON DELETE CASCADE,"
              " cleaning_status TEXT NOT NULL DEFAULT 'todo',"
              " setup_status TEXT NOT NULL DEFAULT 'todo',"
              " interim_tidy_done BIGINT)",

              "CREATE TABLE booking_catering_item ("
              " id {{ID}},"
              " booking_id BIGINT NOT NULL REFERENCES booking (id) ON DELETE CASCADE,"
              " position BIGINT NOT NULL,"
              " article TEXT NOT NULL,"
              " quantity BIGINT NOT NULL,"
              " room TEXT NOT NULL DEFAULT '',"
              " note TEXT,"
              " serve_time BIGINT)",
              "CREATE INDEX booking_catering_item_booking ON booking_catering_item (booking_id)",

              "CREATE TABLE booking_material_item ("
              " id {{ID}},"
              " booking_id BIGINT NOT NULL REFERENCES booking (id) ON DELETE CASCADE,"
              " position BIGINT NOT NULL,"
              " article TEXT NOT NULL,"
              " quantity BIGINT NOT NULL,"
              " note TEXT)",
              "CREATE INDEX booking_material_item_booking ON booking_material_item (booking_id)",

              "CREATE TABLE setup_checklist_item ("
              " id {{ID}},"
              " booking_id BIGINT NOT NULL REFERENCES booking (id) ON DELETE CASCADE,"
              " label TEXT NOT NULL,"
              " sort_order BIGINT NOT NULL,"
              " done BIGINT NOT NULL DEFAULT 0)",
              "CREATE INDEX setup_checklist_item_booking ON setup_checklist_item (booking_id)",
          }};
}

}  // namespace dzr::server
