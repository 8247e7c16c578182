/*
 * Gives typed access to the server's operations through small endpoint objects that hold nothing
 * but a reference to one ClientCore. Client is that ClientCore and also owns the endpoints,
 * handing each a reference to itself during construction, so they all work with the same core.
 * Calls take their arguments by value, so a caller's strings and vectors may go away once the call
 * returns, and the outcome arrives through a QFuture. watchLocation is the exception: it hands
 * back an object whose lifetime is that of the stream. Record ids are plain 64-bit integers, so
 * passing the wrong kind of id still compiles.
 */
#pragma once
// The RPC client of the application server: one endpoint object per server endpoint, each with
// one operation per server method, named as on the wire. An operation sends its arguments
// (every parameter, null when absent) and completes with the method's result or fails with a
// ClientError (errors.hpp). Methods named after C++ keywords get a trailing underscore
// (delete_, and the endpoint member import_). Any method record of the catalogue can also be
// sent directly with call() (client_core.hpp).
//
// The operations are defined out of line (endpoints.cpp): defining them here would make every
// file that includes this header compile the JSON reading of every result type.
//
//   dzr::client::Client client(QUrl("https://server.example/"), keys);
//   whenDone(client.booking.setKeyStatus(17, KeyStatus::issued), page, onStatus, onError);

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QFuture>
#include <QUrl>

#include "dzr/client/client_core.hpp"
#include "dzr/client/errors.hpp"
#include "dzr/client/future.hpp"
#include "dzr/client/method_stream.hpp"
#include "dzr/protocol/endpoints.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::client {

/// "auth"
class EndpointAuth {
 public:
  explicit EndpointAuth(ClientCore& client) : client_(client) {}

  QFuture<AppUser> loginWithZitadelToken(std::string idToken);
  // Neither this call nor bootstrapSuperadmin names a user, so whom they concern cannot be chosen
  // through an argument.
  QFuture<MyAccess> myAccess();
  // A QFuture<void> carries no value: success is finishing without a ClientError, here and in the
  // other void operations.
  QFuture<void> bootstrapSuperadmin();

 private:
  // Being a reference, it is always bound and cannot be pointed at another client later. The
  // endpoint, or a copy of it, must not outlive the client it was built with.
  ClientCore& client_;
};

/// "arrangementRule"
class EndpointArrangementRule {
 public:
  explicit EndpointArrangementRule(ClientCore& client) : client_(client) {}

  QFuture<std::vector<ArrangementRule>> list();
  QFuture<ArrangementRule> create(std::string articleText, ArrangementCategory category);
  // Only the category of an existing rule can be changed through this endpoint; a different
  // articleText takes delete_ and create, which means a new record.
  QFuture<ArrangementRule> setCategory(std::int64_t ruleId, ArrangementCategory category);
  QFuture<void> delete_(std::int64_t ruleId);

 private:
  ClientCore& client_;
};

/// "booking"
class EndpointBooking {
 public:
  explicit EndpointBooking(ClientCore& client) : client_(client) {}

