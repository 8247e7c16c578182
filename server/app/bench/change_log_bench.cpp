// Times a reception change through the server's own call handling, on SQLite and PostgreSQL:
// booking.setKeyStatus toggled between handed out and returned, so that every call changes a
// key (and writes its change-log entry where the server keeps one). Built against another
// commit, the same benchmark gives the cost of the log:
//   dazururare-change-log-bench [--benchmark_repetitions=5 ...]
// PostgreSQL is the test server (DZR_TEST_POSTGRES_URL, or one started for the run); without
// one, only SQLite runs. A location has a day of 100 bookings; the calls go to each in turn, so
// that a booking's history grows as a busy day's would rather than thousands deep.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <iostream>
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
#include "dzr/server/store/locations.hpp"
#include "dzr/server/venue_clock.hpp"
#include "dzr/storage/migrate.hpp"
#include "dzr/storage/testing/postgres_server.hpp"

namespace {

using namespace dzr;
using namespace std::chrono;

constexpr int kBookings = 100;

// A database of one engine with the server's calls over it, signed in as a superadmin.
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
    const DateTime today = server::venueToday();
    bookings_ = database_.transaction([&](db::Transaction& tx) {
      const std::int64_t location = server::store::Locations(tx).create("Bench");
      std::vector<std::int64_t> ids;
      for (int i = 0; i < kBookings; ++i) {
        const std::int64_t id = server::store::Bookings(tx).create(
            {.booking = {.mNumber = "M-" + std::to_string(100000 + i),
                         .locationId = location,
                         .zaal = "Zaal " + std::to_string(1 + i % 40),
                         .startTime = today + hours(8 + i % 4),
                         .endTime = today + hours(17),
                         .monitorText = "Training team " + std::to_string(i),
                         .attendeeCount = 5 + i % 60},
             .checklist = {"Beamer aangesloten", "Water op tafel"}});
        ids.push_back(id);
      }
      return ids;
    });
  }

  transport::CallResponse call(const std::string& endpoint, const std::string& method,
                               std::string body) {
    return calls_.handle({.endpoint = endpoint,
                          .method = method,
                          .body = std::move(body),
                          .bearerToken = std::string("bench")});
  }

  const std::vector<std::int64_t>& bookings() const { return bookings_; }

 private:
  db::Database database_;
  server::CallService calls_;
  std::vector<std::int64_t> bookings_;
};


void BM_SetKeyStatus(benchmark::State& state, const std::string& engine) {
  Bench* bench = dzr::bench::benchOn<Bench>(engine, "change-log-bench");
  if (!bench) {
    state.SkipWithError(
        ("no PostgreSQL: " + db::testsupport::PostgresServer::unavailableReason()).c_str());
    return;
  }
  // Handed out in one round over the bookings, returned in the next.
  std::vector<std::string> bodies;
  for (const KeyStatus status : {KeyStatus::issued, KeyStatus::returned}) {
    for (const std::int64_t id : bench->bookings()) {
      bodies.push_back(encodeArguments(api::booking::setKeyStatus{id, status}));
    }
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const transport::CallResponse response = bench->call("booking", "setKeyStatus", bodies[next]);
    if (response.status != 200) {
      state.SkipWithError(response.body.c_str());
      return;
    }
    next = (next + 1) % bodies.size();
  }
}

BENCHMARK_CAPTURE(BM_SetKeyStatus, sqlite, std::string("sqlite"))->UseRealTime();
BENCHMARK_CAPTURE(BM_SetKeyStatus, postgresql, std::string("postgresql"))->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
