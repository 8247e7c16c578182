#include "dzr/import/lists.hpp"
#include "dzr/server/calls/limits.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/identity.hpp"
#include "dzr/server/store/arrangement_rules.hpp"
#include "dzr/server/store/booking_import.hpp"
#include "dzr/server/store/import_runs.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

namespace {

using namespace std::chrono;

import::DayWindow dayWindow(){return import::DayWindow::around(floor<days>(venueToday()));
}  // namespace

/// Texts from a list are stored as long as any other of their kind may be.
constexpr import::TextLengths kStoredLengths{.name = limits::kNameChars,
                                             .text = limits::kTextChars};

ImportResult resultOf(import::RowErrors errors, const store::ImportCounts& counts,
                      std::int64_t importRunId) {
  errors.merge(counts.errors);
  return {.created = counts.created,
          .updated = counts.updated,
          .cancelled = counts.cancelled,
          .errors = errors.lines(),
          .importRunId = importRunId};
}

/// Records the run and what it changed, in the import's transaction.
std::int64_t recordRun(CallContext& ctx, std::int64_t locationId, std::string_view kind,
                       const store::ImportCounts& counts) {
  return store::ImportRuns(ctx.tx).record(locationId,
                                          {.kind = std::string(kind),
                                           .importedAt = venueNow(),
                                           .userId = ctx.userId(),
                                           .userName = ctx.userName(),
                                           .created = counts.created,
                                           .updated = counts.updated,
                                           .cancelled = counts.cancelled},
                                          counts.changes);
}

/// Checks the caller's rights, reads the file outside any transaction (so that no lock waits
/// for it) and applies all its good rows in one transaction. A file that cannot be read
/// changes nothing. The call holds its place in the ImportGate (see CallService) throughout.
template <class Read, class Apply>
ImportResult importList(CallStages& stages, std::int64_t locationId, Read read, Apply apply,
                        std::string_view kind, const ImportObserver& onImport) {
  stages.read([&](CallContext& ctx) { authorizedLocation(ctx, locationId); });
  // Told however the import ends, from here on: the caller may import.
  struct Report {
    const ImportObserver& onImport;
    ImportReport report;
    steady_clock::time_point start = steady_clock::now();
    ~Report() {
      if (!onImport) return;
      report.duration = steady_clock::now() - start;
      try {
        onImport(report);
      } catch (...) {
      }
    }
  } report{onImport, {.kind = kind}};
  const auto list = [&] {
    try {
      return read(dayWindow(), kStoredLengths);
    } catch (const import::UnreadableFile& e) {
      throw AppError(e.what());
    }
  }();
  report.report.rows = list.rows.size();
  ImportResult result = stages.write([&](CallContext& ctx) {
    authorizedLocation(ctx, locationId);
    store::BookingImport bookings(ctx.tx, locationId);
    const store::ImportCounts counts = apply(ctx, bookings, list);
    const std::int64_t runId = recordRun(ctx, locationId, kind, counts);
    ctx.changed(locationId);
    if (counts.organizationsChanged) ctx.changed(std::nullopt);
    return resultOf(list.errors, counts, runId);
  });
  report.report.applied = true;
  return result;
}

}  // namespace dzr::server

void registerImportMethods(CallService& calls, ImportObserver onImport) {
  using namespace api::import_;

  calls.staged<importDraaiboek>([onImport](CallStages& stages, const importDraaiboek& args) {
    return importList(
        stages, args.locationId,
        [&](import::DayWindow window, import::TextLengths lengths) {
          return import::readDraaiboek(args.bytes.bytes, window, lengths);
        },
        [](CallContext&, store::BookingImport& bookings, const auto& list) {
          return bookings.applyDraaiboek(list);
        },
        "draaiboek", onImport);
  });

  calls.staged<importKeukenlijst>([onImport](CallStages& stages, const importKeukenlijst& args) {
    return importList(
        stages, args.locationId,
        [&](import::DayWindow window, import::TextLengths lengths) {
          return import::readKeukenlijst(args.bytes.bytes, window, lengths);
        },
        [](CallContext& ctx, store::BookingImport& bookings, const auto& list) {
          return bookings.applyKeukenlijst(list, store::ArrangementRules(ctx.tx).all());
        },
        "keukenlijst", onImport);
  });

  calls.staged<importHulpmiddelenlijst>(
      [onImport](CallStages& stages, const importHulpmiddelenlijst& args) {
        return importList(
            stages, args.locationId,
            [&](import::DayWindow window, import::TextLengths lengths) {
              return import::readHulpmiddelenlijst(args.bytes.bytes, window, lengths);
            },
            [](CallContext&, store::BookingImport& bookings, const auto& list) {
              return bookings.applyHulpmiddelenlijst(list);
            },
            "hulpmiddelenlijst", onImport);
      });

  // Bookings an earlier import put decades ahead: nothing shows them, so only this removes them.
  calls.write<cleanupCorruptedBookings>([](CallContext& ctx, const cleanupCorruptedBookings& args) {
    authorizedLocation(ctx, args.locationId);
    const year_month_day today(floor<days>(venueToday()));
    year_month_day limit = today + years(20);
    if (!limit.ok()) limit = limit.year() / limit.month() / last;  // 29 February
    const std::int64_t removed =
        store::BookingImport(ctx.tx, args.locationId).deleteStartingAfter(sys_days(limit));
    ctx.changed(args.locationId);
    return removed;
  });

  // The runs imported at the location on the days of the range, both included, newest first.
  calls.read<runs>([](CallContext& ctx, const runs& args) {
    authorizedLocation(ctx, args.locationId);
    checkDayRange(args.from, args.to);
    return store::ImportRuns(ctx.tx).forLocation(args.locationId, floor<days>(args.from),
                                                 floor<days>(args.to) + days(1));
  });
}

}  // namespace dzr::server
