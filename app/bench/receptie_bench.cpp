// Rebuilding the reception list when a load of the day comes in: the list model takes 300
// bookings (all new on a first load, patched in place on a reload) and its proxy filters and
// sorts them; then the rows a window shows read their roles. Target: under 2 ms.

#include <random>
#include <vector>

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "receptie/receptie_page_model.hpp"

namespace {

using namespace dzr;

/// A busy day: 300 bookings from 7:00 to 18:00, a third with lunch, some done and cancelled.
std::vector<BookingOverview> busyDay() {
  std::mt19937 random(7);
  const DateTime day = app::todayAsUtc();
  std::vector<BookingOverview> out;
  for (int i = 0; i < 300; ++i) {
    BookingOverview b;
    b.booking.id = i + 1;
    b.booking.mNumber = "M-" + std::to_string(24000 + static_cast<int>(random() % 5000));
    b.booking.monitorText = "Bijeenkomst " + std::to_string(random() % 1000);
    b.booking.zaal = "Zaal " + std::to_string(random() % 40);
    b.booking.startTime = day + std::chrono::minutes{7 * 60 + static_cast<int>(random() % 660)};
    b.booking.endTime = b.booking.startTime + std::chrono::hours{3};
    b.booking.cancelled = random() % 20 == 0;
    if (random() % 2)
      b.organization = Organization{.id = i, .name = "Organisatie " + std::to_string(i)};
    b.receptionStatus.bookingId = i + 1;
    b.receptionStatus.keyStatus = static_cast<KeyStatus>(random() % 3);
    if (random() % 3 == 0) {
      b.receptionStatus.lunchTime =
          day + std::chrono::minutes{11 * 60 + 30 + 15 * static_cast<int>(random() % 10)};
      b.receptionStatus.lunchStatus = static_cast<MealStatus>(1 + random() % 4);
    }
    out.push_back(std::move(b));
  }
  return out;
}

/// A first load (the list empty, then all 300 bookings in) or a reload of the same bookings
/// (every row stays and is patched in place).
enum class Load { first, again };

void rebuild(benchmark::State& state, Load load, receptie::ReceptieView::SortBy sort, bool onlyOpen,
             int rowsRead) {
  app::AppGlobals globals;
  receptie::ReceptiePageModel model;
  model.setSort(sort);
  model.setOnlyOpen(onlyOpen);
  const std::vector<BookingOverview> day = busyDay();
  model.showBookings(day);
  auto* view = model.rows();
  const int roles = static_cast<int>(model.bookings().roleNames().size());
  for (auto _ : state) {
    if (load == Load::first) model.showBookings({});
    model.showBookings(day);
    const int shown = view->rowCount();
    for (int row = 0; row < std::min(rowsRead, shown); ++row) {
      for (int role = 0; role < roles; ++role) {
        benchmark::DoNotOptimize(view->data(view->index(row, 0), Qt::UserRole + role));
      }
    }
    benchmark::DoNotOptimize(shown);
  }
}

using receptie::ReceptieView;

void BM_FirstLoadByArrival(benchmark::State& state) {
  rebuild(state, Load::first, ReceptieView::SortBy::Aankomsttijd, true, 0);
}
void BM_FirstLoadAllByLunchTime(benchmark::State& state) {
  rebuild(state, Load::first, ReceptieView::SortBy::Lunchtijd, false, 0);
}
void BM_FirstLoadAlphabeticalAndShowAScreenful(benchmark::State& state) {
  rebuild(state, Load::first, ReceptieView::SortBy::Alfabetisch, false, 20);
}
void BM_ReloadByArrival(benchmark::State& state) {
  rebuild(state, Load::again, ReceptieView::SortBy::Aankomsttijd, true, 0);
}
void BM_ReloadAlphabeticalAndShowAScreenful(benchmark::State& state) {
  rebuild(state, Load::again, ReceptieView::SortBy::Alfabetisch, false, 20);
}
BENCHMARK(BM_FirstLoadByArrival)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstLoadAllByLunchTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstLoadAlphabeticalAndShowAScreenful)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReloadByArrival)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReloadAlphabeticalAndShowAScreenful)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
