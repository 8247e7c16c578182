/*
 * Registers the calls on the agenda of box deliveries, from searching and scanning to creating,
 * moving, placing and deleting. Reads and creation check the caller's rights at the location in
 * the arguments; writes on an existing entry take the location from the store. Input is cleaned
 * and checked before anything is stored, and a change that takes effect is logged with a Dutch
 * summary. Entry dates are kept as midnight, which the comparisons with today and between old and
 * new dates rely on.
 */
#include <chrono>
#include <set>

#include "dzr/server/calls/box_and_found.hpp"
#include "dzr/server/calls/conflicts.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/store/boxes.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

namespace {

// A calendar day travels as midnight UTC; whatever time came with it is dropped.
DateTime calendarDay(DateTime value) {
  // 14 May 15:20 becomes 14 May 00:00. With the time left on, updateSummary would report a change
  // of date within the same day and dutchDateText would print a time.
  return std::chrono::floor<std::chrono::days>(value);
}

// Zero and negative counts are refused. The count is returned so that the check can stand inside
// an initializer.
std::int64_t checkedBoxCount(std::int64_t count) {
  if (count < 1) throw AppError(refusal::kBoxCountTooLow);
  return count;
}

std::string boxesText(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " doos" : " dozen");
}

// Trimmed, without blanks, each code once in the order given.
std::vector<std::string> cleanCodes(const std::vector<std::string>& codes) {
  // Counts the list as sent, so blanks and repeated codes also use up the limit.
  checkCount("barcodes", codes.size(), limits::kBarcodesPerEntry);
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const std::string& code : codes) {
    auto clean = optionalText("Barcode", TextKind::barcode, code);
    // A blank code is skipped before it is dereferenced, and insert reports false for a code
    // already seen. So "A1", " ", "A1", "B2" gives "A1", "B2". The set takes a copy, after which
    // the string can be moved out.
    if (clean && seen.insert(*clean).second) out.push_back(std::move(*clean));
  }
  return out;
}

std::string checkedMNumber(std::string_view text) {
  return requiredText("M-nummer", TextKind::name, text, refusal::kEmptyMNumber);
}

std::string checkedOrganization(std::string_view text) {
  return requiredText("Organisatie", TextKind::name, text, refusal::kEmptyOrganization);
}

// A scan must lead to one delivery: a code may be on only one entry that is not in the past.
void refuseCodesInUse(store::Boxes& boxes, const BoxAgendaEntry& entry,
                      const std::vector<std::string>& codes) {
  // An entry dated before today passes unchecked, so old deliveries may share codes with current
  // ones.
  const DateTime today = venueToday();
  if (entry.date < today) return;
  // The entry's own id goes along so that an edit does not clash with the codes it already has; a
  // new entry has no id yet.
  if (const auto used = boxes.codeInUse(entry.locationId, codes, today, entry.id)) {
    throw AppError("Barcode \"" + used->code + "\" is al in gebruik bij M-nummer " + used->mNumber +
                   ".");
  }
}

// The location of the entry, once the caller's rights there are checked.
std::int64_t authorizedEntry(CallContext& ctx, std::int64_t entryId) {
  const auto locationId = store::Boxes(ctx.tx).locationOf(entryId);
  // Ends the call by throwing, so the location below has a value.
  if (!locationId) ctx.notFound(refusal::kBoxEntryNotFound);
  ctx.authorizeAt(*locationId);
  return *locationId;
}

// For example "Aantal dozen gewijzigd van 2 naar 3".
std::string changeText(const char* what, const std::string& from, const std::string& to) {
  return std::string(what) + " gewijzigd van " + from + " naar " + to;
}

// What an edit changes, one phrase per field; empty when nothing changes.
std::string updateSummary(const BoxAgendaEntry& before, const BoxAgendaEntry& after) {
  // The update call takes an empty result to mean there is nothing to store. A field made editable
  // there must be compared here too, or an edit of that field alone would be dropped.
  std::vector<std::string> parts;
  if (after.date != before.date) {
    parts.push_back(changeText("Datum", dutchDateText(before.date), dutchDateText(after.date)));
  }
  if (after.mNumber != before.mNumber) {
    parts.push_back(changeText("M-nummer", before.mNumber, after.mNumber));
  }
  if (after.organizationName != before.organizationName) {
    parts.push_back(changeText("Organisatie", before.organizationName, after.organizationName));
  }
  if (after.boxCount != before.boxCount) {
    parts.push_back(changeText("Aantal dozen", std::to_string(before.boxCount),
                               std::to_string(after.boxCount)));
  }
  std::string out;
  // Puts the separator before each phrase except the first, so one change gives no stray "; ".
  for (const std::string& part : parts) out += (out.empty() ? "" : "; ") + part;
  return out;
}

std::string describe(const BoxAgendaEntry& entry) {
  return entry.mNumber + " · " + entry.organizationName + ", " + boxesText(entry.boxCount) + ", " +
         dutchDateText(entry.date);
}

}  // namespace

