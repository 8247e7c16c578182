/*
 * Turns a location's bookings and boxes into room cards for the page, and sends the crew's taps
 * back. Loaded rows go into `range_`, `today_` and `boxes_`; `rebuild` derives the cards and
 * summary from those, the clock and the user's permissions, and hands them to `cards_`, which
 * `view_` filters. Most taps go through the offline queue, whose signals come back to
 * `layOverQueued`, `queuedAnswered` and `queuedSettled`; the inspection tap calls the server
 * directly. `today_` holds copies of rows in `range_`, so a change to a booking has to reach both
 * lists, followed by a rebuild.
 */
#include "zalen/zalen_page_model.hpp"

#include <chrono>

#include <QColor>

#include "app/app_globals.hpp"
#include "auth/permissions.hpp"
#include "common/local_date.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"
#include "offline/offline_actions.hpp"

namespace dzr::zalen {

namespace {

// The type is spelled out because `std::int64_t` is `long` on some platforms and `qint64` is `long
// long`: the variant then holds the type the invokable methods take.
QVariant id64(std::int64_t id) {
  return QVariant::fromValue<qint64>(id);
}

// A chip is selected when its position equals the card's `focusIndex`, so at most one is.
QVariantList timelineValue(const RoomCard& card) {
  QVariantList out;
  for (std::size_t i = 0; i < card.timeline.size(); ++i) {
    const TimelineChip& chip = card.timeline[i];
    out.append(QVariantMap{{QStringLiteral("label"), chip.label},
                           {QStringLiteral("finished"), chip.finished},
                           {QStringLiteral("cancelled"), chip.cancelled},
                           {QStringLiteral("selected"), i == card.focusIndex}});
  }
  return out;
}

// `itemId` is the id `toggleChecklistItem` looks up; `mark` is filled by `markWaiting` while a tap
// on that line waits for the connection.
QVariantList checklistValue(const RoomCard& card) {
  QVariantList out;
  for (const ChecklistLine& line : card.checklist) {
    out.append(QVariantMap{{QStringLiteral("itemId"), id64(line.itemId)},
                           {QStringLiteral("label"), line.label},
                           {QStringLiteral("done"), line.done},
                           {QStringLiteral("mark"), line.mark}});
  }
  return out;
}

// Box lines have no separate mark: `markWaiting` adds the waiting note to `text` itself before the
// card gets here.
QVariantList boxesValue(const RoomCard& card) {
  QVariantList out;
  for (const BoxLine& line : card.boxes) {
    out.append(QVariantMap{{QStringLiteral("entryId"), id64(line.entryId)},
                           {QStringLiteral("text"), line.text},
                           {QStringLiteral("placed"), line.placed}});
  }
  return out;
}

// Cleaning and setup share this shape, so the same keys describe both rows.
QVariantMap taskValue(const TaskRow& row) {
  return {{QStringLiteral("text"), row.text},         {QStringLiteral("color"), colorOf(row.tone)},
          {QStringLiteral("tappable"), row.tappable}, {QStringLiteral("mark"), row.mark},
          {QStringLiteral("due"), row.due},           {QStringLiteral("late"), row.late}};
}

using Cards = app::RecordListModel<RoomCard>;

}  // namespace

// `cards_` is declared before `view_` and so is built first, which `view_(cards_)` relies on. The
// getters read finished values from the card; whatever a card shows has to be worked out in
// `rebuild`.
ZalenPageModel::ZalenPageModel(QObject* parent)
    : LocationBoundModel(QStringLiteral("Zalen"), parent),
      cards_(
          {
              {"name", [](const RoomCard& c) { return c.name; }},
              {"statusText", [](const RoomCard& c) { return statusText(c.status); }},
              {"statusColor", [](const RoomCard& c) { return colorOf(statusTone(c.status)); }},
              {"late", [](const RoomCard& c) { return c.late; }},
              {"timeline", [](const RoomCard& c) { return timelineValue(c); }},
              {"bookingId", [](const RoomCard& c) { return id64(c.bookingId); }},
              {"title", [](const RoomCard& c) { return c.title; }},
              {"times", [](const RoomCard& c) { return c.times; }},
              {"cancelled", [](const RoomCard& c) { return c.cancelled; }},
              {"worked", [](const RoomCard& c) { return c.worked; }},
              {"interimShown", [](const RoomCard& c) { return c.interimShown; }},
              {"interimDone", [](const RoomCard& c) { return c.interimDone; }},
              {"interimMark", [](const RoomCard& c) { return c.interimMark; }},
              {"cleaning", [](const RoomCard& c) { return taskValue(c.cleaning); }},
              {"setup", [](const RoomCard& c) { return taskValue(c.setup); }},
              {"inspectionShown", [](const RoomCard& c) { return c.inspectionShown; }},
              {"inspected", [](const RoomCard& c) { return c.inspected; }},
              {"inspectable", [](const RoomCard& c) { return c.inspectable; }},
              {"inspectionMark", [](const RoomCard& c) { return c.inspectionMark; }},
              {"checklistShown", [](const RoomCard& c) { return c.checklistShown; }},
              {"checklist", [](const RoomCard& c) { return checklistValue(c); }},
              {"changeFrom", [](const RoomCard& c) { return c.changeFrom; }},
              {"changeTo", [](const RoomCard& c) { return c.changeTo; }},
              {"standingNote", [](const RoomCard& c) { return c.standingNote; }},
              {"materials",
               [](const RoomCard& c) {
                 return QStringList(c.materials.begin(), c.materials.end());
               }},
              {"nextLine", [](const RoomCard& c) { return c.nextLine; }},
              {"boxes", [](const RoomCard& c) { return boxesValue(c); }},
          },
          [](const RoomCard& c) { return std::optional<Cards::Id>(c.id); }),
      view_(cards_),
      importChanges_(app::ImportScreen::Zalen, [this](std::int64_t id) {
        // Only today's bookings are searched: a change to a later booking gets an empty title.
        const BookingOverview* b = todaysBooking(id);
        return b ? app::importBookingTitle(*b) : QString();
      }) {
  // The empty state depends on the number of cards in the view as well as on the data, so typing a
  // search must announce it too, without any rebuild.
  connect(&view_, &ZalenView::countChanged, this, &ZalenPageModel::shownChanged);
  connect(&view_, &ZalenView::actionNeededOnlyChanged, this,
          &ZalenPageModel::actionNeededOnlyChanged);
  // The filter also selects which empty text applies. With no cards before and after the switch
  // the count does not change, yet the text may, so `countChanged` alone would not do.
  connect(&view_, &ZalenView::actionNeededOnlyChanged, this, &ZalenPageModel::shownChanged);
  connect(&view_, &ZalenView::searchTextChanged, this, &ZalenPageModel::searchTextChanged);
  keepOffline(QStringLiteral("zalen"));
  // A reload brings the server's values: the queued taps are laid over them again.
  connect(this, &LocationBoundModel::loaded, this, &ZalenPageModel::layOverQueued);
  auto& queue = app::AppGlobals::current().offlineActions();
  connect(&queue, &offline::OfflineActions::changed, this, &ZalenPageModel::layOverQueued);
  connect(&queue, &offline::OfflineActions::answered, this, &ZalenPageModel::queuedAnswered);
  connect(&queue, &offline::OfflineActions::settled, this, &ZalenPageModel::queuedSettled);
  // Directly connected slots run in the order they were connected: on a load the queued values are
  // already in the records when this rebuild reads them.
  connect(this, &LocationBoundModel::loaded, this, &ZalenPageModel::rebuild);
  connect(&clock_, &app::MinuteClock::minuteBegan, this, &ZalenPageModel::rebuild);
  // `canInspect` is worked into the cards at rebuild time, so a change of permissions shows only
  // after a new one.
  connect(&app::AppGlobals::current(), &app::AppGlobals::currentAccessChanged, this,
          &ZalenPageModel::rebuild);
}

// False without a shown location or without its id, as the permission is looked up per location.
bool ZalenPageModel::canInspect() const {
  const std::optional<Location>& shown = location();
  return shown && shown->id && auth::hasPermissionAt(*shown->id, "controle");
}

// Read from the clock on every call. Code that needs one fixed day, such as `fetch` and `rebuild`,
// takes it once and passes it on.
DateTime ZalenPageModel::today() const {
  return app::localDayAsUtc(clock_.now());
}

// Each source is paired with the function that stores its rows. `day` is captured by value there,
// so the range is split by the day it was requested for, even when midnight passes before the
// answer is stored.
QFuture<ZalenPageModel::Commit> ZalenPageModel::fetch(const Location& location) {
  const DateTime day = today();
  const std::int64_t id = *location.id;
  auto& c = client();
  return commitAll({
      cached(
          "range",
          [&] { return c.booking.forLocationAndRange(id, day, day + std::chrono::days{14}); },
          [this, day](std::vector<BookingOverview> rows) { storeRange(std::move(rows), day); }),
      cached(
          "boxes", [&] { return c.boxAgenda.forLocation(id); },
          [this](std::vector<BoxAgendaEntryOverview> rows) {
            // Only the entry inside each overview row is kept, moved out of it, as the cards and
            // `toggleBox` need nothing else.
            boxes_.clear();
            boxes_.reserve(rows.size());
            for (BoxAgendaEntryOverview& row : rows) boxes_.push_back(std::move(row.entry));
          }),
      cached(
          "multiDay", [&] { return c.booking.multiDayBookingsFor(id, day); },
          [this](std::vector<MultiDayBooking> rows) {
            // `doorzitters_` has to be shown the list again after every change to `multiDay_`;
            // `clearData` does the same with the emptied list.
            multiDay_ = std::move(rows);
            doorzitters_.show(multiDay_);
          }),
      cached(
          "checklistRequired", [&] { return c.location.requireSetupChecklistForCurrentUser(id); },
          [this](bool required) { checklistRequired_ = required; }),
      restoringFromCache() ? nothingToFetch() : importChanges_.fetch(c, id, day),
  });
}

// `chosenFocus_` and `roomIds_` are left alone: they are keyed by room name and hold no loaded
// records.
void ZalenPageModel::clearData() {
  range_.clear();
  today_.clear();
  boxes_.clear();
  multiDay_.clear();
  doorzitters_.show(multiDay_);
  checklistRequired_ = false;
  importChanges_.clear();
}

// The boxes must be in place before the rebuild, which reads them for each card.
void ZalenPageModel::show(std::vector<BookingOverview> range, std::vector<BoxAgendaEntry> boxes) {
  storeRange(std::move(range), today());
  boxes_ = std::move(boxes);
  rebuild();
}

// The rows in `today_` are copies, cancelled bookings included. Replacing the vectors invalidates
// every `Room` and every pointer from `todaysBooking`, so neither may be held across this call.
void ZalenPageModel::storeRange(std::vector<BookingOverview> range, DateTime day) {
  range_ = std::move(range);
  today_.clear();
  for (const BookingOverview& b : range_) {
    if (startsOn(b, day)) today_.push_back(b);
  }
}

// The size is read before the insertion: the first room gets 0 + 1 = 1, the second 2, and a name
// seen before keeps its number. Entries are never erased, so no number is given out twice.
std::int64_t ZalenPageModel::roomIdFor(const std::string& name) {
  const auto [at, added] =
      roomIds_.try_emplace(name, static_cast<std::int64_t>(roomIds_.size()) + 1);
  return at->second;
}

// The rooms point into `today_` and `range_` and live only for this call; what outlasts it are the
// cards. Calling it again without new data is harmless, which is why so many signals may lead
// here.
void ZalenPageModel::rebuild() {
  const DateTime now = clock_.now();
  const DateTime day = today();
  const std::vector<Room> rooms = zalen::rooms(today_, range_, location());
  // The range holds today's bookings and those after them: every next booking of a room.
  const DueTimes due = dueTimes(range_, location());
  // Holds a pointer to `due`, which must therefore stay alive until the last card is built.
  const CrewClock crewClock{.due = &due, .now = now, .canInspect = canInspect()};
  std::vector<RoomCard> cards;
  cards.reserve(rooms.size());
  for (const Room& room : rooms) {
    const auto chosen = chosenFocus_.find(room.name);
    // Without a choice for this room `focusIndex` gets no index and can follow the clock. A stored
    // choice is passed in again at every rebuild.
    const std::size_t focus = focusIndex(
        room,
        chosen == chosenFocus_.end() ? std::nullopt : std::optional<std::size_t>(chosen->second),
        now, day);
    RoomCard card = roomCard(room, focus, day, boxes_, crewClock);
    // Needs a freshly built card: a second pass over the same one would add the waiting note to
    // its box texts twice.
    markWaiting(card);
    card.id = roomIdFor(room.name);
    // The number of cards already added is this card's position: 0 for the first room, 1 for the
    // next.
    card.order = static_cast<int>(cards.size());
    cards.push_back(std::move(card));
  }
  // Must come before the move below, which empties `cards`. It counts all rooms, whatever the
  // view's search or filter hides.
  summary_ = summarize(cards);
  cards_.replaceKeepingRows(std::move(cards));
  Q_EMIT roomsChanged();
  // Sent even when the number of shown cards stays the same: going from no bookings to bookings
  // that are all filtered out leaves it at 0 but changes the empty state.
  Q_EMIT shownChanged();
}

QVariantList ZalenPageModel::summaryValue() const {
  QVariantList out;
  const auto tile = [&out](int count, const QString& label, Tone tone) {
    out.append(QVariantMap{{QStringLiteral("count"), count},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("color"), colorOf(tone)}});
  };
  for (const auto& [status, count] :
       {std::pair{RoomStatus::klaar, summary_.klaar}, std::pair{RoomStatus::bezig, summary_.bezig},
        std::pair{RoomStatus::todo, summary_.todo}}) {
    tile(count, summaryLabel(status), statusTone(status));
  }
  // The inspection tile also appears at a location that does not ask for inspection if a room is
  // waiting for one all the same, so that no counted room goes missing from the bar.
  if (requiresInspection(location()) || summary_.wachtOpControle > 0)
    tile(summary_.wachtOpControle, summaryLabel(RoomStatus::wachtOpControle),
         statusTone(RoomStatus::wachtOpControle));
  tile(summary_.late, QStringLiteral("te laat"), Tone::danger);
  return out;
}

