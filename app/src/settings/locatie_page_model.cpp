/*
 * Loads the active locations and keeps one of them as the page's current location. Created and
 * updated locations pass through the pure functions of locatie_page_rules, and apply() stores what
 * those return. Every change of current_ goes through setCurrent(), which emits
 * currentLocationChanged() for the tabs that depend on it.
 */
#include "settings/locatie_page_model.hpp"

#include <algorithm>

#include "app/app_globals.hpp"
#include "auth/permissions.hpp"
#include "location/location_bound_model.hpp"
#include "settings/locatie_page_rules.hpp"

namespace dzr::settings {

LocatiePageModel::LocatiePageModel(QObject* parent)
    : PageViewModel(QStringLiteral("Locatie-instellingen"), parent) {
  // offered() is computed on each read, so a change of access has to be announced for QML to read
  // it again.
  connect(&app::AppGlobals::current(), &app::AppGlobals::currentAccessChanged, this,
          &LocatiePageModel::offeredChanged);
  reload();
}

bool LocatiePageModel::offered() const {
  return auth::hasPermissionAnywhere("instellingen");
}

client::Client& LocatiePageModel::client() const {
  return app::AppGlobals::current().client();
}

void LocatiePageModel::reload() {
  runLoad(commitWith(client().location.list(),
                     [this](std::vector<Location> locations) {
                       locations_ = std::move(locations);
                       // Set before the signal, because noLocations() reads it: until then an
                       // empty list means "not known yet".
                       loaded_ = true;
                       Q_EMIT locationsChanged();
                       // Fills in only a missing current location; one chosen earlier stays as it
                       // is through a reload.
                       if (!current_ && !locations_.empty()) setCurrent(locations_.front());
                     }),
          false);
}

void LocatiePageModel::chooseLocation(qint64 id) {
  for (const Location& location : locations_) {
    if (location.id == id) {
      // Choosing the current location again emits nothing, so the tabs don't get a needless
      // signal. An id outside the list is ignored.
      if (currentLocationId() != id) setCurrent(location);
      return;
    }
  }
}

void LocatiePageModel::locationCreated(const Location& location) {
  loaded_ = true;
  // The rules get copies, so current_ still holds the old record when apply() compares.
  apply(afterCreated({locations_, current_}, location));
}

void LocatiePageModel::locationUpdated(const Location& location) {
  apply(afterUpdated({locations_, current_}, location));
}

void LocatiePageModel::apply(PageLocations next) {
  // Must be worked out before current_ is replaced. A change to another location leaves the
  // current record alike, and then only the list is announced.
  const bool currentChanged = !sameRecord(next.current, current_);
  locations_ = std::move(next.locations);
  // The list goes out first, so a listener to currentLocationChanged() already finds the new list.
  Q_EMIT locationsChanged();
  if (currentChanged) setCurrent(std::move(next.current));
}

std::optional<std::int64_t> LocatiePageModel::currentLocationId() const {
  return current_ ? current_->id : std::nullopt;
}

QVariantList LocatiePageModel::locationsValue() const {
  return location::locationChipValues(locations_);
}

QVariant LocatiePageModel::locationIdValue() const {
  const auto id = currentLocationId();
  return id ? QVariant(qint64(*id)) : QVariant();
}

QString LocatiePageModel::locationName() const {
  return current_ ? QString::fromStdString(current_->name) : QString();
}

void LocatiePageModel::setCurrent(std::optional<Location> location) {
  // Emits without comparing, so callers must check first that something changed.
  current_ = std::move(location);
  Q_EMIT currentLocationChanged();
}

}  // namespace dzr::settings
