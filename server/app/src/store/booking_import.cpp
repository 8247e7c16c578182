#include "dzr/server/store/booking_import.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "dzr/server/meals.hpp"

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
// "booking_id" + this: the bookings on the list's days (takes rangeParams).
const std::string kBookingInRange =
    std::string(" IN (SELECT id FROM booking WHERE ") + kInRange + ")";

db::Params rangeParams(std::int64_t locationId, const std::pair<Day, Day>& range) {
  return {locationId, dayMicros(range.first), dayMicros(range.second)};
}

RowError unknownBooking(std::size_t row, const BookingKey& key) {
  return import::rowError(row, "onbekend M-nummer " + key.mNumber + " op " +
                                   import::formatDay(key.day));
}

/// Rows written many to a statement: one round trip to the database for each batch instead of
/// each row, which is what makes a list of tens of thousands of rows quick on PostgreSQL.
constexpr std::size_t kBatchRows = 250;

std::string placeholders(std::size_t count) {
  std::string out = "(";
  for (std::size_t i = 0; i < count; ++i) out += i ? ", ?" : "?";
  return out + ")";
}

class BatchInsert {
 public:
  /// `head`: "INSERT INTO table (a, b)"; every row gives one value per column.
  BatchInsert(db::Transaction& tx, std::string head, std::size_t columns)
      : tx_(tx), head_(std::move(head)), row_(placeholders(columns)) {}

  void add(std::initializer_list<db::Value> values) {
    params_.insert(params_.end(), values);
    if (++rows_ == kBatchRows) flush();
  }
  /// Writes what is left; call it before relying on the rows.
  void flush() {
    if (rows_ == 0) return;
    std::string sql = head_ + " VALUES ";
    for (std::size_t i = 0; i < rows_; ++i) sql += (i ? ", " : "") + row_;
    tx_.execute(sql, params_);
    params_.clear();
    rows_ = 0;
  }

 private:
  db::Transaction& tx_;
  std::string head_;
  std::string row_;
  db::Params params_;
  std::size_t rows_ = 0;
};

