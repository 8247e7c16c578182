/*
 * Answers rights questions by searching the key lists of one MyAccess, from the widest grant to
 * the narrowest: superadmin, then cross-location keys, then the sets per location. The overloads
 * without an access argument ask AppGlobals for the current one at each call, so their answers
 * follow a sign-in or sign-out. Permissions puts two of these questions before QML and passes on
 * currentAccessChanged as its own signal, so that bindings on its property are evaluated again.
 */
#include "auth/permissions.hpp"

#include <algorithm>

#include "app/app_globals.hpp"

namespace dzr::auth {

namespace {

bool holds(const std::vector<std::string>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

bool hasPermissionAnywhere(const std::optional<MyAccess>& access, std::string_view key) {
  if (!access) return false;
  if (access->superadmin || holds(access->crossLocationPermissions, key)) return true;
  return std::any_of(
      access->locationPermissions.begin(), access->locationPermissions.end(),
      [key](const LocationPermissionSet& set) { return holds(set.permissions, key); });
}

bool hasPermissionEverywhere(const std::optional<MyAccess>& access, std::string_view key) {
  // The test of access comes first because the members may not be read from an empty optional.
  return access && (access->superadmin || holds(access->crossLocationPermissions, key));
}

bool hasPermissionAt(const std::optional<MyAccess>& access, std::int64_t locationId,
                     std::string_view key) {
  if (!access) return false;
  if (access->superadmin || holds(access->crossLocationPermissions, key)) return true;
  return std::any_of(access->locationPermissions.begin(), access->locationPermissions.end(),
                     [&](const LocationPermissionSet& set) {
                       // Both conditions must hold in the same set: a key held only at location 3
                       // gives false for location 7.
                       return set.locationId == locationId && holds(set.permissions, key);
                     });
}

bool hasAnyPermissionAnywhere(const std::optional<MyAccess>& access) {
  if (!access) return false;
  if (access->superadmin || !access->crossLocationPermissions.empty()) return true;
  // A location set with an empty list grants nothing, so its mere presence does not count.
  return std::any_of(access->locationPermissions.begin(), access->locationPermissions.end(),
                     [](const LocationPermissionSet& set) { return !set.permissions.empty(); });
}

bool hasPermissionAnywhere(std::string_view key) {
  return hasPermissionAnywhere(app::AppGlobals::current().currentAccess(), key);
}

bool hasPermissionEverywhere(std::string_view key) {
  return hasPermissionEverywhere(app::AppGlobals::current().currentAccess(), key);
}

bool hasPermissionAt(std::int64_t locationId, std::string_view key) {
  return hasPermissionAt(app::AppGlobals::current().currentAccess(), locationId, key);
}

bool hasAnyPermissionAnywhere() {
  return hasAnyPermissionAnywhere(app::AppGlobals::current().currentAccess());
}

Permissions::Permissions(QObject* parent) : QObject(parent) {
  connect(&app::AppGlobals::current(), &app::AppGlobals::currentAccessChanged, this,
          &Permissions::changed);
}

Permissions* Permissions::create(QQmlEngine*, QJSEngine*) {
  return new Permissions;
}

bool Permissions::hasPermissionAnywhere(const QString& key) const {
  // The auth:: prefix is needed, since the member of the same name hides the free functions here.
  return auth::hasPermissionAnywhere(key.toStdString());
}

bool Permissions::anyPermissionAnywhere() const {
  return auth::hasAnyPermissionAnywhere();
}

}  // namespace dzr::auth
