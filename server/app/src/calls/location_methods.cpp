#include "app/src/calls/methods.hpp"

namespace dzr::server {

namespace {

constexpr const char* kLocationColumns =
    "id, name, active, offers_dinner, require_setup_checklist, open_on_saturday";

Location locationFromRow(const db::Row& row) {
  return Location{
      .id = row.int64(0),
      .name = row.text(1),
      .active = row.boolean(2),
      .offersDinner = row.optionalBoolean(3),
      .requireSetupChecklist = row.optionalBoolean(4),
      .openOnSaturday = row.optionalBoolean(5),
  };
}

std::vector<Location> locationsWhere(db::Transaction& tx, const std::string& condition,
                                     const db::Params& params = {}) {
  std::vector<Location> out;
  for (const db::Row& row : tx.query(std::string("SELECT ") + kLocationColumns + " FROM location" +
                                         condition + " ORDER BY lower(name), id",
                                     params)) {
    out.push_back(locationFromRow(row));
  }
  return out;
}

std::string checkedName(db::Transaction& tx, std::string_view name,
                        std::optional<std::int64_t> except) {
  std::string clean = trimmed(name);
  if (clean.empty()) throw AppError("De naam van een locatie mag niet leeg zijn.");
  const auto clash =
      tx.queryOptional("SELECT id FROM location WHERE lower(name) = lower(?) AND id <> ?",
                       {clean, except.value_or(0)});
  if (clash) throw AppError("Locatie bestaat al");
  return clean;
}

Location loadLocation(db::Transaction& tx, std::int64_t locationId) {
  return locationFromRow(tx.queryOne(
      std::string("SELECT ") + kLocationColumns + " FROM location WHERE id = ?", {locationId}));
}

// Sets one column of a location the caller may change (authorizeAt done) and returns it.
Location setColumn(CallContext& ctx, std::int64_t locationId, const char* column, db::Value value) {
  ctx.tx.execute(std::string("UPDATE location SET ") + column + " = ? WHERE id = ?",
                 {std::move(value), locationId});
  ctx.changed(locationId);
  return loadLocation(ctx.tx, locationId);
}

}  // namespace

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

Location authorizedLocation(CallContext& ctx, std::int64_t locationId) {
  ctx.authorizeAt(locationId);
  auto row = ctx.tx.queryOptional(
      std::string("SELECT ") + kLocationColumns + " FROM location WHERE id = ?", {locationId});
  if (!row) ctx.notFound("Locatie niet gevonden.");
  return locationFromRow(*row);
}

void registerLocationMethods(CallService& calls) {
  using namespace api::location;

  // The active locations where the caller holds any permission.
  calls.read<list>([](CallContext& ctx, const list&) {
    std::vector<Location> out;
    for (Location& location : locationsWhere(ctx.tx, " WHERE active = 1")) {
      if (ctx.access().hasAny(*location.id)) out.push_back(std::move(location));
    }
    return out;
  });

  // Archived ones too, where the caller may change the settings.
  calls.read<listAll>([](CallContext& ctx, const listAll&) {
    std::vector<Location> out;
    for (Location& location : locationsWhere(ctx.tx, "")) {
      if (ctx.access().has("instellingen", *location.id)) out.push_back(std::move(location));
    }
    return out;
  });

  calls.write<create>([](CallContext& ctx, const create& args) {
    const std::string name = checkedName(ctx.tx, args.name, std::nullopt);
    const std::int64_t id = ctx.tx.insert(
        "INSERT INTO location (name, active, offers_dinner, require_setup_checklist,"
        " open_on_saturday) VALUES (?, 1, 1, 0, 1) RETURNING id",
        {name});
    ctx.changed(id);
    return loadLocation(ctx.tx, id);
  });

  calls.write<rename>([](CallContext& ctx, const rename& args) {
    authorizedLocation(ctx, args.locationId);
    const std::string name = checkedName(ctx.tx, args.name, args.locationId);
    return setColumn(ctx, args.locationId, "name", name);
  });
  calls.write<setActive>([](CallContext& ctx, const setActive& args) {
    authorizedLocation(ctx, args.locationId);
    return setColumn(ctx, args.locationId, "active", args.active);
  });
  calls.write<setOffersDinner>([](CallContext& ctx, const setOffersDinner& args) {
    authorizedLocation(ctx, args.locationId);
    return setColumn(ctx, args.locationId, "offers_dinner", args.offersDinner);
  });
  calls.write<setRequireSetupChecklist>([](CallContext& ctx, const setRequireSetupChecklist& args) {
    authorizedLocation(ctx, args.locationId);
    return setColumn(ctx, args.locationId, "require_setup_checklist", args.required);
  });
  calls.write<setOpenOnSaturday>([](CallContext& ctx, const setOpenOnSaturday& args) {
    authorizedLocation(ctx, args.locationId);
    return setColumn(ctx, args.locationId, "open_on_saturday", args.openOnSaturday);
  });

  // The user's own exception wins; then any role the user holds there that says so (a role
  // that requires it wins over one that does not); then the location's setting.
  calls.read<requireSetupChecklistForCurrentUser>(
      [](CallContext& ctx, const requireSetupChecklistForCurrentUser& args) {
        const Location location = authorizedLocation(ctx, args.locationId);
        const auto own = ctx.tx.queryOne(
            "SELECT require_setup_checklist_override FROM app_user WHERE id = ?", {ctx.userId()});
        if (const auto value = own.optionalBoolean(0)) return *value;
        const std::int64_t today = venueToday().time_since_epoch().count();
        const auto roles = ctx.tx.query(
            "SELECT DISTINCT r.require_setup_checklist_override FROM user_role_assignment a"
            " JOIN role r ON r.id = a.role_id"
            " WHERE a.user_id = ? AND r.require_setup_checklist_override IS NOT NULL"
            " AND (r.scope = 'crossLocation' OR COALESCE(a.location_id, r.location_id) = ?)"
            " AND (a.valid_from IS NULL OR a.valid_from <= ?)"
            " AND (a.valid_until IS NULL OR a.valid_until >= ?)",
            {ctx.userId(), args.locationId, today, today});
        bool anyRole = false;
        for (const db::Row& row : roles) {
          if (row.boolean(0)) return true;
          anyRole = true;
        }
        if (anyRole) return false;
        return location.requireSetupChecklist.value_or(false);
      });
}

}  // namespace dzr::server
