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
      break;
  }
  return Tone::warn;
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
      return {quiet, Tone::neutral, tappable, {}};
  }
  row.mark = changeMarkLine(row.text, mark);
  return row;
}

TaskRow cleaningRow(const BookingOverview& b) {
  const bool returned = keyReturned(b);
  return taskRow(b.roomTaskStatus.cleaningStatus, returned,
                 returned ? std::nullopt : std::optional<QString>(kWaitingForKey),
                 b.roomTaskStatus.cleaningChange);
}

TaskRow setupRow(const Room& room, const BookingOverview& b, DateTime today) {
  const SetupTiming timing = setupTiming(room, b, today);
  std::optional<QString> hint;
  if (timing == SetupTiming::waitingForKey) hint = kWaitingForKey;
  if (timing == SetupTiming::deferred && room.nextBeyond)
    hint = QStringLiteral("Vanaf ") +
           app::fmtDate(lastOpenDayBefore(room, room.nextBeyond->booking.startTime));
  return taskRow(b.roomTaskStatus.setupStatus, timing == SetupTiming::dueNow, hint,
                 b.roomTaskStatus.setupChange);
}

QString interimTidyMark(const RoomTaskStatus& tasks) {
  if (!tasks.interimTidyDone.value_or(false)) return {};
  return changeMarkLine(QStringLiteral("Klaar"), tasks.interimTidyChange);
}

QString checklistMark(const SetupChecklistItem& item) {
  if (!item.done) return {};
  return changeMarkLine(QStringLiteral("Afgevinkt"), item.lastChange);
}

QString layoutText(const Booking& booking) {
  const QString layout = booking.setupOption ? text(*booking.setupOption).trimmed() : QString();
  return QString::number(booking.attendeeCount) + QStringLiteral("p · ") +
         (layout.isEmpty() ? QStringLiteral("—") : layout);
}

QString materialLine(const BookingMaterialItem& item) {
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
         (entry.placed ? QStringLiteral(" — neergezet") : QStringLiteral(" — neerzetten bij zetten"));
}

std::optional<QString> nextLine(const Room& room, std::size_t focusIndex) {
  if (const BookingOverview* next = laterToday(room, focusIndex)) {
    return QStringLiteral("Volgende: ") + app::fmtTime(next->booking.startTime) +
           QStringLiteral(" — ") + text(next->booking.monitorText);
  }
  // Also while the guests still have the key: the crew sees what comes next in the room.
  if (const BookingOverview* beyond = room.nextBeyond) {
    return QStringLiteral("Volgende: ") + app::fmtDate(beyond->booking.startTime) +
           QStringLiteral(" ") + app::fmtTime(beyond->booking.startTime) + QStringLiteral(" — ") +
           text(beyond->booking.monitorText);
  }
  return std::nullopt;
}

RoomCard roomCard(const Room& room, std::size_t focusIndex, DateTime today,
                  const std::vector<BoxAgendaEntry>& boxes) {
  RoomCard card;
  card.name = text(room.name);
  card.status = status(room, today);
  if (room.bookings.size() >= 2) {
    card.timeline.reserve(room.bookings.size());
    for (const BookingOverview* b : room.bookings) {
      const TaskStatus setup = b->roomTaskStatus.setupStatus;
      card.timeline.push_back(
          {app::fmtTime(b->booking.startTime),
           b->roomTaskStatus.cleaningStatus == TaskStatus::done &&
               (setup == TaskStatus::done || setup == TaskStatus::notApplicable),
           isCancelled(*b)});
    }
  }
  card.focusIndex = std::min(focusIndex, room.bookings.size() - 1);
  const BookingOverview& f = *room.bookings[card.focusIndex];
  card.bookingId = f.booking.id.value_or(0);
  card.title = text(f.booking.monitorText);
  card.times = timesLabel(f);
  card.cancelled = isCancelled(f);
  card.nextLine = nextLine(room, card.focusIndex).value_or(QString());
  card.worked = !card.cancelled;
  if (!card.worked) return card;

  card.interimShown = hadMeal(f);
  card.interimDone = f.roomTaskStatus.interimTidyDone.value_or(false);
  card.interimMark = interimTidyMark(f.roomTaskStatus);
  card.cleaning = cleaningRow(f);
  card.setup = setupRow(room, f, today);

  // The room is set up for the next booking; without one, for the focused booking itself.
  const BookingOverview* next = nextBooking(room, card.focusIndex, today);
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
      const bool listed = std::ranges::any_of(
          card.boxes, [&](const BoxLine& line) { return entry->id && line.entryId == id; });
      if (!listed) card.boxes.push_back({id, boxLineText(*entry), entry->placed});
    }
  }
  return card;
}

std::size_t focusIndex(const Room& room, std::optional<std::size_t> chosen, DateTime now,
                       DateTime today) {
  if (chosen && *chosen < room.bookings.size()) return *chosen;
  return defaultFocusIndex(room, now, today);
}

bool passesFilter(const QString& roomName, RoomStatus status, const QString& searchText,
                  bool actionNeededOnly) {
  const QString needle = searchText.trimmed().toLower();
  if (!needle.isEmpty() && !roomName.toLower().contains(needle)) return false;
  return !actionNeededOnly || status != RoomStatus::klaar;
}

Summary summarize(const std::vector<RoomCard>& cards) {
  Summary summary;
  for (const RoomCard& card : cards) {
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
    }
  }
  return summary;
}

EmptyKind emptyKind(bool bookingsToday, int roomsShown, bool actionNeededOnly) {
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
