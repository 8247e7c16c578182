// Rebuilding the Zalen screen on a load, an answered tap or a minute tick: 300 bookings today in
// 60 rooms out of a 14-day range of 4,000. First the room model alone (per room its status,
// default focus and the next booking of the focused one), then the whole view: every card
// worked out again and handed to the list the page shows, through its filter. Target: under
// 5 ms, and no allocation per booking beyond the cards themselves (reported as allocs).

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "zalen/room_model.hpp"
#include "zalen/zalen_page_model.hpp"

namespace {

// Every allocation of the process is counted, so a benchmark can report its own per iteration.
std::atomic<std::size_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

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

/// The page with the fortnight loaded, at 14:00 on its first day, showing every room.
std::unique_ptr<zalen::ZalenPageModel> loadedPage(const Range& range) {
  auto page = std::make_unique<zalen::ZalenPageModel>();
  page->clock().setNow(range.day + hours{14});
  page->setActionNeededOnly(false);
  std::vector<BoxAgendaEntry> boxes;
  for (int i = 0; i < 200; ++i) {
    const BookingOverview& b = range.all[static_cast<std::size_t>(i * 17 % 4000)];
    boxes.push_back({.id = i + 1,
                     .date = zalen::startsOn(b, range.day) ? range.day : range.day + days{3},
                     .locationId = 1,
                     .mNumber = b.booking.mNumber,
                     .organizationName = "Gemeente Zeist",
                     .boxCount = 2});
  }
  page->show(range.all, std::move(boxes));
  return page;
}

void reportAllocations(benchmark::State& state, std::size_t before, std::size_t bookingsToday) {
  const double perRebuild = static_cast<double>(allocations.load() - before) /
                            static_cast<double>(state.iterations());
  state.counters["allocs"] = perRebuild;
  state.counters["allocsPerBookingToday"] = perRebuild / static_cast<double>(bookingsToday);
}

// The minute tick: every card worked out again, none of them changed.
void BM_ZalenViewMinuteTick(benchmark::State& state) {
  const Range range = busyFortnight();
  app::AppGlobals globals;
  const auto page = loadedPage(range);
  const std::size_t before = allocations.load();
  for (auto _ : state) page->rebuild();
  reportAllocations(state, before, range.today.size());
  state.counters["cards"] = page->rooms()->rowCount();
}
BENCHMARK(BM_ZalenViewMinuteTick)->Unit(benchmark::kMicrosecond);

// A chip of a room's timeline chosen: every card worked out again, one changed and re-filtered.
void BM_ZalenViewRebuildWithOneCardChanged(benchmark::State& state) {
  const Range range = busyFortnight();
  app::AppGlobals globals;
  const auto page = loadedPage(range);
  const zalen::RoomCard& busiest = *std::ranges::max_element(
      page->cards().records(), {}, [](const zalen::RoomCard& c) { return c.timeline.size(); });
  const QString room = busiest.name;
  int chip = 0;
  const std::size_t before = allocations.load();
  for (auto _ : state) page->chooseBooking(room, chip++ % 2);
  reportAllocations(state, before, range.today.size());
}
BENCHMARK(BM_ZalenViewRebuildWithOneCardChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
