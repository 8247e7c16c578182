/*
 * Flags bookings, box agenda entries and lost-and-found items of one location as demo data, and
 * later removes what was flagged. Each statement also filters on locationId_, so an id from
 * another location changes nothing.
 */
#include "dzr/server/store/demo_data.hpp"

#include "dzr/server/store/change_log.hpp"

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

// The result comes from the booking delete alone; removed log entries, agenda entries and found
// items are not included.
std::int64_t DemoData::remove() {
  ChangeLog(tx_).removeDemoEntries(locationId_);
  tx_.execute("DELETE FROM box_agenda_entry WHERE location_id = ? AND demo = 1", {locationId_});
  tx_.execute("DELETE FROM lost_found_item WHERE location_id = ? AND demo = 1", {locationId_});
  // Reception, room tasks, lines and checklists go with their booking.
  return tx_.execute("DELETE FROM booking WHERE location_id = ? AND demo = 1", {locationId_});
}

}  // namespace dzr::server::store
