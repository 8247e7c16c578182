/*
 * Manages the items within a report section: listing, creating, reordering, and showing or hiding
 * them. Rights hang on a location, which an item reaches only through its section, so each call
 * first resolves that chain and authorizes there. The writes then store the change, report it for
 * the same location and return what the store now holds.
 */
#include <algorithm>

#include "dzr/server/calls/administration.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/store/report_definitions.hpp"

namespace dzr::server {

namespace {

// The section's location, once the caller's rights there are checked.
std::int64_t authorizedSection(CallContext& ctx, std::int64_t sectionId) {
  const auto locationId = store::ReportDefinitions(ctx.tx).sectionLocation(sectionId);
  if (!locationId) ctx.notFound(refusal::kSectionNotFound);
  ctx.authorizeAt(*locationId);
  return *locationId;
}

// Where an item belongs, found in the two steps of authorizedItem.
struct ItemPlace {
  std::int64_t sectionId = 0;
  std::int64_t locationId = 0;
};

ItemPlace authorizedItem(CallContext& ctx, std::int64_t itemId) {
  store::ReportDefinitions definitions(ctx.tx);
  const auto sectionId = definitions.itemSection(itemId);
  if (!sectionId) ctx.notFound(refusal::kSectionItemNotFound);
  const auto locationId = definitions.sectionLocation(*sectionId);
  // A section without a location is reported as a missing item, since the caller asked for an item
  // and not for a section.
  if (!locationId) ctx.notFound(refusal::kSectionItemNotFound);
  ctx.authorizeAt(*locationId);
  return {*sectionId, *locationId};
}

}  // namespace

void registerReportSectionItemDefinitionMethods(CallService& calls) {
  using namespace api::reportSectionItemDefinition;

  // The active items, in order.
  calls.read<forSection>([](CallContext& ctx, const forSection& args) {
    // Called for its check alone; the location it returns is not needed for reading.
    authorizedSection(ctx, args.sectionDefinitionId);
    return store::ReportDefinitions(ctx.tx).items(args.sectionDefinitionId);
  });

  calls.write<create>([](CallContext& ctx, const create& args) {
    const std::int64_t locationId = authorizedSection(ctx, args.sectionDefinitionId);
    const std::string label =
        requiredText("Label", TextKind::name, args.label, refusal::kEmptyLabel);
    store::ReportDefinitions definitions(ctx.tx);
    const std::int64_t id = definitions.createItem(args.sectionDefinitionId, label, args.kind);
    ctx.changed(locationId);
    return definitions.item(id);
  });

  // The ids must be exactly the section's active items.
  calls.write<reorder>([](CallContext& ctx, const reorder& args) {
    const std::int64_t locationId = authorizedSection(ctx, args.sectionDefinitionId);
    // The count is limited before the section's items are loaded and compared.
    checkCount("onderdelen in de volgorde", args.orderedIds.size());
    store::ReportDefinitions definitions(ctx.tx);
    // A missing, hidden or foreign id refuses the whole order before anything is written. With
    // active items 4, 5 and 6, the list 6, 4 is refused and 6, 4, 5 is accepted.
    if (!namesExactly(args.orderedIds, definitions.items(args.sectionDefinitionId))) {
      throw AppError(refusal::kSectionItemOrderMismatch);
    }
    definitions.orderItems(args.orderedIds);
    ctx.changed(locationId);
    // Read again after the write, so the reply shows the items in their new order.
    return definitions.items(args.sectionDefinitionId);
  });

  calls.write<setActive>([](CallContext& ctx, const setActive& args) {
    // The caller sends only the item's id, so the location to authorize and to report comes from
    // the store.
    const ItemPlace place = authorizedItem(ctx, args.itemDefinitionId);
    store::ReportDefinitions definitions(ctx.tx);
    definitions.setItemActive(args.itemDefinitionId, args.active);
    ctx.changed(place.locationId);
    // Fetched by id and not from the active list, so an item that was just hidden can still be
    // returned.
    return definitions.item(args.itemDefinitionId);
  });
}

}  // namespace dzr::server
