// The reception desk's view-model against the server stand-in: what a tap sends and how the
// answer lands in its row only, what the row shows while the call is under way or refused, a
// late answer for a row a reload took away, the meal times sent one after the other, and the
// badges moving with the clock without a call.

#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "common/notifier.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "receptie/receptie_page_model.hpp"
#include "server_peer.hpp"

namespace dzr::receptie {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

const QByteArray kBookings = "/booking/forLocationAndDay";
const QByteArray kSetKey = "/booking/setKeyStatus";
const QByteArray kSetLunchTime = "/booking/setLunchTime";
const QByteArray kSetDinnerTime = "/booking/setDinnerTime";

// The date is that of the run and the hour is fixed: today(12, 30) is the time a badge shows as
// 12:30. Tests set the model's clock with it as well, so their outcome does not hang on the hour
// they run at.
DateTime today(unsigned hour, unsigned minute = 0) {
  return app::todayAsUtc() + std::chrono::hours{hour} + std::chrono::minutes{minute};
}

// The status gets an id of its own, 102 for booking 2, so code that mixed up the status id and the
// booking id would not find the row. Meal times are left unset, and the key starts as not issued.
BookingOverview booking(std::int64_t id, const std::string& title, unsigned startHour) {
  BookingOverview b;
  b.booking.id = id;
  b.booking.mNumber = "M-" + std::to_string(id);
  b.booking.monitorText = title;
  b.booking.zaal = "Serre";
  b.booking.startTime = today(startHour);
  b.booking.endTime = today(startHour + 3);
  b.receptionStatus.id = id + 100;
  b.receptionStatus.bookingId = id;
  return b;
}

// The server answers with a whole status, so this copies the booking's own one and changes the key
// alone. Any other difference would show up as a further changed role in the row.
ReceptionStatus withKey(const BookingOverview& b, KeyStatus key) {
  ReceptionStatus status = b.receptionStatus;
  status.keyStatus = key;
  return status;
}

class ReceptiePageModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    teamdag = booking(1, "Teamdag", 9);
    // Booking 1 has a lunch and booking 2 has no meals at all, so the tests can tell a cleared or
    // due lunch from one that was never there.
    teamdag.receptionStatus.lunchTime = today(12, 30);
    teamdag.receptionStatus.lunchStatus = MealStatus::upcoming;
    cursus = booking(2, "Cursus", 10);
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.answer(kBookings, std::vector<BookingOverview>{teamdag, cursus});
    peer.answer("/booking/multiDayBookingsFor", std::vector<MultiDayBooking>{});
    peer.answer("/booking/lunchQuarterOverviewFor", LunchQuarterOverview{});
    // The model takes no client as an argument, so the client has to be in the globals before a
    // test makes a model.
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    // The notifier is shared by the whole process and outlives the test. With receiver as the
    // context object, the connection ends when the fixture does, and the lambda cannot run on a
    // fixture that is gone.
    QObject::connect(&app::Notifier::instance(), &app::Notifier::message, &receiver,
                     [this](const QString& text) { messages << text; });
  }

  /// A started model at 12:00 today, once its first load is in.
  std::unique_ptr<ReceptiePageModel> started() {
    auto model = std::make_unique<ReceptiePageModel>();
    // The clock is set before the load, so the badges start out as they are at 12:00, with the
    // 12:30 lunch still to come.
    model->clock().setNow(today(12));
    model->start();
    EXPECT_TRUE(waitUntil([&] { return model->bookings().count() > 0; }));
    // Bookings can be in before the live watch is, and a change pushed without a watcher would
    // reach nobody. These checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(waitUntil([&] { return !peer.watchedLocations().empty(); }));
    return model;
  }

  // Reads a value by its role name, as QML does. It looks in bookings(), which also holds the rows
  // that the open switch or the search hides from rows(). A booking that is not there gives an
  // invalid QVariant.
  static QVariant role(const ReceptiePageModel& model, std::int64_t id, const char* name) {
    const auto& rows = model.bookings();
    const auto row = rows.rowOf(id);
    return row ? rows.data(rows.index(*row), rows.role(name)) : QVariant();
  }

  /// The bodies of the requests to path, in order.
  QList<QByteArray> bodies(const QByteArray& path) const {
    QList<QByteArray> out;
    for (const auto& request : peer.requests()) {
      // Paths match by their beginning, so a path that is also the start of another one would
      // collect the requests of both.
      if (request.path.startsWith(path)) out << request.body;
    }
    return out;
  }

  /// Lets the event loop run for a while: something that should not happen has had its chance.
  static void settle() {
    waitUntil([] { return false; }, 200);
  }

  // Members are destroyed in reverse order: the globals with their client go first, while the peer
  // they talk to still exists.
  ServerPeer peer;
  app::AppGlobals globals;
  // The answers hold copies of these two, so a test that changes one has to hand it to
  // peer.answer() again.
  BookingOverview teamdag;
  BookingOverview cursus;
  QStringList messages;
  // Declared after messages so that it is destroyed first, which ends the connection while the
  // list it fills still exists.
  QObject receiver;
};

