#pragma once
// The rules of the Maaltijd "Week" tab and its week picker: which week a day falls in, the
// labels of the week, its days and its doorzitters, and the picker's month of weeks. The server
// numbers the week and counts the meals; these only name and place what it sends.

#include <chrono>
#include <cstdint>
#include <vector>

#include <QString>

#include "dzr/protocol/models.hpp"

namespace dzr::maaltijd {

/// The Monday of the day's week, at midnight UTC (the day's time of day is dropped).
DateTime mondayOf(DateTime day);

/// "ma" … "za", and "zo" for Sunday.
QString dayAbbreviation(std::chrono::weekday day);
/// "januari" … "december" for month 1 … 12.
QString monthName(unsigned month);

/// "Week 51".
QString weekTitle(const WeekOverview& overview);
/// "ma 15 — za 20 dec 2025": only the last day's month and year, also across a month or year.
QString rangeLabel(const WeekOverview& overview);

/// "wo 17", and " · vandaag" when the day is today.
QString dayTileLabel(const WeekDayOverview& day, DateTime today);

/// Sunday is closed everywhere; Saturday unless the location opens on it.
bool isOpenDay(DateTime day, bool openOnSaturday);
/// The calendar day of the run's last day: a run counts only the location's open days, so a
/// three-day run from Friday ends on Tuesday.
DateTime lastDayOfRun(DateTime startDate, std::int64_t totalDays, bool openOnSaturday);

enum class RunState { finished, notStarted, running };

struct DoorzitterProgress {
  RunState state = RunState::notStarted;
  /// For the day band: 0 before the run, totalDays + 1 after it, else the day of the run.
  std::int64_t dayIndex = 0;
  /// "afgelopen", "start wo", "nu bezig".
  QString badge;
  bool operator==(const DoorzitterProgress&) const = default;
};
DoorzitterProgress doorzitterProgress(const WeekDoorzitter& run, DateTime today,
                                      bool openOnSaturday);
/// The room, and " · " and the organisation when there is one.
QString doorzitterSubtitle(const WeekDoorzitter& run);

// --- Week picker

/// "december 2025".
QString monthTitle(std::chrono::year_month month);
/// The month of the day's calendar date.
std::chrono::year_month monthOf(DateTime day);
/// The Mondays of the picker's rows: from the Monday of the month's first day, one a week, while
/// the Monday is not after the month's last day.
std::vector<DateTime> pickerMondays(std::chrono::year_month month);

}  // namespace dzr::maaltijd
