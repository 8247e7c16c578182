// The daily report of the manager on duty: one per location and day, built from the location's
// section definitions the first time it is asked for.
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/store/daily_reports.hpp"
#include "dzr/server/store/users.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

namespace {

// A calendar day travels as midnight UTC; whatever time came with it is dropped.
DateTime calendarDay(DateTime value) {
  return std::chrono::floor<std::chrono::days>(value);
}

// The report a record belongs to, once the caller may change it: at its location, and while
// it is open.
DailyReport openReport(CallContext& ctx, const std::optional<DailyReport>& report,
                       const char* notFound) {
  if (!report) ctx.notFound(notFound);
  ctx.authorizeAt(report->locationId);
  if (report->closed) throw AppError(refusal::kReportClosed);
  return *report;
}

// Someone worked on the report: from now on it is the previous report of the days after it,
// which a report made only by looking at its day never is. Its location's screens reload.
void workedOn(CallContext& ctx, const DailyReport& report) {
  store::DailyReports(ctx.tx).touch(*report.id);
  ctx.changed(report.locationId);
}

// Changes something of an open report the caller may change.
template <class Change>
auto changeOpen(CallContext& ctx, const std::optional<DailyReport>& report, const char* notFound,
                Change change) {
  const DailyReport open = openReport(ctx, report, notFound);
  if constexpr (std::is_void_v<decltype(change())>) {
    change();
    workedOn(ctx, open);
  } else {
    auto result = change();
    workedOn(ctx, open);
    return result;
  }
}

std::string pointText(std::string_view text) {
  return requiredText("Punt", TextKind::multiLineText, text, refusal::kEmptyPoint);
}

}  // namespace

