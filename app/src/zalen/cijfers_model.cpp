/*
 * Loads the cleaning and setup figures of a location and offers them to a chart and to lists per
 * day, room and person. A load starts one call for the chart and, when the chosen period is valid,
 * a second for the room and person lists; the callback of each call stores its own part. The
 * chart's numbers are computed from chart_ on every read, so figuresChanged has to follow each
 * change of it. Picked days go through choosePeriod, which stores the period and decides whether
 * to reload. A separate small class answers whether the user's rights offer these figures at a
 * location.
 */
#include "zalen/cijfers_model.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <utility>

#include "app/app_globals.hpp"
#include "common/date_choice.hpp"
#include "common/local_date.hpp"

namespace dzr::zalen {

namespace {

// A missing median becomes an invalid QVariant, which QML sees as undefined, so that day is not
// mistaken for one with a median of 0 minutes.
QVariant minutesValue(std::optional<double> minutes) {
  return minutes ? QVariant(*minutes) : QVariant();
}

// std::int64_t is long on some platforms and qint64 is long long; naming the type keeps the stored
// one the same everywhere.
QVariant count(std::int64_t n) {
  return QVariant::fromValue<qint64>(n);
}

/// A person's row id: the user's id, or their name for work without one.
std::optional<std::int64_t> personId(const PersonRoomStats& p) {
  if (p.userId) return p.userId;
  // The shift drops one bit so that the hash fits a signed number, and the minus one keeps a hash
  // of 0 from becoming id 0. The results run from -1 downwards, apart from user ids that are zero
  // or higher.
  return -static_cast<std::int64_t>(std::hash<std::string>{}(p.userName) >> 1) - 1;
}

}  // namespace

CijfersModel::CijfersModel(QObject* parent)
    : LocationBoundModel(QStringLiteral("de cijfers"), parent),
      days_(
          {
              {"label", [](const DayFigures& d) { return chartDayLabel(d.day); }},
              {"cleanText", [](const DayFigures& d) { return minutesText(d.cleanMedianMinutes); }},
              {"setupText", [](const DayFigures& d) { return minutesText(d.setupMedianMinutes); }},
              {"late", [](const DayFigures& d) { return count(d.lateSetups); }},
          },
          [](const DayFigures& d) {
            // The row id is the number of days since 1 January 1970, so a day keeps its id when
            // the chart's window moves on.
            return std::optional<std::int64_t>(
                std::chrono::floor<std::chrono::days>(d.day).time_since_epoch().count());
          }),
      rooms_({
          {"room", [](const RoomFigures& r) { return QString::fromStdString(r.room); }},
          {"cleanings", [](const RoomFigures& r) { return count(r.cleanings); }},
          {"setups", [](const RoomFigures& r) { return count(r.setups); }},
          {"cleanMedian", [](const RoomFigures& r) { return minutesText(r.cleanMedianMinutes); }},
          {"setupMedian", [](const RoomFigures& r) { return minutesText(r.setupMedianMinutes); }},
          {"lateSetups", [](const RoomFigures& r) { return count(r.lateSetups); }},
          {"notReady", [](const RoomFigures& r) { return count(r.notReadyAtStart); }},
          {"inspections", [](const RoomFigures& r) { return count(r.inspections); }},
          {"refused", [](const RoomFigures& r) { return count(r.inspectionsRefused); }},
      }),
      people_(
          {
              {"name", [](const PersonRoomStats& p) { return QString::fromStdString(p.userName); }},
              {"cleanings", [](const PersonRoomStats& p) { return count(p.cleanings); }},
              {"setups", [](const PersonRoomStats& p) { return count(p.setups); }},
              {"cleanMedian",
               [](const PersonRoomStats& p) { return minutesText(p.cleanMedianMinutes); }},
              {"setupMedian",
               [](const PersonRoomStats& p) { return minutesText(p.setupMedianMinutes); }},
          },
          personId) {
  // Both ends count, hence the minus one: with 14 days and today 14 March, the period starts on 1
  // March.
  to_ = today();
  from_ = to_.addDays(-(kChartDays - 1));
  // Until a period is chosen it is the last 14 days, and those move on with the date.
  connect(&clock_, &app::MinuteClock::minuteBegan, this, [this] {
    // The clock calls this every minute; comparing to_ with today lets it pass only when the date
    // has changed. Nothing is fetched here.
    if (periodChosen_ || to_ == today()) return;
    to_ = today();
    from_ = to_.addDays(-(kChartDays - 1));
    Q_EMIT periodChanged();
  });
}

QDate CijfersModel::today() const {
  return app::calendarDate(clock_.now());
}

// Today is read again on each load, so the chart's window moves on even while a chosen period
// stands still. The location must have an id, as it is dereferenced without a test.
QFuture<CijfersModel::Commit> CijfersModel::fetch(const Location& location) {
  const std::int64_t id = *location.id;
  const QDate last = today();
  const QDate first = last.addDays(-(kChartDays - 1));
  const auto [chartFrom, chartTo] = periodRange(first, last);
  QList<QFuture<Commit>> calls{
      commitWith(client().roomStats.forLocationAndRange(id, chartFrom, chartTo),
                 [this, chartFrom](const RoomStats& stats) {
                   // chartFrom is captured so that the days are laid out from the date that was
                   // asked for, even when midnight passes before the answer arrives.
                   chart_ = dailyFigures(stats, chartFrom, kChartDays);
                   days_.replaceInOrder(chart_);
                   Q_EMIT figuresChanged();
                 }),
  };
  if (periodProblem(from_, to_).isEmpty()) {
    const auto [from, to] = periodRange(from_, to_);
    calls.append(commitWith(client().roomStats.forLocationAndRange(id, from, to),
                            [this](const RoomStats& stats) {
                              // The people come ready-made in the answer; the rooms have to be
                              // gathered from its rows per room and day.
                              rooms_.replaceInOrder(roomFigures(stats));
                              people_.replaceInOrder(stats.people);
                            }));
  }
  return commitAll(calls);
}

void CijfersModel::clearData() {
  // The chart is emptied before the signal, so whoever reads it on figuresChanged finds no old
  // days. The period and periodChosen_ are left alone and outlive a clear.
  chart_.clear();
  days_.replaceInOrder({});
  rooms_.replaceInOrder({});
  people_.replaceInOrder({});
  Q_EMIT figuresChanged();
}

// Text that is not an ISO date gives an invalid QDate, which choosePeriod ignores.
void CijfersModel::pickFrom(const QString& iso) {
  choosePeriod(QDate::fromString(iso, Qt::ISODate), to_);
}

void CijfersModel::pickTo(const QString& iso) {
  choosePeriod(from_, QDate::fromString(iso, Qt::ISODate));
}

void CijfersModel::choosePeriod(QDate from, QDate to) {
  // Picking the day already shown stops here, before periodChosen_ is set, so the period goes on
  // following today.
  if (!from.isValid() || !to.isValid() || (from == from_ && to == to_)) return;
  from_ = from;
  to_ = to;
  periodChosen_ = true;
  Q_EMIT periodChanged();
  // A period that cannot be asked for is stored all the same, because periodProblem needs it to
  // tell the user why. Only the reload is held back: from 20 March to 10 March shows the message
  // and sends nothing.
  if (periodProblem(from_, to_).isEmpty()) reload();
}

QVariantList CijfersModel::chartDaysValue() const {
  QVariantList out;
  for (const DayFigures& d : chart_) {
    out.append(QVariantMap{
        {QStringLiteral("label"), chartDayLabel(d.day)},
        {QStringLiteral("clean"), minutesValue(d.cleanMedianMinutes)},
        {QStringLiteral("setup"), minutesValue(d.setupMedianMinutes)},
        {QStringLiteral("late"), count(d.lateSetups)},
        {QStringLiteral("cleanText"), minutesText(d.cleanMedianMinutes)},
        {QStringLiteral("setupText"), minutesText(d.setupMedianMinutes)},
    });
  }
  return out;
}

// Adding 1 before rounding up keeps the highest point off the top edge: 29 gives 30, but 30 gives
// 45. A chart without medians gets 15.
double CijfersModel::chartMaxMinutes() const {
  double top = 0;
  for (const DayFigures& d : chart_) {
    top = std::max({top, d.cleanMedianMinutes.value_or(0), d.setupMedianMinutes.value_or(0)});
  }
  // Up to the next multiple of 15 minutes, with a little room above the highest point.
  return std::max(15.0, std::ceil((top + 1) / 15) * 15);
}

// The axis ends one above the highest count and never below 4: a top of 0 to 3 gives 4, a top of 7
// gives 8.
int CijfersModel::chartMaxLate() const {
  std::int64_t top = 0;
  for (const DayFigures& d : chart_) top = std::max(top, d.lateSetups);
  return static_cast<int>(std::max<std::int64_t>(top + 1, 4));
}

QString CijfersModel::fromText() const {
  return app::fmtFullDate(app::dayAsUtc(from_));
}
QString CijfersModel::toText() const {
  return app::fmtFullDate(app::dayAsUtc(to_));
}
QString CijfersModel::firstDate() const {
  return today().addDays(-app::kDateWindowDays).toString(Qt::ISODate);
}
QString CijfersModel::lastDate() const {
  return today().toString(Qt::ISODate);
}

// offered() reads the rights afresh on each call, so a change of access only has to be passed on
// as a signal.
CijfersAccess::CijfersAccess(QObject* parent) : QObject(parent) {
  connect(&app::AppGlobals::current(), &app::AppGlobals::currentAccessChanged, this,
          &CijfersAccess::offeredChanged);
}

void CijfersAccess::setLocationId(const QVariant& id) {
  if (id == locationId_) return;
  locationId_ = id;
  Q_EMIT offeredChanged();
}

bool CijfersAccess::offered() const {
  // An unset or null id must become "no location". toLongLong would turn it into 0, which would
  // then be looked up as a real id. Without a location, only rights that are not tied to one can
  // still offer the tab.
  const std::optional<std::int64_t> id = locationId_.isValid() && !locationId_.isNull()
                                             ? std::optional<std::int64_t>(locationId_.toLongLong())
                                             : std::nullopt;
  return holdsAnyAt(app::AppGlobals::current().currentAccess(), id, kFigureKeys);
}

}  // namespace dzr::zalen
