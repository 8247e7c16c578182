// Fills a location with a realistic fortnight of bookings for load tests:
//   dazururare-seed-bookings DATABASE_URL LOCATION_ID COUNT DAYS
// Bookings start today (the machine's local day) and spread over DAYS days, each with
// catering, materials, a setup checklist and an organisation, as the spreadsheets bring them.
#include <charconv>
#include <chrono>
#include <ctime>
#include <iostream>
#include <string>

#include "dzr/server/identity.hpp"
#include "dzr/server/schema.hpp"
#include "dzr/server/store/bookings.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/store/organizations.hpp"
#include "dzr/server/venue_clock.hpp"
#include "dzr/storage/migrate.hpp"
#include "bench_numbers.hpp"

using dzr::bench::positiveNumber;

// Parses the command line, brings the database schema up to date, then writes one organisation and
// COUNT generated bookings that all refer to it. Each booking's values derive from its loop index,
// so equal arguments give the same pattern of rooms, times and M-numbers, shifted to the current
// day. A wrong argument count returns 2 and an exception returns 1.
int main(int argc, char** argv) {
  using namespace dzr;
  using namespace std::chrono;
  if (argc != 5) {
    std::cerr << "usage: dazururare-seed-bookings DATABASE_URL LOCATION_ID COUNT DAYS\n";
    return 2;
  }
  try {
    // The numbers are parsed before the database is opened, so an exception here leaves it
    // untouched.
    const std::int64_t locationId = positiveNumber(argv[2]);
    const long count = positiveNumber(argv[3]);
    // Divides the loop index below, so it must not be zero.
    const long dayCount = positiveNumber(argv[4]);
    db::Database database = db::Database::open(argv[1]);
    db::migrate(database, server::schemaMigrations());
    const DateTime today = server::venueToday();
    // The organisation, the revision bump and the bookings share one transaction; an exception
    // partway skips the count printed at the end.
    database.transaction([&](db::Transaction& tx) {
      // The debtor number carries the current time in seconds, so runs at different seconds get
      // different ones.
      const std::int64_t organizationId =
          tx.insert("INSERT INTO organization (debtor_number, name) VALUES (?, ?) RETURNING id",
                    {"D-" + std::to_string(std::time(nullptr)), "Stichting Belasting"});
      server::store::Locations(tx).bumpRevision(locationId);  // answers kept so far are stale
      server::store::Bookings bookings(tx);
      for (long i = 0; i < count; ++i) {
        // The day advances with each booking, the hour after each full round of days, cycling
        // through 8 to 16. With 14 days, i = 30 gives day 2, hour 8 + 2 = 10 and minute 30, so
        // 10:30 to 14:30.
        const DateTime start =
            today + days(i % dayCount) + hours(8 + (i / dayCount) % 9) + minutes(15 * (i % 4));
        const std::string m = "M-" + std::to_string(100000 + i);
        bookings.create({
            .booking = {.mNumber = m,
                        .locationId = locationId,
                        .zaal = "Zaal " + std::to_string(1 + i % 12),
                        .startTime = start,
                        .endTime = start + hours(4),
                        .monitorText = "Overleg " + m,
                        .organizationId = organizationId,
                        .attendeeCount = 8 + i % 40,
                        .setupOption = "U-vorm",
                        .reservationNote = "Graag water op tafel",
                        .debtorNote = "Factuur naar afdeling inkoop"},
            .catering = {{.article = "Koffie/thee arrangement", .quantity = 20, .room = "Zaal"},
                         {.article = "Lunch buffet", .quantity = 20, .room = "R Restaurant"},
                         {.article = "Borrelgarnituur", .quantity = 20, .room = "Foyer"}},
            .materials = {{.article = "Flipover", .quantity = 2},
                          {.article = "Beamer", .quantity = 1},
                          {.article = "Microfoon", .quantity = 2, .note = "draadloos"}},
            .checklist = {"2× Flipover", "1× Beamer", "2× Microfoon", "Opstelling: U-vorm"},
        });
      }
    });
    std::cout << count << " bookings\n";
  } catch (const std::exception& e) {
    std::cerr << "dazururare-seed-bookings: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
