// The dashboard's view-model with the real server and the demo day: its figures and action
// points, and a change made at another desk reaching it through the live stream.
#include <algorithm>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dashboard/dashboard_page_model.hpp"
#include "page_end_to_end.hpp"

namespace dzr::dashboard {
namespace {

using auth::test::await;
using namespace std::chrono_literals;

bool shows(const DashboardPageModel& model, const QString& text) {
  const auto& points = model.actionPoints();
  return std::any_of(points.begin(), points.end(),
                     [&](const ActionPoint& point) { return point.text == text; });
}

using DashboardEndToEnd = app::test::PageEndToEnd;

TEST_F(DashboardEndToEnd, ShowsTheDemoDayAndFollowsAChangeAtAnotherDesk) {
  signIn();
  DashboardPageModel model;
  // Mid-afternoon of today: the keys of the 9:00 and 13:00 bookings are late.
  model.clock().setNow(app::todayAsUtc() + 15h);
  model.start();
  ASSERT_TRUE(app::test::waitUntil([&] { return !model.loading(); }, 15000));
  ASSERT_EQ(model.face(), app::PageViewModel::Face::Content) << model.errorText().toStdString();

  EXPECT_EQ(model.bookingCount(), 4);
  EXPECT_EQ(model.guestCount(), 24 + 16 + 12 + 8);
  const QString teamdagKey =
      QStringLiteral("Zaal 3 · Teamdag Gemeente Zeist — sleutel nog niet uitgegeven (DEMO-1002)");
  for (const QString& line :
       {teamdagKey,
        QStringLiteral(
            "Zaal 5 · Driedaagse training Leiderschap — sleutel nog niet uitgegeven (DEMO-1003)"),
        QStringLiteral("Zaal 1 · Stichting Voorbeeld (demo) — 2 doos/dozen nog niet neergezet "
                       "(DEMO-1001)"),
        QStringLiteral("Zwarte paraplu · Zaal 5 (DEMO-1003) — openstaand voorwerp"),
        QStringLiteral("Laptoplader (USB-C) · Zaal 2 (DEMO-1004) — geclaimd, nog op te halen")}) {
    EXPECT_TRUE(shows(model, line)) << line.toStdString();
  }
  EXPECT_FALSE(shows(model, QStringLiteral("Geen openstaande actiepunten.")));

  // Reception hands out the Teamdag's key at another desk: the line goes, without a reload
  // asked for here.
  ASSERT_TRUE(app::test::waitUntil([&] {
    return model.watch() && model.watch()->state() == client::MethodStreamSubscription::State::open;
  }));
  const auto bookings = await(desk->booking.forLocationAndDay(locationId, app::todayAsUtc()));
  ASSERT_TRUE(bookings.value) << bookings.failure;
  const auto teamdag = std::find_if(bookings.value->begin(), bookings.value->end(),
                                    [](const auto& b) { return b.booking.mNumber == "DEMO-1002"; });
  ASSERT_NE(teamdag, bookings.value->end());
  ASSERT_TRUE(await(desk->booking.setKeyStatus(*teamdag->booking.id, KeyStatus::issued)).value);
  EXPECT_TRUE(app::test::waitUntil([&] { return !shows(model, teamdagKey); }, 10000));
  EXPECT_EQ(model.bookingCount(), 4);
  EXPECT_FALSE(model.loading());
}

}  // namespace
}  // namespace dzr::dashboard
