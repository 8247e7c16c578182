// The Zalen view-model against the server stand-in: one load of four calls, the summary that
// ignores the filter, a checklist tick landing in every copy of its item and in one card only,
// a refused setup leaving the card as it was, the chosen booking surviving a live reload, the
// minute tick making tomorrow's setup due without a call, and a setup running late, and a load
// that fails as a whole; the inspection for who holds "controle" at the location.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/notifier.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"
#include "zalen/zalen_page_model.hpp"

namespace dzr::zalen {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

// Each path is used both to set up an answer or refusal and to count calls, so sharing one
// constant keeps a count from staying at zero over a difference in spelling.
const QByteArray kRange = "/booking/forLocationAndRange";
const QByteArray kRequired = "/location/requireSetupChecklistForCurrentUser";
const QByteArray kSetSetup = "/booking/setSetupStatus";
const QByteArray kChecklistItem = "/booking/setSetupChecklistItemDone";
const QByteArray kInspected = "/booking/setSetupInspected";

// 14 March 2025 is a Friday.
DateTime on(unsigned day, unsigned hour = 0, unsigned minute = 0) {
  // Year and month are fixed, so on(14, 12, 45) is Friday at 12:45, on(15, 0, 1) is one minute
  // into Saturday and on(17, 9) is Monday morning.
  return makeDateTime(2025, 3, day, hour, minute);
}

BookingOverview booking(std::int64_t id, const std::string& zaal, DateTime start, DateTime end) {
  BookingOverview b;
  b.booking = {.id = id,
               .mNumber = "M-" + std::to_string(id),
               .zaal = zaal,
               .startTime = start,
               .endTime = end,
               .monitorText = "Bijeenkomst " + std::to_string(id)};
  b.receptionStatus.bookingId = id;
  b.roomTaskStatus = {
      .bookingId = id, .cleaningStatus = TaskStatus::todo, .setupStatus = TaskStatus::todo};
  return b;
}

class ZalenPageModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Serre: the morning's guests are gone, the afternoon's come at 13:00 (its checklist item
    // 21 is shown and also listed in the range). Tuin: nothing to do yet. Kelder: the last
    // booking of the day, whose room is set up for Monday.
    BookingOverview morning = booking(1, "Serre", on(14, 9), on(14, 12));
    // With the key back and the cleaning done, the one thing left for Serre is setting up for the
    // afternoon. That work hangs on the morning's booking, which is why the tests cycle the setup
    // of booking 1 and not of booking 2.
    morning.receptionStatus.keyStatus = KeyStatus::returned;
    morning.roomTaskStatus.cleaningStatus = TaskStatus::done;
    BookingOverview afternoon = booking(2, "Serre", on(14, 13), on(14, 17));
    afternoon.setupChecklist = {{.id = 21, .bookingId = 2, .label = "Water op tafel"}};
    BookingOverview tuin = booking(3, "Tuin", on(14, 14), on(14, 18));
    BookingOverview kelder = booking(4, "Kelder", on(14, 8), on(14, 11));
    kelder.receptionStatus.keyStatus = KeyStatus::returned;
    kelder.roomTaskStatus.cleaningStatus = TaskStatus::done;
    BookingOverview monday = booking(5, "Kelder", on(17, 9), on(17, 12));
    // The order matters: tests reach the morning as range[0] and the afternoon with its checklist
    // as range[1]. A test that changes an entry hands range to the peer again before it starts the
    // model.
    range = {morning, afternoon, tuin, kelder, monday};

    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.emptyDay();
    peer.answer(kRange, range);
    peer.answer(kRequired, true);
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    // The receiver is the context object of this connection, so Qt drops the connection when the
    // fixture goes. Without it the notifier, which outlives the test, would still call a lambda
    // holding a dead this.
    QObject::connect(&app::Notifier::instance(), &app::Notifier::message, &receiver,
                     [this](const QString& text) { messages << text; });
  }

