// Times roomStats.forLocationAndRange over 62 days of a busy venue, through the server's own
// call handling, on SQLite and PostgreSQL:
//   dazururare-room-stats-bench [--benchmark_repetitions=5 ...]
// The venue has 60 rooms and 300 bookings a day (five a room), and for each booking the change
// log holds what a day's work leaves: the key out and back, cleaning started and done, setup
// started and done, and every tenth setup inspected. The 14 days before the period are filled
// too, as the figures read that far back. PostgreSQL is the test server (DZR_TEST_POSTGRES_URL,
// or one started for the run); without one, only SQLite runs.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_databases.hpp"
#include "dzr/protocol/protocol.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/identity.hpp"
#include "dzr/server/schema.hpp"
#include "dzr/server/store/bookings.hpp"
#include "dzr/server/store/change_log.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/store/task_log.hpp"
#include "dzr/storage/migrate.hpp"
#include "dzr/storage/testing/postgres_server.hpp"

namespace {

using namespace dzr;
using namespace std::chrono;

constexpr int kRooms = 60;
constexpr int kPerRoom = 5;
constexpr int kDays = 62;
constexpr int kDaysBefore = 14;
const DateTime kFirstDay = makeDateTime(2030, 3, 4);

class Bench {
 public:
  explicit Bench(const std::string& url)
      : database_(db::Database::open(url)),
        calls_(
            database_,
            [](std::string_view) {
              return server::SignedIn{"bench", "Bench", "bench@example.com", true};
            },
            [](std::string_view) {}) {
    db::migrate(database_, server::schemaMigrations());
    server::registerAllMethods(calls_, {});
    call("auth", "loginWithZitadelToken",
         encodeArguments(api::auth::loginWithZitadelToken{"bench"}));
    call("auth", "bootstrapSuperadmin", "{}");
    location_ = database_.transaction(
        [&](db::Transaction& tx) { return server::store::Locations(tx).create("Bench"); });
    for (int d = -kDaysBefore; d < kDays; ++d) {
      database_.transaction([&](db::Transaction& tx) { fillDay(tx, kFirstDay + days(d)); });
    }
  }

  transport::CallResponse call(const std::string& endpoint, const std::string& method,
                               std::string body) {
    return calls_.handle({.endpoint = endpoint,
                          .method = method,
                          .body = std::move(body),
                          .bearerToken = std::string("bench")});
  }

  std::int64_t location() const { return location_; }
  db::Database& database() { return database_; }

 private:
  // Bookings of 90 minutes from 8:00 on, one every two hours in each room; the work after each
  // is done within the hour after it.
  void fillDay(db::Transaction& tx, DateTime day) {
    server::store::Bookings bookings(tx);
    server::store::ChangeLog log(tx);
    for (int room = 0; room < kRooms; ++room) {
      for (int slot = 0; slot < kPerRoom; ++slot) {
        const DateTime start = day + hours(8 + 2 * slot) + minutes(room % 4);
        const std::int64_t id = bookings.create(
            {.booking = {.mNumber = "M-" + std::to_string(100000 + room * kPerRoom + slot),
                         .locationId = location_,
                         .zaal = "Zaal " + std::to_string(1 + room),
                         .startTime = start,
                         .endTime = start + minutes(90),
                         .monitorText = "Training",
                         .attendeeCount = 12}});
        const int worker = (room + slot) % 12;
        const auto entry = [&](const char* field, const char* before, const char* after,
                               DateTime at) {
          log.add({.locationId = location_,
                   .entityType = "booking",
                   .entityId = id,
                   .userId = 100 + worker,
                   .userName = "Medewerker " + std::to_string(worker),
                   .summary = std::string(field) + ": " + before + " → " + after,
                   .createdAt = at,
                   .bookingId = id,
                   .field = field,
                   .before = before,
                   .after = after});
        };
        const DateTime end = start + minutes(90);
        const int spread = (room * 7 + slot * 3) % 20;
        entry("keyStatus", "notIssued", "issued", start - minutes(5));
        entry("keyStatus", "issued", "returned", end);
        entry("cleaningStatus", "todo", "inProgress", end + minutes(2));
        entry("cleaningStatus", "inProgress", "done", end + minutes(10 + spread));
        entry("setupStatus", "todo", "inProgress", end + minutes(12 + spread));
        entry("setupStatus", "inProgress", "done", end + minutes(25 + spread));
        if ((room + slot) % 10 == 0) {
          entry("setupInspected", "false", "true", end + minutes(28 + spread));
        }
      }
    }
  }

  db::Database database_;
  server::CallService calls_;
  std::int64_t location_ = 0;
};


void BM_RoomStats62Days(benchmark::State& state, const std::string& engine) {
  Bench* bench = dzr::bench::benchOn<Bench>(engine, "room-stats-bench");
  if (!bench) {
    state.SkipWithError(
        ("no PostgreSQL: " + db::testsupport::PostgresServer::unavailableReason()).c_str());
    return;
  }
  const std::string body = encodeArguments(api::roomStats::forLocationAndRange{
      bench->location(), kFirstDay, kFirstDay + days(kDays - 1)});
  std::size_t size = 0;
  for (auto _ : state) {
    const transport::CallResponse response = bench->call("roomStats", "forLocationAndRange", body);
    if (response.status != 200) {
      state.SkipWithError(response.body.c_str());
      return;
    }
    size = response.body.size();
  }
  state.counters["answer_bytes"] = static_cast<double>(size);
}

// The two reads alone, to tell the database's share from the working out and the answer.
void BM_Reads62Days(benchmark::State& state, const std::string& engine) {
  Bench* bench = dzr::bench::benchOn<Bench>(engine, "room-stats-bench");
  if (!bench) {
    state.SkipWithError("no PostgreSQL");
    return;
  }
  // As far back as the method reads each.
  const DateTime until = kFirstDay + days(kDays);
  for (auto _ : state) {
    bench->database().read([&](db::Transaction& tx) {
      if (state.range(0) == 0) {
        benchmark::DoNotOptimize(server::store::Bookings(tx).roomSlots(
            bench->location(), kFirstDay - days(14), until + days(1)));
      } else {
        benchmark::DoNotOptimize(
            server::store::taskLogEntries(tx, bench->location(), kFirstDay - days(7), until));
      }
    });
  }
}

BENCHMARK_CAPTURE(BM_Reads62Days, sqlite, std::string("sqlite"))
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Reads62Days, postgresql, std::string("postgresql"))
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_RoomStats62Days, sqlite, std::string("sqlite"))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoomStats62Days, postgresql, std::string("postgresql"))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
