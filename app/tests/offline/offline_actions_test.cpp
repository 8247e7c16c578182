// The taps that set a state while the server cannot be reached: queued in order with the value
// the row showed, marked "Wacht op verbinding" on their rows, kept across a restart of the app,
// sent in order once the server is back; a refusal (a colleague changed it meanwhile) waits in
// the "Niet verstuurd" list until the user decides; another user's taps are discarded, counted.
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "dzr/protocol/protocol.hpp"
#include "offline/offline_actions.hpp"
#include "offline/offline_key.hpp"
#include "qml_test.hpp"
#include "receptie/receptie_page_model.hpp"
#include "server_peer.hpp"
#include "zalen/zalen_page_model.hpp"

namespace dzr::offline {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

// Runs sessions of the app against a scripted server peer that can be stopped and resumed. SetUp
// makes the globals, points their client at the peer and signs in; a page then loads the day, taps
// go to the queue reached through the globals, and the tests compare three views of it: the counts
// in OfflineActions, the rows or cards, and the calls the peer received. restart() replaces
// globals and page but keeps the file on disk. Answers for the waiting taps are scripted before
// resume(), because the queue starts sending by itself.
constexpr std::int64_t kAnna = 7;
constexpr std::int64_t kPiet = 8;

// Everything follows from the id: booking 1 is M-250011, "Teamdag 1", from 9 to 12 today, with
// reception status 101. The key status is left at its default, which the tests see as notIssued.
BookingOverview booking(std::int64_t id) {
  BookingOverview b;
  b.booking.id = id;
  b.booking.mNumber = "M-25001" + std::to_string(id);
  b.booking.monitorText = "Teamdag " + std::to_string(id);
  b.booking.zaal = "Serre";
  b.booking.startTime = app::todayAsUtc() + std::chrono::hours{9};
  b.booking.endTime = b.booking.startTime + std::chrono::hours{3};
  b.receptionStatus.id = id + 100;
  b.receptionStatus.bookingId = id;
  return b;
}

// Stands for the server's answer to a stored tap; the id matches booking(), 101 for booking 1.
ReceptionStatus issued(std::int64_t bookingId) {
  return ReceptionStatus{.id = bookingId + 100,
                         .bookingId = bookingId,
                         .keyStatus = KeyStatus::issued,
                         .keyChange = ChangeMark{.userName = "Anna de Vries",
                                                 .at = app::todayAsUtc() + std::chrono::hours{10}}};
}

// 10 * 60 + 41 = 641 minutes after midnight, shown as 10:41. The message is the same whatever
// `current` is, so only the refusal with `returned` has its text checked.
ServerPeer::Answer conflict(const std::string& current) {
  const AppException refused{
      .message = "Intussen gewijzigd door Piet om 10:41: Ingeleverd",
      .conflict = ChangeConflict{
          .current = current,
          .change = ChangeMark{.userName = "Piet",
                               .at = app::todayAsUtc() + std::chrono::minutes{10 * 60 + 41}}}};
  return {409, QByteArray::fromStdString(
                   boost::json::serialize(Protocol::instance().wrapWithClassName(refused)))};
}

class OfflineActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(queuePath());
    peer.locations({{3, QStringLiteral("Zeist")}});
    peer.emptyDay();
    peer.answer("/booking/forLocationAndDay",
                std::vector<BookingOverview>{booking(1), booking(2), booking(3)});
    globals = std::make_unique<app::AppGlobals>();
    globals->setClient(std::make_unique<client::Client>(peer.url()));
    signIn(kAnna);
  }
  void TearDown() override {
    // The page goes before the globals it was made under, here as in restart().
    page.reset();
    globals.reset();
    QFile::remove(queuePath());
  }

  void signIn(std::int64_t userId) {
    QFuture<bool> opened = OfflineKeys::instance().open(userId);
    ASSERT_TRUE(waitUntil([&] { return opened.isFinished(); }));
    ASSERT_TRUE(opened.result()) << "the keyring of the test session holds the key";
    // The name is the same for every id: users are told apart by id alone.
    globals->setCurrentUser(AppUser{.id = userId, .name = "Anna de Vries", .email = "a@x.nl"});
  }

  /// A fresh start of the app: new globals, queue and page, the same file on disk.
  void restart(std::int64_t userId = kAnna) {
    page.reset();
    // The old globals are gone before new ones are made; assigning alone would build the new ones
    // first, and two would exist at once.
    globals.reset();
    globals = std::make_unique<app::AppGlobals>();
    globals->setClient(std::make_unique<client::Client>(peer.url()));
    signIn(userId);
  }

  void openPage() {
    page = std::make_unique<receptie::ReceptiePageModel>();
    page->start();
    // Three bookings arrive either from the peer or from the cache, so this also serves while the
    // peer is stopped.
    ASSERT_TRUE(waitUntil([&] { return page->bookings().count() == 3; }));
  }

  // Finds the row by its booking id, so no order of the list is assumed. Without such a row the
  // value is invalid and reads as empty text.
  QVariant role(std::int64_t bookingId, const char* name) const {
    auto& list = page->bookings();
    for (int row = 0; row < list.rowCount(); ++row) {
      const QModelIndex at = list.index(row);
      if (list.data(at, list.role("bookingId")).toLongLong() == bookingId) {
        return list.data(at, list.role(name));
      }
    }
    return {};
  }

  OfflineActions& actions() { return globals->offlineActions(); }

  /// Three key taps with the server stopped: each row marked, the queue in order.
  void tapThreeOffline() {
    peer.stop();
    page->cycleKey(1);
    // Only the first tap waits: it has to fail before the queue knows the server is away. From
    // then on the taps are held, and the count of 3 can be checked at once.
    ASSERT_TRUE(waitUntil([&] { return actions().held(); }));
    page->cycleKey(2);
    page->cycleKey(3);
    ASSERT_EQ(actions().waitingCount(), 3);
  }

  ServerPeer peer;
  std::unique_ptr<app::AppGlobals> globals;
  std::unique_ptr<receptie::ReceptiePageModel> page;
};

