// The late-task notifications against the server stand-in, with a stand-in for the system tray:
// a task is announced once when it turns late while the user is signed in (after a fresh look at
// the bookings, so a task done meanwhile stays quiet), never for what turned late while signed
// out, not while Zalen is in front, not while "Meldingen" is off, only where the user holds
// "zaalzet" or "controle"; a click asks for Zalen at the room. And the rule that picks the late
// tasks, as a table.

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"
#include "zalen/late_notifier.hpp"

namespace dzr::zalen {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

const QByteArray kRange = "/booking/forLocationAndRange";

DateTime on(unsigned day, unsigned hour = 0, unsigned minute = 0) {
  return makeDateTime(2025, 3, day, hour, minute);
}

BookingOverview booking(std::int64_t id, const std::string& zaal, DateTime start, DateTime end) {
  BookingOverview b;
  b.booking = {.id = id,
               .mNumber = "M-" + std::to_string(id),
               .zaal = zaal,
               .startTime = start,
               .endTime = end};
  b.roomTaskStatus = {
      .bookingId = id, .cleaningStatus = TaskStatus::todo, .setupStatus = TaskStatus::todo};
  return b;
}

class FakeTray : public NotificationTray {
 public:
  void showMessage(const QString& title, const QString& message) override {
    shown << title + QStringLiteral(" — ") + message;
  }
  QStringList shown;
};

TEST(LateTasks, FollowTheSharedDueTimes) {
  // Zaal 3: 09–12, then 13:00 (setup due 12:30, cleaning 12:00). Serre: 08–10, then 15:00 with
  // its cleaning done. Tuin: one booking, nothing after it. Kelder: the next booking cancelled.
  BookingOverview morning = booking(1, "Zaal 3", on(14, 9), on(14, 12));
  BookingOverview afternoon = booking(2, "Zaal 3", on(14, 13), on(14, 17));
  BookingOverview serre = booking(3, "Serre", on(14, 8), on(14, 10));
  serre.roomTaskStatus.cleaningStatus = TaskStatus::done;
  BookingOverview serreLater = booking(4, "Serre", on(14, 15), on(14, 17));
  BookingOverview tuin = booking(5, "Tuin", on(14, 8), on(14, 9));
  BookingOverview kelder = booking(6, "Kelder", on(14, 8), on(14, 9));
  BookingOverview kelderCancelled = booking(7, "Kelder", on(14, 10), on(14, 11));
  kelderCancelled.booking.cancelled = true;
  const std::vector<BookingOverview> day = {morning, afternoon, serre,          serreLater,
                                            tuin,    kelder,    kelderCancelled};

  struct Case {
    DateTime now;
    SetupTimes times;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {on(14, 11, 59), {}, {}},
      {on(14, 12), {}, {"Zaal 3: schoonmaken te laat (start 13:00)"}},
      {on(14, 12, 30),
       {},
       {"Zaal 3: schoonmaken te laat (start 13:00)", "Zaal 3: zetten te laat (start 13:00)"}},
      {on(14, 14, 30),
       {},
       {"Zaal 3: schoonmaken te laat (start 13:00)", "Zaal 3: zetten te laat (start 13:00)",
        "Serre: zetten te laat (start 15:00)"}},
      // A lead of 30 and a setup of 15 minutes: Zaal 3's cleaning is due at 12:15.
      {on(14, 12, 14), {.setupLeadMinutes = 30, .setupMinutes = 15}, {}},
      {on(14, 12, 15),
       {.setupLeadMinutes = 30, .setupMinutes = 15},
       {"Zaal 3: schoonmaken te laat (start 13:00)"}},
      // A lead of 60 and a setup of 15: due before the guests leave at 12:00, so at 12:00.
      {on(14, 11, 59), {.setupLeadMinutes = 60, .setupMinutes = 15}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const LateTask& t : lateTasks(day, c.times, c.now)) {
      got.push_back(lateMessage(t).toStdString());
    }
    EXPECT_EQ(got, c.expected) << app::fmtTime(c.now).toStdString();
  }
}

class LateNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().remove(QStringLiteral("meldingen"));
    peer.locations({{1, QStringLiteral("Zeist")}, {2, QStringLiteral("Utrecht")}});
    peer.answer(kRange, std::vector<BookingOverview>{
                            booking(1, "Zaal 3", on(14, 9), on(14, 12)),
                            booking(2, "Zaal 3", on(14, 13), on(14, 17)),
                        });
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    globals.setCurrentUser(AppUser{.name = "Anna de Vries", .email = "anna@example.com"});
    // Zalen at Zeist; at Utrecht only the reception.
    globals.setCurrentAccess(
        MyAccess{.locationPermissions = {{1, {"receptie", "zaalzet"}}, {2, {"receptie"}}}});
  }
  void TearDown() override { QSettings().remove(QStringLiteral("meldingen")); }

  /// Watching from `now`, once Zeist's bookings are in.
  void startAt(DateTime now) {
    notifier.clock().setNow(now);
    notifier.setStartDelay(std::chrono::milliseconds{0});
    QSignalSpy loaded(&notifier, &LateNotifier::bookingsLoaded);
    notifier.start();
    ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
  }

  ServerPeer peer;
  app::AppGlobals globals;
  FakeTray tray;
  LateNotifier notifier{tray};
};

