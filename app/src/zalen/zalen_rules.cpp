/*
 * Works out what a room card shows from a Room and its BookingOverview pointers, using free
 * functions that keep no state between calls. Small helpers each produce one line, row or flag;
 * roomCard calls them to fill a RoomCard, and passesFilter, shownBefore and summarize then work on
 * those results. Lateness needs a DueTimes, built first by dueTimes and handed to roomCard by
 * pointer in CrewClock, so it must live as long as that call. No function here reads the clock:
 * the moment and the day come in as now and today.
 */
#include "zalen/zalen_rules.hpp"

#include <algorithm>
#include <chrono>

#include "common/local_date.hpp"

namespace dzr::zalen {
namespace {

QString text(const std::string& value) {
  return QString::fromStdString(value);
}

bool keyReturned(const BookingOverview& b) {
  return b.receptionStatus.keyStatus == KeyStatus::returned;
}

bool hadMeal(const BookingOverview& b) {
  return b.receptionStatus.lunchStatus == MealStatus::done ||
         b.receptionStatus.dinnerStatus == MealStatus::done;
}

/// The first booking after `focusIndex` today that takes place.
const BookingOverview* laterToday(const Room& room, std::size_t focusIndex) {
  // Starts one past the focus, so the last booking has nothing after it: with 3 bookings and
  // focusIndex 2, i starts at 3 and the loop never runs.
  for (std::size_t i = focusIndex + 1; i < room.bookings.size(); ++i) {
    if (!isCancelled(*room.bookings[i])) return room.bookings[i];
  }
  return nullptr;
}

const QString kWaitingForKey = QStringLiteral("Wacht op sleutelinlevering");

}  // namespace

Tone statusTone(RoomStatus status) {
  switch (status) {
    case RoomStatus::klaar:
      return Tone::ok;
    case RoomStatus::bezig:
      return Tone::brand;
    case RoomStatus::todo:
      return Tone::warn;
    // Leaves the switch for the return below. There is no default label, so a compiler can warn
    // here when a status is added.
    case RoomStatus::wachtOpControle:
      break;
  }
  return Tone::inspect;
}

const TaskDueTimes* DueTimes::of(const BookingOverview& b) const {
  // An unsaved booking has no id to look up, so it counts as having no due times.
  if (!b.booking.id) return nullptr;
  const auto found = byBooking.find(*b.booking.id);
  // Points into byBooking, so it is valid only while this DueTimes keeps the entry.
  return found == byBooking.end() ? nullptr : &found->second;
}

DueTimes dueTimes(const std::vector<BookingOverview>& bookings,
                  const std::optional<Location>& location) {
  DueTimes out;
  // Without a location the default-constructed SetupTimes apply, both to the rule below and to
  // later readers of out.times.
  if (location) out.times = setupTimesOf(*location);
  std::vector<RoomSlot> slots;
  slots.reserve(bookings.size());
  for (const BookingOverview& b : bookings) slots.push_back(roomSlotOf(b.booking));
  for (TaskDueTimes& due : taskDueTimes(slots, out.times)) {
    // Copied out first, so the key does not refer into the object that the next call moves from.
    const std::int64_t id = due.bookingId;
    // When an id occurs twice, the last entry wins.
    out.byBooking.insert_or_assign(id, std::move(due));
  }
  return out;
}

QString lateness(std::chrono::minutes late) {
  return QString::fromStdString(latenessText(late));
}

bool taskIsLate(const std::optional<DateTime>& due, TaskStatus status, DateTime now) {
  // A task that does not apply is ruled out here, because isLate is told only whether the task is
  // done and would take it for open work.
  return status != TaskStatus::notApplicable && isLate(due, status == TaskStatus::done, now);
}

QString dueLine(const std::optional<DateTime>& due, TaskStatus status, DateTime now,
                DateTime today) {
  if (!due || status == TaskStatus::done || status == TaskStatus::notApplicable) return {};
  if (taskIsLate(due, status, now)) {
    // Floor drops the seconds: 25 min 40 s past the due time reads as 25 min.
    const auto late = std::chrono::floor<std::chrono::minutes>(now - *due);
    // In its first minute it is late, not yet "0 min" late.
    if (late.count() == 0) return QStringLiteral("Te laat");
    return QStringLiteral("Te laat · ") + lateness(late);
  }
  // Both moments are cut to whole days, so the calendar day decides and not the distance: at
  // 23:50, a task due at 00:10 already gets its date.
  const bool otherDay =
      std::chrono::floor<std::chrono::days>(*due) != std::chrono::floor<std::chrono::days>(today);
  return QStringLiteral("Klaar vóór ") +
         (otherDay ? app::fmtDate(*due) + QStringLiteral(" ") : QString()) + app::fmtTime(*due);
}

// Goes through the bookings in list order and stops at the first with late cleaning or setup, so
// later late bookings are not reported. Cancelled bookings are passed over.
std::optional<LateWork> lateWork(const Room& room, const DueTimes& due, DateTime now) {
  for (const BookingOverview* b : room.bookings) {
    if (isCancelled(*b)) continue;
    const TaskDueTimes* times = due.of(*b);
    // Without a setup due time there is no start to derive below, so the booking is skipped even
    // if it has a cleaning due time.
    if (!times || !times->setupDue) continue;
    // The start is recovered by adding the lead back to the setup due time: due 12:30 with a lead
    // of 30 minutes gives 13:00. This holds only while the lead comes from the same DueTimes as
    // the due time.
    const LateWork work{
        .cleaning = taskIsLate(times->cleaningDue, b->roomTaskStatus.cleaningStatus, now),
        .setup = taskIsLate(times->setupDue, b->roomTaskStatus.setupStatus, now),
        .nextStart = *times->setupDue + std::chrono::minutes(due.times.setupLeadMinutes)};
    if (work.cleaning || work.setup) return work;
  }
  return std::nullopt;
}

TaskStatus nextTaskStatus(TaskStatus status) {
  switch (status) {
    case TaskStatus::todo:
      return TaskStatus::inProgress;
    case TaskStatus::inProgress:
      return TaskStatus::done;
    case TaskStatus::done:
    case TaskStatus::notApplicable:
      break;
  }
  return TaskStatus::todo;
}

QString changeMarkLine(const QString& state, const std::optional<ChangeMark>& mark) {
  if (!mark) return {};
  return state + QStringLiteral(" · ") + text(mark->userName) + QStringLiteral(" · ") +
         app::fmtTime(mark->at);
}

TaskRow taskRow(TaskStatus status, bool tappable, const std::optional<QString>& hint,
                const std::optional<ChangeMark>& mark) {
  const QString quiet = hint.value_or(QStringLiteral("N.v.t."));
  // A row that cannot be tapped shows the hint instead of its status, even for a task in progress,
  // and carries no mark. A done task is the exception: it falls through and keeps "Klaar" with its
  // mark.
  if (!tappable && status != TaskStatus::done) return {quiet, Tone::neutral, false, {}};
  TaskRow row;
  switch (status) {
    case TaskStatus::todo:
      row = {QStringLiteral("Te doen"), Tone::warn, tappable, {}};
      break;
    case TaskStatus::inProgress:
      row = {QStringLiteral("Bezig"), Tone::brand, tappable, {}};
      break;
    case TaskStatus::done:
      row = {QStringLiteral("Klaar"), Tone::ok, tappable, {}};
      break;
    case TaskStatus::notApplicable:
      // Returns early to skip the mark. The row can still be tapped, which is how a task that did
      // not apply gets back into the cycle of nextTaskStatus.
      return {quiet, Tone::neutral, tappable, {}};
  }
  row.mark = changeMarkLine(row.text, mark);
  return row;
}

TaskRow withDue(TaskRow row, const std::optional<DateTime>& due, TaskStatus status, DateTime now,
                DateTime today) {
  row.due = dueLine(due, status, now, today);
  row.late = taskIsLate(due, status, now);
  // Replaces the tone chosen by taskRow but leaves the text, so a row still waiting for the key
  // can show that hint in the error colour.
  if (row.late) row.tone = Tone::danger;
  return row;
}

TaskRow cleaningRow(const BookingOverview& b) {
  // Decides both arguments below: the row can be tapped exactly when there is no hint to wait for
  // the key.
  const bool returned = keyReturned(b);
  return taskRow(b.roomTaskStatus.cleaningStatus, returned,
                 returned ? std::nullopt : std::optional<QString>(kWaitingForKey),
                 b.roomTaskStatus.cleaningChange);
}

TaskRow setupRow(const Room& room, const BookingOverview& b, DateTime today) {
  // One timing sets both the hint and whether the row can be tapped; only dueNow allows the tap.
  const SetupTiming timing = setupTiming(room, b, today);
  std::optional<QString> hint;
  if (timing == SetupTiming::waitingForKey) hint = kWaitingForKey;
  // The day named is the last open day before the next booking starts, not the day of that
  // booking. Without a booking beyond today there is no hint, and taskRow falls back to "N.v.t.".
  if (timing == SetupTiming::deferred && room.nextBeyond)
    hint = QStringLiteral("Vanaf ") +
           app::fmtDate(lastOpenDayBefore(room, effectiveStart(room.nextBeyond->booking)));
  return taskRow(b.roomTaskStatus.setupStatus, timing == SetupTiming::dueNow, hint,
                 b.roomTaskStatus.setupChange);
}

QString interimTidyMark(const RoomTaskStatus& tasks) {
  // An unset flag counts as not done. The mark is then left out even when a change was recorded,
  // since it would claim "Klaar".
  if (!tasks.interimTidyDone.value_or(false)) return {};
  return changeMarkLine(QStringLiteral("Klaar"), tasks.interimTidyChange);
}

QString inspectionMark(const RoomTaskStatus& tasks) {
  if (!tasks.inspectedAt) return {};
  const QString state = QStringLiteral("Gecontroleerd");
  // An inspection without a stored name still shows its time, "Gecontroleerd · 10:40", instead of
  // an empty place between two dots.
  if (!tasks.inspectedByName)
    return state + QStringLiteral(" · ") + app::fmtTime(*tasks.inspectedAt);
  return changeMarkLine(state, ChangeMark{*tasks.inspectedByName, *tasks.inspectedAt});
}

QString checklistMark(const SetupChecklistItem& item) {
  if (!item.done) return {};
  return changeMarkLine(QStringLiteral("Afgevinkt"), item.lastChange);
}

QString layoutText(const Booking& booking) {
  // Trimmed before the test, so an option of only spaces gives the dash as well.
  const QString layout = booking.setupOption ? text(*booking.setupOption).trimmed() : QString();
  return QString::number(booking.attendeeCount) + QStringLiteral("p · ") +
         (layout.isEmpty() ? QStringLiteral("—") : layout);
}

QString materialLine(const BookingMaterialItem& item) {
  // A note of only spaces does not replace the article.
  const QString note = item.note ? text(*item.note).trimmed() : QString();
  return QStringLiteral("•  ") + QString::number(item.quantity) + QStringLiteral("× ") +
         (note.isEmpty() ? text(item.article) : note);
}

std::optional<QString> standingNote(const BookingOverview& b) {
  if (!b.organization || !b.organization->standingMaterialsNote) return std::nullopt;
  const QString note = text(*b.organization->standingMaterialsNote).trimmed();
  if (note.isEmpty()) return std::nullopt;
  return QStringLiteral("⚠ Vast profiel: ") + note;
}

QString boxLineText(const BoxAgendaEntry& entry) {
  return QString::number(entry.boxCount) + QStringLiteral(" doos/dozen (") + text(entry.mNumber) +
         QStringLiteral(", ") + text(entry.organizationName) + QStringLiteral(")") +
         (entry.placed ? QStringLiteral(" — neergezet")
                       : QStringLiteral(" — neerzetten bij zetten"));
}

std::optional<QString> nextLine(const Room& room, std::size_t focusIndex) {
  // A booking later today goes before one beyond today. Cancelled ones do not count, so when only
  // those remain today the line moves on to nextBeyond.
  if (const BookingOverview* next = laterToday(room, focusIndex)) {
    return QStringLiteral("Volgende: ") + app::fmtTime(effectiveStart(next->booking)) +
           QStringLiteral(" — ") + text(next->booking.monitorText);
  }
  // Also while the guests still have the key: the crew sees what comes next in the room.
  if (const BookingOverview* beyond = room.nextBeyond) {
    return QStringLiteral("Volgende: ") + app::fmtDate(effectiveStart(beyond->booking)) +
           QStringLiteral(" ") + app::fmtTime(effectiveStart(beyond->booking)) +
           QStringLiteral(" — ") + text(beyond->booking.monitorText);
  }
  return std::nullopt;
}

RoomCard roomCard(const Room& room, std::size_t focusIndex, DateTime today,
                  const std::vector<BoxAgendaEntry>& boxes, const CrewClock& clock) {
  RoomCard card;
  card.name = text(room.name);
  card.status = status(room, today);
  // Judged over the room's bookings and not just the focused one, so a card can be late while
  // neither of its own rows is.
  card.late = clock.due && lateWork(room, *clock.due, clock.now).has_value();
  if (room.bookings.size() >= 2) {
    card.timeline.reserve(room.bookings.size());
    for (const BookingOverview* b : room.bookings) {
      const TaskStatus setup = b->roomTaskStatus.setupStatus;
      card.timeline.push_back(
          {app::fmtTime(effectiveStart(b->booking)),
           b->roomTaskStatus.cleaningStatus == TaskStatus::done &&
               (setup == TaskStatus::done || setup == TaskStatus::notApplicable),
           isCancelled(*b)});
    }
  }
  // Needs a room with at least one booking, as size() - 1 wraps round on an empty list. An index
  // past the end becomes the last booking: 5 with 3 bookings gives 2.
  card.focusIndex = std::min(focusIndex, room.bookings.size() - 1);
  const BookingOverview& f = *room.bookings[card.focusIndex];
  card.bookingId = f.booking.id.value_or(0);
  card.title = text(f.booking.monitorText);
  card.times = timesLabel(f);
  card.cancelled = isCancelled(f);
  card.nextLine = nextLine(room, card.focusIndex).value_or(QString());
  card.worked = !card.cancelled;
  // A cancelled booking leaves the fields below at their defaults, so whatever a cancelled card
  // must still show, such as nextLine, has to be set above this line.
  if (!card.worked) return card;

  card.interimShown = hadMeal(f);
  card.interimDone = f.roomTaskStatus.interimTidyDone.value_or(false);
  card.interimMark = interimTidyMark(f.roomTaskStatus);
  card.cleaning = cleaningRow(f);
  card.setup = setupRow(room, f, today);
  // Runs after both rows are built, because withDue overrides the tone they were given.
  if (clock.due) {
    const TaskDueTimes* due = clock.due->of(f);
    const RoomTaskStatus& tasks = f.roomTaskStatus;
    card.cleaning = withDue(card.cleaning, due ? due->cleaningDue : std::nullopt,
                            tasks.cleaningStatus, clock.now, today);
    card.setup = withDue(card.setup, due ? due->setupDue : std::nullopt, tasks.setupStatus,
                         clock.now, today);
  }
  // Follows the recorded time alone, so an inspection stays visible if the setup status changes
  // afterwards.
  card.inspected = f.roomTaskStatus.inspectedAt.has_value();
  card.inspectable = clock.canInspect && f.roomTaskStatus.setupStatus == TaskStatus::done;
  card.inspectionShown = card.inspectable || card.inspected;
  card.inspectionMark = inspectionMark(f.roomTaskStatus);

  // The room is set up for the next booking; without one, for the focused booking itself.
  const BookingOverview* next = nextBooking(room, card.focusIndex, today);
  // Checklist, standing note and materials below come from target, while tasks and timing stay
  // with f: the work is done after f but meant for the next booking.
  const BookingOverview& target = next ? *next : f;
  card.checklistShown = setupTiming(room, f, today) == SetupTiming::dueNow;
  if (card.checklistShown) {
    card.checklist.reserve(target.setupChecklist.size());
    for (const SetupChecklistItem& item : target.setupChecklist)
      card.checklist.push_back(
          {item.id.value_or(0), text(item.label), item.done, checklistMark(item)});
  }
  if (next) {
    card.changeFrom = layoutText(f.booking);
    card.changeTo = layoutText(next->booking);
  }
  card.standingNote = standingNote(target).value_or(QString());
  card.materials.reserve(target.materialItems.size());
  for (const BookingMaterialItem& item : target.materialItems)
    card.materials.push_back(materialLine(item));

  // The boxes of both bookings, each entry once.
  for (const Booking* booking : {&f.booking, next ? &next->booking : nullptr}) {
    if (!booking) continue;
    for (const BoxAgendaEntry* entry : boxesFor(boxes, *booking)) {
      const std::int64_t id = entry->id.value_or(0);
      // Entries are matched by id, so entry 7 found for both bookings is listed once. An entry
      // without an id cannot be matched and is added each time, with entryId 0.
      const bool listed = std::ranges::any_of(
          card.boxes, [&](const BoxLine& line) { return entry->id && line.entryId == id; });
      if (!listed) card.boxes.push_back({id, boxLineText(*entry), entry->placed});
    }
  }
  return card;
}

std::size_t focusIndex(const Room& room, std::optional<std::size_t> chosen, DateTime now,
                       DateTime today) {
  // The choice is an index, so it can outlive the booking it meant: a chosen 2 falls back to the
  // default once the list shrinks to 2 bookings.
  if (chosen && *chosen < room.bookings.size()) return *chosen;
  return defaultFocusIndex(room, now, today);
}

bool passesFilter(const QString& roomName, RoomStatus status, const QString& searchText,
                  bool actionNeededOnly, bool late) {
  const QString needle = searchText.trimmed().toLower();
  // An empty or blank search lets each room through to the status test.
  if (!needle.isEmpty() && !roomName.toLower().contains(needle)) return false;
  // Lateness is tested apart from status, so a room that is klaar but late still passes.
  return !actionNeededOnly || status != RoomStatus::klaar || late;
}

bool shownBefore(const RoomCard& a, const RoomCard& b, bool actionNeededOnly) {
  // Lateness decides only when the two differ. Two late rooms fall through to the room order, and
  // equal cards compare false both ways, as sorting requires.
  if (actionNeededOnly && a.late != b.late) return a.late;
  return a.order < b.order;
}

Summary summarize(const std::vector<RoomCard>& cards) {
  Summary summary;
  for (const RoomCard& card : cards) {
    if (card.late) ++summary.late;
    switch (card.status) {
      case RoomStatus::klaar:
        ++summary.klaar;
        break;
      case RoomStatus::bezig:
        ++summary.bezig;
        break;
      case RoomStatus::todo:
        ++summary.todo;
        break;
      case RoomStatus::wachtOpControle:
        ++summary.wachtOpControle;
        break;
    }
  }
  return summary;
}

EmptyKind emptyKind(bool bookingsToday, int roomsShown, bool actionNeededOnly) {
  // Tested first, so a day without bookings says so whatever filter is on.
  if (!bookingsToday) return EmptyKind::noBookings;
  if (roomsShown > 0) return EmptyKind::none;
  return actionNeededOnly ? EmptyKind::noneNeedAction : EmptyKind::nothingFound;
}

EmptyText emptyText(EmptyKind kind) {
  switch (kind) {
    case EmptyKind::none:
      break;
    case EmptyKind::noBookings:
      return {QStringLiteral("meeting_room"), QStringLiteral("Geen boekingen vandaag")};
    case EmptyKind::noneNeedAction:
      return {QStringLiteral("done"), QStringLiteral("Geen zalen met actie nodig")};
    case EmptyKind::nothingFound:
      return {QStringLiteral("meeting_room"), QStringLiteral("Geen zalen gevonden")};
  }
  return {};
}

}  // namespace dzr::zalen
