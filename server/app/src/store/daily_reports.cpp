/*
 * Reads and writes daily reports through tx_. A report holds sections, and a section holds items
 * and points. Sections and items are generated from the active definitions of the report's
 * location, while points are added one by one with their own text. create inserts a report and
 * fills it at once, and addMissingDefinitions can fill it again when definitions are added later.
 * sections builds the whole nested view, and the setters for statuses, items and points update one
 * row and read it back. The reportOf lookups climb from a section, item or point to its report.
 */
#include "dzr/server/store/daily_reports.hpp"

#include <chrono>
#include <unordered_map>

#include "dzr/server/store/sql_values.hpp"

namespace dzr::server::store {

namespace {

// reportFromRow reads these columns by position, so the two must change together. Callers append
// their clauses directly and rely on the alias r.
constexpr const char* kReport = "SELECT r.id, r.location_id, r.date, r.closed FROM daily_report r";

DailyReport reportFromRow(const db::Row& row) {
  return DailyReport{.id = row.int64(0),
                     .locationId = row.int64(1),
                     .date = dateTime(row.int64(2)),
                     .closed = row.boolean(3)};
}

// Column order is shared with itemFromRow, and the clause appended in item uses the alias i.
constexpr const char* kItem =
    "SELECT i.id, i.daily_report_section_id, i.item_definition_id, i.checked, i.text"
    " FROM daily_report_section_item i";

// Also used on the wider rows of sections and of the item overload with a section title. Those
// queries must keep these five columns first, in this order, and put their extra columns after
// them.
DailyReportSectionItem itemFromRow(const db::Row& row) {
  return DailyReportSectionItem{.id = row.int64(0),
                                .dailyReportSectionId = row.int64(1),
                                .itemDefinitionId = row.int64(2),
                                .checked = row.boolean(3),
                                .text = row.text(4)};
}

// Column order is shared with pointFromRow. Both appended clauses, in sections and in point, use
// the alias p.
constexpr const char* kPoint =
    "SELECT p.id, p.daily_report_section_id, p.text, p.assigned_user_id,"
    " p.important_for_tomorrow, p.done, p.sort_order FROM daily_report_point p";

// The assignee is the one column read as optional, because a point can exist without a user.
DailyReportPoint pointFromRow(const db::Row& row) {
  return DailyReportPoint{.id = row.int64(0),
                          .dailyReportSectionId = row.int64(1),
                          .text = row.text(2),
                          .assignedUserId = row.optionalInt64(3),
                          .importantForTomorrow = row.boolean(4),
                          .done = row.boolean(5),
                          .sortOrder = row.int64(6)};
}

// Active definitions of the report's location without a section in the report.
constexpr const char* kMissingSections =
    " FROM daily_report r JOIN report_section_definition d ON d.location_id = r.location_id"
    " WHERE r.id = ? AND d.active = 1 AND NOT EXISTS (SELECT 1 FROM daily_report_section s"
    " WHERE s.daily_report_id = r.id AND s.section_definition_id = d.id)";

// Active item definitions of the report's sections without an item in the section.
constexpr const char* kMissingItems =
    " FROM daily_report_section s JOIN report_section_item_definition d"
    " ON d.section_definition_id = s.section_definition_id"
    " WHERE s.daily_report_id = ? AND d.active = 1 AND NOT EXISTS (SELECT 1 FROM"
    " daily_report_section_item i WHERE i.daily_report_section_id = s.id"
    " AND i.item_definition_id = d.id)";

}  // namespace

// Compares the exact microsecond value that create stored. A day passed here with a time of 09:00
// does not find a report created for 00:00 of that day.
std::optional<DailyReport> DailyReports::find(std::int64_t locationId, DateTime day) {
  auto row = tx_.queryOptional(std::string(kReport) + " WHERE r.location_id = ? AND r.date = ?",
                               {locationId, micros(day)});
  if (!row) return std::nullopt;
  return reportFromRow(*row);
}

std::optional<DailyReport> DailyReports::get(std::int64_t reportId) {
  return reportWhere(" WHERE r.id = ?", reportId);
}

// Appends rest straight after the FROM clause, so it may begin with joins and then a WHERE. It
// must contain exactly one placeholder, which id fills. No matching row gives nullopt.
std::optional<DailyReport> DailyReports::reportWhere(const std::string& rest, std::int64_t id) {
  auto row = tx_.queryOptional(std::string(kReport) + rest, {id});
  if (!row) return std::nullopt;
  return reportFromRow(*row);
}

// The new report starts open and already has a section for each active definition of its location.
// The touched column is not named in the insert, so it starts at its column default.
std::int64_t DailyReports::create(std::int64_t locationId, DateTime day) {
  const std::int64_t id = tx_.insert(
      "INSERT INTO daily_report (location_id, date, closed) VALUES (?, ?, 0) RETURNING id",
      {locationId, micros(day)});
  addMissingDefinitions(id);
  return id;
}

void DailyReports::setClosed(std::int64_t reportId, bool closed) {
  tx_.execute("UPDATE daily_report SET closed = ? WHERE id = ?", {closed, reportId});
}

// Sets the flag that openPointsBefore requires. The touched = 0 condition means that repeated
// calls after the first change no row.
void DailyReports::touch(std::int64_t reportId) {
  tx_.execute("UPDATE daily_report SET touched = 1 WHERE id = ? AND touched = 0", {reportId});
}

// The second query runs only when no section is missing. It looks at existing sections alone, so
// the items of a section that has yet to be added do not show up there; the first query already
// reports that case.
bool DailyReports::missesDefinitions(std::int64_t reportId) {
  return tx_.queryOptional(std::string("SELECT 1") + kMissingSections + " LIMIT 1", {reportId}) ||
         tx_.queryOptional(std::string("SELECT 1") + kMissingItems + " LIMIT 1", {reportId});
}

// Sections must come first, because the item insert starts from the report's section rows. In the
// other order a newly added section would stay without items until the next call. Existing rows
// are excluded by the shared conditions, so a repeated call adds nothing, and rows whose
// definition has become inactive stay.
void DailyReports::addMissingDefinitions(std::int64_t reportId) {
  tx_.execute(std::string("INSERT INTO daily_report_section (daily_report_id,"
                          " section_definition_id, status) SELECT r.id, d.id, 'open'") +
                  kMissingSections,
              {reportId});
  tx_.execute(std::string("INSERT INTO daily_report_section_item (daily_report_section_id,"
                          " item_definition_id, checked, text) SELECT s.id, d.id, 0, ''") +
                  kMissingItems,
              {reportId});
}

// Uses one query for each level instead of one for each section, then attaches items and points to
// their section through index.
std::vector<DailyReportSectionView> DailyReports::sections(std::int64_t reportId) {
  std::vector<DailyReportSectionView> views;
  std::unordered_map<std::int64_t, std::size_t> index;
  for (const db::Row& row :
       tx_.query("SELECT s.id, s.daily_report_id, s.section_definition_id, s.status, d.title"
                 " FROM daily_report_section s JOIN report_section_definition d"
                 " ON d.id = s.section_definition_id WHERE s.daily_report_id = ?"
                 " ORDER BY d.sort_order, d.id",
                 {reportId})) {
    // The size before the push is the position the new view will get: 0 for the first section, 1
    // for the second. Positions stay valid when the vector reallocates, which pointers to its
    // elements would not.
    index[row.int64(0)] = views.size();
    views.push_back({.section = {.id = row.int64(0),
                                 .dailyReportId = row.int64(1),
                                 .sectionDefinitionId = row.int64(2),
                                 .status = enumFromName<ReportSectionStatus>(row.text(3))},
                     .definitionTitle = row.text(4)});
  }
  // The order runs across all sections of the report. Appending in that order still leaves each
  // section's own items sorted.
  for (const db::Row& row :
       tx_.query("SELECT i.id, i.daily_report_section_id, i.item_definition_id, i.checked,"
                 " i.text, d.label, d.kind FROM daily_report_section_item i"
                 " JOIN daily_report_section s ON s.id = i.daily_report_section_id"
                 " JOIN report_section_item_definition d ON d.id = i.item_definition_id"
                 " WHERE s.daily_report_id = ? ORDER BY d.sort_order, d.id",
                 {reportId})) {
    // Column 1 is the section id. With at, an id that the first query did not return throws, where
    // operator[] would silently pick position 0.
    views[index.at(row.int64(1))].items.push_back(
        {.item = itemFromRow(row),
         .label = row.text(5),
         .kind = enumFromName<ReportSectionItemKind>(row.text(6))});
  }
  // Points have no definition, so they are ordered by their own sort_order, with the id deciding
  // ties.
  for (const db::Row& row : tx_.query(
           std::string(kPoint) + " JOIN daily_report_section s ON s.id = p.daily_report_section_id"
                                 " WHERE s.daily_report_id = ? ORDER BY p.sort_order, p.id",
           {reportId})) {
    views[index.at(row.int64(1))].points.push_back(pointFromRow(row));
  }
  return views;
}

std::optional<DailyReport> DailyReports::reportOfSection(std::int64_t sectionId) {
  return reportWhere(" JOIN daily_report_section s ON s.daily_report_id = r.id WHERE s.id = ?",
                     sectionId);
}

std::optional<DailyReport> DailyReports::reportOfItem(std::int64_t itemId) {
  return reportWhere(
      " JOIN daily_report_section s ON s.daily_report_id = r.id"
      " JOIN daily_report_section_item i ON i.daily_report_section_id = s.id WHERE i.id = ?",
      itemId);
}

std::optional<DailyReport> DailyReports::reportOfPoint(std::int64_t pointId) {
  return reportWhere(
      " JOIN daily_report_section s ON s.daily_report_id = r.id"
      " JOIN daily_report_point p ON p.daily_report_section_id = s.id WHERE p.id = ?",
      pointId);
}

// Returns the title next to the section, because the section row itself holds only the
// definition's id.
std::pair<DailyReportSection, std::string> DailyReports::section(std::int64_t sectionId) {
  const db::Row row = tx_.queryOne(
      "SELECT s.id, s.daily_report_id, s.section_definition_id, s.status, d.title"
      " FROM daily_report_section s JOIN report_section_definition d"
      " ON d.id = s.section_definition_id WHERE s.id = ?",
      {sectionId});
  return {DailyReportSection{.id = row.int64(0),
                             .dailyReportId = row.int64(1),
                             .sectionDefinitionId = row.int64(2),
                             .status = enumFromName<ReportSectionStatus>(row.text(3))},
          row.text(4)};
}

// The column stores the enum's name as text. The literals 'open' in addMissingDefinitions and
// 'done' in allSectionsDone work on that same text, so renaming an enum value affects them and the
// stored rows.
DailyReportSection DailyReports::setSectionStatus(std::int64_t sectionId,
                                                  ReportSectionStatus status) {
  tx_.execute("UPDATE daily_report_section SET status = ? WHERE id = ?",
              {std::string(enumName(status)), sectionId});
  return section(sectionId).first;
}

// Compares the number of sections with the number that are done: 3 sections with 2 done gives
// false. SUM over no rows is NULL, which COALESCE turns into 0, and the check for more than 0 then
// makes a report without sections not done.
bool DailyReports::allSectionsDone(std::int64_t reportId) {
  const db::Row row = tx_.queryOne(
      "SELECT COUNT(*), COALESCE(SUM(CASE WHEN status = 'done' THEN 1 ELSE 0 END), 0)"
      " FROM daily_report_section WHERE daily_report_id = ?",
      {reportId});
  return row.int64(0) > 0 && row.int64(0) == row.int64(1);
}

DailyReportSectionItem DailyReports::item(std::int64_t itemId) {
  return itemFromRow(tx_.queryOne(std::string(kItem) + " WHERE i.id = ?", {itemId}));
}

// Fetches the item with its label, kind and section title in one query. The title goes out through
// sectionTitle, which is overwritten.
DailyReportSectionItemView DailyReports::item(std::int64_t itemId, std::string& sectionTitle) {
  const db::Row row = tx_.queryOne(
      "SELECT i.id, i.daily_report_section_id, i.item_definition_id, i.checked, i.text, d.label,"
      " d.kind, sd.title FROM daily_report_section_item i"
      " JOIN report_section_item_definition d ON d.id = i.item_definition_id"
      " JOIN daily_report_section s ON s.id = i.daily_report_section_id"
      " JOIN report_section_definition sd ON sd.id = s.section_definition_id WHERE i.id = ?",
      {itemId});
  sectionTitle = row.text(7);
  return {.item = itemFromRow(row),
          .label = row.text(5),
          .kind = enumFromName<ReportSectionItemKind>(row.text(6))};
}

DailyReportSectionItem DailyReports::setItemChecked(std::int64_t itemId, bool checked) {
  tx_.execute("UPDATE daily_report_section_item SET checked = ? WHERE id = ?", {checked, itemId});
  return item(itemId);
}

DailyReportSectionItem DailyReports::setItemText(std::int64_t itemId, const std::string& text) {
  tx_.execute("UPDATE daily_report_section_item SET text = ? WHERE id = ?", {text, itemId});
  return item(itemId);
}

DailyReportPoint DailyReports::point(std::int64_t pointId) {
  return pointFromRow(tx_.queryOne(std::string(kPoint) + " WHERE p.id = ?", {pointId}));
}

// Places the point after the section's highest sort_order: with 0, 1 and 4 in use it gets 5. In an
// empty section MAX is NULL, so COALESCE gives 0. The point starts neither done nor important.
DailyReportPoint DailyReports::addPoint(std::int64_t sectionId, const std::string& text) {
  const std::int64_t next = tx_.queryOne(
                                   "SELECT COALESCE(MAX(sort_order) + 1, 0) FROM daily_report_point"
                                   " WHERE daily_report_section_id = ?",
                                   {sectionId})
                                .int64(0);
  return point(tx_.insert(
      "INSERT INTO daily_report_point (daily_report_section_id, text, important_for_tomorrow,"
      " done, sort_order) VALUES (?, ?, 0, 0, ?) RETURNING id",
      {sectionId, text, next}));
}

DailyReportPoint DailyReports::setPointText(std::int64_t pointId, const std::string& text) {
  tx_.execute("UPDATE daily_report_point SET text = ? WHERE id = ?", {text, pointId});
  return point(pointId);
}

DailyReportPoint DailyReports::setPointDone(std::int64_t pointId, bool done) {
  tx_.execute("UPDATE daily_report_point SET done = ? WHERE id = ?", {done, pointId});
  return point(pointId);
}

DailyReportPoint DailyReports::setPointImportant(std::int64_t pointId, bool important) {
  tx_.execute("UPDATE daily_report_point SET important_for_tomorrow = ? WHERE id = ?",
              {important, pointId});
  return point(pointId);
}

// An empty userId removes the assignment.
DailyReportPoint DailyReports::setPointAssignee(std::int64_t pointId,
                                                std::optional<std::int64_t> userId) {
  tx_.execute("UPDATE daily_report_point SET assigned_user_id = ? WHERE id = ?", {userId, pointId});
  return point(pointId);
}

void DailyReports::deletePoint(std::int64_t pointId) {
  tx_.execute("DELETE FROM daily_report_point WHERE id = ?", {pointId});
}

// Counts open points of one report only: the latest touched one strictly before day. If Monday's
// report is touched with 2 open points and Tuesday's is untouched, Wednesday gives 2. Without such
// a report the subquery is NULL, no section matches and the count is 0.
std::int64_t DailyReports::openPointsBefore(std::int64_t locationId, DateTime day) {
  return tx_
      .queryOne(
          "SELECT COUNT(*) FROM daily_report_point p"
          " JOIN daily_report_section s ON s.id = p.daily_report_section_id"
          " WHERE p.done = 0 AND s.daily_report_id = (SELECT id FROM daily_report"
          " WHERE location_id = ? AND date < ? AND touched = 1 ORDER BY date DESC LIMIT 1)",
          {locationId, micros(day)})
      .int64(0);
}

}  // namespace dzr::server::store
