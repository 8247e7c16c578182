#include "dzr/server/calls/bookings.hpp"
#include "dzr/server/calls/setup_checklist.hpp"
#include "dzr/server/store/locations.hpp"

namespace dzr::server {

namespace {

using Task = store::Bookings::Task;

RoomTaskStatus changed(CallContext& ctx, std::int64_t locationId, std::int64_t bookingId) {
  ctx.changed(locationId);
  return overviewOf(ctx, bookingId).roomTaskStatus;
}

}  // namespace

void registerRoomCrewMethods(CallService& calls) {
  using namespace api::booking;

  // Where the checklist is compulsory for the caller, the room is set up only once every point
  // of it is ticked: the checklist of the booking the room is set up for.
  calls.write<setSetupStatus>([](CallContext& ctx, const setSetupStatus& args) {
    const std::int64_t locationId = authorizedBooking(ctx, args.bookingId);
    store::Bookings bookings(ctx.tx);
    if (args.status == TaskStatus::done &&
        bookings.checklistOpen(bookingSetUpFor(ctx.tx, args.bookingId)) &&
        setupChecklistRequired(ctx.tx, ctx.userId(), store::Locations(ctx.tx).get(locationId))) {
      throw AppError(refusal::kChecklistOpen);
    }
    bookings.setTaskStatus(args.bookingId, Task::setup, args.status);
    return changed(ctx, locationId, args.bookingId);
  });

  calls.write<setCleaningStatus>([](CallContext& ctx, const setCleaningStatus& args) {
    const std::int64_t locationId = authorizedBooking(ctx, args.bookingId);
    store::Bookings(ctx.tx).setTaskStatus(args.bookingId, Task::cleaning, args.status);
    return changed(ctx, locationId, args.bookingId);
  });

  calls.write<setInterimTidyDone>([](CallContext& ctx, const setInterimTidyDone& args) {
    const std::int64_t locationId = authorizedBooking(ctx, args.bookingId);
    store::Bookings(ctx.tx).setInterimTidyDone(args.bookingId, args.done);
    return changed(ctx, locationId, args.bookingId);
  });

  calls.write<setSetupChecklistItemDone>(
      [](CallContext& ctx, const setSetupChecklistItemDone& args) {
        store::Bookings bookings(ctx.tx);
        const auto locationId = bookings.locationOfChecklistItem(args.itemId);
        if (!locationId) ctx.notFound(refusal::kChecklistItemNotFound);
        ctx.authorizeAt(*locationId);
        bookings.setChecklistItemDone(args.itemId, args.done);
        ctx.changed(*locationId);
        return *bookings.checklistItem(args.itemId);
      });
}

}  // namespace dzr::server
