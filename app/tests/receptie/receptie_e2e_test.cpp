// The Receptie page in a window against the real server with the demo day: a click on a row's
// key badge sends the next status, the row shows what the server answered, and another client
// watching the location hears of the change and reads the new status. Any QML warning fails
// the test.

#include <memory>

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "auth_test_support.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "page_end_to_end.hpp"
#include "qml_test.hpp"
#include "receptie/receptie_page_model.hpp"
#include "receptie/receptie_rules.hpp"

namespace dzr::receptie {
namespace {

using app::test::waitUntil;
using auth::test::await;

using ReceptieEndToEnd = app::test::PageEndToEnd;

TEST_F(ReceptieEndToEnd, AKeyBadgeClickShowsTheAnsweredStatusAndReachesAnotherClientLive) {
  auto* model = openPage<ReceptiePageModel>("ReceptiePage");
  ASSERT_TRUE(model);
  auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
  ASSERT_TRUE(waitUntil([&] { return model->rows()->rowCount() > 0; }, 15000))
      << model->errorText().toStdString();

  // The first row on screen whose key can be tended, as the user sees it.
  int first = 0;
  while (first < model->rows()->rowCount() && !canTend(model->rows()->bookingAt(first))) ++first;
  ASSERT_LT(first, model->rows()->rowCount());
  const BookingOverview shown = model->rows()->bookingAt(first);
  const std::int64_t id = *shown.booking.id;
  // The list lays its rows out on its next polish.
  QQuickItem* row = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    return (row = app::test::findItem(window.get(), QStringLiteral("bookingRow_%1").arg(id)));
  }));
  const QPointer<QQuickItem> badge = app::test::findItem(row, QStringLiteral("keyBadge"));
  ASSERT_TRUE(badge);
  const KeyStatus next = nextKeyStatus(shown.receptionStatus.keyStatus);
  EXPECT_EQ(badge->property("text").toString(), keyBadge(shown.receptionStatus.keyStatus).text);

  // The other client watches the location from here on.
  const auto watch = desk->realtime.watchLocation(locationId);
  bool open = false;
  int events = 0;
  QObject::connect(watch.get(), &client::MethodStreamSubscription::opened, [&] { open = true; });
  QObject::connect(watch.get(), &client::LocationWatch::changed, [&] { ++events; });
  ASSERT_TRUE(waitUntil([&] { return open; }, 10000));

  ASSERT_TRUE(waitUntil([&] { return badge->isVisible() && badge->width() > 0; }));
  const QPointF centre = badge->mapToScene(QPointF(badge->width() / 2, badge->height() / 2));
  QTest::mouseClick(quickWindow, Qt::LeftButton, {}, centre.toPoint());

  // The row shows the status the server answered (and may leave the open list with it).
  EXPECT_TRUE(waitUntil(
      [&] {
        const auto* b = model->bookings().find(id);
        return b && b->receptionStatus.keyStatus == next;
      },
      10000));
  if (badge && model->rows()->rowCount() > first &&
      *model->rows()->bookingAt(first).booking.id == id) {
    EXPECT_EQ(badge->property("text").toString(), keyBadge(next).text);
  }

  // The other client hears of it and reads the new status.
  ASSERT_TRUE(waitUntil([&] { return events > 0; }, 10000));
  const auto day = await(desk->booking.forLocationAndDay(locationId, app::todayAsUtc()));
  ASSERT_TRUE(day.value) << day.failure;
  const auto it = std::find_if(day.value->begin(), day.value->end(),
                               [&](const BookingOverview& b) { return b.booking.id == id; });
  ASSERT_NE(it, day.value->end());
  EXPECT_EQ(it->receptionStatus.keyStatus, next);
}

}  // namespace
}  // namespace dzr::receptie
