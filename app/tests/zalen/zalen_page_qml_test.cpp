// The Zalen page on screen against the server stand-in: a room card with its state, tasks and
// compulsory checklist; a tap on a task sends one call and the card shows the answer; the
// empty states of "Actie nodig" and of a day without bookings; a late setup's texts and the
// inspection tick. Any QML warning fails the test.

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "common/tone.hpp"
#include "dzr/client/client.hpp"
#include "page_on_screen.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"
#include "zalen/zalen_page_model.hpp"

namespace dzr::zalen {
namespace {

using app::test::waitUntil;

// The page is created with the real clock, so the bookings must lie on the real current day to
// count as today's. Tests that depend on the hour set the model's clock afterwards.
DateTime today(unsigned hour, unsigned minute = 0) {
  return app::todayAsUtc() + std::chrono::hours{hour} + std::chrono::minutes{minute};
}

// Each booking lasts three hours: 8 gives 08:00 to 11:00 and 13 gives 13:00 to 16:00. A start hour
// above 20 would let it run past midnight into the next day.
BookingOverview booking(std::int64_t id, const std::string& zaal, unsigned startHour) {
  BookingOverview b;
  b.booking = {.id = id,
               .mNumber = "M-" + std::to_string(id),
               .zaal = zaal,
               .startTime = today(startHour),
               .endTime = today(startHour + 3),
               .monitorText = "Bijeenkomst " + std::to_string(id)};
  b.receptionStatus.bookingId = id;
  b.roomTaskStatus = {
      .bookingId = id, .cleaningStatus = TaskStatus::todo, .setupStatus = TaskStatus::todo};
  return b;
}

// Puts the real page in a window with its own model behind it. A test first sets the peer's
// answers, then calls pageWindow(), and from there works through items found by name or through
// the model pointer.
class ZalenOnScreen : public app::test::PageOnScreen {
 protected:
  void SetUp() override {
    // The base class goes first, as the peer used in the next lines comes from it.
    PageOnScreen::SetUp();
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.emptyDay();
  }

  // Answers must be set before this call, since the page starts loading as soon as it is shown.
  // The result is null if the page could not be shown, so each test asserts it before going on.
  std::unique_ptr<QObject> pageWindow() {
    auto window = showPage("ZalenPage", model, 900, 900);
    if (window) {
      EXPECT_TRUE(model && waitUntil([&] { return !peer.watchedLocations().empty(); }));
    }
    return window;
  }

  // For items that should already be there: each miss is recorded as a failure. While waiting for
  // a card that is still to be created, the tests poll findItem instead, because one early miss
  // here would fail the test for good.
  static QQuickItem* item(QObject* root, const QString& name) {
    auto* found = app::test::findItem(root, name);
    EXPECT_TRUE(found) << name.toStdString();
    return found;
  }

