/*
 * Writes an entry to the change log in the transaction of the call that made the change, so that
 * both are stored or neither is.
 */
#include "dzr/server/calls/change_log.hpp"

#include "dzr/server/store/change_log.hpp"
#include "dzr/server/store/users.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

std::string checklistOverrideText(std::optional<bool> value) {
  if (!value) return "standaard";
  return *value ? "verplicht" : "niet verplicht";
}

bool logChange(CallContext& ctx, Change change) {
  // Setting a field to the value it already had leaves no entry; a change that names no field is
  // always written.
  if (change.field && change.before == change.after) return false;
  store::ChangeLog(ctx.tx).add(store::StoredChange{
      .locationId = change.locationId,
      .entityType = std::string(change.entityType),
      .entityId = change.entityId,
      .userId = ctx.userId(),
      .userName = ctx.userName(),
      .summary = std::move(change.summary),
      .createdAt = venueNow(),
      .bookingId = change.bookingId,
      .itemId = change.itemId,
      .field = std::move(change.field),
      .before = std::move(change.before),
      .after = std::move(change.after),
      .importRunId = change.importRunId,
  });
  // Location 0 means that the change belongs to no single location, so there are no streams to
  // tell here.
  if (change.locationId) ctx.changed(change.locationId);
  return true;
}

}  // namespace dzr::server
