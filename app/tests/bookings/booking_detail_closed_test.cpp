// A booking's detail page that closes while its room change is under way: the failure that
// arrives afterwards shows nothing over the page the user went back to. Any QML warning fails
// the test.
#include <QQmlContext>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "bookings/booking_detail_model.hpp"
#include "common/notifier.hpp"
#include "dzr/client/client.hpp"
#include "server_peer.hpp"

namespace dzr::bookings {
namespace {

using app::test::waitUntil;

// Adds nothing to WindowTest; the empty class only gives these tests a suite name of their own.
class ClosedBookingDetail : public app::test::WindowTest {};

TEST_F(ClosedBookingDetail, AFailureAfterThePageClosedShowsNothing) {
  app::test::ServerPeer peer;
  app::AppGlobals globals;
  globals.setClient(std::make_unique<client::Client>(peer.url()));
  QStringList messages;
  // The notifier outlives the test, so the connection hangs on this local object. It is declared
  // after messages and so destroyed first, which cuts the connection before the list the lambda
  // writes to is gone.
  QObject receiver;
  QObject::connect(&app::Notifier::instance(), &app::Notifier::message, &receiver,
                   [&](const QString& text) { messages << text; });
  BookingOverview overview;
  overview.booking = {.id = 7, .mNumber = "M-24018", .zaal = "Zaal 1"};
  peer.refuse("/booking/setZaalOverride", "Zaalnaam is te lang.");

  // The second round is the control: with the page still open the same refusal must give exactly
  // one message, so the empty list of the first round can't come from a failure that is never
  // reported.
  for (const bool closeFirst : {true, false}) {
    SCOPED_TRACE(closeFirst ? "closed before the answer" : "still open");
    messages.clear();
    BookingDetailModel detail(overview, true);
    // Set before the page is made, because the QML below binds to this name as it loads.
    engine->rootContext()->setContextProperty(QStringLiteral("shownDetail"), &detail);
    auto root = window(R"(BookingDetailPage { anchors.fill: parent; detail: shownDetail })");
    ASSERT_TRUE(root);
    // The peer serves both rounds, so its count runs on; each round waits for one call more than
    // it started with.
    const int calls = peer.calls("/booking/setZaalOverride");
    // Holding the answer back leaves a sure gap between the request's arrival and its failure, in
    // which the page can close.
    peer.hold("/booking/setZaalOverride");
    detail.changeRoom("Serre met een heel lange naam");
    ASSERT_TRUE(waitUntil([&] { return peer.calls("/booking/setZaalOverride") == calls + 1; }));
    if (closeFirst) root.reset();
    peer.release("/booking/setZaalOverride");
    if (closeFirst) {
      // Nothing signals that a message stays away, so a condition that is never true lets the
      // whole wait run out and gives a late one its chance.
      app::test::waitUntil([] { return false; }, 200);
      EXPECT_EQ(messages, QStringList());
    } else {
      EXPECT_TRUE(waitUntil([&] { return messages.size() == 1; }));
    }
    root.reset();
  }
}

}  // namespace
}  // namespace dzr::bookings
