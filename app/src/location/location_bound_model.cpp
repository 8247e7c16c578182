#include "location/location_bound_model.hpp"

#include <QPromise>

#include "app/app_globals.hpp"
#include "location/location_selection.hpp"

namespace dzr::location {

LocationBoundModel::LocationBoundModel(QString subject, QObject* parent)
    : ListViewModel(std::move(subject), parent), globals_(app::AppGlobals::current()) {}

LocationBoundModel::~LocationBoundModel() = default;

client::Client& LocationBoundModel::client() const { return globals_.client(); }

QFuture<LocationBoundModel::Commit> LocationBoundModel::nothingToFetch() {
  QPromise<Commit> promise;
  promise.start();
  promise.addResult(Commit([] {}));
  promise.finish();
  return promise.future();
}

void LocationBoundModel::start() {
  if (started_) return;
  started_ = true;
  load(false);
  connect(&globals_, &app::AppGlobals::selectedLocationIdChanged, this,
          &LocationBoundModel::followSelectedLocation);
}

void LocationBoundModel::followSelectedLocation() {
  const auto selected = findLocation(locations_, globals_.selectedLocationId());
  if (!selected) return;
  if (location_ && location_->id == selected->id) return;
  location_ = selected;
  Q_EMIT locationChanged();
  load(true);
}

void LocationBoundModel::chooseLocation(qint64 id) {
  const auto chosen = findLocation(locations_, id);
  if (!chosen) return;
  location_ = chosen;
  Q_EMIT locationChanged();
  // Our own listener finds the screen already on it; the other screens follow silently.
  globals_.setSelectedLocationId(id);
  load(false);
}

void LocationBoundModel::load(bool silent) {
  if (!silent) beginVisibleLoad();
  client::whenDone(
      client().location.list(), this,
      [this, silent](std::vector<Location> locations) {
        auto location = resolveSelectedLocation(locations, location_, globals_.selectedLocationId());
        if (location && !location->id) location.reset();  // a location without id cannot be loaded
        if (location) globals_.setSelectedLocationId(location->id);
        if (!location) {
          store(std::move(locations), std::nullopt, [this] { clearData(); });
          return;
        }
        client::whenDone(
            fetch(*location), this,
            [this, locations = std::move(locations), location](Commit commit) mutable {
              store(std::move(locations), std::move(location), commit);
            },
            [this, silent](std::exception_ptr error) { loadFailed(error, silent); });
      },
      [this, silent](std::exception_ptr error) { loadFailed(error, silent); });
}

void LocationBoundModel::store(std::vector<Location> locations, std::optional<Location> location,
                               const Commit& commit) {
  locations_ = std::move(locations);
  location_ = std::move(location);
  stored_ = true;
  commit();
  endLoad();
  Q_EMIT locationChanged();
  Q_EMIT loaded();
  watchLocationRealtime(location_ ? location_->id : std::nullopt);
}

void LocationBoundModel::watchLocationRealtime(std::optional<std::int64_t> locationId) {
  if (locationId == watchedLocationId_) return;
  watchedLocationId_ = locationId;
  watch_.reset();
  if (!locationId) return;
  watch_ = client().realtime.watchLocation(*locationId);
  // What changed is not looked at: the screen reloads everything silently.
  connect(watch_.get(), &client::LocationWatch::changed, this, [this] { load(true); });
}

QVariantList LocationBoundModel::locationsValue() const {
  QVariantList out;
  for (const Location& location : locations_) {
    out.append(QVariantMap{{QStringLiteral("id"), QVariant::fromValue<qint64>(location.id.value_or(0))},
                           {QStringLiteral("name"), QString::fromStdString(location.name)}});
  }
  return out;
}

QVariant LocationBoundModel::locationIdValue() const {
  return location_ && location_->id ? QVariant::fromValue<qint64>(*location_->id) : QVariant();
}

QString LocationBoundModel::locationName() const {
  return location_ ? QString::fromStdString(location_->name) : QString();
}

PlaceholderPageModel::PlaceholderPageModel(QObject* parent) : LocationBoundModel({}, parent) {}

void PlaceholderPageModel::setSubject(const QString& subject) {
  if (subject == ListViewModel::subject()) return;
  ListViewModel::setSubject(subject);
  Q_EMIT subjectChanged();
}

QFuture<LocationBoundModel::Commit> PlaceholderPageModel::fetch(const Location&) {
  return nothingToFetch();
}

}  // namespace dzr::location