// Uses the same three inputs as `emptyTitle` and `emptyIcon`, so that state, title and icon agree.
// `rowCount` is that of the view, after search and filter.
ZalenPageModel::Empty ZalenPageModel::empty() const {
  switch (emptyKind(hasBookingsToday(), view_.rowCount(), view_.actionNeededOnly())) {
    case EmptyKind::none:
      break;
    case EmptyKind::noBookings:
      return Empty::NoBookings;
    case EmptyKind::noneNeedAction:
      return Empty::NoneNeedAction;
    case EmptyKind::nothingFound:
      return Empty::NothingFound;
  }
  return Empty::None;
}

QString ZalenPageModel::emptyTitle() const {
  return emptyText(emptyKind(hasBookingsToday(), view_.rowCount(), view_.actionNeededOnly())).title;
}

QString ZalenPageModel::emptyIcon() const {
  return emptyText(emptyKind(hasBookingsToday(), view_.rowCount(), view_.actionNeededOnly())).icon;
}

// Index 0 is a real choice and differs from having none: it holds the first booking in front while
// the clock moves on. Negative indexes are ignored.
void ZalenPageModel::chooseBooking(const QString& roomName, int index) {
  if (index < 0) return;
  chosenFocus_[roomName.toStdString()] = static_cast<std::size_t>(index);
  rebuild();
}

