/*
 * Turns booking data into what the list and the detail page need: the days to ask for, search hits
 * and display texts. The functions keep no state, and the current day is passed in rather than
 * read from a clock. A booking's room goes through effectiveZaal() both where it is searched and
 * where it is shown, so the search finds the room the user sees.
 */
#include "bookings/bookings_rules.hpp"

#include <chrono>

#include "common/entered_text.hpp"
#include "common/local_date.hpp"

namespace dzr::bookings {

namespace {

using namespace std::chrono;

QString text(const std::string& value) {
  return QString::fromStdString(value);
}

}  // namespace

RangeBounds rangeBounds(RangeFilter range, DateTime today) {
  const sys_days day = floor<days>(today);
  switch (range) {
    case RangeFilter::week: {
      const weekday wd{day};
      // Subtracting weekdays counts modulo 7, so this runs from 0 on Monday to 6 on Sunday. For
      // Wednesday 16-12-2026 it is 2, giving 14-12 up to 24-12; for Sunday 20-12 it is 6, giving
      // 14-12 up to 28-12.
      const int sinceMonday = static_cast<int>((wd - Monday).count());
      return {day - days{sinceMonday}, day + days{8}};
    }
    case RangeFilter::maand: {
      // Any day of the month gives the same bounds: 16-12-2026 becomes 01-12 and 31-12. The
      // calendar's own last day handles short months and leap years.
      const year_month_day date{day};
      const year_month month = date.year() / date.month();
      // The last day, not the first of the next month: the server takes the last day whole.
      return {sys_days{month / 1}, sys_days{month / last}};
    }
    case RangeFilter::alles:
      break;
  }
  // Both bounds stay empty, which leaves the search without a date limit.
  return {};
}

bool matches(const BookingOverview& b, const QString& searchText) {
  const QString needle = searchText.trimmed().toLower();
  if (needle.isEmpty()) return true;
  // Each field is searched on its own, so a needle must fit inside one of them: with room "Zaal 1"
  // and organisation "Gemeente Zeist", "zaal" and "zeist" both match but "zaal 1 gemeente" does
  // not.
  const auto has = [&](const std::string& value) { return text(value).toLower().contains(needle); };
  return has(b.booking.mNumber) || has(b.booking.monitorText) || has(effectiveZaal(b.booking)) ||
         (b.organization && has(b.organization->name));
}

QString fmtDateTime(DateTime value) {
  return app::fmtFullDate(value) + QStringLiteral(" ") + app::fmtTime(value);
}

// Only the start carries a date; the end is a time alone. Without an organisation its separator is
// left out too, so no empty part shows between the room and the M-number.
QString rowLine(const BookingOverview& b) {
  QString line = fmtDateTime(b.booking.startTime) + QStringLiteral("–") +
                 app::fmtTime(b.booking.endTime) + QStringLiteral(" · ") +
                 text(effectiveZaal(b.booking));
  if (b.organization) line += QStringLiteral(" · ") + text(b.organization->name);
  return line + QStringLiteral(" · ") + text(b.booking.mNumber);
}

// The first five fields are there for every booking, and a missing organisation shows as a dash
// instead of dropping its row as rowLine() does.
std::vector<DetailField> detailFields(const Booking& booking,
                                      const std::optional<Organization>& organization) {
  std::vector<DetailField> fields = {
      {QStringLiteral("M-nummer"), text(booking.mNumber)},
      {QStringLiteral("Zaal"), text(effectiveZaal(booking))},
      {QStringLiteral("Tijd"),
       fmtDateTime(booking.startTime) + QStringLiteral(" - ") + app::fmtTime(booking.endTime)},
      {QStringLiteral("Organisatie"),
       organization ? text(organization->name) : QStringLiteral("—")},
      {QStringLiteral("Aantal personen"), QString::number(booking.attendeeCount)},
  };
  // This and the two notes below test whether a value is set, not whether it has text: a set but
  // empty string still gets a row.
  if (booking.setupOption)
    fields.push_back({QStringLiteral("Opstelling"), text(*booking.setupOption)});
  if (booking.reservationNote)
    fields.push_back({QStringLiteral("Reserveringsnotitie"), text(*booking.reservationNote)});
  if (booking.debtorNote)
    fields.push_back({QStringLiteral("Debiteurnotitie"), text(*booking.debtorNote)});
  return fields;
}

// Keeps the order of the items and gives an empty list when there are none.
QStringList cateringLines(const std::vector<BookingCateringItem>& items) {
  QStringList lines;
  for (const BookingCateringItem& item : items) {
    lines << QStringLiteral("•  ") + text(item.article) + QStringLiteral(" (") +
                 QString::number(item.quantity) + QStringLiteral("x) — ") + text(item.room);
  }
  return lines;
}

QStringList materialLines(const std::vector<BookingMaterialItem>& items) {
  QStringList lines;
  for (const BookingMaterialItem& item : items) {
    lines << QStringLiteral("•  ") + text(item.article) + QStringLiteral(" (") +
                 QString::number(item.quantity) + QStringLiteral("x)");
  }
  return lines;
}

// A booking without a cancelled flag counts as not cancelled.
bool canChangeRoom(bool planningAnywhere, const Booking& booking) {
  return planningAnywhere && !booking.cancelled.value_or(false);
}

// "  Zaal 2 " is sent as "Zaal 2", and "   " becomes no value at all.
std::optional<std::string> roomOverride(const QString& typed) {
  return app::enteredText(typed);
}

}  // namespace dzr::bookings
