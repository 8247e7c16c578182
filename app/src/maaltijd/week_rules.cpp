/*
 * Works out the texts, day tiles, multi-day runs and month picker of a week view. Everything goes
 * through whole calendar days: calendarDay drops the time of day, and the later comparisons and
 * steps use its result. Runs are counted in open days through isOpenDay, which lastDayOfRun and
 * doorzitterProgress share so that the end of a run and the position in it agree.
 * weekDoorzitterRows then hands that position to dayBand for the marks. Today is always passed in,
 * never read from a clock, so results depend only on the arguments.
 */
#include "maaltijd/week_rules.hpp"

#include <array>

namespace dzr::maaltijd {
namespace {

using std::chrono::days;
using std::chrono::floor;
using std::chrono::sys_days;

sys_days calendarDay(DateTime value) {
  // Rounds down rather than towards zero, so dates before 1970 also get the right day. No time
  // zone conversion takes place.
  return floor<days>(value);
}

std::chrono::year_month_day dateOf(DateTime value) {
  return {calendarDay(value)};
}

unsigned dayOfMonth(DateTime value) {
  return static_cast<unsigned>(dateOf(value).day());
}

std::chrono::weekday weekdayOf(DateTime value) {
  return std::chrono::weekday{calendarDay(value)};
}

QString toQString(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

DateTime mondayOf(DateTime day) {
  const sys_days date = calendarDay(day);
  // iso_encoding runs from 1 for Monday to 7 for Sunday, so a Sunday goes back six days to the
  // Monday that began its week: Sunday 5 October 2025 gives 29 September.
  return date - days{std::chrono::weekday{date}.iso_encoding() - 1};
}

QString dayAbbreviation(std::chrono::weekday day) {
  static const std::array<const char*, 7> kAbbreviations{"ma", "di", "wo", "do", "vr", "za", "zo"};
  return QString::fromLatin1(kAbbreviations.at(day.iso_encoding() - 1));
}

QString monthName(unsigned month) {
  static const std::array<const char*, 12> kMonths{"januari",   "februari", "maart",    "april",
                                                   "mei",       "juni",     "juli",     "augustus",
                                                   "september", "oktober",  "november", "december"};
  // Months count from 1. A month of 0 or 13 makes at() throw instead of reading outside the table.
  return QString::fromLatin1(kMonths.at(month - 1));
}

QString weekTitle(const WeekOverview& overview) {
  return QStringLiteral("Week %1").arg(overview.weekNumber);
}

QString rangeLabel(const WeekOverview& overview) {
  // front() and back() need at least one day. They also take the list to be in date order, as
  // nothing is sorted here.
  if (overview.days.empty()) return {};
  const DateTime first = overview.days.front().date;
  const DateTime last = overview.days.back().date;
  const auto lastDate = dateOf(last);
  // Only the last day's month and year are shown, so a week across a month boundary reads "ma 29 —
  // vr 3 okt 2025".
  return QStringLiteral("%1 %2 — %3 %4 %5 %6")
      .arg(dayAbbreviation(weekdayOf(first)))
      .arg(dayOfMonth(first))
      .arg(dayAbbreviation(weekdayOf(last)))
      .arg(dayOfMonth(last))
      .arg(monthName(static_cast<unsigned>(lastDate.month())).left(3))
      .arg(static_cast<int>(lastDate.year()));
}

QString dayTileLabel(const WeekDayOverview& day, DateTime today) {
  QString label =
      QStringLiteral("%1 %2").arg(dayAbbreviation(weekdayOf(day.date))).arg(dayOfMonth(day.date));
  if (calendarDay(day.date) == calendarDay(today)) label += QStringLiteral(" · vandaag");
  return label;
}

std::vector<DayTile> dayTiles(const WeekOverview& overview, DateTime today) {
  std::vector<DayTile> tiles;
  tiles.reserve(overview.days.size());
  for (const WeekDayOverview& day : overview.days) {
    // The id is the day count since the epoch, so a date keeps its id whichever overview it
    // arrives in.
    tiles.push_back({.id = calendarDay(day.date).time_since_epoch().count(),
                     .label = dayTileLabel(day, today),
                     .lunchCount = day.lunchCount,
                     .dinnerCount = day.dinnerCount,
                     .open = day.open,
                     .today = calendarDay(day.date) == calendarDay(today)});
  }
  return tiles;
}

bool isOpenDay(DateTime day, bool openOnSaturday) {
  const std::chrono::weekday weekday = weekdayOf(day);
  if (weekday == std::chrono::Sunday) return false;
  return weekday != std::chrono::Saturday || openOnSaturday;
}

DateTime lastDayOfRun(DateTime startDate, std::int64_t totalDays, bool openOnSaturday) {
  sys_days day = calendarDay(startDate);
  // The start day counts as day 1 without a check that it is open, so a total of 1 or less returns
  // the start. Each further day skips closed ones: three days from Friday 3 October 2025 end on
  // Tuesday 7 when Saturdays are closed, and on Monday 6 when they are open.
  for (std::int64_t counted = 1; counted < totalDays; ++counted) {
    do {
      day += days{1};
    } while (!isOpenDay(day, openOnSaturday));
  }
  return day;
}

DoorzitterProgress doorzitterProgress(const WeekDoorzitter& run, DateTime today,
                                      bool openOnSaturday) {
  const sys_days start = calendarDay(run.startDate);
  const sys_days day = calendarDay(today);
  if (calendarDay(lastDayOfRun(run.startDate, run.totalDays, openOnSaturday)) < day) {
    // One past the last day makes dayBand mark every day as past. The 0 for a run that has not
    // started likewise marks every day as still to come.
    return {RunState::finished, run.totalDays + 1, QStringLiteral("afgelopen")};
  }
  if (start > day) {
    return {RunState::notStarted, 0,
            QStringLiteral("start ") + dayAbbreviation(std::chrono::weekday{start})};
  }
  // Counts the open days after the start up to and including today. A run from Friday is at 1 on
  // that Friday, still at 1 on a closed weekend and at 2 on Monday. The finished check above keeps
  // the index from passing totalDays.
  std::int64_t index = 1;
  for (sys_days d = start + days{1}; d <= day; d += days{1}) {
    if (isOpenDay(d, openOnSaturday)) ++index;
  }
  return {RunState::running, index, QStringLiteral("nu bezig")};
}

QString doorzitterSubtitle(const WeekDoorzitter& run) {
  QString text = toQString(run.zaal);
  if (run.organizationName) text += QStringLiteral(" · ") + toQString(*run.organizationName);
  return text;
}

RunTone runTone(RunState state) {
  switch (state) {
    case RunState::finished:
      return {QStringLiteral("ok")};
    case RunState::running:
      return {QStringLiteral("warn")};
    case RunState::notStarted:
      break;
  }
  return {QStringLiteral("neutral"), true};
}

std::vector<WeekDoorzitterRow> weekDoorzitterRows(const std::vector<WeekDoorzitter>& runs,
                                                  DateTime today, bool openOnSaturday) {
  std::vector<WeekDoorzitterRow> rows;
  rows.reserve(runs.size());
  for (const WeekDoorzitter& run : runs) {
    const DoorzitterProgress progress = doorzitterProgress(run, today, openOnSaturday);
    rows.push_back({.id = static_cast<std::int64_t>(rows.size()),
                    .monitorText = toQString(run.monitorText),
                    .subtitle = doorzitterSubtitle(run),
                    .totalDays = run.totalDays,
                    .progress = progress,
                    .tone = runTone(progress.state),
                    .marks = dayBand(progress.dayIndex, run.totalDays)});
  }
  return rows;
}

QString monthTitle(std::chrono::year_month month) {
  return QStringLiteral("%1 %2")
      .arg(monthName(static_cast<unsigned>(month.month())))
      .arg(static_cast<int>(month.year()));
}

std::chrono::year_month monthOf(DateTime day) {
  const auto date = dateOf(day);
  return {date.year(), date.month()};
}

std::vector<DateTime> pickerMondays(std::chrono::year_month month) {
  const sys_days first{month / std::chrono::day{1}};
  const sys_days last{month / std::chrono::last};
  std::vector<DateTime> mondays;
  // Begins at the Monday on or before the 1st, so the first row may open in the previous month.
  // October 2025 gives 29 September and 6, 13, 20 and 27 October; February 2027 starts on a Monday
  // and gives just four rows.
  for (sys_days monday = calendarDay(mondayOf(first)); monday <= last; monday += days{7}) {
    mondays.push_back(monday);
  }
  return mondays;
}

QString pickerWeekText(DateTime monday) {
  // The end is the Sunday, six days on, and only day numbers are shown: 29 September gives "Week
  // van 29 tot 5".
  return QStringLiteral("Week van %1 tot %2")
      .arg(dayOfMonth(monday))
      .arg(dayOfMonth(calendarDay(monday) + days{6}));
}

std::vector<PickerWeek> pickerWeeks(std::chrono::year_month month, DateTime shownWeek,
                                    DateTime today) {
  std::vector<PickerWeek> weeks;
  for (const DateTime monday : pickerMondays(month)) {
    PickerWeek week{.id = calendarDay(monday).time_since_epoch().count(),
                    .text = pickerWeekText(monday),
                    .marked = calendarDay(monday) == calendarDay(shownWeek)};
    for (int i = 0; i < 7; ++i) {
      const sys_days date = calendarDay(monday) + days{i};
      const std::chrono::year_month_day ymd{date};
      week.days.push_back({.day = static_cast<unsigned>(ymd.day()),
                           .inMonth = ymd.year() / ymd.month() == month,
                           .today = date == calendarDay(today)});
    }
    weeks.push_back(std::move(week));
  }
  return weeks;
}

}  // namespace dzr::maaltijd
