#pragma once
// The shared choice of location: which location a screen shows, given what the server returned
// and what the user chose anywhere else.

#include <cstdint>
#include <optional>
#include <vector>

#include "dzr/protocol/models.hpp"

namespace dzr::location {

/// The location a screen shows after loading `locations`:
///  - the screen's `current` location when it has one: as listed now, or unchanged when the
///    server no longer lists it;
///  - otherwise the first listed location whose id is `selectedId`;
///  - otherwise the first listed location (the server's order);
///  - none when nothing is listed.
std::optional<Location> resolveSelectedLocation(const std::vector<Location>& locations,
                                                const std::optional<Location>& current,
                                                std::optional<std::int64_t> selectedId);

/// The first listed location with this id.
std::optional<Location> findLocation(const std::vector<Location>& locations,
                                     std::optional<std::int64_t> id);

}  // namespace dzr::location
