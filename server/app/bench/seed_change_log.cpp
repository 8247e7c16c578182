// Fills a location's day with change-log entries for load tests of the day log:
//   dazururare-seed-change-log DATABASE_URL LOCATION_ID COUNT
// The entries are made today (the venue's day), a few seconds apart, of every kind a day brings.
#include <charconv>
#include <chrono>
#include <iostream>
#include <string>

#include "dzr/server/schema.hpp"
#include "dzr/server/store/change_log.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/venue_clock.hpp"
#include "dzr/storage/migrate.hpp"
#include "bench_numbers.hpp"

using dzr::bench::positiveNumber;

int main(int argc, char** argv) {
  using namespace dzr;
  using namespace std::chrono;
  if (argc != 4) {
    std::cerr << "usage: dazururare-seed-change-log DATABASE_URL LOCATION_ID COUNT\n";
    return 2;
  }
  try {
    const std::int64_t locationId = positiveNumber(argv[2]);
    const long count = positiveNumber(argv[3]);
    db::Database database = db::Database::open(argv[1]);
    db::migrate(database, server::schemaMigrations());
    const DateTime start = server::venueToday() + hours(7);
    database.transaction([&](db::Transaction& tx) {
      server::store::Locations(tx).bumpRevision(locationId);  // answers kept so far are stale
      server::store::ChangeLog log(tx);
      for (long i = 0; i < count; ++i) {
        const bool key = i % 3 == 0;
        log.add({.locationId = locationId,
                 .entityType = i % 7 == 0 ? "daily_report" : "booking",
                 .entityId = 1000 + i % 400,
                 .userId = 1 + i % 12,
                 .userName = "Medewerker " + std::to_string(1 + i % 12),
                 .summary = key ? "Sleutel: Nog niet → Uitgegeven" : "Zetten: Bezig → Klaar",
                 .createdAt = start + milliseconds(i * 2000),
                 .bookingId = 1000 + i % 400,
                 .field = key ? "keyStatus" : "setupStatus",
                 .before = key ? "notIssued" : "inProgress",
                 .after = key ? "issued" : "done"});
      }
    });
    std::cout << count << " entries\n";
  } catch (const std::exception& e) {
    std::cerr << "dazururare-seed-change-log: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
