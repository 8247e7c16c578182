#include "dzr/server/calls/setup_checklist.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include "dzr/server/identity.hpp"
#include "dzr/server/store/assignments.hpp"
#include "dzr/server/store/bookings.hpp"
#include "dzr/server/store/users.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

bool setupChecklistRequired(db::Transaction& tx, std::int64_t userId, const Location& location) {
  if (const auto own = store::Users(tx).checklistOverride(userId)) return *own;
  const std::vector<bool> roles =
      store::Assignments(tx).checklistOverridesAt(userId, *location.id, venueToday());
  if (!roles.empty()) return std::find(roles.begin(), roles.end(), true) != roles.end();
  return location.requireSetupChecklist.value_or(false);
}

std::int64_t bookingSetUpFor(db::Transaction& tx, std::int64_t bookingId) {
  // The room screen reads from today to 14 days ahead, that last day included.
  constexpr std::chrono::days kRoomScreenDays{15};
  return store::Bookings(tx).nextInRoom(bookingId, kRoomScreenDays).value_or(bookingId);
}

}  // namespace dzr::server
