#pragma once
// Daily report, box agenda, lost and found and change-log models.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dzr/protocol/codec.hpp"

namespace dzr {

DZR_ENUM(ReportSectionStatus, open, done)
DZR_ENUM(ReportSectionItemKind, checkbox, textField)
DZR_ENUM(LostFoundStatus, open, claimed, pickedUp)

/// Who last set a value, and when (the venue's wall-clock time, as times of day travel); read
/// from the change log.
struct ChangeMark {
  std::string userName;
  DateTime at;
};
DZR_MODEL(ChangeMark, userName, at)

struct ReportSectionDefinition {
  // Optional, so a definition without an id differs from one with id 0; the plain ids below start
  // at 0 and cannot express absence.
  std::optional<std::int64_t> id;
  std::int64_t locationId = 0;
  std::string title;
  std::int64_t sortOrder = 0;
  bool active = true;
};
// The macro sees only the names passed to it, so a field added to the struct must be added here
// too.
DZR_MODEL(ReportSectionDefinition, id, locationId, title, sortOrder, active)

struct ReportSectionItemDefinition {
  std::optional<std::int64_t> id;
  std::int64_t sectionDefinitionId = 0;
  std::string label;
  ReportSectionItemKind kind = ReportSectionItemKind::checkbox;
  std::int64_t sortOrder = 0;
  bool active = true;
};
DZR_MODEL(ReportSectionItemDefinition, id, sectionDefinitionId, label, kind, sortOrder, active)

struct DailyReport {
  std::optional<std::int64_t> id;
  std::int64_t locationId = 0;
  DateTime date;
  bool closed = false;
};
DZR_MODEL(DailyReport, id, locationId, date, closed)

struct DailyReportSection {
  std::optional<std::int64_t> id;
  std::int64_t dailyReportId = 0;
  std::int64_t sectionDefinitionId = 0;
  ReportSectionStatus status = ReportSectionStatus::open;
};
DZR_MODEL(DailyReportSection, id, dailyReportId, sectionDefinitionId, status)

struct DailyReportSectionItem {
  std::optional<std::int64_t> id;
  // Points at the section row of one report, not at the section's definition: if section 40 uses
  // definition 2, its items hold 40 here.
  std::int64_t dailyReportSectionId = 0;
  std::int64_t itemDefinitionId = 0;
  // Both checked and text are present whatever the kind. The row does not hold the kind itself, so
  // a reader takes it from the definition or from DailyReportSectionItemView.
  bool checked = false;
  std::string text;
};
DZR_MODEL(DailyReportSectionItem, id, dailyReportSectionId, itemDefinitionId, checked, text)

/// A free remark ("punt") in a section of a report.
struct DailyReportPoint {
  std::optional<std::int64_t> id;
  std::int64_t dailyReportSectionId = 0;
  std::string text;
  std::optional<std::int64_t> assignedUserId;
  bool importantForTomorrow = false;
  bool done = false;
  std::int64_t sortOrder = 0;
  std::optional<ChangeMark> added;  // who added the point, and when
};
DZR_MODEL(DailyReportPoint, id, dailyReportSectionId, text, assignedUserId, importantForTomorrow,
          done, sortOrder, added)

struct DailyReportSectionItemView {
  DailyReportSectionItem item;
  std::string label;
  ReportSectionItemKind kind = ReportSectionItemKind::checkbox;
};
DZR_MODEL(DailyReportSectionItemView, item, label, kind)

struct DailyReportSectionView {
  DailyReportSection section;
  std::string definitionTitle;
  std::vector<DailyReportSectionItemView> items;
  std::vector<DailyReportPoint> points;
};
DZR_MODEL(DailyReportSectionView, section, definitionTitle, items, points)

struct DailyReportOverview {
  DailyReport report;
  std::vector<DailyReportSectionView> sections;
  // Bare text without ids, so a line cannot be traced back to its task from this model.
  std::vector<std::string> incompleteTaskLines;
};
DZR_MODEL(DailyReportOverview, report, sections, incompleteTaskLines)

/// Boxes delivered for one booking, to be set out in its room on a day.
struct BoxAgendaEntry {
  std::optional<std::int64_t> id;
  DateTime date;
  std::int64_t locationId = 0;
  std::string mNumber;
  std::string organizationName;
  // Held apart from the barcode list in BoxAgendaEntryOverview; a count of 3 beside two barcodes
  // is representable.
  std::int64_t boxCount = 0;
  bool placed = false;
};
DZR_MODEL(BoxAgendaEntry, id, date, locationId, mNumber, organizationName, boxCount, placed)

struct BoxBarcode {
  std::optional<std::int64_t> id;
  std::int64_t boxAgendaEntryId = 0;
  std::string code;
};
DZR_MODEL(BoxBarcode, id, boxAgendaEntryId, code)

struct BoxAgendaEntryOverview {
  BoxAgendaEntry entry;
  std::vector<BoxBarcode> barcodes;
};
DZR_MODEL(BoxAgendaEntryOverview, entry, barcodes)

struct LostFoundItem {
  std::optional<std::int64_t> id;
  std::int64_t locationId = 0;
  DateTime date;
  std::optional<std::string> zaal;
  std::string employeeName;
  std::string itemDescription;
  std::optional<std::string> notes;
  std::optional<std::string> mNumber;
  // Changing the status does not touch the optional claim and pickup fields below, so code that
  // sets claimed or pickedUp fills them separately.
  LostFoundStatus status = LostFoundStatus::open;
  std::optional<std::string> claimedByName;
  std::optional<std::string> claimedByContact;
  std::optional<DateTime> claimedAt;
  std::optional<std::string> pickupNote;
  std::optional<std::string> pickedUpByEmployeeName;
  std::optional<DateTime> pickedUpAt;
};
DZR_MODEL(LostFoundItem, id, locationId, date, zaal, employeeName, itemDescription, notes, mNumber,
          status, claimedByName, claimedByContact, claimedAt, pickupNote, pickedUpByEmployeeName,
          pickedUpAt)

/// One recorded change. `entityType` names the kind of record: "booking" (entity = the
/// booking), "box_agenda_entry", "lost_found_item", "daily_report" (entity = the report),
/// "location", "role" or "user". `field` is the wire name of the changed property, `before` and
/// `after` its wire values as text (absent: no value); `itemId` is the line within the record
/// (a checklist item, a report point or item, a catering line). Entries of changes that apply
/// at every location (a role or user without one) have no `locationId` on the server and
/// travel with 0.
struct ChangeLogEntry {
  std::optional<std::int64_t> id;
  std::int64_t locationId = 0;
  std::string entityType;
  std::int64_t entityId = 0;
  std::string userName;
  std::string summary;
  DateTime createdAt;
  std::optional<std::int64_t> userId;
  std::optional<std::int64_t> bookingId;
  std::optional<std::string> field;
  std::optional<std::string> before;
  std::optional<std::string> after;
  std::optional<std::int64_t> itemId;
  std::optional<std::int64_t> importRunId;  // the import run that made the change
  std::optional<bool> seen;                 // in answers for one user: whether they marked it seen
  std::optional<std::string> bookingLabel;  // in the day log: "Zaal 3 · M-2500123", the booking's room and M-number
};
DZR_MODEL(ChangeLogEntry, id, locationId, entityType, entityId, userName, summary, createdAt,
          userId, bookingId, field, before, after, itemId, importRunId, seen, bookingLabel)

}  // namespace dzr