  QFuture<std::vector<BookingOverview>> forLocationAndDay(std::int64_t locationId, DateTime day);
  // from comes before to and both are DateTime, so exchanged arguments compile without a warning.
  QFuture<std::vector<BookingOverview>> forLocationAndRange(std::int64_t locationId, DateTime from,
                                                            DateTime to);
  // The filters have no defaults, so a caller spells out each one it leaves open: search(3,
  // std::nullopt, std::nullopt, "abc") sends null for both dates and only the text as a filter.
  QFuture<std::vector<BookingOverview>> search(std::int64_t locationId,
                                               std::optional<DateTime> from,
                                               std::optional<DateTime> to,
                                               std::optional<std::string> query);
  // An empty optional is a completed call, not a ClientError, so check for a value before using
  // the result.
  QFuture<std::optional<BookingOverview>> findByMNumber(std::int64_t locationId,
                                                        std::string mNumber);
  QFuture<LunchQuarterOverview> lunchQuarterOverviewFor(std::int64_t locationId, DateTime day);
  QFuture<std::vector<MultiDayBooking>> multiDayBookingsFor(std::int64_t locationId, DateTime day);
  // The two week calls ask for different dates: this one wants the start of the week, while
  // weekOverviewFor takes any date in it. A date that suits the second may be wrong here.
  QFuture<std::vector<WeekDoorzitter>> multiDayBookingsForWeek(std::int64_t locationId,
                                                               DateTime weekStart);
  QFuture<WeekOverview> weekOverviewFor(std::int64_t locationId, DateTime anyDateInWeek);
  // The reception setters take a booking id but complete with a ReceptionStatus, so a screen that
  // shows a BookingOverview has to merge the answer into it or load the overview again.
  QFuture<ReceptionStatus> setKeyStatus(std::int64_t bookingId, KeyStatus status);
  QFuture<ReceptionStatus> setLunchStatus(std::int64_t bookingId, MealStatus status);
  QFuture<ReceptionStatus> setDinnerStatus(std::int64_t bookingId, MealStatus status);
  // std::nullopt is how a caller passes no time at all; it goes out as null rather than being left
  // out of the call.
  QFuture<ReceptionStatus> setLunchTime(std::int64_t bookingId, std::optional<DateTime> time);
  QFuture<ReceptionStatus> setDinnerTime(std::int64_t bookingId, std::optional<DateTime> time);
  // The setup, cleaning and interim tidy setters share RoomTaskStatus as their result, separate
  // from the ReceptionStatus of the key and meal setters above.
  QFuture<RoomTaskStatus> setSetupStatus(std::int64_t bookingId, TaskStatus status);
  QFuture<RoomTaskStatus> setCleaningStatus(std::int64_t bookingId, TaskStatus status);
  QFuture<RoomTaskStatus> setInterimTidyDone(std::int64_t bookingId, bool done);
  // Takes the id of the checklist item, not of the booking, unlike the setters around it.
  QFuture<SetupChecklistItem> setSetupChecklistItemDone(std::int64_t itemId, bool done);
  // Completes with a Booking, not with one of the status records. Passing std::nullopt sends null
  // in place of a room text.
  QFuture<Booking> setZaalOverride(std::int64_t bookingId, std::optional<std::string> zaal);

 private:
  ClientCore& client_;
};

/// "boxAgenda"
class EndpointBoxAgenda {
 public:
  explicit EndpointBoxAgenda(ClientCore& client) : client_(client) {}

  QFuture<std::vector<BoxAgendaEntryOverview>> forLocation(std::int64_t locationId);
  QFuture<std::vector<BoxAgendaEntryOverview>> search(std::int64_t locationId,
                                                      std::optional<DateTime> from,
                                                      std::optional<DateTime> to,
                                                      std::optional<std::string> query);
  QFuture<std::optional<BoxAgendaEntryOverview>> findByBarcode(std::int64_t locationId,
                                                               std::string code);
  // barcodes can be given only here, since update has no parameter for them.
  QFuture<BoxAgendaEntryOverview> create(std::int64_t locationId, DateTime date,
                                         std::string mNumber, std::string organizationName,
                                         std::int64_t boxCount, std::vector<std::string> barcodes);
  // The date is required even when only another field changes. Defaults apply from the end, so a
  // new count alone needs the middle ones written out: update(5, day, std::nullopt, std::nullopt,
  // 3). The short form update(5, day) still sends all three remaining parameters, as null.
  QFuture<BoxAgendaEntryOverview> update(std::int64_t boxAgendaEntryId, DateTime date,
                                         std::optional<std::string> mNumber = std::nullopt,
                                         std::optional<std::string> organizationName = std::nullopt,
                                         std::optional<std::int64_t> boxCount = std::nullopt);
  // Completes with a BoxAgendaEntry, whereas create and update give a BoxAgendaEntryOverview, so
  // the result cannot directly replace an item in a list from forLocation.
  QFuture<BoxAgendaEntry> setPlaced(std::int64_t boxAgendaEntryId, bool placed);
  QFuture<void> delete_(std::int64_t boxAgendaEntryId);

 private:
  ClientCore& client_;
};

/// "changeLog"
class EndpointChangeLog {
 public:
  explicit EndpointChangeLog(ClientCore& client) : client_(client) {}

  // entityType is free text rather than an enum, so a misspelled type compiles. entityId has
  // meaning only together with it: 17 may be the id of one record in one table and of another
  // elsewhere.
  QFuture<std::vector<ChangeLogEntry>> forEntity(std::int64_t locationId, std::string entityType,
                                                 std::int64_t entityId);

 private:
  ClientCore& client_;
};

/// "dailyReport"
class EndpointDailyReport {
 public:
  explicit EndpointDailyReport(ClientCore& client) : client_(client) {}