TEST_F(ReceptiePageModelTest, KeyTapSendsTheNextStatusAndPatchesOnlyItsRowWithTheAnswer) {
  const auto model = started();
  EXPECT_EQ(role(*model, 2, "keyText"), "Nog niet");
  peer.answer(kSetKey, withKey(cursus, KeyStatus::issued));
  QSignalSpy changes(&model->bookings(), &QAbstractItemModel::dataChanged);

  model->cycleKey(2);
  ASSERT_TRUE(waitUntil([&] { return role(*model, 2, "keyText") == "Uitgegeven"; }));
  // Besides the new status, the call carries the one the row showed at the tap, as "expected".
  EXPECT_EQ(bodies(kSetKey),
            QList<QByteArray>{R"({"bookingId":2,"status":"issued","expected":"notIssued"})"});
  // The signal's arguments are the top left index, the bottom right index and the changed roles.
  // Both indexes lie in row 2's position, and the roles name the key's text but not the title, so
  // a view redraws no more than it must.
  ASSERT_EQ(changes.size(), 1);
  const auto row = *model->bookings().rowOf(2);
  EXPECT_EQ(changes[0][0].toModelIndex().row(), row);
  EXPECT_EQ(changes[0][1].toModelIndex().row(), row);
  EXPECT_TRUE(changes[0][2].value<QList<int>>().contains(model->bookings().role("keyText")));
  EXPECT_FALSE(changes[0][2].value<QList<int>>().contains(model->bookings().role("title")));
  EXPECT_EQ(role(*model, 1, "keyText"), "Nog niet");
  // The spoken text already offers the step after the new one: from issued, the next tap means
  // returned.
  EXPECT_EQ(role(*model, 2, "keySpokenText"), "Sleutel: Uitgegeven; tik voor Ingeleverd");
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ReceptiePageModelTest, AnsweredMarksSayWhoSetTheBadgesAndWhen) {
  teamdag.receptionStatus.keyChange = ChangeMark{"Piet", today(8, 55)};
  peer.answer(kBookings, std::vector<BookingOverview>{teamdag, cursus});
  const auto model = started();
  EXPECT_EQ(role(*model, 1, "keyChangeText"), "Nog niet door Piet om 08:55");
  EXPECT_EQ(role(*model, 2, "keyChangeText"), "");

  // The answer carries the new mark: the row shows it without another call.
  ReceptionStatus handedOut = withKey(teamdag, KeyStatus::issued);
  handedOut.keyChange = ChangeMark{"Anna de Vries", today(9, 12)};
  peer.answer(kSetKey, handedOut);
  QSignalSpy changes(&model->bookings(), &QAbstractItemModel::dataChanged);
  model->cycleKey(1);
  ASSERT_TRUE(waitUntil([&] {
    return role(*model, 1, "keyChangeText") == "Uitgegeven door Anna de Vries om 09:12";
  }));
  ASSERT_EQ(changes.size(), 1);
  EXPECT_TRUE(changes[0][2].value<QList<int>>().contains(model->bookings().role("keyChangeText")));

  // The answer is a whole status, so it builds on handedOut. Started from teamdag it would carry
  // no mark by Anna, and the check on the key's text after the lunch tap would fail.
  ReceptionStatus had = handedOut;
  had.lunchStatus = MealStatus::done;
  had.lunchChange = ChangeMark{"Piet", today(12, 41)};
  peer.answer("/booking/setLunchStatus", had);
  model->toggleLunch(1);
  ASSERT_TRUE(
      waitUntil([&] { return role(*model, 1, "lunchChangeText") == "Gehad door Piet om 12:41"; }));
  EXPECT_EQ(role(*model, 1, "keyChangeText"), "Uitgegeven door Anna de Vries om 09:12");
  EXPECT_EQ(role(*model, 1, "dinnerChangeText"), "");
}

