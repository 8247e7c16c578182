/*
 * Keeps the agenda of boxes per location, together with the barcodes of each entry. Entries are
 * read through withBarcodes, which attaches the codes with a second query on the same condition;
 * byBarcode first finds the id and then takes that path through find. Codes are written only by
 * create and removed only by remove, while update and setPlaced leave them alone.
 */
#include "dzr/server/store/boxes.hpp"

#include <cctype>
#include <chrono>
#include <map>

#include "dzr/server/store/sql_values.hpp"

namespace dzr::server::store {

namespace {

// entryFromRow reads these columns by position, and the conditions passed to withBarcodes rely on
// the alias e.
constexpr const char* kSelect =
    "SELECT e.id, e.date, e.location_id, e.m_number, e.organization_name, e.box_count, e.placed"
    " FROM box_agenda_entry e";

BoxAgendaEntry entryFromRow(const db::Row& row) {
  return BoxAgendaEntry{
      .id = row.int64(0),
      .date = DateTime{std::chrono::microseconds{row.int64(1)}},
      .locationId = row.int64(2),
      .mNumber = row.text(3),
      .organizationName = row.text(4),
      .boxCount = row.int64(5),
      .placed = row.boolean(6),
  };
}

}  // namespace

// condition starts with WHERE and is used in both queries, so it may refer to e but must not count
// on b, which exists only in the second. The order is passed apart because the barcodes have their
// own, by id.
std::vector<BoxAgendaEntryOverview> Boxes::withBarcodes(const std::string& condition,
                                                        const db::Params& params,
                                                        const std::string& order) {
  std::vector<BoxAgendaEntryOverview> out;
  // Maps an entry id to its position in out. A position stays valid when push_back moves the
  // vector to new memory, where a pointer would not.
  std::map<std::int64_t, std::size_t> indexById;
  for (const db::Row& row : tx_.query(std::string(kSelect) + condition + order, params)) {
    BoxAgendaEntryOverview overview{.entry = entryFromRow(row), .barcodes = {}};
    // The size before the push is the index this entry is about to get: 0 for the first, 1 for the
    // second.
    indexById.emplace(*overview.entry.id, out.size());
    out.push_back(std::move(overview));
  }
  if (out.empty()) return out;
  // The barcodes of all those entries in one query, by the same condition.
  for (const db::Row& row :
       tx_.query("SELECT b.id, b.box_agenda_entry_id, b.code FROM box_barcode b"
                 " JOIN box_agenda_entry e ON e.id = b.box_agenda_entry_id" +
                     condition + " ORDER BY b.id",
                 params)) {
    // A barcode whose entry was not in the first result is skipped.
    const auto it = indexById.find(row.int64(1));
    if (it == indexById.end()) continue;
    out[it->second].barcodes.push_back(
        BoxBarcode{.id = row.int64(0), .boxAgendaEntryId = row.int64(1), .code = row.text(2)});
  }
  return out;
}

std::optional<std::int64_t> Boxes::locationOf(std::int64_t id) {
  auto row = tx_.queryOptional("SELECT location_id FROM box_agenda_entry WHERE id = ?", {id});
  if (!row) return std::nullopt;
  return row->int64(0);
}

std::optional<BoxAgendaEntryOverview> Boxes::find(std::int64_t id) {
  auto found = withBarcodes(" WHERE e.id = ?", {id}, "");
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

// Both date limits are inclusive, so an entry dated exactly to is returned. This differs from
// Bookings::between, where the upper limit is excluded.
std::vector<BoxAgendaEntryOverview> Boxes::search(std::int64_t locationId,
                                                  std::optional<DateTime> from,
                                                  std::optional<DateTime> to,
                                                  const std::optional<std::string>& query) {
  std::string condition = " WHERE e.location_id = ?";
  db::Params params{locationId};
  if (from) {
    condition += " AND e.date >= ?";
    params.emplace_back(micros(*from));
  }
  if (to) {
    condition += " AND e.date <= ?";
    params.emplace_back(micros(*to));
  }
  // Codes are searched with EXISTS instead of a join, so an entry with three matching codes is
  // still listed once. The alias q keeps clear of the b that withBarcodes uses.
  if (query && !query->empty()) {
    const std::string pattern = containsPattern(*query);
    condition +=
        " AND (lower(e.m_number) LIKE ? ESCAPE '\\' OR lower(e.organization_name) LIKE ? ESCAPE "
        "'\\' OR EXISTS (SELECT 1 FROM box_barcode q WHERE q.box_agenda_entry_id = e.id AND "
        "lower(q.code) LIKE ? ESCAPE '\\'))";
    params.insert(params.end(), {pattern, pattern, pattern});
  }
  return withBarcodes(condition, params, " ORDER BY e.date, e.m_number, e.id");
}

// The same code can be on several entries over time; the one with the latest date wins, and on
// equal dates the highest id.
std::optional<BoxAgendaEntryOverview> Boxes::byBarcode(std::int64_t locationId,
                                                       const std::string& code) {
  auto row = tx_.queryOptional(
      "SELECT e.id FROM box_agenda_entry e JOIN box_barcode b ON b.box_agenda_entry_id = e.id"
      " WHERE e.location_id = ? AND b.code = ? ORDER BY e.date DESC, e.id DESC LIMIT 1",
      {locationId, code});
  if (!row) return std::nullopt;
  return find(row->int64(0));
}

// Reports one clash, the first by code, among entries dated fromDay or later; older entries do not
// block a code. except leaves out one entry, so that its own codes do not count against it.
std::optional<BarcodeInUse> Boxes::codeInUse(std::int64_t locationId,
                                             const std::vector<std::string>& codes,
                                             DateTime fromDay, std::optional<std::int64_t> except) {
  if (codes.empty()) return std::nullopt;
  // Without except, 0 is compared with the ids, which leaves out nothing as long as no entry has
  // id 0. Two codes make five parameters, matching the three fixed placeholders and the two that
  // are generated.
  db::Params params{locationId, micros(fromDay), except.value_or(0)};
  params.insert(params.end(), codes.begin(), codes.end());
  auto row = tx_.queryOptional(
      "SELECT b.code, e.m_number FROM box_barcode b"
      " JOIN box_agenda_entry e ON e.id = b.box_agenda_entry_id"
      " WHERE e.location_id = ? AND e.date >= ? AND e.id <> ? AND b.code IN (" +
          placeholders(codes.size()) + ") ORDER BY b.code, e.id LIMIT 1",
      params);
  if (!row) return std::nullopt;
  return BarcodeInUse{.code = row->text(0), .mNumber = row->text(1)};
}

// The entry goes first because the barcodes refer to its id. Whether a code is already in use is
// not checked here; codeInUse answers that.
std::int64_t Boxes::create(const BoxAgendaEntry& entry, const std::vector<std::string>& codes) {
  const std::int64_t id = tx_.insert(
      "INSERT INTO box_agenda_entry (location_id, date, m_number, organization_name, box_count,"
      " placed) VALUES (?, ?, ?, ?, ?, ?) RETURNING id",
      {entry.locationId, micros(entry.date), entry.mNumber, entry.organizationName, entry.boxCount,
       entry.placed});
  for (const std::string& code : codes) {
    tx_.execute("INSERT INTO box_barcode (box_agenda_entry_id, code) VALUES (?, ?)", {id, code});
  }
  return id;
}

// Needs entry.id to be set. The location and the placed flag are not written, even if they differ
// in entry.
void Boxes::update(const BoxAgendaEntry& entry) {
  tx_.execute(
      "UPDATE box_agenda_entry SET date = ?, m_number = ?, organization_name = ?, box_count = ?"
      " WHERE id = ?",
      {micros(entry.date), entry.mNumber, entry.organizationName, entry.boxCount, *entry.id});
}

void Boxes::setPlaced(std::int64_t id, bool placed) {
  tx_.execute("UPDATE box_agenda_entry SET placed = ? WHERE id = ?", {placed, id});
}

void Boxes::remove(std::int64_t id) {
  // Not left to ON DELETE CASCADE: SQLite enforces it only with foreign keys switched on.
  tx_.execute("DELETE FROM box_barcode WHERE box_agenda_entry_id = ?", {id});
  // The entry goes last, so no barcode is left pointing at an entry that is gone.
  tx_.execute("DELETE FROM box_agenda_entry WHERE id = ?", {id});
}

}  // namespace dzr::server::store
