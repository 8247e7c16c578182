// The Draaiboek: creates, updates and cancels the location's bookings on the list's days.
#include "dzr/server/store/booking_import.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "booking_import_support.hpp"

namespace dzr::server::store {

using namespace import_support;

namespace {

// Describes both a booking row as read and the state a list row asks for. In the second case id
// stays 0 and demo false, so the id must come from the stored side. Start and end are moments in
// microseconds, not times of day.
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
    // Leaves out id, demo and cancelled. applyDraaiboek compares cancelled separately, because
    // cancelling and reinstating are counted and reported differently.
    return std::tie(zaal, start, end, monitorText, organizationId, attendeeCount, setupOption,
                    reservationNote, debtorNote) ==
           std::tie(o.zaal, o.start, o.end, o.monitorText, o.organizationId, o.attendeeCount,
                    o.setupOption, o.reservationNote, o.debtorNote);
  }
};

/// Creates and renames the organisations the list names; returns their ids by debtor number.
std::map<std::string, std::int64_t> organizationsOf(db::Transaction& tx,
                                                    const std::vector<import::DraaiboekRow>& rows,
                                                    bool& changed,
                                                    std::map<std::int64_t, std::string>& byId) {
  std::map<std::string, std::string> names;  // the last name the list gives each debtor
  for (const auto& row : rows) {
    if (row.debtorNumber.empty()) continue;
    // The lookup creates an entry even when the row has no name, so a debtor known only by number
    // still gets an organisation. Empty names never replace an earlier one: "A", "" and "B" in
    // turn give "B".
    auto& name = names[row.debtorNumber];
    if (!row.organization.empty()) name = row.organization;
  }
  std::map<std::string, std::int64_t> ids;
  // Without any debtor number the table is not read and byId stays empty, which is why
  // FieldChanges::nameOf can query for itself.
  if (names.empty()) return ids;
  std::map<std::string, std::string> stored;
  // Reads all organisations, not just the listed ones, because a change message may need the name
  // of the organisation a booking had before.
  for (const db::Row& row : tx.query("SELECT id, debtor_number, name FROM organization")) {
    ids[row.text(1)] = row.int64(0);
    stored[row.text(1)] = row.text(2);
    byId[row.int64(0)] = row.text(2);
  }
  for (const auto& [debtor, name] : names) {
    const auto known = ids.find(debtor);
    if (known == ids.end()) {
      // Inserting into a std::map leaves its end iterator valid, so the later comparison of known
      // with ids.end() still recognises a new debtor. A new organisation without a name is stored
      // under its debtor number.
      ids[debtor] =
          tx.insert("INSERT INTO organization (debtor_number, name) VALUES (?, ?) RETURNING id",
                    {debtor, name.empty() ? debtor : name});
      changed = true;
    } else if (!name.empty() && stored[debtor] != name) {
      tx.execute("UPDATE organization SET name = ? WHERE id = ?", {name, known->second});
      changed = true;
    }
    // Keeps byId in step with the table after an insert or rename. A known debtor without a name
    // in the list keeps the stored name.
    if (!name.empty() || known == ids.end()) byId[ids[debtor]] = name.empty() ? debtor : name;
  }
  return ids;
}

/// The changes of the Draaiboek's fields from `stored` to `wanted` (see BookingImport).
class FieldChanges {
 public:
  // Keeps references to the name map and the output list, so both must outlive this object.
  FieldChanges(db::Transaction& tx, std::map<std::int64_t, std::string>& organizationNames,
               std::vector<ImportChange>& out)
      : tx_(tx), organizationNames_(organizationNames), out_(out) {}

