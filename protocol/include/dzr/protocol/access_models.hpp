#pragma once
// Access, location and live-event models.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dzr/protocol/codec.hpp"
#include "dzr/protocol/report_models.hpp"

namespace dzr {

/// Permission keys held at one location.
struct LocationPermissionSet {
  std::int64_t locationId = 0;
  std::vector<std::string> permissions;
};
DZR_MODEL(LocationPermissionSet, locationId, permissions)

/// The signed-in user's rights.
struct MyAccess {
  bool superadmin = false;
  std::vector<std::string> crossLocationPermissions;
  std::vector<LocationPermissionSet> locationPermissions;
};
DZR_MODEL(MyAccess, superadmin, crossLocationPermissions, locationPermissions)

/// A state the caller expected that someone else changed meanwhile (answered 409).
struct ChangeConflict {
  std::string current;               // the stored value as wire text: "done", "issued", "true"
  std::optional<ChangeMark> change;  // who set it, and when; absent when the log does not say
};
DZR_MODEL(ChangeConflict, current, change)

/// The server's business error; its message is Dutch text meant for the user, complete also
/// when it comes with a conflict.
struct AppException {
  std::string message;
  std::optional<ChangeConflict> conflict;
};
DZR_MODEL(AppException, message, conflict)

/// "AppException(message: …)"
std::string toString(const AppException& exception);

struct Location {
  std::optional<std::int64_t> id;
  std::string name;
  bool active = true;
  std::optional<bool> offersDinner;           // absent counts as true
  std::optional<bool> requireSetupChecklist;  // absent counts as false
  std::optional<bool> openOnSaturday;         // absent counts as true
  std::optional<std::int64_t> setupLeadMinutes;  // ready this long before a booking; absent: 30
  std::optional<std::int64_t> setupMinutes;      // setting up takes this long; absent: 30
  std::optional<bool> requireInspection;         // absent counts as false
};
DZR_MODEL(Location, id, name, active, offersDinner, requireSetupChecklist, openOnSaturday,
          setupLeadMinutes, setupMinutes, requireInspection)

/// Something changed at a location; listeners reload.
struct LocationChangeEvent {
  std::int64_t locationId = 0;
  DateTime at;
};
DZR_MODEL(LocationChangeEvent, locationId, at)

struct FutureCallPing {
  DateTime scheduledAt;
};
DZR_MODEL(FutureCallPing, scheduledAt)

}  // namespace dzr