// The pointer is into `today_` and is null for a booking that is not today's, which makes the task
// taps below do nothing. Laying queued values over the records edits them in place, so that does
// not invalidate it.
const BookingOverview* ZalenPageModel::todaysBooking(std::int64_t bookingId) const {
  for (const BookingOverview& b : today_) {
    if (b.booking.id == bookingId) return &b;
  }
  return nullptr;
}

// Checks again what the card shows, since the record may have changed since it was drawn. The call
// carries the shown status beside the next one, so it says what the user was looking at.
void ZalenPageModel::cycleCleaning(qint64 bookingId) {
  const BookingOverview* b = todaysBooking(bookingId);
  if (!b || !cleaningRow(*b).tappable || isCancelled(*b)) return;
  const TaskStatus shown = b->roomTaskStatus.cleaningStatus;
  const TaskStatus next = nextTaskStatus(shown);
  tap(api::booking::setCleaningStatus{bookingId, next, shown}, QStringLiteral("Schoonmaak"),
      b->booking.monitorText, offline::stateText("booking.setCleaningStatus", encodeAs(next)));
}

void ZalenPageModel::cycleSetup(qint64 bookingId) {
  const BookingOverview* b = todaysBooking(bookingId);
  if (!b || isCancelled(*b)) return;
  // Only when the setup is due now, as the card shows it.
  const std::vector<Room> rooms = zalen::rooms(today_, range_, location());
  // Whether the setup is due depends on the other bookings in the room and on the next one beyond
  // today, so the booking's own room has to be rebuilt and found by its effective name.
  for (const Room& room : rooms) {
    if (room.name != effectiveZaal(b->booking)) continue;
    if (setupTiming(room, *b, today()) != SetupTiming::dueNow) return;
    const TaskStatus shown = b->roomTaskStatus.setupStatus;
    const TaskStatus next = nextTaskStatus(shown);
    tap(api::booking::setSetupStatus{bookingId, next, shown}, QStringLiteral("Zetten"),
        b->booking.monitorText, offline::stateText("booking.setSetupStatus", encodeAs(next)));
    return;
  }
}

