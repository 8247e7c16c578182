#include "maaltijd/maaltijd_page_model.hpp"

#include "common/local_date.hpp"
#include "maaltijd/meal_displays.hpp"

namespace dzr::maaltijd {
namespace {

using Line = QString (*)(const BookingOverview&);

/// A list block's rows: the block's own line over the shared subtitle.
std::vector<MaaltijdPageModel::BlockList::Role> blockRoles(Line line) {
  return {
      {"line", [line](const BookingOverview& booking) { return QVariant(line(booking)); }},
      {"subtitle", [](const BookingOverview& booking) { return QVariant(listSubtitle(booking)); }}};
}

std::optional<std::int64_t> bookingId(const BookingOverview& booking) {
  return booking.booking.id;
}

QVariantList quartersValue(const std::vector<QuarterCount>& counts) {
  QVariantList tiles;
  for (const QuarterCount& count : counts) {
    tiles.append(QVariantMap{{QStringLiteral("count"), QVariant::fromValue<qint64>(count.guests)},
                             {QStringLiteral("timeText"), app::fmtTime(count.quarter)}});
  }
  return tiles;
}

}  // namespace

MaaltijdPageModel::MaaltijdPageModel(QObject* parent)
    : LocationBoundModel(QStringLiteral("Maaltijd"), parent),
      zaalarrangementen_(blockRoles(zaalarrangementLine), bookingId),
      diets_(blockRoles(dietLine), bookingId),
      cakes_(blockRoles(cakeLine), bookingId) {
  connect(this, &LocationBoundModel::locationChanged, this, [this] {
    const std::optional<Location>& shown = location();
    week_.setLocation(shown ? shown->id : std::nullopt,
                      shown ? shown->openOnSaturday.value_or(true) : true);
  });
  rebuild();
}

QFuture<MaaltijdPageModel::Commit> MaaltijdPageModel::fetch(const Location& location) {
  const auto id = *location.id;
  const DateTime day = app::todayAsUtc();
  auto& booking = client().booking;
  QFuture<Commit> all = commitAll(
      {commitWith(booking.forLocationAndDay(id, day),
                  [this](std::vector<BookingOverview> rows) { bookings_ = std::move(rows); }),
       commitWith(
           booking.multiDayBookingsFor(id, day),
           [this](std::vector<MultiDayBooking> rows) { multiDayBookings_ = std::move(rows); }),
       commitWith(booking.lunchQuarterOverviewFor(id, day),
                  [this](LunchQuarterOverview overview) { overview_ = std::move(overview); })});
  // The blocks are worked out once, after all three are stored.
  return all.then([this](Commit storeAll) -> Commit {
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
  rebuild();
}

void MaaltijdPageModel::rebuild() {
  const TodayGroups groups = todayGroups(bookings_);
  sections_ = todaySections(groups, multiDayBookings_, overview_);
  quarterBars_ = quarterBarsValue(overview_);
  doorzitters_ = doorzittersValue(multiDayBookings_);
  lunchQuarters_ = quartersValue(quarterCounts(groups.lunch, Meal::lunch));
  dinnerQuarters_ = quartersValue(quarterCounts(groups.dinner, Meal::dinner));
  zaalarrangementen_.reset(groups.zaalarrangementen);
  diets_.reset(groups.diets);
  cakes_.reset(groups.cakes);
  Q_EMIT todayChanged();
}

}  // namespace dzr::maaltijd
