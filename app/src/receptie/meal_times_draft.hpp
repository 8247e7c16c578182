#pragma once
// The meal-times dialog's draft: the lunch and dinner time a booking is to get, started from its
// reception state. The dialog binds to it and saves only when canSave holds; the page view-model
// then sends what changed.

#include <cstdint>
#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "receptie/receptie_rules.hpp"

namespace dzr::receptie {

class MealTimesDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The Receptie page creates the meal-times draft")
  /// "12:30", or empty when the meal has no time; edited once the user chose or cleared it.
  Q_PROPERTY(QString lunchTime READ lunchTime NOTIFY lunchTimeChanged)
  Q_PROPERTY(bool hasLunchTime READ hasLunchTime NOTIFY lunchTimeChanged)
  Q_PROPERTY(bool lunchEdited READ lunchEdited NOTIFY lunchTimeChanged)
  Q_PROPERTY(QString dinnerTime READ dinnerTime NOTIFY dinnerTimeChanged)
  Q_PROPERTY(bool hasDinnerTime READ hasDinnerTime NOTIFY dinnerTimeChanged)
  Q_PROPERTY(bool dinnerEdited READ dinnerEdited NOTIFY dinnerTimeChanged)
  /// The chips under each meal, as "11:30".
  Q_PROPERTY(QStringList lunchQuickTimes READ lunchQuickTimes CONSTANT)
  Q_PROPERTY(QStringList dinnerQuickTimes READ dinnerQuickTimes CONSTANT)
  Q_PROPERTY(bool canSave READ canSave NOTIFY validityChanged)
  /// Why saving is refused, in Dutch; empty when it is not.
  Q_PROPERTY(QString problem READ problem NOTIFY validityChanged)

 public:
  MealTimesDraft(const ReceptionStatus& status, QObject* parent = nullptr);

  QString lunchTime() const;
  bool hasLunchTime() const { return times_.lunch.has_value(); }
  bool lunchEdited() const { return times_.lunchChanged; }
  QString dinnerTime() const;
  bool hasDinnerTime() const { return times_.dinner.has_value(); }
  bool dinnerEdited() const { return times_.dinnerChanged; }
  QStringList lunchQuickTimes() const;
  QStringList dinnerQuickTimes() const;
  bool canSave() const;
  QString problem() const;

  /// A chip or the time picker chose this time.
  Q_INVOKABLE void setLunchTime(int hour, int minute);
  Q_INVOKABLE void setDinnerTime(int hour, int minute);
  /// A quick-time chip chose the time in its text ("12:30"); false, and nothing changes, for a
  /// text that is no time.
  Q_INVOKABLE bool chooseLunchTime(const QString& text);
  Q_INVOKABLE bool chooseDinnerTime(const QString& text);
  /// The close button: the meal gets no time.
  Q_INVOKABLE void clearLunchTime();
  Q_INVOKABLE void clearDinnerTime();
  /// Where the time picker opens: [hour, minute] of the meal's time, else 12:30.
  Q_INVOKABLE QVariantList lunchPickerStart() const;
  Q_INVOKABLE QVariantList dinnerPickerStart() const;

  /// The booking whose times these are.
  std::int64_t bookingId() const { return bookingId_; }
  const MealTimes& times() const { return times_; }
  /// What saving sends, with the times on `day` (midnight UTC of today).
  MealTimesResult result(DateTime day) const { return mealTimesResult(times_, day); }

 Q_SIGNALS:
  void lunchTimeChanged();
  void dinnerTimeChanged();
  void validityChanged();

 private:
  void setTime(Meal meal, std::optional<TimeOfDay> time);
  bool chooseTime(Meal meal, const QString& text);

  std::int64_t bookingId_ = 0;
  MealTimes times_;
};

}  // namespace dzr::receptie
