// Re-rooming a booking on its detail page with the real server and the demo day: Planning shows
// it under its new room, and the rooms screen moves its card there, both through their live
// streams.
#include <algorithm>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "bookings/booking_detail_model.hpp"
#include "page_end_to_end.hpp"
#include "planning/planning_page_model.hpp"
#include "qml_test.hpp"
#include "zalen/zalen_page_model.hpp"

namespace dzr::planning {
namespace {

using app::test::waitUntil;

/// The room Planning lists the booking under; empty when it is not listed.
std::string roomOf(const PlanningPageModel& model, const std::string& mNumber) {
  for (const PlanningRow& row : model.bookings().records()) {
    if (row.overview.booking.mNumber == mNumber) return effectiveZaal(row.overview.booking);
  }
  return {};
}

bool hasRoom(const zalen::ZalenPageModel& model, const QString& name) {
  const auto& cards = model.cards().records();
  return std::ranges::any_of(cards, [&](const zalen::RoomCard& c) { return c.name == name; });
}

using PlanningEndToEnd = app::test::PageEndToEnd;

TEST_F(PlanningEndToEnd, ARoomChangedOnTheDetailPageMovesTheBookingInPlanningAndZalen) {
  signIn();
  PlanningPageModel planning;
  zalen::ZalenPageModel zalen;
  planning.start();
  zalen.start();
  ASSERT_TRUE(waitUntil([&] { return planning.watch() && zalen.watch(); }, 15000));
  ASSERT_EQ(roomOf(planning, "DEMO-1002"), "Zaal 3");
  ASSERT_TRUE(hasRoom(zalen, "Zaal 3"));
  ASSERT_FALSE(hasRoom(zalen, "Serre"));

  const PlanningRow* teamdag = nullptr;
  for (const PlanningRow& row : planning.bookings().records()) {
    if (row.overview.booking.mNumber == "DEMO-1002") teamdag = &row;
  }
  ASSERT_TRUE(teamdag);
  bookings::BookingDetailModel detail(teamdag->overview, true);
  detail.changeRoom(QStringLiteral("  Serre "));
  ASSERT_TRUE(waitUntil([&] { return detail.room() == "Serre"; }, 10000));
  EXPECT_TRUE(detail.hasOverride());
  EXPECT_EQ(detail.orvoRoom(), "Zaal 3");

  EXPECT_TRUE(waitUntil([&] { return roomOf(planning, "DEMO-1002") == "Serre"; }, 10000));
  EXPECT_TRUE(
      waitUntil([&] { return hasRoom(zalen, "Serre") && !hasRoom(zalen, "Zaal 3"); }, 10000));

  // Back to the booking tool's room.
  detail.changeRoom(QString());
  ASSERT_TRUE(waitUntil([&] { return !detail.hasOverride(); }, 10000));
  EXPECT_TRUE(waitUntil([&] { return roomOf(planning, "DEMO-1002") == "Zaal 3"; }, 10000));
}

}  // namespace
}  // namespace dzr::planning
