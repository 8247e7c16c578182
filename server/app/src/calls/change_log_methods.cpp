#include <algorithm>
#include <string_view>
#include <vector>

#include "dzr/server/calls/box_and_found.hpp"
#include "dzr/server/calls/change_log.hpp"
#include "dzr/server/calls/methods.hpp"
#include "dzr/server/store/change_log.hpp"
#include "dzr/server/store/import_runs.hpp"

namespace dzr::server {

namespace {

// A day log answers at most this many entries; the next page starts below the last id.
constexpr std::int64_t kDayPage = 500;

bool isSettingsEntity(std::string_view type) {
  return type == kLocationEntity || type == kRoleEntity || type == kUserEntity;
}

}  // namespace

void registerChangeLogMethods(CallService& calls) {
  using namespace api::changeLog;

  // Only entries of the location: the kind and id of a record elsewhere find nothing. Rights
  // and settings are for those who hold "instellingen" where the change applies.
  calls.read<forEntity>([](CallContext& ctx, const forEntity& args) {
    authorizedLocation(ctx, args.locationId);
    if (!isSettingsEntity(args.entityType)) {
      return store::ChangeLog(ctx.tx).forEntity(args.locationId, args.entityType, args.entityId);
    }
    if (!ctx.access().has("instellingen", args.locationId)) throw Forbidden();
    return store::ChangeLog(ctx.tx).forEntity(args.locationId, args.entityType, args.entityId,
                                              ctx.access().hasEverywhere("instellingen"));
  });

  calls.read<forLocationAndDay>([](CallContext& ctx, const forLocationAndDay& args) {
    authorizedLocation(ctx, args.locationId);
    return store::ChangeLog(ctx.tx).forLocationAndDay(
        args.locationId, args.day, args.beforeId,
        ctx.access().has("instellingen", args.locationId), kDayPage);
  });

  // Per user, so not answered from memory like the reads of the location's data.
  calls.read<importChangesForLocationAndDay>(
      [](CallContext& ctx, const importChangesForLocationAndDay& args) {
        authorizedLocation(ctx, args.locationId);
        return store::ImportRuns(ctx.tx).changesForDay(args.locationId, args.day, ctx.userId());
      });

  // A mark is the caller's alone and shows on no one else's screen: nothing to tell them.
  calls.write<markSeen>([](CallContext& ctx, const markSeen& args) {
    authorizedLocation(ctx, args.locationId);
    checkCount("wijzigingen", args.ids.size(), limits::kIdsPerList);
    std::vector<std::int64_t> ids = args.ids;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    store::ImportRuns runs(ctx.tx);
    if (runs.countAtLocation(args.locationId, ids) != ids.size()) {
      ctx.notFound(refusal::kChangeNotFound);
    }
    return runs.markSeen(ctx.userId(), ids);
  });
}

}  // namespace dzr::server
