// A made-up but real-sized week of one venue in the three Power BI exports (Draaiboek,
// Keukenlijst, Hulpmiddelenlijst): about sixty rooms, some three hundred bookings a day from
// Monday to Friday and a few on Saturday, with catering and materials. The same plan and seed
// give the same rows, so pictures and tests made from it can be compared run to run.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "workbooks.hpp"

namespace dzr::week {

using Day = std::chrono::sys_days;
using import::testing::Rows;

struct WeekPlan {
  Day monday;  // a day of the week to fill; its Monday is the first day
  std::uint32_t seed = 1;
};

struct CateringLine {
  std::string article;
  int count = 0;
  int minutes = -1;  // the serving time; -1 when the list leaves it blank
  std::string room;  // "R Restaurant" or the booking's room
  std::string remark;
};

struct MaterialLine {
  std::string article;
  int count = 1;
  std::string remark;
};

/// One row of the Draaiboek: a booking on one of its days.
struct BookingDay {
  std::string mNumber;
  Day day;
  int start = 0, end = 0;  // minutes after midnight
  std::string room;
  std::string title;
  std::string organization;
  std::string debtorNumber;  // blank exactly when the organisation is
  int attendees = 0;
  std::string layout;
  std::string reservationNote;
  std::string debtorNote;
  bool cancelled = false;  // cancelled since an earlier export of the same week
  std::vector<CateringLine> catering;
  std::vector<MaterialLine> materials;
};

/// The week's booking days, by day, then room, then start.
std::vector<BookingDay> planWeek(const WeekPlan& plan);

/// The Monday of the week that holds this day.
Day mondayOf(Day day);

/// The three exports of the week. `earlier` is the Draaiboek of an earlier export of the same
/// week, in which the bookings cancelled since were still confirmed: importing it first and the
/// Draaiboek after it cancels them as the venue's daily imports do.
struct WeekLists {
  Rows earlier;
  Rows draaiboek;
  Rows keukenlijst;
  Rows hulpmiddelenlijst;
};
WeekLists weekLists(const std::vector<BookingDay>& bookings, const std::string& locationName);

/// The same week as a later export has it, with the changes a day brings: a few bookings
/// cancelled, some cancelled ones back, a few moved to a free room, started later or ended
/// earlier, with other numbers of guests (and catering for them), lunch or dinner later, more
/// materials, and a few new bookings in free rooms.
std::vector<BookingDay> laterWeek(const std::vector<BookingDay>& week, std::uint32_t seed);

}  // namespace dzr::week
