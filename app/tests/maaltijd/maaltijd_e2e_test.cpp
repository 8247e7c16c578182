// The Maaltijd page with the real parts: the local identity provider, the application server
// with today's demo data, the secure storage. The page shows the demo day's blocks, and a lunch
// that a second client marks as eaten moves the live quarter bars without a loading face; its
// week tab shows the demo week with the doorzitter where the server counts it. Any QML warning
// fails the test.
#include <QQuickItem>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "auth/token_store.hpp"
#include "auth/zitadel_auth_key_provider.hpp"
#include "auth_test_support.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "list_rows.hpp"
#include "maaltijd/maaltijd_page_model.hpp"
#include "maaltijd/week_rules.hpp"

namespace dzr::auth::test {
namespace {

using maaltijd::MaaltijdPageModel;

class MaaltijdEndToEnd : public app::test::WindowTest {
 protected:
  void TearDown() override {
    page.reset();
    globals.reset();
    await(TokenStore::instance().remove());  // the next test starts signed out
    WindowTest::TearDown();
  }

  /// Anna, the first user and so superadmin, signs in and opens a location with today's demo
  /// data.
  void openDemoLocation(const LocalIdentityProvider& idp, const LocalServer& server) {
    const std::string token = idTokenFor(idp.issuer(), "anna");
    ASSERT_TRUE(await(TokenStore::instance().write(QString::fromStdString(token))).value);
    globals = std::make_unique<app::AppGlobals>();
    globals->setClient(
        std::make_unique<client::Client>(server.url(), std::make_shared<ZitadelAuthKeyProvider>()));
    client::Client& calls = globals->client();
    const auto anna = await(calls.auth.loginWithZitadelToken(token));
    ASSERT_TRUE(anna.value) << anna.failure;
    ASSERT_TRUE(await(calls.auth.bootstrapSuperadmin()).value);
    const auto location = await(calls.location.create("Demo Utrecht"));
    ASSERT_TRUE(location.value) << location.failure;
    locationId = *location.value->id;
    ASSERT_TRUE(await(calls.demoData.seedDemoData(locationId)).value);
    globals->setCurrentUser(*anna.value);
  }

  /// The page on screen with its first data in and its live stream open.
  void showPage() {
    page = window(R"(MaaltijdPage { objectName: "page"; anchors.fill: parent })", 800);
    ASSERT_TRUE(page);
    model =
        qobject_cast<MaaltijdPageModel*>(item(page, "page")->property("model").value<QObject*>());
    ASSERT_TRUE(model);
    ASSERT_TRUE(app::test::waitUntil(
        [&] { return model->face() == app::PageViewModel::Face::Content && model->watch(); },
        15000))
        << model->errorText().toStdString();
  }