  // Adds one entry for each differing field, with a readable text and the values before and after.
  // The two notes get no entry here although sameAs compares them: a booking where only a note
  // differs is updated and counted, but adds nothing to the list.
  void add(const StoredBooking& stored, const StoredBooking& wanted) {
    const std::int64_t id = stored.id;
    if (stored.zaal != wanted.zaal) {
      out_.push_back(
          {id, "room", stored.zaal + " \u2192 " + wanted.zaal, stored.zaal, wanted.zaal});
    }
    if (stored.start != wanted.start) {
      out_.push_back({id, "startTime",
                      "Begintijd " + clockText(stored.start) + " \u2192 " + clockText(wanted.start),
                      momentText(stored.start), momentText(wanted.start)});
    }
    if (stored.end != wanted.end) {
      out_.push_back({id, "endTime",
                      "Eindtijd " + clockText(stored.end) + " \u2192 " + clockText(wanted.end),
                      momentText(stored.end), momentText(wanted.end)});
    }
    if (stored.attendeeCount != wanted.attendeeCount) {
      const std::string before = std::to_string(stored.attendeeCount);
      const std::string after = std::to_string(wanted.attendeeCount);
      out_.push_back(
          {id, "attendeeCount", before + " \u2192 " + after + " personen", before, after});
    }
    if (stored.monitorText != wanted.monitorText) {
      // The message shows an excerpt of the new text, while the before and after values carry both
      // texts in full.
      out_.push_back({id, "description", "Omschrijving: " + import::excerpt(wanted.monitorText),
                      stored.monitorText, wanted.monitorText});
    }
    if (stored.organizationId != wanted.organizationId) {
      const auto before = nameOf(stored.organizationId);
      const auto after = nameOf(wanted.organizationId);
      out_.push_back(
          {id, "organization",
           "Organisatie: " + before.value_or("geen") + " \u2192 " + after.value_or("geen"), before,
           after});
    }
    if (stored.setupOption != wanted.setupOption) {
      out_.push_back({id, "layout",
                      "Opstelling " + layoutText(stored.setupOption) + " \u2192 " +
                          layoutText(wanted.setupOption),
                      stored.setupOption, wanted.setupOption});
    }
  }

 private:
  std::optional<std::string> nameOf(std::optional<std::int64_t> id) {
    if (!id) return std::nullopt;
    auto known = organizationNames_.find(*id);
    if (known == organizationNames_.end()) {
      // Only when the list names no organisations at all: they were not read then.
      const auto rows = tx_.query("SELECT name FROM organization WHERE id = ?", {*id});
      // A missing organisation is remembered as an empty name, so each id is queried at most once.
      known = organizationNames_.emplace(*id, rows.empty() ? std::string() : rows[0].text(0)).first;
    }
    return known->second;
  }

  db::Transaction& tx_;
  std::map<std::int64_t, std::string>& organizationNames_;
  std::vector<ImportChange>& out_;
};

}  // namespace

