#include "dzr/server/store/booking_import.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "dzr/server/meals.hpp"
#include "dzr/server/store/bookings.hpp"

namespace dzr::server::store {

namespace {

using import::BookingKey;
using import::Day;
using import::RowError;

std::int64_t micros(DateTime value) { return value.time_since_epoch().count(); }
std::int64_t dayMicros(Day day) { return micros(DateTime(day)); }

std::optional<std::string> textOrNone(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

/// A booking of the location by M-nummer and day (midnight, in microseconds).
using Key = std::pair<std::string, std::int64_t>;
Key keyOf(const BookingKey& key) { return {key.mNumber, dayMicros(key.day)}; }

/// The first and last day the list names, if any.
template <class Row>
std::optional<std::pair<Day, Day>> dayRange(const import::ReadList<Row>& list) {
  std::optional<std::pair<Day, Day>> range;
  const auto add = [&](Day day) {
    if (!range) {
      range.emplace(day, day);
    } else {
      range->first = std::min(range->first, day);
      range->second = std::max(range->second, day);
    }
  };
  for (const Row& row : list.rows) add(row.key.day);
  for (const BookingKey& key : list.alsoNamed) add(key.day);
  return range;
}

const char* kInRange = "location_id = ? AND day >= ? AND day <= ?";

db::Params rangeParams(std::int64_t locationId, const std::pair<Day, Day>& range) {
  return {locationId, dayMicros(range.first), dayMicros(range.second)};
}

RowError unknownBooking(std::size_t row, const BookingKey& key) {
  return import::rowError(row, "onbekend M-nummer " + key.mNumber + " op " +
                                   import::formatDay(key.day));
}

/// The location's bookings on the days of the range, by M-nummer and day.
std::map<Key, std::int64_t> bookingIds(db::Transaction& tx, std::int64_t locationId,
                                       const std::pair<Day, Day>& range) {
  std::map<Key, std::int64_t> out;
  for (const db::Row& row :
       tx.query(std::string("SELECT id, m_number, day FROM booking WHERE ") + kInRange,
                rangeParams(locationId, range))) {
    out.emplace(Key{row.text(1), row.int64(2)}, row.int64(0));
  }
  return out;
}

/// Rows grouped by the booking they name, in file order; rows naming no booking become errors.
template <class Row>
std::map<std::int64_t, std::vector<const Row*>> byBooking(const std::vector<Row>& rows,
                                                          const std::map<Key, std::int64_t>& ids,
                                                          std::vector<RowError>& errors) {
  std::map<std::int64_t, std::vector<const Row*>> out;
  for (const Row& row : rows) {
    const auto found = ids.find(keyOf(row.key));
    if (found == ids.end()) {
      errors.push_back(unknownBooking(row.row, row.key));
    } else {
      out[found->second].push_back(&row);
    }
  }
  return out;
}

// ---- Draaiboek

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
    return std::tie(zaal, start, end, monitorText, organizationId, attendeeCount, setupOption,
                    reservationNote, debtorNote) ==
           std::tie(o.zaal, o.start, o.end, o.monitorText, o.organizationId, o.attendeeCount,
                    o.setupOption, o.reservationNote, o.debtorNote);
  }
};

/// Creates and renames the organisations the list names; returns their ids by debtor number.
std::map<std::string, std::int64_t> organizationsOf(
    db::Transaction& tx, const std::vector<import::DraaiboekRow>& rows, bool& changed) {
  std::map<std::string, std::string> names;  // the last name the list gives each debtor
  for (const auto& row : rows) {
    if (row.debtorNumber.empty()) continue;
    auto& name = names[row.debtorNumber];
    if (!row.organization.empty()) name = row.organization;
  }
  std::map<std::string, std::int64_t> ids;
  if (names.empty()) return ids;
  std::map<std::string, std::string> stored;
  for (const db::Row& row : tx.query("SELECT id, debtor_number, name FROM organization")) {
    ids[row.text(1)] = row.int64(0);
    stored[row.text(1)] = row.text(2);
  }
  for (const auto& [debtor, name] : names) {
    const auto known = ids.find(debtor);
    if (known == ids.end()) {
      ids[debtor] = tx.insert(
          "INSERT INTO organization (debtor_number, name) VALUES (?, ?) RETURNING id",
          {debtor, name.empty() ? debtor : name});
      changed = true;
    } else if (!name.empty() && stored[debtor] != name) {
      tx.execute("UPDATE organization SET name = ? WHERE id = ?", {name, known->second});
      changed = true;
    }
  }
  return ids;
}

}  // namespace

