#pragma once
// The rules of the Maaltijd "Vandaag" tab and of the meal displays other screens reuse (the
// quarter bars, the doorzitters card with its day band and legend). Plain functions of the
// protocol values; the view-models and the QML only call them.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <QString>

#include "common/fold.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::maaltijd {

/// The catering room of a meal in the shared restaurant.
inline constexpr std::string_view kRestaurantRoom = "R Restaurant";

/// A cancelled booking takes no part in any meal count or list.
bool isActive(const BookingOverview& booking);

bool isRestaurantItem(const BookingCateringItem& item);
bool isDietItem(const BookingCateringItem& item);
bool isCakeItem(const BookingCateringItem& item);
/// Neither in the restaurant, nor a diet, nor a cake: something served in the room.
bool isZaalarrangementItem(const BookingCateringItem& item);
bool hasRestaurantItem(const BookingOverview& booking);

/// The bookings of the "Vandaag" tab by block, each in the order received; cancelled bookings
/// are left out.
struct TodayGroups {
  std::vector<BookingOverview> lunch;
  std::vector<BookingOverview> dinner;
  std::vector<BookingOverview> zaalarrangementen;
  std::vector<BookingOverview> diets;
  std::vector<BookingOverview> cakes;
  bool empty() const;
};
TodayGroups todayGroups(const std::vector<BookingOverview>& bookings);

/// The same day and hour, minutes rounded down to a multiple of 15 (12:44 → 12:30).
DateTime quarterOf(DateTime time);

enum class Meal { lunch, dinner };

struct QuarterCount {
  DateTime quarter;
  std::int64_t guests = 0;
  bool operator==(const QuarterCount&) const = default;
};
/// Guests per quarter of the meal's time, counted over the restaurant bookings that have that
/// time, in ascending time order.
std::vector<QuarterCount> quarterCounts(const std::vector<BookingOverview>& bookings, Meal meal);

/// Which blocks the "Vandaag" tab shows, top to bottom.
struct TodaySections {
  bool empty = true;  // "Geen lunch/diner-boekingen vandaag" and nothing else
  bool doorzitters = false;
  bool quarterBars = false;        // the server's live overview
  bool lunchQuarterBlock = false;  // counted here when the overview has no slots
  bool dinnerQuarterBlock = false;
  bool zaalarrangementen = false;
  bool diets = false;
  bool cakes = false;
};
TodaySections todaySections(const TodayGroups& groups,
                            const std::vector<MultiDayBooking>& multiDayBookings,
                            const std::optional<LunchQuarterOverview>& overview);

/// The lines of the list blocks: "2× Broodjes, 1× Soep" and so on.
QString zaalarrangementLine(const BookingOverview& booking);
/// Each diet item's note, or its article when it has none.
QString dietLine(const BookingOverview& booking);
QString cakeLine(const BookingOverview& booking);
/// Lunch time, else dinner time, else start time; then the effective room and the monitor text.
QString listSubtitle(const BookingOverview& booking);

/// A row of a list block: the block's own line over when, where and for whom.
struct BlockRow {
  std::optional<std::int64_t> id;  // the booking's
  QString line;
  QString subtitle;
  bool operator==(const BlockRow&) const = default;
};
using BlockLine = QString (*)(const BookingOverview&);
std::vector<BlockRow> blockRows(const std::vector<BookingOverview>& bookings, BlockLine line);

/// A quarter's id in its list: its minutes since the epoch, so the list follows the clock.
std::int64_t quarterId(const QuarterCount& count);

// --- Quarter bars

/// The tallest bar is this high; the others are scaled to it.
inline constexpr double kBarMaxHeight = 76;
/// A part taller than this shows its count inside.
inline constexpr double kCountInsideMinHeight = 14;

struct QuarterBar {
  std::int64_t id = 0;  // the slot's minutes since the epoch
  QString timeText;     // under the bar
  std::int64_t done = 0;
  std::int64_t expected = 0;
  std::int64_t total = 0;  // above the bar
  double height = 0;
  double doneHeight = 0;
  double expectedHeight = 0;  // drawn on top of the eaten part
  bool doneCountInside = false;
  bool expectedCountInside = false;
  bool operator==(const QuarterBar&) const = default;
};
std::vector<QuarterBar> quarterBars(const LunchQuarterOverview& overview);
bool showsQuarterBars(const std::optional<LunchQuarterOverview>& overview);
/// The heading after "Lunch per kwartier — " and the bold eaten count: " van 20 binnen".
QString quarterBarsOfText(const LunchQuarterOverview& overview);

// --- Doorzitters

enum class DayState { past, today, toCome };

struct DayMark {
  std::int64_t day = 0;
  DayState state = DayState::toCome;
  /// The line before the circle (none before day 1) is in the past colour.
  bool lineBeforePast = false;
  bool operator==(const DayMark&) const = default;
};
/// One mark per day 1…n for day index d; d = 0 is before the run, d = n + 1 after it.
std::vector<DayMark> dayBand(std::int64_t dayIndex, std::int64_t totalDays);

/// "dag 3 van 4"
QString dayBadgeText(const MultiDayBooking& booking);
/// The room, and " · " and the organisation when there is one.
QString doorzitterSubtitle(const MultiDayBooking& booking);

/// A row of the doorzitters card.
struct DoorzitterRow {
  /// The row's place in the card: a multi-day booking carries no id of its own.
  std::int64_t id = 0;
  QString monitorText;
  QString subtitle;
  QString badgeText;
  std::vector<DayMark> marks;
  bool operator==(const DoorzitterRow&) const = default;
};
std::vector<DoorzitterRow> doorzitterRows(const std::vector<MultiDayBooking>& bookings);

/// How many runs a folded doorzitters card shows.
inline constexpr int kDoorzittersFoldedCount = 4;
using DoorzittersFold = app::Fold;
/// A busy day shows its first few runs and "Alle N doorzitters tonen" (common/fold.hpp).
DoorzittersFold doorzittersFold(int count, bool expanded);

struct LegendEntry {
  DayState state;
  QString text;
};
/// "geweest", "vandaag", "nog te komen".
std::vector<LegendEntry> doorzittersLegend();

}  // namespace dzr::maaltijd
