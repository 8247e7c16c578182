/*
 * Turns plain parameter structs into the wire calls of the program. A caller fills a struct from
 * `api` and encodeArguments writes its fields as one JSON object; the receiving side gets the same
 * struct back from decodeArguments, by parsed value or by text, the text form going through
 * readArgumentText so that large byte buffers bypass the JSON tree. methodNameOf gives the names a
 * call goes by. All of it works from the field lists given to DZR_METHOD, so a new method needs
 * its struct, its DZR_METHOD line with the fields in order, and an entry in AllMethods, which is
 * kept by hand.
 */
#pragma once
// The server's methods, one struct per method: its fields are the method's parameters in
// order, `Result` its result (void for none). Client and server share these declarations, so
// names, parameters and results cannot drift apart.
//
// Arguments travel as a JSON object with one member per parameter, every parameter present
// (null when absent): encodeArguments / decodeArguments. A call's text is read at the cost of
// what it carries (decodeArguments of the text): see ArgumentText.
//
// A state-setting method's last parameter, `expected`, is the value the caller saw (of a meal:
// done or not): when the stored value differs the call changes nothing and is refused with 409,
// an AppException with a ChangeConflict. Absent, the value is set whatever it was.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dzr/protocol/codec.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr {

// The names under which a call travels. DZR_METHOD fills both views from string literals, so a
// MethodName can be copied and kept for as long as the program runs.
struct MethodName {
  std::string_view endpoint;
  std::string_view method;
};

// Declares a method struct's parameters and its wire names.
#define DZR_METHOD(Type, endpointName, methodName, ...)           \
  BOOST_DESCRIBE_STRUCT(Type, (), (__VA_ARGS__))                  \
  inline constexpr ::dzr::MethodName dzrMethodName(const Type*) { \
    return {endpointName, methodName};                            \
  }

// Satisfied by a struct that has gone through DZR_METHOD and has a nested `Result`, which may be
// void. The unqualified dzrMethodName call finds its overload by argument-dependent lookup, so the
// macro must stand in the same namespace as the struct. Without that, the struct is simply not a
// Method and the templates below reject it.
template <class M>
concept Method = requires {
  { dzrMethodName(static_cast<const M*>(nullptr)) } -> std::same_as<MethodName>;
  typename M::Result;
};

// The wire names of a method type, usable in constant expressions and without an instance of the
// struct.
template <Method M>
constexpr MethodName methodNameOf() {
  // The null pointer only carries the type that selects the overload; dzrMethodName ignores its
  // argument and nothing is dereferenced.
  return dzrMethodName(static_cast<const M*>(nullptr));
}

/// Methods whose result is a live stream of values rather than one answer.
template <class M>
inline constexpr bool isStreaming = false;

