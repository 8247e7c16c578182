// The daily report of the manager on duty: one per location and day, built from the location's
// section definitions the first time it is asked for.
#include "dzr/server/calls/change_log.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/calls/room_tasks.hpp"
#include "dzr/server/store/change_log.hpp"
#include "dzr/server/store/daily_reports.hpp"
#include "dzr/server/store/users.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

namespace {

// A calendar day travels as midnight UTC; whatever time came with it is dropped.
DateTime calendarDay(DateTime value) {
  // 13-12-2026 18:30 becomes 13-12-2026 00:00. floor rounds down for dates before 1970 too, where
  // a plain cast would round towards 1970.
  return std::chrono::floor<std::chrono::days>(value);
}

// The report a record belongs to, once the caller may change it: at its location, and while
// it is open.
DailyReport openReport(CallContext& ctx, const std::optional<DailyReport>& report,
                       const char* notFound) {
  // notFound() must not return, since the report is read right after it.
  if (!report) ctx.notFound(notFound);
  // The rights come before the closed check, so someone without them gets Forbidden and does not
  // learn the state of the report.
  ctx.authorizeAt(report->locationId);
  if (report->closed) throw AppError(refusal::kReportClosed);
  return *report;
}

// Someone worked on the report: from now on it is the previous report of the days after it,
// which a report made only by looking at its day never is. Its location's screens reload.
void workedOn(CallContext& ctx, const DailyReport& report) {
  store::DailyReports(ctx.tx).touch(*report.id);
  // logChange() tells the location only when it writes an entry. This call also covers a write
  // that left the value as it was.
  ctx.changed(report.locationId);
}

// Adding and changing a point share this check, so neither can leave a point with an empty text.
// What is stored is the text that requiredText() returns.
std::string pointText(std::string_view text) {
  return requiredText("Punt", TextKind::multiLineText, text, refusal::kEmptyPoint);
}

// The entry of a point's creation: who added each point is read from it.
constexpr const char* kPointField = "point";

// Records a change of the report, or of one of its sections, items or points (`itemId`).
void logReport(CallContext& ctx, const DailyReport& report, std::optional<std::int64_t> itemId,
               std::string field, std::optional<std::string> before,
               std::optional<std::string> after, std::string summary) {
  // logChange() drops the entry when before and after are equal, so ticking an item that is
  // already ticked leaves no trace in the log.
  logChange(ctx, Change{.locationId = report.locationId,
                        .entityType = kDailyReportEntity,
                        .entityId = *report.id,
                        .summary = std::move(summary),
                        .itemId = itemId,
                        .field = std::move(field),
                        .before = std::move(before),
                        .after = std::move(after)});
}

// Who added the point, and when, from its entry in the log.
DailyReportPoint withAdded(CallContext& ctx, const DailyReport& report, DailyReportPoint point) {
  const auto marks = store::ChangeLog(ctx.tx).firstMarks(report.locationId, kDailyReportEntity,
                                                         *report.id, kPointField, point.id);
  // A point without a creation entry in the log is returned as it came, with nothing filled in.
  if (const auto it = marks.find(*point.id); it != marks.end()) point.added = it->second;
  return point;
}

// The same for every point of the report, in one query.
void markAdded(CallContext& ctx, const DailyReport& report,
               std::vector<DailyReportSectionView>& sections) {
  const auto marks = store::ChangeLog(ctx.tx).firstMarks(report.locationId, kDailyReportEntity,
                                                         *report.id, kPointField);
  for (DailyReportSectionView& section : sections) {
    for (DailyReportPoint& point : section.points) {
      if (const auto it = marks.find(*point.id); it != marks.end()) point.added = it->second;
    }
  }
}

const char* yesNo(bool value, const char* yes, const char* no) {
  return value ? yes : no;
}

}  // namespace

