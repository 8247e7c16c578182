// Taps without a connection against the real server: the connection to it is cut (a relay in
// front of the server stops, as a lost Wi-Fi would), two key taps wait in the queue, another
// desk changes one of the same keys meanwhile, and when the connection returns the first tap
// is stored while the second is refused with the colleague's name and waits for the user's
// choice; keeping the colleague's value changes nothing on the server.
#include <memory>

#include <QFile>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "auth_test_support.hpp"
#include "common/local_date.hpp"
#include "offline/offline_actions.hpp"
#include "offline/offline_key.hpp"
#include "page_end_to_end.hpp"
#include "qml_test.hpp"
#include "receptie/receptie_page_model.hpp"
#include "receptie/receptie_rules.hpp"
#include "tcp_relay.hpp"

namespace dzr::offline {
namespace {

using app::test::waitUntil;
using auth::test::await;

constexpr std::int64_t kAnna = 1;

using OfflineEndToEnd = app::test::PageEndToEnd;

KeyStatus keyOf(client::Client& client, std::int64_t locationId, std::int64_t bookingId) {
  const auto day = await(client.booking.forLocationAndDay(locationId, app::todayAsUtc()));
  if (day.value) {
    for (const BookingOverview& b : *day.value) {
      if (b.booking.id == bookingId) return b.receptionStatus.keyStatus;
    }
  }
  ADD_FAILURE() << "booking " << bookingId << " not found: " << day.failure;
  return KeyStatus::notIssued;
}

TEST_F(OfflineEndToEnd, TapsWaitForTheServerAndAColleaguesChangeIsNotOverwritten) {
  QFile::remove(queuePath());
  app::test::TcpRelay relay(system->serverUrl());
  globals = std::make_unique<app::AppGlobals>();
  globals->setClient(system->newClient(relay.url()));
  QFuture<bool> opened = OfflineKeys::instance().open(kAnna);
  ASSERT_TRUE(waitUntil([&] { return opened.isFinished(); }));
  ASSERT_TRUE(opened.result());
  globals->setCurrentUser(
      AppUser{.id = kAnna, .name = "Anna de Vries", .email = "anna.devries@example.com"});
  const auto access = await(globals->client().auth.myAccess());
  ASSERT_TRUE(access.value) << access.failure;
  globals->setCurrentAccess(access.value);
  auto& actions = globals->offlineActions();

  globals->setSelectedLocationId(locationId);
  auto model = std::make_unique<receptie::ReceptiePageModel>();
  model->start();
  std::vector<BookingOverview> tended;
  ASSERT_TRUE(waitUntil(
      [&] {
        tended.clear();
        for (const BookingOverview& b : model->bookings().records()) {
          if (receptie::canTend(b) && model->location() && model->location()->id == locationId)
            tended.push_back(b);
        }
        return tended.size() >= 2 && !model->loading();
      },
      15000))
      << model->errorText().toStdString();
  const std::int64_t first = *tended[0].booking.id;
  const std::int64_t second = *tended[1].booking.id;
  const KeyStatus firstShown = tended[0].receptionStatus.keyStatus;
  const KeyStatus secondShown = tended[1].receptionStatus.keyStatus;

  relay.stop();
  ASSERT_TRUE(waitUntil([&] { return model->offline(); }, 15000));
  model->cycleKey(first);
  ASSERT_TRUE(waitUntil([&] { return actions.held(); }, 15000));
  model->cycleKey(second);
  ASSERT_EQ(actions.waitingCount(), 2);

  // Another desk sets the second key to the status neither the row nor the tap has.
  KeyStatus colleagues = KeyStatus::notIssued;
  for (KeyStatus s : {KeyStatus::notIssued, KeyStatus::issued, KeyStatus::returned}) {
    if (s != secondShown && s != receptie::nextKeyStatus(secondShown)) colleagues = s;
  }
  ASSERT_TRUE(await(desk->booking.setKeyStatus(second, colleagues)).value);

  relay.resume();
  ASSERT_TRUE(
      waitUntil([&] { return actions.waitingCount() == 0 && actions.refusalCount() == 1; }, 30000));
  EXPECT_EQ(keyOf(*desk, locationId, first), receptie::nextKeyStatus(firstShown));
  const QVariantMap refused = actions.refusalsValue().front().toMap();
  EXPECT_TRUE(refused.value("who").toString().startsWith(u"Anna de Vries om "))
      << refused.value("who").toString().toStdString();
  EXPECT_EQ(refused.value("theirs").toString(), receptie::keyBadge(colleagues).text);
  EXPECT_EQ(refused.value("mine").toString(),
            receptie::keyBadge(receptie::nextKeyStatus(secondShown)).text);
  EXPECT_TRUE(
      refused.value("message").toString().startsWith(u"Intussen gewijzigd door Anna de Vries"))
      << refused.value("message").toString().toStdString();

  actions.keepTheirs(refused.value("index").toInt());
  EXPECT_EQ(actions.refusalCount(), 0);
  EXPECT_EQ(keyOf(*desk, locationId, second), colleagues) << "the colleague's value stands";
  model.reset();
  QFile::remove(queuePath());
}

}  // namespace
}  // namespace dzr::offline