// One line per method reads like the catalogue it is.
// clang-format off
namespace api {

namespace auth {
// `Result` is a type alias and not a described field, so it never appears among the arguments;
// only `idToken` does.
struct loginWithZitadelToken { using Result = AppUser; std::string idToken; };
// The field list is what encoding and decoding see. A struct field left out of it would still
// compile, but it would not be sent and would keep its default after decoding. The names in the
// list are also the JSON member names, so renaming a field changes the wire form.
DZR_METHOD(loginWithZitadelToken, "auth", "loginWithZitadelToken", idToken)
struct myAccess { using Result = MyAccess; };
// Without parameters the field list is empty: encodeArguments gives "{}", and decoding still
// requires an object, though it reads nothing from it.
DZR_METHOD(myAccess, "auth", "myAccess")
struct bootstrapSuperadmin { using Result = void; };
DZR_METHOD(bootstrapSuperadmin, "auth", "bootstrapSuperadmin")
}  // namespace auth

namespace arrangementRule {
struct list { using Result = std::vector<ArrangementRule>; };
DZR_METHOD(list, "arrangementRule", "list")
struct create { using Result = ArrangementRule; std::string articleText; ArrangementCategory category{}; };
// `category{}` starts at the enumerator with value zero, here koeken. That default only serves a
// struct built in code: in decoding a missing `category` fails, because the field is not optional.
DZR_METHOD(create, "arrangementRule", "create", articleText, category)
struct setCategory { using Result = ArrangementRule; std::int64_t ruleId = 0; ArrangementCategory category{}; };
DZR_METHOD(setCategory, "arrangementRule", "setCategory", ruleId, category)
struct delete_ { using Result = void; std::int64_t ruleId = 0; };
// `delete` is a C++ keyword, so the struct carries a trailing underscore while the wire name stays
// "delete". The two are given separately to DZR_METHOD for cases like this one.
DZR_METHOD(delete_, "arrangementRule", "delete", ruleId)
}  // namespace arrangementRule

namespace booking {
struct forLocationAndDay { using Result = std::vector<BookingOverview>; std::int64_t locationId = 0; DateTime day; };
// The same method name may occur under several endpoints, as forLocationAndDay does. The
// surrounding namespace keeps the C++ types apart, and on the wire the endpoint name does, so both
// parts of MethodName are needed to identify a call.
DZR_METHOD(forLocationAndDay, "booking", "forLocationAndDay", locationId, day)
struct forLocationAndRange { using Result = std::vector<BookingOverview>; std::int64_t locationId = 0; DateTime from; DateTime to; };
DZR_METHOD(forLocationAndRange, "booking", "forLocationAndRange", locationId, from, to)
struct search { using Result = std::vector<BookingOverview>; std::int64_t locationId = 0; std::optional<DateTime> from; std::optional<DateTime> to; std::optional<std::string> query; };
// Absent filters are written out and not dropped: location 3 with only a query of "abc" travels as
// {"locationId":3,"from":null,"to":null,"query":"abc"}. On reading, null and a missing member both
// give an empty optional.
DZR_METHOD(search, "booking", "search", locationId, from, to, query)
struct findByMNumber { using Result = std::optional<BookingOverview>; std::int64_t locationId = 0; std::string mNumber; };
// An optional result tells "nothing found" apart from a failed call: an empty optional encodes as
// null, and null decodes back to an empty optional.
DZR_METHOD(findByMNumber, "booking", "findByMNumber", locationId, mNumber)
struct lunchQuarterOverviewFor { using Result = LunchQuarterOverview; std::int64_t locationId = 0; DateTime day; };
DZR_METHOD(lunchQuarterOverviewFor, "booking", "lunchQuarterOverviewFor", locationId, day)
struct multiDayBookingsFor { using Result = std::vector<MultiDayBooking>; std::int64_t locationId = 0; DateTime day; };
DZR_METHOD(multiDayBookingsFor, "booking", "multiDayBookingsFor", locationId, day)
struct multiDayBookingsForWeek { using Result = std::vector<WeekDoorzitter>; std::int64_t locationId = 0; DateTime weekStart; };
DZR_METHOD(multiDayBookingsForWeek, "booking", "multiDayBookingsForWeek", locationId, weekStart)
struct weekOverviewFor { using Result = WeekOverview; std::int64_t locationId = 0; DateTime anyDateInWeek; };
DZR_METHOD(weekOverviewFor, "booking", "weekOverviewFor", locationId, anyDateInWeek)
struct setKeyStatus { using Result = ReceptionStatus; std::int64_t bookingId = 0; KeyStatus status{}; std::optional<KeyStatus> expected; };
// Enums travel by their bare value name, so a change from notIssued to issued on booking 12 is
// {"bookingId":12,"status":"issued","expected":"notIssued"}. Renaming an enumerator therefore
// changes the wire form, and a name the reader does not know fails to decode.
DZR_METHOD(setKeyStatus, "booking", "setKeyStatus", bookingId, status, expected)
struct setLunchStatus { using Result = ReceptionStatus; std::int64_t bookingId = 0; MealStatus status{}; std::optional<MealStatus> expected; };
DZR_METHOD(setLunchStatus, "booking", "setLunchStatus", bookingId, status, expected)
struct setDinnerStatus { using Result = ReceptionStatus; std::int64_t bookingId = 0; MealStatus status{}; std::optional<MealStatus> expected; };
DZR_METHOD(setDinnerStatus, "booking", "setDinnerStatus", bookingId, status, expected)
struct setLunchTime { using Result = ReceptionStatus; std::int64_t bookingId = 0; std::optional<DateTime> time; };
// There is no `expected` here, so the arguments carry nothing to compare the stored time with. An
// empty `time` is sent as null and cannot be told from an omitted member after decoding.
DZR_METHOD(setLunchTime, "booking", "setLunchTime", bookingId, time)
struct setDinnerTime { using Result = ReceptionStatus; std::int64_t bookingId = 0; std::optional<DateTime> time; };
DZR_METHOD(setDinnerTime, "booking", "setDinnerTime", bookingId, time)
struct setSetupStatus { using Result = RoomTaskStatus; std::int64_t bookingId = 0; TaskStatus status{}; std::optional<TaskStatus> expected; };
DZR_METHOD(setSetupStatus, "booking", "setSetupStatus", bookingId, status, expected)
struct setCleaningStatus { using Result = RoomTaskStatus; std::int64_t bookingId = 0; TaskStatus status{}; std::optional<TaskStatus> expected; };
DZR_METHOD(setCleaningStatus, "booking", "setCleaningStatus", bookingId, status, expected)
struct setInterimTidyDone { using Result = RoomTaskStatus; std::int64_t bookingId = 0; bool done = false; std::optional<bool> expected; };
// `expected` has three states: empty for no check, false and true for the value the caller saw.
// Code that uses it must test whether it holds a value before looking at the bool, since an
// expected false is a real expectation.
DZR_METHOD(setInterimTidyDone, "booking", "setInterimTidyDone", bookingId, done, expected)
/// Only while the setup is done.
struct setSetupInspected { using Result = RoomTaskStatus; std::int64_t bookingId = 0; bool inspected = false; };
DZR_METHOD(setSetupInspected, "booking", "setSetupInspected", bookingId, inspected)
struct setSetupChecklistItemDone { using Result = SetupChecklistItem; std::int64_t itemId = 0; bool done = false; std::optional<bool> expected; };
// Addressed by the checklist item's own id and not by the booking's; the returned item carries
// `bookingId` for a caller that needs to find the booking again.
DZR_METHOD(setSetupChecklistItemDone, "booking", "setSetupChecklistItemDone", itemId, done, expected)
struct setZaalOverride { using Result = Booking; std::int64_t bookingId = 0; std::optional<std::string> zaal; };
// The returned Booking carries both `zaal` and `zaalOverride`. A caller that wants the room to
// show should go through effectiveZaal, which prefers the override and falls back to the booked
// room when it is empty.
DZR_METHOD(setZaalOverride, "booking", "setZaalOverride", bookingId, zaal)
}  // namespace booking

namespace boxAgenda {
struct forLocation { using Result = std::vector<BoxAgendaEntryOverview>; std::int64_t locationId = 0; };
DZR_METHOD(forLocation, "boxAgenda", "forLocation", locationId)
struct search { using Result = std::vector<BoxAgendaEntryOverview>; std::int64_t locationId = 0; std::optional<DateTime> from; std::optional<DateTime> to; std::optional<std::string> query; };
DZR_METHOD(search, "boxAgenda", "search", locationId, from, to, query)
struct findByBarcode { using Result = std::optional<BoxAgendaEntryOverview>; std::int64_t locationId = 0; std::string code; };
DZR_METHOD(findByBarcode, "boxAgenda", "findByBarcode", locationId, code)
struct create { using Result = BoxAgendaEntryOverview; std::int64_t locationId = 0; DateTime date; std::string mNumber; std::string organizationName; std::int64_t boxCount = 0; std::vector<std::string> barcodes; };
// `barcodes` is a required list, so a box entry without codes sends [] and not null. A missing
// member or a null fails to decode, whereas an empty list is accepted.
DZR_METHOD(create, "boxAgenda", "create", locationId, date, mNumber, organizationName, boxCount, barcodes)
struct update { using Result = BoxAgendaEntryOverview; std::int64_t boxAgendaEntryId = 0; DateTime date; std::optional<std::string> mNumber; std::optional<std::string> organizationName; std::optional<std::int64_t> boxCount; };
// `date` must be given with each update, while the other values may be absent. Decoding gives the
// same empty optional for null and for a missing member, so the method sees no difference between
// the two.
DZR_METHOD(update, "boxAgenda", "update", boxAgendaEntryId, date, mNumber, organizationName, boxCount)
struct setPlaced { using Result = BoxAgendaEntry; std::int64_t boxAgendaEntryId = 0; bool placed = false; std::optional<bool> expected; };
DZR_METHOD(setPlaced, "boxAgenda", "setPlaced", boxAgendaEntryId, placed, expected)
struct delete_ { using Result = void; std::int64_t boxAgendaEntryId = 0; };
DZR_METHOD(delete_, "boxAgenda", "delete", boxAgendaEntryId)
}  // namespace boxAgenda

namespace changeLog {
struct forEntity { using Result = std::vector<ChangeLogEntry>; std::int64_t locationId = 0; std::string entityType; std::int64_t entityId = 0; };
// `entityType` is plain text and not an enum, so decoding accepts whatever string it gets, and a
// misspelt type is not caught here the way an unknown enum name would be.
DZR_METHOD(forEntity, "changeLog", "forEntity", locationId, entityType, entityId)
struct forLocationAndDay { using Result = std::vector<ChangeLogEntry>; std::int64_t locationId = 0; DateTime day; std::optional<std::int64_t> beforeId; };
DZR_METHOD(forLocationAndDay, "changeLog", "forLocationAndDay", locationId, day, beforeId)
struct importChangesForLocationAndDay { using Result = std::vector<ChangeLogEntry>; std::int64_t locationId = 0; DateTime day; };
DZR_METHOD(importChangesForLocationAndDay, "changeLog", "importChangesForLocationAndDay", locationId, day)
struct markSeen { using Result = std::int64_t; std::int64_t locationId = 0; std::vector<std::int64_t> ids; };
DZR_METHOD(markSeen, "changeLog", "markSeen", locationId, ids)
}  // namespace changeLog

namespace dailyReport {
struct forLocationAndDay { using Result = DailyReportOverview; std::int64_t locationId = 0; DateTime day; };
DZR_METHOD(forLocationAndDay, "dailyReport", "forLocationAndDay", locationId, day)
struct openItemsFromPreviousReport { using Result = std::int64_t; std::int64_t locationId = 0; DateTime beforeDay; };
DZR_METHOD(openItemsFromPreviousReport, "dailyReport", "openItemsFromPreviousReport", locationId, beforeDay)
struct close { using Result = DailyReport; std::int64_t dailyReportId = 0; };
DZR_METHOD(close, "dailyReport", "close", dailyReportId)
struct reopen { using Result = DailyReport; std::int64_t dailyReportId = 0; };
DZR_METHOD(reopen, "dailyReport", "reopen", dailyReportId)
struct setSectionStatus { using Result = DailyReportSection; std::int64_t sectionId = 0; ReportSectionStatus status{}; };
DZR_METHOD(setSectionStatus, "dailyReport", "setSectionStatus", sectionId, status)
struct setItemChecked { using Result = DailyReportSectionItem; std::int64_t itemId = 0; bool checked = false; };
DZR_METHOD(setItemChecked, "dailyReport", "setItemChecked", itemId, checked)
struct setItemText { using Result = DailyReportSectionItem; std::int64_t itemId = 0; std::string text; };
DZR_METHOD(setItemText, "dailyReport", "setItemText", itemId, text)
struct addPoint { using Result = DailyReportPoint; std::int64_t sectionId = 0; std::string text; };
DZR_METHOD(addPoint, "dailyReport", "addPoint", sectionId, text)
struct setPointText { using Result = DailyReportPoint; std::int64_t pointId = 0; std::string text; };
DZR_METHOD(setPointText, "dailyReport", "setPointText", pointId, text)
struct setPointDone { using Result = DailyReportPoint; std::int64_t pointId = 0; bool done = false; };
DZR_METHOD(setPointDone, "dailyReport", "setPointDone", pointId, done)
struct setPointImportant { using Result = DailyReportPoint; std::int64_t pointId = 0; bool important = false; };
DZR_METHOD(setPointImportant, "dailyReport", "setPointImportant", pointId, important)
struct setPointAssignee { using Result = DailyReportPoint; std::int64_t pointId = 0; std::optional<std::int64_t> userId; };
DZR_METHOD(setPointAssignee, "dailyReport", "setPointAssignee", pointId, userId)
struct deletePoint { using Result = void; std::int64_t pointId = 0; };
DZR_METHOD(deletePoint, "dailyReport", "deletePoint", pointId)
}  // namespace dailyReport

namespace reportSectionDefinition {
struct forLocation { using Result = std::vector<ReportSectionDefinition>; std::int64_t locationId = 0; };
DZR_METHOD(forLocation, "reportSectionDefinition", "forLocation", locationId)
struct create { using Result = ReportSectionDefinition; std::int64_t locationId = 0; std::string title; };
DZR_METHOD(create, "reportSectionDefinition", "create", locationId, title)
struct reorder { using Result = std::vector<ReportSectionDefinition>; std::int64_t locationId = 0; std::vector<std::int64_t> orderedIds; };
// The new order is carried by position alone: lists are encoded and decoded front to back, so
// {7,3,5} arrives as 7, 3, 5. Decoding does not look for duplicate or unknown ids.
DZR_METHOD(reorder, "reportSectionDefinition", "reorder", locationId, orderedIds)
struct setActive { using Result = ReportSectionDefinition; std::int64_t sectionDefinitionId = 0; bool active = false; };
DZR_METHOD(setActive, "reportSectionDefinition", "setActive", sectionDefinitionId, active)
}  // namespace reportSectionDefinition

namespace reportSectionItemDefinition {
struct forSection { using Result = std::vector<ReportSectionItemDefinition>; std::int64_t sectionDefinitionId = 0; };
DZR_METHOD(forSection, "reportSectionItemDefinition", "forSection", sectionDefinitionId)
struct create { using Result = ReportSectionItemDefinition; std::int64_t sectionDefinitionId = 0; std::string label; ReportSectionItemKind kind{}; };
DZR_METHOD(create, "reportSectionItemDefinition", "create", sectionDefinitionId, label, kind)
struct reorder { using Result = std::vector<ReportSectionItemDefinition>; std::int64_t sectionDefinitionId = 0; std::vector<std::int64_t> orderedIds; };
DZR_METHOD(reorder, "reportSectionItemDefinition", "reorder", sectionDefinitionId, orderedIds)
struct setActive { using Result = ReportSectionItemDefinition; std::int64_t itemDefinitionId = 0; bool active = false; };
DZR_METHOD(setActive, "reportSectionItemDefinition", "setActive", itemDefinitionId, active)
}  // namespace reportSectionItemDefinition

namespace demoData {
struct seedDemoData { using Result = std::string; std::int64_t locationId = 0; };
DZR_METHOD(seedDemoData, "demoData", "seedDemoData", locationId)
struct removeDemoData { using Result = std::int64_t; std::int64_t locationId = 0; };
DZR_METHOD(removeDemoData, "demoData", "removeDemoData", locationId)
}  // namespace demoData

namespace import_ {
// `import` has a special meaning in C++20, hence the underscore on the namespace; the endpoint
// name on the wire is "import". This method and the two list imports after it are the ones with a
// ByteData parameter, so they are the calls for which the byte handling of readArgumentText and
// decodeArguments matters.
struct importDraaiboek { using Result = ImportResult; std::int64_t locationId = 0; ByteData bytes; };
DZR_METHOD(importDraaiboek, "import", "importDraaiboek", locationId, bytes)
struct importKeukenlijst { using Result = ImportResult; std::int64_t locationId = 0; ByteData bytes; };
DZR_METHOD(importKeukenlijst, "import", "importKeukenlijst", locationId, bytes)
struct importHulpmiddelenlijst { using Result = ImportResult; std::int64_t locationId = 0; ByteData bytes; };
DZR_METHOD(importHulpmiddelenlijst, "import", "importHulpmiddelenlijst", locationId, bytes)
struct cleanupCorruptedBookings { using Result = std::int64_t; std::int64_t locationId = 0; };
DZR_METHOD(cleanupCorruptedBookings, "import", "cleanupCorruptedBookings", locationId)
struct runs { using Result = std::vector<ImportRun>; std::int64_t locationId = 0; DateTime from; DateTime to; };
DZR_METHOD(runs, "import", "runs", locationId, from, to)
}  // namespace import_

namespace location {
struct list { using Result = std::vector<Location>; };
DZR_METHOD(list, "location", "list")
struct listAll { using Result = std::vector<Location>; };
DZR_METHOD(listAll, "location", "listAll")
struct create { using Result = Location; std::string name; };
DZR_METHOD(create, "location", "create", name)
struct rename { using Result = Location; std::int64_t locationId = 0; std::string name; };
DZR_METHOD(rename, "location", "rename", locationId, name)
struct setActive { using Result = Location; std::int64_t locationId = 0; bool active = false; };
DZR_METHOD(setActive, "location", "setActive", locationId, active)
struct setOffersDinner { using Result = Location; std::int64_t locationId = 0; bool offersDinner = false; };
DZR_METHOD(setOffersDinner, "location", "setOffersDinner", locationId, offersDinner)
struct setRequireSetupChecklist { using Result = Location; std::int64_t locationId = 0; bool required = false; };
DZR_METHOD(setRequireSetupChecklist, "location", "setRequireSetupChecklist", locationId, required)
struct setOpenOnSaturday { using Result = Location; std::int64_t locationId = 0; bool openOnSaturday = false; };
DZR_METHOD(setOpenOnSaturday, "location", "setOpenOnSaturday", locationId, openOnSaturday)
/// Minutes, each 0 to 240.
struct setSetupTimes { using Result = Location; std::int64_t locationId = 0; std::int64_t setupLeadMinutes = 0; std::int64_t setupMinutes = 0; };
// The range is not expressed in the types: the fields are plain 64-bit integers, and decoding does
// not compare them with the bounds above.
DZR_METHOD(setSetupTimes, "location", "setSetupTimes", locationId, setupLeadMinutes, setupMinutes)
struct setRequireInspection { using Result = Location; std::int64_t locationId = 0; bool required = false; };
DZR_METHOD(setRequireInspection, "location", "setRequireInspection", locationId, required)
struct requireSetupChecklistForCurrentUser { using Result = bool; std::int64_t locationId = 0; };
DZR_METHOD(requireSetupChecklistForCurrentUser, "location", "requireSetupChecklistForCurrentUser", locationId)
}  // namespace location

namespace lostFound {
struct forLocation { using Result = std::vector<LostFoundItem>; std::int64_t locationId = 0; bool includeResolved = false; };
DZR_METHOD(forLocation, "lostFound", "forLocation", locationId, includeResolved)
struct create { using Result = LostFoundItem; std::int64_t locationId = 0; DateTime date; std::string employeeName; std::string itemDescription; std::optional<std::string> zaal; std::optional<std::string> notes; std::optional<std::string> mNumber; };
DZR_METHOD(create, "lostFound", "create", locationId, date, employeeName, itemDescription, zaal, notes, mNumber)
struct update { using Result = LostFoundItem; std::int64_t itemId = 0; DateTime date; std::optional<std::string> zaal; std::string employeeName; std::string itemDescription; std::optional<std::string> notes; std::optional<std::string> mNumber; };
// The parameter order differs from create: there `employeeName` and `itemDescription` come before
// `zaal`, here `zaal` comes first. Since a string converts to an optional string, positional
// initialisation copied from one to the other can compile with the texts in the wrong fields.
// Decoding goes by member name and is not affected by the order.
DZR_METHOD(update, "lostFound", "update", itemId, date, zaal, employeeName, itemDescription, notes, mNumber)
struct claim { using Result = LostFoundItem; std::int64_t itemId = 0; std::string claimedByName; std::optional<std::string> claimedByContact; std::optional<std::string> pickupNote; std::optional<LostFoundStatus> expected; };
// The target status is implied by the method, so `expected` is the only status in the call. It is
// the status the caller saw before the claim, not the one it wants.
DZR_METHOD(claim, "lostFound", "claim", itemId, claimedByName, claimedByContact, pickupNote, expected)
struct pickup { using Result = LostFoundItem; std::int64_t itemId = 0; std::string pickedUpByEmployeeName; std::optional<LostFoundStatus> expected; };
DZR_METHOD(pickup, "lostFound", "pickup", itemId, pickedUpByEmployeeName, expected)
}  // namespace lostFound

namespace organization {
struct list { using Result = std::vector<Organization>; };
DZR_METHOD(list, "organization", "list")
struct create { using Result = Organization; std::string debtorNumber; std::string name; std::optional<std::string> standingMaterialsNote; };
DZR_METHOD(create, "organization", "create", debtorNumber, name, standingMaterialsNote)
struct setStandingMaterialsNote { using Result = Organization; std::int64_t organizationId = 0; std::optional<std::string> standingMaterialsNote; };
DZR_METHOD(setStandingMaterialsNote, "organization", "setStandingMaterialsNote", organizationId, standingMaterialsNote)
}  // namespace organization

namespace quickLink {
struct forCurrentUser { using Result = std::vector<QuickLink>; std::int64_t locationId = 0; };
DZR_METHOD(forCurrentUser, "quickLink", "forCurrentUser", locationId)
struct mine { using Result = std::vector<QuickLink>; };
DZR_METHOD(mine, "quickLink", "mine")
struct forRole { using Result = std::vector<QuickLink>; std::int64_t roleId = 0; };
DZR_METHOD(forRole, "quickLink", "forRole", roleId)
struct roleIdsFor { using Result = std::vector<std::int64_t>; std::int64_t quickLinkId = 0; };
DZR_METHOD(roleIdsFor, "quickLink", "roleIdsFor", quickLinkId)
struct create { using Result = QuickLink; std::vector<std::int64_t> roleIds; std::string label; std::string url; std::optional<std::string> groupLabel; };
DZR_METHOD(create, "quickLink", "create", roleIds, label, url, groupLabel)
struct createPersonal { using Result = QuickLink; std::string label; std::string url; std::optional<std::string> groupLabel; };
// Takes no role ids, unlike create. In the returned QuickLink a personal link is recognised by
// `userId` being set.
DZR_METHOD(createPersonal, "quickLink", "createPersonal", label, url, groupLabel)
struct setGroup { using Result = void; std::int64_t quickLinkId = 0; std::optional<std::string> groupLabel; };
DZR_METHOD(setGroup, "quickLink", "setGroup", quickLinkId, groupLabel)
struct setRoles { using Result = void; std::int64_t quickLinkId = 0; std::vector<std::int64_t> roleIds; };
DZR_METHOD(setRoles, "quickLink", "setRoles", quickLinkId, roleIds)
struct reorder { using Result = void; std::vector<std::int64_t> orderedIds; };
DZR_METHOD(reorder, "quickLink", "reorder", orderedIds)
struct delete_ { using Result = void; std::int64_t quickLinkId = 0; };
DZR_METHOD(delete_, "quickLink", "delete", quickLinkId)
}  // namespace quickLink

namespace realtime {
/// A live stream of change events at the location.
struct watchLocation { using Result = LocationChangeEvent; std::int64_t locationId = 0; };
// `Result` is the type of one event in the stream, not of a list of them. The isStreaming
// specialisation after the `api` namespace marks the difference; a further streaming method needs
// a specialisation of its own, or it counts as one that gives a single answer.
DZR_METHOD(watchLocation, "realtime", "watchLocation", locationId)
}  // namespace realtime

namespace roomStats {
/// At most 62 days, as booking.forLocationAndRange.
struct forLocationAndRange { using Result = RoomStats; std::int64_t locationId = 0; DateTime from; DateTime to; };
DZR_METHOD(forLocationAndRange, "roomStats", "forLocationAndRange", locationId, from, to)
}  // namespace roomStats

namespace role {
struct all { using Result = std::vector<Role>; };
DZR_METHOD(all, "role", "all")
struct forLocation { using Result = std::vector<Role>; std::int64_t locationId = 0; };
DZR_METHOD(forLocation, "role", "forLocation", locationId)
struct create { using Result = Role; std::string name; RoleScope scope{}; std::optional<std::int64_t> locationId; std::vector<std::string> permissions; };
// `locationId` belongs with scope location, as in Role, but the struct allows the combinations
// freely. A role across locations without permissions is sent as
// {"name":"Planner","scope":"crossLocation","locationId":null,"permissions":[]}.
DZR_METHOD(create, "role", "create", name, scope, locationId, permissions)
struct setPermissions { using Result = Role; std::int64_t roleId = 0; std::vector<std::string> permissions; };
DZR_METHOD(setPermissions, "role", "setPermissions", roleId, permissions)
struct setRequireSetupChecklistOverride { using Result = Role; std::int64_t roleId = 0; std::optional<bool> override; };
// `override` is only a keyword in certain positions, so it is a valid field name, and it has to
// stay as it is because it is also the JSON member name. The optional has three states: no
// override, forced on and forced off.
DZR_METHOD(setRequireSetupChecklistOverride, "role", "setRequireSetupChecklistOverride", roleId, override)
struct delete_ { using Result = void; std::int64_t roleId = 0; };
DZR_METHOD(delete_, "role", "delete", roleId)
}  // namespace role

namespace userRoleAssignment {
struct all { using Result = std::vector<UserRoleAssignment>; };
DZR_METHOD(all, "userRoleAssignment", "all")
struct forLocation { using Result = std::vector<UserRoleAssignment>; std::int64_t locationId = 0; };
DZR_METHOD(forLocation, "userRoleAssignment", "forLocation", locationId)
struct assign { using Result = UserRoleAssignment; std::int64_t userId = 0; std::int64_t roleId = 0; std::optional<std::int64_t> locationId; std::optional<DateTime> validFrom; std::optional<DateTime> validUntil; };
// Both days count, as in UserRoleAssignment, so equal values for `validFrom` and `validUntil`
// describe an assignment of one day. Either may be absent.
DZR_METHOD(assign, "userRoleAssignment", "assign", userId, roleId, locationId, validFrom, validUntil)
struct revoke { using Result = void; std::int64_t assignmentId = 0; };
DZR_METHOD(revoke, "userRoleAssignment", "revoke", assignmentId)
}  // namespace userRoleAssignment

namespace appUser {
struct list { using Result = std::vector<AppUser>; };
DZR_METHOD(list, "appUser", "list")
struct invite { using Result = AppUser; std::string name; std::string email; std::optional<std::int64_t> locationId; };
DZR_METHOD(invite, "appUser", "invite", name, email, locationId)
struct setRequireSetupChecklistOverride { using Result = AppUser; std::int64_t userId = 0; std::optional<bool> override; };
DZR_METHOD(setRequireSetupChecklistOverride, "appUser", "setRequireSetupChecklistOverride", userId, override)
struct delete_ { using Result = void; std::int64_t userId = 0; bool alsoDeleteZitadelAccount = false; };
// `alsoDeleteZitadelAccount` is a required bool: a call that omits it fails to decode and does not
// fall back to the false written in the struct. The choice is therefore stated in each call that
// gets through.
DZR_METHOD(delete_, "appUser", "delete", userId, alsoDeleteZitadelAccount)
}  // namespace appUser

}  // namespace api
// clang-format on

