#pragma once
// The load cycle of every location-bound screen, written once.
//
// A screen's view-model derives from LocationBoundModel and says only what it loads for a
// location (fetch) and how to forget it (clearData). The base does the rest:
//  - it loads the active locations, takes the screen's location (resolveSelectedLocation) and
//    makes it the process-wide selected location;
//  - it stores locations, location and the screen's data in one step, so nothing half-loaded
//    is ever shown (the face turns to NoLocations when the server lists none);
//  - it follows the selected location: when another screen or the user menu picks one, it
//    switches and reloads silently (fetching the locations again when it did not know that one);
//  - it holds one live stream (realtime.watchLocation) of its location and reloads silently on
//    every change event. A stream that ended stays dead until the location changes;
//  - a page that keeps its loads offline (keepOffline, and cached() in place of commitWith)
//    stores each successful load in the user's sealed page cache. When the server cannot be
//    reached it keeps what it shows, or shows the cached load, with the offline banner
//    (offlineText) instead of the error face, and tries again with a growing pause until a
//    load succeeds; a live stream that fails is reopened the same way;
//  - it follows the user's rights: when they change (AppGlobals::currentAccessChanged), or the
//    server ends the stream with its refusal, it reloads silently and leaves a location the
//    server no longer lists for another one, or the empty state. A refused stream and every
//    change event also ask the shell to check the rights (AppGlobals::checkAccess).
//
//   class ZalenModel : public LocationBoundModel {
//     QFuture<Commit> fetch(const Location& location) override {
//       return commitWith(client().booking.forLocationAndDay(*location.id, todayAsUtc()),
//                         [this](std::vector<BookingOverview> rows) {
//                         bookings_.reset(std::move(rows)); });
//     }
//     void clearData() override { bookings_.reset({}); }
//     RecordListModel<BookingOverview> bookings_{…roles…};
//   };

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QFuture>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariant>
#include <boost/json.hpp>

#include "common/page_view_model.hpp"
#include "dzr/client/client.hpp"
#include "dzr/protocol/codec.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::app {
class AppGlobals;
}

