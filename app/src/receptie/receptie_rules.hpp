#pragma once
// The rules of the reception desk's list: which bookings are still open, how the list sorts and
// searches, what the key and meal badges read and what a tap on them asks the server for, and
// the times of the meal-times dialog. Plain functions over protocol values; "now" is always a
// parameter, so the page can rebuild its rows as the clock moves without a reload.

#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

#include <QRgb>
#include <QString>

#include "common/tone.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::receptie {

enum class Meal { lunch, dinner };

// ---- The list ---------------------------------------------------------------------------------

/// The sort orders, in the order of the sort menu.
enum class SortBy { aankomsttijd, lunchtijd, mNummer, alfabetisch };

struct SortOption {
  SortBy value;
  QString label;
};
const std::vector<SortOption>& sortOptions();

/// A cancelled booking (absent counts as not cancelled) is listed but never counts: it is not
/// open, has no key or meals to tend, and is left out of the day's total.
bool isCancelled(const BookingOverview& b);

/// Open while the key is not handed in, and after that while lunch or dinner is still to be had.
bool isOpen(const BookingOverview& b);

/// The search text, trimmed and case-insensitive, in the title, the organisation's name, the
/// M-number or the effective room. An empty search keeps everything.
bool matchesSearch(const BookingOverview& b, const QString& searchText);

/// Whether the row is shown under the switch and the search.
bool isShown(const BookingOverview& b, bool onlyOpen, const QString& searchText);

/// The order of the rows. Equal keys fall back to the start time, then the M-number, then the
/// booking's id, so the order never depends on how the rows happened to arrive.
///  - aankomsttijd: start time;
///  - lunchtijd: lunch time (time of day), bookings without one last;
///  - mNummer: M-number, character by character;
///  - alfabetisch: title in lower case.
bool sortsBefore(const BookingOverview& a, const BookingOverview& b, SortBy sort);

/// The rows shown, in order (what the page's proxy shows; also the counter's count).
std::vector<BookingOverview> shownRows(const std::vector<BookingOverview>& bookings, bool onlyOpen,
                                       const QString& searchText, SortBy sort);

/// The bookings of the day the counter and the empty states count: the ones not cancelled.
int countedBookings(const std::vector<BookingOverview>& bookings);
/// The counter: counted rows shown, " / ", counted bookings of the day ("3 / 5").
QString counterText(int shown, int total);
/// The counter as read out: "3 van 5 boekingen", "1 van 1 boeking".
QString counterSpokenText(int shown, int total);

enum class EmptyKind { none, noBookings, nothingFound, nothingOpen };
/// Which empty state stands in for the list when no rows remain.
EmptyKind emptyKind(int shownRows, int countedBookings, const QString& searchText);
struct EmptyText {
  QString title;
  QString subtitle;  // empty when there is none
};
EmptyText emptyText(EmptyKind kind);

/// The row's second line: the organisation's name (when there is one) and the effective room,
/// "Gemeente Zeist · Zaal Utrecht".
QString placeLine(const BookingOverview& b);
/// The row's third line: start–end and the M-number, "09:00–12:30 · M-24018".
QString timeLine(const BookingOverview& b);

// ---- Badges -----------------------------------------------------------------------------------

using app::Tone;
using app::toneColor;

struct Badge {
  QString text;
  Tone tone = Tone::neutral;
};

Badge keyBadge(KeyStatus status);
inline constexpr KeyStatus nextKeyStatus(KeyStatus status) {
  switch (status) {
    case KeyStatus::notIssued:
      return KeyStatus::issued;
    case KeyStatus::issued:
      return KeyStatus::returned;
    case KeyStatus::returned:
      break;
  }
  return KeyStatus::notIssued;
}

MealStatus mealStatus(const ReceptionStatus& status, Meal meal);
std::optional<DateTime> mealTime(const ReceptionStatus& status, Meal meal);

/// The meal's status as it reads at `now`. The server decides upcoming, due and late when it
/// answers; between its answers the clock moves on, so a meal with an agreed time moves forward
/// by the same steps the server takes: due from 15 minutes before its time, late after 30
/// minutes past it, late on a day gone by. It never moves back, and a meal without an agreed
/// time keeps the server's word.
MealStatus mealStatusAt(const BookingOverview& b, Meal meal, DateTime now);