/// Runs `sql` ending in "IN" for the ids in batches, with `before` as its first values.
void forIds(db::Transaction& tx, const std::string& sql, const db::Params& before,
            const std::vector<std::int64_t>& ids) {
  for (std::size_t from = 0; from < ids.size(); from += kBatchRows) {
    const std::size_t count = std::min(kBatchRows, ids.size() - from);
    db::Params params = before;
    params.insert(params.end(), ids.begin() + static_cast<std::ptrdiff_t>(from),
                  ids.begin() + static_cast<std::ptrdiff_t>(from + count));
    tx.execute(sql + " " + placeholders(count), params);
  }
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
  BatchInsert created(tx_,
                      "INSERT INTO booking (location_id, m_number, day, zaal, start_time, end_time,"
                      " monitor_text, organization_id, attendee_count, setup_option,"
                      " reservation_note, debtor_note)",
                      12);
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
      created.add({locationId_, row.key.mNumber, dayMicros(row.key.day), wanted.zaal,
                   wanted.start, wanted.end, wanted.monitorText, wanted.organizationId,
                   wanted.attendeeCount, wanted.setupOption, wanted.reservationNote,
                   wanted.debtorNote});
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

  created.flush();
  if (counts.created > 0) {
    // Every new booking starts with its reception and room-task records as the columns'
    // defaults have them: key not issued, cleaning and setup to do.
    const db::Params params = rangeParams(locationId_, *range);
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
  for (const auto& [key, stored] : existing) {
    if (!stored.cancelled && !stored.demo && !named.contains(key)) gone.push_back(stored.id);
  }
  forIds(tx_, "UPDATE booking SET cancelled = 1 WHERE id IN", {}, gone);
  counts.cancelled += static_cast<std::int64_t>(gone.size());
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

  const db::Params params = rangeParams(locationId_, *range);
  using Line = std::tuple<std::string, std::int64_t, std::string, std::optional<std::string>,
                          std::optional<std::int64_t>>;
  std::map<std::int64_t, std::vector<Line>> storedLines;
  for (const db::Row& row : tx_.query(
           "SELECT booking_id, article, quantity, room, note, serve_time FROM"
           " booking_catering_item WHERE booking_id" + kBookingInRange +
               " ORDER BY booking_id, position, id",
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
               kBookingInRange,
           params)) {
    stored[row.int64(0)] = {row.optionalInt64(1), row.optionalInt64(2)};
  }

  std::set<std::int64_t> changed;
  std::vector<std::int64_t> replaced;
  std::map<std::int64_t, std::vector<Line>> replacements;
  std::map<std::int64_t, std::vector<std::int64_t>> lunchTimes, dinnerTimes;  // by time
  for (const auto& [bookingId, rows] : groups) {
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
      replaced.push_back(bookingId);
      replacements[bookingId] = std::move(lines);
      changed.insert(bookingId);
    }
    // A meal time agreed by the staff stays.
    const MealTimes& agreed = stored[bookingId];
    if (times.lunch && !agreed.lunch) {
      lunchTimes[*times.lunch].push_back(bookingId);
      changed.insert(bookingId);
    }
    if (times.dinner && !agreed.dinner) {
      dinnerTimes[*times.dinner].push_back(bookingId);
      changed.insert(bookingId);
    }
  }
  // All old lines go before the new ones are written.
  forIds(tx_, "DELETE FROM booking_catering_item WHERE booking_id IN", {}, replaced);
  BatchInsert inserted(tx_,
                       "INSERT INTO booking_catering_item (booking_id, position, article,"
                       " quantity, room, note, serve_time)",
                       7);
  for (const auto& [bookingId, lines] : replacements) {
    std::int64_t position = 0;
    for (const auto& [article, quantity, room, note, serve] : lines) {
      inserted.add({bookingId, position++, article, quantity, room, note, serve});
    }
  }
  inserted.flush();
  for (const auto& [time, ids] : lunchTimes) {
    forIds(tx_, "UPDATE reception_status SET lunch_time = ? WHERE booking_id IN", {time}, ids);
  }
  for (const auto& [time, ids] : dinnerTimes) {
    forIds(tx_, "UPDATE reception_status SET dinner_time = ? WHERE booking_id IN", {time}, ids);
  }
  counts.updated = static_cast<std::int64_t>(changed.size());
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
           " WHERE booking_id" + kBookingInRange + " ORDER BY booking_id, position, id",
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
           " WHERE booking_id" + kBookingInRange + " ORDER BY booking_id, sort_order, id",
           params)) {
    checklists[row.int64(0)].push_back({row.int64(1), row.text(2), row.int64(3)});
  }

  std::set<std::int64_t> changed;
  std::map<std::optional<std::string>, std::vector<std::int64_t>> layouts;  // by new layout
  std::map<std::int64_t, std::vector<Line>> replacements;
  std::vector<std::int64_t> replaced;
  std::vector<std::int64_t> droppedItems;
  std::vector<std::tuple<std::int64_t, std::string, std::int64_t>> newItems;
  for (const auto& [bookingId, rows] : groups) {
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
      layouts[setupOption].push_back(bookingId);
      changed.insert(bookingId);
    }
    if (lines != storedLines[bookingId]) {
      replaced.push_back(bookingId);
      replacements[bookingId] = std::move(lines);
      changed.insert(bookingId);
    }

    // The checklist follows: an item whose label stays keeps its record and with it its tick.
    const std::vector<Item>& old = checklists[bookingId];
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
          changed.insert(bookingId);
        }
      } else {
        newItems.emplace_back(bookingId, labels[position], order);
        changed.insert(bookingId);
      }
    }
    for (std::size_t i = 0; i < old.size(); ++i) {
      if (kept[i]) continue;
      droppedItems.push_back(old[i].id);
      changed.insert(bookingId);
    }
  }

  for (const auto& [layout, ids] : layouts) {
    forIds(tx_, "UPDATE booking SET setup_option = ? WHERE id IN", {layout}, ids);
  }
  forIds(tx_, "DELETE FROM booking_material_item WHERE booking_id IN", {}, replaced);
  BatchInsert materials(tx_,
                        "INSERT INTO booking_material_item (booking_id, position, article,"
                        " quantity, note)",
                        5);
  for (const auto& [bookingId, lines] : replacements) {
    std::int64_t position = 0;
    for (const auto& [article, quantity, note] : lines) {
      materials.add({bookingId, position++, article, quantity, note});
    }
  }
  materials.flush();
  forIds(tx_, "DELETE FROM setup_checklist_item WHERE id IN", {}, droppedItems);
  BatchInsert items(tx_, "INSERT INTO setup_checklist_item (booking_id, label, sort_order)", 3);
  for (const auto& [bookingId, label, order] : newItems) items.add({bookingId, label, order});
  items.flush();
  counts.updated = static_cast<std::int64_t>(changed.size());
  return counts;
}

std::int64_t BookingImport::deleteStartingAfter(DateTime moment) {
  return tx_.execute("DELETE FROM booking WHERE location_id = ? AND start_time > ?",
                     {locationId_, micros(moment)});
}

}  // namespace dzr::server::store
