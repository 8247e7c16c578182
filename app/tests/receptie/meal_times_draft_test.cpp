// The meal-times dialog's draft: started from the booking, changed by chips, the picker and the
// close button, and telling the dialog when its save button and problem text change.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "receptie/meal_times_draft.hpp"

namespace dzr::receptie {
namespace {

ReceptionStatus status(std::optional<DateTime> lunch, std::optional<DateTime> dinner) {
  ReceptionStatus s;
  s.bookingId = 7;
  s.lunchTime = lunch;
  s.lunchStatus = MealStatus::upcoming;
  s.dinnerTime = dinner;
  s.dinnerStatus = MealStatus::upcoming;
  return s;
}

TEST(MealTimesDraft, StartsFromTheBookingWithNothingToSave) {
  MealTimesDraft draft(status(makeDateTime(2026, 12, 15, 12, 15), std::nullopt));
  EXPECT_EQ(draft.lunchTime(), "12:15");
  EXPECT_TRUE(draft.hasLunchTime());
  EXPECT_EQ(draft.dinnerTime(), "");
  EXPECT_FALSE(draft.hasDinnerTime());
  EXPECT_FALSE(draft.lunchEdited());
  EXPECT_FALSE(draft.dinnerEdited());
  EXPECT_FALSE(draft.canSave()) << "untouched, saving would send nothing";
  EXPECT_EQ(draft.problem(), "");
  EXPECT_EQ(draft.lunchPickerStart(), (QVariantList{12, 15}));
  EXPECT_EQ(draft.dinnerPickerStart(), (QVariantList{12, 30})) << "12:30 for dinner too";
  EXPECT_EQ(draft.lunchQuickTimes().size(), 11);
  EXPECT_EQ(draft.dinnerQuickTimes().first(), "17:30");

  const MealTimesResult untouched = draft.result(makeDateTime(2026, 12, 15));
  EXPECT_FALSE(untouched.lunchChanged);
  EXPECT_FALSE(untouched.dinnerChanged);
}

TEST(MealTimesDraft, ChipAndClearAreSentOnTheDay) {
  MealTimesDraft draft(status(makeDateTime(2026, 12, 15, 12, 15), makeDateTime(2026, 12, 15, 18)));
  draft.setLunchTime(12, 30);
  draft.clearDinnerTime();
  EXPECT_TRUE(draft.canSave());
  const MealTimesResult r = draft.result(makeDateTime(2026, 12, 16));
  EXPECT_TRUE(r.lunchChanged);
  EXPECT_EQ(r.lunchTime, makeDateTime(2026, 12, 16, 12, 30));
  EXPECT_TRUE(r.dinnerChanged);
  EXPECT_EQ(r.dinnerTime, std::nullopt);
}

TEST(MealTimesDraft, AChipsTextSetsItsMealAndAnyOtherTextNothing) {
  MealTimesDraft draft(status(std::nullopt, makeDateTime(2026, 12, 15, 18)));
  EXPECT_FALSE(draft.chooseLunchTime("half een"));
  EXPECT_FALSE(draft.lunchEdited());
  EXPECT_TRUE(draft.chooseLunchTime(draft.lunchQuickTimes().at(4)));
  EXPECT_EQ(draft.lunchTime(), "12:30");
  EXPECT_TRUE(draft.chooseDinnerTime("18:45"));
  EXPECT_EQ(draft.dinnerTime(), "18:45");
  EXPECT_FALSE(draft.chooseDinnerTime("25:00"));
  EXPECT_EQ(draft.dinnerTime(), "18:45");
  const MealTimesResult r = draft.result(makeDateTime(2026, 12, 16));
  EXPECT_EQ(r.lunchTime, makeDateTime(2026, 12, 16, 12, 30));
  EXPECT_EQ(r.dinnerTime, makeDateTime(2026, 12, 16, 18, 45));
}

TEST(MealTimesDraft, SignalsFollowWhatChanged) {
  MealTimesDraft draft(status(makeDateTime(2026, 12, 15, 12, 30), makeDateTime(2026, 12, 15, 18)));
  QSignalSpy lunch(&draft, &MealTimesDraft::lunchTimeChanged);
  QSignalSpy dinner(&draft, &MealTimesDraft::dinnerTimeChanged);
  QSignalSpy validity(&draft, &MealTimesDraft::validityChanged);

  // Choosing the time it already has is a choice: it makes saving possible.
  draft.setLunchTime(12, 30);
  EXPECT_EQ(lunch.count(), 1);
  EXPECT_EQ(dinner.count(), 0);
  EXPECT_EQ(validity.count(), 1);
  EXPECT_TRUE(draft.lunchEdited());
  EXPECT_TRUE(draft.canSave());

  draft.setLunchTime(12, 30);  // the same again: nothing new
  EXPECT_EQ(lunch.count(), 1);
  EXPECT_EQ(validity.count(), 1);

  draft.setLunchTime(12, 45);  // another time, still savable
  EXPECT_EQ(lunch.count(), 2);
  EXPECT_EQ(validity.count(), 1);

  draft.setDinnerTime(12, 0);  // before lunch: refused with a reason
  EXPECT_EQ(dinner.count(), 1);
  EXPECT_EQ(validity.count(), 2);
  EXPECT_FALSE(draft.canSave());
  EXPECT_EQ(draft.problem(), "Het diner moet na de lunch vallen.");

  draft.clearLunchTime();  // no lunch: nothing to be after
  EXPECT_EQ(lunch.count(), 3);
  EXPECT_EQ(validity.count(), 3);
  EXPECT_TRUE(draft.canSave());
  EXPECT_EQ(draft.problem(), "");
  EXPECT_EQ(draft.lunchTime(), "");

  draft.setDinnerTime(25, 0);  // whatever the dialog sends, an impossible time is refused
  EXPECT_EQ(draft.problem(), "Kies een geldige tijd.");
  EXPECT_EQ(validity.count(), 4);
}

}  // namespace
}  // namespace dzr::receptie
