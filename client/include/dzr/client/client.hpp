#pragma once
// The RPC client of the application server: one endpoint object per server endpoint, each with
// one operation per server method, named as on the wire. An operation sends its arguments
// (every parameter, null when absent) and completes with the method's result or fails with a
// ClientError (errors.hpp). Methods named after C++ keywords get a trailing underscore
// (delete_, and the endpoint member import_). Any method record of the catalogue can also be
// sent directly with call() (client_core.hpp).
//
// An operation is a Call of the method's record: its parameters are the record's fields, in
// order and of their types, so they cannot differ from the protocol's; endpoints.cpp checks that
// every method of the protocol is an operation here, once, under its wire name. An operation's
// body is compiled only where it is called.
//
//   dzr::client::Client client(QUrl("https://server.example/"), keys);
//   whenDone(client.booking.setKeyStatus(17, KeyStatus::issued), page, onStatus, onError);

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <QFuture>
#include <QUrl>
#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include "dzr/client/client_core.hpp"
#include "dzr/client/errors.hpp"
#include "dzr/client/future.hpp"
#include "dzr/client/method_stream.hpp"
#include "dzr/protocol/endpoints.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::client {

/// How many leading parameters a call must give; the others (all optional) may be left out and
/// are sent absent. All of them unless a method says otherwise here.
template <Method M>
inline constexpr std::size_t kRequiredParameters = boost::mp11::mp_size<FieldsOf<M>>::value;
template <>
inline constexpr std::size_t kRequiredParameters<api::boxAgenda::update> = 2;
/// A state-setting method's last parameter, `expected` (the value the caller saw), is sent only
/// by callers that want a change of it meanwhile refused.
template <Method M>
inline constexpr std::size_t kAllButExpected = boost::mp11::mp_size<FieldsOf<M>>::value - 1;
template <>
inline constexpr std::size_t kRequiredParameters<api::booking::setKeyStatus> =
    kAllButExpected<api::booking::setKeyStatus>;
template <>
inline constexpr std::size_t kRequiredParameters<api::booking::setLunchStatus> =
    kAllButExpected<api::booking::setLunchStatus>;
template <>
inline constexpr std::size_t kRequiredParameters<api::booking::setDinnerStatus> =
    kAllButExpected<api::booking::setDinnerStatus>;
template <>
inline constexpr std::size_t kRequiredParameters<api::booking::setSetupStatus> =
    kAllButExpected<api::booking::setSetupStatus>;
template <>
inline constexpr std::size_t kRequiredParameters<api::booking::setCleaningStatus> =
    kAllButExpected<api::booking::setCleaningStatus>;
template <>
inline constexpr std::size_t kRequiredParameters<api::booking::setInterimTidyDone> =
    kAllButExpected<api::booking::setInterimTidyDone>;
template <>
inline constexpr std::size_t kRequiredParameters<api::booking::setSetupChecklistItemDone> =
    kAllButExpected<api::booking::setSetupChecklistItemDone>;
template <>
inline constexpr std::size_t kRequiredParameters<api::boxAgenda::setPlaced> =
    kAllButExpected<api::boxAgenda::setPlaced>;
template <>
inline constexpr std::size_t kRequiredParameters<api::lostFound::claim> =
    kAllButExpected<api::lostFound::claim>;
template <>
inline constexpr std::size_t kRequiredParameters<api::lostFound::pickup> =
    kAllButExpected<api::lostFound::pickup>;

template <Method M>
class Call;

