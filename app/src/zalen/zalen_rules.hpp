#pragma once
// What a room card of the Zalen screen shows, worked out from the room model: the focused
// booking with its tasks, the checklist, layout and materials of the booking the room is set
// up for next, and the boxes that go in. A RoomCard is a plain value: the page rebuilds every
// card on each change and each minute, and only the cards that differ reach the view.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QString>

#include "common/tone.hpp"
#include "dzr/protocol/models.hpp"
#include "dzr/protocol/room_due_rules.hpp"
#include "zalen/room_model.hpp"

namespace dzr::zalen {

using app::Tone;

/// Green for klaar, teal for bezig, amber for todo, violet while waiting for the inspection.
Tone statusTone(RoomStatus status);

/// The due times of the work after each booking the screen loaded, with the location's times.
struct DueTimes {
  SetupTimes times;
  std::unordered_map<std::int64_t, TaskDueTimes> byBooking;
  /// None for a booking with no later booking in its room (or not loaded).
  const TaskDueTimes* of(const BookingOverview& b) const;
};
/// Over today's bookings and the range after them, as the shared due-time rule takes them.
DueTimes dueTimes(const std::vector<BookingOverview>& bookings,
                  const std::optional<Location>& location);

/// "25 min", "1 u 05 min".
QString lateness(std::chrono::minutes late);
/// Under an open task: "Klaar vóór 12:30" ("Klaar vóór 17-03 08:30" when due on another day
/// than today), from its due time on "Te laat" and after a minute "Te laat · 25 min"; empty once
/// done (or not applicable) and without a due time.
QString dueLine(const std::optional<DateTime>& due, TaskStatus status, DateTime now,
                DateTime today);
/// Not done (nor not applicable) at its due time.
bool taskIsLate(const std::optional<DateTime>& due, TaskStatus status, DateTime now);

/// What is late in a room: the tasks after its earliest late booking and the start of the
/// booking they are for.
struct LateWork {
  bool cleaning = false;
  bool setup = false;
  DateTime nextStart;
  bool operator==(const LateWork&) const = default;
};
std::optional<LateWork> lateWork(const Room& room, const DueTimes& due, DateTime now);

/// The cycle of a task tap: todo → inProgress → done → todo; a task that did not apply starts
/// at todo.
TaskStatus nextTaskStatus(TaskStatus status);

/// Who last changed a line, and when: the state, the name as stored and the time of day,
/// "Klaar · Piet · 10:40"; empty without a mark.
QString changeMarkLine(const QString& state, const std::optional<ChangeMark>& mark);

/// A task row as shown: the status once it can be worked on (or is done), else why not.
struct TaskRow {
  /// "Te doen", "Bezig", "Klaar", a hint ("Wacht op sleutelinlevering", "Vanaf 14-03") or
  /// "N.v.t.".
  QString text;
  Tone tone = Tone::neutral;
  bool tappable = false;
  /// The subtitle "Klaar · Piet · 10:40" while the row shows the task's status; empty when it
  /// shows a hint or nobody is known.
  QString mark;
  /// "Klaar vóór 12:30" or "Te laat · 25 min" (see dueLine); empty when done.
  QString due;
  /// Past its due time: the row and its due line are in the error colour.
  bool late = false;
  bool operator==(const TaskRow&) const = default;
};
/// The row with its due line; a late row takes the error colour.
TaskRow withDue(TaskRow row, const std::optional<DateTime>& due, TaskStatus status, DateTime now,
                DateTime today);
TaskRow taskRow(TaskStatus status, bool tappable, const std::optional<QString>& hint,
                const std::optional<ChangeMark>& mark = std::nullopt);
/// "Schoonmaak": once the key is back.
TaskRow cleaningRow(const BookingOverview& b);
/// "Zetten": when the setup is due; until then the hint says why or from which day.
TaskRow setupRow(const Room& room, const BookingOverview& b, DateTime today);

/// The subtitle of "Vieze glazen weggehaald": "Klaar · …" once done, empty otherwise.
QString interimTidyMark(const RoomTaskStatus& tasks);
/// The subtitle of "Gecontroleerd": "Gecontroleerd · Piet · 10:40" once inspected.
QString inspectionMark(const RoomTaskStatus& tasks);
/// The subtitle of a checklist item: "Afgevinkt · …" once ticked, empty otherwise.
QString checklistMark(const SetupChecklistItem& item);

/// "12p · U-vorm", "12p · —" without a layout.
QString layoutText(const Booking& booking);
/// "•  2× Flipover", or the item's note in place of the article when it has one.
QString materialLine(const BookingMaterialItem& item);
/// "⚠ Vast profiel: …" when the booking's organisation has a standing materials note.
std::optional<QString> standingNote(const BookingOverview& b);
/// "3 doos/dozen (M-24018, Gemeente Zeist) — neergezet" or "— neerzetten bij zetten".
QString boxLineText(const BoxAgendaEntry& entry);
/// "Volgende: 13:30 — …" for a later booking today, "Volgende: 16-03 09:00 — …" for the room's
/// next booking beyond today; none when nothing follows.
std::optional<QString> nextLine(const Room& room, std::size_t focusIndex);

struct TimelineChip {
  /// The start time.
  QString label;
  /// Cleaned, and set up (or no setup needed).
  bool finished = false;
  bool cancelled = false;
  bool operator==(const TimelineChip&) const = default;
};

struct ChecklistLine {
  std::int64_t itemId = 0;
  QString label;
  bool done = false;
  /// "Afgevinkt · Piet · 10:40" on a ticked item; empty otherwise.
  QString mark;
  bool operator==(const ChecklistLine&) const = default;
};

struct BoxLine {
  std::int64_t entryId = 0;
  QString text;
  bool placed = false;
  bool operator==(const BoxLine&) const = default;
};

struct RoomCard {
  /// The page's stable id for the room's name.
  std::int64_t id = 0;
  /// The room's place in the room order.
  int order = 0;
  QString name;
  RoomStatus status = RoomStatus::klaar;
  /// A task of today's bookings is past its due time: the room comes first under "Actie nodig".
  bool late = false;
  /// One chip per booking of the day; empty when the room has only one.
  std::vector<TimelineChip> timeline;
  std::size_t focusIndex = 0;