  QFuture<DailyReportOverview> forLocationAndDay(std::int64_t locationId, DateTime day);
  // Completes with a number only; the open items themselves are not part of the answer.
  QFuture<std::int64_t> openItemsFromPreviousReport(std::int64_t locationId, DateTime beforeDay);
  QFuture<DailyReport> close(std::int64_t dailyReportId);
  QFuture<DailyReport> reopen(std::int64_t dailyReportId);
  // From here on the ids belong to different levels of the report: section, item and point. Items
  // can only be changed, while points can also be added and deleted.
  QFuture<DailyReportSection> setSectionStatus(std::int64_t sectionId, ReportSectionStatus status);
  QFuture<DailyReportSectionItem> setItemChecked(std::int64_t itemId, bool checked);
  QFuture<DailyReportSectionItem> setItemText(std::int64_t itemId, std::string text);
  // Takes the section's id; the setters that follow need the id of the point itself.
  QFuture<DailyReportPoint> addPoint(std::int64_t sectionId, std::string text);
  QFuture<DailyReportPoint> setPointText(std::int64_t pointId, std::string text);
  QFuture<DailyReportPoint> setPointDone(std::int64_t pointId, bool done);
  QFuture<DailyReportPoint> setPointImportant(std::int64_t pointId, bool important);
  // std::nullopt passes no user, which makes it the value for a point without an assignee.
  QFuture<DailyReportPoint> setPointAssignee(std::int64_t pointId,
                                             std::optional<std::int64_t> userId);
  QFuture<void> deletePoint(std::int64_t pointId);

 private:
  ClientCore& client_;
};

/// "reportSectionDefinition"
class EndpointReportSectionDefinition {
 public:
  explicit EndpointReportSectionDefinition(ClientCore& client) : client_(client) {}

  QFuture<std::vector<ReportSectionDefinition>> forLocation(std::int64_t locationId);
  QFuture<ReportSectionDefinition> create(std::int64_t locationId, std::string title);
  // The sequence of the vector is the only order information sent: {7, 3, 5} names 7 first. The
  // answer is a list again, so a caller can redraw from it without a second request.
  QFuture<std::vector<ReportSectionDefinition>> reorder(std::int64_t locationId,
                                                        std::vector<std::int64_t> orderedIds);
  // This endpoint has no delete; a definition is taken out of use by passing false here.
  QFuture<ReportSectionDefinition> setActive(std::int64_t sectionDefinitionId, bool active);

 private:
  ClientCore& client_;
};

/// "reportSectionItemDefinition"
class EndpointReportSectionItemDefinition {
 public:
  explicit EndpointReportSectionItemDefinition(ClientCore& client) : client_(client) {}

  QFuture<std::vector<ReportSectionItemDefinition>> forSection(std::int64_t sectionDefinitionId);
  // label and kind can be given only at creation, as no operation here changes them afterwards.
  // The parent is a section definition, not a location.
  QFuture<ReportSectionItemDefinition> create(std::int64_t sectionDefinitionId, std::string label,
                                              ReportSectionItemKind kind);
  QFuture<std::vector<ReportSectionItemDefinition>> reorder(std::int64_t sectionDefinitionId,
                                                            std::vector<std::int64_t> orderedIds);
  QFuture<ReportSectionItemDefinition> setActive(std::int64_t itemDefinitionId, bool active);

 private:
  ClientCore& client_;
};

/// "demoData"
class EndpointDemoData {
 public:
  explicit EndpointDemoData(ClientCore& client) : client_(client) {}

  // The two results differ in kind: seeding completes with a text, removing with a number.
  QFuture<std::string> seedDemoData(std::int64_t locationId);
  QFuture<std::int64_t> removeDemoData(std::int64_t locationId);

 private:
  ClientCore& client_;
};

/// "import"
class EndpointImport {
 public:
  explicit EndpointImport(ClientCore& client) : client_(client) {}

  // The three imports have identical signatures, so the choice of method alone tells the server
  // what the bytes contain, and a mix-up compiles. bytes is taken by value; a caller that no
  // longer needs the file can move it in.
  QFuture<ImportResult> importDraaiboek(std::int64_t locationId, ByteData bytes);
  QFuture<ImportResult> importKeukenlijst(std::int64_t locationId, ByteData bytes);
  QFuture<ImportResult> importHulpmiddelenlijst(std::int64_t locationId, ByteData bytes);
  QFuture<std::int64_t> cleanupCorruptedBookings(std::int64_t locationId);

 private:
  ClientCore& client_;
};

