// Times the spreadsheet imports on a real database through the server's own call handling (the
// JSON body with the file in it, as the server receives it) and reports the process's peak
// memory. Each step runs in its own process so that its peak is its own:
//   dazururare-import-bench write draaiboek|draaiboek[-tenth]-changed|keukenlijst|day-N ROWS FILE
//   dazururare-import-bench write-hostile KIND FILE
//   dazururare-import-bench import draaiboek|keukenlijst FILE DATABASE_URL [AT_ONCE]
//   dazururare-import-bench day-changes DATABASE_URL
// The Draaiboek has one booking per row, a hundred a day from tomorrow on; "draaiboek-changed"
// the same bookings with another room and times each, so that importing it after the first
// updates every row; "draaiboek-tenth-changed" changes every tenth booking so. The Keukenlijst has
// three catering lines for each of ROWS / 3 of those bookings; "day-N" the N-th export of one day
// of ROWS bookings tomorrow, as "day-changes" imports them. The hostile files are Draaiboeks
// that try to make the server spend memory: one long shared string in every row (refused once its
// copies pass the budget), as many copies of a note as the budget lets through, or as many rows
// with what the budget leaves for their notes (read and stored; "-large" padded to the largest file
// a call may bring), elements nested a million deep, a million distinct element names, a tag of 20
// MiB, and as many rows as a file may have, all wrong. AT_ONCE 2 runs two imports side by side at
// two locations, as the server allows. "day-changes" imports six exports of a day of 300 bookings,
// each moving every booking, and times the reads of that day's import changes.
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include "dzr/import/lists.hpp"
#include "dzr/protocol/protocol.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/identity.hpp"
#include "dzr/server/schema.hpp"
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

Value text(std::string value) {
  return value;
}
std::string dayOf(long booking) {
  return import::formatDay(floor<days>(server::venueToday()) + days(1 + booking / kBookingsPerDay));
}

/// Every `changedEvery`-th booking with another room and times (0: none).
Rows draaiboek(long rows, long changedEvery) {
  Rows out = {{text("M-nummer"), text("Datum"), text("Begintijd"), text("Eindtijd"), text("Zaal"),
               text("Omschrijving"), text("Organisatie"), text("Debiteurnummer"),
               text("Aantal personen"), text("Opstelling"), text("Reserveringsnotitie"),
               text("Status")}};
  for (long i = 0; i < rows; ++i) {
    const long shift = changedEvery != 0 && i % changedEvery == 0 ? 1 : 0;
    out.push_back(
        {text("M-" + std::to_string(100000 + i)), text(dayOf(i)),
         (8.0 + static_cast<double>((i + shift) % 4)) / 24, (17.0 - shift) / 24,
         text("Zaal " + std::to_string(1 + (i + shift) % 40)),
         text("Training team " + std::to_string(i)), text("Organisatie " + std::to_string(i % 500)),
         text("D" + std::to_string(i % 500)), static_cast<double>(5 + i % 60),
         text(i % 3 ? "U-vorm" : "Theater"), text("Graag water op tafel"), text("Definitief")});
  }
  return out;
}

/// `bookings` bookings all tomorrow, the `version`-th export of them: each one moves to the
/// next room and its times shift by an hour from version to version.
Rows oneDay(long bookings, long version) {
  Rows out = {{text("M-nummer"), text("Datum"), text("Begintijd"), text("Eindtijd"), text("Zaal"),
               text("Omschrijving"), text("Aantal personen"), text("Status")}};
  const std::string day = dayOf(0);
  for (long i = 0; i < bookings; ++i) {
    out.push_back({text("M-" + std::to_string(200000 + i)), text(day),
                   (8.0 + static_cast<double>((i + version) % 4)) / 24,
                   (14.0 + static_cast<double>((i + version) % 4)) / 24,
                   text("Zaal " + std::to_string(1 + (i + version) % 40)),
                   text("Training team " + std::to_string(i)),
                   static_cast<double>(5 + (i + version) % 60), text("Definitief")});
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
                   i % 3 == 1   ? Value(12.5 / 24)
                   : i % 3 == 2 ? Value(18.0 / 24)
                                : Value(),
                   text(articles[i % 3]), static_cast<double>(5 + booking % 60),
                   text(i % 3 == 1 ? "R Restaurant" : "Zaal"), text(i % 7 ? "" : "2x glutenvrij")});
  }
  return out;
}

