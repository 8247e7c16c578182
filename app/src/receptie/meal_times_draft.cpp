/*
 * Holds the edits to a booking's lunch and dinner time until they are saved. The setters, the
 * chips and the clear buttons all end in setTime(), the one place that changes a meal after
 * construction and that emits signals. Whether the draft may be saved, and why not, is computed
 * from the current times on each call instead of being stored.
 */
#include "receptie/meal_times_draft.hpp"

#include <QVariantList>

namespace dzr::receptie {

namespace {

QString optionalText(const std::optional<TimeOfDay>& time) {
  return time ? timeText(*time) : QString();
}

QStringList texts(const std::vector<TimeOfDay>& times) {
  QStringList out;
  for (const TimeOfDay& time : times) out << timeText(time);
  return out;
}

QVariantList pair(TimeOfDay time) {
  return {time.hour, time.minute};
}

}  // namespace

// The starting times are written directly, because setTime() would mark both meals as chosen by
// the user and saving would send them.
MealTimesDraft::MealTimesDraft(const ReceptionStatus& status, QObject* parent)
    : QObject(parent), bookingId_(status.bookingId) {
  times_.lunch = timeOfDay(status.lunchTime);
  times_.dinner = timeOfDay(status.dinnerTime);
}

QString MealTimesDraft::lunchTime() const {
  return optionalText(times_.lunch);
}
QString MealTimesDraft::dinnerTime() const {
  return optionalText(times_.dinner);
}
QStringList MealTimesDraft::lunchQuickTimes() const {
  // The namespace is needed: inside the class the bare name means this method, which would call
  // itself.
  return texts(receptie::lunchQuickTimes());
}
QStringList MealTimesDraft::dinnerQuickTimes() const {
  return texts(receptie::dinnerQuickTimes());
}
bool MealTimesDraft::canSave() const {
  return canSaveMealTimes(times_);
}
QString MealTimesDraft::problem() const {
  return mealTimesProblem(times_);
}

void MealTimesDraft::setLunchTime(int hour, int minute) {
  setTime(Meal::lunch, TimeOfDay{hour, minute});
}
void MealTimesDraft::setDinnerTime(int hour, int minute) {
  setTime(Meal::dinner, TimeOfDay{hour, minute});
}
bool MealTimesDraft::chooseLunchTime(const QString& text) {
  return chooseTime(Meal::lunch, text);
}
bool MealTimesDraft::chooseDinnerTime(const QString& text) {
  return chooseTime(Meal::dinner, text);
}
// Having no time is a choice as well: the meal is marked as changed, so saving sends the removal.
void MealTimesDraft::clearLunchTime() {
  setTime(Meal::lunch, std::nullopt);
}
void MealTimesDraft::clearDinnerTime() {
  setTime(Meal::dinner, std::nullopt);
}

QVariantList MealTimesDraft::lunchPickerStart() const {
  return pair(pickerStart(times_.lunch));
}
QVariantList MealTimesDraft::dinnerPickerStart() const {
  return pair(pickerStart(times_.dinner));
}

// The result tells whether the text was a time, not whether anything changed: choosing the same
// chip twice returns true both times.
bool MealTimesDraft::chooseTime(Meal meal, const QString& text) {
  const std::optional<TimeOfDay> time = parseTimeText(text);
  if (time) setTime(meal, time);
  return time.has_value();
}

void MealTimesDraft::setTime(Meal meal, std::optional<TimeOfDay> time) {
  auto& slot = meal == Meal::lunch ? times_.lunch : times_.dinner;
  auto& changed = meal == Meal::lunch ? times_.lunchChanged : times_.dinnerChanged;
  // Choosing the time the meal already has still counts as a choice: saving sends it.
  if (slot == time && changed) return;
  // Both values are computed from times_, so they have to be taken before the new time is written.
  const bool couldSave = canSave();
  const QString hadProblem = problem();
  // The time and its mark are set before any signal, since lunchEdited and dinnerEdited are read
  // again on the same signals as the times.
  slot = time;
  changed = true;
  if (meal == Meal::lunch) {
    Q_EMIT lunchTimeChanged();
  } else {
    Q_EMIT dinnerTimeChanged();
  }
  // Both are compared, because the reason can change while saving stays refused.
  if (canSave() != couldSave || problem() != hadProblem) Q_EMIT validityChanged();
}

}  // namespace dzr::receptie