template <>
inline constexpr bool isStreaming<api::realtime::watchLocation> = true;

/// Every method, endpoint by endpoint in catalogue order.
using AllMethods = boost::mp11::mp_list<
    api::auth::loginWithZitadelToken, api::auth::myAccess, api::auth::bootstrapSuperadmin,
    api::arrangementRule::list, api::arrangementRule::create, api::arrangementRule::setCategory,
    api::arrangementRule::delete_, api::booking::forLocationAndDay,
    api::booking::forLocationAndRange, api::booking::search, api::booking::findByMNumber,
    api::booking::lunchQuarterOverviewFor, api::booking::multiDayBookingsFor,
    api::booking::multiDayBookingsForWeek, api::booking::weekOverviewFor,
    api::booking::setKeyStatus, api::booking::setLunchStatus, api::booking::setDinnerStatus,
    api::booking::setLunchTime, api::booking::setDinnerTime, api::booking::setSetupStatus,
    api::booking::setCleaningStatus, api::booking::setInterimTidyDone,
    api::booking::setSetupInspected,
    api::booking::setSetupChecklistItemDone, api::booking::setZaalOverride,
    api::boxAgenda::forLocation, api::boxAgenda::search, api::boxAgenda::findByBarcode,
    api::boxAgenda::create, api::boxAgenda::update, api::boxAgenda::setPlaced,
    api::boxAgenda::delete_, api::changeLog::forEntity, api::changeLog::forLocationAndDay,
    api::changeLog::importChangesForLocationAndDay, api::changeLog::markSeen,
    api::dailyReport::forLocationAndDay,
    api::dailyReport::openItemsFromPreviousReport, api::dailyReport::close,
    api::dailyReport::reopen, api::dailyReport::setSectionStatus, api::dailyReport::setItemChecked,
    api::dailyReport::setItemText, api::dailyReport::addPoint, api::dailyReport::setPointText,
    api::dailyReport::setPointDone, api::dailyReport::setPointImportant,
    api::dailyReport::setPointAssignee, api::dailyReport::deletePoint,
    api::reportSectionDefinition::forLocation, api::reportSectionDefinition::create,
    api::reportSectionDefinition::reorder, api::reportSectionDefinition::setActive,
    api::reportSectionItemDefinition::forSection, api::reportSectionItemDefinition::create,
    api::reportSectionItemDefinition::reorder, api::reportSectionItemDefinition::setActive,
    api::demoData::seedDemoData, api::demoData::removeDemoData, api::import_::importDraaiboek,
    api::import_::importKeukenlijst, api::import_::importHulpmiddelenlijst,
    api::import_::cleanupCorruptedBookings, api::import_::runs, api::location::list, api::location::listAll,
    api::location::create, api::location::rename, api::location::setActive,
    api::location::setOffersDinner, api::location::setRequireSetupChecklist,
    api::location::setOpenOnSaturday, api::location::setSetupTimes,
    api::location::setRequireInspection, api::location::requireSetupChecklistForCurrentUser,
    api::lostFound::forLocation, api::lostFound::create, api::lostFound::update,
    api::lostFound::claim, api::lostFound::pickup, api::organization::list,
    api::organization::create, api::organization::setStandingMaterialsNote,
    api::quickLink::forCurrentUser, api::quickLink::mine, api::quickLink::forRole,
    api::quickLink::roleIdsFor, api::quickLink::create, api::quickLink::createPersonal,
    api::quickLink::setGroup, api::quickLink::setRoles, api::quickLink::reorder,
    api::quickLink::delete_, api::realtime::watchLocation, api::roomStats::forLocationAndRange,
    api::role::all, api::role::forLocation,
    api::role::create, api::role::setPermissions, api::role::setRequireSetupChecklistOverride,
    api::role::delete_, api::userRoleAssignment::all, api::userRoleAssignment::forLocation,
    api::userRoleAssignment::assign, api::userRoleAssignment::revoke, api::appUser::list,
    api::appUser::invite, api::appUser::setRequireSetupChecklistOverride, api::appUser::delete_>;

