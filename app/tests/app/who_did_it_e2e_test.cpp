// Who did what, across desks, against the real server: a key handed out at another desk shows
// on the Receptie page who handed it out and when, without a reload, and the Dagverslag page's
// Logboek lists the change.
#include <algorithm>

#include <QQuickItem>

#include <gtest/gtest.h>

#include "auth_test_support.hpp"
#include "common/local_date.hpp"
#include "dagverslag/dagverslag_page_model.hpp"
#include "page_end_to_end.hpp"
#include "qml_test.hpp"
#include "receptie/receptie_page_model.hpp"
#include "receptie/receptie_rules.hpp"

namespace dzr::app {
namespace {

using auth::test::await;
using test::waitUntil;

using WhoDidItEndToEnd = test::PageEndToEnd;

// A booking of the demo day whose key is not handed out yet, as the other desk reads it.
std::optional<BookingOverview> keyStillIn(client::Client& desk, std::int64_t locationId) {
  const auto day = await(desk.booking.forLocationAndDay(locationId, todayAsUtc()));
  if (!day.value) return std::nullopt;
  const auto it = std::find_if(day.value->begin(), day.value->end(), [](const BookingOverview& b) {
    return !b.booking.cancelled.value_or(false) &&
           b.receptionStatus.keyStatus == KeyStatus::notIssued;
  });
  if (it == day.value->end()) return std::nullopt;
  return *it;
}

TEST_F(WhoDidItEndToEnd, AKeyHandedOutAtAnotherDeskSaysWhoAndWhenLiveAndIsInTheLogboek) {
  const auto booking = keyStillIn(*desk, locationId);
  ASSERT_TRUE(booking) << "the demo day has a key not handed out";
  const std::int64_t id = *booking->booking.id;

  auto* model = openPage<receptie::ReceptiePageModel>("ReceptiePage");
  ASSERT_TRUE(model);
  ASSERT_TRUE(waitUntil([&] { return model->bookings().find(id) != nullptr; }, 15000))
      << model->errorText().toStdString();
  QQuickItem* row = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    return (row = test::findItem(window.get(), QStringLiteral("bookingRow_%1").arg(id)));
  }));
  QQuickItem* badge = test::findItem(row, QStringLiteral("keyBadge"));
  ASSERT_TRUE(badge);

  const auto answered = await(desk->booking.setKeyStatus(id, KeyStatus::issued));
  ASSERT_TRUE(answered.value) << answered.failure;
  ASSERT_TRUE(answered.value->keyChange) << "the answer says who set the key";
  const ChangeMark mark = *answered.value->keyChange;
  const QString expected = QStringLiteral("Uitgegeven door %1 om %2")
                               .arg(QString::fromStdString(mark.userName), fmtTime(mark.at));

  // Live: the page reloads on the location's change event and the badge names the colleague.
  EXPECT_TRUE(waitUntil(
      [&] {
        const auto* b = model->bookings().find(id);
        return b && b->receptionStatus.keyChange;
      },
      10000));
  EXPECT_TRUE(waitUntil(
      [&] {
        row = test::findItem(window.get(), QStringLiteral("bookingRow_%1").arg(id));
        badge = row ? test::findItem(row, QStringLiteral("keyBadge")) : nullptr;
        return badge && badge->property("accessibleDescription").toString() == expected;
      },
      10000))
      << (badge ? badge->property("accessibleDescription").toString().toStdString() : "no badge");

  // The day log at the other desk holds the entry, and so does the Logboek.
  const auto log = await(desk->changeLog.forLocationAndDay(locationId, todayAsUtc(), std::nullopt));
  ASSERT_TRUE(log.value) << log.failure;
  const auto entry = std::find_if(log.value->begin(), log.value->end(), [&](const auto& e) {
    return e.bookingId == id && e.field == std::optional<std::string>("keyStatus");
  });
  ASSERT_NE(entry, log.value->end());
  EXPECT_EQ(entry->summary, "Sleutel: Nog niet → Uitgegeven");
  EXPECT_EQ(entry->before, std::optional<std::string>("notIssued"));
  EXPECT_EQ(entry->after, std::optional<std::string>("issued"));

  window.reset();
  auto* report = openPage<dagverslag::DagverslagPageModel>("DagverslagPage", 900);
  ASSERT_TRUE(report);
  EXPECT_TRUE(waitUntil(
      [&] {
        const auto& rows = report->logRows().records();
        return std::any_of(rows.begin(), rows.end(), [&](const dagverslag::LogRow& r) {
          return r.id == *entry->id && r.summary.endsWith(" — Sleutel: Nog niet → Uitgegeven") &&
                 r.summary.contains(QString::fromStdString(booking->booking.mNumber)) &&
                 r.kind == "Receptie" && r.name == QString::fromStdString(mark.userName);
        });
      },
      15000))
      << report->errorText().toStdString() << ", Logboek offered: " << report->logOffered()
      << ", rows: " << report->logRows().count();
}

}  // namespace
}  // namespace dzr::app