namespace detail {

template <class Pointer>
struct MemberType;
template <class T, class C>
struct MemberType<T C::*> {
  using type = T;
};
template <class Field>
using FieldType = typename MemberType<std::remove_cv_t<decltype(Field::pointer)>>::type;

/// The types of a method's parameters, in order.
template <class M>
using ParameterTypes =
    boost::mp11::mp_rename<boost::mp11::mp_transform<FieldType, FieldsOf<M>>, boost::mp11::mp_list>;

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <class M, class Given, class Omitted>
class CallWith;

/// The overload of Call<M> that takes the parameters `Given` and sends `Omitted` absent.
template <class M, class... Given, class... Omitted>
class CallWith<M, boost::mp11::mp_list<Given...>, boost::mp11::mp_list<Omitted...>> {
  static_assert((kIsOptional<Omitted> && ...), "only optional parameters may be left out");

 public:
  QFuture<typename M::Result> operator()(Given... arguments) const {
    return static_cast<const Call<M>&>(*this).client().call(
        M{std::move(arguments)..., Omitted{}...});
  }
};

template <class M, class Given>
using CallGiving = CallWith<M, boost::mp11::mp_take<ParameterTypes<M>, Given>,
                            boost::mp11::mp_drop<ParameterTypes<M>, Given>>;

template <class M, class Counts>
class CallOverloads;

/// One overload for each number of parameters a call may give.
template <class M, class... Given>
class CallOverloads<M, boost::mp11::mp_list<Given...>> : public CallGiving<M, Given>... {
 public:
  using CallGiving<M, Given>::operator()...;
};

template <class M>
using CallCounts =
    boost::mp11::mp_drop_c<boost::mp11::mp_iota_c<boost::mp11::mp_size<FieldsOf<M>>::value + 1>,
                           kRequiredParameters<M>>;

}  // namespace detail

/// The operation of method M: called with M's parameters, it sends M and completes with M's
/// result.
template <Method M>
class Call : public detail::CallOverloads<M, detail::CallCounts<M>> {
 public:
  explicit Call(ClientCore& client) : client_(&client) {}
  ClientCore& client() const { return *client_; }

 private:
  ClientCore* client_;
};

/// A live stream, over the shared WebSocket.
template <>
class Call<api::realtime::watchLocation> {
 public:
  explicit Call(ClientCore& client) : client_(&client) {}
  std::unique_ptr<LocationWatch> operator()(std::int64_t locationId) const;

 private:
  ClientCore* client_;
};

/// What an endpoint's operations send through.
class Endpoint {
 public:
  explicit Endpoint(ClientCore& client) : client_(client) {}

 protected:
  ClientCore& client_;
};

