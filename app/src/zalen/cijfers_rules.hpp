#pragma once
// The room crew's figures as the Cijfers tab shows them: the chart of the last 14 days and the
// tables per room and per person of a chosen period, worked out from roomStats' answer (per day
// and room, and per person). Plain functions over protocol values.
//
// The server sends the medians over every room of a day and over a room's whole period
// (`dayTotals`, `roomTotals`). From a server without them, a day's median over all rooms is the
// median of the rooms' medians, each counted as often as it has tasks (and a room's median over
// a period likewise from its days): with one task per room and day, the exact median.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QDate>
#include <QString>

#include "dzr/protocol/models.hpp"

namespace dzr::zalen {

/// Who sees the figures: holders of any of these keys at the location.
inline constexpr std::array<std::string_view, 3> kFigureKeys = {"zaalzet", "controle",
                                                                "instellingen"};
/// True for a superadmin, or when a cross-location key or one of the location's keys is among
/// `keys`.
bool holdsAnyAt(const std::optional<MyAccess>& access, std::optional<std::int64_t> locationId,
                std::span<const std::string_view> keys);

/// The median of values each counted `weight` times; none without any weight.
std::optional<double> weightedMedian(std::vector<std::pair<double, std::int64_t>> values);

/// The chart's days.
inline constexpr int kChartDays = 14;
/// The longest period the server answers for.
inline constexpr int kMaxPeriodDays = 62;

/// One day of the chart.
struct DayFigures {
  DateTime day;
  std::optional<double> cleanMedianMinutes;
  std::optional<double> setupMedianMinutes;
  std::int64_t lateSetups = 0;
  bool operator==(const DayFigures&) const = default;
};
/// Every day from `from` for `days` days, also those without any task (no medians, 0 late).
std::vector<DayFigures> dailyFigures(const RoomStats& stats, DateTime from, int days);

/// One room over the period.
struct RoomFigures {
  std::int64_t id = 0;  // stable per room name, for the list
  std::string room;
  std::int64_t cleanings = 0;
  std::int64_t setups = 0;
  std::optional<double> cleanMedianMinutes;
  std::optional<double> setupMedianMinutes;
  std::int64_t lateSetups = 0;
  std::int64_t notReadyAtStart = 0;
  std::int64_t inspections = 0;
  std::int64_t inspectionsRefused = 0;
  bool operator==(const RoomFigures&) const = default;
};
/// The rooms of the period by name; ids number them in that order from 1.
std::vector<RoomFigures> roomFigures(const RoomStats& stats);

/// "12 min", "7,5 min"; "—" without a value.
QString minutesText(std::optional<double> minutes);
/// The chart's label of a day: "ma 14-03".
QString chartDayLabel(DateTime day);
/// What the chart shows, in words, for a screen reader.
QString chartDescription(const std::vector<DayFigures>& days);

/// Why a chosen period cannot be shown, empty when it can.
QString periodProblem(QDate from, QDate to);
/// The range as roomStats takes it: both days included, each as its midnight.
std::pair<DateTime, DateTime> periodRange(QDate from, QDate to);

}  // namespace dzr::zalen
