/*
 * Turns the loaded bookings, boxes, found items and import counts into the texts and numbers of
 * the dashboard. The small predicates at the top each decide one kind of open work for a booking,
 * and the line builders next to them word it. actionPoints joins these with the late rooms into
 * one ordered list, while keyFigures counts the same bookings after activeBookings has dropped the
 * cancelled ones. The current time always comes in as an argument and nothing is kept between
 * calls, so the same input gives the same result. The quick link functions at the end stand apart:
 * one groups the links, the other decides which addresses may be opened.
 */
#include "dashboard/dashboard_rules.hpp"

#include <algorithm>
#include <iterator>

#include "common/local_date.hpp"
#include "dzr/client/errors.hpp"
#include "zalen/zalen_rules.hpp"

namespace dzr::dashboard {
namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

/// "Zaal 3 · Jansen BV — " and then what is left to do, with the M-number.
QString bookingLine(const BookingOverview& overview, const QString& what) {
  const Booking& booking = overview.booking;
  return qs(effectiveZaal(booking)) + QStringLiteral(" · ") + qs(booking.monitorText) +
         QStringLiteral(" — ") + what + QStringLiteral(" (") + qs(booking.mNumber) +
         QStringLiteral(")");
}

// Only a key that was not issued can be overdue, so any other key status ends the check. The
// comparison is strict: with a start of 09:00, nothing is reported at 09:15 exactly, only after
// it.
bool keyOverdue(const BookingOverview& overview, DateTime now) {
  if (overview.receptionStatus.keyStatus != KeyStatus::notIssued) return false;
  const DateTime start = effectiveStart(overview.booking);
  return now - start > kKeyGrace;
}

// Cleaning counts as open only once the key is back; before that the room may still be in use.
bool cleaningOpen(const BookingOverview& overview) {
  return overview.receptionStatus.keyStatus == KeyStatus::returned &&
         overview.roomTaskStatus.cleaningStatus == TaskStatus::todo;
}

// One finished meal is enough, so a done lunch raises the line even when dinner is still to come.
// A tidy flag that was not filled in counts as not done.
bool glassesOpen(const BookingOverview& overview) {
  const auto& status = overview.receptionStatus;
  return (status.lunchStatus == MealStatus::done || status.dinnerStatus == MealStatus::done) &&
         !overview.roomTaskStatus.interimTidyDone.value_or(false);
}

// Cuts both times down to midnight UTC, so 00:00 and 23:59 of one date match. This fits the wall
// clock because now carries local time as if it were UTC; a true UTC instant would shift the day
// around midnight.
bool sameDay(DateTime a, DateTime b) {
  return std::chrono::floor<std::chrono::days>(a) == std::chrono::floor<std::chrono::days>(b);
}

/// The room of the first of today's bookings with that M-number, "?" without one.
QString roomForMNumber(const std::vector<BookingOverview>& bookings, const std::string& mNumber) {
  for (const auto& overview : bookings) {
    if (overview.booking.mNumber == mNumber) return qs(effectiveZaal(overview.booking));
  }
  return QStringLiteral("?");
}

// Room and M-number are optional and leave no empty separator behind when missing. Any status
// other than claimed gets the wording for an open item.
QString lostFoundLine(const LostFoundItem& item) {
  QString text = qs(item.itemDescription);
  if (item.zaal) text += QStringLiteral(" · ") + qs(*item.zaal);
  if (item.mNumber) text += QStringLiteral(" (") + qs(*item.mNumber) + QStringLiteral(")");
  return text + QStringLiteral(" — ") +
         (item.status == LostFoundStatus::claimed ? QStringLiteral("geclaimd, nog op te halen")
                                                  : QStringLiteral("openstaand voorwerp"));
}

// A refused source adds nothing here: the user has no rights to it, so a line about it would be of
// no use to them.
void addIfUnavailable(std::vector<ActionPoint>& points, ReadOutcome outcome, const QString& text) {
  if (outcome == ReadOutcome::unavailable) points.push_back({.text = text});
}

}  // namespace

