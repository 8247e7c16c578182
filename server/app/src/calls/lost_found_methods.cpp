/*
 * Registers the calls for lost and found items: listing, registering, correcting, claiming and
 * handing over. Calls on an existing item first resolve its location and check the caller's rights
 * there, then load the item, change a copy in memory, store it and write a log entry. The status
 * moves from open to claimed to picked up, or straight from open to picked up, and no call here
 * moves it back. Claim and pickup also compare the status the caller expected with the stored one
 * before they change anything.
 */
#include "dzr/server/calls/box_and_found.hpp"
#include "dzr/server/calls/conflicts.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/store/lost_found.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

namespace {

// The location of the item, once the caller's rights there are checked.
std::int64_t authorizedItem(CallContext& ctx, std::int64_t itemId) {
  // Callers send only an item id, so the location has to come from the store before any right can
  // be checked. The dereferences below rely on notFound not returning.
  const auto locationId = store::LostFound(ctx.tx).locationOf(itemId);
  if (!locationId) ctx.notFound(refusal::kFoundItemNotFound);
  ctx.authorizeAt(*locationId);
  return *locationId;
}

// Adds nothing when both sides are equal, which is what lets updateSummary come out empty. An
// absent value is shown as a dash: a room filled in for the first time reads "Zaal gewijzigd van —
// naar Foyer".
void addChange(std::vector<std::string>& parts, const char* what,
               const std::optional<std::string>& from, const std::optional<std::string>& to) {
  if (from == to) return;
  parts.push_back(std::string(what) + " gewijzigd van " + from.value_or("—") + " naar " +
                  to.value_or("—"));
}

// What an edit changes, one phrase per field; empty when nothing changes.
std::string updateSummary(const LostFoundItem& before, const LostFoundItem& after) {
  std::vector<std::string> parts;
  // Compares the stored moments first, so the dates are only turned into text when they differ.
  if (before.date != after.date) {
    addChange(parts, "Datum", dutchDateText(before.date), dutchDateText(after.date));
  }
  addChange(parts, "Voorwerp", before.itemDescription, after.itemDescription);
  addChange(parts, "Gevonden door", before.employeeName, after.employeeName);
  addChange(parts, "Zaal", before.zaal, after.zaal);
  addChange(parts, "M-nummer", before.mNumber, after.mNumber);
  addChange(parts, "Bijzonderheden", before.notes, after.notes);
  std::string out;
  // The separator goes before every phrase but the first, so two changes read as "Zaal gewijzigd
  // van A naar B; M-nummer gewijzigd van 1 naar 2".
  for (const std::string& part : parts) out += (out.empty() ? "" : "; ") + part;
  return out;
}

// As the list's status chip reads.
std::string statusLabel(LostFoundStatus status) {
  // Has no default case, so that a compiler with switch warnings on can point out a newly added
  // status that lacks a label.
  switch (status) {
    case LostFoundStatus::open:
      return "Open";
    case LostFoundStatus::claimed:
      return "Geclaimd";
    case LostFoundStatus::pickedUp:
      return "Opgehaald";
  }
  return "";
}

// Passes the status the caller expected and the one now stored to the shared conflict check. The
// entity type, id and field name are the same ones claim and pickup log under, so they must stay
// in step with those entries.
void requireStatusUnchanged(CallContext& ctx, std::int64_t locationId, const LostFoundItem& item,
                            std::optional<LostFoundStatus> expected) {
  requireUnchanged(ctx,
                   {.locationId = locationId,
                    .entityType = kLostFoundEntity,
                    .entityId = *item.id,
                    .field = "status"},
                   expected, item.status, statusLabel(item.status));
}

// Picked up is the final status: both claim and pickup stop here, which keeps the recorded
// employee and time of the hand-over from being overwritten. Update does not call this on purpose,
// as it leaves the status alone.
void refuseIfPickedUp(const LostFoundItem& item) {
  if (item.status == LostFoundStatus::pickedUp) throw AppError(refusal::kItemAlreadyPickedUp);
}

}  // namespace