void ZalenPageModel::toggleInterimTidy(qint64 bookingId) {
  const BookingOverview* b = todaysBooking(bookingId);
  if (!b || isCancelled(*b)) return;
  // An absent value counts as not done: the first tap then sends true, with false as the value
  // shown.
  const bool shown = b->roomTaskStatus.interimTidyDone.value_or(false);
  tap(api::booking::setInterimTidyDone{bookingId, !shown, shown}, QStringLiteral("Vieze glazen"),
      b->booking.monitorText,
      offline::stateText("booking.setInterimTidyDone", boost::json::value(!shown)));
}

// Goes to the server at once through `act` and not through the queue, so the card changes only
// when the answer arrives. An inspection can be set or withdrawn only while the setup is done.
void ZalenPageModel::toggleInspected(qint64 bookingId) {
  const BookingOverview* b = todaysBooking(bookingId);
  if (!b || isCancelled(*b) || !canInspect()) return;
  if (b->roomTaskStatus.setupStatus != TaskStatus::done) return;
  act(client().booking.setSetupInspected(bookingId, !b->roomTaskStatus.inspectedAt.has_value()),
      [this](const RoomTaskStatus& tasks) { return applyTasks(tasks); });
}

void ZalenPageModel::toggleChecklistItem(qint64 itemId) {
  // The item may belong to the next booking beyond today: look in the whole range.
  for (const BookingOverview& b : range_) {
    for (const SetupChecklistItem& item : b.setupChecklist) {
      // An item without an id never equals a number, so it is passed over.
      if (item.id != itemId) continue;
      tap(api::booking::setSetupChecklistItemDone{itemId, !item.done, item.done},
          QStringLiteral("Checklist"), b.booking.monitorText + " · " + item.label,
          offline::stateText("booking.setSetupChecklistItemDone", boost::json::value(!item.done)));
      return;
    }
  }
}

