// Times the spreadsheet imports on a real database and reports the process's peak memory.
// Each step runs in its own process so that its peak is its own:
//   dazururare-import-bench write draaiboek|keukenlijst ROWS FILE
//   dazururare-import-bench import draaiboek|keukenlijst FILE DATABASE_URL
// The Draaiboek has one booking per row, a hundred a day from tomorrow on; the Keukenlijst
// three catering lines for each of ROWS / 3 of those bookings.
#include <sys/resource.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "dzr/import/lists.hpp"
#include "dzr/server/identity.hpp"
#include "dzr/server/schema.hpp"
#include "dzr/server/store/booking_import.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/venue_clock.hpp"
#include "dzr/storage/migrate.hpp"
#include "workbooks.hpp"

namespace {

using namespace dzr;
using namespace std::chrono;
using import::testing::Rows;
using import::testing::Value;

constexpr int kBookingsPerDay = 100;

long number(const std::string& text) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value <= 0) {
    throw std::invalid_argument("not a positive number: " + text);
  }
  return value;
}

Value text(std::string value) { return value; }
std::string dayOf(long booking) {
  return import::formatDay(floor<days>(server::venueToday()) + days(1 + booking / kBookingsPerDay));
}

Rows draaiboek(long rows) {
  Rows out = {{text("M-nummer"), text("Datum"), text("Begintijd"), text("Eindtijd"), text("Zaal"),
               text("Omschrijving"), text("Organisatie"), text("Debiteurnummer"),
               text("Aantal personen"), text("Opstelling"), text("Reserveringsnotitie"),
               text("Status")}};
  for (long i = 0; i < rows; ++i) {
    out.push_back({text("M-" + std::to_string(100000 + i)), text(dayOf(i)),
                   (8.0 + static_cast<double>(i % 4)) / 24, 17.0 / 24,
                   text("Zaal " + std::to_string(1 + i % 40)), text("Training team " + std::to_string(i)),
                   text("Organisatie " + std::to_string(i % 500)), text("D" + std::to_string(i % 500)),
                   static_cast<double>(5 + i % 60), text(i % 3 ? "U-vorm" : "Theater"),
                   text("Graag water op tafel"), text("Definitief")});
  }
  return out;
}

Rows keukenlijst(long rows) {
  Rows out = {{text("M-nummer"), text("Datum"), text("Tijd"), text("Artikel"), text("Aantal"),
               text("Ruimte"), text("Opmerking")}};
  const char* articles[] = {"Koffie/thee", "Lunch buffet", "Diner 3 gangen"};
  for (long i = 0; i < rows; ++i) {
    const long booking = i / 3;
    out.push_back({text("M-" + std::to_string(100000 + booking)), text(dayOf(booking)),
                   i % 3 == 1 ? Value(12.5 / 24) : i % 3 == 2 ? Value(18.0 / 24) : Value(),
                   text(articles[i % 3]), static_cast<double>(5 + booking % 60),
                   text(i % 3 == 1 ? "R Restaurant" : "Zaal"), text(i % 7 ? "" : "2x glutenvrij")});
  }
  return out;
}

long peakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() != 4 || (args[0] != "write" && args[0] != "import") ||
      (args[1] != "draaiboek" && args[1] != "keukenlijst")) {
    std::cerr << "usage: dazururare-import-bench write draaiboek|keukenlijst ROWS FILE\n"
                 "       dazururare-import-bench import draaiboek|keukenlijst FILE DATABASE_URL\n";
    return 2;
  }
  const bool isDraaiboek = args[1] == "draaiboek";
  try {
    if (args[0] == "write") {
      const long rows = number(args[2]);
      const auto bytes = import::testing::xlsx(isDraaiboek ? draaiboek(rows) : keukenlijst(rows));
      std::ofstream(args[3], std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
      std::cout << args[3] << ": " << rows << " rows, " << bytes.size() / 1024 << " KiB\n";
      return 0;
    }
    std::ifstream in(args[2], std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    db::Database database = db::Database::open(args[3]);
    db::migrate(database, server::schemaMigrations());
    const std::int64_t locationId = database.transaction([](db::Transaction& tx) {
      const auto existing = tx.queryOptional("SELECT id FROM location WHERE name = ?", {"Bench"});
      return existing ? existing->int64(0) : server::store::Locations(tx).create("Bench");
    });

    const auto began = steady_clock::now();
    const auto window = import::DayWindow::around(floor<days>(server::venueToday()));
    server::store::ImportCounts counts;
    std::size_t rowErrors = 0;
    if (isDraaiboek) {
      const auto list = import::readDraaiboek(bytes, window);
      rowErrors = list.errors.size();
      counts = database.transaction([&](db::Transaction& tx) {
        return server::store::BookingImport(tx, locationId).applyDraaiboek(list);
      });
    } else {
      const auto list = import::readKeukenlijst(bytes, window);
      rowErrors = list.errors.size();
      counts = database.transaction([&](db::Transaction& tx) {
        return server::store::BookingImport(tx, locationId).applyKeukenlijst(list, {});
      });
    }
    const auto took = duration_cast<milliseconds>(steady_clock::now() - began);
    std::cout << args[1] << " on " << database.displayUrl() << ": " << took.count() << " ms, "
              << counts.created << " created, " << counts.updated << " updated, "
              << counts.cancelled << " cancelled, " << rowErrors + counts.errors.size()
              << " errors, peak memory " << peakMemoryMiB() << " MiB\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "dazururare-import-bench: " << e.what() << "\n";
    return 1;
  }
}
