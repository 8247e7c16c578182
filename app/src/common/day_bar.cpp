/*
 * Holds the day a page shows and works out the text and limits around it from the clock at each
 * read. Steps and picked dates are checked first and then go through show(), which stores the day
 * before it emits changed() and dayChosen(). A new minute emits changed() alone and leaves the
 * stored day as it is, so after midnight the same day stays shown without "today" status.
 */
#include "common/day_bar.hpp"

#include "common/local_date.hpp"

namespace dzr::app {

controls::DateWindow dayWindow(DateTime today, DayReach reach) {
  return controls::windowAround(calendarDate(today), reach.daysBefore, reach.daysAfter);
}

bool canStepForward(DateTime day, DateTime today, DayReach reach) {
  // With no days after today, yesterday can still step to today, but today cannot step on.
  return reach.daysAfter > 0 || localDayAsUtc(day) < localDayAsUtc(today);
}

std::optional<DateTime> steppedDay(DateTime day, int days, DateTime today, DayReach reach) {
  if (days > 0 && !canStepForward(day, today, reach)) return std::nullopt;
  return stepDay(day, days);
}

// day_ is initialised from clock_, so clock_ must stay declared before it.
DayBar::DayBar(DayReach reach, QObject* parent)
    : QObject(parent), reach_(reach), day_(localDayAsUtc(clock_.now())) {
  connect(&clock_, &MinuteClock::minuteBegan, this, &DayBar::changed);
}

DateTime DayBar::today() const {
  return localDayAsUtc(clock_.now());
}

QString DayBar::text() const {
  return dayBarText(day_, clock_.now());
}

QString DayBar::dayIso() const {
  return controls::isoText(calendarDate(day_));
}

QString DayBar::firstDay() const {
  return controls::isoText(dayWindow(today(), reach_).first);
}

QString DayBar::lastDay() const {
  return controls::isoText(dayWindow(today(), reach_).last);
}

bool DayBar::isToday() const {
  return localDayAsUtc(day_) == today();
}

bool DayBar::nextEnabled() const {
  return canStepForward(day_, today(), reach_);
}

void DayBar::previousDay() {
  show(steppedDay(day_, -1, today(), reach_));
}

void DayBar::nextDay() {
  show(steppedDay(day_, 1, today(), reach_));
}

void DayBar::pickDay(const QString& iso) {
  const QDate day = controls::fromIsoText(iso);
  if (day.isValid() && dayWindow(today(), reach_).contains(day)) show(dayAsUtc(day));
}

void DayBar::show(std::optional<DateTime> day) {
  // A refused step arrives here as no day and emits neither signal, so the page does not reload.
  if (!day) return;
  day_ = *day;
  Q_EMIT changed();
  Q_EMIT dayChosen();
}

}  // namespace dzr::app