void ZalenPageModel::toggleBox(qint64 entryId) {
  for (const BoxAgendaEntry& entry : boxes_) {
    if (entry.id != entryId) continue;
    tap(api::boxAgenda::setPlaced{entryId, !entry.placed, entry.placed}, QStringLiteral("Dozen"),
        entry.organizationName,
        offline::stateText("boxAgenda.setPlaced", boost::json::value(!entry.placed)));
    return;
  }
}

// Hands the call to the queue together with a readable description, such as "Dozen · " and the
// organization's name, and the new value as text. Location id 0 stands for no shown location.
template <class M>
void ZalenPageModel::tap(M call, const QString& what, const std::string& whose,
                         const QString& value) {
  const std::int64_t locationId = location() && location()->id ? *location()->id : 0;
  app::AppGlobals::current().offlineActions().tap(
      locationId, std::move(call), what + QStringLiteral(" · ") + QString::fromStdString(whose),
      value);
}

// Changes one field and leaves the rest of the record alone, unlike the `apply` methods, which put
// in a whole answered record. The method names must match those used in `layOverQueued` and
// `markWaiting`.
bool ZalenPageModel::setState(const std::string& method, std::int64_t target,
                              const boost::json::value& value) {
  bool found = false;
  for (auto* list : {&today_, &range_}) {
    for (BookingOverview& b : *list) {
      RoomTaskStatus& tasks = b.roomTaskStatus;
      // Handled before the booking id is compared, because `target` is an item's id here and could
      // equal the id of an unrelated booking.
      if (method == "booking.setSetupChecklistItemDone") {
        for (SetupChecklistItem& item : b.setupChecklist) {
          if (item.id != target) continue;
          item.done = decodeAs<bool>(value);
          found = true;
        }
        continue;
      }
      if (b.booking.id != target) continue;
      if (method == "booking.setCleaningStatus") {
        tasks.cleaningStatus = decodeAs<TaskStatus>(value);
      } else if (method == "booking.setSetupStatus") {
        tasks.setupStatus = decodeAs<TaskStatus>(value);
      } else if (method == "booking.setInterimTidyDone") {
        tasks.interimTidyDone = decodeAs<bool>(value);
      } else {
        // Reached for a box call: if box 12 is meant and a booking also has id 12, that booking
        // stays untouched and does not count as found.
        continue;
      }
      found = true;
    }
  }
  if (method == "boxAgenda.setPlaced") {
    for (BoxAgendaEntry& entry : boxes_) {
      if (entry.id != target) continue;
      entry.placed = decodeAs<bool>(value);
      found = true;
    }
  }
  return found;
}

