#pragma once
// The rules of the Maaltijd "Week" tab and its week picker: which week a day falls in, the
// labels of the week, its days and its doorzitters, and the picker's month of weeks. The server
// numbers the week and counts the meals; these only name and place what it sends.

#include <chrono>
#include <cstdint>
#include <vector>

#include <QString>

#include "dzr/protocol/models.hpp"
#include "maaltijd/maaltijd_rules.hpp"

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

/// A tile of the week: its label over the meals the server counts that day.
struct DayTile {
  std::int64_t id = 0;  // the day's days since the epoch
  QString label;
  std::int64_t lunchCount = 0;
  std::int64_t dinnerCount = 0;
  bool open = false;
  bool today = false;
  bool operator==(const DayTile&) const = default;
};
std::vector<DayTile> dayTiles(const WeekOverview& overview, DateTime today);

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

/// How a run's badge looks: "ok" when over, "warn" while running, "neutral" before it starts,
/// then with the accent that tells it apart from a plain label.
struct RunTone {
  QString tone;
  bool accented = false;
  bool operator==(const RunTone&) const = default;
};
RunTone runTone(RunState state);

/// A row of the week's doorzitters.
struct WeekDoorzitterRow {
  /// The row's place in the card: a run carries no id of its own.
  std::int64_t id = 0;
  QString monitorText;
  QString subtitle;
  std::int64_t totalDays = 0;
  DoorzitterProgress progress;
  RunTone tone;
  std::vector<DayMark> marks;
  bool operator==(const WeekDoorzitterRow&) const = default;
};
std::vector<WeekDoorzitterRow> weekDoorzitterRows(const std::vector<WeekDoorzitter>& runs,
                                                  DateTime today, bool openOnSaturday);

// --- Week picker

/// "december 2025".
QString monthTitle(std::chrono::year_month month);
/// The month of the day's calendar date.
std::chrono::year_month monthOf(DateTime day);
/// The Mondays of the picker's rows: from the Monday of the month's first day, one a week, while
/// the Monday is not after the month's last day.
std::vector<DateTime> pickerMondays(std::chrono::year_month month);

/// "Week van 15 tot 21": the days of the month of the week's Monday and Sunday.
QString pickerWeekText(DateTime monday);

struct PickerDay {
  unsigned day = 0;
  bool inMonth = false;
  bool today = false;
  bool operator==(const PickerDay&) const = default;
};
/// A row of the picker: a week, Monday to Sunday.
struct PickerWeek {
  std::int64_t id = 0;  // its Monday's days since the epoch
  QString text;
  /// The week the tab shows.
  bool marked = false;
  std::vector<PickerDay> days;
  bool operator==(const PickerWeek&) const = default;
};
std::vector<PickerWeek> pickerWeeks(std::chrono::year_month month, DateTime shownWeek,
                                    DateTime today);

}  // namespace dzr::maaltijd