/// "location"
class EndpointLocation {
 public:
  explicit EndpointLocation(ClientCore& client) : client_(client) {}

  QFuture<std::vector<Location>> list();
  QFuture<std::vector<Location>> listAll();
  // Only the name can be given here. The other settings each need a call of their own with the
  // location's id.
  QFuture<Location> create(std::string name);
  QFuture<Location> rename(std::int64_t locationId, std::string name);
  QFuture<Location> setActive(std::int64_t locationId, bool active);
  QFuture<Location> setOffersDinner(std::int64_t locationId, bool offersDinner);
  QFuture<Location> setRequireSetupChecklist(std::int64_t locationId, bool required);
  QFuture<Location> setOpenOnSaturday(std::int64_t locationId, bool openOnSaturday);
  // Reads a value for the signed-in user instead of setting one. Overrides for a role or a user
  // are set through the role and appUser endpoints.
  QFuture<bool> requireSetupChecklistForCurrentUser(std::int64_t locationId);

 private:
  ClientCore& client_;
};

/// "lostFound"
class EndpointLostFound {
 public:
  explicit EndpointLostFound(ClientCore& client) : client_(client) {}

  QFuture<std::vector<LostFoundItem>> forLocation(std::int64_t locationId, bool includeResolved);
  QFuture<LostFoundItem> create(std::int64_t locationId, DateTime date, std::string employeeName,
                                std::string itemDescription, std::optional<std::string> zaal,
                                std::optional<std::string> notes,
                                std::optional<std::string> mNumber);
  QFuture<LostFoundItem> update(std::int64_t itemId, DateTime date, std::optional<std::string> zaal,
                                std::string employeeName, std::string itemDescription,
                                std::optional<std::string> notes,
                                std::optional<std::string> mNumber);
  // Contact and note are optional but have no defaults, so std::nullopt must be written out for
  // each.
  QFuture<LostFoundItem> claim(std::int64_t itemId, std::string claimedByName,
                               std::optional<std::string> claimedByContact,
                               std::optional<std::string> pickupNote);
  QFuture<LostFoundItem> pickup(std::int64_t itemId, std::string pickedUpByEmployeeName);

 private:
  ClientCore& client_;
};

/// "organization"
class EndpointOrganization {
 public:
  explicit EndpointOrganization(ClientCore& client) : client_(client) {}

  QFuture<std::vector<Organization>> list();
  QFuture<Organization> create(std::string debtorNumber, std::string name,
                               std::optional<std::string> standingMaterialsNote);
  // Takes the organization's id, not the debtorNumber given at creation. std::nullopt sends null
  // instead of a note.
  QFuture<Organization> setStandingMaterialsNote(std::int64_t organizationId,
                                                 std::optional<std::string> standingMaterialsNote);

 private:
  ClientCore& client_;
};

/// "quickLink"
class EndpointQuickLink {
 public:
  explicit EndpointQuickLink(ClientCore& client) : client_(client) {}

  QFuture<std::vector<QuickLink>> forCurrentUser(std::int64_t locationId);
  QFuture<std::vector<QuickLink>> mine();
  QFuture<std::vector<QuickLink>> forRole(std::int64_t roleId);
  // Completes with the same type that setRoles takes, so a caller can read the list, change it and
  // send it back.
  QFuture<std::vector<std::int64_t>> roleIdsFor(std::int64_t quickLinkId);
  QFuture<QuickLink> create(std::vector<std::int64_t> roleIds, std::string label, std::string url,
                            std::optional<std::string> groupLabel);
  // Has no role list, which is what sets it apart from create.
  QFuture<QuickLink> createPersonal(std::string label, std::string url,
                                    std::optional<std::string> groupLabel);
  QFuture<void> setGroup(std::int64_t quickLinkId, std::optional<std::string> groupLabel);
  QFuture<void> setRoles(std::int64_t quickLinkId, std::vector<std::int64_t> roleIds);
  // Unlike the reorder operations of the report definitions, this one completes without a list, so
  // a caller that wants the stored order has to load it again.
  QFuture<void> reorder(std::vector<std::int64_t> orderedIds);
  QFuture<void> delete_(std::int64_t quickLinkId);

 private:
  ClientCore& client_;
};

/// "realtime": live streams over the shared WebSocket.
class EndpointRealtime {
 public:
  explicit EndpointRealtime(ClientCore& client) : client_(client) {}

