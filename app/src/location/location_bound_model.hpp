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
//  - it follows the user's rights: when they change (AppGlobals::currentAccessChanged), or the
//    server ends the stream with its refusal, it reloads silently and leaves a location the
//    server no longer lists for another one, or the empty state. A refused stream and every
//    change event also ask the shell to check the rights (AppGlobals::checkAccess).
//
//   class ZalenModel : public LocationBoundModel {
//     QFuture<Commit> fetch(const Location& location) override {
//       return commitWith(client().booking.forLocationAndDay(*location.id, todayAsUtc()),
//                         [this](std::vector<BookingOverview> rows) { bookings_.reset(std::move(rows)); });
//     }
//     void clearData() override { bookings_.reset({}); }
//     RecordListModel<BookingOverview> bookings_{…roles…};
//   };

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QFuture>
#include <QQmlParserStatus>
#include <QVariant>

#include "common/page_view_model.hpp"
#include "dzr/client/client.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::app {
class AppGlobals;
}

namespace dzr::location {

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

  void classBegin() override {}
  void componentComplete() override { start(); }

 Q_SIGNALS:
  void locationChanged();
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

 private:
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
};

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