// The methods that change a report follow one path: openReport() finds the report of the record
// and checks rights and openness, the old state is read for the log, the store writes, logReport()
// records the difference and workedOn() marks the report and tells the screens. reopen makes its
// own checks, because openReport() refuses a closed report.
void registerDailyReportMethods(CallService& calls) {
  using namespace api::dailyReport;

  // Open reports of today and later take on sections and items defined since they were made;
  // closed ones and those of past days stay as they were.
  calls.staged<forLocationAndDay>([](CallStages& stages, const forLocationAndDay& args) {
    // The same midnight is used for finding, creating and the task lines, so all stages speak of
    // one day.
    const DateTime day = calendarDay(args.day);
    // The first of three stages: this read suffices when the report is there and complete. Only
    // otherwise does a write transaction follow, and a last read builds the overview. Each stage
    // has its own context, so each checks the location again.
    const auto current = [&](CallContext& ctx) {
      authorizedLocation(ctx, args.locationId);
      store::DailyReports reports(ctx.tx);
      const auto report = reports.find(args.locationId, day);
      // missesDefinitions() is asked only for an open report of today or later. On 13-12 an open
      // report of 12-12 counts as complete even if a section was defined since; one of 13-12 does
      // not, and goes on to the write stage.
      const bool complete = report && (report->closed || report->date < venueToday() ||
                                       !reports.missesDefinitions(*report->id));
      // A report that does not exist and one that lacks definitions both come out empty; the write
      // stage tells them apart.
      return std::optional<DailyReport>(complete ? report : std::nullopt);
    };
    auto report = stages.read(current);
    if (!report) {
      report = stages.write([&](CallContext& ctx) {
        authorizedLocation(ctx, args.locationId);
        store::DailyReports reports(ctx.tx);
        // Looked up again, because another call may have created the report between the two
        // transactions. Creating it on the strength of the first read could ask for a second
        // report of the same day.
        auto found = reports.find(args.locationId, day);
        if (!found) return reports.get(reports.create(args.locationId, day));
        // Tested again for the same reason: the report may have been closed since the first stage,
        // and then it must stay as it is.
        if (!found->closed && found->date >= venueToday()) {
          reports.addMissingDefinitions(*found->id);
        }
        return found;
      });
    }
    // The sections are read only now, so those that the write stage added are among them.
    return stages.read([&](CallContext& ctx) {
      const Location location = authorizedLocation(ctx, args.locationId);
      store::DailyReports reports(ctx.tx);
      DailyReportOverview overview{
          .report = *report,
          .sections = reports.sections(*report->id),
          .incompleteTaskLines = outstandingTaskLines(ctx.tx, location, day, venueNow())};
      markAdded(ctx, *report, overview.sections);
      return overview;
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
    // Comes after openReport(), so a report that is closed already is refused for that reason. The
    // check and the closing share one transaction.
    if (!reports.allSectionsDone(args.dailyReportId)) {
      throw AppError("Het dagverslag kan pas worden afgesloten als alle secties af zijn.");
    }
    reports.setClosed(args.dailyReportId, true);
    // openReport() let only an open report through, so the value before is known to be false.
    logReport(ctx, report, std::nullopt, "closed", wireText(false), wireText(true),
              "Verslag gesloten");
    workedOn(ctx, report);
    // Read anew, because the copy taken above still says that the report is open.
    return *reports.get(args.dailyReportId);
  });

  calls.write<reopen>([](CallContext& ctx, const reopen& args) {
    store::DailyReports reports(ctx.tx);
    const auto report = reports.get(args.dailyReportId);
    if (!report) ctx.notFound(refusal::kReportNotFound);
    ctx.authorizeAt(report->locationId);
    // Later days are refused as well as earlier ones: on 13-12 a closed report of 12-12 or of
    // 14-12 stays closed.
    if (report->date != venueToday()) {
      throw AppError("Alleen het dagverslag van vandaag kan worden heropend.");
    }
    reports.setClosed(args.dailyReportId, false);
    // The state before is taken from the report as it was read above. Reopening a report that was
    // open compares false with false, so no entry is written.
    logReport(ctx, *report, std::nullopt, "closed", wireText(report->closed), wireText(false),
              "Verslag heropend");
    workedOn(ctx, *report);
    return *reports.get(args.dailyReportId);
  });

  calls.write<setSectionStatus>([](CallContext& ctx, const setSectionStatus& args) {
    store::DailyReports reports(ctx.tx);
    const DailyReport report =
        openReport(ctx, reports.reportOfSection(args.sectionId), refusal::kSectionNotFound);
    // Read before the write: the log needs the old status, and the title goes into its summary.
    const auto [before, title] = reports.section(args.sectionId);
    const DailyReportSection after = reports.setSectionStatus(args.sectionId, args.status);
    // The new status is the one the store returned, not the one in the arguments, so the log tells
    // what was stored.
    logReport(ctx, report, args.sectionId, "status", wireText(before.status),
              wireText(after.status),
              "Sectie " + title + ": " +
                  yesNo(after.status == ReportSectionStatus::done, "klaar", "weer open"));
    workedOn(ctx, report);
    return after;
  });

  calls.write<setItemChecked>([](CallContext& ctx, const setItemChecked& args) {
    store::DailyReports reports(ctx.tx);
    const DailyReport report =
        openReport(ctx, reports.reportOfItem(args.itemId), refusal::kSectionItemNotFound);
    std::string section;
    // item() also fills in the title of the item's section, which the summary starts with.
    const DailyReportSectionItemView before = reports.item(args.itemId, section);
    const DailyReportSectionItem after = reports.setItemChecked(args.itemId, args.checked);
    // In section "Bar" the item "Koeling" gives "Bar: Koeling afgevinkt", or "Bar: Koeling niet
    // meer afgevinkt" when the tick is taken away.
    logReport(ctx, report, args.itemId, "checked", wireText(before.item.checked),
              wireText(after.checked),
              section + ": " + before.label + " " +
                  yesNo(after.checked, "afgevinkt", "niet meer afgevinkt"));
    workedOn(ctx, report);
    return after;
  });

  // Stored as typed: the screen sends the field's whole content on every change.
  calls.write<setItemText>([](CallContext& ctx, const setItemText& args) {
    store::DailyReports reports(ctx.tx);
    const DailyReport report =
        openReport(ctx, reports.reportOfItem(args.itemId), refusal::kSectionItemNotFound);
    // Unlike a point, an item may be left empty, so this checks the text without requiring one.
    checkText("Tekst", TextKind::text, args.text);
    std::string section;
    const DailyReportSectionItemView before = reports.item(args.itemId, section);
    const DailyReportSectionItem after = reports.setItemText(args.itemId, args.text);
    // An emptied field would leave the summary ending in a bare colon, so it says "leeggemaakt"
    // instead.
    logReport(ctx, report, args.itemId, "text", before.item.text, after.text,
              section + ": " + before.label + ": " +
                  (after.text.empty() ? std::string("leeggemaakt") : after.text));
    workedOn(ctx, report);
    return after;
  });

  calls.write<addPoint>([](CallContext& ctx, const addPoint& args) {
    store::DailyReports reports(ctx.tx);
    const DailyReport report =
        openReport(ctx, reports.reportOfSection(args.sectionId), refusal::kSectionNotFound);
    const DailyReportPoint point = reports.addPoint(args.sectionId, pointText(args.text));
    // No value before and the text after mark a creation. The entry has to be written before
    // withAdded() below, which reads from it who added the point.
    logReport(ctx, report, point.id, kPointField, std::nullopt, point.text,
              "Punt toegevoegd: " + point.text);
    workedOn(ctx, report);
    return withAdded(ctx, report, point);
  });

  calls.write<setPointText>([](CallContext& ctx, const setPointText& args) {
    store::DailyReports reports(ctx.tx);
    const DailyReport report =
        openReport(ctx, reports.reportOfPoint(args.pointId), refusal::kPointNotFound);
    // Checked before the store is touched, so an empty text is refused without a write.
    const std::string text = pointText(args.text);
    const DailyReportPoint before = reports.point(args.pointId);
    const DailyReportPoint after = reports.setPointText(args.pointId, text);
    // Logged under "text" and not under kPointField, so someone who edits a point does not become
    // the one who added it.
    logReport(ctx, report, args.pointId, "text", before.text, after.text,
              "Punt gewijzigd: " + before.text + " → " + after.text);
    workedOn(ctx, report);
    return withAdded(ctx, report, after);
  });

  calls.write<setPointDone>([](CallContext& ctx, const setPointDone& args) {
    store::DailyReports reports(ctx.tx);
    const DailyReport report =
        openReport(ctx, reports.reportOfPoint(args.pointId), refusal::kPointNotFound);
    const DailyReportPoint before = reports.point(args.pointId);
    const DailyReportPoint after = reports.setPointDone(args.pointId, args.done);
    // The summary takes the text from the point as the store returned it, so the entry can be read
    // without looking the point up.
    logReport(ctx, report, args.pointId, "done", wireText(before.done), wireText(after.done),
              yesNo(after.done, "Punt afgerond: ", "Punt weer open: ") + after.text);
    workedOn(ctx, report);
    return withAdded(ctx, report, after);
  });

  calls.write<setPointImportant>([](CallContext& ctx, const setPointImportant& args) {
    store::DailyReports reports(ctx.tx);
    const DailyReport report =
        openReport(ctx, reports.reportOfPoint(args.pointId), refusal::kPointNotFound);
    const DailyReportPoint before = reports.point(args.pointId);
    const DailyReportPoint after = reports.setPointImportant(args.pointId, args.important);
    // Two points that differ only in this mark give different summaries, as the wording follows
    // the new value and not the old one.
    logReport(ctx, report, args.pointId, "importantForTomorrow",
              wireText(before.importantForTomorrow), wireText(after.importantForTomorrow),
              yesNo(after.importantForTomorrow,
                    "Punt belangrijk voor morgen: ", "Punt niet meer belangrijk voor morgen: ") +
                  after.text);
    workedOn(ctx, report);
    return withAdded(ctx, report, after);
  });

  calls.write<setPointAssignee>([](CallContext& ctx, const setPointAssignee& args) {
    store::DailyReports reports(ctx.tx);
    const DailyReport report =
        openReport(ctx, reports.reportOfPoint(args.pointId), refusal::kPointNotFound);
    std::optional<AppUser> assignee;
    // No user id means that the assignment is taken away. An id that belongs to no user is refused
    // before anything is written.
    if (args.userId) {
      assignee = store::Users(ctx.tx).find(*args.userId);
      if (!assignee) throw AppError(refusal::kUserNotFound);
    }
    const DailyReportPoint before = reports.point(args.pointId);
    const DailyReportPoint after = reports.setPointAssignee(args.pointId, args.userId);
    // The values before and after are user ids; the name stands only in the summary, as it was
    // when the point was assigned.
    logReport(ctx, report, args.pointId, "assignedUserId", wireText(before.assignedUserId),
              wireText(after.assignedUserId),
              (assignee ? "Punt toegewezen aan " + assignee->name + ": "
                        : std::string("Punt niet meer toegewezen: ")) +
                  after.text);
    workedOn(ctx, report);
    return withAdded(ctx, report, after);
  });

  calls.write<deletePoint>([](CallContext& ctx, const deletePoint& args) {
    store::DailyReports reports(ctx.tx);
    const DailyReport report =
        openReport(ctx, reports.reportOfPoint(args.pointId), refusal::kPointNotFound);
    // The text must be read before the deletion, since the log entry is made from it afterwards.
    // The report was found through the point as well, so that too has to come first.
    const DailyReportPoint point = reports.point(args.pointId);
    reports.deletePoint(args.pointId);
    // The mirror of addPoint's entry: the same field, with the text before and no value after.
    logReport(ctx, report, args.pointId, kPointField, point.text, std::nullopt,
              "Punt verwijderd: " + point.text);
    workedOn(ctx, report);
  });
}

}  // namespace dzr::server
