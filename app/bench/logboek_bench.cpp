// Rebuilding the Logboek list of the Dagverslag page: a page of 500 day-log entries of every
// kind made into rows and handed to the list, on a first load (the list empty), on the silent
// reload after a change event (one new entry in front, every other row kept), and when a chip
// or the search changes what shows; then the rows a window shows read their roles. Target:
// under 2 ms.

#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dagverslag/dagverslag_page_model.hpp"

namespace {

using namespace dzr;

/// A full page of one busy day, newest first: keys and meals, crew work, kitchen times, boxes,
/// found items, the report and the odd rights change, by twelve people.
std::vector<ChangeLogEntry> busyPage(std::int64_t newest) {
  std::mt19937 random(5);
  const DateTime day = app::todayAsUtc();
  const std::vector<std::pair<std::string, std::optional<std::string>>> kinds = {
      {"booking", "keyStatus"},
      {"booking", "lunchStatus"},
      {"booking", "setupStatus"},
      {"booking", "cleaningStatus"},
      {"booking", "lunchTime"},
      {"box_agenda_entry", std::nullopt},
      {"lost_found_item", std::nullopt},
      {"daily_report", "point"},
      {"role", "permissions"}};
  std::vector<ChangeLogEntry> page;
  for (std::size_t i = 0; i < dagverslag::kLogPageSize; ++i) {
    const auto& [type, field] = kinds[random() % kinds.size()];
    ChangeLogEntry e{.id = newest - static_cast<std::int64_t>(i),
                     .locationId = 1,
                     .entityType = type,
                     .entityId = static_cast<std::int64_t>(random() % 300),
                     .userName = "Medewerker " + std::to_string(random() % 12),
                     .summary = "M-" + std::to_string(24000 + random() % 5000) +
                                " Sleutel: Nog niet → Uitgegeven",
                     .createdAt = day + std::chrono::minutes{18 * 60 - static_cast<int>(i * 2)}};
    e.field = field;
    page.push_back(std::move(e));
  }
  return page;
}

void readScreenful(const dagverslag::DagverslagPageModel::LogRows& rows) {
  const int roles = static_cast<int>(rows.roleNames().size());
  for (int row = 0; row < std::min(20, rows.rowCount()); ++row) {
    for (int role = 0; role < roles; ++role) {
      benchmark::DoNotOptimize(rows.data(rows.index(row, 0), Qt::UserRole + role));
    }
  }
}

void BM_LogboekFirstLoad(benchmark::State& state) {
  app::AppGlobals globals;
  dagverslag::DagverslagPageModel model;
  const auto page = busyPage(10'000);
  for (auto _ : state) {
    model.showLog({}, false);
    model.showLog(page, false);
    readScreenful(model.logRows());
  }
  state.counters["rows"] = model.logRows().rowCount();
}
BENCHMARK(BM_LogboekFirstLoad)->Unit(benchmark::kMicrosecond);

// A change event: the newest page again, one entry more in front; the rows that stay are kept.
void BM_LogboekReloadAfterAChange(benchmark::State& state) {
  app::AppGlobals globals;
  dagverslag::DagverslagPageModel model;
  const auto before = busyPage(10'000);
  const auto after = busyPage(10'001);
  bool flip = false;
  for (auto _ : state) {
    model.showLog((flip = !flip) ? after : before, false);
    readScreenful(model.logRows());
  }
  state.counters["rows"] = model.logRows().rowCount();
}
BENCHMARK(BM_LogboekReloadAfterAChange)->Unit(benchmark::kMicrosecond);

// A chip chosen and put back: every row filtered again, most of them leave and come back.
void BM_LogboekChipToggled(benchmark::State& state) {
  app::AppGlobals globals;
  dagverslag::DagverslagPageModel model;
  model.showLog(busyPage(10'000), false);
  for (auto _ : state) {
    model.toggleLogKind(0);  // Receptie
    readScreenful(model.logRows());
  }
}
BENCHMARK(BM_LogboekChipToggled)->Unit(benchmark::kMicrosecond);

// Typing into the search: each key filters the 500 entries by name, text and values.
void BM_LogboekSearchTyped(benchmark::State& state) {
  app::AppGlobals globals;
  dagverslag::DagverslagPageModel model;
  model.showLog(busyPage(10'000), false);
  const QStringList typed = {"m", "m-", "m-2", "m-24", "m-245", ""};
  std::size_t at = 0;
  for (auto _ : state) {
    model.setLogSearch(typed[static_cast<qsizetype>(at++ % typed.size())]);
    readScreenful(model.logRows());
  }
}
BENCHMARK(BM_LogboekSearchTyped)->Unit(benchmark::kMicrosecond);

}  // namespace
