#include "location/location_bound_model.hpp"

#include <QLocale>

#include "app/app_globals.hpp"
#include "dzr/client/errors.hpp"
#include "location/location_selection.hpp"
#include "offline/offline_actions.hpp"
#include "offline/page_cache.hpp"

namespace dzr::location {

namespace json = boost::json;

namespace {

// The pause before the first new attempt once the server could not be reached; it doubles with
// each failure up to the longest.
constexpr std::chrono::milliseconds kFirstRetryPause{1000};
constexpr std::chrono::milliseconds kLongestRetryPause{30000};

bool unreachable(const std::exception_ptr& error) {
  return serverUnreachable(error);
}

}  // namespace

bool serverUnreachable(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const client::ClientError& failure) {
    return failure.kind() == client::ErrorKind::networkError ||
           failure.kind() == client::ErrorKind::methodStream;
  } catch (...) {
  }
  return false;
}

LocationBoundModel::LocationBoundModel(QString subject, QObject* parent)
    : PageViewModel(std::move(subject), parent),
      globals_(app::AppGlobals::current()),
      retryPause_(kFirstRetryPause) {
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, [this] { load(true); });
  connect(&globals_, &app::AppGlobals::offlineChanged, this, &LocationBoundModel::readOnlyChanged);
  connect(&globals_, &app::AppGlobals::offlineChanged, this, [this] {
    if (offlinePage_.isEmpty()) return;
    if (!globals_.signInNeeded()) {
      if (offline_ && started_) load(true);  // signed in again: live as soon as it can be
      return;
    }
    // Nothing is sent until the user signs in again, not even the live stream's.
    retry_.stop();
    watch_.reset();
    watchedLocationId_.reset();
    if (offline_) Q_EMIT offlineChanged();  // the banner asks for the sign-in
  });
}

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
  // A cleared selection leaves the screen where it is. A pick from chooseLocation also ends here,
  // since it sets location_ before publishing.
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
  if (!offlinePage_.isEmpty() && globals_.signInNeeded()) {
    failLoad(std::make_exception_ptr(client::ClientNetworkError("the sign-in has run out")),
             silent);
    return;
  }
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
          keepLiveLoad({});
          return;
        }
        publishing_ = true;
        globals_.setSelectedLocationId(location->id);
        publishing_ = false;
        auto answers = std::make_shared<json::object>();
        recording_ = answers;
        const QFuture<Commit> fetched = fetch(*location);
        recording_.reset();
        client::whenDone(
            fetched, this,
            [this, locations = std::move(locations), location, answers](Commit commit) mutable {
              store(std::move(locations), std::move(location), commit);
              keepLiveLoad(*answers);
            },
            [this, silent](std::exception_ptr error) { failLoad(error, silent); });
      },
      [this, silent](std::exception_ptr error) { failLoad(error, silent); });
}

void LocationBoundModel::failLoad(const std::exception_ptr& error, bool silent) {
  if (offlinePage_.isEmpty() || !unreachable(error)) {
    loadFailed(error, silent);
    return;
  }
  retryLater();
  if (stored_ && shownAt_.isValid()) {
    // What is on screen stays, marked as the load of that time.
    setOffline(true);
    if (!silent) endLoad();
    return;
  }
  if (!showCachedLoad(error, silent)) loadFailed(error, silent);
}

bool LocationBoundModel::showCachedLoad(const std::exception_ptr& error, bool silent) {
  const auto& user = globals_.currentUser();
  if (!user || !user->id) return false;
  const std::optional<std::int64_t> wanted =
      location_ ? location_->id : globals_.selectedLocationId();
  auto cachedLoad = offline::PageCache::ofUser(*user->id).load(wanted, offlinePage_);
  if (!cachedLoad && wanted)
    cachedLoad = offline::PageCache::ofUser(*user->id).load({}, offlinePage_);
  if (!cachedLoad) return false;
  std::vector<Location> locations;
  Location location;
  try {
    locations = decodeAs<std::vector<Location>>(cachedLoad->answers.at("locations"));
    location = decodeAs<Location>(cachedLoad->answers.at("location"));
  } catch (const std::exception&) {
    return false;
  }
  if (!location.id) return false;
  restoring_ = &cachedLoad->answers;
  const QFuture<Commit> fetched = fetch(location);
  restoring_ = nullptr;
  if (fetched.isFinished() && fetched.resultCount() == 0) return false;  // a part is missing
  client::whenDone(
      fetched, this,
      [this, locations = std::move(locations), location,
       savedAt = cachedLoad->savedAt](Commit commit) mutable {
        shownAt_ = savedAt;
        offline_ = false;  // announced once below, with the time
        store(std::move(locations), std::move(location), commit);
        setOffline(true);
        Q_EMIT offlineChanged();
      },
      [this, error, silent](std::exception_ptr) { loadFailed(error, silent); });
  return true;
}

