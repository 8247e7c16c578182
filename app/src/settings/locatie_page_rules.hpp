#pragma once
// The rules of the location settings page: name order, and how a made or changed location moves
// through the page's list and current location.

#include <optional>
#include <string_view>
#include <vector>

#include "dzr/protocol/models.hpp"

namespace dzr::settings {

/// Names compared character by character by code value: "Zeist" before "amersfoort", no locale.
bool comesBeforeByName(std::string_view a, std::string_view b);
/// Sorts by name (code-value order), keeping the order of equal names.
void sortByName(std::vector<Location>& locations);

/// The page's active locations in name order and its current location.
struct PageLocations {
  std::vector<Location> locations;
  std::optional<Location> current;
};

/// Both none, or the same location with the same record (every field alike).
bool sameRecord(const std::optional<Location>& a, const std::optional<Location>& b);

/// A location was made: it joins the list in name order and becomes current when there is none.
PageLocations afterCreated(PageLocations page, const Location& created);
/// A location changed: every entry with its id leaves the list, and an active one comes back in
/// name order. The current location follows it: replaced while active; when archived, the first
/// remaining location (or none) takes its place. With no current location an active one becomes
/// current.
PageLocations afterUpdated(PageLocations page, const Location& updated);

}  // namespace dzr::settings