  std::unique_ptr<app::AppGlobals> globals;
  std::unique_ptr<QObject> page;
  std::int64_t locationId = 0;
  MaaltijdPageModel* model = nullptr;
};

TEST_F(MaaltijdEndToEnd, ShowsTheDemoDayAndFollowsALunchEatenElsewhere) {
  LocalIdentityProvider idp;
  if (idp.issuer().isEmpty()) GTEST_SKIP() << idp.error().toStdString();
  LocalServer server(idp.issuer());
  if (server.url().isEmpty()) GTEST_SKIP() << server.error().toStdString();

  ASSERT_NO_FATAL_FAILURE(openDemoLocation(idp, server));
  ASSERT_NO_FATAL_FAILURE(showPage());

  // The demo day: the three-day training on its second day, lunch in the restaurant at 12:00
  // and 12:30 with nobody in yet, dinner in a room, and the coffee and dinner served in rooms.
  EXPECT_TRUE(model->showsDoorzitters());
  EXPECT_TRUE(model->showsQuarterBars());
  EXPECT_TRUE(model->showsDinnerQuarters());
  EXPECT_EQ(model->dinnerQuarters().rowCount(), 0);
  const auto nodes = app::test::readTree(page.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  for (const char* text :
       {"Doorzitters",
        "Driedaagse training Leiderschap, Zaal 5 · Stichting Voorbeeld (demo), dag 2 van 3",
        "Lunch per kwartier — 0 van 36 binnen", "12:00: 0 geweest, 12 nog te verwachten",
        "12:30: 0 geweest, 24 nog te verwachten", "Diner per kwartier",
        "Geen gemeenschappelijke lunch/diner.", "Zaalarrangementen", "24× Koffie/thee doorlopend",
        "16× Diner 3-gangen, 16× Frisdranken"}) {
    EXPECT_TRUE(app::test::find(nodes, QString::fromUtf8(text))) << text;
  }

  // The restaurant marks the annual meeting's lunch as eaten, from another client: the page
  // hears of it on its live stream and reloads without showing its loading face.
  bool loadingShown = false;
  QObject::connect(model, &app::PageViewModel::loadingChanged, model,
                   [&] { loadingShown = loadingShown || model->loading(); });
  client::Client restaurant(server.url(), std::make_shared<ZitadelAuthKeyProvider>());
  const auto day = await(restaurant.booking.forLocationAndDay(locationId, app::todayAsUtc()));
  ASSERT_TRUE(day.value) << day.failure;
  const auto meeting = std::find_if(day.value->begin(), day.value->end(), [](const auto& row) {
    return row.booking.mNumber == "DEMO-1001";
  });
  ASSERT_NE(meeting, day.value->end());
  const auto eaten =
      await(restaurant.booking.setLunchStatus(*meeting->booking.id, MealStatus::done));
  ASSERT_TRUE(eaten.value) << eaten.failure;

  EXPECT_TRUE(app::test::waitUntil([&] { return model->quarterBars().doneTotal() == 24; }, 10000));
  EXPECT_TRUE(app::test::waitUntil([&] {
    return app::test::find(app::test::readTree(page.get()),
                           "12:30: 24 geweest, 0 nog te verwachten");
  }));
  EXPECT_TRUE(
      app::test::find(app::test::readTree(page.get()), "Lunch per kwartier — 24 van 36 binnen"));
  EXPECT_FALSE(loadingShown);
}

TEST_F(MaaltijdEndToEnd, WeekTabShowsTheDemoWeekAsTheServerCountsIt) {
  LocalIdentityProvider idp;
  if (idp.issuer().isEmpty()) GTEST_SKIP() << idp.error().toStdString();
  LocalServer server(idp.issuer());
  if (server.url().isEmpty()) GTEST_SKIP() << server.error().toStdString();

  ASSERT_NO_FATAL_FAILURE(openDemoLocation(idp, server));
  client::Client& calls = globals->client();
  // Where the server has today's doorzitter in its run, to hold the week tab's count against.
  const auto today = await(calls.booking.multiDayBookingsFor(locationId, app::todayAsUtc()));
  ASSERT_TRUE(today.value) << today.failure;
  if (today.value->empty()) GTEST_SKIP() << "the demo has no doorzitter on a closed day";

  ASSERT_NO_FATAL_FAILURE(showPage());
  doAction(item(page, "weekTab"), QAccessibleActionInterface::pressAction());
  maaltijd::WeekTabModel* week = model->weekTab();
  ASSERT_TRUE(app::test::waitUntil([&] { return week->hasWeek() && !week->loading(); }, 10000))
      << week->errorText().toStdString();

  EXPECT_EQ(week->weekStart(), maaltijd::mondayOf(app::todayAsUtc()));
  EXPECT_TRUE(week->title().startsWith("Week "));
  bool todayShown = false;
  for (const QVariant& day : app::test::rowsOf(week->days())) {
    todayShown |= day.toMap().value("today").toBool();
  }
  EXPECT_EQ(todayShown, app::todayAsUtc() < week->weekStart() + std::chrono::days{6});
  const MultiDayBooking& running = today.value->front();
  bool found = false;
  for (const QVariant& value : app::test::rowsOf(week->doorzitters())) {
    const QVariantMap row = value.toMap();
    if (row.value("monitorText").toString().toStdString() != running.monitorText) continue;
    found = true;
    EXPECT_EQ(row.value("badge").toString(), "nu bezig");
    EXPECT_EQ(row.value("dayIndex").toLongLong(), running.dayIndex);
    EXPECT_EQ(row.value("totalDays").toLongLong(), running.totalDays);
  }
  EXPECT_TRUE(found);
  const auto nodes = app::test::readTree(page.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(app::test::find(nodes, "Doorzitters deze week"));
}

}  // namespace
}  // namespace dzr::auth::test
