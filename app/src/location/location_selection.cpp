#include "location/location_selection.hpp"

namespace dzr::location {

std::optional<Location> findLocation(const std::vector<Location>& locations,
                                     std::optional<std::int64_t> id) {
  // Without this check a missing id would equal the missing id of a listed location and wrongly
  // match it.
  if (!id) return std::nullopt;
  for (const Location& location : locations) {
    if (location.id == id) return location;
  }
  return std::nullopt;
}

std::optional<Location> resolveSelectedLocation(const std::vector<Location>& locations,
                                                const std::optional<Location>& current,
                                                std::optional<std::int64_t> selectedId) {
  if (current) {
    // The record as listed now: a setting changed since the last load (inspection, setup
    // times, Saturday) reaches the screen with its next reload.
    if (auto listed = findLocation(locations, current->id)) return listed;
    return current;
  }
  if (auto selected = findLocation(locations, selectedId)) return selected;
  if (!locations.empty()) return locations.front();
  return std::nullopt;
}

}  // namespace dzr::location
