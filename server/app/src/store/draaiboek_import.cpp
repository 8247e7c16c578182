// The Draaiboek: creates, updates and cancels the location's bookings on the list's days.
#include "dzr/server/store/booking_import.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "booking_import_support.hpp"

namespace dzr::server::store {

using namespace import_support;

namespace {

// Serves both as the stored row and as what the list asks for, so that the two can be compared
// field by field. In the wanted copy id and demo keep their defaults and are not read.
struct StoredBooking {
  std::int64_t id = 0;
  std::string zaal;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string monitorText;
  std::optional<std::int64_t> organizationId;
  std::int64_t attendeeCount = 0;
  std::optional<std::string> setupOption;
  std::optional<std::string> reservationNote;
  std::optional<std::string> debtorNote;
  bool cancelled = false;
  bool demo = false;

  /// The fields the Draaiboek decides, compared.
  bool sameAs(const StoredBooking& o) const {
    // The cancelled flag is left out on purpose: applyDraaiboek compares it separately, as it also
    // decides which counter goes up. A column added to the import has to be added on both sides
    // here, or a change in it alone goes unnoticed.
    return std::tie(zaal, start, end, monitorText, organizationId, attendeeCount, setupOption,
                    reservationNote, debtorNote) ==
           std::tie(o.zaal, o.start, o.end, o.monitorText, o.organizationId, o.attendeeCount,
                    o.setupOption, o.reservationNote, o.debtorNote);
  }
};

/// Creates and renames the organisations the list names; returns their ids by debtor number.
std::map<std::string, std::int64_t> organizationsOf(db::Transaction& tx,
                                                    const std::vector<import::DraaiboekRow>& rows,
                                                    bool& changed) {
  std::map<std::string, std::string> names;  // the last name the list gives each debtor
  for (const auto& row : rows) {
    if (row.debtorNumber.empty()) continue;
    // The entry is made even when the name cell is empty, so a debtor without a name still gets an
    // organisation. An empty cell never wipes an earlier name: rows with "A", "" and "B" for one
    // debtor leave "B".
    auto& name = names[row.debtorNumber];
    if (!row.organization.empty()) name = row.organization;
  }
  std::map<std::string, std::int64_t> ids;
  if (names.empty()) return ids;
  std::map<std::string, std::string> stored;
  // Organisations are not tied to a location, so the whole table is read, not just the debtors
  // this list names.
  for (const db::Row& row : tx.query("SELECT id, debtor_number, name FROM organization")) {
    ids[row.text(1)] = row.int64(0);
    stored[row.text(1)] = row.text(2);
  }
  for (const auto& [debtor, name] : names) {
    const auto known = ids.find(debtor);
    if (known == ids.end()) {
      // A debtor the list gives no name is stored under its number; a later list that does name it
      // takes the rename branch below.
      ids[debtor] =
          tx.insert("INSERT INTO organization (debtor_number, name) VALUES (?, ?) RETURNING id",
                    {debtor, name.empty() ? debtor : name});
      // The flag is only ever raised here, never lowered, so the caller decides its starting
      // value.
      changed = true;
    } else if (!name.empty() && stored[debtor] != name) {
      tx.execute("UPDATE organization SET name = ? WHERE id = ?", {name, known->second});
      changed = true;
    }
  }
  return ids;
}

}  // namespace

// Loads the stored bookings of the list's days by key, compares each row with its stored
// counterpart in memory, and writes the differences in batches. Bookings on those days that the
// list does not name are cancelled at the end, so the list is taken as complete for its range.
ImportCounts BookingImport::applyDraaiboek(const import::ReadList<import::DraaiboekRow>& list) {
  ImportCounts counts;
  const auto range = dayRange(list);
  // Without a range there are no days to speak for, so nothing is written and, above all, nothing
  // gets cancelled.
  if (!range) return counts;

  std::map<Key, StoredBooking> existing;
  for (const db::Row& row :
       tx_.query(std::string("SELECT id, m_number, day, zaal, start_time, end_time, monitor_text,"
                             " organization_id, attendee_count, setup_option, reservation_note,"
                             " debtor_note, cancelled, demo FROM booking WHERE ") +
                     kInRange,
                 rangeParams(locationId_, *range))) {
    // Cancelled bookings are loaded too. A row that names one again therefore revives the same
    // record instead of creating a second one.
    existing.emplace(Key{row.text(1), row.int64(2)},
                     StoredBooking{.id = row.int64(0),
                                   .zaal = row.text(3),
                                   .start = row.int64(4),
                                   .end = row.int64(5),
                                   .monitorText = row.text(6),
                                   .organizationId = row.optionalInt64(7),
                                   .attendeeCount = row.int64(8),
                                   .setupOption = row.optionalText(9),
                                   .reservationNote = row.optionalText(10),
                                   .debtorNote = row.optionalText(11),
                                   .cancelled = row.boolean(12),
                                   .demo = row.boolean(13)});
  }
  // This has to come before the rows are handled: new organisations get their ids here, and the
  // at() lookup below relies on an id for every non-empty debtor number in the list.
  const auto organizations = organizationsOf(tx_, list.rows, counts.organizationsChanged);

  // Keys from alsoNamed shield a booking from the cancelling step at the end, but do not create or
  // update it.
  std::set<Key> named;
  for (const BookingKey& key : list.alsoNamed) named.insert(keyOf(key));
  BatchInsert created(tx_,
                      "INSERT INTO booking (location_id, m_number, day, zaal, start_time, end_time,"
                      " monitor_text, organization_id, attendee_count, setup_option,"
                      " reservation_note, debtor_note)",
                      12);
  // The order of these columns is the order of the values handed to updated.add below; change both
  // together.
  BatchUpdate updated(tx_, "booking",
                      {{"zaal", "TEXT"},
                       {"start_time", "BIGINT"},
                       {"end_time", "BIGINT"},
                       {"monitor_text", "TEXT"},
                       {"organization_id", "BIGINT"},
                       {"attendee_count", "BIGINT"},
                       {"setup_option", "TEXT"},
                       {"reservation_note", "TEXT"},
                       {"debtor_note", "TEXT"},
                       {"cancelled", "BIGINT"}});
  for (const import::DraaiboekRow& row : list.rows) {
    const Key key = keyOf(row.key);
    // Recorded before any of the skips below, so a row that turns out to be unchanged still counts
    // as named.
    named.insert(key);
    const DateTime day(row.key.day);
    // The row's times are offsets from its day and become absolute microseconds: an offset of
    // 09:30 adds 34,200,000,000 to the day's start. Empty text cells become no value, so that they
    // compare equal to a NULL column.
    StoredBooking wanted{
        .zaal = row.zaal,
        .start = micros(day + row.start),
        .end = micros(day + row.end),
        .monitorText = row.monitorText,
        .attendeeCount = row.attendeeCount,
        .setupOption = textOrNone(row.setupOption),
        .reservationNote = textOrNone(row.reservationNote),
        .debtorNote = textOrNone(row.debtorNote),
        .cancelled = row.cancelled,
    };
    // A row without a debtor number leaves the organisation empty, which also clears one stored
    // earlier.
    if (!row.debtorNumber.empty()) wanted.organizationId = organizations.at(row.debtorNumber);

    const auto found = existing.find(key);
    if (found == existing.end()) {
      if (row.cancelled) continue;  // cancelled before it was ever here
      created.add({locationId_, row.key.mNumber, dayMicros(row.key.day), wanted.zaal, wanted.start,
                   wanted.end, wanted.monitorText, wanted.organizationId, wanted.attendeeCount,
                   wanted.setupOption, wanted.reservationNote, wanted.debtorNote});
      ++counts.created;
      continue;
    }
    const StoredBooking& stored = found->second;
    // The layout may come from the Hulpmiddelenlijst: an empty cell here leaves it be.
    if (!wanted.setupOption) wanted.setupOption = stored.setupOption;
    // A row equal to its stored booking is neither written nor counted, so importing an unchanged
    // list again leaves these bookings alone.
    const bool fieldsChanged = !wanted.sameAs(stored);
    if (!fieldsChanged && wanted.cancelled == stored.cancelled) continue;
    updated.add(stored.id, {wanted.zaal, wanted.start, wanted.end, wanted.monitorText,
                            wanted.organizationId, wanted.attendeeCount, wanted.setupOption,
                            wanted.reservationNote, wanted.debtorNote, wanted.cancelled});
    // Only the step from active to cancelled counts as a cancellation. A booking that comes back,
    // or a cancelled one whose fields change, counts as updated.
    if (wanted.cancelled && !stored.cancelled) {
      ++counts.cancelled;
    } else {
      ++counts.updated;
    }
  }

  // The new bookings must be in the table before the status records are made, because those
  // statements select their ids from it.
  created.flush();
  updated.flush();
  if (counts.created > 0) {
    // Every new booking starts with its reception and room-task records as the columns'
    // defaults have them: key not issued, cleaning and setup to do.
    const db::Params params = rangeParams(locationId_, *range);
    // NOT EXISTS limits this to bookings without a record, so the reception state of older
    // bookings on the same days is kept and no booking gets a second record.
    tx_.execute(std::string("INSERT INTO reception_status (booking_id) SELECT id FROM booking b"
                            " WHERE ") +
                    kInRange +
                    " AND NOT EXISTS (SELECT 1 FROM reception_status r WHERE r.booking_id = b.id)",
                params);
    tx_.execute(std::string("INSERT INTO room_task_status (booking_id) SELECT id FROM booking b"
                            " WHERE ") +
                    kInRange +
                    " AND NOT EXISTS (SELECT 1 FROM room_task_status t WHERE t.booking_id = b.id)",
                params);
  }

  // What the list no longer names on its days has been cancelled.
  std::vector<std::int64_t> gone;
  // The map was read before the inserts, so bookings created in this run are not in it. Those
  // already cancelled are passed over to keep them out of the count, and demo bookings are spared
  // even though the list does not name them.
  for (const auto& [key, stored] : existing) {
    if (!stored.cancelled && !stored.demo && !named.contains(key)) gone.push_back(stored.id);
  }
  forIds(tx_, "UPDATE booking SET cancelled = 1 WHERE id IN", {}, gone);
  counts.cancelled += static_cast<std::int64_t>(gone.size());
  return counts;
}

}  // namespace dzr::server::store
