/*
 * Turns bookings into what the reception list shows: which rows appear, in what order, and the
 * texts and badges on them. The functions keep no state between calls; search text, sort order and
 * current time all come in as arguments, so the same input gives the same result. Rows pass
 * through the filter and then the comparison, while a meal badge first moves the server's status
 * on to the given time and then words it. Edited meal times must pass the validity check before
 * they are placed on a day, because that last step checks nothing itself.
 */
#include "receptie/receptie_rules.hpp"

#include <algorithm>
#include <chrono>
#include <tuple>

#include "common/local_date.hpp"

namespace dzr::receptie {

namespace {

QString lower(const std::string& text) {
  // Decodes the text as UTF-8 before lowering, so accented letters also match whatever their case.
  return QString::fromStdString(text).toLower();
}

/// The order of two texts in lower case, character by character. Sorting compares often, so
/// plain ASCII texts (nearly every title) are compared in place without building strings.
int compareLowered(const std::string& a, const std::string& b) {
  // The cast matters where char is signed: a byte from 0x80 up would be negative there and pass
  // for ASCII.
  const auto isAscii = [](const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  // One non-ASCII text sends both through QString. That gives plain texts the same order as the
  // loop below, so a mixed list still has one consistent order, which std::sort depends on.
  if (!isAscii(a) || !isAscii(b)) return QString::compare(lower(a), lower(b), Qt::CaseSensitive);
  const auto lowered = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char x = lowered(a[i]);
    const char y = lowered(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is the start of the other, the shorter comes first: "zaal" before "Zaal 2".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The server's steps of a meal around its time.
constexpr std::chrono::minutes kDueBefore{15};
constexpr std::chrono::minutes kLateAfter{30};

// The clock only moves a meal between these three statuses, so the answer is the same for the
// server's status and for the one worked out by mealStatusAt.
bool stillToHave(MealStatus status) {
  return status == MealStatus::upcoming || status == MealStatus::due || status == MealStatus::late;
}

// Time of day as minutes since midnight, for ordering lunch times of different dates.
std::chrono::minutes minutesOfDay(DateTime value) {
  using namespace std::chrono;
  // Rounds down twice: first to find midnight, then to drop the seconds, so 12:30:45 gives 750.
  // The result lies between 0 and 1439.
  return floor<minutes>(value - floor<days>(value));
}

}  // namespace

const std::vector<SortOption>& sortOptions() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::vector<SortOption> options{
      {SortBy::aankomsttijd, QStringLiteral("Aankomsttijd")},
      {SortBy::lunchtijd, QStringLiteral("Lunchtijd")},
      {SortBy::mNummer, QStringLiteral("M-nummer")},
      {SortBy::alfabetisch, QStringLiteral("Alfabetisch")},
  };
  return options;
}

bool isCancelled(const BookingOverview& b) {
  // A booking without a value for this counts as not cancelled.
  return b.booking.cancelled.value_or(false);
}

// A booking is closed only when the key is back and neither meal is still to be had. A key that
// was never handed out therefore keeps it open, and a cancelled booking is never open.
bool isOpen(const BookingOverview& b) {
  if (isCancelled(b)) return false;
  if (b.receptionStatus.keyStatus != KeyStatus::returned) return true;
  return stillToHave(b.receptionStatus.lunchStatus) || stillToHave(b.receptionStatus.dinnerStatus);
}

bool matchesSearch(const BookingOverview& b, const QString& searchText) {
  // Trimmed first, so a search of only spaces matches every booking instead of looking for a
  // space.
  const QString needle = searchText.trimmed().toLower();
  if (needle.isEmpty()) return true;
  return lower(b.booking.monitorText).contains(needle) ||
         (b.organization && lower(b.organization->name).contains(needle)) ||
         lower(b.booking.mNumber).contains(needle) ||
         lower(effectiveZaal(b.booking)).contains(needle);
}

bool isShown(const BookingOverview& b, bool onlyOpen, const QString& searchText) {
  return (!onlyOpen || isOpen(b)) && matchesSearch(b, searchText);
}

// Must stay a strict ordering for std::sort: a chosen key decides only when the two differ, and
// equal keys fall through to the shared tie-break at the end.
bool sortsBefore(const BookingOverview& a, const BookingOverview& b, SortBy sort) {
  switch (sort) {
    case SortBy::aankomsttijd:
      break;
    case SortBy::lunchtijd: {
      const auto& la = a.receptionStatus.lunchTime;
      const auto& lb = b.receptionStatus.lunchTime;
      // Bookings without a lunch time go after those with one; two without are left to the
      // tie-break.
      if (la.has_value() != lb.has_value()) return la.has_value();
      if (la && minutesOfDay(*la) != minutesOfDay(*lb)) {
        return minutesOfDay(*la) < minutesOfDay(*lb);
      }
      break;
    }
    case SortBy::mNummer:
      // Compared as text, not as a number: "M10" comes before "M9".
      if (a.booking.mNumber != b.booking.mNumber) return a.booking.mNumber < b.booking.mNumber;
      break;
    case SortBy::alfabetisch: {
      const int order = compareLowered(a.booking.monitorText, b.booking.monitorText);
      if (order != 0) return order < 0;
      break;
    }
  }
  // Arrival order, and the tie-break for the other sorts. std::sort may swap equal elements, so
  // the id at the end keeps bookings with the same start and number in a fixed order.
  return std::tie(a.booking.startTime, a.booking.mNumber, a.booking.id) <
         std::tie(b.booking.startTime, b.booking.mNumber, b.booking.id);
}

std::vector<BookingOverview> shownRows(const std::vector<BookingOverview>& bookings, bool onlyOpen,
                                       const QString& searchText, SortBy sort) {
  std::vector<BookingOverview> rows;
  std::copy_if(bookings.begin(), bookings.end(), std::back_inserter(rows),
               [&](const BookingOverview& b) { return isShown(b, onlyOpen, searchText); });
  std::sort(rows.begin(), rows.end(), [sort](const BookingOverview& a, const BookingOverview& b) {
    return sortsBefore(a, b, sort);
  });
  return rows;
}

// Leaves out cancelled bookings, though these can still be among the rows of shownRows when the
// open filter is off.
int countedBookings(const std::vector<BookingOverview>& bookings) {
  return static_cast<int>(std::count_if(bookings.begin(), bookings.end(),
                                        [](const BookingOverview& b) { return !isCancelled(b); }));
}

QString counterText(int shown, int total) {
  return QStringLiteral("%1 / %2").arg(shown).arg(total);
}

QString counterSpokenText(int shown, int total) {
  return QStringLiteral("%1 van %2 %3")
      .arg(shown)
      .arg(total)
      .arg(total == 1 ? QStringLiteral("boeking") : QStringLiteral("boekingen"));
}

// The order of the checks decides. A day without counted bookings says so even during a search,
// and a search text is blamed before the open filter when both are active. With neither of those,
// only the open filter can have emptied the list.
EmptyKind emptyKind(int shownRows, int countedBookings, const QString& searchText) {
  if (shownRows > 0) return EmptyKind::none;
  if (countedBookings == 0) return EmptyKind::noBookings;
  if (!searchText.trimmed().isEmpty()) return EmptyKind::nothingFound;
  return EmptyKind::nothingOpen;
}

EmptyText emptyText(EmptyKind kind) {
  switch (kind) {
    case EmptyKind::none:
      break;
    case EmptyKind::noBookings:
      return {QStringLiteral("Geen boekingen vandaag"), {}};
    case EmptyKind::nothingFound:
      return {QStringLiteral("Niets gevonden"), {}};
    case EmptyKind::nothingOpen:
      return {QStringLiteral("Niets meer openstaand"),
              QStringLiteral("Alle sleutels en maaltijden voor vandaag zijn afgehandeld.")};
  }
  return {};
}

QString placeLine(const BookingOverview& b) {
  const QString room = QString::fromStdString(effectiveZaal(b.booking));
  if (!b.organization) return room;
  return QString::fromStdString(b.organization->name) + QStringLiteral(" · ") + room;
}

QString timeLine(const BookingOverview& b) {
  return app::fmtTime(b.booking.startTime) + QStringLiteral("–") + app::fmtTime(b.booking.endTime) +
         QStringLiteral(" · ") + QString::fromStdString(b.booking.mNumber);
}

Badge keyBadge(KeyStatus status) {
  switch (status) {
    case KeyStatus::notIssued:
      break;
    case KeyStatus::issued:
      return {QStringLiteral("Uitgegeven"), Tone::brand};
    case KeyStatus::returned:
      return {QStringLiteral("Ingeleverd"), Tone::ok};
  }
  // Reached by notIssued, which breaks out of the switch.
  return {QStringLiteral("Nog niet"), Tone::warn};
}

MealStatus mealStatus(const ReceptionStatus& status, Meal meal) {
  return meal == Meal::lunch ? status.lunchStatus : status.dinnerStatus;
}

std::optional<DateTime> mealTime(const ReceptionStatus& status, Meal meal) {
  return meal == Meal::lunch ? status.lunchTime : status.dinnerTime;
}

// Moves the server's status forward with the clock, never back: none, done and late are returned
// as told, and a due meal does not become upcoming again.
MealStatus mealStatusAt(const BookingOverview& b, Meal meal, DateTime now) {
  using std::chrono::days;
  using std::chrono::floor;
  const MealStatus told = mealStatus(b.receptionStatus, meal);
  const std::optional<DateTime> time = mealTime(b.receptionStatus, meal);
  if (!stillToHave(told) || told == MealStatus::late) return told;
  const DateTime day = floor<days>(b.booking.startTime);
  // A meal not had on an earlier day is late even when it has no time. Without a time, a meal of
  // today keeps the server's status, as does one on a later day.
  if (day < floor<days>(now)) return MealStatus::late;
  if (!time || day > floor<days>(now)) return told;
  // Takes only the time of day from the meal and puts it on the booking's start day. For lunch at
  // 12:30 the status is due from 12:15 up to and including 13:00, and late after that.
  const DateTime at = day + minutesOfDay(*time);
  if (now > at + kLateAfter) return MealStatus::late;
  if (now >= at - kDueBefore) return MealStatus::due;
  return told;
}

QString mealStatusWord(MealStatus status) {
  switch (status) {
    case MealStatus::none:
      break;
    case MealStatus::upcoming:
      return QStringLiteral("nog te gaan");
    case MealStatus::due:
      return QStringLiteral("aan de beurt");
    case MealStatus::late:
      return QStringLiteral("te laat");
    case MealStatus::done:
      return QStringLiteral("gehad");
  }
  return {};
}

QString keySpokenText(KeyStatus status) {
  return QStringLiteral("Sleutel: ") + keyBadge(status).text + QStringLiteral("; tik voor ") +
         keyBadge(nextKeyStatus(status)).text;
}

// The visible text comes from the badge, which may have moved on with the clock, but the next step
// follows from the server's status. Told upcoming, the hint ends in "gehad"; told done, in "nog te
// gaan"; told none, there is no hint.
QString mealSpokenText(Meal meal, const Badge& shown, MealStatus told) {
  QString text =
      (meal == Meal::lunch ? QStringLiteral("Lunch: ") : QStringLiteral("Diner: ")) + shown.text;
  if (const auto next = nextMealStatus(told)) {
    text += QStringLiteral("; tik voor ") + mealStatusWord(*next);
  }
  return text;
}

std::optional<Badge> mealBadge(Meal meal, MealStatus status, const std::optional<DateTime>& time) {
  Tone tone = Tone::neutral;
  switch (status) {
    case MealStatus::none:
      return std::nullopt;
    case MealStatus::upcoming:
      break;
    case MealStatus::due:
      tone = Tone::warn;
      break;
    case MealStatus::late:
      tone = Tone::danger;
      break;
    case MealStatus::done:
      tone = Tone::ok;
      break;
  }
  const QString word = mealStatusWord(status);
  QString text = (meal == Meal::lunch ? QStringLiteral("L ") : QStringLiteral("D ")) +
                 (time ? app::fmtTime(*time) : QString()) + QStringLiteral(" · ") + word;
  // Without a time, the spaces around the empty place meet; this reduces them to one, giving "L ·
  // nog te gaan" beside "L 12:30 · nog te gaan".
  while (text.contains(QStringLiteral("  ")))
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
  return Badge{text, tone};
}

std::optional<Badge> mealBadge(const BookingOverview& b, Meal meal, DateTime now) {
  if (!canTend(b)) return std::nullopt;
  return mealBadge(meal, mealStatusAt(b, meal, now), mealTime(b.receptionStatus, meal));
}

std::optional<MealStatus> nextMealStatus(MealStatus status) {
  if (status == MealStatus::none) return std::nullopt;
  // Due and late also go to done. Going back always gives upcoming, which mealStatusAt then moves
  // on to due or late if the time has passed.
  return status == MealStatus::done ? MealStatus::upcoming : MealStatus::done;
}

QString changeMarkText(const QString& label, const std::optional<ChangeMark>& mark) {
  if (!mark) return {};
  return label + QStringLiteral(" door ") + QString::fromStdString(mark->userName) +
         QStringLiteral(" om ") + app::fmtTime(mark->at);
}

QString keyChangeText(const ReceptionStatus& status) {
  return changeMarkText(keyBadge(status.keyStatus).text, status.keyChange);
}

QString mealChangeText(const ReceptionStatus& status, Meal meal) {
  const MealStatus told = mealStatus(status, meal);
  if (told == MealStatus::none) return {};
  const QString label =
      told == MealStatus::done ? QStringLiteral("Gehad") : QStringLiteral("Nog te gaan");
  return changeMarkText(label, meal == Meal::lunch ? status.lunchChange : status.dinnerChange);
}

Badge cancelledBadge() {
  return {QStringLiteral("Geannuleerd"), Tone::danger};
}

bool canTend(const BookingOverview& b) {
  return !isCancelled(b);
}

bool isValid(TimeOfDay time) {
  return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59;
}

QString timeText(TimeOfDay time) {
  return QStringLiteral("%1:%2")
      .arg(time.hour, 2, 10, QLatin1Char('0'))
      .arg(time.minute, 2, 10, QLatin1Char('0'));
}

// Accepts one or two digits for the hour and exactly two for the minutes: "9:05" passes, "9:5" and
// "1:2:30" do not. "24:00" has the right form but fails isValid.
std::optional<TimeOfDay> parseTimeText(QStringView text) {
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  const QStringView hours = text.left(colon);
  const QStringView minutes = text.mid(colon + 1);
  // Admits only 0 to 9, so signs, spaces and digits of other scripts are refused, and toInt below
  // cannot fail on at most two of them.
  const auto digits = [](QStringView part) {
    return std::ranges::all_of(part, [](QChar c) { return c >= u'0' && c <= u'9'; });
  };
  if (colon < 0 || hours.isEmpty() || hours.size() > 2 || minutes.size() != 2 || !digits(hours) ||
      !digits(minutes)) {
    return std::nullopt;
  }
  const TimeOfDay time{hours.toInt(), minutes.toInt()};
  if (!isValid(time)) return std::nullopt;
  return time;
}

std::optional<TimeOfDay> timeOfDay(const std::optional<DateTime>& value) {
  if (!value) return std::nullopt;
  const auto minutes = minutesOfDay(*value).count();
  return TimeOfDay{static_cast<int>(minutes / 60), static_cast<int>(minutes % 60)};
}

DateTime onDay(DateTime day, TimeOfDay time) {
  using namespace std::chrono;
  // Drops the time already in day first. Expects a valid time: hour 24 would land on the next day.
  return floor<days>(day) + hours{time.hour} + minutes{time.minute};
}

std::vector<TimeOfDay> quarterHours(int firstHour, int lastHour) {
  std::vector<TimeOfDay> out;
  // Starts at half past the first hour and includes the last full hour: 11 and 14 give 690 to 840
  // minutes, so 11:30 to 14:00 in eleven steps.
  for (int minutes = firstHour * 60 + 30; minutes <= lastHour * 60; minutes += 15) {
    out.push_back({minutes / 60, minutes % 60});
  }
  return out;
}

const std::vector<TimeOfDay>& lunchQuickTimes() {
  static const std::vector<TimeOfDay> times = quarterHours(11, 14);
  return times;
}

const std::vector<TimeOfDay>& dinnerQuickTimes() {
  static const std::vector<TimeOfDay> times = quarterHours(17, 20);
  return times;
}

const std::vector<TimeOfDay>& quickTimes(Meal meal) {
  return meal == Meal::lunch ? lunchQuickTimes() : dinnerQuickTimes();
}

TimeOfDay pickerStart(const std::optional<TimeOfDay>& current) {
  return current.value_or(TimeOfDay{12, 30});
}

// Returns an empty text when nothing is wrong. Times that were not changed are checked too, so a
// new dinner time is also held against the existing lunch time.
QString mealTimesProblem(const MealTimes& times) {
  if ((times.lunch && !isValid(*times.lunch)) || (times.dinner && !isValid(*times.dinner))) {
    return QStringLiteral("Kies een geldige tijd.");
  }
  // Equal times are refused as well. With only one meal set there is nothing to compare.
  if (times.lunch && times.dinner && *times.dinner <= *times.lunch) {
    return QStringLiteral("Het diner moet na de lunch vallen.");
  }
  return {};
}

bool canSaveMealTimes(const MealTimes& times) {
  return (times.lunchChanged || times.dinnerChanged) && mealTimesProblem(times).isEmpty();
}

// A cleared meal leaves its time empty with its changed flag set, which tells it apart from one
// left alone. Nothing is validated here, so canSaveMealTimes has to come first.
MealTimesResult mealTimesResult(const MealTimes& times, DateTime day) {
  MealTimesResult out;
  out.lunchChanged = times.lunchChanged;
  out.dinnerChanged = times.dinnerChanged;
  if (times.lunch) out.lunchTime = onDay(day, *times.lunch);
  if (times.dinner) out.dinnerTime = onDay(day, *times.dinner);
  return out;
}

}  // namespace dzr::receptie