// ---- hostile files, written by hand: no spreadsheet program writes them

std::string inlineCell(const std::string& value) {
  return "<c t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
}

const std::string kHeaderRow = "<row>" + inlineCell("M-nummer") + inlineCell("Datum") +
                               inlineCell("Begintijd") + inlineCell("Eindtijd") +
                               inlineCell("Zaal") + inlineCell("Reserveringsnotitie") + "</row>";

/// Rows whose note is the first shared string, of `stringBytes` letters; `padding` bytes of
/// a part nobody reads make the file as large as a call may be.
std::vector<std::uint8_t> sharedNotes(std::size_t stringBytes, long rows, std::size_t padding = 0) {
  std::string sheet = kHeaderRow;
  for (long i = 0; i < rows; ++i) {
    sheet += "<row>" + inlineCell("M-" + std::to_string(100000 + i)) + inlineCell(dayOf(i)) +
             inlineCell("09:00") + inlineCell("17:00") + inlineCell("Zaal 1") +
             "<c t=\"s\"><v>0</v></c></row>";
  }
  auto parts = import::testing::minimalWorkbook(sheet);
  parts.emplace_back("xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst><si><t>" +
                                                 import::testing::noise(stringBytes) +
                                                 "</t></si></sst>");
  if (padding > 0) {
    std::string bytes(padding, '\0');
    std::uint32_t state = 1;
    for (char& byte : bytes) {
      state = state * 1'103'515'245u + 12'345u;
      byte = static_cast<char>(state >> 24);
    }
    parts.emplace_back("xl/media/padding.bin", std::move(bytes));  // random: deflates to itself
  }
  return import::testing::zipOf(parts);
}

std::vector<std::uint8_t> hostile(const std::string& kind) {
  using import::testing::minimalWorkbook;
  using import::testing::noise;
  using import::testing::zipOf;
  if (kind == "strings") return sharedNotes(32'000, 200'000);
  if (kind.starts_with("strings-kept") || kind.starts_with("rows-kept")) {
    // As much text as the budget lets through, in rows that are all stored: long notes, or as
    // many rows as a file may have with what is left for their notes. Each row costs its note
    // and about 250 bytes of XML. The "-large" files are padded up to what a call's body holds
    // (32 MiB of JSON, the file in Base64): the most one import can make the server hold.
    const std::size_t budget = import::Limits{}.maxInflatedBytes - (1u << 20);
    const std::size_t rows =
        kind.starts_with("strings") ? budget / (4'000 + 250) : import::Limits{}.maxRows - 1;
    return sharedNotes(budget / rows - 250, static_cast<long>(rows),
                       kind.ends_with("-large") ? 23u << 20 : 0);
  }
  if (kind == "nesting") {
    constexpr std::size_t kLevels = 1'000'000;
    std::string sheet;
    sheet.reserve(7 * kLevels);
    for (std::size_t i = 0; i < kLevels; ++i) sheet += "<x>";
    for (std::size_t i = 0; i < kLevels; ++i) sheet += "</x>";
    return zipOf(minimalWorkbook(sheet));
  }
  if (kind == "names") {
    std::string sheet;
    for (int i = 0; i < 1'000'000; ++i) sheet += "<e" + std::to_string(i) + "/>";
    return zipOf(minimalWorkbook(sheet));
  }
  if (kind == "token") {
    return zipOf(minimalWorkbook("<row r=\"1\" x=\"" + noise(20u << 20) + "\"/>"));
  }
  if (kind == "errors") {
    std::string sheet = kHeaderRow;
    const long rows = static_cast<long>(import::Limits{}.maxRows) - 1;
    const std::string dates = noise(static_cast<std::size_t>(rows) + 100);
    for (long i = 0; i < rows; ++i) {
      sheet += "<row>" + inlineCell("M-" + std::to_string(i)) +
               inlineCell(dates.substr(static_cast<std::size_t>(i), 100)) + inlineCell("09:00") +
               inlineCell("17:00") + inlineCell("Zaal 1") + "</row>";
    }
    return zipOf(minimalWorkbook(sheet));
  }
  throw std::invalid_argument("no hostile file " + kind);
}

void save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  std::cout << path << ": " << bytes.size() / 1024 << " KiB\n";
}

long peakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

/// The server's call handling with one superadmin, whose token is "bench".
class Server {
 public:
  explicit Server(db::Database& database)
      : calls_(
            database,
            [](std::string_view) {
              return server::SignedIn{"bench", "Bench", "bench@example.com", true};
            },
            [](std::string_view line) { std::cerr << line << "\n"; }) {
    server::registerAllMethods(calls_, {});
    call(encodeArguments(api::auth::loginWithZitadelToken{"bench"}), "auth",
         "loginWithZitadelToken");
    call("{}", "auth", "bootstrapSuperadmin");  // refused once someone is superadmin
  }

  transport::CallResponse call(std::string body, const std::string& endpoint,
                               const std::string& method) const {
    return calls_.handle({.endpoint = endpoint,
                          .method = method,
                          .body = std::move(body),
                          .bearerToken = std::string("bench")});
  }

 private:
  server::CallService calls_;
};

std::int64_t benchLocation(db::Database& database, const std::string& name) {
  return database.transaction([&](db::Transaction& tx) {
    const auto existing = tx.queryOptional("SELECT id FROM location WHERE name = ?", {name});
    return existing ? existing->int64(0) : server::store::Locations(tx).create(name);
  });
}

template <class Method>
std::string importBody(std::int64_t locationId, std::vector<std::uint8_t> bytes) {
  return encodeArguments(Method{locationId, {std::move(bytes)}});
}

int runImports(const std::string& list, const std::string& file, const std::string& url,
               long atOnce) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  db::Database database = db::Database::open(url);
  db::migrate(database, server::schemaMigrations());
  const Server server(database);

  // What the server holds of each call: its body, with the file in it.
  std::vector<std::string> bodies;
  for (long i = 0; i < atOnce; ++i) {
    const std::int64_t locationId =
        benchLocation(database, i == 0 ? "Bench" : "Bench " + std::to_string(i + 1));
    bodies.push_back(list == "draaiboek"
                         ? importBody<api::import_::importDraaiboek>(locationId, bytes)
                         : importBody<api::import_::importKeukenlijst>(locationId, bytes));
  }
  bytes = {};
  bytes.shrink_to_fit();

  std::vector<transport::CallResponse> responses(static_cast<std::size_t>(atOnce));
  const auto began = steady_clock::now();
  {
    std::vector<std::jthread> imports;
    for (long i = 0; i < atOnce; ++i) {
      imports.emplace_back([&, i] {
        const auto index = static_cast<std::size_t>(i);
        responses[index] =
            server.call(std::move(bodies[index]), "import",
                        list == "draaiboek" ? "importDraaiboek" : "importKeukenlijst");
      });
    }
  }
  const auto took = duration_cast<milliseconds>(steady_clock::now() - began);

  std::cout << list << " on " << database.displayUrl() << ", " << atOnce
            << " at once: " << took.count() << " ms, peak memory " << peakMemoryMiB() << " MiB\n";
  for (const transport::CallResponse& response : responses) {
    const json::value body = json::parse(response.body);
    if (response.status != 200) {
      std::cout << "  " << response.status << ": "
                << (body.is_object() && body.as_object().contains("data")
                        ? std::string(body.at("data").at("message").as_string())
                        : response.body)
                << "\n";
      continue;
    }
    const auto result = decodeAs<ImportResult>(body);
    std::cout << "  " << result.created << " created, " << result.updated << " updated, "
              << result.cancelled << " cancelled, " << result.errors.size() << " error lines";
    if (!result.errors.empty()) std::cout << " (last: " << result.errors.back() << ")";
    std::cout << "\n";
  }
  return 0;
}

