// The crew's clock with the real server and the demo day: a room whose setup was due before
// the pages' clock becomes late at Zalen and on the Dashboard when another desk moves a booking
// in front of the room's next one, and both let it go when that desk reports the work done.
#include <algorithm>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dashboard/dashboard_page_model.hpp"
#include "page_end_to_end.hpp"
#include "zalen/zalen_page_model.hpp"

namespace dzr::zalen {
namespace {

using app::test::waitUntil;
using auth::test::await;
using namespace std::chrono_literals;

const RoomCard* cardOf(const ZalenPageModel& model, const QString& name) {
  const auto& cards = model.cards().records();
  const auto found = std::ranges::find(cards, name, &RoomCard::name);
  return found == cards.end() ? nullptr : &*found;
}

bool listens(const client::MethodStreamSubscription* watch) {
  return watch && watch->state() == client::MethodStreamSubscription::State::open;
}

bool dashboardShows(const dashboard::DashboardPageModel& model, const QString& text) {
  const auto& points = model.actionPoints();
  return std::ranges::any_of(
      points, [&](const dashboard::ActionPoint& point) { return point.text == text; });
}

bool dashboardShowsLate(const dashboard::DashboardPageModel& model) {
  const auto& points = model.actionPoints();
  return std::ranges::any_of(points, [](const dashboard::ActionPoint& point) {
    return point.text.contains(QStringLiteral(" te laat — start "));
  });
}

/// What both pages show of the room, for a failure's message.
std::string shown(const ZalenPageModel& zalen, const dashboard::DashboardPageModel& dashboard) {
  QString text;
  if (const RoomCard* zaal3 = cardOf(zalen, "Zaal 3")) {
    text +=
        QStringLiteral("Zaal 3: booking %1, late %2, cleaning \"%3\" \"%4\", setup \"%5\" \"%6\"\n")
            .arg(zaal3->bookingId)
            .arg(zaal3->late)
            .arg(zaal3->cleaning.text, zaal3->cleaning.due, zaal3->setup.text, zaal3->setup.due);
  }
  for (const dashboard::ActionPoint& point : dashboard.actionPoints()) text += point.text + "\n";
  return text.toStdString();
}

using CrewClockEndToEnd = app::test::PageEndToEnd;

TEST_F(CrewClockEndToEnd, ALateSetupShowsAtZalenAndOnTheDashboardUntilAnotherDeskHasDoneIt) {
  const auto bookings = await(desk->booking.forLocationAndDay(locationId, app::todayAsUtc()));
  ASSERT_TRUE(bookings.value) << bookings.failure;
  const auto idOf = [&](const char* mNumber) -> std::int64_t {
    const auto found = std::ranges::find_if(
        *bookings.value, [&](const BookingOverview& b) { return b.booking.mNumber == mNumber; });
    return found == bookings.value->end() ? 0 : found->booking.id.value_or(0);
  };
  // The board meeting in Zaal 2 (08:30–11:00); the Teamdag in Zaal 3 starts at 13:00.
  const std::int64_t bestuur = idOf("DEMO-1004");
  ASSERT_NE(bestuur, 0);
  ASSERT_NE(idOf("DEMO-1002"), 0);

  signIn();
  // Both pages stand at 12:45 today: Zaal 3 had to be ready at 12:30.
  const DateTime quarterToOne = app::todayAsUtc() + 12h + 45min;
  ZalenPageModel zalen;
  zalen.clock().setNow(quarterToOne);
  zalen.start();
  dashboard::DashboardPageModel dashboard;
  dashboard.clock().setNow(quarterToOne);
  dashboard.start();
  ASSERT_TRUE(waitUntil(
      [&] {
        return !zalen.loading() && !dashboard.loading() && listens(zalen.watch()) &&
               listens(dashboard.watch());
      },
      15000));
  ASSERT_EQ(zalen.face(), app::PageViewModel::Face::Content) << zalen.errorText().toStdString();
  ASSERT_EQ(dashboard.face(), app::PageViewModel::Face::Content);
  // One booking per room: nothing is due yet.
  EXPECT_EQ(zalen.summary().late, 0);
  EXPECT_FALSE(dashboardShowsLate(dashboard));

  // The planner moves the board meeting into Zaal 3, where nothing has been done after it yet,
  // and reception takes its key back.
  ASSERT_TRUE(await(desk->booking.setCleaningStatus(bestuur, TaskStatus::todo)).value);
  ASSERT_TRUE(await(desk->booking.setSetupStatus(bestuur, TaskStatus::todo)).value);
  ASSERT_TRUE(await(desk->booking.setZaalOverride(bestuur, std::string("Zaal 3"))).value);
  ASSERT_TRUE(await(desk->booking.setKeyStatus(bestuur, KeyStatus::returned)).value);

  const QString bothLate = QStringLiteral("Zaal 3: schoonmaak en zetten te laat — start 13:00");
  ASSERT_TRUE(waitUntil(
      [&] {
        const RoomCard* zaal3 = cardOf(zalen, "Zaal 3");
        return zaal3 && zaal3->late && zaal3->bookingId == bestuur && zaal3->cleaning.tappable &&
               dashboardShows(dashboard, bothLate);
      },
      10000))
      << shown(zalen, dashboard);
  const RoomCard& late = *cardOf(zalen, "Zaal 3");
  EXPECT_EQ(late.cleaning.due, "Te laat · 45 min");
  EXPECT_EQ(late.setup.due, "Te laat · 15 min");
  EXPECT_TRUE(late.cleaning.late);
  EXPECT_TRUE(late.setup.late);
  EXPECT_EQ(zalen.summary().late, 1);
  EXPECT_EQ(dashboard.actionPoints().front().text, bothLate) << "a late room comes first";

  // The crew reports the cleaning done at the other desk: only the setup is late.
  ASSERT_TRUE(await(desk->booking.setCleaningStatus(bestuur, TaskStatus::done)).value);
  const QString setupLate = QStringLiteral("Zaal 3: zetten te laat — start 13:00");
  ASSERT_TRUE(waitUntil(
      [&] {
        const RoomCard* zaal3 = cardOf(zalen, "Zaal 3");
        return zaal3 && zaal3->cleaning.text == "Klaar" && dashboardShows(dashboard, setupLate);
      },
      10000))
      << shown(zalen, dashboard);
  EXPECT_EQ(cardOf(zalen, "Zaal 3")->cleaning.due, "");
  EXPECT_EQ(cardOf(zalen, "Zaal 3")->setup.due, "Te laat · 15 min");
  EXPECT_TRUE(cardOf(zalen, "Zaal 3")->late);

  // And the setup: nothing is late any more, on either page.
  ASSERT_TRUE(await(desk->booking.setSetupStatus(bestuur, TaskStatus::inProgress)).value);
  ASSERT_TRUE(await(desk->booking.setSetupStatus(bestuur, TaskStatus::done)).value);
  ASSERT_TRUE(waitUntil(
      [&] {
        const RoomCard* zaal3 = cardOf(zalen, "Zaal 3");
        return zaal3 && !zaal3->late && !dashboardShowsLate(dashboard);
      },
      10000))
      << shown(zalen, dashboard);
  // The card moves on to the Teamdag, whose guests have yet to come.
  EXPECT_EQ(cardOf(zalen, "Zaal 3")->bookingId, idOf("DEMO-1002"));
  EXPECT_EQ(cardOf(zalen, "Zaal 3")->status, RoomStatus::klaar);
  EXPECT_EQ(zalen.summary().late, 0);
}

}  // namespace
}  // namespace dzr::zalen
