/*
 * Works out a date field's window and opening day from the clock, and checks the picked text
 * against that same window before turning it into a stored day.
 */
#include "common/date_choice.hpp"

#include "common/local_date.hpp"
#include "date_picker_rules.hpp"

namespace dzr::app {

std::optional<DateTime> DateChoice::picked(const QString& iso) const {
  const QDate day = controls::fromIsoText(iso);
  // Both edges are allowed: with 16-12-2026 as today, 16-12-2027 is accepted and 17-12-2027 is
  // not.
  if (!day.isValid() || day < first || day > last) return std::nullopt;
  return dayAsUtc(day);
}

DateChoice dateChoice(const std::optional<DateTime>& date, DateTime now) {
  const QDate today = calendarDate(now);
  const controls::DateWindow window =
      controls::windowAround(today, kDateWindowDays, kDateWindowDays);
  return {window.first, window.last,
          controls::clampToWindow(date ? calendarDate(*date) : QDate(), window, today)};
}

}  // namespace dzr::app
