// What a booking's catering means for the kitchen and the reception: which arrangements and meals
// it has, and where its lunch and dinner stand at a given moment. Pure rules, without storage.
#pragma once

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "dzr/protocol/models.hpp"

namespace dzr::server::meals {

enum class Meal { lunch, dinner };

/// The categories of the rules that name one of the articles exactly, in enum order, once each.
inline std::vector<ArrangementCategory> arrangementCategories(
    const std::vector<BookingCateringItem>& catering, const std::vector<ArrangementRule>& rules) {
  std::vector<ArrangementCategory> out;
  for (const ArrangementRule& rule : rules) {
    const bool named = std::any_of(catering.begin(), catering.end(), [&](const auto& item) {
      return item.article == rule.articleText;
    });
    if (named && std::find(out.begin(), out.end(), rule.category) == out.end()) {
      out.push_back(rule.category);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

/// Whether one catering article is the meal: as its rules say when a rule names it, otherwise
/// when its text mentions the meal.
inline bool articleIsMeal(Meal meal, const std::string& article,
                          const std::vector<ArrangementRule>& rules) {
  const ArrangementCategory category =
      meal == Meal::lunch ? ArrangementCategory::lunch : ArrangementCategory::diner;
  bool named = false;
  for (const ArrangementRule& rule : rules) {
    if (rule.articleText != article) continue;
    if (rule.category == category) return true;
    named = true;
  }
  if (named) return false;
  std::string lower = article;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find(meal == Meal::lunch ? "lunch" : "diner") != std::string::npos;
}

inline bool hasMeal(Meal meal, const std::vector<BookingCateringItem>& catering,
                    const std::vector<ArrangementRule>& rules) {
  return std::any_of(catering.begin(), catering.end(),
                     [&](const auto& item) { return articleIsMeal(meal, item.article, rules); });
}

/// When the meal is served when nobody agreed a time: 12:30 for lunch, 18:00 for dinner.
inline std::chrono::minutes usualTime(Meal meal) {
  using namespace std::chrono_literals;
  return meal == Meal::lunch ? 12h + 30min : 18h + 0min;
}

/// Everything about one meal of one booking that its state depends on.
struct MealFacts {
  Meal meal = Meal::lunch;
  bool has = false;                    // the booking has this meal at all
  bool done = false;                   // reception marked it as had
  std::optional<DateTime> agreedTime;  // only its time of day counts
  DateTime day;                        // the booking's day, midnight UTC
};

/// The meal's state at `now`, the venue's wall-clock time carried in UTC fields: had stays had;
/// on its day it is upcoming until 15 minutes before its time, due until 30 minutes after it
/// and late after that; on a day gone by it is late, on a day still to come upcoming.
inline constexpr std::chrono::minutes kDueBefore{15};
inline constexpr std::chrono::minutes kLateAfter{30};

/// When the meal is served: the agreed time of day, else the usual one, on the booking's day.
inline DateTime mealMoment(const MealFacts& facts) {
  using std::chrono::days;
  using std::chrono::floor;
  const auto timeOfDay = facts.agreedTime ? *facts.agreedTime - floor<days>(*facts.agreedTime)
                                          : DateTime::duration(usualTime(facts.meal));
  return floor<days>(facts.day) + timeOfDay;
}

inline MealStatus mealStatus(const MealFacts& facts, DateTime now) {
  using std::chrono::days;
  using std::chrono::floor;
  if (!facts.has) return MealStatus::none;
  if (facts.done) return MealStatus::done;
  const DateTime day = floor<days>(facts.day);
  const DateTime today = floor<days>(now);
  if (day < today) return MealStatus::late;
  if (day > today) return MealStatus::upcoming;
  const DateTime at = mealMoment(facts);
  if (now < at - kDueBefore) return MealStatus::upcoming;
  if (now <= at + kLateAfter) return MealStatus::due;
  return MealStatus::late;
}

/// The first moment after `now` at which the meal's state may read otherwise by the clock
/// alone (the next boundary of the rule above); nothing when it never will.
inline std::optional<DateTime> nextMealStatusChange(const MealFacts& facts, DateTime now) {
  using std::chrono::days;
  using std::chrono::floor;
  using std::chrono::microseconds;
  if (!facts.has || facts.done) return std::nullopt;
  const DateTime day = floor<days>(facts.day);
  if (day < floor<days>(now)) return std::nullopt;  // late for good
  const DateTime at = mealMoment(facts);
  for (const DateTime boundary : {at - kDueBefore, at + kLateAfter + microseconds{1}}) {
    if (boundary > now) return boundary;
  }
  return std::nullopt;  // late from now on
}

/// The shared restaurant, as catering lines name it.
inline constexpr const char* kRestaurant = "R Restaurant";

/// The day's restaurant lunches per quarter hour: every booking with lunch, a restaurant line and
/// an agreed lunch time counts its guests in the quarter its time falls in (minutes rounded down
/// to 15), as done once its lunch is had and as expected before that.
inline LunchQuarterOverview lunchQuarters(const std::vector<BookingOverview>& bookings) {
  using namespace std::chrono_literals;
  using std::chrono::days;
  using std::chrono::floor;
  LunchQuarterOverview out;
  for (const BookingOverview& o : bookings) {
    const MealStatus status = o.receptionStatus.lunchStatus;
    const auto& time = o.receptionStatus.lunchTime;
    const bool inRestaurant =
        std::any_of(o.cateringItems.begin(), o.cateringItems.end(),
                    [](const BookingCateringItem& item) { return item.room == kRestaurant; });
    if (status == MealStatus::none || !time || !inRestaurant) continue;
    const DateTime quarter =
        floor<days>(o.booking.startTime) +
        floor<std::chrono::minutes>(*time - floor<days>(*time)) / 15min * 15min;
    auto slot = std::find_if(out.slots.begin(), out.slots.end(),
                             [&](const QuarterHourSlot& s) { return s.time == quarter; });
    if (slot == out.slots.end()) {
      slot = out.slots.insert(
          std::upper_bound(out.slots.begin(), out.slots.end(), quarter,
                           [](DateTime t, const QuarterHourSlot& s) { return t < s.time; }),
          QuarterHourSlot{.time = quarter});
    }
    const std::int64_t guests = o.booking.attendeeCount;
    (status == MealStatus::done ? slot->doneCount : slot->expectedCount) += guests;
    (status == MealStatus::done ? out.totalDone : out.totalExpected) += guests;
  }
  return out;
}

/// The Monday of the week the day lies in, as midnight UTC.
inline DateTime mondayOf(DateTime day) {
  using std::chrono::days;
  const auto date = std::chrono::floor<days>(day);
  const std::chrono::weekday weekday{date};
  return date - (weekday - std::chrono::Monday);
}

/// The ISO 8601 number of the week the day lies in: weeks start on Monday, and week 1 is the one
/// with the year's first Thursday.
inline std::int64_t isoWeekNumber(DateTime day) {
  using namespace std::chrono;
  const sys_days thursday = floor<days>(mondayOf(day)) + days{3};
  const year_month_day ymd{thursday};
  const sys_days firstOfYear{ymd.year() / January / 1};
  return (thursday - firstOfYear).count() / 7 + 1;
}

}  // namespace dzr::server::meals
