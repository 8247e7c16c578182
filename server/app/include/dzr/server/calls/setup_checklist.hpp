// Whether a user must tick every point of a room's setup checklist before the setup counts as
// done, and whose checklist that is: the rules behind the room screens' marker and the refusal
// of an early "done".
#pragma once

#include <cstdint>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server {

/// The user's own exception wins; then the roles the user holds at the location today (one that
/// requires it wins over one that does not); then the location's setting.
bool setupChecklistRequired(db::Transaction& tx, std::int64_t userId, const Location& location);

/// The booking whose checklist is ticked while the room is set up after `bookingId`, as the room
/// screen shows it: the next booking in the same room, within the fortnight the screen reads;
/// without one, the booking itself.
std::int64_t bookingSetUpFor(db::Transaction& tx, std::int64_t bookingId);

}  // namespace dzr::server