ImportCounts BookingImport::applyDraaiboek(const import::ReadList<import::DraaiboekRow>& list) {
  ImportCounts counts;
  const auto range = dayRange(list);
  if (!range) return counts;

  std::map<Key, StoredBooking> existing;
  for (const db::Row& row : tx_.query(
           std::string("SELECT id, m_number, day, zaal, start_time, end_time, monitor_text,"
                       " organization_id, attendee_count, setup_option, reservation_note,"
                       " debtor_note, cancelled, demo FROM booking WHERE ") +
               kInRange,
           rangeParams(locationId_, *range))) {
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
  const auto organizations = organizationsOf(tx_, list.rows, counts.organizationsChanged);

  std::set<Key> named;
  for (const BookingKey& key : list.alsoNamed) named.insert(keyOf(key));
  Bookings bookings(tx_);
  for (const import::DraaiboekRow& row : list.rows) {
    const Key key = keyOf(row.key);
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
    if (!row.debtorNumber.empty()) wanted.organizationId = organizations.at(row.debtorNumber);

    const auto found = existing.find(key);
    if (found == existing.end()) {
      if (row.cancelled) continue;  // cancelled before it was ever here
      bookings.create(NewBooking{.booking = Booking{
                                     .mNumber = row.key.mNumber,
                                     .locationId = locationId_,
                                     .zaal = wanted.zaal,
                                     .startTime = day + row.start,
                                     .endTime = day + row.end,
                                     .monitorText = wanted.monitorText,
                                     .organizationId = wanted.organizationId,
                                     .attendeeCount = wanted.attendeeCount,
                                     .setupOption = wanted.setupOption,
                                     .reservationNote = wanted.reservationNote,
                                     .debtorNote = wanted.debtorNote,
                                 }});
      ++counts.created;
      continue;
    }
    const StoredBooking& stored = found->second;
    // The layout may come from the Hulpmiddelenlijst: an empty cell here leaves it be.
    if (!wanted.setupOption) wanted.setupOption = stored.setupOption;
    const bool fieldsChanged = !wanted.sameAs(stored);
    if (!fieldsChanged && wanted.cancelled == stored.cancelled) continue;
    tx_.execute(
        "UPDATE booking SET zaal = ?, start_time = ?, end_time = ?, monitor_text = ?,"
        " organization_id = ?, attendee_count = ?, setup_option = ?, reservation_note = ?,"
        " debtor_note = ?, cancelled = ? WHERE id = ?",
        {wanted.zaal, wanted.start, wanted.end, wanted.monitorText, wanted.organizationId,
         wanted.attendeeCount, wanted.setupOption, wanted.reservationNote, wanted.debtorNote,
         wanted.cancelled, stored.id});
    if (wanted.cancelled && !stored.cancelled) {
      ++counts.cancelled;
    } else {
      ++counts.updated;
    }
  }

  // What the list no longer names on its days has been cancelled.
  for (const auto& [key, stored] : existing) {
    if (stored.cancelled || stored.demo || named.contains(key)) continue;
    tx_.execute("UPDATE booking SET cancelled = 1 WHERE id = ?", {stored.id});
    ++counts.cancelled;
  }
  return counts;
}

// ---- Keukenlijst

ImportCounts BookingImport::applyKeukenlijst(const import::ReadList<import::KeukenRow>& list,
                                             const std::vector<ArrangementRule>& rules) {
  ImportCounts counts;
  const auto range = dayRange(list);
  if (!range) return counts;
  const auto groups = byBooking(list.rows, bookingIds(tx_, locationId_, *range), counts.errors);
  if (groups.empty()) return counts;

  const std::string inRange =
      std::string(" IN (SELECT id FROM booking WHERE ") + kInRange + ")";
  const db::Params params = rangeParams(locationId_, *range);
  using Line = std::tuple<std::string, std::int64_t, std::string, std::optional<std::string>,
                          std::optional<std::int64_t>>;
  std::map<std::int64_t, std::vector<Line>> storedLines;
  for (const db::Row& row : tx_.query(
           "SELECT booking_id, article, quantity, room, note, serve_time FROM"
           " booking_catering_item WHERE booking_id" + inRange + " ORDER BY booking_id, position, id",
           params)) {
    storedLines[row.int64(0)].emplace_back(row.text(1), row.int64(2), row.text(3),
                                           row.optionalText(4), row.optionalInt64(5));
  }
  struct MealTimes {
    std::optional<std::int64_t> lunch, dinner;
  };
  std::map<std::int64_t, MealTimes> stored;
  for (const db::Row& row : tx_.query(
           "SELECT booking_id, lunch_time, dinner_time FROM reception_status WHERE booking_id" +
               inRange,
           params)) {
    stored[row.int64(0)] = {row.optionalInt64(1), row.optionalInt64(2)};
  }

  for (const auto& [bookingId, rows] : groups) {
    bool changed = false;
    std::vector<Line> lines;
    MealTimes times;
    for (const import::KeukenRow* row : rows) {
      std::optional<std::int64_t> serve;
      if (row->time) {
        serve = micros(DateTime(row->key.day) + *row->time);
        if (!times.lunch && meals::articleIsMeal(meals::Meal::lunch, row->article, rules)) {
          times.lunch = serve;
        }
        if (!times.dinner && meals::articleIsMeal(meals::Meal::dinner, row->article, rules)) {
          times.dinner = serve;
        }
      }
      lines.emplace_back(row->article, row->quantity, row->room, textOrNone(row->note), serve);
    }
    if (lines != storedLines[bookingId]) {
      tx_.execute("DELETE FROM booking_catering_item WHERE booking_id = ?", {bookingId});
      std::int64_t position = 0;
      for (const auto& [article, quantity, room, note, serve] : lines) {
        tx_.execute(
            "INSERT INTO booking_catering_item (booking_id, position, article, quantity, room,"
            " note, serve_time) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {bookingId, position++, article, quantity, room, note, serve});
      }
      changed = true;
    }
    // A meal time agreed by the staff stays.
    const MealTimes& agreed = stored[bookingId];
    if (times.lunch && !agreed.lunch) {
      tx_.execute("UPDATE reception_status SET lunch_time = ? WHERE booking_id = ?",
                  {*times.lunch, bookingId});
      changed = true;
    }
    if (times.dinner && !agreed.dinner) {
      tx_.execute("UPDATE reception_status SET dinner_time = ? WHERE booking_id = ?",
                  {*times.dinner, bookingId});
      changed = true;
    }
    if (changed) ++counts.updated;
  }
  return counts;
}

// ---- Hulpmiddelenlijst

std::vector<std::string> setupChecklistLabels(const std::optional<std::string>& setupOption,
                                              const std::vector<BookingMaterialItem>& materials) {
  std::vector<std::string> labels;
  if (setupOption && !setupOption->empty()) labels.push_back("Opstelling: " + *setupOption);
  for (const BookingMaterialItem& item : materials) {
    labels.push_back(std::to_string(item.quantity) + "\u00D7 " + item.article);
  }
  return labels;
}

ImportCounts BookingImport::applyHulpmiddelenlijst(
    const import::ReadList<import::HulpmiddelRow>& list) {
  ImportCounts counts;
  const auto range = dayRange(list);
  if (!range) return counts;
  const auto groups = byBooking(list.rows, bookingIds(tx_, locationId_, *range), counts.errors);
  if (groups.empty()) return counts;

  const std::string inRange =
      std::string(" IN (SELECT id FROM booking WHERE ") + kInRange + ")";
  const db::Params params = rangeParams(locationId_, *range);
  std::map<std::int64_t, std::optional<std::string>> setupOptions;
  for (const db::Row& row : tx_.query(
           std::string("SELECT id, setup_option FROM booking WHERE ") + kInRange, params)) {
    setupOptions[row.int64(0)] = row.optionalText(1);
  }
  using Line = std::tuple<std::string, std::int64_t, std::optional<std::string>>;
  std::map<std::int64_t, std::vector<Line>> storedLines;
  for (const db::Row& row : tx_.query(
           "SELECT booking_id, article, quantity, note FROM booking_material_item"
           " WHERE booking_id" + inRange + " ORDER BY booking_id, position, id",
           params)) {
    storedLines[row.int64(0)].emplace_back(row.text(1), row.int64(2), row.optionalText(3));
  }
  struct Item {
    std::int64_t id;
    std::string label;
    std::int64_t sortOrder;
  };
  std::map<std::int64_t, std::vector<Item>> checklists;
  for (const db::Row& row : tx_.query(
           "SELECT booking_id, id, label, sort_order FROM setup_checklist_item"
           " WHERE booking_id" + inRange + " ORDER BY booking_id, sort_order, id",
           params)) {
    checklists[row.int64(0)].push_back({row.int64(1), row.text(2), row.int64(3)});
  }

  for (const auto& [bookingId, rows] : groups) {
    bool changed = false;
    std::optional<std::string> setupOption = setupOptions[bookingId];
    std::vector<BookingMaterialItem> materials;
    std::vector<Line> lines;
    for (const import::HulpmiddelRow* row : rows) {
      if (!row->setupOption.empty()) setupOption = row->setupOption;
      if (row->article.empty()) continue;
      materials.push_back({.article = row->article, .quantity = row->quantity,
                           .note = textOrNone(row->note)});
      lines.emplace_back(row->article, row->quantity, textOrNone(row->note));
    }
    if (setupOption != setupOptions[bookingId]) {
      tx_.execute("UPDATE booking SET setup_option = ? WHERE id = ?", {setupOption, bookingId});
      changed = true;
    }
    if (lines != storedLines[bookingId]) {
      tx_.execute("DELETE FROM booking_material_item WHERE booking_id = ?", {bookingId});
      std::int64_t position = 0;
      for (const auto& [article, quantity, note] : lines) {
        tx_.execute(
            "INSERT INTO booking_material_item (booking_id, position, article, quantity, note)"
            " VALUES (?, ?, ?, ?, ?)",
            {bookingId, position++, article, quantity, note});
      }
      changed = true;
    }

    // The checklist follows: an item whose label stays keeps its record and with it its tick.
    std::vector<Item> old = checklists[bookingId];
    std::vector<bool> kept(old.size(), false);
    const std::vector<std::string> labels = setupChecklistLabels(setupOption, materials);
    for (std::size_t position = 0; position < labels.size(); ++position) {
      const auto order = static_cast<std::int64_t>(position);
      std::size_t i = 0;
      while (i < old.size() && (kept[i] || old[i].label != labels[position])) ++i;
      if (i < old.size()) {
        kept[i] = true;
        if (old[i].sortOrder != order) {
          tx_.execute("UPDATE setup_checklist_item SET sort_order = ? WHERE id = ?",
                      {order, old[i].id});
          changed = true;
        }
      } else {
        tx_.execute(
            "INSERT INTO setup_checklist_item (booking_id, label, sort_order) VALUES (?, ?, ?)",
            {bookingId, labels[position], order});
        changed = true;
      }
    }
    for (std::size_t i = 0; i < old.size(); ++i) {
      if (kept[i]) continue;
      tx_.execute("DELETE FROM setup_checklist_item WHERE id = ?", {old[i].id});
      changed = true;
    }
    if (changed) ++counts.updated;
  }
  return counts;
}

std::int64_t BookingImport::deleteStartingAfter(DateTime moment) {
  return tx_.execute("DELETE FROM booking WHERE location_id = ? AND start_time > ?",
                     {locationId_, micros(moment)});
}

}  // namespace dzr::server::store