TEST_F(ReceptiePageModelTest, RowStaysAsItWasUntilTheAnswerComes) {
  const auto model = started();
  peer.answer(kSetKey, withKey(cursus, KeyStatus::issued));
  // A held request is still recorded and counted, but its answer waits for release(). That gives
  // the test a moment in which the call is surely under way.
  peer.hold(kSetKey);
  model->cycleKey(2);
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kSetKey) == 1; }));
  settle();
  EXPECT_EQ(role(*model, 2, "keyText"), "Nog niet");
  peer.release(kSetKey);
  EXPECT_TRUE(waitUntil([&] { return role(*model, 2, "keyText") == "Uitgegeven"; }));
}

TEST_F(ReceptiePageModelTest, RefusalIsAnnouncedAndTheRowKeepsItsState) {
  const auto model = started();
  peer.refuse(kSetKey, "Deze boeking is gesloten.");
  QSignalSpy changes(&model->bookings(), &QAbstractItemModel::dataChanged);
  model->cycleKey(2);
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages, QStringList{"Actie mislukt: Deze boeking is gesloten."});
  EXPECT_EQ(role(*model, 2, "keyText"), "Nog niet");
  EXPECT_EQ(changes.size(), 0);
}

TEST_F(ReceptiePageModelTest, LateAnswerForARowAReloadTookAwayIsDropped) {
  const auto model = started();
  peer.answer(kSetKey, withKey(cursus, KeyStatus::issued));
  peer.hold(kSetKey);
  model->cycleKey(2);
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kSetKey) == 1; }));

  // Someone else removed the booking; the live event's reload is in before the answer.
  peer.answer(kBookings, std::vector<BookingOverview>{teamdag});
  peer.pushChange(1);
  // The reload must have taken the row away before the answer is let go. The spy comes after it,
  // so that the reload's own signals are not counted.
  ASSERT_TRUE(waitUntil([&] { return !model->bookings().find(2); }));

  QSignalSpy changes(&model->bookings(), &QAbstractItemModel::dataChanged);
  peer.release(kSetKey);
  settle();
  EXPECT_EQ(changes.size(), 0);
  EXPECT_EQ(model->bookings().count(), 1);
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ReceptiePageModelTest, MealTimesGoLunchFirstThenDinnerAsTodayInUtcFields) {
  const auto model = started();
  // Each answer replaces the row's status, so the dinner answer is built on the lunch answer;
  // otherwise the lunch badge would be gone by the time both are checked.
  ReceptionStatus afterLunch = cursus.receptionStatus;
  afterLunch.lunchTime = today(12, 30);
  afterLunch.lunchStatus = MealStatus::upcoming;
  ReceptionStatus afterDinner = afterLunch;
  afterDinner.dinnerTime = today(18);
  afterDinner.dinnerStatus = MealStatus::upcoming;
  peer.answer(kSetLunchTime, afterLunch);
  peer.answer(kSetDinnerTime, afterDinner);

  // The caller owns the draft, so it is kept in a unique_ptr here.
  const std::unique_ptr<MealTimesDraft> draft(model->editMealTimes(2));
  ASSERT_TRUE(draft);
  draft->setLunchTime(12, 30);
  draft->setDinnerTime(18, 0);
  model->saveMealTimes(draft.get());
  // Dinner is answered last, so once its badge shows, the lunch answer is in too.
  ASSERT_TRUE(waitUntil([&] { return role(*model, 2, "dinnerShown").toBool(); }));
  EXPECT_EQ(role(*model, 2, "lunchText"), "L 12:30 · nog te gaan");
  EXPECT_EQ(role(*model, 2, "dinnerText"), "D 18:00 · nog te gaan");

  std::vector<QByteArray> order;
  for (const auto& request : peer.requests()) {
    // The prefix leaves out the loads. The order can be relied on because the dinner call waits
    // for lunch to succeed.
    if (request.path.startsWith("/booking/set")) order.push_back(request.path);
  }
  EXPECT_EQ(order, (std::vector<QByteArray>{kSetLunchTime, kSetDinnerTime}));
  const auto encoded = [](DateTime time) {
    return QByteArray::fromStdString(encodeToString(time));
  };
  EXPECT_EQ(bodies(kSetLunchTime),
            QList<QByteArray>{R"({"bookingId":2,"time":)" + encoded(today(12, 30)) + "}"});
  EXPECT_EQ(bodies(kSetDinnerTime),
            QList<QByteArray>{R"({"bookingId":2,"time":)" + encoded(today(18)) + "}"});
}

