#include "dzr/server/calls/box_and_found.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/store/change_log.hpp"

namespace dzr::server {

void registerChangeLogMethods(CallService& calls) {
  using namespace api::changeLog;

  // Only entries of the location: the kind and id of a record elsewhere find nothing.
  calls.read<forEntity>([](CallContext& ctx, const forEntity& args) {
    authorizedLocation(ctx, args.locationId);
    return store::ChangeLog(ctx.tx).forEntity(args.locationId, args.entityType, args.entityId);
  });
}

}  // namespace dzr::server