  /// A started model at 10:00 on Friday, once its first load is in.
  std::unique_ptr<ZalenPageModel> started() {
    auto model = std::make_unique<ZalenPageModel>();
    // The clock is set before start() so that the first load is already judged at 10:00 on the
    // fixture's Friday and not at the real time of the test run.
    model->clock().setNow(on(14, 10));
    model->start();
    // EXPECT is used because gtest's ASSERT macros need a function returning void. If a wait runs
    // out, the failure is recorded and the model is still returned.
    EXPECT_TRUE(waitUntil([&] { return model->cards().count() > 0; }));
    // Cards can be there before the location is being watched. Waiting for the watch as well means
    // that a change pushed later by a test has someone listening.
    EXPECT_TRUE(waitUntil([&] { return !peer.watchedLocations().empty(); }));
    return model;
  }

  // The reference points into the model's own records, so tests look the card up again after each
  // change. Where an earlier state is needed for comparison, the card is copied.
  static const RoomCard& card(const ZalenPageModel& model, const QString& name) {
    for (const RoomCard& c : model.cards().records()) {
      if (c.name == name) return c;
    }
    // The fallback is static so that the returned reference stays valid. A missing room is then
    // reported as a failure and the test reads default values instead of ending in a crash.
    static const RoomCard none;
    ADD_FAILURE() << "no card " << name.toStdString();
    return none;
  }

  // Reads rooms(), the list after filter, search and sorting, so the order of the names is part of
  // what is checked. card() reads cards() instead and also finds rooms the filter hides.
  static QStringList shown(ZalenPageModel& model) {
    QStringList out;
    for (int row = 0; row < model.rooms()->rowCount(); ++row)
      out << model.rooms()->cardAt(row).name;
    return out;
  }

  // Members are destroyed from the bottom up: receiver goes first and ends the notifier connection
  // while messages still exists, and globals, which was given the client, goes before the peer
  // that client talks to.
  ServerPeer peer;
  app::AppGlobals globals;
  std::vector<BookingOverview> range;
  QStringList messages;
  QObject receiver;
};

TEST_F(ZalenPageModelTest, LoadsTheRangeAndShowsTodaysRoomsWithASummaryTheFilterLeavesAlone) {
  const auto model = started();
  EXPECT_EQ(peer.calls(kRange), 1);
  EXPECT_EQ(peer.calls("/boxAgenda/forLocation"), 1);
  EXPECT_EQ(peer.calls("/booking/multiDayBookingsFor"), 1);
  EXPECT_EQ(peer.calls(kRequired), 1);
  EXPECT_TRUE(model->checklistRequired());
  EXPECT_TRUE(model->hasBookingsToday());

  EXPECT_EQ(card(*model, "Serre").status, RoomStatus::todo);  // the afternoon's setup is due
  EXPECT_EQ(card(*model, "Tuin").status, RoomStatus::klaar);
  EXPECT_EQ(card(*model, "Kelder").status, RoomStatus::klaar);  // set up on Saturday
  EXPECT_EQ(card(*model, "Kelder").setup.text, "Vanaf 15-03");
  EXPECT_EQ(model->summary(), (Summary{.klaar = 2, .bezig = 0, .todo = 1}));

  EXPECT_EQ(shown(*model), QStringList{"Serre"});  // "Actie nodig"
  model->setActionNeededOnly(false);
  EXPECT_EQ(shown(*model), (QStringList{"Kelder", "Serre", "Tuin"}));
  // The leading spaces and the lower case are deliberate: the search has to ignore both to find
  // "Tuin".
  model->setSearchText(QStringLiteral("  tu"));
  EXPECT_EQ(shown(*model), QStringList{"Tuin"});
  model->setSearchText(QStringLiteral("zolder"));
  EXPECT_EQ(model->empty(), ZalenPageModel::Empty::NothingFound);
  EXPECT_EQ(model->summary(), (Summary{.klaar = 2, .bezig = 0, .todo = 1}));
}