TEST_F(ReceptiePageModelTest, FailedLunchTimeKeepsTheDinnerTimeFromBeingSent) {
  const auto model = started();
  peer.refuse(kSetLunchTime, "Lunch is al voorbij.");
  peer.answer(kSetDinnerTime, cursus.receptionStatus);
  const std::unique_ptr<MealTimesDraft> draft(model->editMealTimes(1));
  draft->clearLunchTime();
  draft->setDinnerTime(18, 0);
  model->saveMealTimes(draft.get());
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages, QStringList{"Actie mislukt: Lunch is al voorbij."});
  // A cleared time travels as null.
  EXPECT_EQ(bodies(kSetLunchTime), QList<QByteArray>{R"({"bookingId":1,"time":null})"});
  // The message is out at this point, but a dinner call could still follow, so the count is read
  // after a pause.
  settle();
  EXPECT_EQ(peer.calls(kSetDinnerTime), 0);
  EXPECT_EQ(role(*model, 1, "lunchText"), "L 12:30 · nog te gaan");
}

TEST_F(ReceptiePageModelTest, SavingUntouchedTimesSendsNothing) {
  const auto model = started();
  const std::unique_ptr<MealTimesDraft> untouched(model->editMealTimes(1));
  EXPECT_FALSE(untouched->canSave());
  // The model is asked to save although canSave() is false: that nothing is sent does not depend
  // on the dialog disabling its button.
  model->saveMealTimes(untouched.get());
  settle();
  EXPECT_EQ(peer.calls(kSetLunchTime), 0);
  EXPECT_EQ(peer.calls(kSetDinnerTime), 0);
  EXPECT_EQ(model->editMealTimes(42), nullptr);  // a booking no longer listed
}

TEST_F(ReceptiePageModelTest, NewMinuteMovesADueBadgeWithoutACall) {
  const auto model = started();
  EXPECT_EQ(role(*model, 1, "lunchText"), "L 12:30 · nog te gaan");
  const int requests = static_cast<int>(peer.requests().size());
  QSignalSpy changes(&model->bookings(), &QAbstractItemModel::dataChanged);

  // At 12:00 lunch was 30 minutes off and still to come; at 12:16 it is 14 minutes off and due,
  // and at 13:01, 31 minutes past, it is late. The checks need no wait because advanceTo() updates
  // the rows before it returns.
  model->clock().advanceTo(today(12, 16));
  EXPECT_EQ(role(*model, 1, "lunchText"), "L 12:30 · aan de beurt");
  EXPECT_EQ(role(*model, 1, "lunchColor").value<QColor>(), QColor::fromRgba(0xFFB06A1C));
  ASSERT_EQ(changes.size(), 1);  // one change over all rows
  EXPECT_EQ(changes[0][0].toModelIndex().row(), 0);
  EXPECT_EQ(changes[0][1].toModelIndex().row(), 1);

  model->clock().advanceTo(today(13, 1));
  EXPECT_EQ(role(*model, 1, "lunchText"), "L 12:30 · te laat");
  EXPECT_EQ(static_cast<int>(peer.requests().size()), requests);
}

