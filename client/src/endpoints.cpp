// The endpoint operations: each builds the method's argument record and makes the call.

#include <utility>

#include "dzr/client/client.hpp"

namespace dzr::client {

// Strings arrive by value and are moved into the record, here and in the operations below, so a
// caller that passes a temporary causes no extra copy. The record's type is what tells one
// operation from another, which lets a single client_.call serve them all.
QFuture<AppUser> EndpointAuth::loginWithZitadelToken(std::string idToken) {
  return client_.call(api::auth::loginWithZitadelToken{std::move(idToken)});
}

// The record has no fields to fill, so a caller can't choose whose access comes back.
QFuture<MyAccess> EndpointAuth::myAccess() {
  return client_.call(api::auth::myAccess{});
}

// A QFuture<void> carries no value: the caller can learn that the call ended, but gets no user or
// role from it.
QFuture<void> EndpointAuth::bootstrapSuperadmin() {
  return client_.call(api::auth::bootstrapSuperadmin{});
}

QFuture<std::vector<ArrangementRule>> EndpointArrangementRule::list() {
  // The api:: qualification is needed. Inside this member a bare list would name the member
  // function itself, not the record.
  return client_.call(api::arrangementRule::list{});
}

QFuture<ArrangementRule> EndpointArrangementRule::create(std::string articleText,
                                                         ArrangementCategory category) {
  // Braces fill the record by position, so the order here must follow the record's own: text
  // first, then category.
  return client_.call(api::arrangementRule::create{std::move(articleText), category});
}

// The changed rule comes back as a new value in the future. Rule objects the caller already holds
// are not touched.
QFuture<ArrangementRule> EndpointArrangementRule::setCategory(std::int64_t ruleId,
                                                              ArrangementCategory category) {
  return client_.call(api::arrangementRule::setCategory{ruleId, category});
}

// delete is a C++ keyword, hence the trailing underscore on both the method and its record.
QFuture<void> EndpointArrangementRule::delete_(std::int64_t ruleId) {
  return client_.call(api::arrangementRule::delete_{ruleId});
}

// The day goes out exactly as given; it is not cut down to midnight here.
QFuture<std::vector<BookingOverview>> EndpointBooking::forLocationAndDay(std::int64_t locationId,
                                                                         DateTime day) {
  return client_.call(api::booking::forLocationAndDay{locationId, day});
}

// from and to share a type, so the compiler won't catch a swap. Keep the same order in the
// signature and in the braces.
QFuture<std::vector<BookingOverview>> EndpointBooking::forLocationAndRange(std::int64_t locationId,
                                                                           DateTime from,
                                                                           DateTime to) {
  return client_.call(api::booking::forLocationAndRange{locationId, from, to});
}

// Each of the three filters can be left out on its own. std::nullopt reaches the record as an
// absent value, while an empty query string stays a present one; the two are not merged here.
QFuture<std::vector<BookingOverview>> EndpointBooking::search(std::int64_t locationId,
                                                              std::optional<DateTime> from,
                                                              std::optional<DateTime> to,
                                                              std::optional<std::string> query) {
  return client_.call(api::booking::search{locationId, from, to, std::move(query)});
}

// There are two layers to unwrap: the future for the call and the optional for whether a booking
// came back. An empty optional is a normal result, not a failed call.
QFuture<std::optional<BookingOverview>> EndpointBooking::findByMNumber(std::int64_t locationId,
                                                                       std::string mNumber) {
  return client_.call(api::booking::findByMNumber{locationId, std::move(mNumber)});
}

QFuture<LunchQuarterOverview> EndpointBooking::lunchQuarterOverviewFor(std::int64_t locationId,
                                                                       DateTime day) {
  return client_.call(api::booking::lunchQuarterOverviewFor{locationId, day});
}

// Takes the same two arguments as forLocationAndDay. Only the record type sets this call apart,
// and with it the element type of the result.
QFuture<std::vector<MultiDayBooking>> EndpointBooking::multiDayBookingsFor(std::int64_t locationId,
                                                                           DateTime day) {
  return client_.call(api::booking::multiDayBookingsFor{locationId, day});
}

// weekStart is not moved to the first day of its week here: a Wednesday passed in is sent as that
// Wednesday.
QFuture<std::vector<WeekDoorzitter>> EndpointBooking::multiDayBookingsForWeek(
    std::int64_t locationId, DateTime weekStart) {
  return client_.call(api::booking::multiDayBookingsForWeek{locationId, weekStart});
}

// The date is not normalised to a week here, so a Monday and a Thursday of the same week make two
// different records.
QFuture<WeekOverview> EndpointBooking::weekOverviewFor(std::int64_t locationId,
                                                       DateTime anyDateInWeek) {
  return client_.call(api::booking::weekOverviewFor{locationId, anyDateInWeek});
}

// The five setters from here to setDinnerTime take a booking id but yield a ReceptionStatus, and
// the three after them yield a RoomTaskStatus. A caller that shows the whole booking has to merge
// that part in itself.
QFuture<ReceptionStatus> EndpointBooking::setKeyStatus(std::int64_t bookingId, KeyStatus status) {
  return client_.call(api::booking::setKeyStatus{bookingId, status});
}

// Shares MealStatus with setDinnerStatus, so the argument types can't tell lunch from dinner. The
// record name alone decides which one is set.
QFuture<ReceptionStatus> EndpointBooking::setLunchStatus(std::int64_t bookingId,
                                                         MealStatus status) {
  return client_.call(api::booking::setLunchStatus{bookingId, status});
}

QFuture<ReceptionStatus> EndpointBooking::setDinnerStatus(std::int64_t bookingId,
                                                          MealStatus status) {
  return client_.call(api::booking::setDinnerStatus{bookingId, status});
}

// std::nullopt does not skip the call: it is sent on as "no time", just as a real time would be.
QFuture<ReceptionStatus> EndpointBooking::setLunchTime(std::int64_t bookingId,
                                                       std::optional<DateTime> time) {
  return client_.call(api::booking::setLunchTime{bookingId, time});
}

QFuture<ReceptionStatus> EndpointBooking::setDinnerTime(std::int64_t bookingId,
                                                        std::optional<DateTime> time) {
  return client_.call(api::booking::setDinnerTime{bookingId, time});
}

QFuture<RoomTaskStatus> EndpointBooking::setSetupStatus(std::int64_t bookingId, TaskStatus status) {
  return client_.call(api::booking::setSetupStatus{bookingId, status});
}

// The signature is the same as that of setSetupStatus, so when copying one to make another, change
// the record name as well as the method name.
QFuture<RoomTaskStatus> EndpointBooking::setCleaningStatus(std::int64_t bookingId,
                                                           TaskStatus status) {
  return client_.call(api::booking::setCleaningStatus{bookingId, status});
}

// Takes the wanted state rather than toggling it, so calling twice with true builds the same
// record twice.
QFuture<RoomTaskStatus> EndpointBooking::setInterimTidyDone(std::int64_t bookingId, bool done) {
  return client_.call(api::booking::setInterimTidyDone{bookingId, done});
}

// Keyed by the checklist item's id, not the booking's. Both are std::int64_t, so the compiler
// would accept either.
QFuture<SetupChecklistItem> EndpointBooking::setSetupChecklistItemDone(std::int64_t itemId,
                                                                       bool done) {
  return client_.call(api::booking::setSetupChecklistItemDone{itemId, done});
}

// Yields the whole Booking, unlike the status setters above. An absent zaal and an empty string
// stay two different values in the record.
QFuture<Booking> EndpointBooking::setZaalOverride(std::int64_t bookingId,
                                                  std::optional<std::string> zaal) {
  return client_.call(api::booking::setZaalOverride{bookingId, std::move(zaal)});
}

QFuture<std::vector<BoxAgendaEntryOverview>> EndpointBoxAgenda::forLocation(
    std::int64_t locationId) {
  return client_.call(api::boxAgenda::forLocation{locationId});
}

// Mirrors EndpointBooking::search argument for argument, but uses the record from api::boxAgenda,
// which is what makes the results box agenda entries.
QFuture<std::vector<BoxAgendaEntryOverview>> EndpointBoxAgenda::search(
    std::int64_t locationId, std::optional<DateTime> from, std::optional<DateTime> to,
    std::optional<std::string> query) {
  return client_.call(api::boxAgenda::search{locationId, from, to, std::move(query)});
}

// The code is sent as it came, with no trimming or change of case here, so "A1" and " A1" make
// different records.
QFuture<std::optional<BoxAgendaEntryOverview>> EndpointBoxAgenda::findByBarcode(
    std::int64_t locationId, std::string code) {
  return client_.call(api::boxAgenda::findByBarcode{locationId, std::move(code)});
}

QFuture<BoxAgendaEntryOverview> EndpointBoxAgenda::create(std::int64_t locationId, DateTime date,
                                                          std::string mNumber,
                                                          std::string organizationName,
                                                          std::int64_t boxCount,
                                                          std::vector<std::string> barcodes) {
  // mNumber and organizationName are neighbouring strings, so a swap would compile. boxCount is
  // not compared with the barcodes here: a count of 3 with two barcodes is sent as just that.
  return client_.call(api::boxAgenda::create{locationId, date, std::move(mNumber),
                                             std::move(organizationName), boxCount,
                                             std::move(barcodes)});
}

// Apart from the id and the date, each field may be absent and is then forwarded as absent. There
// is no barcodes parameter, so this call can't carry a changed barcode list.
QFuture<BoxAgendaEntryOverview> EndpointBoxAgenda::update(
    std::int64_t boxAgendaEntryId, DateTime date, std::optional<std::string> mNumber,
    std::optional<std::string> organizationName, std::optional<std::int64_t> boxCount) {
  return client_.call(api::boxAgenda::update{boxAgendaEntryId, date, std::move(mNumber),
                                             std::move(organizationName), boxCount});
}

// Yields a BoxAgendaEntry, whereas create and update yield a BoxAgendaEntryOverview, so a handler
// written for those two does not fit here.
QFuture<BoxAgendaEntry> EndpointBoxAgenda::setPlaced(std::int64_t boxAgendaEntryId, bool placed) {
  return client_.call(api::boxAgenda::setPlaced{boxAgendaEntryId, placed});
}

QFuture<void> EndpointBoxAgenda::delete_(std::int64_t boxAgendaEntryId) {
  return client_.call(api::boxAgenda::delete_{boxAgendaEntryId});
}

// The id is a bare number and needs entityType beside it to say what it belongs to. The type is
// free text, so a misspelt one still compiles.
QFuture<std::vector<ChangeLogEntry>> EndpointChangeLog::forEntity(std::int64_t locationId,
                                                                  std::string entityType,
                                                                  std::int64_t entityId) {
  return client_.call(api::changeLog::forEntity{locationId, std::move(entityType), entityId});
}

// Yields a DailyReportOverview, not the DailyReport that close and reopen return.
QFuture<DailyReportOverview> EndpointDailyReport::forLocationAndDay(std::int64_t locationId,
                                                                    DateTime day) {
  return client_.call(api::dailyReport::forLocationAndDay{locationId, day});
}

// The result is a bare integer; the open items themselves are not part of it.
QFuture<std::int64_t> EndpointDailyReport::openItemsFromPreviousReport(std::int64_t locationId,
                                                                       DateTime beforeDay) {
  return client_.call(api::dailyReport::openItemsFromPreviousReport{locationId, beforeDay});
}

// Addressed by the report's id, as reopen is, and not by location and day, so the caller must
// already have that id.
QFuture<DailyReport> EndpointDailyReport::close(std::int64_t dailyReportId) {
  return client_.call(api::dailyReport::close{dailyReportId});
}

QFuture<DailyReport> EndpointDailyReport::reopen(std::int64_t dailyReportId) {
  return client_.call(api::dailyReport::reopen{dailyReportId});
}

// The section, item and point ids used from here on are all plain std::int64_t. Parameter names
// are the only hint against passing one for another.
QFuture<DailyReportSection> EndpointDailyReport::setSectionStatus(std::int64_t sectionId,
                                                                  ReportSectionStatus status) {
  return client_.call(api::dailyReport::setSectionStatus{sectionId, status});
}

QFuture<DailyReportSectionItem> EndpointDailyReport::setItemChecked(std::int64_t itemId,
                                                                    bool checked) {
  return client_.call(api::dailyReport::setItemChecked{itemId, checked});
}

// An item's text and its checked state travel in separate calls. Changing both takes two futures,
// and either can fail on its own.
QFuture<DailyReportSectionItem> EndpointDailyReport::setItemText(std::int64_t itemId,
                                                                 std::string text) {
  return client_.call(api::dailyReport::setItemText{itemId, std::move(text)});
}

// The one point operation addressed by a section id; the setters below and deletePoint take the id
// of an existing point.
QFuture<DailyReportPoint> EndpointDailyReport::addPoint(std::int64_t sectionId, std::string text) {
  return client_.call(api::dailyReport::addPoint{sectionId, std::move(text)});
}

QFuture<DailyReportPoint> EndpointDailyReport::setPointText(std::int64_t pointId,
                                                            std::string text) {
  return client_.call(api::dailyReport::setPointText{pointId, std::move(text)});
}

QFuture<DailyReportPoint> EndpointDailyReport::setPointDone(std::int64_t pointId, bool done) {
  return client_.call(api::dailyReport::setPointDone{pointId, done});
}

// Done and important are independent flags with a record each, so setting one sends nothing about
// the other.
QFuture<DailyReportPoint> EndpointDailyReport::setPointImportant(std::int64_t pointId,
                                                                 bool important) {
  return client_.call(api::dailyReport::setPointImportant{pointId, important});
}

// std::nullopt is the way to send no user. 0 is no marker for that here: it would go out as the
// user id 0.
QFuture<DailyReportPoint> EndpointDailyReport::setPointAssignee(
    std::int64_t pointId, std::optional<std::int64_t> userId) {
  return client_.call(api::dailyReport::setPointAssignee{pointId, userId});
}

QFuture<void> EndpointDailyReport::deletePoint(std::int64_t pointId) {
  return client_.call(api::dailyReport::deletePoint{pointId});
}

QFuture<std::vector<ReportSectionDefinition>> EndpointReportSectionDefinition::forLocation(
    std::int64_t locationId) {
  return client_.call(api::reportSectionDefinition::forLocation{locationId});
}

// Only a title can be given. Position and active state have calls of their own, reorder and
// setActive.
QFuture<ReportSectionDefinition> EndpointReportSectionDefinition::create(std::int64_t locationId,
                                                                         std::string title) {
  return client_.call(api::reportSectionDefinition::create{locationId, std::move(title)});
}

// The order lies in the vector itself: {7, 3, 5} is sent as 7, then 3, then 5. Nothing here sorts
// the ids or removes duplicates.
QFuture<std::vector<ReportSectionDefinition>> EndpointReportSectionDefinition::reorder(
    std::int64_t locationId, std::vector<std::int64_t> orderedIds) {
  return client_.call(api::reportSectionDefinition::reorder{locationId, std::move(orderedIds)});
}

QFuture<ReportSectionDefinition> EndpointReportSectionDefinition::setActive(
    std::int64_t sectionDefinitionId, bool active) {
  return client_.call(api::reportSectionDefinition::setActive{sectionDefinitionId, active});
}

// Takes the id of a section definition, which is not the sectionId that EndpointDailyReport uses
// for the sections of a report.
QFuture<std::vector<ReportSectionItemDefinition>> EndpointReportSectionItemDefinition::forSection(
    std::int64_t sectionDefinitionId) {
  return client_.call(api::reportSectionItemDefinition::forSection{sectionDefinitionId});
}

QFuture<ReportSectionItemDefinition> EndpointReportSectionItemDefinition::create(
    std::int64_t sectionDefinitionId, std::string label, ReportSectionItemKind kind) {
  // kind comes last, after the moved label. The record is filled in this order, which is also the
  // order of the parameters.
  return client_.call(
      api::reportSectionItemDefinition::create{sectionDefinitionId, std::move(label), kind});
}

// The first argument names the section definition and the vector holds the ids being ordered.
// Their sequence is passed on untouched.
QFuture<std::vector<ReportSectionItemDefinition>> EndpointReportSectionItemDefinition::reorder(
    std::int64_t sectionDefinitionId, std::vector<std::int64_t> orderedIds) {
  return client_.call(
      api::reportSectionItemDefinition::reorder{sectionDefinitionId, std::move(orderedIds)});
}

QFuture<ReportSectionItemDefinition> EndpointReportSectionItemDefinition::setActive(
    std::int64_t itemDefinitionId, bool active) {
  return client_.call(api::reportSectionItemDefinition::setActive{itemDefinitionId, active});
}

// Yields text, while removeDemoData yields an integer, so the two need different result handlers.
QFuture<std::string> EndpointDemoData::seedDemoData(std::int64_t locationId) {
  return client_.call(api::demoData::seedDemoData{locationId});
}

QFuture<std::int64_t> EndpointDemoData::removeDemoData(std::int64_t locationId) {
  return client_.call(api::demoData::removeDemoData{locationId});
}

// The content is taken by value and moved on, so a caller that moves its buffer in can avoid
// copying a whole file. The namespace is import_ because import has a special meaning in C++20
// modules.
QFuture<ImportResult> EndpointImport::importDraaiboek(std::int64_t locationId, ByteData bytes) {
  return client_.call(api::import_::importDraaiboek{locationId, std::move(bytes)});
}

// The three import operations take the same arguments and yield the same ImportResult. The bytes
// are not inspected here, so the method the caller picks is all that says which kind of list they
// hold.
QFuture<ImportResult> EndpointImport::importKeukenlijst(std::int64_t locationId, ByteData bytes) {
  return client_.call(api::import_::importKeukenlijst{locationId, std::move(bytes)});
}

QFuture<ImportResult> EndpointImport::importHulpmiddelenlijst(std::int64_t locationId,
                                                              ByteData bytes) {
  return client_.call(api::import_::importHulpmiddelenlijst{locationId, std::move(bytes)});
}

// The caller can't single out bookings: just the location goes in, and a bare integer comes back.
QFuture<std::int64_t> EndpointImport::cleanupCorruptedBookings(std::int64_t locationId) {
  return client_.call(api::import_::cleanupCorruptedBookings{locationId});
}

QFuture<std::vector<Location>> EndpointLocation::list() {
  return client_.call(api::location::list{});
}

// list and listAll have the same signature, so using one for the other gives no compile error,
// just a different record.
QFuture<std::vector<Location>> EndpointLocation::listAll() {
  return client_.call(api::location::listAll{});
}

QFuture<Location> EndpointLocation::create(std::string name) {
  return client_.call(api::location::create{std::move(name)});
}

QFuture<Location> EndpointLocation::rename(std::int64_t locationId, std::string name) {
  return client_.call(api::location::rename{locationId, std::move(name)});
}

// The four flag setters from here to setOpenOnSaturday send one flag each. Changing several takes
// several calls, and some may succeed while others fail.
QFuture<Location> EndpointLocation::setActive(std::int64_t locationId, bool active) {
  return client_.call(api::location::setActive{locationId, active});
}

QFuture<Location> EndpointLocation::setOffersDinner(std::int64_t locationId, bool offersDinner) {
  return client_.call(api::location::setOffersDinner{locationId, offersDinner});
}

QFuture<Location> EndpointLocation::setRequireSetupChecklist(std::int64_t locationId,
                                                             bool required) {
  return client_.call(api::location::setRequireSetupChecklist{locationId, required});
}

QFuture<Location> EndpointLocation::setOpenOnSaturday(std::int64_t locationId,
                                                      bool openOnSaturday) {
  return client_.call(api::location::setOpenOnSaturday{locationId, openOnSaturday});
}

// Unlike the setter of a similar name, this reads a value. false is an answer about the checklist,
// not a sign that the call failed.
QFuture<bool> EndpointLocation::requireSetupChecklistForCurrentUser(std::int64_t locationId) {
  return client_.call(api::location::requireSetupChecklistForCurrentUser{locationId});
}

// includeResolved is passed along in the record; the list that comes back is not filtered again
// here.
QFuture<std::vector<LostFoundItem>> EndpointLostFound::forLocation(std::int64_t locationId,
                                                                   bool includeResolved) {
  return client_.call(api::lostFound::forLocation{locationId, includeResolved});
}

QFuture<LostFoundItem> EndpointLostFound::create(std::int64_t locationId, DateTime date,
                                                 std::string employeeName,
                                                 std::string itemDescription,
                                                 std::optional<std::string> zaal,
                                                 std::optional<std::string> notes,
                                                 std::optional<std::string> mNumber) {
  // zaal, notes and mNumber have the same type, so a swap among them would compile. Check their
  // places in the braces whenever a field is added.
  return client_.call(api::lostFound::create{locationId, date, std::move(employeeName),
                                             std::move(itemDescription), std::move(zaal),
                                             std::move(notes), std::move(mNumber)});
}

// The order differs from create: zaal comes right after the date here, but after the two required
// strings there. Don't copy the argument list from one to the other.
QFuture<LostFoundItem> EndpointLostFound::update(std::int64_t itemId, DateTime date,
                                                 std::optional<std::string> zaal,
                                                 std::string employeeName,
                                                 std::string itemDescription,
                                                 std::optional<std::string> notes,
                                                 std::optional<std::string> mNumber) {
  return client_.call(api::lostFound::update{itemId, date, std::move(zaal), std::move(employeeName),
                                             std::move(itemDescription), std::move(notes),
                                             std::move(mNumber)});
}

// Only the name is required; contact and note may be absent. This method and pickup are separate
// calls, and neither checks here that the other has been made.
QFuture<LostFoundItem> EndpointLostFound::claim(std::int64_t itemId, std::string claimedByName,
                                                std::optional<std::string> claimedByContact,
                                                std::optional<std::string> pickupNote) {
  return client_.call(api::lostFound::claim{itemId, std::move(claimedByName),
                                            std::move(claimedByContact), std::move(pickupNote)});
}

QFuture<LostFoundItem> EndpointLostFound::pickup(std::int64_t itemId,
                                                 std::string pickedUpByEmployeeName) {
  return client_.call(api::lostFound::pickup{itemId, std::move(pickedUpByEmployeeName)});
}

QFuture<std::vector<Organization>> EndpointOrganization::list() {
  return client_.call(api::organization::list{});
}

// The debtor number is a string, so leading zeros survive: "00123" is sent as "00123".
QFuture<Organization> EndpointOrganization::create(
    std::string debtorNumber, std::string name, std::optional<std::string> standingMaterialsNote) {
  return client_.call(api::organization::create{std::move(debtorNumber), std::move(name),
                                                std::move(standingMaterialsNote)});
}

// The note given is sent as it stands and is not joined to an earlier one here. std::nullopt sends
// an absent note.
QFuture<Organization> EndpointOrganization::setStandingMaterialsNote(
    std::int64_t organizationId, std::optional<std::string> standingMaterialsNote) {
  return client_.call(api::organization::setStandingMaterialsNote{
      organizationId, std::move(standingMaterialsNote)});
}

// The location is an argument but the user is not, so this can't be used to ask for someone else's
// links.
QFuture<std::vector<QuickLink>> EndpointQuickLink::forCurrentUser(std::int64_t locationId) {
  return client_.call(api::quickLink::forCurrentUser{locationId});
}

QFuture<std::vector<QuickLink>> EndpointQuickLink::mine() {
  return client_.call(api::quickLink::mine{});
}

QFuture<std::vector<QuickLink>> EndpointQuickLink::forRole(std::int64_t roleId) {
  return client_.call(api::quickLink::forRole{roleId});
}

// Works the other way round from forRole: a link id goes in and role ids come out. They are bare
// ids, so showing names takes a list of roles as well.
QFuture<std::vector<std::int64_t>> EndpointQuickLink::roleIdsFor(std::int64_t quickLinkId) {
  return client_.call(api::quickLink::roleIdsFor{quickLinkId});
}

QFuture<QuickLink> EndpointQuickLink::create(std::vector<std::int64_t> roleIds, std::string label,
                                             std::string url,
                                             std::optional<std::string> groupLabel) {
  // label and url are neighbouring strings, so the compiler would accept them swapped.
  return client_.call(api::quickLink::create{std::move(roleIds), std::move(label), std::move(url),
                                             std::move(groupLabel)});
}

// Has no roleIds parameter, which is what sets it apart from create; the other three arguments are
// the same and in the same order.
QFuture<QuickLink> EndpointQuickLink::createPersonal(std::string label, std::string url,
                                                     std::optional<std::string> groupLabel) {
  return client_.call(
      api::quickLink::createPersonal{std::move(label), std::move(url), std::move(groupLabel)});
}

// The void future brings back no QuickLink, so a caller that holds one must update or reload it
// itself.
QFuture<void> EndpointQuickLink::setGroup(std::int64_t quickLinkId,
                                          std::optional<std::string> groupLabel) {
  return client_.call(api::quickLink::setGroup{quickLinkId, std::move(groupLabel)});
}

// Sends the list as given. No difference from the roles that roleIdsFor reports is worked out
// here.
QFuture<void> EndpointQuickLink::setRoles(std::int64_t quickLinkId,
                                          std::vector<std::int64_t> roleIds) {
  return client_.call(api::quickLink::setRoles{quickLinkId, std::move(roleIds)});
}

// The ids go alone, without the parent id that the reorder operations for report definitions send
// along.
QFuture<void> EndpointQuickLink::reorder(std::vector<std::int64_t> orderedIds) {
  return client_.call(api::quickLink::reorder{std::move(orderedIds)});
}

QFuture<void> EndpointQuickLink::delete_(std::int64_t quickLinkId) {
  return client_.call(api::quickLink::delete_{quickLinkId});
}

QFuture<std::vector<Role>> EndpointRole::all() {
  return client_.call(api::role::all{});
}

QFuture<std::vector<Role>> EndpointRole::forLocation(std::int64_t locationId) {
  return client_.call(api::role::forLocation{locationId});
}

// scope and locationId are not compared here: an absent location is forwarded whatever the scope
// is.
QFuture<Role> EndpointRole::create(std::string name, RoleScope scope,
                                   std::optional<std::int64_t> locationId,
                                   std::vector<std::string> permissions) {
  return client_.call(
      api::role::create{std::move(name), scope, locationId, std::move(permissions)});
}

// Permissions are plain strings, so the compiler can't spot a misspelt one.
QFuture<Role> EndpointRole::setPermissions(std::int64_t roleId,
                                           std::vector<std::string> permissions) {
  return client_.call(api::role::setPermissions{roleId, std::move(permissions)});
}

// Three states are possible: true, false and std::nullopt for no override. An optional that holds
// false still tests as true in an if, so code that reads it must look at the contained value.
QFuture<Role> EndpointRole::setRequireSetupChecklistOverride(std::int64_t roleId,
                                                             std::optional<bool> override) {
  return client_.call(api::role::setRequireSetupChecklistOverride{roleId, override});
}

QFuture<void> EndpointRole::delete_(std::int64_t roleId) {
  return client_.call(api::role::delete_{roleId});
}

QFuture<std::vector<UserRoleAssignment>> EndpointUserRoleAssignment::all() {
  return client_.call(api::userRoleAssignment::all{});
}

QFuture<std::vector<UserRoleAssignment>> EndpointUserRoleAssignment::forLocation(
    std::int64_t locationId) {
  return client_.call(api::userRoleAssignment::forLocation{locationId});
}

// userId and roleId are neighbours of the same type, as are validFrom and validUntil. assign(12,
// 3, ...) means user 12 and role 3. The optional location and dates are forwarded as absent when
// not given.
QFuture<UserRoleAssignment> EndpointUserRoleAssignment::assign(
    std::int64_t userId, std::int64_t roleId, std::optional<std::int64_t> locationId,
    std::optional<DateTime> validFrom, std::optional<DateTime> validUntil) {
  return client_.call(
      api::userRoleAssignment::assign{userId, roleId, locationId, validFrom, validUntil});
}

// Takes the id of the assignment itself, not of the user or the role.
QFuture<void> EndpointUserRoleAssignment::revoke(std::int64_t assignmentId) {
  return client_.call(api::userRoleAssignment::revoke{assignmentId});
}

QFuture<std::vector<AppUser>> EndpointAppUser::list() {
  return client_.call(api::appUser::list{});
}

// Name comes before email; both are strings, so a swap compiles.
QFuture<AppUser> EndpointAppUser::invite(std::string name, std::string email,
                                         std::optional<std::int64_t> locationId) {
  return client_.call(api::appUser::invite{std::move(name), std::move(email), locationId});
}

// The record shares its name with the one for roles. The api::appUser namespace is what makes the
// id count as a user's.
QFuture<AppUser> EndpointAppUser::setRequireSetupChecklistOverride(std::int64_t userId,
                                                                   std::optional<bool> override) {
  return client_.call(api::appUser::setRequireSetupChecklistOverride{userId, override});
}

// Keep the id first: integers and bools convert into each other, so delete_(true, 5) would compile
// and mean user 1 with the flag set.
QFuture<void> EndpointAppUser::delete_(std::int64_t userId, bool alsoDeleteZitadelAccount) {
  return client_.call(api::appUser::delete_{userId, alsoDeleteZitadelAccount});
}

// Opens a stream instead of making a single call, and so returns an object rather than a future.
// The caller owns the watch and must keep the pointer, since discarding it destroys the watch at
// once.
std::unique_ptr<LocationWatch> EndpointRealtime::watchLocation(std::int64_t locationId) {
  // Built on the heap before the stream is opened, because openStream takes it by reference.
  // Returning the unique_ptr moves just the pointer, so the watch keeps its address. If openStream
  // throws, the pointer frees it.
  auto watch = std::make_unique<LocationWatch>(locationId);
  client_.openStream(*watch, api::realtime::watchLocation{locationId});
  return watch;
}

}  // namespace dzr::client