TEST_F(OfflineActionsTest, TapsWaitAcrossARestartAndGoOutInOrderWithWhatTheRowShowed) {
  openPage();
  tapThreeOffline();
  for (std::int64_t id : {1, 2, 3}) {
    EXPECT_EQ(role(id, "keyText").toString(), QStringLiteral("Uitgegeven")) << id;
    EXPECT_EQ(role(id, "keyChangeText").toString(), QStringLiteral("Wacht op verbinding")) << id;
    EXPECT_TRUE(role(id, "keySpokenText").toString().endsWith(u", wacht op verbinding")) << id;
  }

  restart();
  openPage();  // from the cache: the server is still away
  ASSERT_TRUE(waitUntil([&] { return page->offline(); }));
  // Nothing is tapped after the restart, so these three come from the file.
  ASSERT_TRUE(waitUntil([&] { return actions().waitingCount() == 3; }));
  ASSERT_TRUE(waitUntil([&] { return actions().held(); }, 10000));
  EXPECT_EQ(role(2, "keyChangeText").toString(), QStringLiteral("Wacht op verbinding"));
  EXPECT_EQ(role(2, "keyText").toString(), QStringLiteral("Uitgegeven"));

  peer.routeInTurn("/booking/setKeyStatus",
                   {app::test::answerOf(issued(1)), app::test::answerOf(issued(2)),
                    app::test::answerOf(issued(3))});
  // The day as the server holds it after the three calls, for the reload that comes too.
  std::vector<BookingOverview> day{booking(1), booking(2), booking(3)};
  // Without this the reload would bring back rows with the key not issued and undo what the three
  // answers showed.
  for (BookingOverview& b : day) b.receptionStatus = issued(*b.booking.id);
  peer.answer("/booking/forLocationAndDay", day);
  peer.resume();
  ASSERT_TRUE(waitUntil([&] { return actions().waitingCount() == 0; }, 15000));
  const auto sent = peer.sent("/booking/setKeyStatus");
  ASSERT_EQ(sent.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i].value("bookingId").toInteger(), i + 1) << "in the order of the taps";
    EXPECT_EQ(sent[i].value("status").toString(), QStringLiteral("issued"));
    EXPECT_EQ(sent[i].value("expected").toString(), QStringLiteral("notIssued"))
        << "the value the row showed";
  }
  for (std::int64_t id : {1, 2, 3}) {
    EXPECT_EQ(role(id, "keyText").toString(), QStringLiteral("Uitgegeven"));
    // The waiting mark has made way for who changed the key, as the answer names it.
    EXPECT_TRUE(role(id, "keyChangeText").toString().contains(u"Anna de Vries"))
        << "the server's answer: " << role(id, "keyChangeText").toString().toStdString();
  }
  EXPECT_FALSE(QFile::exists(queuePath()));
}

