/*
 * Carries out the room crew's writes on a booking: setup, cleaning, inspection, interim tidying
 * and checklist items. Each method loads the current state, checks rights and expectations,
 * writes, logs old against new and announces the location. Setup and cleaning share
 * requireTaskUnchanged and setTaskStatus. Inspection hangs on setup: a setup that leaves done
 * loses its inspection through clearInspection. Checklist items are found by their own id and
 * answer with the item, where the other methods answer with the booking's room tasks.
 */
#include <array>
#include <span>
#include <string_view>

#include "dzr/protocol/change_log_rules.hpp"
#include "dzr/server/calls/bookings.hpp"
#include "dzr/server/calls/conflicts.hpp"
#include "dzr/server/calls/setup_checklist.hpp"
#include "dzr/server/store/change_log.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

namespace {

using Task = store::Bookings::Task;

// Call it after the write, as the reply is read here.
RoomTaskStatus changed(CallContext& ctx, std::int64_t locationId, std::int64_t bookingId) {
  ctx.changed(locationId);
  return roomTasksOf(ctx, bookingId);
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

// Against the status as the room screens show it: none on a cancelled booking.
void requireTaskUnchanged(CallContext& ctx, const store::BookingState& before,
                          std::int64_t bookingId, Task task, std::optional<TaskStatus> expected) {
  const bool cleaning = task == Task::cleaning;
  TaskStatus shown = TaskStatus::notApplicable;
  if (before.roomTasks && !before.cancelled) {
    shown = cleaning ? before.roomTasks->cleaningStatus : before.roomTasks->setupStatus;
  }
  requireUnchanged(
      ctx, bookingField(before.locationId, bookingId, cleaning ? "cleaningStatus" : "setupStatus"),
      expected, shown, taskLabel(shown));
}

// A setup set back from done is no longer the one that was inspected: the inspection was refused.
void clearInspection(CallContext& ctx, const store::BookingState& before) {
  // Nothing to withdraw means no write and no log entry, so callers need not test for an
  // inspection first.
  if (!before.roomTasks || !before.roomTasks->inspectedAt) return;
  const std::int64_t bookingId = before.roomTasks->bookingId;
  // The time and the inspector's name go together.
  store::Bookings(ctx.tx).setInspected(bookingId, std::nullopt, std::nullopt);
  logBookingChange(ctx, before.locationId, bookingId, "setupInspected", wireText(true),
                   wireText(false), "Controle ingetrokken");
}

// Compares nothing itself: call requireTaskUnchanged first. The old values in the log come from
// the state passed in, which must have been loaded before the write.
RoomTaskStatus setTaskStatus(CallContext& ctx, const store::BookingState& before,
                             std::int64_t bookingId, Task task, TaskStatus status) {
  store::Bookings(ctx.tx).setTaskStatus(bookingId, task, status);
  if (const auto& tasks = before.roomTasks) {
    const bool cleaning = task == Task::cleaning;
    // The status as stored, not as shown: on a cancelled booking this can differ from the
    // notApplicable that requireTaskUnchanged compared with.
    const TaskStatus was = cleaning ? tasks->cleaningStatus : tasks->setupStatus;
    logBookingChange(ctx, before.locationId, bookingId, cleaning ? "cleaningStatus" : "setupStatus",
                     wireText(was), wireText(status),
                     std::string(cleaning ? "Schoonmaak: " : "Zetten: ") + taskLabel(was) + " → " +
                         taskLabel(status));
    // Setting done again keeps the inspection, and cleaning never touches it. The withdrawal gets
    // its own log entry, after the one for the status.
    if (!cleaning && status != TaskStatus::done) clearInspection(ctx, before);
  }
  return changed(ctx, before.locationId, bookingId);
}

}  // namespace

void registerRoomCrewMethods(CallService& calls) {
  using namespace api::booking;

  // Where the checklist is compulsory for the caller, the room is set up only once every point
  // of it is ticked: the checklist of the booking the room is set up for.
  calls.write<setSetupStatus>([](CallContext& ctx, const setSetupStatus& args) {
    const store::BookingState before = authorizedBookingState(ctx, args.bookingId);
    requireTaskUnchanged(ctx, before, args.bookingId, Task::setup, args.expected);
    // Refused only if all three hold, so an open checklist does not stop a caller for whom it is
    // not compulsory. The tests run left to right, which spares the other statuses both lookups.
    if (args.status == TaskStatus::done &&
        store::Bookings(ctx.tx).checklistOpen(bookingSetUpFor(ctx.tx, args.bookingId)) &&
        setupChecklistRequired(ctx.tx, ctx.userId(),
                               store::Locations(ctx.tx).get(before.locationId))) {
      throw AppError(refusal::kChecklistOpen);
    }
    return setTaskStatus(ctx, before, args.bookingId, Task::setup, args.status);
  });

  // Inspected only while the setup is done; inspecting it again keeps the first inspection.
  calls.write<setSetupInspected>([](CallContext& ctx, const setSetupInspected& args) {
    const store::BookingState before = authorizedBookingState(ctx, args.bookingId);
    const bool was = before.roomTasks && before.roomTasks->inspectedAt.has_value();
    // Only inspecting needs a finished setup on a booking that is not cancelled; withdrawing an
    // inspection is allowed whatever the setup's status.
    if (args.inspected && !(before.roomTasks && !before.cancelled &&
                            before.roomTasks->setupStatus == TaskStatus::done)) {
      throw AppError(refusal::kSetupNotDone);
    }
    // Returns without a write, log entry or announcement, which is how the first inspection's time
    // and name survive a second one. It stands after the setup check, so a repeat on a cancelled
    // booking is still refused.
    if (was == args.inspected) return roomTasksOf(ctx, args.bookingId);
    if (args.inspected) {
      store::Bookings(ctx.tx).setInspected(args.bookingId, venueNow(), ctx.userName());
      // The old value can be written as false outright: past the early return, was is the opposite
      // of what is asked.
      logBookingChange(ctx, before.locationId, args.bookingId, "setupInspected", wireText(false),
                       wireText(true), "Gecontroleerd");
    } else {
      // An inspection exists here, as was must be true, so this does write and log.
      clearInspection(ctx, before);
    }
    return changed(ctx, before.locationId, args.bookingId);
  });

  calls.write<setCleaningStatus>([](CallContext& ctx, const setCleaningStatus& args) {
    const store::BookingState before = authorizedBookingState(ctx, args.bookingId);
    // Cleaning has no checklist or inspection rule; the expected status is its only condition.
    requireTaskUnchanged(ctx, before, args.bookingId, Task::cleaning, args.expected);
    return setTaskStatus(ctx, before, args.bookingId, Task::cleaning, args.status);
  });

  calls.write<setInterimTidyDone>([](CallContext& ctx, const setInterimTidyDone& args) {
    const store::BookingState before = authorizedBookingState(ctx, args.bookingId);
    // A booking without room tasks and a flag that was never set both count as not yet tidied.
    const bool tidied = before.roomTasks && before.roomTasks->interimTidyDone.value_or(false);
    requireUnchanged(ctx, bookingField(before.locationId, args.bookingId, "interimTidyDone"),
                     args.expected, tidied, tidied ? "Weggehaald" : "Nog niet weggehaald");
    store::Bookings(ctx.tx).setInterimTidyDone(args.bookingId, args.done);
    if (const auto& tasks = before.roomTasks) {
      logBookingChange(ctx, before.locationId, args.bookingId, "interimTidyDone",
                       wireText(tasks->interimTidyDone.value_or(false)), wireText(args.done),
                       args.done ? "Vieze glazen weggehaald" : "Vieze glazen: weer open");
    }
    return changed(ctx, before.locationId, args.bookingId);
  });

  // The item answers with who ticked it last: this change, or the one before when it changed
  // nothing.
  calls.write<setSetupChecklistItemDone>(
      [](CallContext& ctx, const setSetupChecklistItemDone& args) {
        store::Bookings bookings(ctx.tx);
        // The call names only the item, so its location, which the rights check needs, has to come
        // from the store first.
        auto found = bookings.locatedChecklistItem(args.itemId);
        if (!found) ctx.notFound(refusal::kChecklistItemNotFound);
        ctx.authorizeAt(found->locationId);
        SetupChecklistItem& item = found->item;
        requireUnchanged(
            ctx, bookingField(found->locationId, item.bookingId, "setupChecklistItem", args.itemId),
            args.expected, item.done, item.done ? "Afgevinkt" : "Niet afgevinkt");
        bookings.setChecklistItemDone(args.itemId, args.done);
        // The item still holds the old state here. The item id goes along because the items of a
        // booking share one field name.
        logBookingChange(
            ctx, found->locationId, item.bookingId, "setupChecklistItem", wireText(item.done),
            wireText(args.done),
            "Checklist: " + item.label + (args.done ? " afgevinkt" : " niet meer afgevinkt"),
            args.itemId);
        ctx.changed(found->locationId);
        // Only now, since the comparison and the log entry above need the old value.
        item.done = args.done;
        constexpr std::array<std::string_view, 1> kField = {"setupChecklistItem"};
        // Read after logging, so that this change can be the mark found. The span views the item's
        // own booking id as a list of one, without a copy.
        const store::ChangeMarks marks =
            store::ChangeLog(ctx.tx).marksFor(std::span(&item.bookingId, 1), kField);
        // The key includes the item id, to tell this item from others on the same booking. Without
        // a mark, lastChange stays as it was loaded.
        if (const auto mark = marks.find({item.bookingId, std::string(kField[0]), args.itemId});
            mark != marks.end()) {
          item.lastChange = mark->second;
        }
        // The item is a reference into found, which a plain return would copy.
        return std::move(item);
      });
}

}  // namespace dzr::server
