#pragma once
// The bookings list and a booking's detail page: the period chips and the days they ask for,
// the search over M-number, description, room and organisation, the lines of a row and the
// fields of the detail page, and who may change a booking's room.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "dzr/protocol/models.hpp"

namespace dzr::bookings {

enum class RangeFilter { week, maand, alles };

/// The first and last day a period asks for, both taken whole by the server; none for "Alles".
struct RangeBounds {
  std::optional<DateTime> from;
  std::optional<DateTime> to;
  bool operator==(const RangeBounds&) const = default;
};
/// "Deze week": Monday of this week up to today plus 8 days. "Deze maand": the first to the
/// last day of this month. `today` is midnight UTC of the local date.
RangeBounds rangeBounds(RangeFilter range, DateTime today);

/// The search: a part of the M-number, the description, the room (the override where one is
/// set) or the organisation's name, in any case. Blank shows everything.
bool matches(const BookingOverview& b, const QString& searchText);

/// "16-12-2026 09:00".
QString fmtDateTime(DateTime value);
/// "16-12-2026 09:00–17:00 · Zaal 1 · Gemeente Zeist · M-24018".
QString rowLine(const BookingOverview& b);

struct DetailField {
  QString label;
  QString value;
};
/// The detail page's fields in order; layout and notes only when the booking has them.
std::vector<DetailField> detailFields(const Booking& booking,
                                      const std::optional<Organization>& organization);
/// "•  Lunchbuffet (24x) — R Restaurant".
QStringList cateringLines(const std::vector<BookingCateringItem>& items);
/// "•  Beamer (1x)".
QStringList materialLines(const std::vector<BookingMaterialItem>& items);

/// "Planning bewerken" is offered to a user with "planning" somewhere, never for a cancelled
/// booking.
bool canChangeRoom(bool planningAnywhere, const Booking& booking);
/// The room dialog's text as sent: trimmed, and blank takes the override away.
std::optional<std::string> roomOverride(const QString& typed);

}  // namespace dzr::bookings
