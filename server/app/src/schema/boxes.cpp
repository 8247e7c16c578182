/*
 * Builds migration 4, which creates the tables for box deliveries, found items and a log of
 * changes. Barcodes belong to an agenda entry and vanish with it, while the log keeps its rows
 * when the thing they describe is deleted. All three main tables are tied to a location, so the
 * location table must exist first.
 */
#include "dzr/server/schema.hpp"

namespace dzr::server {

// Delivered boxes with their barcodes, found items, and the change log of both.
db::Migration boxesMigration() {
  // m_number is plain text here, not a foreign key to booking, so deleting or re-importing
  // bookings leaves boxes and found items untouched. The index on box_barcode.code is not unique:
  // the same code may be stored for several entries, and a lookup by code has to expect more than
  // one row. change_log_entry names its subject by entity_type and entity_id together, which no
  // foreign key can check.
  return {4,
          "boxes, found items and their change log",
          {
              "CREATE TABLE box_agenda_entry ("
              " id {{ID}},"
              " location_id BIGINT NOT NULL REFERENCES location (id),"
              " date BIGINT NOT NULL,"
              " m_number TEXT NOT NULL,"
              " organization_name TEXT NOT NULL,"
              " box_count BIGINT NOT NULL,"
              " placed BIGINT NOT NULL DEFAULT 0,"
              " demo BIGINT NOT NULL DEFAULT 0)",
              "CREATE INDEX box_agenda_entry_date ON box_agenda_entry (location_id, date)",

              "CREATE TABLE box_barcode ("
              " id {{ID}},"
              " box_agenda_entry_id BIGINT NOT NULL REFERENCES box_agenda_entry (id)"
              " ON DELETE CASCADE,"
              " code TEXT NOT NULL)",
              "CREATE INDEX box_barcode_code ON box_barcode (code)",
              "CREATE INDEX box_barcode_entry ON box_barcode (box_agenda_entry_id)",

              "CREATE TABLE lost_found_item ("
              " id {{ID}},"
              " location_id BIGINT NOT NULL REFERENCES location (id),"
              " date BIGINT NOT NULL,"
              " zaal TEXT,"
              " employee_name TEXT NOT NULL,"
              " item_description TEXT NOT NULL,"
              " notes TEXT,"
              " m_number TEXT,"
              " status TEXT NOT NULL DEFAULT 'open',"
              " claimed_by_name TEXT,"
              " claimed_by_contact TEXT,"
              " claimed_at BIGINT,"
              " pickup_note TEXT,"
              " picked_up_by_employee_name TEXT,"
              " picked_up_at BIGINT,"
              " demo BIGINT NOT NULL DEFAULT 0)",
              "CREATE INDEX lost_found_item_location ON lost_found_item (location_id, date)",

              "CREATE TABLE change_log_entry ("
              " id {{ID}},"
              " location_id BIGINT NOT NULL REFERENCES location (id),"
              " entity_type TEXT NOT NULL,"
              " entity_id BIGINT NOT NULL,"
              " user_name TEXT NOT NULL,"
              " summary TEXT NOT NULL,"
              " created_at BIGINT NOT NULL)",
              "CREATE INDEX change_log_entry_entity ON change_log_entry"
              " (location_id, entity_type, entity_id)",
          }};
}

}  // namespace dzr::server