  // Not owned by the fixture: null until showPage fills it in, so it can be used after
  // pageWindow() has succeeded and not before.
  ZalenPageModel* model = nullptr;
};

TEST_F(ZalenOnScreen, ACardShowsItsTasksAndATapShowsTheServersAnswer) {
  // The morning's guests are gone; the afternoon's come at 13:00 with a checklist.
  BookingOverview morning = booking(1, "Serre", 8);
  morning.receptionStatus.keyStatus = KeyStatus::returned;
  BookingOverview afternoon = booking(2, "Serre", 13);
  afternoon.setupChecklist = {{.id = 21, .bookingId = 2, .label = "Water op tafel"}};
  peer.answer("/booking/forLocationAndRange", std::vector<BookingOverview>{morning, afternoon});
  peer.answer("/location/requireSetupChecklistForCurrentUser", true);
  RoomTaskStatus cleaning = morning.roomTaskStatus;
  cleaning.cleaningStatus = TaskStatus::inProgress;
  peer.answer("/booking/setCleaningStatus", cleaning);

  const auto window = pageWindow();
  ASSERT_TRUE(window);
  QQuickItem* card = nullptr;
  ASSERT_TRUE(
      waitUntil([&] { return (card = app::test::findItem(window.get(), "roomCard_Serre")); }));
  EXPECT_EQ(item(card, "roomStatus")->property("text").toString(), "Actie nodig");
  auto* cleaningRow = item(card, "cleaningRow");
  EXPECT_EQ(cleaningRow->property("task").toMap().value("text").toString(), "Te doen");
  EXPECT_TRUE(cleaningRow->isEnabled());
  EXPECT_TRUE(item(card, "checklist")->isVisible());
  EXPECT_TRUE(app::test::findItem(card, "timeline")->isVisible());

  // Sends the row's own clicked signal, so the page's handler is what makes the call. No mouse
  // position is involved, and the row need not be scrolled into view.
  QMetaObject::invokeMethod(cleaningRow, "clicked");
  ASSERT_TRUE(waitUntil(
      [&] { return cleaningRow->property("task").toMap().value("text").toString() == "Bezig"; }));
  EXPECT_EQ(peer.calls("/booking/setCleaningStatus"), 1);
  EXPECT_EQ(item(card, "roomStatus")->property("text").toString(), "Bezig");
}

TEST_F(ZalenOnScreen, TaskRowsAndTickedItemsShowWhoChangedThemAndWhen) {
  BookingOverview morning = booking(1, "Serre", 8);
  morning.receptionStatus.keyStatus = KeyStatus::returned;
  morning.receptionStatus.lunchStatus = MealStatus::done;
  morning.roomTaskStatus.cleaningStatus = TaskStatus::done;
  morning.roomTaskStatus.cleaningChange = ChangeMark{"Piet", today(10, 40)};
  morning.roomTaskStatus.interimTidyDone = true;
  morning.roomTaskStatus.interimTidyChange = ChangeMark{"Piet", today(9, 55)};
  BookingOverview afternoon = booking(2, "Serre", 13);
  // One ticked item with a mark and one open item without: the second shows that an item nobody
  // has touched gets an empty description and does not borrow its neighbour's.
  afternoon.setupChecklist = {
      {.id = 21,
       .bookingId = 2,
       .label = "Water op tafel",
       .done = true,
       .lastChange = ChangeMark{"Anna de Vries", today(10, 42)}},
      {.id = 22, .bookingId = 2, .label = "Beamer aangesloten", .sortOrder = 1}};
  peer.answer("/booking/forLocationAndRange", std::vector<BookingOverview>{morning, afternoon});
  peer.answer("/location/requireSetupChecklistForCurrentUser", false);

  const auto window = pageWindow();
  ASSERT_TRUE(window);
  // The page has already loaded under the real clock. After setting 10:00 the cards are rebuilt by
  // hand, otherwise a run in the afternoon could show the setup as late instead of "Klaar vóór
  // 12:30".
  model->clock().setNow(today(10));
  model->setActionNeededOnly(false);
  model->rebuild();
  QQuickItem* card = nullptr;
  ASSERT_TRUE(
      waitUntil([&] { return (card = app::test::findItem(window.get(), "roomCard_Serre")); }));
  const auto nodes = app::test::readTree(window.get());
  // Looks a node up by its accessible name and returns what a screen reader would add to it. The
  // "<not found>" text keeps a missing node apart from an empty description, which is the right
  // answer for "Beamer aangesloten".
  const auto description = [&](const QString& name) {
    const auto* node = app::test::find(nodes, name);
    QAccessibleInterface* face =
        node ? QAccessible::queryAccessibleInterface(node->object) : nullptr;
    return face ? face->text(QAccessible::Description) : QStringLiteral("<not found>");
  };
  EXPECT_EQ(description("Schoonmaak: Klaar"), "Klaar · Piet · 10:40");
  EXPECT_EQ(description("Zetten: Te doen"), "Klaar vóór 12:30");
  EXPECT_EQ(description("Vieze glazen weggehaald (tijdens lunch/diner)"), "Klaar · Piet · 09:55");
  EXPECT_EQ(description("Water op tafel"), "Afgevinkt · Anna de Vries · 10:42");
  EXPECT_EQ(description("Beamer aangesloten"), "");
  auto* subtitle = item(item(card, "cleaningRow"), "taskSubtitle");
  EXPECT_TRUE(subtitle->isVisible());
  EXPECT_EQ(subtitle->property("text").toString(), "Klaar · Piet · 10:40");
  // The setup has no mark yet, so its subtitle is hidden, while its description above still gives
  // the time it must be ready.
  EXPECT_FALSE(item(item(card, "setupRow"), "taskSubtitle")->isVisible());
}

TEST_F(ZalenOnScreen, ALateSetupSaysHowLateInTheErrorColourAndWhoMayInspectTicksItOff) {
  BookingOverview morning = booking(1, "Serre", 8);
  morning.receptionStatus.keyStatus = KeyStatus::returned;
  morning.roomTaskStatus.cleaningStatus = TaskStatus::done;
  peer.answer("/booking/forLocationAndRange",
              std::vector<BookingOverview>{morning, booking(2, "Serre", 13)});
  peer.answer("/location/list",
              std::vector<Location>{{.id = 1, .name = "Zeist", .requireInspection = true}});
  globals.setCurrentAccess(MyAccess{.locationPermissions = {{1, {"zaalzet", "controle"}}}});

  const auto window = pageWindow();
  ASSERT_TRUE(window);
  // The afternoon's guests come at 13:00, so the setup was due at 12:30. At 12:55 that makes the
  // 25 minutes expected below.
  model->clock().setNow(today(12, 55));
  // The room stays shown once it is ready.
  model->setActionNeededOnly(false);
  model->rebuild();
  QQuickItem* card = nullptr;
  ASSERT_TRUE(
      waitUntil([&] { return (card = app::test::findItem(window.get(), "roomCard_Serre")); }));
  auto* setupRow = item(card, "setupRow");
  auto* due = item(setupRow, "taskDue");
  EXPECT_TRUE(due->isVisible());
  EXPECT_EQ(due->property("text").toString(), "Te laat · 25 min");
  EXPECT_EQ(due->property("color").value<QColor>(), app::colorOf(app::Tone::danger));
  EXPECT_EQ(setupRow->property("task").toMap().value("text").toString(), "Te doen");
  EXPECT_TRUE(item(card, "roomLate")->isVisible());
  EXPECT_EQ(item(card, "roomLate")->property("text").toString(), "Te laat");
  EXPECT_FALSE(item(item(card, "cleaningRow"), "taskDue")->isVisible());  // done
  EXPECT_FALSE(item(card, "inspection")->isVisible());                    // not set up yet

  // The lateness must not depend on colour or on the visible text alone, so the same words are
  // looked for in the accessible description.
  const auto nodes = app::test::readTree(window.get());
  const auto* node = app::test::find(nodes, "Zetten: Te doen");
  ASSERT_TRUE(node);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(node->object)->text(QAccessible::Description),
            "Te laat · 25 min");