// The failure must hold an exception, since rethrowing a null pointer is undefined behaviour.
// Rethrowing is the only way to get at the type inside an exception_ptr.
ReadOutcome readOutcomeOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const client::ClientError& error) {
    // Either sign is enough: the kind the client gave the error, or the bare status code 403.
    const bool forbidden =
        error.kind() == client::ErrorKind::forbidden || error.statusCode() == 403;
    return forbidden ? ReadOutcome::refused : ReadOutcome::unavailable;
  } catch (...) {
    return ReadOutcome::unavailable;
  }
}

std::vector<BookingOverview> activeBookings(const std::vector<BookingOverview>& bookings) {
  std::vector<BookingOverview> active;
  std::ranges::copy_if(bookings, std::back_inserter(active), [](const BookingOverview& overview) {
    return !overview.booking.cancelled.value_or(false);
  });
  return active;
}

// A refused read carries no items and so gives figures of zero, not the unknown state. Lunch and
// dinner count bookings, not guests: two bookings of 10 and 20 people, one of them with lunch,
// give 2 bookings, 30 guests and 1 lunch.
std::optional<KeyFigures> keyFigures(const SourceRead<BookingOverview>& bookings,
                                     const std::optional<Location>& location) {
  if (bookings.outcome == ReadOutcome::unavailable) return std::nullopt;
  KeyFigures figures;
  for (const auto& overview : activeBookings(bookings.items)) {
    ++figures.bookings;
    figures.guests += overview.booking.attendeeCount;
    if (overview.receptionStatus.lunchStatus != MealStatus::none) ++figures.lunch;
    if (overview.receptionStatus.dinnerStatus != MealStatus::none) ++figures.dinner;
  }
  figures.showsDinner = !location || location->offersDinner.value_or(true);
  return figures;
}

// Dutch inflects the adjective too: "1 openstaand punt", "2 openstaande punten".
QString openPointsText(std::int64_t count) {
  return QString::number(count) +
         (count == 1 ? QStringLiteral(" openstaand punt") : QStringLiteral(" openstaande punten")) +
         QStringLiteral(" van het vorige dagverslag");
}

QString importRunLine(const ImportRun& run) {
  return QStringLiteral("Import van ") + app::fmtTime(run.importedAt) + QStringLiteral(" door ") +
         QString::fromStdString(run.userName) + QStringLiteral(": ") +
         QString::number(run.created) + QStringLiteral(" nieuw, ") +
         QString::number(run.updated) + QStringLiteral(" gewijzigd, ") +
         QString::number(run.cancelled) + QStringLiteral(" geannuleerd");
}

QString unseenImportText(std::int64_t count) {
  return QString::number(count) +
         (count == 1 ? QStringLiteral(" wijziging") : QStringLiteral(" wijzigingen")) +
         QStringLiteral(" uit de import nog niet gezien");
}

QString lateRoomText(const QString& room, bool cleaning, bool setup, DateTime nextStart) {
  // Setup is the last branch, so a call with both flags false would also read "zetten".
  const QString what = cleaning && setup ? QStringLiteral("schoonmaak en zetten")
                       : cleaning        ? QStringLiteral("schoonmaak")
                                         : QStringLiteral("zetten");
  return room + QStringLiteral(": ") + what + QStringLiteral(" te laat — start ") +
         app::fmtTime(nextStart);
}

std::vector<ActionPoint> lateRoomPoints(const std::vector<BookingOverview>& today,
                                        const std::optional<Location>& location, DateTime now) {
  std::vector<ActionPoint> points;
  // The due times are worked out once from all of today's bookings and then applied to each room.
  const zalen::DueTimes due = zalen::dueTimes(today, location);
  for (const zalen::Room& room : zalen::rooms(today, {}, location)) {
    const auto late = zalen::lateWork(room, due, now);
    if (!late) continue;
    points.push_back(
        {.text = lateRoomText(qs(room.name), late->cleaning, late->setup, late->nextStart),
         .page = kZalenIndex});
  }
  return points;
}

