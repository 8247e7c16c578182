/*
 * Keeps one shown day and lists that day's bookings for the bound location. Stepping and picking
 * both end in showDay, which sets the day, announces it and reloads; fetch then asks for that day
 * and puts the answer in room order. The clock affects only the day's label and the picker's
 * window, not which day is shown.
 */
#include "planning/planning_page_model.hpp"

#include "auth/permissions.hpp"
#include "common/local_date.hpp"
#include "date_picker_rules.hpp"

namespace dzr::planning {

namespace {

constexpr int kPickerDays = 365;

QString iso(DateTime day) {
  return controls::isoText(app::calendarDate(day));
}

QVariant id64(const PlanningRow& row) {
  // A booking without an id shows 0 in this role, while the list's key function below passes on
  // the empty optional itself.
  return QVariant::fromValue<qint64>(row.overview.booking.id.value_or(0));
}

}  // namespace

PlanningPageModel::PlanningPageModel(QObject* parent)
    : LocationBoundModel(QStringLiteral("Planning"), parent),
      rows_(
          {
              {"bookingId", id64},
              {"room",
               [](const PlanningRow& r) {
                 return QString::fromStdString(effectiveZaal(r.overview.booking));
               }},
              {"title",
               [](const PlanningRow& r) {
                 return QString::fromStdString(r.overview.booking.monitorText);
               }},
              {"times", [](const PlanningRow& r) { return timesText(r.overview.booking); }},
              {"organisation", [](const PlanningRow& r) { return organisationText(r.overview); }},
              {"guests", [](const PlanningRow& r) { return guestsLine(r.overview.booking); }},
              {"firstInRoom", [](const PlanningRow& r) { return r.firstInRoom; }},
              {"lastInRoom", [](const PlanningRow& r) { return r.lastInRoom; }},
          },
          [](const PlanningRow& r) { return r.overview.booking.id; }) {
  // The day is taken from the clock only here. A page left open past midnight keeps its day, and
  // the minute signal merely has QML read the texts again.
  day_ = app::localDayAsUtc(clock_.now());
  // "Vandaag — " comes and goes with the wall clock.
  connect(&clock_, &app::MinuteClock::minuteBegan, this, &PlanningPageModel::dayChanged);
}

QFuture<PlanningPageModel::Commit> PlanningPageModel::fetch(const Location& location) {
  // The location must have an id, as it is dereferenced unchecked. day_ is read when the request
  // is made, so it has to be set before a reload.
  return commitWith(client().booking.forLocationAndDay(*location.id, day_),
                    [this](std::vector<BookingOverview> rows) {
                      rows_.replaceInOrder(inRoomOrder(std::move(rows)));
                    });
}

void PlanningPageModel::clearData() {
  rows_.replaceInOrder({});
}

QString PlanningPageModel::dayText() const {
  return app::dayBarText(day_, clock_.now());
}

QString PlanningPageModel::dayIso() const {
  return iso(day_);
}

QString PlanningPageModel::firstDay() const {
  return controls::isoText(window().first);
}

QString PlanningPageModel::lastDay() const {
  return controls::isoText(window().last);
}

controls::DateWindow PlanningPageModel::window() const {
  // Worked out from the clock on each call, so the window moves along with the date.
  return controls::windowAround(app::calendarDate(clock_.now()), kPickerDays, kPickerDays);
}

void PlanningPageModel::previousDay() {
  showDay(app::stepDay(day_, -1));
}

void PlanningPageModel::nextDay() {
  showDay(app::stepDay(day_, 1));
}

void PlanningPageModel::pickDay(const QString& text) {
  const QDate day = controls::fromIsoText(text);
  // Only picked dates are held to the window; stepping with previousDay or nextDay can go beyond
  // it.
  if (!window().contains(day)) return;
  showDay(app::dayAsUtc(day));
}

bookings::BookingDetailModel* PlanningPageModel::openDetail(qint64 bookingId) {
  // Searches the rows listed now, so an id QML still holds from before a reload can be missing.
  const PlanningRow* row = rows_.find(bookingId);
  if (!row) return nullptr;
  return app::handedToQml(
      new bookings::BookingDetailModel(row->overview, auth::hasPermissionAnywhere("planning")));
}

void PlanningPageModel::showDay(DateTime day) {
  // Set first, because the handlers of dayChanged and the fetch that follows both read it.
  day_ = day;
  Q_EMIT dayChanged();
  reload();
}

}  // namespace dzr::planning