/// The argument object of a call: every parameter in order, absent ones as null.
template <Method M>
std::string encodeArguments(const M& arguments) {
  // Method structs are written field by field here because encodeTo has no form for them:
  // DZR_METHOD gives them no class name, so they are not a Model. That also accounts for the two
  // differences from a model's JSON: no "__className__" member, and empty optionals are kept.
  std::string out;
  detail::TextSink sink(out);
  sink.beginObject();
  boost::mp11::mp_for_each<FieldsOf<M>>([&](auto D) {
    // The key is written without a check for an empty optional, unlike in encodeTo for models.
    // Skipping it there and not here is what keeps each parameter present in the object.
    sink.key(D.name);
    // For an empty optional encodeTo writes null, so the key just written always gets a value and
    // the JSON stays well formed.
    encodeTo(sink, arguments.*D.pointer);
  });
  sink.endObject();
  return out;
}

/// Reads the argument object of a call. A missing or mistyped required parameter fails;
/// a missing optional one is absent. Throws DecodeError.
template <Method M>
M decodeArguments(const json::value& value) {
  // if_object returns a null pointer for other kinds of value, so an array, a scalar or null ends
  // in a type error here and not inside the field loop.
  const json::object* object = value.if_object();
  if (!object) detail::throwTypeError("an object of arguments", value);
  // Fields are looked up by name, so the order of the members does not matter and members that
  // match no parameter are ignored. An error in a field carries that field's name in its path.
  return fieldsFromJson<M>(*object);
}

