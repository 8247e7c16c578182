/*
 * Stores bookings with their reception status, room tasks, catering, materials and checklist, and
 * reads them back, as SQL on the transaction tx_. A booking enters through create, which writes
 * the booking row first and hangs the other rows on its id. The readers that return BookingRecords
 * only build a condition; load turns it into the bookings and then fetches each related table with
 * that same condition. Smaller readers answer one question with a query of their own, and the
 * setters change single rows by booking or item id. Planned and overridden room and times are kept
 * side by side, so each query chooses which of the two it means.
 */
#include "dzr/server/store/bookings.hpp"

#include <cctype>
#include <chrono>

#include "dzr/server/store/sql_values.hpp"

namespace dzr::server::store {

namespace {

// bookingFromRow reads these by position, so a column added or moved here has to move there too.
// The b. prefix ties every query that uses the list to "booking b".
constexpr const char* kBookingColumns =
    "b.id, b.m_number, b.location_id, b.zaal, b.start_time, b.end_time, b.monitor_text,"
    " b.organization_id, b.attendee_count, b.setup_option, b.reservation_note, b.debtor_note,"
    " b.zaal_override, b.start_time_override, b.end_time_override, b.cancelled";

// Start time, then the room the booking is really in.
constexpr const char* kByStart = " ORDER BY b.start_time, COALESCE(b.zaal_override, b.zaal), b.id";

// Only an absent value becomes NULL; an empty string that is present is stored as an empty string.
db::Value optionalText(const std::optional<std::string>& value) {
  if (!value) return nullptr;
  return *value;
}

// The indexes follow kBookingColumns. Planned values and overrides are passed on separately, so
// whoever uses the Booking still has to prefer the override.
Booking bookingFromRow(const db::Row& row) {
  return Booking{
      .id = row.int64(0),
      .mNumber = row.text(1),
      .locationId = row.int64(2),
      .zaal = row.text(3),
      .startTime = dateTime(row.int64(4)),
      .endTime = dateTime(row.int64(5)),
      .monitorText = row.text(6),
      .organizationId = row.optionalInt64(7),
      .attendeeCount = row.int64(8),
      .setupOption = row.optionalText(9),
      .reservationNote = row.optionalText(10),
      .debtorNote = row.optionalText(11),
      .zaalOverride = row.optionalText(12),
      .startTimeOverride = optionalDateTime(row, 13),
      .endTimeOverride = optionalDateTime(row, 14),
      // Absent means not cancelled; only a cancelled booking carries the flag.
      .cancelled = row.boolean(15) ? std::optional<bool>(true) : std::nullopt,
  };
}

}  // namespace

// Returns the new booking's id. The reception and room task rows are written even when nothing is
// set in them, because the setters below are plain UPDATEs that need a row to change.
std::int64_t Bookings::create(const NewBooking& n) {
  const Booking& b = n.booking;
  // The day is the midnight before the planned start: 16-12-2026 09:30 gives 16-12-2026 00:00. An
  // overridden start has no influence on it, and a booking that runs past midnight stays on the
  // day it starts.
  const DateTime day = std::chrono::floor<std::chrono::days>(b.startTime);
  // The values stand in the order of the column list. An absent cancelled is stored as false, and
  // bookingFromRow turns false back into absent, so an explicit false does not survive the round
  // trip.
  const std::int64_t id = tx_.insert(
      "INSERT INTO booking (location_id, m_number, day, zaal, start_time, end_time, monitor_text,"
      " organization_id, attendee_count, setup_option, reservation_note, debtor_note,"
      " zaal_override, start_time_override, end_time_override, cancelled)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
      {b.locationId, b.mNumber, micros(day), b.zaal, micros(b.startTime), micros(b.endTime),
       b.monitorText, b.organizationId ? db::Value(*b.organizationId) : db::Value(nullptr),
       b.attendeeCount, optionalText(b.setupOption), optionalText(b.reservationNote),
       optionalText(b.debtorNote), optionalText(b.zaalOverride),
       optionalMicros(b.startTimeOverride), optionalMicros(b.endTimeOverride),
       b.cancelled.value_or(false)});
  const StoredReception& r = n.reception;
  tx_.execute(
      "INSERT INTO reception_status (booking_id, key_status, lunch_time, lunch_done,"
      " dinner_time, dinner_done) VALUES (?, ?, ?, ?, ?, ?)",
      {id, std::string(enumName(r.keyStatus)), optionalMicros(r.lunchTime), r.lunchDone,
       optionalMicros(r.dinnerTime), r.dinnerDone});
  const RoomTaskStatus& t = n.roomTasks;
  // interim_tidy_done has three states: NULL, not done and done. The inspection columns are left
  // out here; setInspected fills them.
  tx_.execute(
      "INSERT INTO room_task_status (booking_id, cleaning_status, setup_status, interim_tidy_done)"
      " VALUES (?, ?, ?, ?)",
      {id, std::string(enumName(t.cleaningStatus)), std::string(enumName(t.setupStatus)),
       t.interimTidyDone ? db::Value(*t.interimTidyDone) : db::Value(nullptr)});
  // Positions count from 0 in the order of the given list. Readers sort by them, so the list comes
  // back in that order without leaning on the ids.
  std::int64_t position = 0;
  for (const BookingCateringItem& c : n.catering) {
    tx_.execute(
        "INSERT INTO booking_catering_item (booking_id, position, article, quantity, room, note)"
        " VALUES (?, ?, ?, ?, ?, ?)",
        {id, position++, c.article, c.quantity, c.room, optionalText(c.note)});
  }
  // Each table numbers its own lines, so the counter starts again at 0.
  position = 0;
  for (const BookingMaterialItem& m : n.materials) {
    tx_.execute(
        "INSERT INTO booking_material_item (booking_id, position, article, quantity, note)"
        " VALUES (?, ?, ?, ?, ?)",
        {id, position++, m.article, m.quantity, optionalText(m.note)});
  }
  position = 0;
  // done is not given, so a new item starts with the column's default.
  for (const std::string& label : n.checklist) {
    tx_.execute("INSERT INTO setup_checklist_item (booking_id, label, sort_order) VALUES (?, ?, ?)",
                {id, label, position++});
  }
  return id;
}

// The range includes from and excludes until: with 16-12 00:00 and 17-12 00:00, a start at 16-12
// 23:30 is in and one at 17-12 00:00 is out. It looks at the planned start, also when an override
// moved the booking. A bound that is absent leaves that side open.
BookingRecords Bookings::between(std::int64_t locationId, std::optional<DateTime> from,
                                 std::optional<DateTime> until,
                                 const std::optional<std::string>& text) {
  // Condition and params must grow together, since the question marks are filled in the order in
  // which they appear.
  std::string condition = "b.location_id = ?";
  db::Params params{locationId};
  if (from) {
    condition += " AND b.start_time >= ?";
    params.emplace_back(micros(*from));
  }
  if (until) {
    condition += " AND b.start_time < ?";
    params.emplace_back(micros(*until));
  }
  // An empty search text counts as no filter. The pattern is bound three times, once for each
  // expression, and the room searched is the overridden one where there is one.
  if (text && !text->empty()) {
    condition +=
        " AND (lower(b.m_number) LIKE ? ESCAPE '\\' OR lower(b.monitor_text) LIKE ? ESCAPE '\\'"
        " OR lower(COALESCE(b.zaal_override, b.zaal)) LIKE ? ESCAPE '\\')";
    const std::string pattern = containsPattern(*text);
    params.insert(params.end(), {pattern, pattern, pattern});
  }
  return load(condition, params, kByStart);
}

// The number must match exactly. It can occur on several days, so this may give more than one
// booking, earliest day first.
BookingRecords Bookings::withMNumber(std::int64_t locationId, const std::string& mNumber) {
  return load("b.location_id = ? AND b.m_number = ?", {locationId, mNumber},
              " ORDER BY b.day, b.id");
}

// The range only selects the M-numbers; the result holds every booking of the location with such a
// number that is not cancelled, also outside the range. If M-1 is booked on 16 and 17 December and
// the range covers only the 16th, both come back. A number with a single booking in the range is
// returned as well.
BookingRecords Bookings::sharingMNumberWithin(std::int64_t locationId, DateTime from,
                                              DateTime until) {
  // The location is bound twice, for the outer bookings and for the subselect, so that an equal
  // number at another location does not count.
  return load(
      "b.location_id = ? AND b.cancelled = 0 AND b.m_number IN (SELECT m_number FROM booking"
      " WHERE location_id = ? AND cancelled = 0 AND start_time >= ? AND start_time < ?)",
      {locationId, locationId, micros(from), micros(until)}, " ORDER BY b.m_number, b.day, b.id");
}

// An unknown id gives empty records, not an error.
BookingRecords Bookings::byId(std::int64_t bookingId) {
  return load("b.id = ?", {bookingId}, "");
}

// The condition goes into the SQL as text, so values belong in params and columns need the alias
// b. It appears exactly once in each query below, and none of them adds a question mark of its
// own; that is why the same params fit them all. The order applies to the bookings only.
BookingRecords Bookings::load(const std::string& condition, const db::Params& params,
                              const std::string& order) {
  BookingRecords out;
  for (const db::Row& row : tx_.query(
           std::string("SELECT ") + kBookingColumns + " FROM booking b WHERE " + condition + order,
           params)) {
    out.bookings.push_back(bookingFromRow(row));
  }
  // Without bookings the related tables have nothing to give, so their queries are skipped.
  if (out.bookings.empty()) return out;

  // One query per table, each for all the selected bookings at once.
  const std::string ids = " IN (SELECT b.id FROM booking b WHERE " + condition + ")";
  // Keyed by booking id. A booking without a reception row gets no entry in the map, so look it up
  // with that in mind.
  for (const db::Row& row :
       tx_.query("SELECT id, booking_id, key_status, lunch_time, lunch_done, dinner_time,"
                 " dinner_done FROM reception_status WHERE booking_id" +
                     ids,
                 params)) {
    out.receptions[row.int64(1)] = StoredReception{
        .id = row.int64(0),
        .keyStatus = enumFromName<KeyStatus>(row.text(2)),
        .lunchTime = optionalDateTime(row, 3),
        .lunchDone = row.boolean(4),
        .dinnerTime = optionalDateTime(row, 5),
        .dinnerDone = row.boolean(6),
    };
  }
  for (const db::Row& row :
       tx_.query("SELECT id, booking_id, cleaning_status, setup_status, interim_tidy_done,"
                 " inspected_at, inspected_by_name FROM room_task_status WHERE booking_id" +
                     ids,
                 params)) {
    out.roomTasks[row.int64(1)] = RoomTaskStatus{
        .id = row.int64(0),
        .bookingId = row.int64(1),
        .cleaningStatus = enumFromName<TaskStatus>(row.text(2)),
        .setupStatus = enumFromName<TaskStatus>(row.text(3)),
        .interimTidyDone = row.optionalBoolean(4),
        .inspectedAt = optionalDateTime(row, 5),
        .inspectedByName = row.optionalText(6),
    };
  }
  // The sort puts each booking's lines in list order, and push_back keeps it; id settles equal
  // positions.
  for (const db::Row& row :
       tx_.query("SELECT id, booking_id, article, quantity, room, note FROM booking_catering_item"
                 " WHERE booking_id" +
                     ids + " ORDER BY booking_id, position, id",
                 params)) {
    out.catering[row.int64(1)].push_back(BookingCateringItem{
        .id = row.int64(0),
        .bookingId = row.int64(1),
        .article = row.text(2),
        .quantity = row.int64(3),
        .room = row.text(4),
        .note = row.optionalText(5),
    });
  }
  for (const db::Row& row :
       tx_.query("SELECT id, booking_id, article, quantity, note FROM booking_material_item"
                 " WHERE booking_id" +
                     ids + " ORDER BY booking_id, position, id",
                 params)) {
    out.materials[row.int64(1)].push_back(BookingMaterialItem{
        .id = row.int64(0),
        .bookingId = row.int64(1),
        .article = row.text(2),
        .quantity = row.int64(3),
        .note = row.optionalText(4),
    });
  }
  // Here sort_order plays the part that position has for catering and materials.
  for (const db::Row& row :
       tx_.query("SELECT id, booking_id, label, sort_order, done FROM setup_checklist_item"
                 " WHERE booking_id" +
                     ids + " ORDER BY booking_id, sort_order, id",
                 params)) {
    out.checklists[row.int64(1)].push_back(SetupChecklistItem{
        .id = row.int64(0),
        .bookingId = row.int64(1),
        .label = row.text(2),
        .sortOrder = row.int64(3),
        .done = row.boolean(4),
    });
  }
  // Keyed by the organization's own id, not by booking: bookings of one organization share a
  // single entry. A booking without an organization contributes a NULL to the subselect, which
  // matches nothing.
  for (const db::Row& row :
       tx_.query("SELECT id, debtor_number, name, standing_materials_note FROM organization"
                 " WHERE id IN (SELECT b.organization_id FROM booking b WHERE " +
                     condition + ")",
                 params)) {
    out.organizations[row.int64(0)] = Organization{
        .id = row.int64(0),
        .debtorNumber = row.text(1),
        .name = row.text(2),
        .standingMaterialsNote = row.optionalText(3),
    };
  }
  return out;
}

// Bookings are selected and sorted by planned start, but the slots carry the room and times after
// overrides. A booking planned inside the range and moved out of it is therefore still listed,
// with its new times. Cancelled ones are included and flagged.
std::vector<RoomTaskSlot> Bookings::roomTaskSlots(std::int64_t locationId, DateTime from,
                                                  DateTime until) {
  std::vector<RoomTaskSlot> out;
  // The left joins keep a booking that has no reception or room task row; its three status columns
  // then come back as NULL.
  for (const db::Row& row :
       tx_.query("SELECT b.id, COALESCE(b.zaal_override, b.zaal), COALESCE(b.start_time_override,"
                 " b.start_time), COALESCE(b.end_time_override, b.end_time), b.cancelled,"
                 " b.monitor_text, r.key_status, t.cleaning_status, t.setup_status FROM booking b"
                 " LEFT JOIN reception_status r ON r.booking_id = b.id"
                 " LEFT JOIN room_task_status t ON t.booking_id = b.id"
                 " WHERE b.location_id = ? AND b.start_time >= ? AND b.start_time < ?"
                 " ORDER BY b.start_time, b.id",
                 {locationId, micros(from), micros(until)})) {
    // A missing status is read as optional text first, since there is no name to look up; it
    // becomes notIssued for the key and notApplicable for the tasks.
    const auto key = row.optionalText(6);
    const auto cleaning = row.optionalText(7);
    const auto setup = row.optionalText(8);
    out.push_back(RoomTaskSlot{
        .slot = {.bookingId = row.int64(0),
                 .room = row.text(1),
                 .start = dateTime(row.int64(2)),
                 .end = dateTime(row.int64(3)),
                 .cancelled = row.boolean(4)},
        .monitorText = row.text(5),
        .keyStatus = key ? enumFromName<KeyStatus>(*key) : KeyStatus::notIssued,
        .cleaningStatus =
            cleaning ? enumFromName<TaskStatus>(*cleaning) : TaskStatus::notApplicable,
        .setupStatus = setup ? enumFromName<TaskStatus>(*setup) : TaskStatus::notApplicable,
    });
  }
  return out;
}

// The same selection and slots as roomTaskSlots, without the joins. The monitor text and the
// statuses are not filled in, so don't read them from this result, and the rows come in no fixed
// order.
std::vector<RoomTaskSlot> Bookings::roomSlots(std::int64_t locationId, DateTime from,
                                              DateTime until) {
  std::vector<RoomTaskSlot> out;
  for (const db::Row& row : tx_.query(
           "SELECT id, COALESCE(zaal_override, zaal), COALESCE(start_time_override, start_time),"
           " COALESCE(end_time_override, end_time), cancelled FROM booking"
           " WHERE location_id = ? AND start_time >= ? AND start_time < ?",
           {locationId, micros(from), micros(until)})) {
    out.push_back(RoomTaskSlot{.slot = {.bookingId = row.int64(0),
                                        .room = row.text(1),
                                        .start = dateTime(row.int64(2)),
                                        .end = dateTime(row.int64(3)),
                                        .cancelled = row.boolean(4)}});
  }
  return out;
}

std::optional<std::int64_t> Bookings::locationOf(std::int64_t bookingId) {
  auto row = tx_.queryOptional("SELECT location_id FROM booking WHERE id = ?", {bookingId});
  if (!row) return std::nullopt;
  return row->int64(0);
}

// An item holds no location itself; it is found through the item's booking.
std::optional<std::int64_t> Bookings::locationOfChecklistItem(std::int64_t itemId) {
  auto row = tx_.queryOptional(
      "SELECT b.location_id FROM setup_checklist_item i JOIN booking b ON b.id = i.booking_id"
      " WHERE i.id = ?",
      {itemId});
  if (!row) return std::nullopt;
  return row->int64(0);
}

// Gathers booking, reception and room tasks in one query. The room is the one after an override,
// while the start time is the planned one.
std::optional<BookingState> Bookings::stateOf(std::int64_t bookingId) {
  const auto row = tx_.queryOptional(
      "SELECT b.location_id, COALESCE(b.zaal_override, b.zaal), r.id, r.key_status, r.lunch_time,"
      " r.lunch_done, r.dinner_time, r.dinner_done, t.id, t.cleaning_status, t.setup_status,"
      " t.interim_tidy_done, b.start_time, b.cancelled, t.inspected_at, t.inspected_by_name"
      " FROM booking b"
      " LEFT JOIN reception_status r ON r.booking_id = b.id"
      " LEFT JOIN room_task_status t ON t.booking_id = b.id WHERE b.id = ?",
      {bookingId});
  if (!row) return std::nullopt;
  // The booking's start and cancelled flag stand late in the select list, hence columns 12 and 13.
  BookingState out{.locationId = row->int64(0),
                   .room = row->text(1),
                   .startTime = dateTime(row->int64(12)),
                   .cancelled = row->boolean(13)};
  // The joined id is NULL exactly when there is no reception row. The other columns are read only
  // after this check, because they would be NULL too.
  if (const auto id = row->optionalInt64(2)) {
    out.reception = StoredReception{
        .id = *id,
        .keyStatus = enumFromName<KeyStatus>(row->text(3)),
        .lunchTime = optionalDateTime(*row, 4),
        .lunchDone = row->boolean(5),
        .dinnerTime = optionalDateTime(*row, 6),
        .dinnerDone = row->boolean(7),
    };
  }
  // The same test for the room tasks, by t.id. The two inspection columns are at the end of the
  // select list, at 14 and 15.
  if (const auto id = row->optionalInt64(8)) {
    out.roomTasks = RoomTaskStatus{
        .id = *id,
        .bookingId = bookingId,
        .cleaningStatus = enumFromName<TaskStatus>(row->text(9)),
        .setupStatus = enumFromName<TaskStatus>(row->text(10)),
        .interimTidyDone = row->optionalBoolean(11),
        .inspectedAt = optionalDateTime(*row, 14),
        .inspectedByName = row->optionalText(15),
    };
  }
  return out;
}

// Like checklistItem, but with the location of the item's booking from the same query.
std::optional<LocatedChecklistItem> Bookings::locatedChecklistItem(std::int64_t itemId) {
  auto row = tx_.queryOptional(
      "SELECT b.location_id, i.id, i.booking_id, i.label, i.sort_order, i.done"
      " FROM setup_checklist_item i JOIN booking b ON b.id = i.booking_id WHERE i.id = ?",
      {itemId});
  if (!row) return std::nullopt;
  return LocatedChecklistItem{.locationId = row->int64(0),
                              .item = {
                                  .id = row->int64(1),
                                  .bookingId = row->int64(2),
                                  .label = row->text(3),
                                  .sortOrder = row->int64(4),
                                  .done = row->boolean(5),
                              }};
}

// Lines in the order load gives them. A booking without catering and an unknown booking both give
// an empty list.
std::vector<BookingCateringItem> Bookings::cateringOf(std::int64_t bookingId) {
  std::vector<BookingCateringItem> out;
  for (const db::Row& row :
       tx_.query("SELECT id, booking_id, article, quantity, room, note FROM booking_catering_item"
                 " WHERE booking_id = ? ORDER BY position, id",
                 {bookingId})) {
    out.push_back(BookingCateringItem{
        .id = row.int64(0),
        .bookingId = row.int64(1),
        .article = row.text(2),
        .quantity = row.int64(3),
        .room = row.text(4),
        .note = row.optionalText(5),
    });
  }
  return out;
}

// As with the other setters, the number of rows changed is not looked at: a booking without a
// reception row is left as it is, without an error.
void Bookings::setKeyStatus(std::int64_t bookingId, KeyStatus status) {
  tx_.execute("UPDATE reception_status SET key_status = ? WHERE booking_id = ?",
              {std::string(enumName(status)), bookingId});
}

// A column name can't be bound as a value, so each meal has its own statement. Whatever is not
// lunch goes to the dinner column, which matters if Meal ever gets a third value.
void Bookings::setMealDone(std::int64_t bookingId, Meal meal, bool done) {
  tx_.execute(meal == Meal::lunch
                  ? "UPDATE reception_status SET lunch_done = ? WHERE booking_id = ?"
                  : "UPDATE reception_status SET dinner_done = ? WHERE booking_id = ?",
              {done, bookingId});
}

// No time clears the column. The meal's done flag is a separate column and keeps its value.
void Bookings::setMealTime(std::int64_t bookingId, Meal meal, std::optional<DateTime> time) {
  tx_.execute(meal == Meal::lunch
                  ? "UPDATE reception_status SET lunch_time = ? WHERE booking_id = ?"
                  : "UPDATE reception_status SET dinner_time = ? WHERE booking_id = ?",
              {optionalMicros(time), bookingId});
}

// Any task other than cleaning is written as setup.
void Bookings::setTaskStatus(std::int64_t bookingId, Task task, TaskStatus status) {
  tx_.execute(task == Task::cleaning
                  ? "UPDATE room_task_status SET cleaning_status = ? WHERE booking_id = ?"
                  : "UPDATE room_task_status SET setup_status = ? WHERE booking_id = ?",
              {std::string(enumName(status)), bookingId});
}

// Moment and name are written together, so passing none for both wipes the inspection, and passing
// only one clears the other.
void Bookings::setInspected(std::int64_t bookingId, std::optional<DateTime> at,
                            const std::optional<std::string>& byName) {
  tx_.execute(
      "UPDATE room_task_status SET inspected_at = ?, inspected_by_name = ? WHERE booking_id = ?",
      {optionalMicros(at), optionalText(byName), bookingId});
}

// Takes a plain bool, so once set the column can't return to NULL through this method.
void Bookings::setInterimTidyDone(std::int64_t bookingId, bool done) {
  tx_.execute("UPDATE room_task_status SET interim_tidy_done = ? WHERE booking_id = ?",
              {done, bookingId});
}

// None removes the override, after which COALESCE falls back to the planned room. An empty string
// would count as an override, since COALESCE skips only NULL.
void Bookings::setZaalOverride(std::int64_t bookingId, const std::optional<std::string>& zaal) {
  tx_.execute("UPDATE booking SET zaal_override = ? WHERE id = ?", {optionalText(zaal), bookingId});
}

std::optional<SetupChecklistItem> Bookings::checklistItem(std::int64_t itemId) {
  auto row = tx_.queryOptional(
      "SELECT id, booking_id, label, sort_order, done FROM setup_checklist_item WHERE id = ?",
      {itemId});
  if (!row) return std::nullopt;
  return SetupChecklistItem{
      .id = row->int64(0),
      .bookingId = row->int64(1),
      .label = row->text(2),
      .sortOrder = row->int64(3),
      .done = row->boolean(4),
  };
}

void Bookings::setChecklistItemDone(std::int64_t itemId, bool done) {
  tx_.execute("UPDATE setup_checklist_item SET done = ? WHERE id = ?", {done, itemId});
}

// True while at least one item is not done. A booking without items has nothing open and gives
// false.
bool Bookings::checklistOpen(std::int64_t bookingId) {
  return tx_
      .queryOptional(
          "SELECT id FROM setup_checklist_item WHERE booking_id = ? AND done = 0 LIMIT 1",
          {bookingId})
      .has_value();
}

// Looks for the booking that follows this one in the same room, by planned times: first on the
// rest of its day, and only if that gives nothing, on later days within lookahead. None means an
// unknown booking or nothing found.
std::optional<std::int64_t> Bookings::nextInRoom(std::int64_t bookingId,
                                                 std::chrono::days lookahead) {
  const auto booking = tx_.queryOptional(
      "SELECT location_id, COALESCE(zaal_override, zaal), start_time, end_time FROM booking"
      " WHERE id = ?",
      {bookingId});
  if (!booking) return std::nullopt;
  const std::int64_t locationId = booking->int64(0);
  const std::string room = booking->text(1);
  const std::int64_t start = booking->int64(2);
  const DateTime day = std::chrono::floor<std::chrono::days>(dateTime(start));
  // Both searches start with these conditions, so their params begin with location, room and the
  // booking's own id.
  const std::string inRoom =
      "SELECT id FROM booking WHERE location_id = ? AND COALESCE(zaal_override, zaal) = ?"
      " AND cancelled = 0 AND id <> ?";
  constexpr const char* kFirst = " ORDER BY start_time, id LIMIT 1";
  // On the same day a later start is enough, even if the two overlap. Equal starts are ordered by
  // id: with 5 and 8 both at 09:00, 8 follows 5 but 5 does not follow 8, so the two never point at
  // each other.
  auto next = tx_.queryOptional(
      inRoom + " AND start_time < ? AND (start_time > ? OR (start_time = ? AND id > ?))" + kFirst,
      {locationId, room, bookingId, micros(day + std::chrono::days(1)), start, start, bookingId});
  // This search counts from the planned end, not the start: after a booking that ends at 01:00 on
  // the 17th, one starting at 00:30 is passed over. The limit is a midnight and is excluded: 3
  // days from 16-12 reaches up to 19-12 00:00, so the 18th is the last day.
  if (!next) {
    next = tx_.queryOptional(
        inRoom + " AND start_time > ? AND start_time < ?" + kFirst,
        {locationId, room, bookingId, booking->int64(3), micros(day + lookahead)});
  }
  if (!next) return std::nullopt;
  return next->int64(0);
}

}  // namespace dzr::server::store
