/*
 * Computes the figures per day and per room from the server's room statistics, words them in
 * Dutch, and tests periods and access rights. The functions share no state. dailyFigures and
 * roomFigures prefer the totals the server sends; without them they combine the medians per room
 * and day through weightedMedian, which approximates the median of the single times. The result of
 * dailyFigures feeds chartDescription, which expects the days in order. periodRange checks
 * nothing, so a period picked by a user has to pass periodProblem first.
 */
#include "zalen/cijfers_rules.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include <QLocale>

#include "common/local_date.hpp"

namespace dzr::zalen {

namespace {

bool anyOf(const std::vector<std::string>& held, std::span<const std::string_view> keys) {
  return std::any_of(held.begin(), held.end(), [&](const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  });
}

/// A value with the number of tasks behind it, when there is one.
void addWeighted(std::vector<std::pair<double, std::int64_t>>& into, std::optional<double> value,
                 std::int64_t count) {
  // Values without tasks are left out, so an empty list means that there was nothing to take a
  // median of.
  if (value && count > 0) into.emplace_back(*value, count);
}

}  // namespace

// One of the keys is enough. Unknown access counts as no rights. A superadmin or a permission
// across locations passes before the location is looked at, so those also work without one.
bool holdsAnyAt(const std::optional<MyAccess>& access, std::optional<std::int64_t> locationId,
                std::span<const std::string_view> keys) {
  if (!access) return false;
  if (access->superadmin || anyOf(access->crossLocationPermissions, keys)) return true;
  if (!locationId) return false;
  return std::any_of(access->locationPermissions.begin(), access->locationPermissions.end(),
                     [&](const LocationPermissionSet& set) {
                       // Both conditions must hold within the same set, so a key held at another
                       // location does not count.
                       return set.locationId == *locationId && anyOf(set.permissions, keys);
                     });
}

// Treats each value as if it were listed as many times as its weight, without writing that list
// out. With 10 and 20 both at weight 2, the list is 10, 10, 20, 20 and the median 15; with weights
// 1 and 3 it is 20.
std::optional<double> weightedMedian(std::vector<std::pair<double, std::int64_t>> values) {
  std::int64_t total = 0;
  for (const auto& [value, weight] : values) total += std::max<std::int64_t>(weight, 0);
  if (total == 0) return std::nullopt;
  std::sort(values.begin(), values.end());
  // The middle one of `total` values, or the mean of the two middle ones.
  const std::int64_t low = (total - 1) / 2;
  // Positions count from zero. For a total of 5 both are 2, so the mean below is of one value with
  // itself; for a total of 4 they are 1 and 2.
  const std::int64_t high = total / 2;
  std::optional<double> lowValue;
  std::int64_t seen = 0;
  for (const auto& [value, weight] : values) {
    if (weight <= 0) continue;
    seen += weight;
    // This has to come before the test on high: low is never above high, so lowValue is always set
    // by the time it is dereferenced.
    if (!lowValue && seen > low) lowValue = value;
    if (seen > high) return (*lowValue + value) / 2;
  }
  return lowValue;
}

// Gives one entry per day in date order, also for days on which nothing happened, so the chart has
// no gaps. Zero or fewer days give an empty list.
std::vector<DayFigures> dailyFigures(const RoomStats& stats, DateTime from, int days) {
  std::vector<DayFigures> out;
  out.reserve(static_cast<std::size_t>(std::max(days, 0)));
  const DateTime first = app::localDayAsUtc(from);
  for (int i = 0; i < days; ++i) {
    const DateTime day = app::stepDay(first, i);
    std::vector<std::pair<double, std::int64_t>> cleans;
    std::vector<std::pair<double, std::int64_t>> setups;
    DayFigures figures{.day = day};
    // The server's totals over every room, when it sends them: medians of the single times.
    const auto total = std::find_if(stats.dayTotals.begin(), stats.dayTotals.end(),
                                    [&](const RoomDayStats& s) {
                                      // Both sides are reduced to the local day, so a total
                                      // matches by its date and not by its time of day.
                                      return app::localDayAsUtc(s.date) == day;
                                    });
    if (total != stats.dayTotals.end()) {
      figures.cleanMedianMinutes = total->cleanMedianMinutes;
      figures.setupMedianMinutes = total->setupMedianMinutes;
      figures.lateSetups = total->lateSetups;
      out.push_back(figures);
      continue;
    }
    if (!stats.dayTotals.empty()) {  // totals sent, none for this day: nothing happened
      out.push_back(figures);
      continue;
    }
    // Reached only when the server sent no day totals. The rooms' medians are weighted by their
    // tasks: 20 minutes over 3 cleanings and 40 over 1 give 20, not 30.
    for (const RoomDayStats& s : stats.days) {
      if (app::localDayAsUtc(s.date) != day) continue;
      addWeighted(cleans, s.cleanMedianMinutes, s.cleanings);
      addWeighted(setups, s.setupMedianMinutes, s.setups);
      figures.lateSetups += s.lateSetups;
    }
    figures.cleanMedianMinutes = weightedMedian(std::move(cleans));
    figures.setupMedianMinutes = weightedMedian(std::move(setups));
    out.push_back(figures);
  }
  return out;
}

// Adds up the rows per room. The map sorts by name, character by character, so "Zaal 10" comes
// before "Zaal 2".
std::vector<RoomFigures> roomFigures(const RoomStats& stats) {
  struct Gathered {
    RoomFigures figures;
    std::vector<std::pair<double, std::int64_t>> cleans;
    std::vector<std::pair<double, std::int64_t>> setups;
  };
  std::map<std::string, Gathered> rooms;
  for (const RoomDayStats& s : stats.days) {
    Gathered& g = rooms[s.room];
    g.figures.room = s.room;
    g.figures.cleanings += s.cleanings;
    g.figures.setups += s.setups;
    g.figures.lateSetups += s.lateSetups;
    g.figures.notReadyAtStart += s.notReadyAtStart;
    g.figures.inspections += s.inspections;
    g.figures.inspectionsRefused += s.inspectionsRefused;
    addWeighted(g.cleans, s.cleanMedianMinutes, s.cleanings);
    addWeighted(g.setups, s.setupMedianMinutes, s.setups);
  }
  std::vector<RoomFigures> out;
  out.reserve(rooms.size());
  std::int64_t id = 0;
  for (auto& [name, g] : rooms) {
    // The id is the room's place in this result, so a room that joins or drops out shifts the ids
    // after it; it does not identify a room across loads.
    g.figures.id = ++id;
    g.figures.cleanMedianMinutes = weightedMedian(std::move(g.cleans));
    g.figures.setupMedianMinutes = weightedMedian(std::move(g.setups));
    // The server's total of the room over the period, when it sends one, has the exact medians.
    for (const RoomDayStats& total : stats.roomTotals) {
      if (total.room != name) continue;
      // Only the medians are replaced; the counts stay the sums over the days. A room that occurs
      // only in the totals gets no row, since the rows come from the days.
      g.figures.cleanMedianMinutes = total.cleanMedianMinutes;
      g.figures.setupMedianMinutes = total.setupMedianMinutes;
    }
    out.push_back(std::move(g.figures));
  }
  return out;
}

QString minutesText(std::optional<double> minutes) {
  if (!minutes) return QStringLiteral("—");
  // Rounding comes before the choice of decimals, so 12.04 reads "12 min" and not "12,0 min",
  // while 12.26 reads "12,3 min".
  const double rounded = std::round(*minutes * 10) / 10;
  QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
  // Without this option a value of 1234.5 would read "1.234,5 min".
  dutch.setNumberOptions(QLocale::OmitGroupSeparator);
  return dutch.toString(rounded, 'f', rounded == std::floor(rounded) ? 0 : 1) +
         QStringLiteral(" min");
}

QString chartDayLabel(DateTime day) {
  static const char* const kDays[] = {"zo", "ma", "di", "wo", "do", "vr", "za"};
  // The weekday is taken from the UTC date, so the day must already be a local day expressed as
  // UTC, as dailyFigures makes it.
  const std::chrono::weekday weekday{std::chrono::floor<std::chrono::days>(day)};
  // c_encoding counts from Sunday as 0, which is why the table starts with "zo".
  return QString::fromLatin1(kDays[weekday.c_encoding()]) + QLatin1Char(' ') + app::fmtDate(day);
}

// No days give an empty text.
QString chartDescription(const std::vector<DayFigures>& days) {
  if (days.empty()) return {};
  std::vector<std::pair<double, std::int64_t>> cleans;
  std::vector<std::pair<double, std::int64_t>> setups;
  std::int64_t late = 0;
  for (const DayFigures& d : days) {
    // Each day weighs 1, so the text gives the median of the day medians, in which a quiet day
    // counts as much as a busy one.
    addWeighted(cleans, d.cleanMedianMinutes, 1);
    addWeighted(setups, d.setupMedianMinutes, 1);
    late += d.lateSetups;
  }
  QString text = QStringLiteral("Grafiek van %1 tot en met %2. ")
                     .arg(app::fmtFullDate(days.front().day), app::fmtFullDate(days.back().day));
  // Late setups are tested too, because days can carry a late count without any median.
  if (cleans.empty() && setups.empty() && late == 0) {
    return text + QStringLiteral("Nog geen schoonmaak of zetten in deze dagen.");
  }
  // When only one kind of task has medians, minutesText puts a dash for the other.
  text += QStringLiteral(
              "Mediaan per dag van schoonmaken %1, van zetten %2; %3 te laat gezet. "
              "De tabel per dag staat hieronder.")
              .arg(minutesText(weightedMedian(std::move(cleans))),
                   minutesText(weightedMedian(std::move(setups))),
                   late == 1 ? QStringLiteral("1 keer") : QStringLiteral("%1 keer").arg(late));
  return text;
}

// Validity is tested first, as the comparisons after it mean nothing for an invalid date. The plus
// one counts both ends: 1 March to 1 May is 61 days apart but a period of 62, which just passes; 2
// May is refused.
QString periodProblem(QDate from, QDate to) {
  if (!from.isValid() || !to.isValid()) return QStringLiteral("Kies een begin- en einddatum.");
  if (to < from) return QStringLiteral("De einddatum ligt vóór de begindatum.");
  if (from.daysTo(to) + 1 > kMaxPeriodDays) {
    return QStringLiteral("Kies een periode van hoogstens %1 dagen.").arg(kMaxPeriodDays);
  }
  return {};
}

// The second value is the last day itself, not the day after it.
std::pair<DateTime, DateTime> periodRange(QDate from, QDate to) {
  return {app::dayAsUtc(from), app::dayAsUtc(to)};
}

}  // namespace dzr::zalen
