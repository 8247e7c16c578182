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

}  // namespace

void registerReportSectionDefinitionMethods(CallService& calls) {
  using namespace api::reportSectionDefinition;

  // The active sections, in order.
  calls.read<forLocation>([](CallContext& ctx, const forLocation& args) {
    authorizedLocation(ctx, args.locationId);
    return store::ReportDefinitions(ctx.tx).sections(args.locationId);
  });

  calls.write<create>([](CallContext& ctx, const create& args) {
    authorizedLocation(ctx, args.locationId);
    const std::string title =
        requiredText("Titel", TextKind::name, args.title, refusal::kEmptyTitle);
    store::ReportDefinitions definitions(ctx.tx);
    const std::int64_t id = definitions.createSection(args.locationId, title);
    ctx.changed(args.locationId);
    return definitions.section(id);
  });

  // The ids must be exactly the active sections: an order made from a stale list would
  // otherwise leave gaps or revive hidden sections.
  calls.write<reorder>([](CallContext& ctx, const reorder& args) {
    authorizedLocation(ctx, args.locationId);
    checkCount("secties in de volgorde", args.orderedIds.size());
    store::ReportDefinitions definitions(ctx.tx);
    if (!namesExactly(args.orderedIds, definitions.sections(args.locationId))) {
      throw AppError(refusal::kSectionOrderMismatch);
    }
    definitions.orderSections(args.orderedIds);
    ctx.changed(args.locationId);
    return definitions.sections(args.locationId);
  });

  // Hidden sections stay stored: past reports still name them.
  calls.write<setActive>([](CallContext& ctx, const setActive& args) {
    const std::int64_t locationId = authorizedSection(ctx, args.sectionDefinitionId);
    store::ReportDefinitions definitions(ctx.tx);
    definitions.setSectionActive(args.sectionDefinitionId, args.active);
    ctx.changed(locationId);
    return definitions.section(args.sectionDefinitionId);
  });
}

}  // namespace dzr::server