// Only the values still queued are written, over whatever the records hold. The result of
// `setState` is ignored: a tap whose record is not loaded has nothing to change.
void ZalenPageModel::layOverQueued() {
  const auto& queue = app::AppGlobals::current().offlineActions();
  for (const auto& call : queue.queued<api::booking::setCleaningStatus>()) {
    setState("booking.setCleaningStatus", call.bookingId, encodeAs(call.status));
  }
  for (const auto& call : queue.queued<api::booking::setSetupStatus>()) {
    setState("booking.setSetupStatus", call.bookingId, encodeAs(call.status));
  }
  for (const auto& call : queue.queued<api::booking::setInterimTidyDone>()) {
    setState("booking.setInterimTidyDone", call.bookingId, boost::json::value(call.done));
  }
  for (const auto& call : queue.queued<api::booking::setSetupChecklistItemDone>()) {
    setState("booking.setSetupChecklistItemDone", call.itemId, boost::json::value(call.done));
  }
  for (const auto& call : queue.queued<api::boxAgenda::setPlaced>()) {
    setState("boxAgenda.setPlaced", call.boxAgendaEntryId, boost::json::value(call.placed));
  }
  rebuild();  // also takes the marks of taps that went out or were let go
}

// The task marks concern the booking in focus only. A waiting tap on another booking of the room
// shows once that one is chosen.
void ZalenPageModel::markWaiting(RoomCard& card) const {
  const auto& queue = app::AppGlobals::current().offlineActions();
  const QString waiting = QStringLiteral("Wacht op verbinding");
  if (queue.waiting("booking.setCleaningStatus", card.bookingId)) card.cleaning.mark = waiting;
  if (queue.waiting("booking.setSetupStatus", card.bookingId)) card.setup.mark = waiting;
  if (queue.waiting("booking.setInterimTidyDone", card.bookingId)) card.interimMark = waiting;
  for (ChecklistLine& line : card.checklist) {
    if (queue.waiting("booking.setSetupChecklistItemDone", line.itemId)) line.mark = waiting;
  }
  for (BoxLine& box : card.boxes) {
    if (queue.waiting("boxAgenda.setPlaced", box.entryId))
      box.text += QStringLiteral(" · ") + waiting;
  }
}