TEST_F(ZalenPageModelTest, ATickedChecklistItemChangesEveryCopyAndOnlyItsCard) {
  const auto model = started();
  SetupChecklistItem ticked = range[1].setupChecklist[0];
  ticked.done = true;
  peer.answer(kChecklistItem, ticked);
  // The spy is attached after the first load, so the rows filled in by that load are not counted.
  // It listens to the unfiltered cards, where row numbers do not depend on the filter.
  QSignalSpy changes(&model->cards(), &QAbstractItemModel::dataChanged);

  model->toggleChecklistItem(21);
  ASSERT_TRUE(waitUntil([&] { return !changes.isEmpty(); }));
  // The request carries the state the card showed before the tap as well as the new one, here
  // false going to true.
  EXPECT_EQ(peer.requests().back().body, R"({"itemId":21,"done":true,"expected":false})");
  ASSERT_EQ(changes.size(), 1);
  const int serre = *model->cards().rowOf(card(*model, "Serre").id);
  // The first two arguments of dataChanged are the first and last changed index. Both being
  // Serre's row, in a single signal, shows that no other card was touched.
  EXPECT_EQ(changes[0][0].toModelIndex().row(), serre);
  EXPECT_EQ(changes[0][1].toModelIndex().row(), serre);
  EXPECT_TRUE(card(*model, "Serre").checklist.at(0).done);
  // Today's bookings and the range hold their own copies of booking 2. If one kept the old tick, a
  // later rebuild from that list could bring it back on the card.
  for (const auto* list : {&model->todaysBookings(), &model->rangeBookings()}) {
    const auto afternoon = std::ranges::find(*list, std::optional<std::int64_t>(2),
                                             [](const BookingOverview& b) { return b.booking.id; });
    ASSERT_NE(afternoon, list->end());
    EXPECT_TRUE(afternoon->setupChecklist.at(0).done);
  }
}

TEST_F(ZalenPageModelTest, AnsweredMarksShowWhoChangedATaskOrTickedAnItemAndWhen) {
  const auto model = started();
  // Reads the card through data() and a role name, the way QML does, so the map handed to the page
  // is tested and not just the record. A missing row gives an invalid QVariant, which reads as
  // empty text.
  const auto role = [&](const char* name) {
    const auto& cards = model->cards();
    const auto row = cards.rowOf(card(*model, "Serre").id);
    return row ? cards.data(cards.index(*row), cards.role(name)) : QVariant();
  };
  EXPECT_EQ(role("setup").toMap().value("mark").toString(), "");

  // Each answer carries its new mark: the card shows it without another call.
  RoomTaskStatus tasks = range[0].roomTaskStatus;
  // The answer starts from the morning's own task status, so its cleaning stays done and without a
  // mark. That lets the check further down show that the setup's mark does not spill over to the
  // cleaning.
  tasks.setupStatus = TaskStatus::inProgress;
  tasks.setupChange = ChangeMark{"Piet", on(14, 10, 40)};
  peer.answer(kSetSetup, tasks);
  model->cycleSetup(1);
  ASSERT_TRUE(waitUntil(
      [&] { return role("setup").toMap().value("mark").toString() == "Bezig · Piet · 10:40"; }));
  EXPECT_EQ(role("cleaning").toMap().value("mark").toString(), "");

  SetupChecklistItem ticked = range[1].setupChecklist[0];
  ticked.done = true;
  ticked.lastChange = ChangeMark{"Anna de Vries", on(14, 10, 42)};
  peer.answer(kChecklistItem, ticked);
  model->toggleChecklistItem(21);
  ASSERT_TRUE(waitUntil([&] {
    const QVariantList items = role("checklist").toList();
    return !items.isEmpty() &&
           items[0].toMap().value("mark").toString() == "Afgevinkt · Anna de Vries · 10:42";
  }));
}

