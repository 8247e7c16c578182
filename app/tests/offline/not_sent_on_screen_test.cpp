// The "Niet verstuurd" sheet on screen: a tap the server refused because a colleague changed
// the key meanwhile shows the banner above the page; the sheet lists it with the colleague's
// value and who set it beside the user's own, and keeping the colleague's value lets it go and
// shows that value on the row. Any QML warning fails the test.
#include <QFile>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/protocol/protocol.hpp"
#include "offline/offline_actions.hpp"
#include "offline/offline_key.hpp"
#include "page_on_screen.hpp"
#include "qml_test.hpp"
#include "receptie/receptie_page_model.hpp"
#include "server_peer.hpp"

namespace dzr::offline {
namespace {

using app::test::waitUntil;

// Walks one refusal through the Receptie page in a window, against a scripted server peer: tap,
// 409 answer, banner, sheet, choice. SetUp opens user 7's offline key before making that user
// current, and the test scripts the day and the refusal before it shows the page. What the user
// sees is read from items looked up by name, and the model is asked last for the value that stays.
// Times are built from today's date: today(10, 41) is 10:41 today.
DateTime today(unsigned hour, unsigned minute = 0) {
  return app::todayAsUtc() + std::chrono::hours{hour} + std::chrono::minutes{minute};
}

class NotSentOnScreen : public app::test::PageOnScreen {
 protected:
  void SetUp() override {
    PageOnScreen::SetUp();
    // The queue file lies outside the fixture, so one left by a run that broke off would bring its
    // taps into this test.
    QFile::remove(queuePath());
    QFuture<bool> opened = OfflineKeys::instance().open(7);
    ASSERT_TRUE(waitUntil([&] { return opened.isFinished(); }));
    ASSERT_TRUE(opened.result());
    globals.setCurrentUser(AppUser{.id = 7, .name = "Anna de Vries", .email = "anna@example.com"});
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.emptyDay();
  }
  void TearDown() override { QFile::remove(queuePath()); }

  // Records a missing item by name and still returns null, since a fatal assertion cannot be used
  // in a function that returns a value.
  static QQuickItem* item(QObject* root, const QString& name) {
    auto* found = app::test::findItem(root, name);
    EXPECT_TRUE(found) << name.toStdString();
    return found;
  }
};

TEST_F(NotSentOnScreen, ARefusedTapIsListedWithBothValuesUntilTheUserChooses) {
  BookingOverview b;
  b.booking.id = 7;
  b.booking.mNumber = "M-7";
  b.booking.monitorText = "Teamdag";
  b.booking.zaal = "Serre";
  b.booking.startTime = today(9);
  b.booking.endTime = today(12);
  b.receptionStatus.bookingId = 7;
  peer.answer("/booking/forLocationAndDay", std::vector<BookingOverview>{b});
  const AppException refused{
      .message = "Intussen gewijzigd door Piet om 10:41: Ingeleverd",
      .conflict = ChangeConflict{.current = "returned",
                                 .change = ChangeMark{.userName = "Piet", .at = today(10, 41)}}};
  // The refusal travels as status 409 with the exception, wrapped with its class name, as the
  // body.
  peer.route("/booking/setKeyStatus", {409, QByteArray::fromStdString(boost::json::serialize(
                                                Protocol::instance().wrapWithClassName(refused)))});

  receptie::ReceptiePageModel* model = nullptr;
  const auto window = showPage("ReceptiePage", model, 900);
  ASSERT_TRUE(window && model);
  QQuickItem* row = nullptr;
  // The row appears only after the day has loaded; a tap before that would have no booking to act
  // on.
  ASSERT_TRUE(waitUntil([&] { return (row = app::test::findItem(window.get(), "bookingRow_7")); }));
  auto* banner = item(window.get(), "notSentBanner");
  EXPECT_FALSE(banner->isVisible());

  model->cycleKey(7);
  ASSERT_TRUE(waitUntil([&] { return banner->isVisible(); }));
  EXPECT_EQ(item(window.get(), "notSentBannerText")->property("text").toString(),
            QStringLiteral("1 wijziging niet verstuurd"));
  // `expected` carries the value from before the tap, while the status asked for is the next one,
  // shown below as Uitgegeven.
  EXPECT_EQ(peer.sent("/booking/setKeyStatus").front().value("expected").toString(),
            QStringLiteral("notIssued"));

  QMetaObject::invokeMethod(item(window.get(), "queueBanner"), "openSheet");
  auto* sheet = window->findChild<QObject*>(QStringLiteral("notSentSheet"));
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
  auto* entry = item(window.get(), "notSent_0");
  ASSERT_TRUE(entry);
  EXPECT_EQ(item(entry, "notSentTheirs")->property("text").toString(),
            QStringLiteral("Collega: Ingeleverd (Piet om 10:41)"));
  EXPECT_EQ(item(entry, "notSentMine")->property("text").toString(),
            QStringLiteral("Jij: Uitgegeven"));
  EXPECT_EQ(item(entry, "notSentSendMine")->property("text").toString(),
            QStringLiteral("Mijn wijziging toch versturen"));

  QMetaObject::invokeMethod(item(entry, "notSentKeepTheirs"), "clicked");
  ASSERT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); }));
  EXPECT_FALSE(banner->isVisible());
  // Returned, the booking is no longer open: the record holds the colleague's value.
  ASSERT_TRUE(model->bookings().find(7));
  // The peer's day never held this value, so it can only come from the conflict in the refusal.
  EXPECT_EQ(model->bookings().find(7)->receptionStatus.keyStatus, KeyStatus::returned);
  // Keeping the colleague's value makes no second call.
  EXPECT_EQ(peer.calls("/booking/setKeyStatus"), 1);
}

}  // namespace
}  // namespace dzr::offline