namespace dzr::location {

/// The server could not be reached at all (as opposed to answering with a refusal).
bool serverUnreachable(const std::exception_ptr& error);

/// A cached answer's name for a page that shows a chosen day: "report@<day>".
inline std::string ofDay(const char* name, DateTime day) {
  return std::string(name) + '@' + std::to_string(day.time_since_epoch().count());
}

/// The locations as the location chips take them: [{ id, name }], in the given order.
QVariantList locationChipValues(const std::vector<Location>& locations);

class LocationBoundModel : public app::PageViewModel, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  QML_UNCREATABLE("LocationBoundModel is the base of the location-bound view-models")
  /// The active locations as [{ id, name }], in the server's order.
  Q_PROPERTY(QVariantList locations READ locationsValue NOTIFY locationChanged)
  /// The id of the shown location; null without one.
  Q_PROPERTY(QVariant locationId READ locationIdValue NOTIFY locationChanged)
  Q_PROPERTY(QString locationName READ locationName NOTIFY locationChanged)
  /// There is no location at all: the screen shows its empty state.
  Q_PROPERTY(bool noLocations READ noLocations NOTIFY locationChanged)
  /// Two or more locations: the row of location chips heads the screen.
  Q_PROPERTY(bool showLocationChips READ showLocationChips NOTIFY locationChanged)
  /// The server cannot be reached: the page shows its last load.
  Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
  /// "Offline — bijgewerkt om HH:MM" (the time of the load shown), with " · Log opnieuw in om
  /// te versturen" once the sign-in has run out; empty while online.
  Q_PROPERTY(QString offlineText READ offlineText NOTIFY offlineChanged)
  /// The process's rule (AppGlobals::readOnly and its readOnlyText, signInNeeded) for the page's
  /// fields and the buttons that create records.
  Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged)
  Q_PROPERTY(QString readOnlyText READ readOnlyText NOTIFY readOnlyChanged)
  Q_PROPERTY(bool signInNeeded READ signInNeeded NOTIFY readOnlyChanged)

 public:
  ~LocationBoundModel() override;

  /// The first visible load, then following the selected location. QML starts the model when
  /// it is complete; C++ calls start() once.
  void start();
  /// A visible load.
  void reload() override { load(false); }
  /// The screen's own location picker: shows `id` at once, publishes it and loads visibly.
  Q_INVOKABLE void chooseLocation(qint64 id);

  const std::vector<Location>& locations() const { return locations_; }
  const std::optional<Location>& location() const { return location_; }
  /// The location whose live stream this screen holds.
  std::optional<std::int64_t> watchedLocationId() const { return watchedLocationId_; }
  /// The live stream, null without one (also when it has ended: it is not reopened).
  const client::LocationWatch* watch() const { return watch_.get(); }

  QVariantList locationsValue() const;
  QVariant locationIdValue() const;
  QString locationName() const;
  bool noLocations() const { return stored_ && !location_; }
  bool showLocationChips() const { return locations_.size() >= 2; }
  bool offline() const { return offline_; }
  QString offlineText() const;
  bool readOnly() const;
  QString readOnlyText() const;
  bool signInNeeded() const;
  /// "Opnieuw inloggen" (AppGlobals::signInAgain).
  Q_INVOKABLE void signInAgain() const;
  /// When the data shown were loaded; invalid before the first load.
  const QDateTime& shownLoadedAt() const { return shownAt_; }

  void classBegin() override {}
  void componentComplete() override { start(); }

 Q_SIGNALS:
  void locationChanged();
  void offlineChanged();
  void readOnlyChanged();
  /// A load (visible or silent) has been stored.
  void loaded();

 protected:
  LocationBoundModel(QString subject, QObject* parent);

  /// Starts the screen's own calls for `location` (which has an id); the returned commit stores
  /// their results, in the same step as the locations (commitAll joins several calls). A
  /// failure fails the load.
  virtual QFuture<Commit> fetch(const Location& location) = 0;
  /// Forgets the screen's data: there is no location to show.
  virtual void clearData() {}
  /// A change event of the shown location, just before the screen's silent reload.
  virtual void liveChangeArrived() {}

  client::Client& client() const;

  bool hasNoLocations() const override { return noLocations(); }

  /// fetch() is showing the cached load: a part it does not keep (an extra such as the import
  /// changes) is left out rather than asked of the server.
  bool restoringFromCache() const { return restoring_ != nullptr; }

  /// The page keeps its loads for use offline, under this name ("receptie").
  void keepOffline(QString page) { offlinePage_ = std::move(page); }
  /// commitWith for a page that keeps its loads: the answer is kept under `name` with the
  /// load, and when the load comes from the cache the answer kept is stored instead (makeCall
  /// is then not called). A name holds what the answer depends on besides the location (the
  /// day shown, say), so that a cached load of another day is not taken for this one. `guard`
  /// turns the call into what `store` takes (a read that may be refused, say), on the kept
  /// answer as on the live one.
  template <class MakeCall, class Store, class Guard = std::identity>
  QFuture<Commit> cached(const std::string& name, MakeCall makeCall, Store store, Guard guard = {});

 private:
  template <class F>
  struct FutureResult;
  template <class T>
  struct FutureResult<QFuture<T>> {
    using type = T;
  };

  /// A load failed: offline when the server could not be reached, else the error.
  void failLoad(const std::exception_ptr& error, bool silent);
  /// Shows the cached load of the page; false when there is none to show.
  bool showCachedLoad(const std::exception_ptr& error, bool silent);
  /// A live load was stored: keeps it and leaves the offline state.
  void keepLiveLoad(const boost::json::object& answers);
  void setOffline(bool offline);
  void retryLater();

  /// Which location a load shows when the list holds both: the screen's own one, or the one
  /// chosen elsewhere that the screen did not know yet. ListedLocation: the screen's own one
  /// only while the server still lists it (the rights may have changed).
  enum class Prefer { ShownLocation, SelectedLocation, ListedLocation };
  void load(bool silent, Prefer prefer = Prefer::ShownLocation);
  void store(std::vector<Location> locations, std::optional<Location> location,
             const Commit& commit);
  void followSelectedLocation();
  void followAccess();
  /// (Re)directs the live stream; nothing happens when it already watches this location.
  void watchLocationRealtime(std::optional<std::int64_t> locationId);

  app::AppGlobals& globals_;
  std::vector<Location> locations_;
  std::optional<Location> location_;
  std::optional<std::int64_t> watchedLocationId_;
  std::unique_ptr<client::LocationWatch> watch_;
  bool started_ = false;
  /// A load has been stored at least once.
  bool stored_ = false;
  /// This screen is publishing its own resolved location.
  bool publishing_ = false;

  QString offlinePage_;
  /// The answers of the load whose calls fetch() is making; those of the cached load while it
  /// is being shown.
  std::shared_ptr<boost::json::object> recording_;
  const boost::json::object* restoring_ = nullptr;
  bool offline_ = false;
  QDateTime shownAt_;
  QTimer retry_;
  std::chrono::milliseconds retryPause_;
};

template <class MakeCall, class Store, class Guard>
QFuture<app::PageViewModel::Commit> LocationBoundModel::cached(const std::string& name,
                                                               MakeCall makeCall, Store store,
                                                               Guard guard) {
  using T = typename FutureResult<decltype(makeCall())>::type;
  if (restoring_) {
    const boost::json::value* kept = restoring_->if_contains(name);
    try {
      if (!kept) throw std::runtime_error("no cached answer " + name);
      return commitWith(guard(QtFuture::makeReadyFuture(decodeAs<T>(*kept))), std::move(store));
    } catch (...) {
      return QtFuture::makeExceptionalFuture<Commit>(std::current_exception());
    }
  }
  return commitWith(guard(makeCall().then([answers = recording_, name](T value) {
                      if (answers) (*answers)[name] = encodeAs(value);
                      return value;
                    })),
                    std::move(store));
}

/// The model of a location-bound page that has nothing of its own to show yet: it runs the
/// whole cycle (locations, selection, live refresh) and loads no data.
class PlaceholderPageModel : public LocationBoundModel {
  Q_OBJECT
  QML_ELEMENT
  /// The page's subject in "Kan … niet laden:".
  Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY subjectChanged)

 public:
  explicit PlaceholderPageModel(QObject* parent = nullptr);
  void setSubject(const QString& subject);
  QString subject() const { return PageViewModel::subject(); }

 Q_SIGNALS:
  void subjectChanged();

 protected:
  QFuture<Commit> fetch(const Location& location) override;
};

}  // namespace dzr::location