void ZalenPageModel::queuedAnswered(const QString& method, const boost::json::value& result) {
  bool applied = false;
  try {
    // These three calls answer with all room tasks of the booking, so one decoder serves them.
    if (method == u"booking.setCleaningStatus" || method == u"booking.setSetupStatus" ||
        method == u"booking.setInterimTidyDone") {
      applied = applyTasks(decodeAs<RoomTaskStatus>(result));
    } else if (method == u"booking.setSetupChecklistItemDone") {
      applied = applyChecklistItem(decodeAs<SetupChecklistItem>(result));
    } else if (method == u"boxAgenda.setPlaced") {
      applied = applyBox(decodeAs<BoxAgendaEntry>(result));
    }
  } catch (const std::exception&) {
  }
  if (applied) rebuild();
}

void ZalenPageModel::queuedSettled(const offline::QueuedAction& action) {
  // The colleague's value stands: the card shows it at once, the next reload confirms it.
  try {
    const auto refusal = decodeAs<AppException>(action.refusal);
    // Goes on only for a refusal that carries the conflicting current value; other refusals change
    // nothing here.
    if (!refusal.conflict || action.arguments.as_object().empty()) return;
    // The first argument is the id of the record the call was about: a booking, a checklist item
    // or a box.
    const boost::json::value& target = action.arguments.as_object().begin()->value();
    const std::string& current = refusal.conflict->current;
    // The current value arrives as text. "true" becomes a boolean for the ticks, while any other
    // text stays a string, the form in which a task status is decoded.
    const boost::json::value value = current == "true"    ? boost::json::value(true)
                                     : current == "false" ? boost::json::value(false)
                                                          : boost::json::value(current);
    if (setState(action.method, target.as_int64(), value)) rebuild();
  } catch (const std::exception&) {
  }
}

// `this` is the context of the callback, and `apply` is moved into it because it has to outlive
// this call. It returns whether a record was changed; a failed call skips it and is announced
// instead.
template <class T, class Apply>
void ZalenPageModel::act(QFuture<T> call, Apply apply) {
  client::whenDone(
      call, this,
      [this, apply = std::move(apply)](T answer) {
        // A reload that finished first may have taken the record away: nothing to show then.
        if (apply(answer)) rebuild();
      },
      app::announceActionFailure);
}

// Does not stop at the first match: a booking of today is in both lists, and the cards read from
// both.
bool ZalenPageModel::applyTasks(const RoomTaskStatus& tasks) {
  bool found = false;
  for (auto* list : {&today_, &range_}) {
    for (BookingOverview& b : *list) {
      if (b.booking.id != tasks.bookingId) continue;
      b.roomTaskStatus = tasks;
      found = true;
    }
  }
  return found;
}

bool ZalenPageModel::applyChecklistItem(const SetupChecklistItem& answer) {
  bool found = false;
  for (auto* list : {&today_, &range_}) {
    for (BookingOverview& b : *list) {
      for (SetupChecklistItem& item : b.setupChecklist) {
        // The id check is needed because two absent ids compare equal: without it, an answer
        // lacking an id would overwrite every item that lacks one.
        if (!item.id || item.id != answer.id) continue;
        item = answer;
        found = true;
      }
    }
  }
  return found;
}

// Boxes are kept in one list only, so the first match ends the search.
bool ZalenPageModel::applyBox(const BoxAgendaEntry& answer) {
  for (BoxAgendaEntry& entry : boxes_) {
    if (!entry.id || entry.id != answer.id) continue;
    entry = answer;
    return true;
  }
  return false;
}

}  // namespace dzr::zalen
