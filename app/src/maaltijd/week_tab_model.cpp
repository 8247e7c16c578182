#include "maaltijd/week_tab_model.hpp"

#include <QVariantMap>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "dzr/client/future.hpp"
#include "maaltijd/meal_displays.hpp"
#include "maaltijd/week_rules.hpp"

namespace dzr::maaltijd {
namespace {

using Days = std::chrono::days;

QString stateName(RunState state) {
  switch (state) {
    case RunState::finished:
      return QStringLiteral("finished");
    case RunState::notStarted:
      return QStringLiteral("notStarted");
    case RunState::running:
      return QStringLiteral("running");
  }
  return {};
}

}  // namespace

WeekTabModel::WeekTabModel(QObject* parent)
    : PageViewModel(QStringLiteral("de week"), parent),
      weekStart_(mondayOf(app::todayAsUtc())),
      pickerMonth_(monthOf(weekStart_)) {}

void WeekTabModel::setLocation(std::optional<std::int64_t> locationId, bool openOnSaturday) {
  const bool otherLocation = locationId != locationId_;
  const bool otherSaturday = openOnSaturday != openOnSaturday_;
  locationId_ = locationId;
  openOnSaturday_ = openOnSaturday;
  if (otherLocation && started_) {
    load(false);
  } else if (otherSaturday) {
    rebuild();
  }
}

void WeekTabModel::start() {
  if (started_) return;
  started_ = true;
  load(false);
}

void WeekTabModel::refresh() {
  if (started_) load(true);
}

void WeekTabModel::changeWeek(int step) {
  weekStart_ += Days{7 * step};
  Q_EMIT pickerChanged();
  load(false);
}

void WeekTabModel::chooseDay(DateTime day) {
  weekStart_ = mondayOf(app::localDayAsUtc(day));
  Q_EMIT pickerChanged();
  load(false);
}

void WeekTabModel::openPicker() {
  pickerMonth_ = monthOf(weekStart_);
  Q_EMIT pickerChanged();
}

void WeekTabModel::movePickerMonth(int step) {
  pickerMonth_ += std::chrono::months{step};
  Q_EMIT pickerChanged();
}

void WeekTabModel::choosePickerRow(int row) {
  const std::vector<DateTime> mondays = pickerMondays(pickerMonth_);
  if (row < 0 || row >= static_cast<int>(mondays.size())) return;
  chooseDay(mondays[static_cast<std::size_t>(row)]);
}

void WeekTabModel::chooseToday() {
  chooseDay(app::nowAsUtc());
}

void WeekTabModel::load(bool silent) {
  if (!locationId_) {
    overview_.reset();
    doorzitters_.clear();
    rebuild();
    endLoad();
    return;
  }
  const std::int64_t locationId = *locationId_;
  const DateTime weekStart = weekStart_;
  auto& booking = app::AppGlobals::current().client().booking;
  // Both answers are stored only while they are still of the shown week and location: an
  // answer that comes in after the user moved on is dropped.
  const QFuture<Commit> all = commitAll(
      {commitWith(booking.weekOverviewFor(locationId, weekStart),
                  [this](WeekOverview overview) { overview_ = std::move(overview); }),
       commitWith(booking.multiDayBookingsForWeek(locationId, weekStart),
                  [this](std::vector<WeekDoorzitter> rows) { doorzitters_ = std::move(rows); })});
  if (!silent) beginVisibleLoad();
  client::whenDone(
      all, this,
      [this, locationId, weekStart](const Commit& storeAll) {
        if (locationId_ != locationId || weekStart_ != weekStart) return;
        storeAll();
        rebuild();
        endLoad();
      },
      [this, silent, locationId, weekStart](const std::exception_ptr& error) {
        if (locationId_ != locationId || weekStart_ != weekStart) return;
        loadFailed(error, silent);
      });
}

void WeekTabModel::rebuild() {
  const DateTime today = app::todayAsUtc();
  days_.clear();
  doorzitterRows_.clear();
  if (overview_) {
    for (const WeekDayOverview& day : overview_->days) {
      days_.append(
          QVariantMap{{QStringLiteral("label"), dayTileLabel(day, today)},
                      {QStringLiteral("lunchCount"), QVariant::fromValue<qint64>(day.lunchCount)},
                      {QStringLiteral("dinnerCount"), QVariant::fromValue<qint64>(day.dinnerCount)},
                      {QStringLiteral("open"), day.open},
                      {QStringLiteral("today"), std::chrono::floor<Days>(day.date) == today}});
    }
    for (const WeekDoorzitter& run : doorzitters_) {
      const DoorzitterProgress progress = doorzitterProgress(run, today, openOnSaturday_);
      doorzitterRows_.append(
          QVariantMap{{QStringLiteral("monitorText"), QString::fromStdString(run.monitorText)},
                      {QStringLiteral("subtitle"), doorzitterSubtitle(run)},
                      {QStringLiteral("badge"), progress.badge},
                      {QStringLiteral("state"), stateName(progress.state)},
                      {QStringLiteral("dayIndex"), QVariant::fromValue<qint64>(progress.dayIndex)},
                      {QStringLiteral("totalDays"), QVariant::fromValue<qint64>(run.totalDays)},
                      {QStringLiteral("marks"), dayBandValue(progress.dayIndex, run.totalDays)}});
    }
  }
  Q_EMIT weekChanged();
}

QString WeekTabModel::title() const {
  return overview_ ? weekTitle(*overview_) : QString();
}

QString WeekTabModel::rangeLabel() const {
  return overview_ ? maaltijd::rangeLabel(*overview_) : QString();
}

QString WeekTabModel::pickerTitle() const {
  return monthTitle(pickerMonth_);
}

QVariantList WeekTabModel::pickerRows() const {
  const auto today = std::chrono::floor<Days>(app::todayAsUtc());
  QVariantList rows;
  for (const DateTime monday : pickerMondays(pickerMonth_)) {
    QVariantList cells;
    for (int i = 0; i < 7; ++i) {
      const std::chrono::sys_days date = std::chrono::floor<Days>(monday) + Days{i};
      const std::chrono::year_month_day ymd{date};
      cells.append(
          QVariantMap{{QStringLiteral("day"), static_cast<unsigned>(ymd.day())},
                      {QStringLiteral("inMonth"), ymd.year() / ymd.month() == pickerMonth_},
                      {QStringLiteral("today"), date == today}});
    }
    rows.append(QVariantMap{{QStringLiteral("marked"), monday == weekStart_},
                            {QStringLiteral("days"), cells}});
  }
  return rows;
}

}  // namespace dzr::maaltijd