// An endpoint's operations in the protocol's order, and once more in its description, which is
// what endpoints.cpp holds against the protocol's list.
// clang-format off
/// "auth"
struct EndpointAuth : Endpoint {
  using Endpoint::Endpoint;
  Call<api::auth::loginWithZitadelToken> loginWithZitadelToken{client_};
  Call<api::auth::myAccess> myAccess{client_};
  Call<api::auth::bootstrapSuperadmin> bootstrapSuperadmin{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointAuth, (), (loginWithZitadelToken, myAccess, bootstrapSuperadmin))

/// "arrangementRule"
struct EndpointArrangementRule : Endpoint {
  using Endpoint::Endpoint;
  Call<api::arrangementRule::list> list{client_};
  Call<api::arrangementRule::create> create{client_};
  Call<api::arrangementRule::setCategory> setCategory{client_};
  Call<api::arrangementRule::delete_> delete_{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointArrangementRule, (), (list, create, setCategory, delete_))

/// "booking"
struct EndpointBooking : Endpoint {
  using Endpoint::Endpoint;
  Call<api::booking::forLocationAndDay> forLocationAndDay{client_};
  Call<api::booking::forLocationAndRange> forLocationAndRange{client_};
  Call<api::booking::search> search{client_};
  Call<api::booking::findByMNumber> findByMNumber{client_};
  Call<api::booking::lunchQuarterOverviewFor> lunchQuarterOverviewFor{client_};
  Call<api::booking::multiDayBookingsFor> multiDayBookingsFor{client_};
  Call<api::booking::multiDayBookingsForWeek> multiDayBookingsForWeek{client_};
  Call<api::booking::weekOverviewFor> weekOverviewFor{client_};
  Call<api::booking::setKeyStatus> setKeyStatus{client_};
  Call<api::booking::setLunchStatus> setLunchStatus{client_};
  Call<api::booking::setDinnerStatus> setDinnerStatus{client_};
  Call<api::booking::setLunchTime> setLunchTime{client_};
  Call<api::booking::setDinnerTime> setDinnerTime{client_};
  Call<api::booking::setSetupStatus> setSetupStatus{client_};
  Call<api::booking::setCleaningStatus> setCleaningStatus{client_};
  Call<api::booking::setInterimTidyDone> setInterimTidyDone{client_};
  Call<api::booking::setSetupInspected> setSetupInspected{client_};
  Call<api::booking::setSetupChecklistItemDone> setSetupChecklistItemDone{client_};
  Call<api::booking::setZaalOverride> setZaalOverride{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointBooking, (), (forLocationAndDay, forLocationAndRange, search, findByMNumber, lunchQuarterOverviewFor, multiDayBookingsFor, multiDayBookingsForWeek, weekOverviewFor, setKeyStatus, setLunchStatus, setDinnerStatus, setLunchTime, setDinnerTime, setSetupStatus, setCleaningStatus, setInterimTidyDone, setSetupInspected, setSetupChecklistItemDone, setZaalOverride))

/// "boxAgenda"
struct EndpointBoxAgenda : Endpoint {
  using Endpoint::Endpoint;
  Call<api::boxAgenda::forLocation> forLocation{client_};
  Call<api::boxAgenda::search> search{client_};
  Call<api::boxAgenda::findByBarcode> findByBarcode{client_};
  Call<api::boxAgenda::create> create{client_};
  Call<api::boxAgenda::update> update{client_};
  Call<api::boxAgenda::setPlaced> setPlaced{client_};
  Call<api::boxAgenda::delete_> delete_{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointBoxAgenda, (), (forLocation, search, findByBarcode, create, update, setPlaced, delete_))

/// "changeLog"
struct EndpointChangeLog : Endpoint {
  using Endpoint::Endpoint;
  Call<api::changeLog::forEntity> forEntity{client_};
  Call<api::changeLog::forLocationAndDay> forLocationAndDay{client_};
  Call<api::changeLog::importChangesForLocationAndDay> importChangesForLocationAndDay{client_};
  Call<api::changeLog::markSeen> markSeen{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointChangeLog, (),
                      (forEntity, forLocationAndDay, importChangesForLocationAndDay, markSeen))

/// "dailyReport"
struct EndpointDailyReport : Endpoint {
  using Endpoint::Endpoint;
  Call<api::dailyReport::forLocationAndDay> forLocationAndDay{client_};
  Call<api::dailyReport::openItemsFromPreviousReport> openItemsFromPreviousReport{client_};
  Call<api::dailyReport::close> close{client_};
  Call<api::dailyReport::reopen> reopen{client_};
  Call<api::dailyReport::setSectionStatus> setSectionStatus{client_};
  Call<api::dailyReport::setItemChecked> setItemChecked{client_};
  Call<api::dailyReport::setItemText> setItemText{client_};
  Call<api::dailyReport::addPoint> addPoint{client_};
  Call<api::dailyReport::setPointText> setPointText{client_};
  Call<api::dailyReport::setPointDone> setPointDone{client_};
  Call<api::dailyReport::setPointImportant> setPointImportant{client_};
  Call<api::dailyReport::setPointAssignee> setPointAssignee{client_};
  Call<api::dailyReport::deletePoint> deletePoint{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointDailyReport, (), (forLocationAndDay, openItemsFromPreviousReport, close, reopen, setSectionStatus, setItemChecked, setItemText, addPoint, setPointText, setPointDone, setPointImportant, setPointAssignee, deletePoint))

/// "reportSectionDefinition"
struct EndpointReportSectionDefinition : Endpoint {
  using Endpoint::Endpoint;
  Call<api::reportSectionDefinition::forLocation> forLocation{client_};
  Call<api::reportSectionDefinition::create> create{client_};
  Call<api::reportSectionDefinition::reorder> reorder{client_};
  Call<api::reportSectionDefinition::setActive> setActive{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointReportSectionDefinition, (), (forLocation, create, reorder, setActive))

/// "reportSectionItemDefinition"
struct EndpointReportSectionItemDefinition : Endpoint {
  using Endpoint::Endpoint;
  Call<api::reportSectionItemDefinition::forSection> forSection{client_};
  Call<api::reportSectionItemDefinition::create> create{client_};
  Call<api::reportSectionItemDefinition::reorder> reorder{client_};
  Call<api::reportSectionItemDefinition::setActive> setActive{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointReportSectionItemDefinition, (), (forSection, create, reorder, setActive))

/// "demoData"
struct EndpointDemoData : Endpoint {
  using Endpoint::Endpoint;
  Call<api::demoData::seedDemoData> seedDemoData{client_};
  Call<api::demoData::removeDemoData> removeDemoData{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointDemoData, (), (seedDemoData, removeDemoData))

/// "import"
struct EndpointImport : Endpoint {
  using Endpoint::Endpoint;
  Call<api::import_::importDraaiboek> importDraaiboek{client_};
  Call<api::import_::importKeukenlijst> importKeukenlijst{client_};
  Call<api::import_::importHulpmiddelenlijst> importHulpmiddelenlijst{client_};
  Call<api::import_::cleanupCorruptedBookings> cleanupCorruptedBookings{client_};
  Call<api::import_::runs> runs{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointImport, (), (importDraaiboek, importKeukenlijst, importHulpmiddelenlijst, cleanupCorruptedBookings, runs))

/// "location"
struct EndpointLocation : Endpoint {
  using Endpoint::Endpoint;
  Call<api::location::list> list{client_};
  Call<api::location::listAll> listAll{client_};
  Call<api::location::create> create{client_};
  Call<api::location::rename> rename{client_};
  Call<api::location::setActive> setActive{client_};
  Call<api::location::setOffersDinner> setOffersDinner{client_};
  Call<api::location::setRequireSetupChecklist> setRequireSetupChecklist{client_};
  Call<api::location::setOpenOnSaturday> setOpenOnSaturday{client_};
  Call<api::location::setSetupTimes> setSetupTimes{client_};
  Call<api::location::setRequireInspection> setRequireInspection{client_};
  Call<api::location::requireSetupChecklistForCurrentUser> requireSetupChecklistForCurrentUser{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointLocation, (), (list, listAll, create, rename, setActive, setOffersDinner, setRequireSetupChecklist, setOpenOnSaturday, setSetupTimes, setRequireInspection, requireSetupChecklistForCurrentUser))

/// "lostFound"
struct EndpointLostFound : Endpoint {
  using Endpoint::Endpoint;
  Call<api::lostFound::forLocation> forLocation{client_};
  Call<api::lostFound::create> create{client_};
  Call<api::lostFound::update> update{client_};
  Call<api::lostFound::claim> claim{client_};
  Call<api::lostFound::pickup> pickup{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointLostFound, (), (forLocation, create, update, claim, pickup))

/// "organization"
struct EndpointOrganization : Endpoint {
  using Endpoint::Endpoint;
  Call<api::organization::list> list{client_};
  Call<api::organization::create> create{client_};
  Call<api::organization::setStandingMaterialsNote> setStandingMaterialsNote{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointOrganization, (), (list, create, setStandingMaterialsNote))

/// "quickLink"
struct EndpointQuickLink : Endpoint {
  using Endpoint::Endpoint;
  Call<api::quickLink::forCurrentUser> forCurrentUser{client_};
  Call<api::quickLink::mine> mine{client_};
  Call<api::quickLink::forRole> forRole{client_};
  Call<api::quickLink::roleIdsFor> roleIdsFor{client_};
  Call<api::quickLink::create> create{client_};
  Call<api::quickLink::createPersonal> createPersonal{client_};
  Call<api::quickLink::setGroup> setGroup{client_};
  Call<api::quickLink::setRoles> setRoles{client_};
  Call<api::quickLink::reorder> reorder{client_};
  Call<api::quickLink::delete_> delete_{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointQuickLink, (), (forCurrentUser, mine, forRole, roleIdsFor, create, createPersonal, setGroup, setRoles, reorder, delete_))

/// "realtime": live streams over the shared WebSocket.
struct EndpointRealtime : Endpoint {
  using Endpoint::Endpoint;
  /// The change events of a location, for as long as the returned watch lives. The watch is
  /// returned at once and opens in the background; failures arrive as its ended() signal.
  /// Destroying it (or cancel()) closes the stream. To hand it to a Qt parent, release() it.
  Call<api::realtime::watchLocation> watchLocation{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointRealtime, (), (watchLocation))

/// "roomStats"
struct EndpointRoomStats : Endpoint {
  using Endpoint::Endpoint;
  Call<api::roomStats::forLocationAndRange> forLocationAndRange{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointRoomStats, (), (forLocationAndRange))

/// "role"
struct EndpointRole : Endpoint {
  using Endpoint::Endpoint;
  Call<api::role::all> all{client_};
  Call<api::role::forLocation> forLocation{client_};
  Call<api::role::create> create{client_};
  Call<api::role::setPermissions> setPermissions{client_};
  Call<api::role::setRequireSetupChecklistOverride> setRequireSetupChecklistOverride{client_};
  Call<api::role::delete_> delete_{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointRole, (), (all, forLocation, create, setPermissions, setRequireSetupChecklistOverride, delete_))

/// "userRoleAssignment"
struct EndpointUserRoleAssignment : Endpoint {
  using Endpoint::Endpoint;
  Call<api::userRoleAssignment::all> all{client_};
  Call<api::userRoleAssignment::forLocation> forLocation{client_};
  Call<api::userRoleAssignment::assign> assign{client_};
  Call<api::userRoleAssignment::revoke> revoke{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointUserRoleAssignment, (), (all, forLocation, assign, revoke))

/// "appUser"
struct EndpointAppUser : Endpoint {
  using Endpoint::Endpoint;
  Call<api::appUser::list> list{client_};
  Call<api::appUser::invite> invite{client_};
  Call<api::appUser::setRequireSetupChecklistOverride> setRequireSetupChecklistOverride{client_};
  Call<api::appUser::delete_> delete_{client_};
};
BOOST_DESCRIBE_STRUCT(EndpointAppUser, (), (list, invite, setRequireSetupChecklistOverride, delete_))
// clang-format on

class Client : public ClientCore {
 public:
  // The key provider is shared, so the caller can keep its own pointer to it, and it may be left
  // out. explicit prevents a bare QUrl from turning into a Client unnoticed.
  explicit Client(const QUrl& baseUrl, std::shared_ptr<AuthenticationKeyProvider> keys = nullptr,
                  ClientOptions options = {})
      : ClientCore(baseUrl, std::move(keys), options) {}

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
  EndpointRoomStats roomStats{*this};
  EndpointRole role{*this};
  EndpointUserRoleAssignment userRoleAssignment{*this};
  EndpointAppUser appUser{*this};
};

BOOST_DESCRIBE_STRUCT(Client, (),
                      (auth, arrangementRule, booking, boxAgenda, changeLog, dailyReport,
                       reportSectionDefinition, reportSectionItemDefinition, demoData, import_,
                       location, lostFound, organization, quickLink, realtime, roomStats, role,
                       userRoleAssignment, appUser))

}  // namespace dzr::client
