// The crew's due times for a busy day: 60 rooms with 300 bookings, and the next day's first
// bookings that the last ones of the day are set up for.
#include <benchmark/benchmark.h>

#include "dzr/protocol/room_due_rules.hpp"

namespace {

using namespace dzr;

std::vector<RoomSlot> busyDay() {
  std::vector<RoomSlot> out;
  const DateTime day = makeDateTime(2027, 1, 5);
  for (int room = 0; room < 60; ++room) {
    for (int slot = 0; slot < 6; ++slot) {  // five today, one tomorrow
      const DateTime start = day + std::chrono::days(slot / 5) +
                             std::chrono::hours(8 + 2 * (slot % 5)) + std::chrono::minutes(room);
      out.push_back(RoomSlot{.bookingId = room * 10 + slot,
                             .room = "Zaal " + std::to_string(room),
                             .start = start,
                             .end = start + std::chrono::minutes(100),
                             .cancelled = slot == 3 && room % 7 == 0});
    }
  }
  return out;
}

void BM_TaskDueTimes(benchmark::State& state) {
  const std::vector<RoomSlot> slots = busyDay();
  for (auto _ : state) benchmark::DoNotOptimize(taskDueTimes(slots, SetupTimes{}));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(slots.size()));
}
BENCHMARK(BM_TaskDueTimes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