TEST_F(ReceptiePageModelTest, DaysCardsComeWithTheSameLoad) {
  peer.answer("/booking/multiDayBookingsFor",
              std::vector<MultiDayBooking>{{.mNumber = "M-9",
                                            .locationId = 1,
                                            .zaal = "Serre",
                                            .monitorText = "Congres",
                                            .dayIndex = 2,
                                            .totalDays = 3}});
  peer.answer(
      "/booking/lunchQuarterOverviewFor",
      LunchQuarterOverview{.slots = {{.time = today(12), .doneCount = 4, .expectedCount = 6}},
                           .totalDone = 4,
                           .totalExpected = 6});
  const auto model = started();
  // There is no wait for the cards: started() waits for the bookings and the watch alone, so the
  // cards have to be in by then.
  ASSERT_EQ(model->doorzitters().rows().rowCount(), 1);
  EXPECT_EQ(model->doorzitters().rows().records()[0].monitorText, "Congres");
  EXPECT_TRUE(model->quarterBars().shown());
  EXPECT_EQ(model->quarterBars().bars().rowCount(), 1);
}

TEST_F(ReceptiePageModelTest, CounterAndEmptyStatesFollowTheSwitchAndTheSearch) {
  // Of the four bookings the cancelled one is not counted, which leaves 3. Booking 4 has its key
  // returned and no meals, so it is finished, and bookings 1 and 2 remain open: "2 / 3". With the
  // switch off, the finished one is shown as well: "3 / 3".
  BookingOverview cancelled = booking(3, "Afgezegd", 11);
  cancelled.booking.cancelled = true;
  BookingOverview done = booking(4, "Klaar", 8);
  done.receptionStatus.keyStatus = KeyStatus::returned;
  peer.answer(kBookings, std::vector<BookingOverview>{teamdag, cursus, cancelled, done});
  const auto model = started();
  EXPECT_EQ(model->counterText(), "2 / 3");
  EXPECT_EQ(model->counterSpokenText(), "2 van 3 boekingen");

  model->setOnlyOpen(false);
  EXPECT_EQ(model->rows()->rowCount(), 4);  // the cancelled one is listed, not counted
  EXPECT_EQ(model->counterText(), "3 / 3");
  EXPECT_EQ(role(*model, 3, "keyText"), "Geannuleerd");
  EXPECT_FALSE(role(*model, 3, "canTend").toBool());

  model->setSearchText(QStringLiteral("niemand"));
  EXPECT_EQ(model->empty(), ReceptiePageModel::Empty::NothingFound);
  EXPECT_EQ(model->emptyTitle(), "Niets gevonden");

  // The search is cleared first, so that the empty list below is due to the open switch and not to
  // a text that matches nothing.
  model->setSearchText({});
  model->setOnlyOpen(true);
  // One finished booking is left: the day has a booking but the list shows none, which is
  // NothingOpen and not a day without bookings.
  peer.answer(kBookings, std::vector<BookingOverview>{done});
  peer.pushChange(1);
  ASSERT_TRUE(waitUntil([&] { return model->bookings().count() == 1; }));
  EXPECT_EQ(model->empty(), ReceptiePageModel::Empty::NothingOpen);
  EXPECT_EQ(model->emptySubtitle(), "Alle sleutels en maaltijden voor vandaag zijn afgehandeld.");
}

}  // namespace
}  // namespace dzr::receptie
