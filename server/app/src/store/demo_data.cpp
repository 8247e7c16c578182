/*
 * Flags rows in three tables as demo data and later deletes whatever is flagged. Each statement
 * also binds locationId_, so an id that belongs to another location matches no row, and removal
 * stays within one location. The demo column is the only link between the two halves: removal
 * finds its rows by demo = 1, whoever set it.
 */
#include "dzr/server/store/demo_data.hpp"

namespace dzr::server::store {

void DemoData::markBooking(std::int64_t bookingId) {
  tx_.execute("UPDATE booking SET demo = 1 WHERE id = ? AND location_id = ?",
              {bookingId, locationId_});
}

void DemoData::markBoxEntry(std::int64_t entryId) {
  tx_.execute("UPDATE box_agenda_entry SET demo = 1 WHERE id = ? AND location_id = ?",
              {entryId, locationId_});
}

void DemoData::markFoundItem(std::int64_t itemId) {
  tx_.execute("UPDATE lost_found_item SET demo = 1 WHERE id = ? AND location_id = ?",
              {itemId, locationId_});
}

// The result comes from the last statement alone, the one on bookings; the log rows, box entries
// and found items are not counted in it.
std::int64_t DemoData::remove() {
  // The log rows have to go first: they are found through the flagged entries, and once the next
  // two statements have deleted those, the subqueries would match nothing.
  tx_.execute(
      "DELETE FROM change_log_entry WHERE location_id = ? AND ("
      "(entity_type = 'box_agenda_entry' AND entity_id IN"
      " (SELECT id FROM box_agenda_entry WHERE location_id = ? AND demo = 1))"
      " OR (entity_type = 'lost_found_item' AND entity_id IN"
      " (SELECT id FROM lost_found_item WHERE location_id = ? AND demo = 1)))",
      {locationId_, locationId_, locationId_});
  tx_.execute("DELETE FROM box_agenda_entry WHERE location_id = ? AND demo = 1", {locationId_});
  tx_.execute("DELETE FROM lost_found_item WHERE location_id = ? AND demo = 1", {locationId_});
  // Reception, room tasks, lines and checklists go with their booking.
  return tx_.execute("DELETE FROM booking WHERE location_id = ? AND demo = 1", {locationId_});
}

}  // namespace dzr::server::store