TEST_F(OfflineActionsTest, ARefusalWaitsForTheUsersChoiceAcrossARestart) {
  openPage();
  tapThreeOffline();
  // The first and the third were changed by Piet meanwhile; the second goes through.
  peer.routeInTurn("/booking/setKeyStatus",
                   {conflict("returned"), app::test::answerOf(issued(2)), conflict("issued")});
  peer.resume();
  // A refused tap leaves the waiting count too: of three, one is stored and two become refusals.
  ASSERT_TRUE(waitUntil([&] { return actions().waitingCount() == 0; }, 15000));
  ASSERT_EQ(actions().refusalCount(), 2);
  EXPECT_EQ(actions().refusalsText(), QStringLiteral("2 wijzigingen niet verstuurd"));

  restart();
  ASSERT_TRUE(waitUntil([&] { return actions().refusalCount() == 2; }))
      << "the refusals are kept in the queue file";
  const QVariantList refusals = actions().refusalsValue();
  const QVariantMap first = refusals[0].toMap();
  // No page has been opened since the restart, so the label cannot come from a loaded row.
  EXPECT_EQ(first.value("label").toString(), QStringLiteral("Sleutel · Teamdag 1"));
  EXPECT_EQ(first.value("mine").toString(), QStringLiteral("Uitgegeven"));
  EXPECT_EQ(first.value("theirs").toString(), QStringLiteral("Ingeleverd"));
  EXPECT_EQ(first.value("who").toString(), QStringLiteral("Piet om 10:41"));
  EXPECT_EQ(first.value("message").toString(),
            QStringLiteral("Intussen gewijzigd door Piet om 10:41: Ingeleverd"));

  // Mine anyway: sent once more, without `expected`.
  peer.answer("/booking/setKeyStatus", issued(1));
  const std::size_t before = peer.sent("/booking/setKeyStatus").size();
  actions().sendMineAnyway(first.value("index").toInt());
  // Both counts are awaited, since the entry first leaves the refusals and then waits in the queue
  // until it is sent.
  ASSERT_TRUE(waitUntil(
      [&] { return actions().refusalCount() == 1 && actions().waitingCount() == 0; }, 10000));
  const auto sent = peer.sent("/booking/setKeyStatus");
  ASSERT_EQ(sent.size(), before + 1);
  EXPECT_EQ(sent.back().value("bookingId").toInteger(), 1);
  // A key left out would read as undefined, which is not null: the argument is sent, as an
  // explicit null.
  EXPECT_TRUE(sent.back().value("expected").isNull());

  // The colleague's: nothing is sent, the entry goes.
  actions().keepTheirs(actions().refusalsValue()[0].toMap().value("index").toInt());
  // No wait is needed, as the choice is settled without the server.
  EXPECT_EQ(actions().refusalCount(), 0);
  EXPECT_EQ(peer.sent("/booking/setKeyStatus").size(), before + 1);
  EXPECT_FALSE(QFile::exists(queuePath()));
}

TEST_F(OfflineActionsTest, AnExpiredSignInSendsNothingUntilTheUserSignsInAgain) {
  openPage();
  tapThreeOffline();
  peer.fail("/booking/setKeyStatus", 401);
  peer.resume();
  ASSERT_TRUE(waitUntil([&] { return actions().signInRanOut(); }, 10000));
  EXPECT_TRUE(actions().held());
  // Even the news that the connection is back must not start the sending while the sign-in has run
  // out.
  actions().connectionBack();
  EXPECT_EQ(peer.calls("/booking/setKeyStatus"), 1) << "nothing more goes out";
  EXPECT_EQ(actions().waitingCount(), 3) << "and nothing is lost";

  peer.answer("/booking/setKeyStatus", issued(1));
  signIn(kAnna);
  ASSERT_TRUE(waitUntil([&] { return actions().waitingCount() == 0; }, 10000));
  // One call refused with 401 plus three after signing in: the first tap is sent a second time.
  EXPECT_EQ(peer.calls("/booking/setKeyStatus"), 4);
}