TEST_F(ZalenPageModelTest, ARefusedSetupIsAnnouncedAndTheCardStaysAsItWas) {
  const auto model = started();
  // The Serre card shows the morning booking, whose setup for the afternoon is due.
  ASSERT_EQ(card(*model, "Serre").bookingId, 1);
  ASSERT_TRUE(card(*model, "Serre").setup.tappable);
  // This has to be a copy: a reference would follow the model, and the comparison after the
  // refusal would then hold whatever happened to the card.
  const RoomCard before = card(*model, "Serre");
  peer.refuse(kSetSetup, "Vink eerst de zet-checklist af.");

  model->cycleSetup(1);
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(peer.requests().back().body,
            R"({"bookingId":1,"status":"inProgress","expected":"todo"})");
  EXPECT_TRUE(messages.front().startsWith("Actie mislukt: ")) << messages.front().toStdString();
  EXPECT_EQ(card(*model, "Serre"), before);

  // The Kelder setup waits for Saturday: no call at all.
  model->cycleSetup(4);
  // The condition is never true, so this simply runs the event loop for 200 ms, long enough for an
  // unwanted call to reach the peer. The count then stays at 1, the refused call from above.
  waitUntil([] { return false; }, 200);
  EXPECT_EQ(peer.calls(kSetSetup), 1);
}

TEST_F(ZalenPageModelTest, TheChosenBookingStaysInFrontAcrossALiveReload) {
  const auto model = started();
  ASSERT_EQ(card(*model, "Serre").focusIndex, 0u);
  model->chooseBooking(QStringLiteral("Serre"), 1);
  EXPECT_EQ(card(*model, "Serre").bookingId, 2);

  const int before = peer.calls(kRange);
  peer.pushChange(1);
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kRange) > before; }));
  // The peer counts a request when it comes in, which is before the model has handled the answer.
  // The extra 200 ms let the reloaded cards settle, so the checks below do not look at the cards
  // from before the reload.
  waitUntil([] { return false; }, 200);
  EXPECT_EQ(card(*model, "Serre").bookingId, 2);
  EXPECT_EQ(card(*model, "Serre").focusIndex, 1u);

  // A newly opened screen starts from the default again.
  const auto fresh = started();
  EXPECT_EQ(card(*fresh, "Serre").bookingId, 1);
}

TEST_F(ZalenPageModelTest, TheMinuteTickMakesSaturdaysSetupDueWithoutACall) {
  const auto model = started();
  ASSERT_FALSE(card(*model, "Kelder").setup.tappable);
  const int calls = static_cast<int>(peer.requests().size());

  // The checks follow without a wait, so the cards must be worked out again within advanceTo
  // itself. One minute past midnight is enough, as Kelder's setup is open from 15-03.
  model->clock().advanceTo(on(15, 0, 1));
  EXPECT_TRUE(card(*model, "Kelder").setup.tappable);
  EXPECT_EQ(card(*model, "Kelder").setup.text, "Te doen");
  EXPECT_EQ(card(*model, "Kelder").status, RoomStatus::todo);
  EXPECT_EQ(static_cast<int>(peer.requests().size()), calls);
}

TEST_F(ZalenPageModelTest, TheMinuteTickMakesASetupLateAndPutsItsRoomFirstUnderActieNodig) {
  // Atrium: its guests left, nothing follows today; its cleaning is to do, never late.
  BookingOverview atrium = booking(6, "Atrium", on(14, 8), on(14, 10));
  atrium.receptionStatus.keyStatus = KeyStatus::returned;
  range.push_back(atrium);
  peer.answer(kRange, range);
  const auto model = started();
  // The setup has to be ready half an hour before the guests come: 13:00 becomes 12:30. At 12:45
  // it is therefore 15 minutes late, the number expected below.
  EXPECT_EQ(card(*model, "Serre").setup.due, "Klaar vóór 12:30");
  EXPECT_FALSE(card(*model, "Serre").late);
  EXPECT_EQ(shown(*model), (QStringList{"Atrium", "Serre"}));
  const int calls = static_cast<int>(peer.requests().size());

  model->clock().advanceTo(on(14, 12, 45));
  EXPECT_TRUE(card(*model, "Serre").late);
  EXPECT_EQ(card(*model, "Serre").setup.due, "Te laat · 15 min");
  EXPECT_EQ(card(*model, "Serre").setup.tone, Tone::danger);
  EXPECT_EQ(model->summary().late, 1);
  // At 10:00 the two rooms stood in name order. Now the late room goes first, although Atrium
  // comes before Serre in the alphabet.
  EXPECT_EQ(shown(*model), (QStringList{"Serre", "Atrium"}));
  const QVariantList tiles = model->summaryValue();
  ASSERT_EQ(tiles.size(), 4);
  EXPECT_EQ(tiles.back().toMap().value("label").toString(), "te laat");
  EXPECT_EQ(tiles.back().toMap().value("count").toInt(), 1);
  // "Alles" keeps the room order.
  model->setActionNeededOnly(false);
  EXPECT_EQ(shown(*model), (QStringList{"Atrium", "Kelder", "Serre", "Tuin"}));
  EXPECT_EQ(static_cast<int>(peer.requests().size()), calls);
}

