// The Receptie page on screen against the server stand-in: the rows with their badges and the
// counter, the empty state, and the meal-times dialog opened from a row's clock button, saved
// with a chip's time and closed with Escape. Any QML warning fails the test.

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "page_on_screen.hpp"
#include "qml_test.hpp"
#include "receptie/receptie_page_model.hpp"
#include "server_peer.hpp"

namespace dzr::receptie {
namespace {

using app::test::waitUntil;

// Opens the page in a window and works it through its object names, properties and accessibility
// tree, while the peer replies with whatever a test has set per path. The order matters: the
// fixture first sets one location and an empty day, a test then sets its own replies, and only
// then does pageWindow() open the page, since opening it starts the first load. Taps and saves go
// out to the peer and come back as a ReceptionStatus, so the tests wait for the row to change
// instead of reading it at once. Times are built on the current day, because that is the day the
// page shows.
DateTime today(unsigned hour, unsigned minute = 0) {
  return app::todayAsUtc() + std::chrono::hours{hour} + std::chrono::minutes{minute};
}

class ReceptieOnScreen : public app::test::PageOnScreen {
 protected:
  // The base goes first; the location and the empty day are defaults, and a test with bookings
  // sets its own reply for the day afterwards.
  void SetUp() override {
    PageOnScreen::SetUp();
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.emptyDay();
  }

  /// The page in a window, once its first load is in.
  std::unique_ptr<QObject> pageWindow() {
    // showPage also fills in the model, which is why the lines below check it for null.
    auto window = showPage("ReceptiePage", model, 900);
    if (window) {
      // Meal badges follow this clock: with the time fixed at 10:00 a 12:30 lunch reads "nog te
      // gaan", whereas on the real clock the text would depend on when the test runs.
      if (model) model->clock().setNow(today(10));  // the morning of the day shown
      // A watched location at the peer is the sign that the page has got through its start. EXPECT
      // is used because ASSERT cannot return from a function that has a return value.
      EXPECT_TRUE(model && waitUntil([&] { return !peer.watchedLocations().empty(); }));
    }
    return window;
  }

  // Records a failure with the name when the item is missing, so it suits items that must already
  // be there. Polling for an item that is still to come uses findItem directly.
  static QQuickItem* item(QObject* root, const QString& name) {
    auto* found = app::test::findItem(root, name);
    EXPECT_TRUE(found) << name.toStdString();
    return found;
  }

