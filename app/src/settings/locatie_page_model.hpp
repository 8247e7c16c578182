#pragma once
// The location settings page (Locatie): the active locations in name order and one current
// location of its own, which the per-location tabs (roles, quick links, report sections) work
// on. It neither follows nor sets the shared selection and has no live refresh: it loads once
// and again only through "Opnieuw proberen".
//
// The tabs are models of their own. A per-location tab takes this page as `page` and loads
// again whenever currentLocationChanged() names another location than the one it loaded for.
// The locations tab hands every location it creates or changes to locationCreated() and
// locationUpdated(), which keep the page's list and current location true.

#include <cstdint>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QVariant>
#include <QVariantList>

#include "common/page_view_model.hpp"
#include "dzr/client/client.hpp"
#include "dzr/protocol/models.hpp"
#include "settings/locatie_page_rules.hpp"

namespace dzr::settings {

class LocatiePageModel : public app::PageViewModel {
  Q_OBJECT
  QML_ELEMENT
  /// The active locations as [{ id, name }], in name order (the location chips take these).
  Q_PROPERTY(QVariantList locations READ locationsValue NOTIFY locationsChanged)
  /// The id of the current location; null without one.
  Q_PROPERTY(QVariant locationId READ locationIdValue NOTIFY currentLocationChanged)
  Q_PROPERTY(QString locationName READ locationName NOTIFY currentLocationChanged)
  /// Two or more locations: the per-location tabs show the location chips.
  Q_PROPERTY(bool showLocationChips READ showLocationChips NOTIFY locationsChanged)
  /// No active location at all: the page shows the locations tab alone.
  Q_PROPERTY(bool noLocations READ noLocations NOTIFY locationsChanged)
  /// The user manages settings somewhere, so the shell offers the page; the shell makes it for
  /// everyone, and only then do its tabs load (the server refuses them to anyone else).
  Q_PROPERTY(bool offered READ offered NOTIFY offeredChanged)

 public:
  explicit LocatiePageModel(QObject* parent = nullptr);

  /// Loads the locations (visibly); the first becomes current when there is none yet.
  Q_INVOKABLE void reload() override;
  /// The location-change operation of the per-location tabs' chips.
  Q_INVOKABLE void chooseLocation(qint64 id);

  /// The locations tab made a location: it joins the list, in name order, and becomes current
  /// when there is none.
  void locationCreated(const Location& location);
  /// The locations tab changed a location (renamed, archived, a switch): the list and the
  /// current location follow it.
  void locationUpdated(const Location& location);

  const std::vector<Location>& locations() const { return locations_; }
  const std::optional<Location>& currentLocation() const { return current_; }
  std::optional<std::int64_t> currentLocationId() const;

  QVariantList locationsValue() const;
  QVariant locationIdValue() const;
  QString locationName() const;
  bool showLocationChips() const { return locations_.size() >= 2; }
  bool noLocations() const { return loaded_ && locations_.empty(); }
  bool offered() const;

  client::Client& client() const;

 Q_SIGNALS:
  void locationsChanged();
  /// The current location is another one (or none), or its record changed.
  void currentLocationChanged();
  void offeredChanged();

 private:
  void apply(PageLocations next);
  void setCurrent(std::optional<Location> location);

  std::vector<Location> locations_;
  std::optional<Location> current_;
  bool loaded_ = false;
};

}  // namespace dzr::settings