/// Imports `versions` exports of a day of `bookings` bookings, marks half the entries seen,
/// then reads the day's import changes `reads` times and reports the times the reads took.
int runDayChanges(const std::string& url, long bookings, long versions, long reads) {
  db::Database database = db::Database::open(url);
  db::migrate(database, server::schemaMigrations());
  const Server server(database);
  const std::int64_t locationId = benchLocation(database, "Bench day");
  for (long version = 0; version < versions; ++version) {
    const auto response =
        server.call(importBody<api::import_::importDraaiboek>(
                        locationId, import::testing::xlsx(oneDay(bookings, version))),
                    "import", "importDraaiboek");
    if (response.status != 200) throw std::runtime_error(response.body);
  }
  const DateTime day = floor<days>(server::venueToday()) + days(1);
  const std::string body =
      encodeArguments(api::changeLog::importChangesForLocationAndDay{locationId, day});
  auto entries = decodeAs<std::vector<ChangeLogEntry>>(
      json::parse(server.call(body, "changeLog", "importChangesForLocationAndDay").body));
  std::vector<std::int64_t> seen;
  for (std::size_t i = 0; i < entries.size(); i += 2) {
    seen.push_back(*entries[i].id);
    if (seen.size() == 1000 || i + 2 >= entries.size()) {
      server.call(encodeArguments(api::changeLog::markSeen{locationId, seen}), "changeLog",
                  "markSeen");
      seen.clear();
    }
  }
  std::vector<double> took;
  for (long i = 0; i < reads; ++i) {
    const auto began = steady_clock::now();
    const auto response = server.call(body, "changeLog", "importChangesForLocationAndDay");
    took.push_back(duration<double, std::milli>(steady_clock::now() - began).count());
    if (response.status != 200) throw std::runtime_error(response.body);
  }
  std::sort(took.begin(), took.end());
  const auto at = [&](double share) {
    return took[std::min(took.size() - 1, static_cast<std::size_t>(share * took.size()))];
  };
  std::cout << "import changes of a day of " << bookings << " bookings (" << entries.size()
            << " entries, half seen) on " << database.displayUrl() << ", " << reads
            << " reads: p50 " << at(0.5) << " ms, p90 " << at(0.9) << " ms, p99 " << at(0.99)
            << " ms, max " << took.back() << " ms\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto usage = [] {
    std::cerr << "usage: dazururare-import-bench write "
                 "draaiboek|draaiboek-changed|draaiboek-tenth-changed|keukenlijst|day-N ROWS FILE\n"
                 "       dazururare-import-bench write-hostile "
                 "strings|strings-kept[-large]|rows-kept[-large]|nesting|names|token|errors FILE\n"
                 "       dazururare-import-bench import draaiboek|keukenlijst FILE DATABASE_URL "
                 "[AT_ONCE]\n"
                 "       dazururare-import-bench day-changes DATABASE_URL\n";
    return 2;
  };
  try {
    if (args.size() == 4 && args[0] == "write") {
      const long rows = number(args[2]);
      if (args[1] == "keukenlijst") {
        save(args[3], import::testing::xlsx(keukenlijst(rows)));
      } else if (args[1].starts_with("day-")) {
        save(args[3], import::testing::xlsx(oneDay(rows, number(args[1].substr(4)) - 1)));
      } else if (args[1] == "draaiboek" || args[1] == "draaiboek-changed" ||
                 args[1] == "draaiboek-tenth-changed") {
        const long every = args[1] == "draaiboek" ? 0 : args[1] == "draaiboek-changed" ? 1 : 10;
        save(args[3], import::testing::xlsx(draaiboek(rows, every)));
      } else {
        return usage();
      }
      return 0;
    }
    if (args.size() == 3 && args[0] == "write-hostile") {
      save(args[2], hostile(args[1]));
      return 0;
    }
    if ((args.size() == 4 || args.size() == 5) && args[0] == "import" &&
        (args[1] == "draaiboek" || args[1] == "keukenlijst")) {
      const long atOnce = args.size() == 5 ? number(args[4]) : 1;
      return runImports(args[1], args[2], args[3], atOnce);
    }
    if (args.size() == 2 && args[0] == "day-changes") {
      return runDayChanges(args[1], 300, 6, 2000);
    }
    return usage();
  } catch (const std::exception& e) {
    std::cerr << "dazururare-import-bench: " << e.what() << "\n";
    return 1;
  }
}
