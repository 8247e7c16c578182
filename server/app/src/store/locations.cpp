/*
 * Reads and changes the locations and their settings, and keeps a revision number for each. The
 * reads share one SELECT and one conversion to a Location; settings are written one column at a
 * time, picked through an enum. The revision is spread over several rows per location, so that
 * raising it seldom makes transactions wait for each other, and reading it adds those rows up.
 * Changing a setting does not raise the revision by itself.
 */
#include "dzr/server/store/locations.hpp"

#include <random>

namespace dzr::server::store {

namespace {

// fromRow reads these columns by number, so a change to their order or count has to be made there
// as well.
constexpr const char* kSelect =
    "SELECT id, name, active, offers_dinner, require_setup_checklist, open_on_saturday,"
    " setup_lead_minutes, setup_minutes, require_inspection FROM location";

Location fromRow(const db::Row& row) {
  return Location{
      .id = row.int64(0),
      .name = row.text(1),
      .active = row.boolean(2),
      .offersDinner = row.optionalBoolean(3),
      .requireSetupChecklist = row.optionalBoolean(4),
      .openOnSaturday = row.optionalBoolean(5),
      .setupLeadMinutes = row.optionalInt64(6),
      .setupMinutes = row.optionalInt64(7),
      .requireInspection = row.optionalBoolean(8),
  };
}

// A placeholder can't stand for a column name, so set() puts it into the SQL text. Mapping the
// enum to fixed names keeps outside text out of that statement.
const char* columnName(Locations::Column column) {
  switch (column) {
    case Locations::Column::name:
      return "name";
    case Locations::Column::active:
      return "active";
    case Locations::Column::offersDinner:
      return "offers_dinner";
    case Locations::Column::requireSetupChecklist:
      return "require_setup_checklist";
    case Locations::Column::openOnSaturday:
      return "open_on_saturday";
    case Locations::Column::setupLeadMinutes:
      return "setup_lead_minutes";
    case Locations::Column::setupMinutes:
      return "setup_minutes";
    case Locations::Column::requireInspection:
      return "require_inspection";
  }
  throw std::logic_error("unknown location column");
}

}  // namespace

std::optional<Location> Locations::find(std::int64_t id) {
  auto row = tx_.queryOptional(std::string(kSelect) + " WHERE id = ?", {id});
  if (!row) return std::nullopt;
  return fromRow(*row);
}

// For an id that has to exist; find() is the one that answers with an empty value.
Location Locations::get(std::int64_t id) {
  return fromRow(tx_.queryOne(std::string(kSelect) + " WHERE id = ?", {id}));
}

// Sorts regardless of case, with the id deciding between equal names so the order stays the same
// from call to call.
std::vector<Location> Locations::all(bool withArchived) {
  std::vector<Location> out;
  for (const db::Row& row :
       tx_.query(std::string(kSelect) + (withArchived ? "" : " WHERE active = 1") +
                 " ORDER BY lower(name), id")) {
    out.push_back(fromRow(row));
  }
  return out;
}

std::vector<std::int64_t> Locations::ids() {
  std::vector<std::int64_t> out;
  for (const db::Row& row : tx_.query("SELECT id FROM location ORDER BY id")) {
    out.push_back(row.int64(0));
  }
  return out;
}

// Ignores case and also looks at archived locations. Pass the location's own id as except when
// renaming; without it the test becomes id <> 0, which relies on no location having id 0.
bool Locations::nameTaken(std::string_view name, std::optional<std::int64_t> except) {
  return tx_
      .queryOptional("SELECT id FROM location WHERE lower(name) = lower(?) AND id <> ?",
                     {std::string(name), except.value_or(0)})
      .has_value();
}

// A new location starts active, with dinner and open on Saturday, but without a required
// checklist. Columns not named here get the table's defaults.
std::int64_t Locations::create(const std::string& name) {
  return tx_.insert(
      "INSERT INTO location (name, active, offers_dinner, require_setup_checklist,"
      " open_on_saturday) VALUES (?, 1, 1, 0, 1) RETURNING id",
      {name});
}

void Locations::set(std::int64_t id, Column column, db::Value value) {
  tx_.execute(std::string("UPDATE location SET ") + columnName(column) + " = ? WHERE id = ?",
              {std::move(value), id});
}

// A location that was never bumped has no rows, and COALESCE turns that into 0. The cast is there
// because PostgreSQL's SUM over BIGINT gives a NUMERIC.
std::int64_t Locations::revision(std::int64_t id) {
  return tx_
      .queryOne(
          "SELECT CAST(COALESCE(SUM(revision), 0) AS BIGINT) FROM location_revision"
          " WHERE location_id = ?",
          {id})
      .int64(0);
}

// Raises one of up to 64 rows, picked at random, by 1. Which one doesn't matter: stripes at 3, 5
// and 1 add up to 9, and to 10 after any bump. The first bump of a stripe creates its row.
void Locations::bumpRevision(std::int64_t id) {
  constexpr int kStripes = 64;
  // One generator per thread, seeded once, so threads need no lock to share it.
  thread_local std::minstd_rand random{std::random_device{}()};
  const std::int64_t stripe = std::uniform_int_distribution<int>(0, kStripes - 1)(random);
  tx_.execute(
      "INSERT INTO location_revision (location_id, stripe, revision) VALUES (?, ?, 1)"
      " ON CONFLICT (location_id, stripe) DO UPDATE SET revision = location_revision.revision + 1",
      {id, stripe});
}

}  // namespace dzr::server::store
