#include "location/location_bound_model.hpp"

#include "app/app_globals.hpp"
#include "dzr/client/errors.hpp"
#include "location/location_selection.hpp"

namespace dzr::location {

LocationBoundModel::LocationBoundModel(QString subject, QObject* parent)
    : PageViewModel(std::move(subject), parent), globals_(app::AppGlobals::current()) {}

LocationBoundModel::~LocationBoundModel() = default;

client::Client& LocationBoundModel::client() const {
  return globals_.client();
}

void LocationBoundModel::start() {
  if (started_) return;
  started_ = true;
  load(false);
  connect(&globals_, &app::AppGlobals::selectedLocationIdChanged, this,
          &LocationBoundModel::followSelectedLocation);
  connect(&globals_, &app::AppGlobals::currentAccessChanged, this,
          &LocationBoundModel::followAccess);
}

void LocationBoundModel::followAccess() {
  if (stored_) load(true, Prefer::ListedLocation);  // else the first load is still under way
}

void LocationBoundModel::followSelectedLocation() {
  if (publishing_ || !stored_) return;  // our own choice, or the first load resolves it anyway
  const auto selectedId = globals_.selectedLocationId();
  if (!selectedId || (location_ && location_->id == selectedId)) return;
  const auto selected = findLocation(locations_, selectedId);
  if (!selected) {
    // A location this screen has not seen (created after its last load, or the first one on a
    // fresh install): fetch the list again and take it when the server lists it.
    load(true, Prefer::SelectedLocation);
    return;
  }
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

void LocationBoundModel::load(bool silent, Prefer prefer) {
  if (!silent) beginVisibleLoad();
  client::whenDone(
      client().location.list(), this,
      [this, silent, prefer](std::vector<Location> locations) {
        const auto selectedId = globals_.selectedLocationId();
        auto location =
            prefer == Prefer::SelectedLocation ? findLocation(locations, selectedId) : std::nullopt;
        auto shown = location_;
        if (prefer == Prefer::ListedLocation && shown && !findLocation(locations, shown->id)) {
          shown.reset();
        }
        if (!location) location = resolveSelectedLocation(locations, shown, selectedId);
        if (location && !location->id) location.reset();  // a location without id cannot be loaded
        if (!location) {
          store(std::move(locations), std::nullopt, [this] { clearData(); });
          return;
        }
        publishing_ = true;
        globals_.setSelectedLocationId(location->id);
        publishing_ = false;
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
  updateFace();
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
  // What changed is not looked at: the screen reloads everything silently. A change may be one
  // of the user's rights at the location.
  connect(watch_.get(), &client::LocationWatch::changed, this, [this] {
    globals_.checkAccess();
    liveChangeArrived();
    load(true);
  });
  // The server's refusal ends the stream when the user may no longer see the location.
  connect(watch_.get(), &client::MethodStreamSubscription::ended, this,
          [this](const std::exception_ptr& error) {
            try {
              if (error) std::rethrow_exception(error);
            } catch (const client::AppException&) {
              globals_.checkAccess();
              load(true, Prefer::ListedLocation);
            } catch (...) {
            }
          });
}

QVariantList locationChipValues(const std::vector<Location>& locations) {
  QVariantList out;
  for (const Location& location : locations) {
    out.append(
        QVariantMap{{QStringLiteral("id"), QVariant::fromValue<qint64>(location.id.value_or(0))},
                    {QStringLiteral("name"), QString::fromStdString(location.name)}});
  }
  return out;
}

QVariantList LocationBoundModel::locationsValue() const { return locationChipValues(locations_); }

QVariant LocationBoundModel::locationIdValue() const {
  return location_ && location_->id ? QVariant::fromValue<qint64>(*location_->id) : QVariant();
}

QString LocationBoundModel::locationName() const {
  return location_ ? QString::fromStdString(location_->name) : QString();
}

PlaceholderPageModel::PlaceholderPageModel(QObject* parent) : LocationBoundModel({}, parent) {}

void PlaceholderPageModel::setSubject(const QString& subject) {
  if (subject == PageViewModel::subject()) return;
  PageViewModel::setSubject(subject);
  Q_EMIT subjectChanged();
}

QFuture<LocationBoundModel::Commit> PlaceholderPageModel::fetch(const Location&) {
  return nothingToFetch();
}

}  // namespace dzr::location
