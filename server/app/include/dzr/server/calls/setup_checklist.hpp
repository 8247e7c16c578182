// Whether a user must tick every point of a room's setup checklist before the setup counts as
// done: the rule behind the room screens' marker and the refusal of an early "done".
#pragma once

#include <cstdint>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server {

/// The user's own exception wins; then the roles the user holds at the location today (one that
/// requires it wins over one that does not); then the location's setting.
bool setupChecklistRequired(db::Transaction& tx, std::int64_t userId, const Location& location);

}  // namespace dzr::server