void registerLostFoundMethods(CallService& calls) {
  using namespace api::lostFound;

  calls.read<forLocation>([](CallContext& ctx, const forLocation& args) {
    authorizedLocation(ctx, args.locationId);
    return store::LostFound(ctx.tx).forLocation(args.locationId, args.includeResolved);
  });

  // The date is kept as sent: the moment of registration in the venue's wall-clock time.
  calls.write<create>([](CallContext& ctx, const create& args) {
    authorizedLocation(ctx, args.locationId);
    // The texts are checked while the item is being built, so a missing finder or description
    // stops the call before anything is stored. Status is not set here and keeps the default of
    // LostFoundItem.
    LostFoundItem item{
        .id = std::nullopt,
        .locationId = args.locationId,
        .date = args.date,
        .zaal = optionalText("Zaal", TextKind::name, args.zaal),
        .employeeName =
            requiredText("Gevonden door", TextKind::name, args.employeeName, refusal::kEmptyFinder),
        .itemDescription = requiredText("Voorwerp", TextKind::text, args.itemDescription,
                                        refusal::kEmptyItemDescription),
        .notes = optionalText("Bijzonderheden", TextKind::text, args.notes),
        .mNumber = optionalText("M-nummer", TextKind::name, args.mNumber),
    };
    store::LostFound items(ctx.tx);
    // The store assigns the id; the log entry and the read-back below both need it.
    item.id = items.create(item);
    logChange(ctx, item.locationId, kLostFoundEntity, *item.id,
              "Geregistreerd: " + item.itemDescription + ", gevonden door " + item.employeeName);
    return *items.find(*item.id);
  });

  // Allowed in every status: a wrong description is corrected also after the hand-over.
  calls.write<update>([](CallContext& ctx, const update& args) {
    const std::int64_t locationId = authorizedItem(ctx, args.itemId);
    store::LostFound items(ctx.tx);
    // authorizedItem has already refused an id without a location, in the same transaction, so the
    // item is taken to exist.
    const LostFoundItem before = *items.find(args.itemId);
    // Starts from a full copy, so that status, claim and pickup details survive an edit that does
    // not mention them.
    LostFoundItem after = before;
    after.date = args.date;
    after.zaal = optionalText("Zaal", TextKind::name, args.zaal);
    after.employeeName =
        requiredText("Gevonden door", TextKind::name, args.employeeName, refusal::kEmptyFinder);
    after.itemDescription = requiredText("Voorwerp", TextKind::text, args.itemDescription,
                                         refusal::kEmptyItemDescription);
    after.notes = optionalText("Bijzonderheden", TextKind::text, args.notes);
    after.mNumber = optionalText("M-nummer", TextKind::name, args.mNumber);
    // Compares the texts as optionalText and requiredText return them, not as they were sent.
    std::string summary = updateSummary(before, after);
    // An edit that changes nothing is neither stored nor logged.
    if (summary.empty()) return before;
    items.update(after);
    logChange(ctx, locationId, kLostFoundEntity, *after.id, std::move(summary));
    return after;
  });

  calls.write<claim>([](CallContext& ctx, const claim& args) {
    const std::int64_t locationId = authorizedItem(ctx, args.itemId);
    store::LostFound items(ctx.tx);
    LostFoundItem item = *items.find(args.itemId);
    // Comes before the refusals below, so the caller's outdated view of the status is dealt with
    // first.
    requireStatusUnchanged(ctx, locationId, item, args.expected);
    refuseIfPickedUp(item);
    // Of the statuses that statusLabel knows, only open gets past this line.
    if (item.status == LostFoundStatus::claimed) throw AppError(refusal::kItemAlreadyClaimed);
    const LostFoundStatus before = item.status;
    item.status = LostFoundStatus::claimed;
    // May still throw after the status was set above; that is harmless because item is a local
    // copy until items.update.
    item.claimedByName =
        requiredText("Naam", TextKind::name, args.claimedByName, refusal::kEmptyClaimant);
    item.claimedByContact = optionalText("Contact", TextKind::name, args.claimedByContact);
    item.pickupNote = optionalText("Ophalen", TextKind::multiLineText, args.pickupNote);
    item.claimedAt = venueNow();
    items.update(item);
    std::string summary = "Geclaimd door " + *item.claimedByName;
    // Contact and note are optional, and each adds its own piece of punctuation only when present.
    if (item.claimedByContact) summary += " (" + *item.claimedByContact + ")";
    if (item.pickupNote) summary += "; ophalen: " + *item.pickupNote;
    logChange(ctx, Change{.locationId = locationId,
                          .entityType = kLostFoundEntity,
                          .entityId = *item.id,
                          .summary = std::move(summary),
                          .field = "status",
                          .before = wireText(before),
                          .after = wireText(item.status)});
    return item;
  });

  // Also straight from open: not every owner claims before coming by.
  calls.write<pickup>([](CallContext& ctx, const pickup& args) {
    const std::int64_t locationId = authorizedItem(ctx, args.itemId);
    store::LostFound items(ctx.tx);
    LostFoundItem item = *items.find(args.itemId);
    requireStatusUnchanged(ctx, locationId, item, args.expected);
    refuseIfPickedUp(item);
    // Either open or claimed at this point. The log's before value keeps that difference, and the
    // claim details on the item are left as they were.
    const LostFoundStatus before = item.status;
    item.status = LostFoundStatus::pickedUp;
    item.pickedUpByEmployeeName =
        requiredText("Naam medewerker", TextKind::name, args.pickedUpByEmployeeName,
                     refusal::kEmptyHandedOverBy);
    item.pickedUpAt = venueNow();
    items.update(item);
    logChange(ctx, Change{.locationId = locationId,
                          .entityType = kLostFoundEntity,
                          .entityId = *item.id,
                          .summary = "Opgehaald, overhandigd door " + *item.pickedUpByEmployeeName,
                          .field = "status",
                          .before = wireText(before),
                          .after = wireText(item.status)});
    return item;
  });
}

}  // namespace dzr::server