void LocationBoundModel::keepLiveLoad(const json::object& answers) {
  shownAt_ = QDateTime::currentDateTimeUtc();
  retry_.stop();
  retryPause_ = kFirstRetryPause;
  setOffline(false);
  if (!offlinePage_.isEmpty()) clearError();  // the retry of a load that found no server
  // The server answers again: the taps that waited for it go out.
  globals_.offlineActions().connectionBack();
  const auto& user = globals_.currentUser();
  if (offlinePage_.isEmpty() || !location_ || !location_->id || !user || !user->id) return;
  json::object kept = answers;
  kept["locations"] = encodeAs(locations_);
  kept["location"] = encodeAs(*location_);
  offline::PageCache::ofUser(*user->id).store(*location_->id, offlinePage_, kept, shownAt_);
}

void LocationBoundModel::setOffline(bool offline) {
  globals_.setOffline(offline);
  if (offline_ == offline) return;
  offline_ = offline;
  Q_EMIT offlineChanged();
}

void LocationBoundModel::retryLater() {
  if (retry_.isActive() || globals_.signInNeeded()) return;
  retry_.start(retryPause_);
  retryPause_ = std::min(retryPause_ * 2, kLongestRetryPause);
}

QString LocationBoundModel::offlineText() const {
  if (!offline_ || !shownAt_.isValid()) return {};
  const QDateTime at = shownAt_.toLocalTime();
  const QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
  QString text =
      at.date() == QDate::currentDate()
          ? QStringLiteral("Offline — bijgewerkt om ") + at.toString(QStringLiteral("HH:mm"))
          : QStringLiteral("Offline — bijgewerkt op %1 om %2")
                .arg(dutch.toString(at.date(), QStringLiteral("d MMMM")),
                     at.toString(QStringLiteral("HH:mm")));
  if (globals_.signInNeeded()) text += QStringLiteral(" · Log opnieuw in om te versturen");
  return text;
}

bool LocationBoundModel::readOnly() const {
  return globals_.readOnly();
}

QString LocationBoundModel::readOnlyText() const {
  return globals_.readOnlyText();
}

bool LocationBoundModel::signInNeeded() const {
  return globals_.signInNeeded();
}

void LocationBoundModel::signInAgain() const {
  globals_.signInAgain();
}

void LocationBoundModel::store(std::vector<Location> locations, std::optional<Location> location,
                               const Commit& commit) {
  locations_ = std::move(locations);
  location_ = std::move(location);
  // noLocations() stays false until this is set. The flag and the commit come before the signals,
  // so that slots read one consistent state.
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
              if (offlinePage_.isEmpty() || !unreachable(std::current_exception())) return;
              // The connection went: a new stream comes with the next load that succeeds.
              watch_.release()->deleteLater();
              watchedLocationId_.reset();
              retryLater();
            }
          });
}

QVariantList locationChipValues(const std::vector<Location>& locations) {
  QVariantList out;
  for (const Location& location : locations) {
    // A location without id gets 0; picking it does nothing, as findLocation does not match a
    // missing id with 0.
    out.append(
        QVariantMap{{QStringLiteral("id"), QVariant::fromValue<qint64>(location.id.value_or(0))},
                    {QStringLiteral("name"), QString::fromStdString(location.name)}});
  }
  return out;
}

QVariantList LocationBoundModel::locationsValue() const {
  return locationChipValues(locations_);
}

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
