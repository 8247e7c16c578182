/*
 * Stores found items with their claim and pickup details. Reading goes through one column list and
 * one row conversion; writing converts the other way, with times as microseconds and the status as
 * its enum name. An item stays at the location it was created for, since update leaves that column
 * alone. The methods check no status transitions: they store what the caller passes.
 */
#include "dzr/server/store/lost_found.hpp"

#include <chrono>
#include <string>

#include "dzr/server/store/sql_values.hpp"

namespace dzr::server::store {

namespace {

// The order matters to fromRow, which reads by index from 0 to 14.
constexpr const char* kSelect =
    "SELECT id, location_id, date, zaal, employee_name, item_description, notes, m_number,"
    " status, claimed_by_name, claimed_by_contact, claimed_at, pickup_note,"
    " picked_up_by_employee_name, picked_up_at FROM lost_found_item";

// The status is stored as text and turned back by name, so renaming an enumerator would leave
// existing rows with a name that no longer fits.
LostFoundItem fromRow(const db::Row& row) {
  return LostFoundItem{
      .id = row.int64(0),
      .locationId = row.int64(1),
      .date = DateTime{std::chrono::microseconds{row.int64(2)}},
      .zaal = row.optionalText(3),
      .employeeName = row.text(4),
      .itemDescription = row.text(5),
      .notes = row.optionalText(6),
      .mNumber = row.optionalText(7),
      .status = enumFromName<LostFoundStatus>(row.text(8)),
      .claimedByName = row.optionalText(9),
      .claimedByContact = row.optionalText(10),
      .claimedAt = optionalDateTime(row, 11),
      .pickupNote = row.optionalText(12),
      .pickedUpByEmployeeName = row.optionalText(13),
      .pickedUpAt = optionalDateTime(row, 14),
  };
}

}  // namespace

// Fetches just the owning location, without reading the rest of the item; no value means that the
// item does not exist.
std::optional<std::int64_t> LostFound::locationOf(std::int64_t id) {
  auto row = tx_.queryOptional("SELECT location_id FROM lost_found_item WHERE id = ?", {id});
  if (!row) return std::nullopt;
  return row->int64(0);
}

std::optional<LostFoundItem> LostFound::find(std::int64_t id) {
  auto row = tx_.queryOptional(std::string(kSelect) + " WHERE id = ?", {id});
  if (!row) return std::nullopt;
  return fromRow(*row);
}

// Newest first, with the higher id first among items of the same date. The literal 'pickedUp' has
// to equal the name that create and update write for that status, or the filter stops hiding such
// items.
std::vector<LostFoundItem> LostFound::forLocation(std::int64_t locationId, bool includePickedUp) {
  std::vector<LostFoundItem> out;
  for (const db::Row& row : tx_.query(std::string(kSelect) + " WHERE location_id = ?" +
                                          (includePickedUp ? "" : " AND status <> 'pickedUp'") +
                                          " ORDER BY date DESC, id DESC",
                                      {locationId})) {
    out.push_back(fromRow(row));
  }
  return out;
}

// The item's own id is ignored; the database assigns one and it is returned. The fourteen values
// must stay in the order of the column list, because they are bound by position.
std::int64_t LostFound::create(const LostFoundItem& item) {
  return tx_.insert(
      "INSERT INTO lost_found_item (location_id, date, zaal, employee_name, item_description,"
      " notes, m_number, status, claimed_by_name, claimed_by_contact, claimed_at, pickup_note,"
      " picked_up_by_employee_name, picked_up_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
      {item.locationId, micros(item.date), item.zaal, item.employeeName, item.itemDescription,
       item.notes, item.mNumber, std::string(enumName(item.status)), item.claimedByName,
       item.claimedByContact, optionalMicros(item.claimedAt), item.pickupNote,
       item.pickedUpByEmployeeName, optionalMicros(item.pickedUpAt)});
}

// Overwrites every listed column, so an empty optional clears what was stored. Callers should
// therefore start from the full item, as find returns it, and change what they need. The id must
// be set, since it is dereferenced without a check, and an id with no row changes nothing.
void LostFound::update(const LostFoundItem& item) {
  tx_.execute(
      "UPDATE lost_found_item SET date = ?, zaal = ?, employee_name = ?, item_description = ?,"
      " notes = ?, m_number = ?, status = ?, claimed_by_name = ?, claimed_by_contact = ?,"
      " claimed_at = ?, pickup_note = ?, picked_up_by_employee_name = ?, picked_up_at = ?"
      " WHERE id = ?",
      {micros(item.date), item.zaal, item.employeeName, item.itemDescription, item.notes,
       item.mNumber, std::string(enumName(item.status)), item.claimedByName, item.claimedByContact,
       optionalMicros(item.claimedAt), item.pickupNote, item.pickedUpByEmployeeName,
       optionalMicros(item.pickedUpAt), *item.id});
}

}  // namespace dzr::server::store
