/*
 * Sorts bookings into meal blocks, counts guests per quarter hour and turns the results into rows
 * and Dutch texts that can be drawn as they are. todayGroups drops cancelled bookings and fills
 * the blocks, and todaySections reads those groups to decide what shows. blockRows takes a list of
 * bookings plus a line function such as dietLine, so the list blocks can share one row builder.
 * The quarter bars and the day band are worked out from protocol values on their own. No function
 * keeps state, so they can be called in any order and repeated freely.
 */
#include "maaltijd/maaltijd_rules.hpp"

#include <algorithm>
#include <map>

#include <QStringList>

#include "common/local_date.hpp"

namespace dzr::maaltijd {
namespace {

// Lower-cased so that the article matches below find "Koekjes" as well as "koekjes".
QString lowerArticle(const BookingCateringItem& item) {
  return QString::fromStdString(item.article).toLower();
}

QString quantityTimesArticle(const BookingCateringItem& item) {
  return QString::number(item.quantity) + QStringLiteral("× ") +
         QString::fromStdString(item.article);
}

// Keeps the items in booking order and puts the separator only between picked ones, so a booking
// without a match gives an empty string.
template <class Pick, class Text>
QString joinItems(const BookingOverview& booking, Pick pick, Text text) {
  QStringList parts;
  for (const auto& item : booking.cateringItems) {
    if (pick(item)) parts << text(item);
  }
  return parts.join(QStringLiteral(", "));
}

std::optional<DateTime> mealTime(const BookingOverview& booking, Meal meal) {
  return meal == Meal::lunch ? booking.receptionStatus.lunchTime
                             : booking.receptionStatus.dinnerTime;
}

}  // namespace

// A booking without a cancelled value counts as active; only an explicit true leaves it out.
bool isActive(const BookingOverview& booking) {
  return !booking.booking.cancelled.value_or(false);
}

bool isRestaurantItem(const BookingCateringItem& item) {
  return item.room == kRestaurantRoom;
}

bool isDietItem(const BookingCateringItem& item) {
  return lowerArticle(item).contains(QStringLiteral("diëten"));
}

bool isCakeItem(const BookingCateringItem& item) {
  return lowerArticle(item).contains(QStringLiteral("koek"));
}

// Defined by exclusion, so an article that none of the other tests recognises lands here instead
// of vanishing from the page. The diet and cake tests ignore the room, so a diet item in the
// restaurant still counts as a diet.
bool isZaalarrangementItem(const BookingCateringItem& item) {
  return !isRestaurantItem(item) && !isDietItem(item) && !isCakeItem(item);
}

bool hasRestaurantItem(const BookingOverview& booking) {
  return std::ranges::any_of(booking.cateringItems, isRestaurantItem);
}

bool TodayGroups::empty() const {
  return lunch.empty() && dinner.empty() && zaalarrangementen.empty() && diets.empty() &&
         cakes.empty();
}

// The tests are independent, so one booking can land in several groups: a lunch with a diet item
// is in both lunch and diets. Each group holds its own copies and stays valid after the input is
// gone.
TodayGroups todayGroups(const std::vector<BookingOverview>& bookings) {
  TodayGroups groups;
  for (const auto& booking : bookings) {
    if (!isActive(booking)) continue;
    if (booking.receptionStatus.lunchStatus != MealStatus::none) groups.lunch.push_back(booking);
    if (booking.receptionStatus.dinnerStatus != MealStatus::none) groups.dinner.push_back(booking);
    if (std::ranges::any_of(booking.cateringItems, isZaalarrangementItem)) {
      groups.zaalarrangementen.push_back(booking);
    }
    if (std::ranges::any_of(booking.cateringItems, isDietItem)) groups.diets.push_back(booking);
    if (std::ranges::find(booking.arrangementCategories, ArrangementCategory::koeken) !=
        booking.arrangementCategories.end()) {
      groups.cakes.push_back(booking);
    }
  }
  return groups;
}

DateTime quarterOf(DateTime time) {
  using namespace std::chrono;
  // Flooring to the hour first makes the remainder 0 to 59 minutes, and the cast to minutes drops
  // any seconds. For 12:59:30 the minute is 59, 59 % 15 is 14, and the result is 12:45.
  const auto hour = floor<hours>(time);
  const auto minute = duration_cast<minutes>(time - hour).count();
  return hour + minutes(minute - minute % 15);
}

std::vector<QuarterCount> quarterCounts(const std::vector<BookingOverview>& bookings, Meal meal) {
  // The map is what puts the quarters in time order. Quarters without a booking get no entry, so
  // the result can have gaps. Bookings of 8 guests at 12:05 and 4 at 12:14 both add to 12:00,
  // which ends at 12.
  std::map<DateTime, std::int64_t> sums;
  for (const auto& booking : bookings) {
    if (!isActive(booking) || !hasRestaurantItem(booking)) continue;
    const auto time = mealTime(booking, meal);
    if (!time) continue;
    sums[quarterOf(*time)] += booking.booking.attendeeCount;
  }
  std::vector<QuarterCount> counts;
  for (const auto& [quarter, guests] : sums) counts.push_back({quarter, guests});
  return counts;
}

TodaySections todaySections(const TodayGroups& groups,
                            const std::vector<MultiDayBooking>& multiDayBookings,
                            const std::optional<LunchQuarterOverview>& overview) {
  // Multi-day bookings and the live overview don't count towards emptiness: without any group the
  // default sections come back and neither of them shows.
  if (groups.empty()) return {};
  TodaySections sections{.empty = false};
  sections.doorzitters = !multiDayBookings.empty();
  sections.quarterBars = showsQuarterBars(overview);
  // The two lunch displays exclude each other. The counted block is the fallback for a missing or
  // slotless overview, so quarterBars must be set before this line.
  sections.lunchQuarterBlock = !sections.quarterBars && !groups.lunch.empty();
  sections.dinnerQuarterBlock = !groups.dinner.empty();
  sections.zaalarrangementen = !groups.zaalarrangementen.empty();
  sections.diets = !groups.diets.empty();
  sections.cakes = !groups.cakes.empty();
  return sections;
}

QString zaalarrangementLine(const BookingOverview& booking) {
  return joinItems(booking, isZaalarrangementItem, quantityTimesArticle);
}

QString dietLine(const BookingOverview& booking) {
  return joinItems(booking, isDietItem, [](const BookingCateringItem& item) {
    return QString::fromStdString(item.note.value_or(item.article));
  });
}

QString cakeLine(const BookingOverview& booking) {
  return joinItems(booking, isCakeItem, quantityTimesArticle);
}

QString listSubtitle(const BookingOverview& booking) {
  const auto& status = booking.receptionStatus;
  const DateTime time = status.lunchTime    ? *status.lunchTime
                        : status.dinnerTime ? *status.dinnerTime
                                            : booking.booking.startTime;
  return app::fmtTime(time) + QStringLiteral(" · ") +
         QString::fromStdString(effectiveZaal(booking.booking)) + QStringLiteral(" · ") +
         QString::fromStdString(booking.booking.monitorText);
}

std::vector<BlockRow> blockRows(const std::vector<BookingOverview>& bookings, BlockLine line) {
  std::vector<BlockRow> rows;
  rows.reserve(bookings.size());
  for (const BookingOverview& booking : bookings) {
    rows.push_back({booking.booking.id, line(booking), listSubtitle(booking)});
  }
  return rows;
}

std::int64_t quarterId(const QuarterCount& count) {
  // Distinct quarters get distinct ids, and a later quarter gets a higher one.
  return std::chrono::floor<std::chrono::minutes>(count.quarter).time_since_epoch().count();
}

std::vector<QuarterBar> quarterBars(const LunchQuarterOverview& overview) {
  // The scale needs the largest total before the first bar can be sized, hence two passes over the
  // slots.
  std::int64_t max = 0;
  for (const auto& slot : overview.slots) max = std::max(max, slot.doneCount + slot.expectedCount);
  std::vector<QuarterBar> bars;
  for (const auto& slot : overview.slots) {
    QuarterBar bar{.id = quarterId({.quarter = slot.time}),
                   .timeText = app::fmtTime(slot.time),
                   .done = slot.doneCount,
                   .expected = slot.expectedCount,
                   .total = slot.doneCount + slot.expectedCount};
    // With totals of 20 and 10, max is 20 and the second bar is 10 / 20 * 76 = 38 high. If 4 of
    // its 10 are done, that part is 0.4 * 38 = 15.2 and the rest 22.8, both above 14, so both
    // counts go inside. The zero checks avoid dividing by zero when every slot, or just this one,
    // has no guests.
    bar.height = max == 0 ? 0 : double(bar.total) / double(max) * kBarMaxHeight;
    bar.doneHeight = bar.total == 0 ? 0 : double(bar.done) / double(bar.total) * bar.height;
    // Taken as the remainder rather than scaled separately, so the two parts fill the bar's
    // height.
    bar.expectedHeight = bar.height - bar.doneHeight;
    bar.doneCountInside = bar.doneHeight > kCountInsideMinHeight;
    bar.expectedCountInside = bar.expectedHeight > kCountInsideMinHeight;
    bars.push_back(bar);
  }
  return bars;
}

bool showsQuarterBars(const std::optional<LunchQuarterOverview>& overview) {
  return overview && !overview->slots.empty();
}

QString quarterBarsOfText(const LunchQuarterOverview& overview) {
  return QStringLiteral(" van ") + QString::number(overview.totalDone + overview.totalExpected) +
         QStringLiteral(" binnen");
}

std::vector<DayMark> dayBand(std::int64_t dayIndex, std::int64_t totalDays) {
  std::vector<DayMark> marks;
  for (std::int64_t day = 1; day <= totalDays; ++day) {
    const DayState state = day < dayIndex    ? DayState::past
                           : day == dayIndex ? DayState::today
                                             : DayState::toCome;
    // The line belongs to the day before it: it is past once that day is. For day 3 of 4 the lines
    // before days 2 and 3 are past and the one before day 4 is not. With index 5 of 4 every circle
    // is past, and so are all three lines.
    marks.push_back({.day = day, .state = state, .lineBeforePast = day > 1 && day - 1 < dayIndex});
  }
  return marks;
}

QString dayBadgeText(const MultiDayBooking& booking) {
  return QStringLiteral("dag ") + QString::number(booking.dayIndex) + QStringLiteral(" van ") +
         QString::number(booking.totalDays);
}

QString doorzitterSubtitle(const MultiDayBooking& booking) {
  QString text = QString::fromStdString(booking.zaal);
  if (booking.organizationName)
    text += QStringLiteral(" · ") + QString::fromStdString(*booking.organizationName);
  return text;
}

std::vector<DoorzitterRow> doorzitterRows(const std::vector<MultiDayBooking>& bookings) {
  std::vector<DoorzitterRow> rows;
  rows.reserve(bookings.size());
  for (const MultiDayBooking& booking : bookings) {
    // The size is read before the row is added, so ids run 0, 1, 2 in input order. They name a
    // position, not a booking: when the order changes, the same id can stand for another run.
    rows.push_back({.id = static_cast<std::int64_t>(rows.size()),
                    .monitorText = QString::fromStdString(booking.monitorText),
                    .subtitle = doorzitterSubtitle(booking),
                    .badgeText = dayBadgeText(booking),
                    .marks = dayBand(booking.dayIndex, booking.totalDays)});
  }
  return rows;
}

DoorzittersFold doorzittersFold(int count, bool expanded) {
  return app::fold(count, expanded, kDoorzittersFoldedCount, QStringLiteral("doorzitters"));
}

std::vector<LegendEntry> doorzittersLegend() {
  return {{DayState::past, QStringLiteral("geweest")},
          {DayState::today, QStringLiteral("vandaag")},
          {DayState::toCome, QStringLiteral("nog te komen")}};
}

}  // namespace dzr::maaltijd
