// Rebuilding the Zalen screen's rooms on a load or a minute tick: 300 bookings today in 60
// rooms out of a 14-day range of 4,000, then per room its status, default focus and the next
// booking of the focused one. Target: under 5 ms.

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/local_date.hpp"
#include "zalen/room_model.hpp"

namespace {

using namespace dzr;
using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;

struct Range {
  DateTime day;
  std::vector<BookingOverview> all;    // 14 days
  std::vector<BookingOverview> today;  // the first day's
};

Range busyFortnight() {
  std::mt19937 random(11);
  Range range{.day = app::todayAsUtc()};
  for (int i = 0; i < 4000; ++i) {
    BookingOverview b;
    b.booking.id = i + 1;
    b.booking.mNumber = "M-" + std::to_string(24000 + i);
    b.booking.monitorText = "Bijeenkomst " + std::to_string(random() % 1000);
    b.booking.zaal = "Zaal " + std::to_string(random() % 60);
    if (random() % 25 == 0) b.booking.zaalOverride = "Zaal " + std::to_string(random() % 60);
    // The first 300 are today's; the rest spread over the next 13 days.
    const auto day = i < 300 ? days{0} : days{1 + static_cast<int>(random() % 13)};
    b.booking.startTime = range.day + day + minutes{7 * 60 + static_cast<int>(random() % 660)};
    b.booking.endTime = b.booking.startTime + hours{3};
    b.booking.cancelled = random() % 20 == 0;
    b.receptionStatus.keyStatus = static_cast<KeyStatus>(random() % 3);
    if (random() % 3 == 0) b.receptionStatus.lunchStatus = MealStatus::done;
    b.roomTaskStatus.cleaningStatus = static_cast<TaskStatus>(random() % 4);
    b.roomTaskStatus.setupStatus = static_cast<TaskStatus>(random() % 4);
    range.all.push_back(std::move(b));
  }
  std::shuffle(range.all.begin(), range.all.end(), random);
  for (const auto& b : range.all) {
    if (zalen::startsOn(b, range.day)) range.today.push_back(b);
  }
  return range;
}

void BM_ZalenRebuild(benchmark::State& state) {
  const Range range = busyFortnight();
  const std::optional<Location> location = Location{.id = 1, .name = "Zeist"};
  const DateTime now = range.day + hours{14};
  for (auto _ : state) {
    const auto rooms = zalen::rooms(range.today, range.all, location);
    for (const auto& room : rooms) {
      benchmark::DoNotOptimize(zalen::status(room, range.day));
      const auto focus = zalen::defaultFocusIndex(room, now, range.day);
      benchmark::DoNotOptimize(zalen::setupTiming(room, *room.bookings[focus], range.day));
      benchmark::DoNotOptimize(zalen::nextBooking(room, focus, range.day));
    }
    benchmark::DoNotOptimize(rooms.size());
  }
}
BENCHMARK(BM_ZalenRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
