#pragma once
// The rules of the box agenda: the periods the list covers and their exact bounds, the filter
// as the user types, an entry's status on a given day, the texts of a row and of the dialogs,
// and what keeps the add and edit dialog from saving, with the server's own limits and Dutch
// wording, so a text the server would refuse never leaves the dialog.

#include <optional>
#include <string>
#include <vector>

#include <QDate>
#include <QRgb>
#include <QString>
#include <QStringList>

#include "common/date_choice.hpp"
#include "common/local_date.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::dozenagenda {

// ---- The period -------------------------------------------------------------------------------

/// The chips above the list, in their order.
enum class Range { week, maand, alles };
/// "Deze week", "Deze maand", "Alles".
QString rangeLabel(Range range);

/// The days sent with the search; both absent for "Alles".
struct RangeBounds {
  std::optional<DateTime> from;
  std::optional<DateTime> to;
};
/// With today as midnight UTC: "Deze week" from this week's Monday to today plus 8 days (so the
/// first days of next week are in view too); "Deze maand" from the first of this month to the
/// first of the next (December runs into January of the next year).
RangeBounds rangeBounds(Range range, DateTime today);

// ---- The list ---------------------------------------------------------------------------------

/// Whether the entry's day lies within the bounds, both ends included, as the server selects.
bool inBounds(const BoxAgendaEntry& entry, const RangeBounds& bounds);
/// The list as the server would now give it: `overview` taken out by id and, when its day is
/// within the bounds, put back in the server's order (by day, then M-number).
std::vector<BoxAgendaEntryOverview> withEntry(std::vector<BoxAgendaEntryOverview> list,
                                              BoxAgendaEntryOverview overview,
                                              const RangeBounds& bounds);

/// The search text trimmed and lower-cased; an entry is shown when its M-number, organisation
/// or one of its barcodes contains it (all without regard to case). A blank text shows all.
bool matchesSearch(const BoxAgendaEntryOverview& overview, const QString& search);

struct StatusLook {
  QString text;
  QRgb color;
};
/// "Gezet" when placed, whatever the day; else "Gebruikt" for a day before today, "Aanwezig"
/// for today or later. `today` is midnight UTC of the local calendar date.
StatusLook statusLook(const BoxAgendaEntry& entry, DateTime today);

/// "16-12-2026 00:00": the value's own fields, no zone conversion.
QString fmtDateTime(DateTime value);
/// "3 doos/dozen".
QString boxCountText(std::int64_t count);
/// "16-12-2026 00:00 · 3 doos/dozen".
QString rowSubtitle(const BoxAgendaEntry& entry);
/// The codes of the entry's barcodes, in the server's order.
QStringList barcodeCodes(const BoxAgendaEntryOverview& overview);
/// "Historie — M-24017".
QString historyTitle(const BoxAgendaEntry& entry);
/// "M-24017 · Stichting Noord, 3 doos/dozen wordt verwijderd."
QString deleteQuestion(const BoxAgendaEntry& entry);
/// "Geen boeking gevonden voor M-24017".
QString noBookingText(const QString& mNumber);
/// "Geen doos gevonden voor barcode "ABC-1"."
QString noBoxForBarcodeText(const QString& code);

/// The booking dialog: its title (the monitor text) and lines.
struct BookingCard {
  QString title;
  QStringList lines;
};
/// "M-nummer: …", "Zaal: …" (the override first), "16-12-2026 09:00–16-12-2026 17:00",
/// "Aantal: …".
BookingCard bookingCard(const Booking& booking);

// ---- The add and edit dialog ------------------------------------------------------------------

/// The server's limits on what the dialog sends, in characters (code points) as it counts.
inline constexpr int kNameChars = 200;
inline constexpr int kBarcodeChars = 100;
inline constexpr int kBarcodesPerEntry = 64;

/// "12345 · Stichting Noord" (the monitor text without an organisation), with
/// " (geannuleerd)" after a cancelled booking.
QString bookingChoiceText(const BookingOverview& booking);
/// What choosing a booking puts in the fields: its M-number and its organisation's name (empty
/// without one).
struct BookingFill {
  QString mNumber;
  QString organizationName;
};
BookingFill bookingFill(const BookingOverview& booking);

struct BoxInput {
  QString mNumber;
  QString organizationName;
  std::int64_t boxCount = 1;
  QStringList barcodes;
};
/// Why the server would refuse what the dialog holds: "M-nummer is te lang (maximaal 200
/// tekens).", "Organisatie bevat een teken dat niet is toegestaan.", "Te veel barcodes (maximaal
/// 64)."; empty when it takes it (a blank required field keeps the dialog from saving without a
/// message).
QString boxProblem(const BoxInput& input);
/// M-number and organisation filled in, at least one box, nothing the server refuses.
bool canSaveBox(const BoxInput& input);
/// The minus button: a count never goes below 1.
bool canDecreaseCount(std::int64_t count);

/// Why a scanned or typed code cannot be added: too long or with a control character; empty
/// when it can.
QString barcodeProblem(const QString& code);
/// The codes with `code` (trimmed) added, unless it is blank, already there (exactly the same
/// text) or refused by barcodeProblem.
QStringList withBarcode(QStringList codes, const QString& code);

struct BoxResult {
  std::string mNumber;
  std::string organizationName;
  std::int64_t boxCount = 1;
  std::vector<std::string> barcodes;
};
/// The trimmed texts, as sent.
BoxResult boxResult(const BoxInput& input);

// ---- The dates --------------------------------------------------------------------------------

/// The box dialogs' date pickers (common/date_choice.hpp).
using app::DateChoice;
using app::dateChoice;
using app::calendarDate;

}  // namespace dzr::dozenagenda
