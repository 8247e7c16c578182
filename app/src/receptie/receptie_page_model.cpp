/*
 * Drives the reception list: loads today's bookings, multi-day bookings and lunch quarters, and
 * turns each booking into the texts and colours of its badges. A tap on a badge goes into the
 * offline queue, not directly to the server; the queue's signals bring the tapped value, the
 * server's answer or a refusal back to the row. Meal times take another way: a draft is edited in
 * QML and sent directly, lunch before dinner. Since a reload replaces the rows with the server's
 * values, queued taps are laid over them after each load.
 */
#include "receptie/receptie_page_model.hpp"

#include <QColor>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"
#include "offline/offline_actions.hpp"

namespace dzr::receptie {

namespace {

using Bookings = app::RecordListModel<BookingOverview>;

// A booking that has no id cannot be looked up, so taps and answers do not reach it.
std::optional<Bookings::Id> idOf(const BookingOverview& b) {
  return b.booking.id;
}

// These names are compared with the method of a queued action, so they must match the queue's
// spelling exactly; otherwise answers and refusals are passed over.
constexpr std::string_view kSetKey = "booking.setKeyStatus";
constexpr std::string_view kSetLunch = "booking.setLunchStatus";
constexpr std::string_view kSetDinner = "booking.setDinnerStatus";

/// A tap of the row waits for the connection.
bool waitingFor(std::string_view method, const BookingOverview& b) {
  // The queue is asked at the moment a role is read. The result can therefore change while the
  // booking stays the same, and the roles have to be announced when the queue changes.
  return b.booking.id && app::AppGlobals::current().offlineActions().waiting(method, *b.booking.id);
}

const QString kWaiting = QStringLiteral("Wacht op verbinding");

/// A badge's change line, or "Wacht op verbinding" while its tap is queued.
QString changeLine(std::string_view method, const BookingOverview& b, const QString& line) {
  return waitingFor(method, b) ? kWaiting : line;
}

/// What a screen reader says of a badge, with the queued state named.
QString spoken(std::string_view method, const BookingOverview& b, const QString& text) {
  return waitingFor(method, b) ? text + QStringLiteral(", wacht op verbinding") : text;
}

/// The roles that an answer or the clock changes, named in the table and in the changes.
namespace role {
constexpr app::RoleOf<BookingOverview> open{"open"};
constexpr app::RoleOf<BookingOverview> keyText{"keyText"};
constexpr app::RoleOf<BookingOverview> keyColor{"keyColor"};
constexpr app::RoleOf<BookingOverview> keySpokenText{"keySpokenText"};
constexpr app::RoleOf<BookingOverview> lunchShown{"lunchShown"};
constexpr app::RoleOf<BookingOverview> lunchText{"lunchText"};
constexpr app::RoleOf<BookingOverview> lunchColor{"lunchColor"};
constexpr app::RoleOf<BookingOverview> lunchSpokenText{"lunchSpokenText"};
constexpr app::RoleOf<BookingOverview> dinnerShown{"dinnerShown"};
constexpr app::RoleOf<BookingOverview> dinnerText{"dinnerText"};
constexpr app::RoleOf<BookingOverview> dinnerColor{"dinnerColor"};
constexpr app::RoleOf<BookingOverview> dinnerSpokenText{"dinnerSpokenText"};
constexpr app::RoleOf<BookingOverview> keyChangeText{"keyChangeText"};
constexpr app::RoleOf<BookingOverview> lunchChangeText{"lunchChangeText"};
constexpr app::RoleOf<BookingOverview> dinnerChangeText{"dinnerChangeText"};
}  // namespace role

/// The roles that read the reception state; an answer of the server changes these.
const Bookings::Roles kReceptionRoles = {
    role::open,          role::keyText,         role::keyColor,        role::keySpokenText,
    role::lunchShown,    role::lunchText,       role::lunchColor,      role::lunchSpokenText,
    role::dinnerShown,   role::dinnerText,      role::dinnerColor,     role::dinnerSpokenText,
    role::keyChangeText, role::lunchChangeText, role::dinnerChangeText};
/// The roles that read the clock, rebuilt every minute.
const Bookings::Roles kClockRoles = {role::lunchText,  role::lunchColor,  role::lunchSpokenText,
                                     role::dinnerText, role::dinnerColor, role::dinnerSpokenText};

}  // namespace

// The meal roles capture this because their badges depend on the clock as well as on the booking.
// The key roles need just the booking and the queue.
ReceptiePageModel::ReceptiePageModel(QObject* parent)
    : LocationBoundModel(QStringLiteral("Receptie"), parent),
      bookings_(
          {
              {"bookingId",
               [](const BookingOverview& b) {
                 // 0 stands for a booking without an id; cycleKey() and the meal taps go by this
                 // number.
                 return QVariant::fromValue<qint64>(b.booking.id.value_or(0));
               }},
              {"title",
               [](const BookingOverview& b) {
                 return QString::fromStdString(b.booking.monitorText);
               }},
              {"placeLine", [](const BookingOverview& b) { return placeLine(b); }},
              {"timeLine", [](const BookingOverview& b) { return timeLine(b); }},
              {"cancelled", [](const BookingOverview& b) { return isCancelled(b); }},
              {"canTend", [](const BookingOverview& b) { return canTend(b); }},
              {role::open, [](const BookingOverview& b) { return isOpen(b); }},
              // A cancelled booking shows its mark where the key badge would be.
              {role::keyText,
               [](const BookingOverview& b) {
                 return canTend(b) ? keyBadge(b.receptionStatus.keyStatus).text
                                   : cancelledBadge().text;
               }},
              {role::keyColor,
               [](const BookingOverview& b) {
                 return colorOf(canTend(b) ? keyBadge(b.receptionStatus.keyStatus).tone
                                           : cancelledBadge().tone);
               }},
              {role::keySpokenText,
               [](const BookingOverview& b) {
                 // The cancelled mark is spoken without the queued state, as such a booking takes
                 // no taps.
                 return canTend(b) ? spoken(kSetKey, b, keySpokenText(b.receptionStatus.keyStatus))
                                   : cancelledBadge().text;
               }},
              {role::lunchShown,
               [this](const BookingOverview& b) {
                 return mealBadge(b, Meal::lunch, clock_.now()).has_value();
               }},
              {role::lunchText,
               [this](const BookingOverview& b) {
                 // A meal without a badge still needs a value for its role, so an empty Badge
                 // gives the text here and the tone below.
                 return mealBadge(b, Meal::lunch, clock_.now()).value_or(Badge{}).text;
               }},
              {role::lunchColor,
               [this](const BookingOverview& b) {
                 return colorOf(mealBadge(b, Meal::lunch, clock_.now()).value_or(Badge{}).tone);
               }},
              {role::lunchSpokenText,
               [this](const BookingOverview& b) {
                 // The badge is worked out once, so the check and the spoken words rest on the
                 // same minute.
                 const auto badge = mealBadge(b, Meal::lunch, clock_.now());
                 return badge ? spoken(kSetLunch, b,
                                       mealSpokenText(Meal::lunch, *badge,
                                                      b.receptionStatus.lunchStatus))
                              : QString();
               }},
              {role::dinnerShown,
               [this](const BookingOverview& b) {
                 return mealBadge(b, Meal::dinner, clock_.now()).has_value();
               }},
              {role::dinnerText,
               [this](const BookingOverview& b) {
                 return mealBadge(b, Meal::dinner, clock_.now()).value_or(Badge{}).text;
               }},
              {role::dinnerColor,
               [this](const BookingOverview& b) {
                 return colorOf(mealBadge(b, Meal::dinner, clock_.now()).value_or(Badge{}).tone);
               }},
              {role::dinnerSpokenText,
               [this](const BookingOverview& b) {
                 const auto badge = mealBadge(b, Meal::dinner, clock_.now());
                 return badge ? spoken(kSetDinner, b,
                                       mealSpokenText(Meal::dinner, *badge,
                                                      b.receptionStatus.dinnerStatus))
                              : QString();
               }},
              // Who set the badge's state, and when; nothing on a cancelled booking.
              {role::keyChangeText,
               [](const BookingOverview& b) {
                 return canTend(b) ? changeLine(kSetKey, b, keyChangeText(b.receptionStatus))
                                   : QString();
               }},
              {role::lunchChangeText,
               [](const BookingOverview& b) {
                 return canTend(b) ? changeLine(kSetLunch, b,
                                                mealChangeText(b.receptionStatus, Meal::lunch))
                                   : QString();
               }},
              {role::dinnerChangeText,
               [](const BookingOverview& b) {
                 return canTend(b) ? changeLine(kSetDinner, b,
                                                mealChangeText(b.receptionStatus, Meal::dinner))
                                   : QString();
               }},
          },
          idOf),
      view_(bookings_),
      importChanges_(app::ImportScreen::Receptie, [this](std::int64_t id) {
        // An import can concern a booking that is not in today's list; its title is then empty.
        const BookingOverview* b = bookings_.find(id);
        return b ? app::importBookingTitle(*b) : QString();
      }) {
  keepOffline(QStringLiteral("receptie"));
  connect(&view_, &ReceptieView::countChanged, this, &ReceptiePageModel::shownChanged);
  connect(&view_, &ReceptieView::onlyOpenChanged, this, &ReceptiePageModel::onlyOpenChanged);
  connect(&view_, &ReceptieView::searchTextChanged, this, &ReceptiePageModel::searchTextChanged);
  // The empty state tells "nothing found" from "nothing open" by the search text.
  connect(&view_, &ReceptieView::searchTextChanged, this, &ReceptiePageModel::shownChanged);
  connect(&view_, &ReceptieView::sortOrderChanged, this, &ReceptiePageModel::sortChanged);
  // Time passes without any booking changing, so the rows would keep their old badge texts and
  // colours if these roles were not announced.
  connect(&clock_, &app::MinuteClock::minuteBegan, this,
          [this] { bookings_.rolesChangedEverywhere(kClockRoles); });
  // A reload brings the server's values: the queued taps are laid over them again.
  connect(this, &LocationBoundModel::loaded, this, &ReceptiePageModel::layOverQueued);
  // The queue reports three things: its content changed, the server answered an action, or an
  // action ended in a refusal. With this as the receiver, the connections end when the model is
  // destroyed.
  auto& queue = app::AppGlobals::current().offlineActions();
  connect(&queue, &offline::OfflineActions::changed, this, &ReceptiePageModel::layOverQueued);
  connect(&queue, &offline::OfflineActions::answered, this, &ReceptiePageModel::queuedAnswered);
  connect(&queue, &offline::OfflineActions::settled, this, &ReceptiePageModel::queuedSettled);
}

QFuture<ReceptiePageModel::Commit> ReceptiePageModel::fetch(const Location& location) {
  // The day is taken once, so that the requests agree on it even when midnight falls between them.
  const DateTime day = app::todayAsUtc();
  auto& booking = client().booking;
  // The location must have an id here; it is dereferenced unchecked.
  const std::int64_t id = *location.id;
  // Three answers are kept under fixed names, which must stay the same for a stored load to be
  // found again. The import changes are left out of that: while restoring, nothing is fetched for
  // them.
  return commitAll({
      cached(
          "bookings", [&] { return booking.forLocationAndDay(id, day); },
          [this](std::vector<BookingOverview> rows) { showBookings(std::move(rows)); }),
      cached(
          "multiDay", [&] { return booking.multiDayBookingsFor(id, day); },
          [this](std::vector<MultiDayBooking> rows) {
            // The answer is moved into the member first, and the display is then filled from the
            // member, not from the emptied argument.
            multiDay_ = std::move(rows);
            doorzitters_.show(multiDay_);
          }),
      cached(
          "quarters", [&] { return booking.lunchQuarterOverviewFor(id, day); },
          [this](LunchQuarterOverview overview) {
            quarters_ = std::move(overview);
            quarterBars_.show(quarters_);
          }),
      restoringFromCache() ? nothingToFetch() : importChanges_.fetch(client(), id, day),
  });
}

// The members are emptied before show() is called, so the two displays are refilled from nothing
// and do not keep the previous location's data.
void ReceptiePageModel::clearData() {
  showBookings({});
  multiDay_.clear();
  quarters_.reset();
  doorzitters_.show(multiDay_);
  quarterBars_.show(quarters_);
  importChanges_.clear();
}

QVariantList ReceptiePageModel::sortOptionsValue() const {
  QVariantList out;
  for (const SortOption& option : sortOptions()) {
    // The rules' own sort value is cast to the enum that QML knows, so the enumerators of both
    // must keep equal numbers.
    out.append(QVariantMap{{QStringLiteral("value"),
                            QVariant::fromValue(static_cast<ReceptieView::SortBy>(option.value))},
                           {QStringLiteral("label"), option.label}});
  }
  return out;
}

// Counts what is left after the filter and the search, without the cancelled bookings that are
// still listed: five rows with one cancelled give 4.
int ReceptiePageModel::shownCounted() const {
  int counted = 0;
  for (int row = 0; row < view_.rowCount(); ++row) {
    if (!isCancelled(view_.bookingAt(row))) ++counted;
  }
  return counted;
}

QString ReceptiePageModel::counterText() const {
  // The first number follows the filter and the search, the second covers the whole loaded list.
  // The namespace is needed, as the bare name would mean this method.
  return receptie::counterText(shownCounted(), countedBookings(bookings_.records()));
}

QString ReceptiePageModel::counterSpokenText() const {
  return receptie::counterSpokenText(shownCounted(), countedBookings(bookings_.records()));
}

// Cancelled rows count here, unlike in the counter: what matters is whether the list has a row at
// all.
EmptyKind ReceptiePageModel::emptyKind() const {
  return receptie::emptyKind(view_.rowCount(), countedBookings(bookings_.records()),
                             view_.searchText());
}

ReceptiePageModel::Empty ReceptiePageModel::empty() const {
  // There is no default case, so a compiler that checks switches can point out a kind that was
  // added without a value for QML.
  switch (emptyKind()) {
    case EmptyKind::none:
      break;
    case EmptyKind::noBookings:
      return Empty::NoBookings;
    case EmptyKind::nothingFound:
      return Empty::NothingFound;
    case EmptyKind::nothingOpen:
      return Empty::NothingOpen;
  }
  return Empty::None;
}

QString ReceptiePageModel::emptyTitle() const {
  return emptyText(emptyKind()).title;
}

QString ReceptiePageModel::emptySubtitle() const {
  return emptyText(emptyKind()).subtitle;
}

void ReceptiePageModel::cycleKey(qint64 bookingId) {
  const BookingOverview* b = bookings_.find(bookingId);
  // The row may have gone or been cancelled since the screen was drawn; the tap is then dropped
  // silently.
  if (!b || !canTend(*b)) return;
  // The status the user saw travels with the new one, as the value the tap started from. If an
  // earlier tap is already laid over this row, that is the queued value, so a second tap continues
  // from it and not from the server's.
  const KeyStatus shown = b->receptionStatus.keyStatus;
  const KeyStatus next = nextKeyStatus(shown);
  tap(*b, api::booking::setKeyStatus{bookingId, next, shown}, QStringLiteral("Sleutel"),
      keyBadge(next).text);
}

void ReceptiePageModel::toggleLunch(qint64 bookingId) {
  toggleMeal(bookingId, Meal::lunch);
}

void ReceptiePageModel::toggleDinner(qint64 bookingId) {
  toggleMeal(bookingId, Meal::dinner);
}

void ReceptiePageModel::toggleMeal(qint64 bookingId, Meal meal) {
  const BookingOverview* b = bookings_.find(bookingId);
  if (!b || !canTend(*b)) return;
  const auto next = nextMealStatus(mealStatus(b->receptionStatus, meal));
  // Some states have no next one; a tap on such a badge does nothing.
  if (!next) return;
  const MealStatus shown = mealStatus(b->receptionStatus, meal);
  const QString value = mealStatusWord(*next);
  // The two calls are different types, so the choice of meal has to be made before the template is
  // called.
  if (meal == Meal::lunch) {
    tap(*b, api::booking::setLunchStatus{bookingId, *next, shown}, QStringLiteral("Lunch"), value);
  } else {
    tap(*b, api::booking::setDinnerStatus{bookingId, *next, shown}, QStringLiteral("Diner"), value);
  }
}

// Hands the call to the queue and leaves the row as it is: the new value appears through
// layOverQueued(), once the queue reports its change. The description joins the badge and the
// booking, for instance "Lunch · " followed by its monitor text.
template <class M>
void ReceptiePageModel::tap(const BookingOverview& b, M call, QString what, QString value) {
  // Location 0 stands for no known location.
  const std::int64_t locationId = location() && location()->id ? *location()->id : 0;
  app::AppGlobals::current().offlineActions().tap(
      locationId, std::move(call),
      what + QStringLiteral(" · ") + QString::fromStdString(b.booking.monitorText), value);
}

// Runs after each load and on each change of the queue. It sets the queued values again from
// scratch, so running it twice gives the same rows.
void ReceptiePageModel::layOverQueued() {
  const auto& queue = app::AppGlobals::current().offlineActions();
  const auto lay = [this](std::int64_t bookingId, const auto& change) {
    // The queue may hold taps for bookings that are not in the list now; those are passed over and
    // stay queued.
    const BookingOverview* b = bookings_.find(bookingId);
    if (!b) return;
    // The change is made on a copy, and patchById() puts it in the list and is told which roles
    // are affected.
    BookingOverview patched = *b;
    change(patched.receptionStatus);
    bookings_.patchById(std::move(patched), kReceptionRoles);
  };
  // Each of the three loops writes its own field, so a booking with a queued key tap and a queued
  // lunch tap shows both.
  for (const auto& call : queue.queued<api::booking::setKeyStatus>()) {
    lay(call.bookingId, [&](ReceptionStatus& s) { s.keyStatus = call.status; });
  }
  for (const auto& call : queue.queued<api::booking::setLunchStatus>()) {
    lay(call.bookingId, [&](ReceptionStatus& s) { s.lunchStatus = call.status; });
  }
  for (const auto& call : queue.queued<api::booking::setDinnerStatus>()) {
    lay(call.bookingId, [&](ReceptionStatus& s) { s.dinnerStatus = call.status; });
  }
  // Rows whose tap went out or was let go lose their mark.
  bookings_.rolesChangedEverywhere(kReceptionRoles);
}

void ReceptiePageModel::queuedAnswered(const QString& method, const boost::json::value& result) {
  const std::string name = method.toStdString();
  // The queue can carry actions of other kinds, whose answers have another form.
  if (name != kSetKey && name != kSetLunch && name != kSetDinner) return;
  try {
    // The status names its own booking, so the method's name is not needed to find the row. An
    // answer that cannot be decoded leaves the row as it was.
    applyStatus(decodeAs<ReceptionStatus>(result));
  } catch (const std::exception&) {
  }
}

// Handles an action the server refused because the value had changed meanwhile: the refusal
// carries the current value, and that one goes into the row.
void ReceptiePageModel::queuedSettled(const offline::QueuedAction& action) {
  if (action.method != kSetKey && action.method != kSetLunch && action.method != kSetDinner) {
    return;
  }
  // The colleague's value stands: the row shows it at once, the next reload confirms it.
  try {
    // Decoding the refusal and reading the booking's id can both throw; either way the row keeps
    // what it shows.
    const auto refusal = decodeAs<AppException>(action.refusal);
    const BookingOverview* b =
        bookings_.find(action.arguments.as_object().at("bookingId").as_int64());
    // A refusal without a conflict brings no value to show.
    if (!b || !refusal.conflict) return;
    BookingOverview patched = *b;
    // Wrapped as JSON, the value can go through the same decoder as the protocol's enums.
    const boost::json::value current(refusal.conflict->current);
    // Just the field of the refused tap is replaced. After a refused key tap, the lunch and dinner
    // statuses in the row stay as they are, including values laid over from the queue.
    if (action.method == kSetKey) {
      patched.receptionStatus.keyStatus = decodeAs<KeyStatus>(current);
    } else if (action.method == kSetLunch) {
      patched.receptionStatus.lunchStatus = decodeAs<MealStatus>(current);
    } else {
      patched.receptionStatus.dinnerStatus = decodeAs<MealStatus>(current);
    }
    bookings_.patchById(std::move(patched), kReceptionRoles);
  } catch (const std::exception&) {
  }
}

MealTimesDraft* ReceptiePageModel::editMealTimes(qint64 bookingId) {
  const BookingOverview* b = bookings_.find(bookingId);
  if (!b || !canTend(*b)) return nullptr;
  // The draft starts from a copy, so a reload during editing does not alter what the user sees in
  // the dialog.
  ReceptionStatus status = b->receptionStatus;
  // The id comes from the row that was found, as saveMealTimes() later sends the times to the
  // draft's booking id.
  status.bookingId = bookingId;
  return app::handedToQml(new MealTimesDraft(status));
}

void ReceptiePageModel::saveMealTimes(MealTimesDraft* draft) {
  // Checked again here, so that a call from QML with no draft, or with one that may not be saved,
  // sends nothing.
  if (!draft || !draft->canSave()) return;
  // Everything is taken now: the dialog and its draft may be gone before the answers.
  const std::int64_t bookingId = draft->bookingId();
  const MealTimesResult result = draft->result(app::todayAsUtc());
  // Everything is captured by value, because this can run after saveMealTimes() has returned, when
  // the lunch answer arrives.
  const auto sendDinner = [this, bookingId, result] {
    if (result.dinnerChanged) act(client().booking.setDinnerTime(bookingId, result.dinnerTime));
  };
  // Without a lunch change there is no answer to wait for. If dinner is unchanged too, nothing is
  // sent.
  if (!result.lunchChanged) {
    sendDinner();
    return;
  }
  // Dinner waits for the lunch answer because each answer replaces the row's whole reception
  // state: sent side by side, an answer from before the other change could arrive last and undo it
  // on screen. If lunch fails, the failure is announced and dinner is not sent.
  client::whenDone(
      client().booking.setLunchTime(bookingId, result.lunchTime), this,
      [this, sendDinner](ReceptionStatus status) {
        // The row shows the saved lunch time even if the dinner time fails next.
        applyStatus(status);
        sendDinner();
      },
      app::announceActionFailure);
}

// The model is the context of the callback, and the answer replaces the row's state in the same
// way as an answer from the queue.
void ReceptiePageModel::act(QFuture<ReceptionStatus> call) {
  client::whenDone(
      call, this, [this](ReceptionStatus status) { applyStatus(status); },
      app::announceActionFailure);
}

bool ReceptiePageModel::applyStatus(const ReceptionStatus& status) {
  const BookingOverview* b = bookings_.find(status.bookingId);
  if (!b) return false;  // a reload that finished first took the row away
  BookingOverview patched = *b;
  // The whole state is taken over, including who changed what and when, so the change lines are
  // renewed together with the badges.
  patched.receptionStatus = status;
  return bookings_.patchById(std::move(patched), kReceptionRoles);
}

}  // namespace dzr::receptie
