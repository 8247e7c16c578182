/*
 * Sorts a day's bookings into room groups, marks where each group starts and ends, and formats the
 * texts of a row. Grouping relies on the sort: a group's edges are found by comparing neighbours
 * only.
 */
#include "planning/planning_rules.hpp"

#include <algorithm>
#include <chrono>

#include "common/local_date.hpp"

namespace dzr::planning {

std::vector<PlanningRow> inRoomOrder(std::vector<BookingOverview> bookings) {
  std::ranges::stable_sort(bookings, [](const BookingOverview& a, const BookingOverview& b) {
    if (const int order = effectiveZaal(a.booking).compare(effectiveZaal(b.booking)); order != 0)
      return order < 0;
    return a.booking.startTime < b.booking.startTime;
  });
  std::vector<PlanningRow> rows;
  rows.reserve(bookings.size());
  for (BookingOverview& b : bookings) {
    // The room is read before b is moved from below, and the previous booking is read from rows
    // because it has already been moved there.
    const bool first = rows.empty() || effectiveZaal(rows.back().overview.booking) !=
                                           effectiveZaal(b.booking);
    if (first && !rows.empty()) rows.back().lastInRoom = true;
    rows.push_back({std::move(b), first, false});
  }
  // The last group has no next room to close it. Rooms A, A, B give firstInRoom true, false, true
  // and lastInRoom false, true, true.
  if (!rows.empty()) rows.back().lastInRoom = true;
  return rows;
}

QString timesText(const Booking& booking) {
  return app::fmtTime(booking.startTime) + QStringLiteral("–") + app::fmtTime(booking.endTime);
}

QString organisationText(const BookingOverview& b) {
  return b.organization ? QString::fromStdString(b.organization->name) : QStringLiteral("—");
}

QString guestsLine(const Booking& booking) {
  return QString::number(booking.attendeeCount) + QStringLiteral(" pers. · ") +
         QString::fromStdString(booking.mNumber);
}

}  // namespace dzr::planning