TEST_F(ZalenPageModelTest, WhoHoldsControleHereInspectsAFinishedSetupAndTheCardShowsWho) {
  // The setup for the afternoon is recorded on the morning's booking, so range[0] is the one to
  // mark as done and, later on, the one to inspect.
  range[0].roomTaskStatus.setupStatus = TaskStatus::done;
  peer.answer(kRange, range);
  // "controle" at another location counts for nothing here.
  globals.setCurrentAccess(MyAccess{.locationPermissions = {{2, {"zaalzet", "controle"}}}});
  const auto model = started();
  EXPECT_FALSE(card(*model, "Serre").inspectionShown);
  // The tap is made although the card does not offer it: the model itself must hold back the call
  // and not rely on the page hiding the control.
  model->toggleInspected(1);
  waitUntil([] { return false; }, 200);
  EXPECT_EQ(peer.calls(kInspected), 0);

  // The access changes while the model is running, and the next line checks the card without
  // waiting, so the new permission has to take effect without a reload.
  globals.setCurrentAccess(MyAccess{.locationPermissions = {{1, {"zaalzet", "controle"}}}});
  ASSERT_TRUE(card(*model, "Serre").inspectable);
  RoomTaskStatus inspected = range[0].roomTaskStatus;
  inspected.inspectedAt = on(14, 10, 5);
  inspected.inspectedByName = "Piet";
  peer.answer(kInspected, inspected);
  model->toggleInspected(1);
  ASSERT_TRUE(waitUntil([&] { return card(*model, "Serre").inspected; }));
  EXPECT_EQ(peer.requests().back().body, R"({"bookingId":1,"inspected":true})");
  EXPECT_EQ(card(*model, "Serre").inspectionMark, "Gecontroleerd · Piet · 10:05");

  // A setup not done cannot be inspected: no call.
  model->toggleInspected(3);
  waitUntil([] { return false; }, 200);
  EXPECT_EQ(peer.calls(kInspected), 1);
}

TEST_F(ZalenPageModelTest, WhereSetupsAreInspectedASetUpRoomWaitsForItsInspection) {
  range[0].roomTaskStatus.setupStatus = TaskStatus::done;
  peer.answer(kRange, range);
  peer.answer("/location/list",
              std::vector<Location>{{.id = 1, .name = "Zeist", .requireInspection = true}});
  const auto model = started();
  EXPECT_EQ(card(*model, "Serre").status, RoomStatus::wachtOpControle);
  const QVariantList tiles = model->summaryValue();
  ASSERT_EQ(tiles.size(), 5);
  EXPECT_EQ(tiles[3].toMap().value("label").toString(), "wacht op controle");
  EXPECT_EQ(tiles[3].toMap().value("count").toInt(), 1);
}

TEST_F(ZalenPageModelTest, AFailingChecklistRuleFailsTheWholeLoad) {
  peer.refuse(kRequired, "Interne fout", 500);
  // The model is built by hand because started() waits for cards, and here none will come. The
  // range itself is answered normally, so the empty card list shows that a partly successful load
  // is not shown.
  ZalenPageModel model;
  model.clock().setNow(on(14, 10));
  model.start();
  ASSERT_TRUE(waitUntil([&] { return model.face() == app::PageViewModel::Face::Error; }));
  EXPECT_TRUE(model.errorText().startsWith("Kan Zalen niet laden:\n"));
  EXPECT_EQ(model.cards().count(), 0);
}

}  // namespace
}  // namespace dzr::zalen
