/*
 * Keeps the meal page of one location up to date for today. A load fetches the day's bookings, the
 * multi-day bookings and the quarter overview together. Their commit stores the raw answers, and
 * rebuild() then derives the sections, bars and row lists from them. Clearing the data takes the
 * same route, so what is derived follows from the stored answers.
 */
#include "maaltijd/maaltijd_page_model.hpp"

#include "common/local_date.hpp"

namespace dzr::maaltijd {
namespace {

// A row without an id gives bookingId 0.
std::vector<MaaltijdPageModel::BlockList::Role> blockRoles() {
  return {{"line", [](const BlockRow& row) { return QVariant(row.line); }},
          {"subtitle", [](const BlockRow& row) { return QVariant(row.subtitle); }},
          {"bookingId",
           [](const BlockRow& row) { return QVariant::fromValue<qint64>(row.id.value_or(0)); }}};
}

std::vector<MaaltijdPageModel::QuarterList::Role> quarterRoles() {
  return {{"count",
           [](const QuarterCount& count) { return QVariant::fromValue<qint64>(count.guests); }},
          {"timeText",
           [](const QuarterCount& count) { return QVariant(app::fmtTime(count.quarter)); }}};
}

std::optional<std::int64_t> idOfQuarter(const QuarterCount& count) {
  return quarterId(count);
}

}  // namespace

MaaltijdPageModel::MaaltijdPageModel(QObject* parent)
    : LocationBoundModel(QStringLiteral("Maaltijd"), parent),
      lunchQuarters_(quarterRoles(), idOfQuarter),
      dinnerQuarters_(quarterRoles(), idOfQuarter),
      zaalarrangementen_(blockRoles()),
      diets_(blockRoles()),
      cakes_(blockRoles()),
      importChanges_(app::ImportScreen::Maaltijd, [this](std::int64_t id) {
        // Searches the bookings stored at the moment of the call; an id that is not among them
        // gives an empty title.
        for (const BookingOverview& row : bookings_) {
          if (row.booking.id == id) return app::importBookingTitle(row);
        }
        return QString();
      }) {
  // The base also emits this as soon as a location is picked, before its load, so the week can
  // move ahead of today's rows. A location that leaves Saturday unset counts as open.
  connect(this, &LocationBoundModel::locationChanged, this, [this] {
    const std::optional<Location>& shown = location();
    week_.setLocation(shown ? shown->id : std::nullopt,
                      shown ? shown->openOnSaturday.value_or(true) : true);
  });
  // Without a page name the base neither keeps loads nor retries, so it is set before start() can
  // run.
  keepOffline(QStringLiteral("maaltijd"));
  // The week tab follows the page back to live data.
  connect(this, &LocationBoundModel::offlineChanged, this, [this] {
    // The signal also comes while still offline, for instance when only the banner text changes,
    // hence the test.
    if (!offline()) week_.refresh();
  });
  rebuild();
}

QFuture<MaaltijdPageModel::Commit> MaaltijdPageModel::fetch(const Location& location) {
  const auto id = *location.id;
  const DateTime day = app::todayAsUtc();
  auto& booking = client().booking;
  // The lambdas may capture id and day by reference because cached() calls them before it returns,
  // if at all.
  QFuture<Commit> all = commitAll(
      {cached(
           "bookings", [&] { return booking.forLocationAndDay(id, day); },
           [this](std::vector<BookingOverview> rows) { bookings_ = std::move(rows); }),
       cached(
           "multiDay", [&] { return booking.multiDayBookingsFor(id, day); },
           [this](std::vector<MultiDayBooking> rows) { multiDayBookings_ = std::move(rows); }),
       cached(
           "quarters", [&] { return booking.lunchQuarterOverviewFor(id, day); },
           [this](LunchQuarterOverview overview) { overview_ = std::move(overview); }),
       restoringFromCache() ? nothingToFetch() : importChanges_.fetch(client(), id, day)});
  // The blocks are worked out once, after all three are stored.
  return all.then([this](Commit storeAll) -> Commit {
    // storeAll goes first: rebuild() reads the members it fills.
    return [this, storeAll = std::move(storeAll)] {
      storeAll();
      rebuild();
    };
  });
}

void MaaltijdPageModel::clearData() {
  bookings_.clear();
  multiDayBookings_.clear();
  overview_.reset();
  importChanges_.clear();
  rebuild();
}

void MaaltijdPageModel::rebuild() {
  const TodayGroups groups = todayGroups(bookings_);
  sections_ = todaySections(groups, multiDayBookings_, overview_);
  // A silent reload keeps every row that stays, so the cards keep their place while guests
  // come in; the lists are in time or server order, which replaceInOrder keeps.
  quarterBars_.show(overview_);
  doorzitters_.show(multiDayBookings_);
  lunchQuarters_.replaceInOrder(quarterCounts(groups.lunch, Meal::lunch));
  dinnerQuarters_.replaceInOrder(quarterCounts(groups.dinner, Meal::dinner));
  zaalarrangementen_.replaceInOrder(blockRows(groups.zaalarrangementen, zaalarrangementLine));
  diets_.replaceInOrder(blockRows(groups.diets, dietLine));
  cakes_.replaceInOrder(blockRows(groups.cakes, cakeLine));
  // Emitted last, so that listeners find every list already renewed.
  Q_EMIT todayChanged();
}

}  // namespace dzr::maaltijd
