#include <array>
#include <span>
#include <string_view>

#include "dzr/protocol/change_log_rules.hpp"
#include "dzr/server/calls/bookings.hpp"
#include "dzr/server/calls/setup_checklist.hpp"
#include "dzr/server/store/change_log.hpp"
#include "dzr/server/store/locations.hpp"

namespace dzr::server {

namespace {

using Task = store::Bookings::Task;

RoomTaskStatus changed(CallContext& ctx, std::int64_t locationId, std::int64_t bookingId) {
  ctx.changed(locationId);
  return overviewOf(ctx, bookingId).roomTaskStatus;
}

// As the room screens read a task.
std::string taskLabel(TaskStatus status) {
  switch (status) {
    case TaskStatus::notApplicable:
      return "Niet nodig";
    case TaskStatus::todo:
      return "Te doen";
    case TaskStatus::inProgress:
      return "Bezig";
    case TaskStatus::done:
      return "Klaar";
  }
  return "";
}

RoomTaskStatus setTaskStatus(CallContext& ctx, std::int64_t locationId, std::int64_t bookingId,
                             Task task, TaskStatus status) {
  const auto before = store::Bookings(ctx.tx).setTaskStatus(bookingId, task, status);
  if (before) {
    const bool cleaning = task == Task::cleaning;
    const TaskStatus was = cleaning ? before->cleaningStatus : before->setupStatus;
    logBookingChange(ctx, locationId, bookingId, cleaning ? "cleaningStatus" : "setupStatus",
                     wireText(was), wireText(status),
                     std::string(cleaning ? "Schoonmaak: " : "Zetten: ") + taskLabel(was) + " → " +
                         taskLabel(status));
  }
  return changed(ctx, locationId, bookingId);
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
    return setTaskStatus(ctx, locationId, args.bookingId, Task::setup, args.status);
  });

  calls.write<setCleaningStatus>([](CallContext& ctx, const setCleaningStatus& args) {
    const std::int64_t locationId = authorizedBooking(ctx, args.bookingId);
    return setTaskStatus(ctx, locationId, args.bookingId, Task::cleaning, args.status);
  });

  calls.write<setInterimTidyDone>([](CallContext& ctx, const setInterimTidyDone& args) {
    const std::int64_t locationId = authorizedBooking(ctx, args.bookingId);
    if (const auto before = store::Bookings(ctx.tx).setInterimTidyDone(args.bookingId, args.done)) {
      logBookingChange(ctx, locationId, args.bookingId, "interimTidyDone",
                       wireText(before->interimTidyDone.value_or(false)), wireText(args.done),
                       args.done ? "Vieze glazen weggehaald" : "Vieze glazen: weer open");
    }
    return changed(ctx, locationId, args.bookingId);
  });

  // The item answers with who ticked it last: this change, or the one before when it changed
  // nothing.
  calls.write<setSetupChecklistItemDone>([](CallContext& ctx,
                                            const setSetupChecklistItemDone& args) {
    store::Bookings bookings(ctx.tx);
    const auto locationId = bookings.locationOfChecklistItem(args.itemId);
    if (!locationId) ctx.notFound(refusal::kChecklistItemNotFound);
    ctx.authorizeAt(*locationId);
    std::optional<SetupChecklistItem> item = bookings.setChecklistItemDone(args.itemId, args.done);
    if (!item) ctx.notFound(refusal::kChecklistItemNotFound);
    logBookingChange(
        ctx, *locationId, item->bookingId, "setupChecklistItem", wireText(item->done),
        wireText(args.done),
        "Checklist: " + item->label + (args.done ? " afgevinkt" : " niet meer afgevinkt"),
        args.itemId);
    ctx.changed(*locationId);
    item->done = args.done;
    const std::int64_t bookingId = item->bookingId;
    constexpr std::array<std::string_view, 1> kField = {"setupChecklistItem"};
    const store::ChangeMarks marks =
        store::ChangeLog(ctx.tx).marksFor(std::span(&bookingId, 1), kField);
    if (const auto mark = marks.find({bookingId, std::string(kField[0]), args.itemId});
        mark != marks.end()) {
      item->lastChange = mark->second;
    }
    return *item;
  });
}

}  // namespace dzr::server