void registerBoxAgendaMethods(CallService& calls) {
  using namespace api::boxAgenda;

  // What the rooms screen and the dashboard work with: the deliveries of today and later.
  calls.read<forLocation>([](CallContext& ctx, const forLocation& args) {
    authorizedLocation(ctx, args.locationId);
    // Starts at today by the venue's clock and has no end date or search text.
    return store::Boxes(ctx.tx).search(args.locationId, venueToday(), std::nullopt, std::nullopt);
  });

  calls.read<search>([](CallContext& ctx, const search& args) {
    authorizedLocation(ctx, args.locationId);
    // A blank text becomes no text, so it does not narrow the search; either date may be left out
    // as well.
    const auto query = optionalText("Zoektekst", TextKind::name, args.query);
    return store::Boxes(ctx.tx).search(
        args.locationId, args.from ? std::optional(calendarDay(*args.from)) : std::nullopt,
        args.to ? std::optional(calendarDay(*args.to)) : std::nullopt, query);
  });

  calls.read<findByBarcode>(
      [](CallContext& ctx, const findByBarcode& args) -> std::optional<BoxAgendaEntryOverview> {
        authorizedLocation(ctx, args.locationId);
        const auto code = optionalText("Barcode", TextKind::barcode, args.code);
        // A blank scan finds nothing instead of being refused.
        if (!code) return std::nullopt;
        return store::Boxes(ctx.tx).byBarcode(args.locationId, *code);
      });

  calls.write<create>([](CallContext& ctx, const create& args) {
    authorizedLocation(ctx, args.locationId);
    // The field checks throw from within this initializer, before the store is touched.
    const BoxAgendaEntry entry{
        .id = std::nullopt,
        .date = calendarDay(args.date),
        .locationId = args.locationId,
        .mNumber = checkedMNumber(args.mNumber),
        .organizationName = checkedOrganization(args.organizationName),
        .boxCount = checkedBoxCount(args.boxCount),
        .placed = false,
    };
    const std::vector<std::string> codes = cleanCodes(args.barcodes);
    store::Boxes boxes(ctx.tx);
    // Must come before create, so that a code in use stops the entry from being stored.
    refuseCodesInUse(boxes, entry, codes);
    const std::int64_t id = boxes.create(entry, codes);
    std::string summary = "Aangemaakt: " + describe(entry);
    if (!codes.empty()) {
      summary +=
          ", " + std::to_string(codes.size()) + (codes.size() == 1 ? " barcode" : " barcodes");
    }
    logChange(ctx, entry.locationId, kBoxAgendaEntity, id, std::move(summary));
    // Read back from the store, because the answer is an overview with the new id and barcodes,
    // which `entry` lacks.
    return *boxes.find(id);
  });

  // A move sends only the date: the other fields, when null, stay as they are.
  calls.write<update>([](CallContext& ctx, const update& args) {
    const std::int64_t locationId = authorizedEntry(ctx, args.boxAgendaEntryId);
    store::Boxes boxes(ctx.tx);
    // Dereferenced without a test because authorizedEntry has just found this entry in the same
    // transaction.
    BoxAgendaEntryOverview overview = *boxes.find(args.boxAgendaEntryId);
    const BoxAgendaEntry before = overview.entry;
    // A reference into the overview, while `before` is a copy: edits land in the returned answer
    // and the old values stay available for the summary.
    BoxAgendaEntry& after = overview.entry;
    after.date = calendarDay(args.date);
    if (args.mNumber) after.mNumber = checkedMNumber(*args.mNumber);
    if (args.organizationName) after.organizationName = checkedOrganization(*args.organizationName);
    if (args.boxCount) after.boxCount = checkedBoxCount(*args.boxCount);
    std::string summary = updateSummary(before, after);
    // An edit that changes nothing is answered without a store update or a log line.
    if (summary.empty()) return overview;
    std::vector<std::string> codes;
    // The codes themselves do not change here, but moving a past entry to today or later brings
    // its codes back into the check.
    for (const BoxBarcode& barcode : overview.barcodes) codes.push_back(barcode.code);
    refuseCodesInUse(boxes, after, codes);
    boxes.update(after);
    logChange(ctx, locationId, kBoxAgendaEntity, *after.id, std::move(summary));
    return overview;
  });

  calls.write<setPlaced>([](CallContext& ctx, const setPlaced& args) {
    const std::int64_t locationId = authorizedEntry(ctx, args.boxAgendaEntryId);
    store::Boxes boxes(ctx.tx);
    BoxAgendaEntry entry = boxes.find(args.boxAgendaEntryId)->entry;
    // Comes before the shortcut below, so the caller's expected value is also looked at when the
    // entry already has the requested state.
    requireUnchanged(ctx,
                     {.locationId = locationId,
                      .entityType = kBoxAgendaEntity,
                      .entityId = *entry.id,
                      .field = "placed"},
                     args.expected, entry.placed, entry.placed ? "Gezet" : "Niet gezet");
    // Asking for the present state writes and logs nothing.
    if (entry.placed == args.placed) return entry;
    boxes.setPlaced(*entry.id, args.placed);
    entry.placed = args.placed;
    // `before` can be written as the opposite of the new value because equal values have returned
    // above.
    logChange(ctx, Change{.locationId = locationId,
                          .entityType = kBoxAgendaEntity,
                          .entityId = *entry.id,
                          .summary = args.placed ? "Gemarkeerd als gezet" : "Niet meer gezet",
                          .field = "placed",
                          .before = wireText(!args.placed),
                          .after = wireText(args.placed)});
    return entry;
  });

  // The log of the entry stays: its history can still be read.
  calls.write<delete_>([](CallContext& ctx, const delete_& args) {
    const std::int64_t locationId = authorizedEntry(ctx, args.boxAgendaEntryId);
    store::Boxes boxes(ctx.tx);
    // Loaded before the removal, as the log line still has to describe the entry.
    const BoxAgendaEntry entry = boxes.find(args.boxAgendaEntryId)->entry;
    boxes.remove(*entry.id);
    logChange(ctx, locationId, kBoxAgendaEntity, *entry.id, "Verwijderd: " + describe(entry));
  });
}

}  // namespace dzr::server
