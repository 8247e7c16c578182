/*
 * Keeps the shown week of a location and the month its picker shows, and turns both into list rows
 * for QML. The Monday in weekStart_ steers it: changeWeek and chooseDay move it, rebuild the
 * picker and call load. load asks for the overview and the doorzitters together, stores them if
 * location and week are still the shown ones, and lets rebuild work out the rows; when the server
 * is unreachable it falls back on the cached week. setLocation and refresh load nothing until
 * start has run.
 */
#include "maaltijd/week_tab_model.hpp"

#include <QVariantMap>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "dzr/client/future.hpp"
#include "location/location_bound_model.hpp"
#include "maaltijd/meal_displays.hpp"
#include "offline/page_cache.hpp"

namespace dzr::maaltijd {
namespace {

using Days = std::chrono::days;
namespace json = boost::json;

/// The week tab keeps its last week offline, beside the page's own load.
const QString kCachePage = QStringLiteral("maaltijdweek");

// Empty while there is no signed-in user or the user has no id; storing and showing a cached week
// are then both skipped.
std::optional<offline::PageCache> userCache() {
  const auto& user = app::AppGlobals::current().currentUser();
  if (!user || !user->id) return std::nullopt;
  return offline::PageCache::ofUser(*user->id);
}

// Names qint64 outright because std::int64_t is a different C++ type on some platforms (long
// against long long), and QVariant tells the two apart.
QVariant count(std::int64_t value) {
  return QVariant::fromValue<qint64>(value);
}

// The role names are what the QML delegates bind to, so a rename here must be made there too.
std::vector<WeekTabModel::DayList::Role> dayRoles() {
  return {{"label", [](const DayTile& day) { return QVariant(day.label); }},
          {"lunchCount", [](const DayTile& day) { return count(day.lunchCount); }},
          {"dinnerCount", [](const DayTile& day) { return count(day.dinnerCount); }},
          {"open", [](const DayTile& day) { return QVariant(day.open); }},
          {"today", [](const DayTile& day) { return QVariant(day.today); }}};
}

// Flattens the nested progress and tone of a row into roles of their own, so that a delegate needs
// no knowledge of those structs.
std::vector<WeekTabModel::DoorzitterList::Role> doorzitterRoles() {
  using Row = WeekDoorzitterRow;
  return {{"monitorText", [](const Row& row) { return QVariant(row.monitorText); }},
          {"subtitle", [](const Row& row) { return QVariant(row.subtitle); }},
          {"badge", [](const Row& row) { return QVariant(row.progress.badge); }},
          {"tone", [](const Row& row) { return QVariant(row.tone.tone); }},
          {"accented", [](const Row& row) { return QVariant(row.tone.accented); }},
          {"dayIndex", [](const Row& row) { return count(row.progress.dayIndex); }},
          {"totalDays", [](const Row& row) { return count(row.totalDays); }},
          {"marks", [](const Row& row) { return QVariant(marksValue(row.marks)); }}};
}

std::vector<WeekTabModel::PickerList::Role> pickerRoles() {
  return {{"weekText", [](const PickerWeek& week) { return QVariant(week.text); }},
          {"marked", [](const PickerWeek& week) { return QVariant(week.marked); }},
          {"days", [](const PickerWeek& week) {
             // The days of a week go out as one list of maps under a single role; the keys day,
             // inMonth and today are read by name in QML.
             QVariantList cells;
             for (const PickerDay& day : week.days) {
               cells.append(QVariantMap{{QStringLiteral("day"), day.day},
                                        {QStringLiteral("inMonth"), day.inMonth},
                                        {QStringLiteral("today"), day.today}});
             }
             return QVariant(cells);
           }}};
}

}  // namespace

// Members are initialised in the order the class declares them: weekStart_ must stay declared
// before pickerMonth_, which is worked out from it. Only the picker is filled here; the week
// itself waits for a load.
WeekTabModel::WeekTabModel(QObject* parent)
    : PageViewModel(QStringLiteral("de week"), parent),
      weekStart_(mondayOf(app::todayAsUtc())),
      pickerMonth_(monthOf(weekStart_)),
      days_(dayRoles()),
      doorzitterRows_(doorzitterRoles()),
      pickerRows_(pickerRoles()) {
  rebuildPicker();
}

void WeekTabModel::setLocation(std::optional<std::int64_t> locationId, bool openOnSaturday) {
  // Both comparisons are made before the fields are overwritten, and the fields are set before
  // load, which reads them.
  const bool otherLocation = locationId != locationId_;
  const bool otherSaturday = openOnSaturday != openOnSaturday_;
  locationId_ = locationId;
  openOnSaturday_ = openOnSaturday;
  // A load ends in rebuild, which applies the new Saturday rule as well. When only that rule
  // changed, the stored answers still hold and the rows are worked out again without a call.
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
  // Whole weeks keep weekStart_ on a Monday: step 1 from Monday 15 December gives Monday 22
  // December. The picker's month stays where it is; only the marked row can change.
  weekStart_ += Days{7 * step};
  rebuildPicker();
  load(false);
}

void WeekTabModel::chooseDay(DateTime day) {
  weekStart_ = mondayOf(app::localDayAsUtc(day));
  rebuildPicker();
  load(false);
}

void WeekTabModel::openPicker() {
  // The month is that of the week's Monday, so the week from 29 December 2025 to 4 January 2026
  // opens on December.
  pickerMonth_ = monthOf(weekStart_);
  rebuildPicker();
}

void WeekTabModel::movePickerMonth(int step) {
  // Month arithmetic carries into the year: one step on from December 2025 is January 2026.
  pickerMonth_ += std::chrono::months{step};
  rebuildPicker();
}

void WeekTabModel::choosePickerRow(int row) {
  // Works the Mondays out again from the picker's month, so the row number must come from the list
  // as now shown. December 2025 has Mondays 1, 8, 15, 22 and 29: row 2 chooses the 15th, and row 5
  // is ignored.
  const std::vector<DateTime> mondays = pickerMondays(pickerMonth_);
  if (row < 0 || row >= static_cast<int>(mondays.size())) return;
  chooseDay(mondays[static_cast<std::size_t>(row)]);
}

void WeekTabModel::chooseToday() {
  chooseDay(app::nowAsUtc());
}

void WeekTabModel::load(bool silent) {
  // Without a location the stored week is emptied. endLoad is called here because requests still
  // under way for the earlier location will fail their check below and return before their own
  // endLoad.
  if (!locationId_) {
    overview_.reset();
    doorzitters_.clear();
    rebuild();
    endLoad();
    return;
  }
  // Copies of what was asked for, since the members may change before the answer arrives.
  const std::int64_t locationId = *locationId_;
  const DateTime weekStart = weekStart_;
  auto& booking = app::AppGlobals::current().client().booking;
  // Both answers are stored only while they are still of the shown week and location: an
  // answer that comes in after the user moved on is dropped.
  const std::string week = location::ofDay("week", weekStart);
  const QFuture<Commit> all = commitAll(
      {commitWith(booking.weekOverviewFor(locationId, weekStart),
                  [this](WeekOverview overview) { overview_ = std::move(overview); }),
       commitWith(booking.multiDayBookingsForWeek(locationId, weekStart),
                  [this](std::vector<WeekDoorzitter> rows) { doorzitters_ = std::move(rows); })});
  if (!silent) beginVisibleLoad();
  client::whenDone(
      all, this,
      [this, locationId, weekStart, week](const Commit& storeAll) {
        // If the user steps from 15 to 22 December while the first request runs, its answer
        // carries the 15th, no longer matches and is dropped. The later load ends the loading
        // state itself.
        if (locationId_ != locationId || weekStart_ != weekStart) return;
        storeAll();
        rebuild();
        endLoad();
        // The stored object has this week as its only key, so a lookup for a different week finds
        // nothing in it.
        if (auto cache = userCache(); cache && overview_) {
          cache->store(locationId, kCachePage,
                       json::object{{week, json::object{{"overview", encodeAs(*overview_)},
                                                        {"doorzitters", encodeAs(doorzitters_)}}}});
        }
      },
      [this, silent, locationId, weekStart, week](const std::exception_ptr& error) {
        if (locationId_ != locationId || weekStart_ != weekStart) return;
        // The cache stands in only for an unreachable server; other errors, and a week that is not
        // kept, go on to loadFailed. A silent load never began a visible one, so it has none to
        // end.
        if (location::serverUnreachable(error) && showCachedWeek(locationId, week)) {
          if (!silent) endLoad();
          return;
        }
        loadFailed(error, silent);
      });
}

bool WeekTabModel::showCachedWeek(std::int64_t locationId, const std::string& week) {
  const auto cache = userCache();
  const auto kept = cache ? cache->load(locationId, kCachePage) : std::nullopt;
  const json::value* answers = kept ? kept->answers.if_contains(week) : nullptr;
  if (!answers || !answers->is_object()) return false;
  // Both parts are decoded before either member is assigned: a missing key or a value that does
  // not decode throws, and the week held so far stays whole.
  try {
    auto overview = decodeAs<WeekOverview>(answers->as_object().at("overview"));
    auto doorzitters =
        decodeAs<std::vector<WeekDoorzitter>>(answers->as_object().at("doorzitters"));
    overview_ = std::move(overview);
    doorzitters_ = std::move(doorzitters);
  } catch (const std::exception&) {
    return false;
  }
  clearError();
  rebuild();
  return true;
}

void WeekTabModel::rebuild() {
  // One date for both lists, so that tiles and rows agree on what today is, also around midnight.
  const DateTime today = app::todayAsUtc();
  // Rows that stay keep their delegates: a live refresh changes only what changed.
  days_.replaceInOrder(overview_ ? dayTiles(*overview_, today) : std::vector<DayTile>{});
  doorzitterRows_.replaceKeepingRows(overview_
                                         ? weekDoorzitterRows(doorzitters_, today, openOnSaturday_)
                                         : std::vector<WeekDoorzitterRow>{});
  // Sent after both lists are replaced, so that a reader of title or hasWeek finds rows of the
  // same week.
  Q_EMIT weekChanged();
}

QString WeekTabModel::title() const {
  return overview_ ? weekTitle(*overview_) : QString();
}

QString WeekTabModel::rangeLabel() const {
  // The namespace is needed: inside the class, the plain name finds this member and not the free
  // function.
  return overview_ ? maaltijd::rangeLabel(*overview_) : QString();
}

QString WeekTabModel::pickerTitle() const {
  return monthTitle(pickerMonth_);
}

void WeekTabModel::rebuildPicker() {
  // The marked row depends on weekStart_ and the rows on pickerMonth_, so a change of either must
  // be followed by this call.
  pickerRows_.replaceInOrder(pickerWeeks(pickerMonth_, weekStart_, app::todayAsUtc()));
  Q_EMIT pickerChanged();
}

}  // namespace dzr::maaltijd