TEST_F(LateNotifierTest, AnnouncesEachTaskOnceWhenItTurnsLate) {
  startAt(on(14, 11));
  EXPECT_EQ(notifier.watchedLocations(), std::vector<std::int64_t>{1});
  EXPECT_TRUE(tray.shown.isEmpty());

  // Due: the bookings are looked at again, then the task is announced.
  notifier.clock().advanceTo(on(14, 12));
  ASSERT_TRUE(waitUntil([&] { return !tray.shown.isEmpty(); }));
  EXPECT_EQ(tray.shown, QStringList{"Zeist — Zaal 3: schoonmaken te laat (start 13:00)"});
  EXPECT_EQ(peer.calls(kRange), 2);

  // Still late a minute on: not again, and no call for it.
  notifier.clock().advanceTo(on(14, 12, 1));
  QCoreApplication::processEvents();
  EXPECT_EQ(peer.calls(kRange), 2);
  EXPECT_EQ(tray.shown.size(), 1);

  notifier.clock().advanceTo(on(14, 12, 30));
  ASSERT_TRUE(waitUntil([&] { return tray.shown.size() == 2; }));
  EXPECT_EQ(tray.shown[1], QStringLiteral("Zeist — Zaal 3: zetten te laat (start 13:00)"));
}

TEST_F(LateNotifierTest, ATaskDoneBeforeItFellDueIsNotAnnounced) {
  startAt(on(14, 11));
  // Cleaned at 11:50 at another desk: what this watcher loaded at 11:00 does not know it.
  BookingOverview cleaned = booking(1, "Zaal 3", on(14, 9), on(14, 12));
  cleaned.roomTaskStatus.cleaningStatus = TaskStatus::done;
  peer.answer(kRange,
              std::vector<BookingOverview>{cleaned, booking(2, "Zaal 3", on(14, 13), on(14, 17))});

  QSignalSpy loaded(&notifier, &LateNotifier::bookingsLoaded);
  notifier.clock().advanceTo(on(14, 12));
  ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
  EXPECT_TRUE(tray.shown.isEmpty());
}

TEST_F(LateNotifierTest, KeepsQuietAboutWhatTurnedLateWhileSignedOut) {
  // Signed in at 12:10: the cleaning was late from 12:00 on, so it is not announced.
  startAt(on(14, 12, 10));
  notifier.clock().advanceTo(on(14, 12, 11));
  QCoreApplication::processEvents();
  EXPECT_TRUE(tray.shown.isEmpty());

  // Signed out over 12:30 and back at 12:40: the setup turned late meanwhile.
  globals.setCurrentUser(std::nullopt);
  EXPECT_TRUE(notifier.watchedLocations().empty());
  notifier.clock().advanceTo(on(14, 12, 40));
  QSignalSpy loaded(&notifier, &LateNotifier::bookingsLoaded);
  globals.setCurrentUser(AppUser{.name = "Anna de Vries", .email = "anna@example.com"});
  ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
  notifier.clock().advanceTo(on(14, 12, 41));
  QCoreApplication::processEvents();
  EXPECT_TRUE(tray.shown.isEmpty());
}

TEST_F(LateNotifierTest, ShowsNothingWhileZalenIsInFrontOrMeldingenIsOff) {
  startAt(on(14, 11));
  QSignalSpy loaded(&notifier, &LateNotifier::bookingsLoaded);
  notifier.setZalenInFront(true);
  notifier.clock().advanceTo(on(14, 12));
  ASSERT_TRUE(waitUntil([&] { return loaded.count() == 1; }));
  EXPECT_TRUE(tray.shown.isEmpty());
  // Seen on Zalen: it does not come up once the user looks elsewhere.
  notifier.setZalenInFront(false);
  notifier.clock().advanceTo(on(14, 12, 1));
  QCoreApplication::processEvents();
  EXPECT_TRUE(tray.shown.isEmpty());

  NotificationSetting setting;
  EXPECT_TRUE(setting.on());
  setting.setOn(false);
  notifier.clock().advanceTo(on(14, 12, 30));
  ASSERT_TRUE(waitUntil([&] { return loaded.count() == 2; }));
  EXPECT_TRUE(tray.shown.isEmpty());

  setting.setOn(true);
  EXPECT_TRUE(QSettings().value(QStringLiteral("meldingen/aan")).toBool());
  notifier.clock().advanceTo(on(14, 12, 31));
  QCoreApplication::processEvents();
  EXPECT_TRUE(tray.shown.isEmpty());
}

TEST_F(LateNotifierTest, AClickAsksForZalenAtTheRoom) {
  startAt(on(14, 11));
  QSignalSpy requested(&notifier, &LateNotifier::roomRequested);
  Q_EMIT tray.messageClicked();
  EXPECT_EQ(requested.count(), 0);  // nothing shown yet

  notifier.clock().advanceTo(on(14, 12));
  ASSERT_TRUE(waitUntil([&] { return !tray.shown.isEmpty(); }));
  Q_EMIT tray.messageClicked();
  ASSERT_EQ(requested.count(), 1);
  EXPECT_EQ(requested[0][0].toLongLong(), 1);
  EXPECT_EQ(requested[0][1].toString(), QStringLiteral("Zaal 3"));
}

TEST_F(LateNotifierTest, FollowsTheRightsToTheLocations) {
  startAt(on(14, 11));
  ASSERT_EQ(peer.sent(kRange).size(), 1u);
  EXPECT_EQ(peer.sent(kRange)[0]["locationId"].toInt(), 1);

  // Inspecting at Utrecht too; no more Zalen at Zeist.
  QSignalSpy loaded(&notifier, &LateNotifier::bookingsLoaded);
  globals.setCurrentAccess(
      MyAccess{.locationPermissions = {{1, {"receptie"}}, {2, {"receptie", "controle"}}}});
  ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
  EXPECT_EQ(notifier.watchedLocations(), std::vector<std::int64_t>{2});
  EXPECT_EQ(peer.sent(kRange).back()["locationId"].toInt(), 2);
}

}  // namespace
}  // namespace dzr::zalen
