#include "receptie/receptie_page_model.hpp"

#include <QColor>

#include "common/local_date.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"

namespace dzr::receptie {

namespace {

using Bookings = app::RecordListModel<BookingOverview>;

std::optional<Bookings::Id> idOf(const BookingOverview& b) {
  return b.booking.id;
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

ReceptiePageModel::ReceptiePageModel(QObject* parent)
    : LocationBoundModel(QStringLiteral("Receptie"), parent),
      bookings_(
          {
              {"bookingId",
               [](const BookingOverview& b) {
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
                 return canTend(b) ? keySpokenText(b.receptionStatus.keyStatus)
                                   : cancelledBadge().text;
               }},
              {role::lunchShown,
               [this](const BookingOverview& b) {
                 return mealBadge(b, Meal::lunch, clock_.now()).has_value();
               }},
              {role::lunchText,
               [this](const BookingOverview& b) {
                 return mealBadge(b, Meal::lunch, clock_.now()).value_or(Badge{}).text;
               }},
              {role::lunchColor,
               [this](const BookingOverview& b) {
                 return colorOf(mealBadge(b, Meal::lunch, clock_.now()).value_or(Badge{}).tone);
               }},
              {role::lunchSpokenText,
               [this](const BookingOverview& b) {
                 const auto badge = mealBadge(b, Meal::lunch, clock_.now());
                 return badge ? mealSpokenText(Meal::lunch, *badge, b.receptionStatus.lunchStatus)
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
                 return badge ? mealSpokenText(Meal::dinner, *badge, b.receptionStatus.dinnerStatus)
                              : QString();
               }},
              // Who set the badge's state, and when; nothing on a cancelled booking.
              {role::keyChangeText,
               [](const BookingOverview& b) {
                 return canTend(b) ? keyChangeText(b.receptionStatus) : QString();
               }},
              {role::lunchChangeText,
               [](const BookingOverview& b) {
                 return canTend(b) ? mealChangeText(b.receptionStatus, Meal::lunch) : QString();
               }},
              {role::dinnerChangeText,
               [](const BookingOverview& b) {
                 return canTend(b) ? mealChangeText(b.receptionStatus, Meal::dinner) : QString();
               }},
          },
          idOf),
      view_(bookings_),
      importChanges_(app::ImportScreen::Receptie, [this](std::int64_t id) {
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
  connect(&clock_, &app::MinuteClock::minuteBegan, this,
          [this] { bookings_.rolesChangedEverywhere(kClockRoles); });
}

QFuture<ReceptiePageModel::Commit> ReceptiePageModel::fetch(const Location& location) {
  const DateTime day = app::todayAsUtc();
  auto& booking = client().booking;
  const std::int64_t id = *location.id;
  return commitAll({
      cached(
          "bookings", [&] { return booking.forLocationAndDay(id, day); },
          [this](std::vector<BookingOverview> rows) { showBookings(std::move(rows)); }),
      cached(
          "multiDay", [&] { return booking.multiDayBookingsFor(id, day); },
          [this](std::vector<MultiDayBooking> rows) {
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
    out.append(QVariantMap{{QStringLiteral("value"),
                            QVariant::fromValue(static_cast<ReceptieView::SortBy>(option.value))},
                           {QStringLiteral("label"), option.label}});
  }
  return out;
}

int ReceptiePageModel::shownCounted() const {
  int counted = 0;
  for (int row = 0; row < view_.rowCount(); ++row) {
    if (!isCancelled(view_.bookingAt(row))) ++counted;
  }
  return counted;
}

QString ReceptiePageModel::counterText() const {
  return receptie::counterText(shownCounted(), countedBookings(bookings_.records()));
}

QString ReceptiePageModel::counterSpokenText() const {
  return receptie::counterSpokenText(shownCounted(), countedBookings(bookings_.records()));
}

EmptyKind ReceptiePageModel::emptyKind() const {
  return receptie::emptyKind(view_.rowCount(), countedBookings(bookings_.records()),
                             view_.searchText());
}

ReceptiePageModel::Empty ReceptiePageModel::empty() const {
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
  if (!b || !canTend(*b)) return;
  act(client().booking.setKeyStatus(bookingId, nextKeyStatus(b->receptionStatus.keyStatus)));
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
  if (!next) return;
  act(meal == Meal::lunch ? client().booking.setLunchStatus(bookingId, *next)
                          : client().booking.setDinnerStatus(bookingId, *next));
}

MealTimesDraft* ReceptiePageModel::editMealTimes(qint64 bookingId) {
  const BookingOverview* b = bookings_.find(bookingId);
  if (!b || !canTend(*b)) return nullptr;
  ReceptionStatus status = b->receptionStatus;
  status.bookingId = bookingId;
  return app::handedToQml(new MealTimesDraft(status));
}

void ReceptiePageModel::saveMealTimes(MealTimesDraft* draft) {
  if (!draft || !draft->canSave()) return;
  // Everything is taken now: the dialog and its draft may be gone before the answers.
  const std::int64_t bookingId = draft->bookingId();
  const MealTimesResult result = draft->result(app::todayAsUtc());
  const auto sendDinner = [this, bookingId, result] {
    if (result.dinnerChanged) act(client().booking.setDinnerTime(bookingId, result.dinnerTime));
  };
  if (!result.lunchChanged) {
    sendDinner();
    return;
  }
  client::whenDone(
      client().booking.setLunchTime(bookingId, result.lunchTime), this,
      [this, sendDinner](ReceptionStatus status) {
        // The row shows the saved lunch time even if the dinner time fails next.
        applyStatus(status);
        sendDinner();
      },
      app::announceActionFailure);
}

void ReceptiePageModel::act(QFuture<ReceptionStatus> call) {
  client::whenDone(
      call, this, [this](ReceptionStatus status) { applyStatus(status); },
      app::announceActionFailure);
}

bool ReceptiePageModel::applyStatus(const ReceptionStatus& status) {
  const BookingOverview* b = bookings_.find(status.bookingId);
  if (!b) return false;  // a reload that finished first took the row away
  BookingOverview patched = *b;
  patched.receptionStatus = status;
  return bookings_.patchById(std::move(patched), kReceptionRoles);
}

}  // namespace dzr::receptie
