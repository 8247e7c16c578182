// The booking tables: bookings with their reception and room-task records, catering and material
// lines and setup checklists, and the organisations and arrangement rules they are read with.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/protocol/room_due_rules.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

/// The reception record as stored: a meal is only ever stored as had or not; its other states
/// follow from the time of day.
struct StoredReception {
  std::int64_t id = 0;
  KeyStatus keyStatus = KeyStatus::notIssued;
  std::optional<DateTime> lunchTime;
  bool lunchDone = false;
  std::optional<DateTime> dinnerTime;
  bool dinnerDone = false;
};

/// What a new booking is made of; its reception and room-task records start as given.
struct NewBooking {
  Booking booking;  // id ignored
  StoredReception reception;
  RoomTaskStatus roomTasks{.cleaningStatus = TaskStatus::todo, .setupStatus = TaskStatus::todo};
  std::vector<BookingCateringItem> catering;   // ids and bookingId ignored
  std::vector<BookingMaterialItem> materials;  // ids and bookingId ignored
  std::vector<std::string> checklist;          // labels, in order
};

/// What a change of a booking is checked against and logged from: where it is and what it
/// holds before the change. A record the booking lacks is none (a change of it changes nothing).
struct BookingState {
  std::int64_t locationId = 0;
  std::string room;  // the effective one
  DateTime startTime;
  bool cancelled = false;
  std::optional<StoredReception> reception;
  std::optional<RoomTaskStatus> roomTasks;
};

/// A checklist item with the location of its booking.
struct LocatedChecklistItem {
  std::int64_t locationId = 0;
  SetupChecklistItem item;
};

/// Bookings with everything that hangs on them, keyed by booking id.
struct BookingRecords {
  std::vector<Booking> bookings;  // by start time, then effective room, then id
  std::map<std::int64_t, StoredReception> receptions;
  std::map<std::int64_t, RoomTaskStatus> roomTasks;
  std::map<std::int64_t, std::vector<BookingCateringItem>> catering;
  std::map<std::int64_t, std::vector<BookingMaterialItem>> materials;
  std::map<std::int64_t, std::vector<SetupChecklistItem>> checklists;
  std::map<std::int64_t, Organization> organizations;  // by organisation id
};

/// A booking as the crew's due-time rule sees it, with the state of the work after it.
struct RoomTaskSlot {
  RoomSlot slot;
  std::string monitorText;
  KeyStatus keyStatus = KeyStatus::notIssued;
  TaskStatus cleaningStatus = TaskStatus::notApplicable;
  TaskStatus setupStatus = TaskStatus::notApplicable;
};

class Bookings {
 public:
  explicit Bookings(db::Transaction& tx) : tx_(tx) {}

  /// Makes the booking, on the calendar day of its start time, with its records and lines.
  std::int64_t create(const NewBooking& booking);

  /// Bookings of the location starting in [from, until) (wall-clock times); either bound may be
  /// open. `text`, when given, must occur (ignoring case) in the M-number, title or effective
  /// room.
  BookingRecords between(std::int64_t locationId, std::optional<DateTime> from,
                         std::optional<DateTime> until,
                         const std::optional<std::string>& text = std::nullopt);
  /// Bookings of the location starting in [from, until), light: for the crew's due times.
  std::vector<RoomTaskSlot> roomTaskSlots(std::int64_t locationId, DateTime from, DateTime until);
  /// The same without the state of the work: only the slots.
  std::vector<RoomTaskSlot> roomSlots(std::int64_t locationId, DateTime from, DateTime until);
  /// The location's bookings with this M-number, by day.
  BookingRecords withMNumber(std::int64_t locationId, const std::string& mNumber);
  BookingRecords byId(std::int64_t bookingId);
  /// Every booking (not cancelled) of the location whose M-number has a booking (not cancelled)
  /// starting in [from, until), by M-number and day: the stuff multi-day runs are made of.
  BookingRecords sharingMNumberWithin(std::int64_t locationId, DateTime from, DateTime until);

  /// Light lookups for checking rights before anything is read.
  std::optional<std::int64_t> locationOf(std::int64_t bookingId);
  std::optional<std::int64_t> locationOfChecklistItem(std::int64_t itemId);

  /// The same lookups with what a change is logged from, in one query.
  std::optional<BookingState> stateOf(std::int64_t bookingId);
  std::optional<LocatedChecklistItem> locatedChecklistItem(std::int64_t itemId);
  std::vector<BookingCateringItem> cateringOf(std::int64_t bookingId);

  void setKeyStatus(std::int64_t bookingId, KeyStatus status);
  enum class Meal { lunch, dinner };
  void setMealDone(std::int64_t bookingId, Meal meal, bool done);
  void setMealTime(std::int64_t bookingId, Meal meal, std::optional<DateTime> time);
  enum class Task { cleaning, setup };
  void setTaskStatus(std::int64_t bookingId, Task task, TaskStatus status);
  void setInterimTidyDone(std::int64_t bookingId, bool done);
  /// Records who inspected the finished setup and when; absent clears the inspection.
  void setInspected(std::int64_t bookingId, std::optional<DateTime> at,
                    const std::optional<std::string>& byName);
  void setZaalOverride(std::int64_t bookingId, const std::optional<std::string>& zaal);

  std::optional<SetupChecklistItem> checklistItem(std::int64_t itemId);
  void setChecklistItemDone(std::int64_t itemId, bool done);
  /// Whether the booking's checklist has an item not yet ticked.
  bool checklistOpen(std::int64_t bookingId);

  /// The booking (not cancelled) that follows this one in its effective room: the next to start
  /// on its day (equal start times by id); after the day's last, the first to start after it
  /// ends and before its day plus `lookahead`. None without one, or without the booking.
  std::optional<std::int64_t> nextInRoom(std::int64_t bookingId, std::chrono::days lookahead);

 private:
  BookingRecords load(const std::string& condition, const db::Params& params,
                      const std::string& order);

  db::Transaction& tx_;
};

}  // namespace dzr::server::store
