// The venue's wall clock: "now" and "today" as the people at the venue read them (the configured
// time zone), carried in the UTC fields of a DateTime. Tests can move it.
#pragma once

#include <optional>

#include "dzr/protocol/models.hpp"

namespace dzr::server {

/// The venue's wall-clock time now, carried in the UTC fields (to the second).
DateTime venueNow();
/// Today's calendar day in the venue's time zone, as midnight UTC of that day.
DateTime venueToday();

/// For tests: from now on the venue's clock reads `venueTime` and runs on from there; nothing
/// puts it back on the system clock. Safe to call while other threads read the clock.
void setVenueClock(std::optional<DateTime> venueTime);

}  // namespace dzr::server
