/*
 * Registers the calls that list, create, rename and configure locations. An edit of an existing
 * location checks the caller's rights there first, reads the old value, writes the new one,
 * records both in the change log, marks the location as changed and returns it as read back from
 * the store. The yes/no settings share this path through set(); the name and the setup times
 * follow it themselves because they validate their input. All of it runs on the transaction of the
 * call's context, so later reads see the earlier writes.
 */
#include "dzr/protocol/room_due_rules.hpp"
#include "dzr/server/calls/change_log.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/calls/setup_checklist.hpp"
#include "dzr/server/store/assignments.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/store/users.hpp"

namespace dzr::server {

namespace {

using Column = store::Locations::Column;

// Gives back the name as requiredText returns it, and the duplicate check uses that same form, so
// callers must store the result and not their raw argument. A rename passes its own location as
// `except`, so that keeping the current name does not count as a duplicate; a create has nothing
// to except.
std::string checkedName(db::Transaction& tx, std::string_view name,
                        std::optional<std::int64_t> except) {
  std::string clean = requiredText("Naam", TextKind::name, name, refusal::kEmptyLocationName);
  if (store::Locations(tx).nameTaken(clean, except)) throw AppError(refusal::kLocationExists);
  return clean;
}

// In minutes, and itself still accepted: 240 passes, 241 is refused. It bounds the lead time and
// the setup duration separately, not their sum.
constexpr std::int64_t kMostSetupMinutes = 240;

const char* yesNo(bool value) {
  return value ? "ja" : "nee";
}

// Sets one yes/no setting of a location, records it, and returns the location. `current` reads
// the setting as it counts (an absent one by its default).
template <class Current>
Location set(CallContext& ctx, std::int64_t locationId, Column column, const char* field,
             const char* label, Current current, bool value) {
  // Comes before the first read, so a caller without rights learns nothing about the setting.
  authorizedLocation(ctx, locationId);
  store::Locations locations(ctx.tx);
  // Must be read before the write below, or the log would show the new value on both sides of the
  // arrow.
  const bool was = current(locations.get(locationId));
  locations.set(locationId, column, value);
  // Also recorded when the value stays the same; the summary then reads, for example, "Actief: ja
  // → ja".
  logChange(ctx, Change{.locationId = locationId,
                        .entityType = kLocationEntity,
                        .entityId = locationId,
                        .summary = std::string(label) + ": " + yesNo(was) + " → " + yesNo(value),
                        .field = field,
                        .before = wireText(was),
                        .after = wireText(value)});
  ctx.changed(locationId);
  return locations.get(locationId);
}

}  // namespace

void registerLocationMethods(CallService& calls) {
  using namespace api::location;

  // The active locations where the caller holds any permission.
  calls.read<list>([](CallContext& ctx, const list&) {
    std::vector<Location> out;
    for (Location& location : store::Locations(ctx.tx).all(false)) {
      // The id is read for the permission check before the location is moved out; the vector being
      // looped over is a temporary, so nothing else sees the emptied element.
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
    // Checked before anything is written, so an empty or taken name leaves no row and no log
    // entry.
    const std::string name = checkedName(ctx.tx, args.name, std::nullopt);
    const std::int64_t id = store::Locations(ctx.tx).create(name);
    // Logged under the new location's own id, which exists only once the row is created. There is
    // no old value, so field, before and after stay unset.
    logChange(ctx, Change{.locationId = id,
                          .entityType = kLocationEntity,
                          .entityId = id,
                          .summary = "Locatie aangemaakt: " + name});
    return store::Locations(ctx.tx).get(id);
  });

  calls.write<rename>([](CallContext& ctx, const rename& args) {
    authorizedLocation(ctx, args.locationId);  // before the name tells anything
    const std::string name = checkedName(ctx.tx, args.name, args.locationId);
    store::Locations locations(ctx.tx);
    // A copy taken before the write: the log entry below needs the old name for its summary and
    // its before value.
    const Location before = locations.get(args.locationId);
    locations.set(args.locationId, Column::name, name);
    logChange(ctx, Change{.locationId = args.locationId,
                          .entityType = kLocationEntity,
                          .entityId = args.locationId,
                          .summary = "Naam: " + before.name + " → " + name,
                          .field = "name",
                          .before = before.name,
                          .after = name});
    ctx.changed(args.locationId);
    return locations.get(args.locationId);
  });
  calls.write<setActive>([](CallContext& ctx, const setActive& args) {
    return set(
        ctx, args.locationId, Column::active, "active", "Actief",
        [](const Location& l) { return l.active; }, args.active);
  });
  calls.write<setOffersDinner>([](CallContext& ctx, const setOffersDinner& args) {
    // A location that never stored this setting counts as offering dinner. Switching it off for
    // the first time is therefore logged as "Diner: ja → nee", with no separate text for an absent
    // value.
    return set(
        ctx, args.locationId, Column::offersDinner, "offersDinner", "Diner",
        [](const Location& l) { return l.offersDinner.value_or(true); }, args.offersDinner);
  });
  calls.write<setRequireSetupChecklist>([](CallContext& ctx, const setRequireSetupChecklist& args) {
    // Here an absent value counts as no, unlike dinner and Saturday opening, which default to yes.
    // The default only affects the logged old value; the write always stores an explicit one.
    return set(
        ctx, args.locationId, Column::requireSetupChecklist, "requireSetupChecklist",
        "Zetchecklist verplicht",
        [](const Location& l) { return l.requireSetupChecklist.value_or(false); }, args.required);
  });
  calls.write<setOpenOnSaturday>([](CallContext& ctx, const setOpenOnSaturday& args) {
    return set(
        ctx, args.locationId, Column::openOnSaturday, "openOnSaturday", "Open op zaterdag",
        [](const Location& l) { return l.openOnSaturday.value_or(true); }, args.openOnSaturday);
  });

  calls.write<setRequireInspection>([](CallContext& ctx, const setRequireInspection& args) {
    return set(
        ctx, args.locationId, Column::requireInspection, "requireInspection", "Controle vereist",
        [](const Location& l) { return l.requireInspection.value_or(false); }, args.required);
  });
  calls.write<setSetupTimes>([](CallContext& ctx, const setSetupTimes& args) {
    authorizedLocation(ctx, args.locationId);
    // Both values are checked before either is stored, so a call with one good and one bad value
    // changes nothing. Zero is allowed.
    for (const std::int64_t minutes : {args.setupLeadMinutes, args.setupMinutes}) {
      if (minutes < 0 || minutes > kMostSetupMinutes) {
        throw AppError(refusal::kSetupMinutesOutOfRange);
      }
    }
    store::Locations locations(ctx.tx);
    const SetupTimes was = setupTimesOf(locations.get(args.locationId));
    // Handles one of the two times. An unchanged value is neither written nor logged: going from
    // 30 and 45 to 30 and 60 gives the single entry "Duur van het zetten: 45 → 60 min".
    const auto record = [&](Column column, const char* field, const char* label,
                            std::int64_t before, std::int64_t after) {
      if (before == after) return;
      locations.set(args.locationId, column, after);
      logChange(ctx, Change{.locationId = args.locationId,
                            .entityType = kLocationEntity,
                            .entityId = args.locationId,
                            .summary = std::string(label) + ": " + std::to_string(before) + " → " +
                                       std::to_string(after) + " min",
                            .field = field,
                            .before = wireText(before),
                            .after = wireText(after)});
    };
    record(Column::setupLeadMinutes, "setupLeadMinutes", "Klaar vóór start", was.setupLeadMinutes,
           args.setupLeadMinutes);
    record(Column::setupMinutes, "setupMinutes", "Duur van het zetten", was.setupMinutes,
           args.setupMinutes);
    // Called once for both times, and also when neither of them differed.
    ctx.changed(args.locationId);
    return locations.get(args.locationId);
  });

  calls.read<requireSetupChecklistForCurrentUser>(
      [](CallContext& ctx, const requireSetupChecklistForCurrentUser& args) {
        // Besides checking the rights, this yields the location whose settings the checklist rule
        // needs, which saves a second lookup.
        const Location location = authorizedLocation(ctx, args.locationId);
        return setupChecklistRequired(ctx.tx, ctx.userId(), location);
      });
}

}  // namespace dzr::server