void registerDailyReportMethods(CallService& calls) {
  using namespace api::dailyReport;

  // Open reports of today and later take on sections and items defined since they were made;
  // closed ones and those of past days stay as they were.
  calls.staged<forLocationAndDay>([](CallStages& stages, const forLocationAndDay& args) {
    const DateTime day = calendarDay(args.day);
    const auto current = [&](CallContext& ctx) {
      authorizedLocation(ctx, args.locationId);
      store::DailyReports reports(ctx.tx);
      const auto report = reports.find(args.locationId, day);
      const bool complete = report && (report->closed || report->date < venueToday() ||
                                       !reports.missesDefinitions(*report->id));
      return std::optional<DailyReport>(complete ? report : std::nullopt);
    };
    auto report = stages.read(current);
    if (!report) {
      report = stages.write([&](CallContext& ctx) {
        authorizedLocation(ctx, args.locationId);
        store::DailyReports reports(ctx.tx);
        auto found = reports.find(args.locationId, day);
        if (!found) return reports.get(reports.create(args.locationId, day));
        if (!found->closed && found->date >= venueToday()) {
          reports.addMissingDefinitions(*found->id);
        }
        return found;
      });
    }
    return stages.read([&](CallContext& ctx) {
      authorizedLocation(ctx, args.locationId);
      store::DailyReports reports(ctx.tx);
      return DailyReportOverview{
          .report = *report,
          .sections = reports.sections(*report->id),
          .incompleteTaskLines = reports.incompleteTaskLines(args.locationId, day)};
    });
  });

  calls.read<openItemsFromPreviousReport>(
      [](CallContext& ctx, const openItemsFromPreviousReport& args) {
        authorizedLocation(ctx, args.locationId);
        return store::DailyReports(ctx.tx).openPointsBefore(args.locationId,
                                                            calendarDay(args.beforeDay));
      });

  calls.write<close>([](CallContext& ctx, const close& args) {
    store::DailyReports reports(ctx.tx);
    const DailyReport report =
        openReport(ctx, reports.get(args.dailyReportId), refusal::kReportNotFound);
    if (!reports.allSectionsDone(args.dailyReportId)) {
      throw AppError("Het dagverslag kan pas worden afgesloten als alle secties af zijn.");
    }
    reports.setClosed(args.dailyReportId, true);
    workedOn(ctx, report);
    return *reports.get(args.dailyReportId);
  });

  calls.write<reopen>([](CallContext& ctx, const reopen& args) {
    store::DailyReports reports(ctx.tx);
    const auto report = reports.get(args.dailyReportId);
    if (!report) ctx.notFound(refusal::kReportNotFound);
    ctx.authorizeAt(report->locationId);
    if (report->date != venueToday()) {
      throw AppError("Alleen het dagverslag van vandaag kan worden heropend.");
    }
    reports.setClosed(args.dailyReportId, false);
    workedOn(ctx, *report);
    return *reports.get(args.dailyReportId);
  });

  calls.write<setSectionStatus>([](CallContext& ctx, const setSectionStatus& args) {
    store::DailyReports reports(ctx.tx);
    return changeOpen(ctx, reports.reportOfSection(args.sectionId), refusal::kSectionNotFound,
                      [&] { return reports.setSectionStatus(args.sectionId, args.status); });
  });

  calls.write<setItemChecked>([](CallContext& ctx, const setItemChecked& args) {
    store::DailyReports reports(ctx.tx);
    return changeOpen(ctx, reports.reportOfItem(args.itemId), refusal::kSectionItemNotFound,
                      [&] { return reports.setItemChecked(args.itemId, args.checked); });
  });

  // Stored as typed: the screen sends the field's whole content on every change.
  calls.write<setItemText>([](CallContext& ctx, const setItemText& args) {
    store::DailyReports reports(ctx.tx);
    return changeOpen(ctx, reports.reportOfItem(args.itemId), refusal::kSectionItemNotFound, [&] {
      checkText("Tekst", TextKind::text, args.text);
      return reports.setItemText(args.itemId, args.text);
    });
  });

  calls.write<addPoint>([](CallContext& ctx, const addPoint& args) {
    store::DailyReports reports(ctx.tx);
    return changeOpen(ctx, reports.reportOfSection(args.sectionId), refusal::kSectionNotFound,
                      [&] { return reports.addPoint(args.sectionId, pointText(args.text)); });
  });

  calls.write<setPointText>([](CallContext& ctx, const setPointText& args) {
    store::DailyReports reports(ctx.tx);
    return changeOpen(ctx, reports.reportOfPoint(args.pointId), refusal::kPointNotFound,
                      [&] { return reports.setPointText(args.pointId, pointText(args.text)); });
  });

  calls.write<setPointDone>([](CallContext& ctx, const setPointDone& args) {
    store::DailyReports reports(ctx.tx);
    return changeOpen(ctx, reports.reportOfPoint(args.pointId), refusal::kPointNotFound,
                      [&] { return reports.setPointDone(args.pointId, args.done); });
  });

  calls.write<setPointImportant>([](CallContext& ctx, const setPointImportant& args) {
    store::DailyReports reports(ctx.tx);
    return changeOpen(ctx, reports.reportOfPoint(args.pointId), refusal::kPointNotFound,
                      [&] { return reports.setPointImportant(args.pointId, args.important); });
  });

  calls.write<setPointAssignee>([](CallContext& ctx, const setPointAssignee& args) {
    store::DailyReports reports(ctx.tx);
    return changeOpen(ctx, reports.reportOfPoint(args.pointId), refusal::kPointNotFound, [&] {
      if (args.userId && !store::Users(ctx.tx).find(*args.userId)) {
        throw AppError(refusal::kUserNotFound);
      }
      return reports.setPointAssignee(args.pointId, args.userId);
    });
  });

  calls.write<deletePoint>([](CallContext& ctx, const deletePoint& args) {
    store::DailyReports reports(ctx.tx);
    changeOpen(ctx, reports.reportOfPoint(args.pointId), refusal::kPointNotFound,
               [&] { reports.deletePoint(args.pointId); });
  });
}

}  // namespace dzr::server