/// "L 12:30 · te laat", "D · gehad" (without a time); none for a meal the booking does not have.
std::optional<Badge> mealBadge(Meal meal, MealStatus status, const std::optional<DateTime>& time);
std::optional<Badge> mealBadge(const BookingOverview& b, Meal meal, DateTime now);

/// What a tap on a meal badge asks for: had becomes still to come, anything else had; none for
/// a meal the booking does not have.
std::optional<MealStatus> nextMealStatus(MealStatus status);

/// "nog te gaan", "aan de beurt", "te laat", "gehad"; empty for none.
QString mealStatusWord(MealStatus status);

/// What a badge reads out: what it shows and what a tap makes of it.
/// "Sleutel: Nog niet; tik voor Uitgegeven".
QString keySpokenText(KeyStatus status);
/// "Lunch: L 12:30 · te laat; tik voor gehad" (`shown` is the badge as it reads now, `told`
/// the status the tap starts from).
QString mealSpokenText(Meal meal, const Badge& shown, MealStatus told);

/// Who set a badge's state, and when, for its tooltip and description: the label, " door ",
/// the name as stored, " om " and the time of day ("Uitgegeven door Anna de Vries om 09:12");
/// empty without a mark.
QString changeMarkText(const QString& label, const std::optional<ChangeMark>& mark);
/// The key badge's: its label with the key's mark.
QString keyChangeText(const ReceptionStatus& status);
/// A meal badge's: "Gehad door …", or "Nog te gaan door …" for a meal set back or given a time
/// (due and late are the clock's words, not what a person set); empty for a meal the booking
/// does not have.
QString mealChangeText(const ReceptionStatus& status, Meal meal);

/// A cancelled booking shows this badge in place of its key and meal badges and the clock.
Badge cancelledBadge();
/// The key, the meals and the meal times can be tended (false for a cancelled booking).
bool canTend(const BookingOverview& b);

// ---- Meal times -------------------------------------------------------------------------------

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  auto operator<=>(const TimeOfDay&) const = default;
};

bool isValid(TimeOfDay time);
/// "09:05".
QString timeText(TimeOfDay time);
/// The time in a text as timeText writes it ("09:05", also "9:05"); none for any other text or
/// a time outside the day.
std::optional<TimeOfDay> parseTimeText(QStringView text);
/// The hour and minute fields of a meal time as it travels.
std::optional<TimeOfDay> timeOfDay(const std::optional<DateTime>& value);
/// A meal time as it travels: the day (midnight UTC) with the time in its fields.
DateTime onDay(DateTime day, TimeOfDay time);

/// From half past `firstHour` in quarters up to and including `lastHour` on the hour.
std::vector<TimeOfDay> quarterHours(int firstHour, int lastHour);
/// 11:30 to 14:00.
const std::vector<TimeOfDay>& lunchQuickTimes();
/// 17:30 to 20:00.
const std::vector<TimeOfDay>& dinnerQuickTimes();
const std::vector<TimeOfDay>& quickTimes(Meal meal);
/// Where the time picker starts: the meal's time, else 12:30 (for either meal).
TimeOfDay pickerStart(const std::optional<TimeOfDay>& current);

/// The dialog's choice.
struct MealTimes {
  std::optional<TimeOfDay> lunch;
  bool lunchChanged = false;
  std::optional<TimeOfDay> dinner;
  bool dinnerChanged = false;
};

/// What keeps the choice from being saved, in Dutch; empty when nothing does.
QString mealTimesProblem(const MealTimes& times);
/// Saving sends something (a meal changed) and there is no problem.
bool canSaveMealTimes(const MealTimes& times);

/// What saving sends: each changed meal's time on `day`, none to clear it.
struct MealTimesResult {
  std::optional<DateTime> lunchTime;
  bool lunchChanged = false;
  std::optional<DateTime> dinnerTime;
  bool dinnerChanged = false;
};
MealTimesResult mealTimesResult(const MealTimes& times, DateTime day);

}  // namespace dzr::receptie