// Matches bookings by M number and day. It loads the stored ones in the list's range, compares
// each list row with them, writes inserts and updates in batches, and finally cancels what the
// list left out.
ImportCounts BookingImport::applyDraaiboek(const import::ReadList<import::DraaiboekRow>& list) {
  ImportCounts counts;
  const auto range = dayRange(list);
  // Without a day range nothing is read, and in particular nothing is cancelled.
  if (!range) return counts;

  std::map<Key, StoredBooking> existing;
  for (const db::Row& row :
       tx_.query(std::string("SELECT id, m_number, day, zaal, start_time, end_time, monitor_text,"
                             " organization_id, attendee_count, setup_option, reservation_note,"
                             " debtor_note, cancelled, demo FROM booking WHERE ") +
                     kInRange,
                 rangeParams(locationId_, *range))) {
    // Cancelled and demo bookings are loaded too: a cancelled one may be reinstated, and a demo
    // one must be recognised when its key is listed.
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
  std::map<std::int64_t, std::string> organizationNames;
  // Must run before the rows are compared, since it supplies the organisation ids they need and
  // fills the names used in the change messages.
  const auto organizations =
      organizationsOf(tx_, list.rows, counts.organizationsChanged, organizationNames);
  FieldChanges changes(tx_, organizationNames, counts.changes);
  // New bookings have no id until the batch is written, so their keys are kept to report them
  // afterwards.
  std::vector<Key> createdKeys;

  // Keys that the final pass must not cancel. They include those in alsoNamed, for which this loop
  // alone adds an entry without creating or updating a booking.
  std::set<Key> named;
  for (const BookingKey& key : list.alsoNamed) named.insert(keyOf(key));
  // The 12 is the number of columns listed, and created.add must pass its values in the same
  // order.
  BatchInsert created(tx_,
                      "INSERT INTO booking (location_id, m_number, day, zaal, start_time, end_time,"
                      " monitor_text, organization_id, attendee_count, setup_option,"
                      " reservation_note, debtor_note)",
                      12);
  // The values given to updated.add follow this column order, after the id.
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
    // Done before any continue, so cancelled rows count as named as well. The final pass therefore
    // does not cancel and count the same booking twice.
    named.insert(key);
    const DateTime day(row.key.day);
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
    // The lookup cannot fail, because organizationsOf returns an id for every non-empty debtor
    // number in these rows. Without a number the booking is left with no organisation, even if it
    // had one.
    if (!row.debtorNumber.empty()) wanted.organizationId = organizations.at(row.debtorNumber);

    const auto found = existing.find(key);
    if (found == existing.end()) {
      if (row.cancelled) continue;  // cancelled before it was ever here
      created.add({locationId_, row.key.mNumber, dayMicros(row.key.day), wanted.zaal, wanted.start,
                   wanted.end, wanted.monitorText, wanted.organizationId, wanted.attendeeCount,
                   wanted.setupOption, wanted.reservationNote, wanted.debtorNote});
      createdKeys.push_back(key);
      ++counts.created;
      continue;
    }
    const StoredBooking& stored = found->second;
    // The layout may come from the Hulpmiddelenlijst: an empty cell here leaves it be.
    if (!wanted.setupOption) wanted.setupOption = stored.setupOption;
    // Compared after the layout was carried over; otherwise an empty cell would look like a
    // change.
    const bool fieldsChanged = !wanted.sameAs(stored);
    if (!fieldsChanged && wanted.cancelled == stored.cancelled) continue;
    updated.add(stored.id, {wanted.zaal, wanted.start, wanted.end, wanted.monitorText,
                            wanted.organizationId, wanted.attendeeCount, wanted.setupOption,
                            wanted.reservationNote, wanted.debtorNote, wanted.cancelled});
    // A newly cancelled booking counts only as cancelled, even if its fields changed too. Any
    // other difference counts as updated: a cancelled booking that returns in another room adds 1
    // there and reports "reinstated", then "room".
    if (wanted.cancelled && !stored.cancelled) {
      ++counts.cancelled;
      counts.changes.push_back({stored.id, "cancelled", "Geannuleerd"});
    } else {
      ++counts.updated;
      if (stored.cancelled && !wanted.cancelled) {
        counts.changes.push_back({stored.id, "reinstated", "Weer actief"});
      }
      // What changes on a booking that stays cancelled concerns nobody.
      if (!wanted.cancelled) changes.add(stored, wanted);
    }
  }

  // Both batches must be written before the statements below, which select the new bookings from
  // the table and look up their ids.
  created.flush();
  updated.flush();
  if (counts.created > 0) {
    // Every new booking starts with its reception and room-task records as the columns'
    // defaults have them: key not issued, cleaning and setup to do.
    const db::Params params = rangeParams(locationId_, *range);
    // Covers the whole day range rather than just the new ids; NOT EXISTS skips bookings that
    // already have a record.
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
    const auto ids = bookingIds(tx_, locationId_, *range);
    for (const Key& key : createdKeys) counts.changes.push_back({ids.at(key), "new", "Nieuw"});
  }

  // What the list no longer names on its days has been cancelled.
  std::vector<std::int64_t> gone;
  for (const auto& [key, stored] : existing) {
    // Demo bookings are spared because they are absent from the list without having been
    // cancelled. Bookings already cancelled are skipped so that a repeated import does not report
    // them again.
    if (!stored.cancelled && !stored.demo && !named.contains(key)) {
      gone.push_back(stored.id);
      counts.changes.push_back({stored.id, "cancelled", "Geannuleerd"});
    }
  }
  forIds(tx_, "UPDATE booking SET cancelled = 1 WHERE id IN", {}, gone);
  // Adds to the cancellations counted in the loop; the two groups cannot overlap, since these keys
  // were not named.
  counts.cancelled += static_cast<std::int64_t>(gone.size());
  return counts;
}

}  // namespace dzr::server::store