  // Null until pageWindow() has run.
  ReceptiePageModel* model = nullptr;
};

TEST_F(ReceptieOnScreen, NoBookingsShowTheEmptyStateAndTheCounter) {
  const auto window = pageWindow();
  ASSERT_TRUE(window);
  auto* empty = item(window.get(), "emptyState");
  // Visibility follows from the loaded day, so it is waited for; the texts below are read only
  // after that.
  ASSERT_TRUE(waitUntil([&] { return empty->isVisible(); }));
  EXPECT_EQ(empty->property("title").toString(), "Geen boekingen vandaag");
  EXPECT_EQ(empty->property("icon").toString(), "event");
  EXPECT_EQ(item(window.get(), "counter")->property("text").toString(), "0 / 0");
}

TEST_F(ReceptieOnScreen, ClockButtonOpensTheMealTimesDialogThatSavesAChosenTime) {
  BookingOverview b;
  b.booking.id = 7;
  b.booking.mNumber = "M-7";
  b.booking.monitorText = "Teamdag";
  b.booking.zaal = "Serre";
  b.booking.startTime = today(9);
  b.booking.endTime = today(12);
  b.receptionStatus.bookingId = 7;
  peer.answer("/booking/forLocationAndDay", std::vector<BookingOverview>{b});
  // The reply to the save is the full status with the lunch filled in; the row takes its new badge
  // from it.
  ReceptionStatus saved = b.receptionStatus;
  saved.lunchTime = today(12, 30);
  saved.lunchStatus = MealStatus::upcoming;
  // Set before the page opens, though it is used only once the save button is clicked.
  peer.answer("/booking/setLunchTime", saved);

  const auto window = pageWindow();
  ASSERT_TRUE(window);
  QQuickItem* row = nullptr;
  // The row appears when the bookings are in. item() would record a failure on each poll before
  // that.
  ASSERT_TRUE(waitUntil([&] { return (row = app::test::findItem(window.get(), "bookingRow_7")); }));
  EXPECT_EQ(item(row, "keyBadge")->property("text").toString(), "Nog niet");
  // The booking has no lunch yet, so there is nothing to show in this badge.
  EXPECT_FALSE(item(row, "lunchBadge")->isVisible());
  EXPECT_FALSE(item(window.get(), "emptyState")->isVisible());

  QMetaObject::invokeMethod(item(row, "mealTimesButton"), "clicked");
  // A popup is a QObject and not an item, so it is looked up among the object's children and not
  // in the item tree.
  auto* dialog = window->findChild<QObject*>(QStringLiteral("mealTimesDialog"));
  ASSERT_TRUE(dialog);
  // "opened" turns true only when the opening transition is over, while "visible" is already true
  // during it.
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  // The dialog lives in the window's overlay.
  auto* lunch = item(window.get(), "lunchRow");
  auto* save = item(window.get(), "mealTimesSave");
  EXPECT_EQ(item(lunch, "timeButton")->property("text").toString(), "Andere tijd…");
  // Nothing has been chosen yet, so there is nothing to save; the chip below enables the button.
  EXPECT_FALSE(save->isEnabled());
  QMetaObject::invokeMethod(item(lunch, "quickTime_12:30"), "clicked");
  EXPECT_EQ(item(lunch, "timeButton")->property("text").toString(), "12:30");
  EXPECT_TRUE(item(lunch, "quickTime_12:30")->property("checked").toBool());
  ASSERT_TRUE(save->isEnabled());
  QMetaObject::invokeMethod(save, "clicked");
  ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
  // The dialog can be gone before the row has the new status, hence a second wait.
  ASSERT_TRUE(waitUntil([&] { return item(row, "lunchBadge")->isVisible(); }));
  EXPECT_EQ(item(row, "lunchBadge")->property("text").toString(), "L 12:30 · nog te gaan");
  // Only the lunch was touched, so no dinner time may be sent along.
  EXPECT_EQ(peer.calls("/booking/setDinnerTime"), 0);

  // Escape closes the dialog without saving; each opening makes a new one.
  QMetaObject::invokeMethod(item(row, "mealTimesButton"), "clicked");
  // Looked up again, because the earlier pointer belongs to the dialog that was closed.
  dialog = window->findChild<QObject*>(QStringLiteral("mealTimesDialog"));
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  QTest::keyClick(qobject_cast<QQuickWindow*>(window.get()), Qt::Key_Escape);
  EXPECT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
  // Still the one call from the first save.
  EXPECT_EQ(peer.calls("/booking/setLunchTime"), 1);
}

TEST_F(ReceptieOnScreen, BadgesSayWhoSetThemInTheirDescriptionAndTooltip) {
  BookingOverview b;
  b.booking.id = 7;
  b.booking.mNumber = "M-7";
  b.booking.monitorText = "Teamdag";
  b.booking.zaal = "Serre";
  b.booking.startTime = today(9);
  b.booking.endTime = today(12);
  b.receptionStatus = {.bookingId = 7,
                       .keyStatus = KeyStatus::issued,
                       .lunchTime = today(12, 30),
                       .lunchStatus = MealStatus::upcoming,
                       .keyChange = ChangeMark{"Anna de Vries", today(9, 12)}};
  peer.answer("/booking/forLocationAndDay", std::vector<BookingOverview>{b});
  // The reply to the tap: lunch had, marked with Piet at 10:02, with the key's mark left as it
  // was.
  ReceptionStatus had = b.receptionStatus;
  had.lunchStatus = MealStatus::done;
  had.lunchChange = ChangeMark{"Piet", today(10, 2)};
  peer.answer("/booking/setLunchStatus", had);

  const auto window = pageWindow();
  ASSERT_TRUE(window);
  QQuickItem* row = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (row = app::test::findItem(window.get(), "bookingRow_7")); }));
  // Reads the tree anew on each call, because a button's accessible name changes with its status.
  // Finding it by its full name checks the spoken text too, and "<not found>" keeps a missing
  // button apart from an empty description.
  const auto description = [&](const QString& name) {
    const auto nodes = app::test::readTree(window.get());
    const auto* node = app::test::find(nodes, name, QAccessible::Button);
    QAccessibleInterface* face =
        node ? QAccessible::queryAccessibleInterface(node->object) : nullptr;
    return face ? face->text(QAccessible::Description) : QStringLiteral("<not found>");
  };
  EXPECT_EQ(description("Sleutel: Uitgegeven; tik voor Ingeleverd"),
            "Uitgegeven door Anna de Vries om 09:12");
  EXPECT_EQ(item(row, "keyBadge")->property("toolTip").toString(),
            "Uitgegeven door Anna de Vries om 09:12");
  // Nobody set the lunch yet: no description, no tooltip.
  EXPECT_EQ(description("Lunch: L 12:30 · nog te gaan; tik voor gehad"), "");
  EXPECT_EQ(item(row, "lunchBadge")->property("toolTip").toString(), "");

  // The answer of a tap carries who did it: the badge says so at once.
  QMetaObject::invokeMethod(item(row, "lunchBadge"), "clicked");
  // The tooltip needs the name and time from the reply, so it is the thing to wait for.
  ASSERT_TRUE(waitUntil([&] {
    return item(row, "lunchBadge")->property("toolTip").toString() == "Gehad door Piet om 10:02";
  }));
  EXPECT_EQ(description("Lunch: L 12:30 · gehad; tik voor nog te gaan"),
            "Gehad door Piet om 10:02");
}

}  // namespace
}  // namespace dzr::receptie
