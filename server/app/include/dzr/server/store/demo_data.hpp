// Demonstration data: bookings, box deliveries and found items marked as such, so that they can
// be told apart from the venue's own and removed without touching those.
#pragma once

#include <cstdint>

#include "dzr/storage/database.hpp"

namespace dzr::server::store {

class DemoData {
 public:
  DemoData(db::Transaction& tx, std::int64_t locationId) : tx_(tx), locationId_(locationId) {}

  /// Marks a record just made at the location as demonstration data.
  void markBooking(std::int64_t bookingId);
  void markBoxEntry(std::int64_t entryId);
  void markFoundItem(std::int64_t itemId);

  /// Deletes the location's demonstration bookings (with everything attached), box deliveries
  /// and found items, with the change log of the latter two; returns the number of bookings.
  std::int64_t remove();

 private:
  db::Transaction& tx_;
  std::int64_t locationId_;
};

}  // namespace dzr::server::store
