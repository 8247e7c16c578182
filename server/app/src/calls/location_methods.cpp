/*
 * Reads and changes the locations and their settings. Each change to an existing location goes
 * through set(), which checks the caller's rights, writes one column, reports the location as
 * changed and returns it as stored. The two lists filter by the caller's permissions instead of
 * refusing, so a caller without any gets an empty list.
 */
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/calls/setup_checklist.hpp"
#include "dzr/server/store/assignments.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/store/users.hpp"

namespace dzr::server {

namespace {

using Column = store::Locations::Column;

// Returns the trimmed name once it is valid and not in use. `except` is the location being
// renamed, so that keeping its own name is not refused as a duplicate; a new location passes none.
std::string checkedName(db::Transaction& tx, std::string_view name,
                        std::optional<std::int64_t> except) {
  std::string clean = requiredText("Naam", TextKind::name, name, refusal::kEmptyLocationName);
  if (store::Locations(tx).nameTaken(clean, except)) throw AppError(refusal::kLocationExists);
  return clean;
}

// Sets one setting of a location and returns the location.
Location set(CallContext& ctx, std::int64_t locationId, Column column, db::Value value) {
  authorizedLocation(ctx, locationId);
  store::Locations locations(ctx.tx);
  locations.set(locationId, column, std::move(value));
  ctx.changed(locationId);
  // Read again after the write, so the caller gets the stored location and not a copy put together
  // here.
  return locations.get(locationId);
}

}  // namespace

void registerLocationMethods(CallService& calls) {
  using namespace api::location;

  // The active locations where the caller holds any permission.
  calls.read<list>([](CallContext& ctx, const list&) {
    std::vector<Location> out;
    for (Location& location : store::Locations(ctx.tx).all(false)) {
      // The id is read for the check before the location is moved into the result.
      if (ctx.access().hasAny(*location.id)) out.push_back(std::move(location));
    }
    return out;
  });

  // Archived ones too, where the caller may change the settings.
  calls.read<listAll>([](CallContext& ctx, const listAll&) {
    std::vector<Location> out;
    for (Location& location : store::Locations(ctx.tx).all(true)) {
      if (ctx.access().has("instellingen", *location.id)) out.push_back(std::move(location));
    }
    return out;
  });

  calls.write<create>([](CallContext& ctx, const create& args) {
    // The name is checked in the same transaction that creates the location.
    const std::int64_t id =
        store::Locations(ctx.tx).create(checkedName(ctx.tx, args.name, std::nullopt));
    ctx.changed(id);
    return store::Locations(ctx.tx).get(id);
  });

  calls.write<rename>([](CallContext& ctx, const rename& args) {
    authorizedLocation(ctx, args.locationId);  // before the name tells anything
    // The arguments are evaluated before set() starts, so its own check of the rights would come
    // after checkedName had already told whether a name is taken. Hence the separate check above.
    return set(ctx, args.locationId, Column::name, checkedName(ctx.tx, args.name, args.locationId));
  });
  calls.write<setActive>([](CallContext& ctx, const setActive& args) {
    return set(ctx, args.locationId, Column::active, args.active);
  });
  calls.write<setOffersDinner>([](CallContext& ctx, const setOffersDinner& args) {
    return set(ctx, args.locationId, Column::offersDinner, args.offersDinner);
  });
  calls.write<setRequireSetupChecklist>([](CallContext& ctx, const setRequireSetupChecklist& args) {
    return set(ctx, args.locationId, Column::requireSetupChecklist, args.required);
  });
  calls.write<setOpenOnSaturday>([](CallContext& ctx, const setOpenOnSaturday& args) {
    return set(ctx, args.locationId, Column::openOnSaturday, args.openOnSaturday);
  });

  calls.read<requireSetupChecklistForCurrentUser>(
      [](CallContext& ctx, const requireSetupChecklistForCurrentUser& args) {
        // The answer depends on both the user and the location, so the location found by the
        // rights check is passed on.
        const Location location = authorizedLocation(ctx, args.locationId);
        return setupChecklistRequired(ctx.tx, ctx.userId(), location);
      });
}

}  // namespace dzr::server
