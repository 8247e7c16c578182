#pragma once
// Bookings with their reception state, room tasks, catering and materials, and the meal
// and week overviews. Times of day carry the venue's wall-clock time in their UTC fields;
// calendar days travel as midnight UTC.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dzr/protocol/admin_models.hpp"
#include "dzr/protocol/codec.hpp"
#include "dzr/protocol/report_models.hpp"

namespace dzr {

// The enumerator names are the wire values, so renaming one changes the protocol. Reordering keeps
// the text the same but changes which value an empty initialiser such as category{} yields, now
// koeken.
DZR_ENUM(ArrangementCategory, koeken, lunch, diner, borrel)
DZR_ENUM(KeyStatus, notIssued, issued, returned)
DZR_ENUM(MealStatus, none, upcoming, due, late, done)
DZR_ENUM(TaskStatus, notApplicable, todo, inProgress, done)

struct Booking {
  std::optional<std::int64_t> id;
  std::string mNumber;
  std::int64_t locationId = 0;
  std::string zaal;
  DateTime startTime;
  DateTime endTime;
  std::string monitorText;
  std::optional<std::int64_t> organizationId;
  std::int64_t attendeeCount = 0;
  std::optional<std::string> setupOption;
  std::optional<std::string> reservationNote;
  std::optional<std::string> debtorNote;
  // The overrides sit beside the original values instead of replacing them, so clearing one brings
  // the original back into effect.
  std::optional<std::string> zaalOverride;
  std::optional<DateTime> startTimeOverride;
  std::optional<DateTime> endTimeOverride;
  // Absent and false are distinct in the JSON; dereference it only after checking that it holds a
  // value.
  std::optional<bool> cancelled;
};
DZR_MODEL(Booking, id, mNumber, locationId, zaal, startTime, endTime, monitorText, organizationId,
          attendeeCount, setupOption, reservationNote, debtorNote, zaalOverride, startTimeOverride,
          endTimeOverride, cancelled)

/// The room a booking is in: the planner's override when there is one.
inline const std::string& effectiveZaal(const Booking& booking) {
  return booking.zaalOverride ? *booking.zaalOverride : booking.zaal;
}
/// When a booking takes place: the planner's times when there are any. The day a booking
/// belongs to stays the day of its booked start (the day reads select on it).
inline DateTime effectiveStart(const Booking& booking) {
  return booking.startTimeOverride.value_or(booking.startTime);
}
inline DateTime effectiveEnd(const Booking& booking) {
  return booking.endTimeOverride.value_or(booking.endTime);
}

struct BookingCateringItem {
  std::optional<std::int64_t> id;
  std::int64_t bookingId = 0;
  std::string article;
  std::int64_t quantity = 0;
  std::string room;
  std::optional<std::string> note;
};
DZR_MODEL(BookingCateringItem, id, bookingId, article, quantity, room, note)

struct BookingMaterialItem {
  std::optional<std::int64_t> id;
  std::int64_t bookingId = 0;
  std::string article;
  std::int64_t quantity = 0;
  std::optional<std::string> note;
};
DZR_MODEL(BookingMaterialItem, id, bookingId, article, quantity, note)

struct ReceptionStatus {
  std::optional<std::int64_t> id;
  std::int64_t bookingId = 0;
  KeyStatus keyStatus = KeyStatus::notIssued;
  std::optional<DateTime> lunchTime;
  MealStatus lunchStatus = MealStatus::none;
  std::optional<DateTime> dinnerTime;
  MealStatus dinnerStatus = MealStatus::none;
  // Who last set the key and the meals, from the change log.
  std::optional<ChangeMark> keyChange;
  std::optional<ChangeMark> lunchChange;
  std::optional<ChangeMark> dinnerChange;
};
DZR_MODEL(ReceptionStatus, id, bookingId, keyStatus, lunchTime, lunchStatus, dinnerTime,
          dinnerStatus, keyChange, lunchChange, dinnerChange)

struct RoomTaskStatus {
  std::optional<std::int64_t> id;
  std::int64_t bookingId = 0;
  TaskStatus cleaningStatus = TaskStatus::notApplicable;
  TaskStatus setupStatus = TaskStatus::notApplicable;
  std::optional<bool> interimTidyDone;  // absent counts as false
  // Who last set each task, from the change log.
  std::optional<ChangeMark> cleaningChange;
  std::optional<ChangeMark> setupChange;
  std::optional<ChangeMark> interimTidyChange;
  // Who inspected the finished setup, and when; cleared when the setup is set back.
  std::optional<DateTime> inspectedAt;
  std::optional<std::string> inspectedByName;
};
DZR_MODEL(RoomTaskStatus, id, bookingId, cleaningStatus, setupStatus, interimTidyDone,
          cleaningChange, setupChange, interimTidyChange, inspectedAt, inspectedByName)

struct SetupChecklistItem {
  std::optional<std::int64_t> id;
  std::int64_t bookingId = 0;
  std::string label;
  std::int64_t sortOrder = 0;
  bool done = false;
  std::optional<ChangeMark> lastChange;  // who last ticked or unticked it, from the change log
};
DZR_MODEL(SetupChecklistItem, id, bookingId, label, sortOrder, done, lastChange)

/// A booking with everything the day screens need.
struct BookingOverview {
  Booking booking;
  // Neither status is optional, so an overview without one fails to decode. A booking with no
  // progress yet is sent with a default status: notIssued, none and notApplicable.
  ReceptionStatus receptionStatus;
  RoomTaskStatus roomTaskStatus;
  // An empty list still has to be present as []. Lists are required fields, and a missing one
  // throws instead of reading as empty.
  std::vector<BookingCateringItem> cateringItems;
  std::vector<BookingMaterialItem> materialItems;
  // A whole nested record, separate from booking.organizationId; the codec does not compare the
  // two ids.
  std::optional<Organization> organization;
  std::vector<SetupChecklistItem> setupChecklist;
  std::vector<ArrangementCategory> arrangementCategories;
};
DZR_MODEL(BookingOverview, booking, receptionStatus, roomTaskStatus, cateringItems, materialItems,
          organization, setupChecklist, arrangementCategories)

/// What an article text of the kitchen list means.
struct ArrangementRule {
  std::optional<std::int64_t> id;
  std::string articleText;
  ArrangementCategory category = ArrangementCategory::koeken;
};
DZR_MODEL(ArrangementRule, id, articleText, category)

struct QuarterHourSlot {
  DateTime time;
  std::int64_t doneCount = 0;
  std::int64_t expectedCount = 0;
};
DZR_MODEL(QuarterHourSlot, time, doneCount, expectedCount)

struct LunchQuarterOverview {
  std::vector<QuarterHourSlot> slots;
  // Both totals travel as separate numbers and are not recomputed from slots on decoding, so
  // whoever fills the struct must keep them in step.
  std::int64_t totalDone = 0;
  std::int64_t totalExpected = 0;
};
DZR_MODEL(LunchQuarterOverview, slots, totalDone, totalExpected)

/// A booking running on several consecutive days that is on today ("doorzitter").
struct MultiDayBooking {
  std::string mNumber;
  std::int64_t locationId = 0;
  std::string zaal;
  std::string monitorText;
  std::optional<std::string> organizationName;
  std::int64_t dayIndex = 0;
  std::int64_t totalDays = 0;
};
DZR_MODEL(MultiDayBooking, mNumber, locationId, zaal, monitorText, organizationName, dayIndex,
          totalDays)

struct WeekDayOverview {
  DateTime date;
  bool open = false;
  std::int64_t lunchCount = 0;
  std::int64_t dinnerCount = 0;
};
DZR_MODEL(WeekDayOverview, date, open, lunchCount, dinnerCount)

struct WeekOverview {
  std::int64_t weekNumber = 0;
  DateTime weekStart;
  // The length is not fixed by the type, so code that draws a week should not index seven days
  // without checking size().
  std::vector<WeekDayOverview> days;
};
DZR_MODEL(WeekOverview, weekNumber, weekStart, days)

/// A multi-day booking that touches a week.
struct WeekDoorzitter {
  std::string mNumber;
  std::string zaal;
  std::string monitorText;
  std::optional<std::string> organizationName;
  // Takes the place of the dayIndex in MultiDayBooking: a week view needs the first day, from
  // which totalDays gives the span.
  DateTime startDate;
  std::int64_t totalDays = 0;
};
DZR_MODEL(WeekDoorzitter, mNumber, zaal, monitorText, organizationName, startDate, totalDays)

/// The text form of a checklist item is its JSON.
std::string toString(const SetupChecklistItem& item);

/// The crew's figures for one room on one day, from the change log's times. Minutes are
/// absent when there was nothing to measure.
struct RoomDayStats {
  DateTime date;
  std::string room;
  std::int64_t cleanings = 0;
  std::int64_t setups = 0;
  std::optional<double> cleanMedianMinutes;  // key returned → cleaning done
  std::optional<double> cleanP90Minutes;
  std::optional<double> setupMedianMinutes;  // cleaning done → setup done
  std::optional<double> setupP90Minutes;
  std::int64_t lateSetups = 0;      // setups done after their due time
  std::int64_t notReadyAtStart = 0;  // rooms not ready when their booking started
  std::int64_t inspections = 0;
  std::int64_t inspectionsRefused = 0;  // inspected setups set back
};
DZR_MODEL(RoomDayStats, date, room, cleanings, setups, cleanMedianMinutes, cleanP90Minutes,
          setupMedianMinutes, setupP90Minutes, lateSetups, notReadyAtStart, inspections,
          inspectionsRefused)

/// One person's work over the period: the tasks they set done.
struct PersonRoomStats {
  std::optional<std::int64_t> userId;
  std::string userName;
  std::int64_t cleanings = 0;
  std::int64_t setups = 0;
  std::optional<double> cleanMedianMinutes;
  std::optional<double> setupMedianMinutes;
};
DZR_MODEL(PersonRoomStats, userId, userName, cleanings, setups, cleanMedianMinutes,
          setupMedianMinutes)

struct RoomStats {
  std::vector<RoomDayStats> days;  // by day, then room
  std::vector<PersonRoomStats> people;  // by name
  // The same figures over every room of a day (room empty), and over the whole period per room
  // (date the period's first day): medians of the single times, not of the rooms' medians.
  std::vector<RoomDayStats> dayTotals;
  std::vector<RoomDayStats> roomTotals;
};
DZR_MODEL(RoomStats, days, people, dayTotals, roomTotals)

}  // namespace dzr
