// The room crew's figures, worked out from the change log's times.
#pragma once

#include <span>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/protocol/room_due_rules.hpp"
#include "dzr/server/store/bookings.hpp"
#include "dzr/server/store/task_log.hpp"

namespace dzr::server {

/// The value below which the share `p` (0 to 1) of `values` lies, between the two nearest
/// values when it falls between them; none for no values. Sorts `values`.
std::optional<double> percentile(std::vector<double>& values, double p);

/// The figures of the days [fromDay, untilDay): `slots` the location's bookings from well
/// before to a day after (for each task's booking and due time), `entries` the change log's
/// entries of the crew's fields from well before on, in the order they were made.
RoomStats roomStatsOf(std::span<const store::RoomTaskSlot> slots,
                      std::span<const store::TaskLogEntry> entries, SetupTimes times,
                      DateTime fromDay, DateTime untilDay);

}  // namespace dzr::server