  // The focused booking.
  std::int64_t bookingId = 0;
  QString title;
  QString times;
  bool cancelled = false;
  /// The booking leaves work in the room: its tasks, checklist, materials and boxes show.
  bool worked = false;
  /// "Vieze glazen weggehaald": after lunch or dinner.
  bool interimShown = false;
  bool interimDone = false;
  /// "Klaar · Piet · 10:40" once the glasses are out; empty otherwise.
  QString interimMark;
  TaskRow cleaning;
  TaskRow setup;
  /// "Gecontroleerd" under a finished setup: shown to who may inspect, and to all once done.
  bool inspectionShown = false;
  bool inspected = false;
  bool inspectable = false;
  QString inspectionMark;
  /// The setup checklist, while the setup is due; from the booking the room is set up for.
  bool checklistShown = false;
  std::vector<ChecklistLine> checklist;
  /// From the focused booking's layout to the next one's; empty when nothing follows.
  QString changeFrom;
  QString changeTo;
  QString standingNote;
  std::vector<QString> materials;
  QString nextLine;
  std::vector<BoxLine> boxes;

  bool operator==(const RoomCard&) const = default;
};

/// What the time and the user add to a card: due lines, lateness and the inspection.
struct CrewClock {
  const DueTimes* due = nullptr;  // none: no due lines
  DateTime now;
  /// Holds "controle" at the location.
  bool canInspect = false;
};

/// The card of `room` with the booking at `focusIndex` in front. `boxes` is the location's box
/// agenda.
RoomCard roomCard(const Room& room, std::size_t focusIndex, DateTime today,
                  const std::vector<BoxAgendaEntry>& boxes, const CrewClock& clock = {});

/// The booking a card shows: the one the user chose on its timeline while the room still has
/// it, else the room's default for this moment.
std::size_t focusIndex(const Room& room, std::optional<std::size_t> chosen, DateTime now,
                       DateTime today);

/// The search (a part of the room's name, any case) and "Actie nodig" (rooms not klaar, and
/// late rooms, also one whose guests still have the key).
bool passesFilter(const QString& roomName, RoomStatus status, const QString& searchText,
                  bool actionNeededOnly, bool late = false);
/// The order of the cards: under "Actie nodig" the late rooms first, else the room order.
bool shownBefore(const RoomCard& a, const RoomCard& b, bool actionNeededOnly);

/// The summary bar: today's rooms counted by status, and the late ones, whatever the filter
/// shows.
struct Summary {
  int klaar = 0;
  int bezig = 0;
  int todo = 0;
  int wachtOpControle = 0;
  int late = 0;
  bool operator==(const Summary&) const = default;
};
Summary summarize(const std::vector<RoomCard>& cards);

/// What stands in for the room cards.
enum class EmptyKind { none, noBookings, noneNeedAction, nothingFound };
EmptyKind emptyKind(bool bookingsToday, int roomsShown, bool actionNeededOnly);
struct EmptyText {
  QString icon;
  QString title;
};
EmptyText emptyText(EmptyKind kind);

}  // namespace dzr::zalen