/// The text of a call's arguments is not a JSON object (or not JSON).
class NotAnArgumentObject : public DecodeError {
 public:
  // A subclass of its own lets a caller tell a malformed call from a bad parameter. Handlers for
  // DecodeError catch it too, so a handler for this type must come before the general one.
  NotAnArgumentObject() : DecodeError("The arguments must be a JSON object.") {}
};

/// The most JSON values (members, entries and scalars, nested ones too) in one call's arguments:
/// room for a byte list at its limit and the rest of a call. Each costs some sixteen bytes
/// parsed, whatever it weighed as text.
inline constexpr std::size_t kMaxArgumentValues = 2 * kMaxByteListLength;

namespace detail {

// Matches ByteData and an optional of it exactly, hence the std::remove_cvref_t at the places of
// use, where decltype yields a reference. A list of ByteData does not match; such a parameter
// would be read through the JSON object like any ordinary field.
template <class T>
inline constexpr bool isBytes =
    std::is_same_v<T, ByteData> || std::is_same_v<T, std::optional<ByteData>>;

/// A call's argument object read from its text without building what would cost more than the
/// text: more than kMaxArgumentValues values, or a byte member's list over kMaxByteListLength,
/// are refused as soon as they are seen; a byte member given as text stays in the call's text
/// (copied only when it holds escapes) and is an empty list in `object`.
struct ArgumentText {
  // One byte member that was given as text. `inPlace` does not own its characters, so the call's
  // text must outlive this entry.
  struct Bytes {
    std::string_view member;
    std::string_view inPlace;         // in the call's text
    std::optional<std::string> copy;  // instead, when the text held escapes
    // The view may point into this entry's own `copy`, so it must not be used after the entry is
    // moved, changed or destroyed.
    std::string_view text() const { return copy ? std::string_view(*copy) : inPlace; }
  };
  // The empty list that stands in for a byte text keeps the member present, so fieldsFromJson does
  // not report a required parameter as missing.
  json::object object;
  std::vector<Bytes> bytes;  // the last of a member given twice, as in `object`
};

/// `byteMembers` are the names of the members that hold bytes. Throws NotAnArgumentObject,
/// ByteListTooLong (its path the member) and DecodeError.
ArgumentText readArgumentText(std::string_view text, std::span<const std::string_view> byteMembers);

}  // namespace detail

