// Decoding and encoding 5,000 booking overviews, next to a plain Boost.JSON parse and
// serialisation of the same text in the same run.
#include <benchmark/benchmark.h>

#include "dzr/protocol/protocol.hpp"

namespace {

using namespace dzr;

// Derives each value from the index, without clock or random numbers, so every run measures the
// same data. For i = 61 the id is 10061, the day is 4 March 2025 (61 % 60 = 1), the location is 2
// (1 + 61 % 3) and the room is "Zaal Oudegracht" (61 % 4 = 1). One booking in ten has a
// zaalOverride, so both present and absent optional values occur.
std::vector<BookingOverview> makeBookings(std::int64_t count) {
  std::vector<BookingOverview> out;
  out.reserve(static_cast<std::size_t>(count));
  const char* rooms[] = {"Zaal Domtoren", "Zaal Oudegracht", "Zaal Neude", "Zaal Lepelenburg"};
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t id = 10'000 + i;
    const DateTime day = makeDateTime(2025, 3, 3) + std::chrono::days{i % 60};
    BookingOverview o;
    o.booking = Booking{
        .id = id,
        .mNumber = "M" + std::to_string(2'500'000 + i),
        .locationId = 1 + i % 3,
        .zaal = rooms[i % 4],
        .startTime = day + std::chrono::hours{9},
        .endTime = day + std::chrono::hours{17},
        .monitorText = "Heidag afdeling " + std::to_string(i % 40) + " — Gemeente Utrecht",
        .organizationId = 500 + i % 200,
        .attendeeCount = 8 + i % 30,
        .setupOption = "U-vorm",
        .reservationNote = "Graag koffie klaar om 08:45",
        .zaalOverride = i % 10 == 0 ? std::optional<std::string>("Zaal Neude") : std::nullopt,
    };
    o.receptionStatus = ReceptionStatus{.id = id,
                                        .bookingId = id,
                                        .keyStatus = KeyStatus::issued,
                                        .lunchTime = day + std::chrono::minutes{12 * 60 + 30},
                                        .lunchStatus = MealStatus::upcoming,
                                        .dinnerStatus = MealStatus::none};
    o.roomTaskStatus = RoomTaskStatus{.id = id,
                                      .bookingId = id,
                                      .cleaningStatus = TaskStatus::todo,
                                      .setupStatus = TaskStatus::done,
                                      .interimTidyDone = false};
    // Item 1, the lunch, has a room and note of its own; the other two use the booking's room and
    // have no note.
    const char* catering[] = {"Koffie/thee onbeperkt", "Lunch buffet", "Koeken op zaal"};
    // Ten ids are set aside per booking: 10001 gives 100010 to 100012, and the next booking starts
    // at 100020. The lists below number their items the same way, so an id is unique only within
    // its kind of item.
    for (std::int64_t c = 0; c < 3; ++c) {
      o.cateringItems.push_back(BookingCateringItem{
          .id = id * 10 + c,
          .bookingId = id,
          .article = catering[c],
          .quantity = 8 + i % 30,
          .room = c == 1 ? "R Restaurant" : rooms[i % 4],
          .note =
              c == 1 ? std::optional<std::string>("2x vegetarisch, 1x glutenvrij") : std::nullopt});
    }
    const char* materials[] = {"Beamer met HDMI", "Flip-over"};
    for (std::int64_t m = 0; m < 2; ++m) {
      o.materialItems.push_back(BookingMaterialItem{
          .id = id * 10 + m, .bookingId = id, .article = materials[m], .quantity = 1});
    }
    // Uses the same formula as the booking's organizationId, so the two agree. The 5,000 bookings
    // share 200 organisations, each written out in full 25 times.
    o.organization = Organization{.id = 500 + i % 200,
                                  .debtorNumber = "D" + std::to_string(i % 200),
                                  .name = "Gemeente Utrecht",
                                  .standingMaterialsNote = "Altijd water op tafel"};
    const char* checks[] = {"Stoelen in U-vorm", "Beamer getest", "Water en glazen",
                            "Flip-over met stiften"};
    for (std::int64_t k = 0; k < 4; ++k) {
      o.setupChecklist.push_back(SetupChecklistItem{
          .id = id * 10 + k, .bookingId = id, .label = checks[k], .sortOrder = k, .done = k < 2});
    }
    o.arrangementCategories = {ArrangementCategory::koeken, ArrangementCategory::lunch};
    out.push_back(std::move(o));
  }
  return out;
}

// Built on the first call and then shared, so the benchmarks work on the same objects.
const std::vector<BookingOverview>& bookings() {
  static const auto value = makeBookings(5000);
  return value;
}
// The text comes from the protocol's own encoder, so the parse and decode benchmarks read exactly
// what the encode benchmark writes.
const std::string& bookingsText() {
  static const std::string value = Protocol::instance().encode(bookings());
  return value;
}

// The baseline for decoding: it builds only the JSON tree. DoNotOptimize keeps the compiler from
// dropping the unused result. The throughput is iterations times text size, as in the other
// benchmarks, so their rates can be compared directly.
void BM_PlainParse(benchmark::State& state) {
  const std::string& text = bookingsText();
  for (auto _ : state) benchmark::DoNotOptimize(json::parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Goes from text to finished models, so the gap with the plain parse is the cost of the models.
// Each result is destroyed within its iteration, which is part of the measured time.
void BM_DecodeModels(benchmark::State& state) {
  const std::string& text = bookingsText();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Protocol::instance().decode<std::vector<BookingOverview>>(text));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_PlainSerialize(benchmark::State& state) {
  const std::string& text = bookingsText();
  // Parsed before the loop, so that only the serialisation is timed.
  const json::value plain = json::parse(text);
  for (auto _ : state) benchmark::DoNotOptimize(json::serialize(plain));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_EncodeModels(benchmark::State& state) {
  // Needed for its size, but the call also builds the bookings and their text before the loop,
  // which keeps that work out of the timing.
  const std::string& text = bookingsText();
  for (auto _ : state) benchmark::DoNotOptimize(Protocol::instance().encode(bookings()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeModels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSerialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeModels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