// The order of the blocks below is the order on screen. Each kind of work has its own pass over
// the bookings, so lines are grouped by kind: all overdue keys come before the first open
// cleaning, whichever booking they belong to.
std::vector<ActionPoint> actionPoints(const ActionInputs& inputs, DateTime now) {
  // A late room comes first: its guests are about to arrive.
  std::vector<ActionPoint> points = lateRoomPoints(inputs.bookings.items, inputs.location, now);
  // Then what could not be asked: without it the rest may look complete when it is not.
  addIfUnavailable(points, inputs.bookings.outcome,
                   QStringLiteral("Kan de boekingen van vandaag nu niet ophalen"));
  addIfUnavailable(points, inputs.boxes.outcome,
                   QStringLiteral("Kan de dozenagenda nu niet ophalen"));
  addIfUnavailable(points, inputs.lostFound.outcome,
                   QStringLiteral("Kan de voorwerpen nu niet ophalen"));

  // What the imports changed first: a change that reaches nobody is what hurts an event most.
  if (inputs.unseenImportChanges > 0) {
    points.push_back(
        {.text = unseenImportText(inputs.unseenImportChanges), .page = kReceptieIndex});
  }
  // The box lines look up their room in this filtered list too, so a box whose booking was
  // cancelled shows "?" as its room.
  const auto bookings = activeBookings(inputs.bookings.items);
  for (const auto& overview : bookings) {
    if (keyOverdue(overview, now)) {
      points.push_back(
          {.text = bookingLine(overview, QStringLiteral("sleutel nog niet uitgegeven")),
           .page = kReceptieIndex});
    }
  }
  for (const auto& overview : bookings) {
    if (cleaningOpen(overview)) {
      points.push_back({.text = bookingLine(overview, QStringLiteral("nog niet schoongemaakt")),
                        .page = kZalenIndex});
    }
  }
  for (const auto& entry : inputs.boxes.items) {
    // The agenda may hold other days as well; only boxes dated today and not yet placed are work
    // for now.
    if (entry.placed || !sameDay(entry.date, now)) continue;
    points.push_back({.text = roomForMNumber(bookings, entry.mNumber) + QStringLiteral(" · ") +
                              qs(entry.organizationName) + QStringLiteral(" — ") +
                              QString::number(entry.boxCount) +
                              QStringLiteral(" doos/dozen nog niet neergezet (") +
                              qs(entry.mNumber) + QStringLiteral(")"),
                      .page = kZalenIndex});
  }
  for (const auto& overview : bookings) {
    if (glassesOpen(overview)) {
      points.push_back(
          {.text = bookingLine(overview, QStringLiteral("vieze glazen nog weg te halen")),
           .page = kZalenIndex});
    }
  }
  // Status is not filtered here: each item in the input becomes a line, so the caller decides
  // which ones count as open.
  for (const auto& item : inputs.lostFound.items) {
    points.push_back({.text = lostFoundLine(item), .page = kVoorwerpenIndex});
  }
  if (inputs.openPoints > 0) {
    points.push_back({.text = openPointsText(inputs.openPoints), .page = kDagverslagIndex});
  }
  // The lines about unavailable sources also fill the list, so a failed read can never end in the
  // ok line. A refused source leaves no line, and the ok line may then still appear.
  if (points.empty()) {  // every source answered and nothing is open
    points.push_back({.text = QStringLiteral("Geen openstaande actiepunten."), .ok = true});
  }
  return points;
}

// The label is optional and two missing labels compare equal, so links without a group end up
// together. Labels A, none, A give two groups: A with two links, then the unlabelled one with one.
std::vector<QuickLinkGroup> quickLinkGroups(const std::vector<QuickLink>& links) {
  std::vector<QuickLinkGroup> groups;
  for (const auto& link : links) {
    auto group = std::ranges::find(groups, link.groupLabel, &QuickLinkGroup::label);
    if (group == groups.end()) {
      groups.push_back({.label = link.groupLabel});
      // push_back may move the vector's storage, which makes the iterator from the search invalid,
      // so it is taken again from the new end.
      group = std::prev(groups.end());
    }
    group->links.push_back(link);
  }
  return groups;
}

std::optional<QUrl> quickLinkTarget(const std::string& url) {
  // Spaces around a typed address are forgiven, but strict parsing rejects malformed text instead
  // of repairing it.
  const QUrl target(QString::fromStdString(url).trimmed(), QUrl::StrictMode);
  const QString scheme = target.scheme().toLower();
  const bool web = (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) &&
                   !target.host().isEmpty();
  const bool mail = scheme == QStringLiteral("mailto") && !target.path().isEmpty();
  if (!target.isValid() || !(web || mail)) return std::nullopt;
  return target;
}

}  // namespace dzr::dashboard
