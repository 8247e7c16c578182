#include "settings/locatie_page_model.hpp"

#include <algorithm>

#include "app/app_globals.hpp"
#include "location/location_bound_model.hpp"

namespace dzr::settings {
namespace {

/// Name order: by code value, so "Zeist" comes before "amersfoort".
void sortByName(std::vector<Location>& locations) {
  std::stable_sort(locations.begin(), locations.end(),
                   [](const Location& a, const Location& b) { return a.name < b.name; });
}

}  // namespace

LocatiePageModel::LocatiePageModel(QObject* parent)
    : PageViewModel(QStringLiteral("Locatie-instellingen"), parent) {
  reload();
}

client::Client& LocatiePageModel::client() const {
  return app::AppGlobals::current().client();
}

void LocatiePageModel::reload() {
  runLoad(commitWith(client().location.list(),
                     [this](std::vector<Location> locations) {
                       locations_ = std::move(locations);
                       loaded_ = true;
                       Q_EMIT locationsChanged();
                       if (!current_ && !locations_.empty()) setCurrent(locations_.front());
                     }),
          false);
}

void LocatiePageModel::chooseLocation(qint64 id) {
  for (const Location& location : locations_) {
    if (location.id == id) {
      if (currentLocationId() != id) setCurrent(location);
      return;
    }
  }
}

void LocatiePageModel::locationCreated(const Location& location) {
  locations_.push_back(location);
  sortByName(locations_);
  loaded_ = true;
  Q_EMIT locationsChanged();
  if (!current_) setCurrent(location);
}

void LocatiePageModel::locationUpdated(const Location& location) {
  std::erase_if(locations_, [&](const Location& l) { return l.id == location.id; });
  if (location.active) {
    locations_.push_back(location);
    sortByName(locations_);
  }
  Q_EMIT locationsChanged();
  if (current_ && current_->id == location.id) {
    if (location.active)
      setCurrent(location);
    else
      setCurrent(locations_.empty() ? std::nullopt : std::optional(locations_.front()));
  } else if (!current_ && location.active) {
    setCurrent(location);
  }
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
  current_ = std::move(location);
  Q_EMIT currentLocationChanged();
}

}  // namespace dzr::settings