TEST_F(OfflineActionsTest, AnotherUsersTapsAreDiscardedAndCounted) {
  openPage();
  tapThreeOffline();
  restart(kPiet);
  // The peer is back before the page opens, so a tap kept by mistake would have its chance to go
  // out.
  peer.resume();
  openPage();
  ASSERT_TRUE(waitUntil([&] { return !actions().discardedText().isEmpty(); }, 10000));
  EXPECT_EQ(actions().discardedText(),
            QStringLiteral("3 wijzigingen van een vorige gebruiker zijn niet verstuurd."));
  EXPECT_EQ(actions().waitingCount(), 0);
  EXPECT_EQ(peer.calls("/booking/setKeyStatus"), 0) << "never sent in Piet's name";
  actions().dismissDiscarded();
  EXPECT_TRUE(actions().discardedText().isEmpty());
}

// Zalen: a checklist item ticked without a connection shows ticked and waiting on its card, and
// goes out with the value the card showed once the server is back.
TEST_F(OfflineActionsTest, AChecklistTickOnZalenWaitsMarkedOnItsCard) {
  // A fixed day, with the page's clock set to 10 below, keeps the card's state independent of when
  // the test runs.
  const auto on = [](unsigned hour) { return makeDateTime(2025, 3, 14, hour, 0); };
  BookingOverview morning = booking(1);
  morning.booking.startTime = on(9);
  morning.booking.endTime = on(12);
  // With the key back and the cleaning done the morning has nothing left to do, though it runs
  // until 12; the checklist belongs to the afternoon.
  morning.receptionStatus.keyStatus = KeyStatus::returned;
  morning.roomTaskStatus = {.bookingId = 1, .cleaningStatus = TaskStatus::done};
  BookingOverview afternoon = booking(2);
  afternoon.booking.startTime = on(13);
  afternoon.booking.endTime = on(17);
  afternoon.roomTaskStatus = {.bookingId = 2, .cleaningStatus = TaskStatus::todo};
  afternoon.setupChecklist = {{.id = 21, .bookingId = 2, .label = "Water op tafel"}};
  peer.answer("/booking/forLocationAndRange", std::vector<BookingOverview>{morning, afternoon});
  peer.answer("/location/requireSetupChecklistForCurrentUser", true);
  zalen::ZalenPageModel zalen;
  zalen.clock().setNow(on(10));
  zalen.start();
  // Searches the cards anew at each call, as a load or a tap can replace them, and returns a copy;
  // empty while no card shows item 21.
  const auto line = [&]() -> std::optional<zalen::ChecklistLine> {
    for (const zalen::RoomCard& card : zalen.cards().records()) {
      for (const zalen::ChecklistLine& l : card.checklist) {
        if (l.itemId == 21) return l;
      }
    }
    return std::nullopt;
  };
  ASSERT_TRUE(waitUntil([&] { return line().has_value(); }));
  ASSERT_FALSE(line()->done);

  peer.stop();
  zalen.toggleChecklistItem(21);
  ASSERT_TRUE(waitUntil([&] { return actions().held(); }));
  ASSERT_TRUE(waitUntil([&] { return line() && line()->done; }));
  EXPECT_EQ(line()->mark, QStringLiteral("Wacht op verbinding"));

  SetupChecklistItem ticked = afternoon.setupChecklist.front();
  ticked.done = true;
  ticked.lastChange = ChangeMark{.userName = "Anna de Vries", .at = on(10)};
  peer.answer("/booking/setSetupChecklistItemDone", ticked);
  afternoon.setupChecklist = {ticked};
  peer.answer("/booking/forLocationAndRange", std::vector<BookingOverview>{morning, afternoon});
  peer.resume();
  ASSERT_TRUE(waitUntil([&] { return actions().waitingCount() == 0; }, 15000));
  const auto sent = peer.sent("/booking/setSetupChecklistItemDone");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].value("done").toBool(), true);
  EXPECT_EQ(sent[0].value("expected").toBool(false), false);
  // toBool(false) also gives false for null, so this line tells a real `false` from no expected
  // value.
  EXPECT_FALSE(sent[0].value("expected").isNull());
  ASSERT_TRUE(waitUntil([&] { return line() && line()->mark.contains(u"Anna de Vries"); }));
  EXPECT_TRUE(line()->done);
}

}  // namespace
}  // namespace dzr::offline