/// Reads the argument object of a call from its JSON text, as decodeArguments(json::parse(text))
/// would, at the cost of what the text carries (see ArgumentText). Throws NotAnArgumentObject,
/// ByteListTooLong and DecodeError.
template <Method M>
M decodeArguments(std::string_view text) {
  // Filled from the field types, so a method gets the byte handling by declaring a ByteData
  // parameter and needs no registration. For a method without one the list stays empty. The views
  // refer to the names in the field descriptors, which have static storage.
  std::vector<std::string_view> byteMembers;
  boost::mp11::mp_for_each<FieldsOf<M>>([&](auto D) {
    // No M exists yet at this point; std::declval names one only inside decltype, where nothing is
    // evaluated.
    if constexpr (detail::isBytes<std::remove_cvref_t<decltype(std::declval<M&>().*D.pointer)>>) {
      byteMembers.push_back(D.name);
    }
  });
  // Must stay alive until the loop below has finished, because the entries in `bytes` may own the
  // unescaped text that is being decoded. The limits on values and byte lists are applied in this
  // call, before any field is read.
  const detail::ArgumentText read = detail::readArgumentText(text, byteMembers);
  // First pass: fills all ordinary parameters, and byte parameters that came as a list of numbers.
  // Those that came as text are empty for now. A missing or mistyped parameter throws here, before
  // any Base64 is decoded.
  M out = fieldsFromJson<M>(read.object);
  // Second pass, over the byte members given as text. For {"locationId":3,"bytes":"decode('AQI=',
  // 'base64')"} the first pass gives location 3 and an empty buffer; `read.bytes` holds one entry
  // for "bytes", and this loop replaces the empty buffer with the two bytes 1 and 2.
  for (const detail::ArgumentText::Bytes& bytes : read.bytes) {
    // The member name is known only at run time and the field only at compile time, so the loop
    // visits the fields and compares names to bring the two together.
    boost::mp11::mp_for_each<FieldsOf<M>>([&](auto D) {
      // Has to be decided at compile time: the lambda is instantiated for each field, and the
      // assignment below would not compile for an integer or a string.
      if constexpr (detail::isBytes<std::remove_cvref_t<decltype(out.*D.pointer)>>) {
        // Leaves the lambda for this field only; mp_for_each goes on with the next one.
        if (bytes.member != D.name) return;
        try {
          // Works for both types isBytes accepts, as a ByteData also assigns to an optional of it.
          // The bytes go straight from the text into the field, without a JSON value per byte in
          // between.
          out.*D.pointer = detail::readByteDataText(bytes.text());
        } catch (DecodeError& e) {
          // The catch in fieldsFromJson does not cover this pass, so the field name is added here
          // to give errors the same path. Catching by reference and rethrowing with a bare `throw`
          // keeps the added name and the exception's own type.
          e.prependField(D.name);
          throw;
        }
      }
    });
  }
  return out;
}

}  // namespace dzr
