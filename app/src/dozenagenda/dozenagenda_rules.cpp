/*
 * Pure functions that decide what the box list covers, shows and accepts, with no state and no
 * server calls. Bounds from rangeBounds feed inBounds, which withEntry uses to place a changed
 * entry as the server would. Days are compared after flooring to whole days, so times within a day
 * do not matter there. The input checks build on one text test that returns a Dutch message, where
 * an empty string means no problem.
 */
#include "dozenagenda/dozenagenda_rules.hpp"

#include <algorithm>
#include <chrono>
#include <tuple>

#include "common/entered_text.hpp"
#include "common/local_date.hpp"
#include "common/tone.hpp"
#include "date_picker_rules.hpp"

namespace dzr::dozenagenda {

namespace {

using std::chrono::days;

QString text(const std::string& value) {
  return QString::fromStdString(value);
}

// The server's test: C0 and C1 controls and DEL are refused, tab passes; none of these fields
// holds lines.
bool allowed(char32_t c) {
  // Tab is 0x09, below the range accepted next, so it has to pass first.
  if (c == U'\t') return true;
  // Accepts 0x20 to 0x7E and everything from 0xA0 up: é (0xE9) passes, a line feed (0x0A) does
  // not.
  return c >= 0x20 && !(c >= 0x7F && c <= 0x9F);
}

// Judges the trimmed text, so a line feed at the end does no harm while one in the middle is
// refused. Characters are counted as code points: an emoji that takes two QChars counts once. A
// forbidden character is reported ahead of excess length, because the loop returns at once.
QString textProblem(const QString& name, int mostChars, const QString& value) {
  int chars = 0;
  for (const char32_t c : value.trimmed().toUcs4()) {
    if (!allowed(c)) return name + QStringLiteral(" bevat een teken dat niet is toegestaan.");
    ++chars;
  }
  // The limit itself is allowed: with 200 as the most, 200 characters pass and 201 do not.
  if (chars > mostChars)
    return name + QStringLiteral(" is te lang (maximaal %1 tekens).").arg(mostChars);
  return {};
}

}  // namespace

QString rangeLabel(Range range) {
  switch (range) {
    case Range::week:
      // Leaves the switch for the shared return at the end, which also answers a value outside the
      // enum.
      break;
    case Range::maand:
      return QStringLiteral("Deze maand");
    case Range::alles:
      return QStringLiteral("Alles");
  }
  return QStringLiteral("Deze week");
}

RangeBounds rangeBounds(Range range, DateTime today) {
  const auto day = std::chrono::floor<days>(today);
  switch (range) {
    case Range::week: {
      // Monday is weekday 1, Sunday 7.
      const unsigned weekday = std::chrono::weekday(day).iso_encoding();
      // On Wednesday 16-12-2026 the weekday is 3, giving Monday the 14th to the 24th. On Sunday
      // the 20th it is 7, so the start is still the 14th and the end is the 28th.
      return {DateTime(day - days(weekday - 1)), DateTime(day + days(8))};
    }
    case Range::maand: {
      // The last day, not the first of the next month: the server takes the last day whole.
      const std::chrono::year_month_day ymd(day);
      const auto month = ymd.year() / ymd.month();
      // The calendar type finds the month's length, leap years included: any day in February 2028
      // gives the 1st to the 29th.
      return {DateTime(std::chrono::sys_days(month / 1)),
              DateTime(std::chrono::sys_days(month / std::chrono::last))};
    }
    case Range::alles:
      break;
  }
  // Both bounds stay absent, and inBounds then lets every day through.
  return {};
}

// Both sides are floored to days, so an entry at 23:00 on the last day still counts as inside. An
// absent bound does not limit its side.
bool inBounds(const BoxAgendaEntry& entry, const RangeBounds& bounds) {
  const auto day = std::chrono::floor<days>(entry.date);
  if (bounds.from && day < std::chrono::floor<days>(*bounds.from)) return false;
  if (bounds.to && day > std::chrono::floor<days>(*bounds.to)) return false;
  return true;
}

// The entry is removed before the bounds are tested, so one whose day left the period disappears
// from the result. Both lists are values; the caller's own list is untouched.
std::vector<BoxAgendaEntryOverview> withEntry(std::vector<BoxAgendaEntryOverview> list,
                                              BoxAgendaEntryOverview overview,
                                              const RangeBounds& bounds) {
  std::erase_if(list, [&](const BoxAgendaEntryOverview& o) {
    // Two absent ids compare equal, so without the first test an overview lacking an id would
    // remove every other entry lacking one.
    return o.entry.id && o.entry.id == overview.entry.id;
  });
  if (!inBounds(overview.entry, bounds)) return list;
  const auto key = [](const BoxAgendaEntryOverview& o) {
    return std::tie(o.entry.date, o.entry.mNumber);
  };
  // Relies on the list already being sorted by date, then M-number. An entry with an equal key
  // goes after the ones present. M-numbers compare as text, so "M-10" comes before "M-9".
  const auto at = std::upper_bound(list.begin(), list.end(), overview,
                                   [&](const auto& a, const auto& b) { return key(a) < key(b); });
  list.insert(at, std::move(overview));
  return list;
}

bool matchesSearch(const BoxAgendaEntryOverview& overview, const QString& search) {
  const QString needle = search.trimmed().toLower();
  if (needle.isEmpty()) return true;
  // Each field is tested on its own: "noord" finds "Stichting Noord", but an M-number and a name
  // typed together match neither field.
  const auto has = [&](const std::string& value) { return text(value).toLower().contains(needle); };
  if (has(overview.entry.mNumber) || has(overview.entry.organizationName)) return true;
  for (const BoxBarcode& barcode : overview.barcodes) {
    if (has(barcode.code)) return true;
  }
  return false;
}

StatusLook statusLook(const BoxAgendaEntry& entry, DateTime today) {
  // Tested first, so a placed entry keeps this status after its day has passed.
  if (entry.placed) return {QStringLiteral("Gezet"), app::toneColor(app::Tone::ok)};
  // The entry's own day does not count as past: one for 15 December is used on the 16th, one for
  // the 16th is still present that whole day.
  if (std::chrono::floor<days>(entry.date) < std::chrono::floor<days>(today)) {
    return {QStringLiteral("Gebruikt"), 0xFF9E9E9E};
  }
  return {QStringLiteral("Aanwezig"), app::toneColor(app::Tone::warn)};
}

QString fmtDateTime(DateTime value) {
  return app::fmtFullDate(value) + u' ' + app::fmtTime(value);
}

QString boxCountText(std::int64_t count) {
  return QString::number(count) + QStringLiteral(" doos/dozen");
}

QString rowSubtitle(const BoxAgendaEntry& entry) {
  return fmtDateTime(entry.date) + QStringLiteral(" · ") + boxCountText(entry.boxCount);
}

QStringList barcodeCodes(const BoxAgendaEntryOverview& overview) {
  QStringList codes;
  for (const BoxBarcode& barcode : overview.barcodes) codes.append(text(barcode.code));
  return codes;
}

QString historyTitle(const BoxAgendaEntry& entry) {
  return QStringLiteral("Historie — ") + text(entry.mNumber);
}

QString deleteQuestion(const BoxAgendaEntry& entry) {
  return text(entry.mNumber) + QStringLiteral(" · ") + text(entry.organizationName) +
         QStringLiteral(", ") + boxCountText(entry.boxCount) + QStringLiteral(" wordt verwijderd.");
}

QString noBookingText(const QString& mNumber) {
  return QStringLiteral("Geen boeking gevonden voor ") + mNumber;
}

QString noBoxForBarcodeText(const QString& code) {
  return QStringLiteral("Geen doos gevonden voor barcode \"") + code + QStringLiteral("\".");
}

BookingCard bookingCard(const Booking& booking) {
  return {text(booking.monitorText),
          {QStringLiteral("M-nummer: ") + text(booking.mNumber),
           QStringLiteral("Zaal: ") + text(effectiveZaal(booking)),
           fmtDateTime(booking.startTime) + QStringLiteral("–") + fmtDateTime(booking.endTime),
           QStringLiteral("Aantal: ") + QString::number(booking.attendeeCount)}};
}

QString bookingChoiceText(const BookingOverview& overview) {
  const Booking& b = overview.booking;
  QString line = text(b.mNumber) + QStringLiteral(" · ") +
                 text(overview.organization ? overview.organization->name : b.monitorText);
  // An absent cancelled value counts as not cancelled.
  if (b.cancelled.value_or(false)) line += QStringLiteral(" (geannuleerd)");
  return line;
}

// Unlike bookingChoiceText this does not fall back on the monitor text: without an organisation
// the name stays empty, and canSaveBox refuses until one is filled in.
BookingFill bookingFill(const BookingOverview& overview) {
  return {text(overview.booking.mNumber),
          overview.organization ? text(overview.organization->name) : QString()};
}

// Returns only the first problem, in the order M-number, organisation, number of barcodes. The
// codes' own text is not examined here; withBarcode does that as each is added.
QString boxProblem(const BoxInput& input) {
  if (QString p = textProblem(QStringLiteral("M-nummer"), kNameChars, input.mNumber); !p.isEmpty())
    return p;
  if (QString p = textProblem(QStringLiteral("Organisatie"), kNameChars, input.organizationName);
      !p.isEmpty())
    return p;
  if (input.barcodes.size() > kBarcodesPerEntry) {
    return QStringLiteral("Te veel barcodes (maximaal %1).").arg(kBarcodesPerEntry);
  }
  return {};
}

// Blank names and a count below 1 block saving without a message, since boxProblem does not report
// them.
bool canSaveBox(const BoxInput& input) {
  return !app::isBlank(input.mNumber) && !app::isBlank(input.organizationName) &&
         input.boxCount > 0 && boxProblem(input).isEmpty();
}

bool canDecreaseCount(std::int64_t count) {
  // From 2 the count can still drop to 1; at 1 it stops, matching the minimum canSaveBox asks for.
  return count >= 2;
}

QString barcodeProblem(const QString& code) {
  return textProblem(QStringLiteral("Barcode"), kBarcodeChars, code);
}

QStringList withBarcode(QStringList codes, const QString& code) {
  const QString clean = code.trimmed();
  // The comparison is case-sensitive, so "abc-1" and "ABC-1" are two codes. The number of codes is
  // not limited here: a 65th is added, and boxProblem then names the maximum.
  if (clean.isEmpty() || codes.contains(clean) || !barcodeProblem(clean).isEmpty()) return codes;
  codes.append(clean);
  return codes;
}

// Does no checking itself; saveBox asks the draft's canSave first. Barcodes are copied as they
// stand, and those added through withBarcode are already trimmed.
BoxResult boxResult(const BoxInput& input) {
  BoxResult result{app::trimmedText(input.mNumber),
                   app::trimmedText(input.organizationName),
                   input.boxCount,
                   {}};
  for (const QString& code : input.barcodes) result.barcodes.push_back(code.toStdString());
  return result;
}

}  // namespace dzr::dozenagenda