  // Set up: no longer late, and the inspection can be ticked.
  RoomTaskStatus done = morning.roomTaskStatus;
  done.setupStatus = TaskStatus::done;
  peer.answer("/booking/setSetupStatus", done);
  model->cycleSetup(1);
  // The room waits for its inspection, and its card stays on the setup to inspect.
  ASSERT_TRUE(waitUntil([&] { return item(card, "inspection")->isVisible(); }));
  EXPECT_EQ(item(card, "roomStatus")->property("text").toString(), "Wacht op controle");
  EXPECT_FALSE(item(card, "roomLate")->isVisible());
  EXPECT_FALSE(due->isVisible());
  EXPECT_TRUE(item(card, "inspection")->isEnabled());
  RoomTaskStatus inspected = done;
  inspected.inspectedAt = today(12, 58);
  inspected.inspectedByName = "Piet";
  peer.answer("/booking/setSetupInspected", inspected);
  QMetaObject::invokeMethod(item(card, "inspection"), "clicked");
  ASSERT_TRUE(
      waitUntil([&] { return item(card, "roomStatus")->property("text").toString() == "Klaar"; }));
  // Ready, the card moves on to the afternoon; its timeline leads back to who inspected.
  model->chooseBooking(QStringLiteral("Serre"), 0);
  ASSERT_TRUE(waitUntil([&] { return item(card, "inspection")->property("ticked").toBool(); }));
  EXPECT_EQ(item(card, "inspection")->property("subtitle").toString(),
            "Gecontroleerd · Piet · 12:58");
}

TEST_F(ZalenOnScreen, EmptyStatesSayWhyNoCardIsShown) {
  const auto window = pageWindow();
  ASSERT_TRUE(window);
  // The empty state is one item that stays in the page and changes its title and visibility, so
  // this pointer can be used through the whole test.
  auto* empty = item(window.get(), "emptyState");
  ASSERT_TRUE(waitUntil([&] { return empty->isVisible(); }));
  EXPECT_EQ(empty->property("title").toString(), "Geen boekingen vandaag");
  // With no bookings there is nothing to sum up. Further down the bar is visible while no card is,
  // because there the filter hides the room and the day itself is not empty.
  EXPECT_FALSE(item(window.get(), "summaryBar")->isVisible());

  // A day whose only room needs nothing: "Actie nodig" says so, "Alles" shows the room.
  peer.answer("/booking/forLocationAndRange", std::vector<BookingOverview>{booking(3, "Tuin", 14)});
  // The page is already open, so the new answer is fetched by an explicit reload. The title is
  // then waited for, as the item was visible before and its visibility would not show that the
  // load is in.
  model->reload();
  ASSERT_TRUE(waitUntil(
      [&] { return empty->property("title").toString() == "Geen zalen met actie nodig"; }));
  EXPECT_TRUE(item(window.get(), "summaryBar")->isVisible());
  model->setActionNeededOnly(false);
  ASSERT_TRUE(waitUntil([&] { return app::test::findItem(window.get(), "roomCard_Tuin"); }));
  EXPECT_FALSE(empty->isVisible());
}

}  // namespace
}  // namespace dzr::zalen