  /// The change events of a location, for as long as the returned watch lives. The watch is
  /// returned at once and opens in the background; failures arrive as its ended() signal.
  /// Destroying it (or cancel()) closes the stream. To hand it to a Qt parent, release() it.
  std::unique_ptr<LocationWatch> watchLocation(std::int64_t locationId);

 private:
  ClientCore& client_;
};

/// "role"
class EndpointRole {
 public:
  explicit EndpointRole(ClientCore& client) : client_(client) {}

  QFuture<std::vector<Role>> all();
  QFuture<std::vector<Role>> forLocation(std::int64_t locationId);
  // scope and locationId are separate parameters, and nothing in the signature ties them together;
  // the caller has to keep them consistent.
  QFuture<Role> create(std::string name, RoleScope scope, std::optional<std::int64_t> locationId,
                       std::vector<std::string> permissions);
  QFuture<Role> setPermissions(std::int64_t roleId, std::vector<std::string> permissions);
  // The value has three states: true, false and std::nullopt, which is sent as null. Passing false
  // is therefore not the same as passing no override. The word override is reserved only in
  // certain positions in C++, so it needs no trailing underscore.
  QFuture<Role> setRequireSetupChecklistOverride(std::int64_t roleId, std::optional<bool> override);
  QFuture<void> delete_(std::int64_t roleId);

 private:
  ClientCore& client_;
};

/// "userRoleAssignment"
class EndpointUserRoleAssignment {
 public:
  explicit EndpointUserRoleAssignment(ClientCore& client) : client_(client) {}

  QFuture<std::vector<UserRoleAssignment>> all();
  QFuture<std::vector<UserRoleAssignment>> forLocation(std::int64_t locationId);
  // Each call assigns one role. The two dates are adjacent and of the same type, so exchanging
  // them compiles; std::nullopt leaves that side without a date. No operation changes an existing
  // assignment, so a new period takes revoke and assign.
  QFuture<UserRoleAssignment> assign(std::int64_t userId, std::int64_t roleId,
                                     std::optional<std::int64_t> locationId,
                                     std::optional<DateTime> validFrom,
                                     std::optional<DateTime> validUntil);
  // Needs the id of the assignment, not that of the user or the role.
  QFuture<void> revoke(std::int64_t assignmentId);

 private:
  ClientCore& client_;
};

/// "appUser"
class EndpointAppUser {
 public:
  explicit EndpointAppUser(ClientCore& client) : client_(client) {}

  QFuture<std::vector<AppUser>> list();
  QFuture<AppUser> invite(std::string name, std::string email,
                          std::optional<std::int64_t> locationId);
  QFuture<AppUser> setRequireSetupChecklistOverride(std::int64_t userId,
                                                    std::optional<bool> override);
  // The flag has no default, so each caller has to decide about the Zitadel account explicitly.
  QFuture<void> delete_(std::int64_t userId, bool alsoDeleteZitadelAccount);

 private:
  ClientCore& client_;
};

// The base class is constructed before the members, so the ClientCore part already exists when the
// endpoints take their reference to it. Keep the Client alive as long as its endpoints are in use.
class Client : public ClientCore {
 public:
  // The key provider is shared, so the caller can keep its own pointer to it, and it may be left
  // out. explicit prevents a bare QUrl from turning into a Client unnoticed.
  explicit Client(const QUrl& baseUrl, std::shared_ptr<AuthenticationKeyProvider> keys = nullptr,
                  ClientOptions options = {})
      : ClientCore(baseUrl, std::move(keys), options) {}

  // The endpoint constructors only store the reference, so the order of these members does not
  // matter. A new endpoint class needs a member here to be reachable through Client.
  EndpointAuth auth{*this};
  EndpointArrangementRule arrangementRule{*this};
  EndpointBooking booking{*this};
  EndpointBoxAgenda boxAgenda{*this};
  EndpointChangeLog changeLog{*this};
  EndpointDailyReport dailyReport{*this};
  EndpointReportSectionDefinition reportSectionDefinition{*this};
  EndpointReportSectionItemDefinition reportSectionItemDefinition{*this};
  EndpointDemoData demoData{*this};
  EndpointImport import_{*this};
  EndpointLocation location{*this};
  EndpointLostFound lostFound{*this};
  EndpointOrganization organization{*this};
  EndpointQuickLink quickLink{*this};
  EndpointRealtime realtime{*this};
  EndpointRole role{*this};
  EndpointUserRoleAssignment userRoleAssignment{*this};
  EndpointAppUser appUser{*this};
};

}  // namespace dzr::client
