// The lost-and-found view-model against the server stand-in: the list in the server's order with
// the filter sent as includeResolved, a registration sent with the moment and put in front, edits,
// claims and pick-ups put in place by id (a picked-up item staying with the filter off), a
// refusal announced with the list unchanged, the history opened only once it is in, and a live
// change bringing a new item in front without resetting the list.
#include <memory>
#include <string>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "common/notifier.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"
#include "voorwerpen/voorwerpen_page_model.hpp"

namespace dzr::voorwerpen {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

const QByteArray kList = "/lostFound/forLocation";
const QByteArray kCreate = "/lostFound/create";
const QByteArray kUpdate = "/lostFound/update";
const QByteArray kClaim = "/lostFound/claim";
const QByteArray kPickup = "/lostFound/pickup";
const QByteArray kHistory = "/changeLog/forEntity";

LostFoundItem found(std::int64_t id, const std::string& description,
                    LostFoundStatus status = LostFoundStatus::open) {
  LostFoundItem i;
  i.id = id;
  i.locationId = 1;
  i.date = makeDateTime(2026, 12, 15, 14, 37);
  i.employeeName = "Receptie";
  i.itemDescription = description;
  i.zaal = "Zaal 5";
  i.status = status;
  return i;
}

class VoorwerpenPageModelTest : public ::testing::Test {
 protected:
  // The locations and the first list are in place before the client exists, so a model started
  // later finds both. The googletest framework builds a new fixture for each test, so answers and
  // call counts start fresh.
  void SetUp() override {
    paraplu = found(1, "Zwarte paraplu");
    lader = found(2, "Oplader laptop (USB-C)", LostFoundStatus::claimed);
    lader.claimedByName = "J. de Vries";
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.answer(kList, std::vector<LostFoundItem>{paraplu, lader});
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    // The notifier is shared by the whole process and outlives the fixture. Passing receiver as
    // context ends the connection when the fixture goes, so the lambda cannot write to a destroyed
    // list in a later test.
    QObject::connect(&app::Notifier::instance(), &app::Notifier::message, &receiver,
                     [this](const QString& text) { messages << text; });
  }

  // Returns a model that has its list and is being watched for. Both waits matter: a change pushed
  // before the watch exists would reach nobody. They use EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  std::unique_ptr<VoorwerpenPageModel> started() {
    auto model = std::make_unique<VoorwerpenPageModel>();
    model->start();
    EXPECT_TRUE(waitUntil([&] { return model->items().count() > 0; }));
    EXPECT_TRUE(waitUntil([&] { return !peer.watchedLocations().empty(); }));
    return model;
  }

  // Comparing the ids as a vector checks order and content together. A missing id would show up as
  // 0.
  static std::vector<std::int64_t> ids(const VoorwerpenPageModel& model) {
    std::vector<std::int64_t> out;
    for (const auto& item : model.items().records()) out.push_back(item.id.value_or(0));
    return out;
  }

  // Reads a role as the page would, finding the row by id so that a test does not depend on
  // positions. An unknown id gives an invalid QVariant, which fails a comparison with a text
  // instead of crashing.
  static QVariant role(const VoorwerpenPageModel& model, std::int64_t id, const char* name) {
    const auto& rows = model.items();
    const auto row = rows.rowOf(id);
    return row ? rows.data(rows.index(*row), rows.role(name)) : QVariant();
  }

  // The condition never holds, so this always takes the full 200 ms. It is for proving that
  // something does not happen, where there is no event to wait for.
  static void settle() {
    waitUntil([] { return false; }, 200);
  }

  // Members are destroyed from last to first: receiver goes before messages, which its connection
  // writes to, and globals goes before the peer its client talks to.
  ServerPeer peer;
  app::AppGlobals globals;
  LostFoundItem paraplu;
  LostFoundItem lader;
  QStringList messages;
  QObject receiver;
};

TEST_F(VoorwerpenPageModelTest, ListsInTheServersOrderAndTheFilterLoadsAgainWithIncludeResolved) {
  const auto model = started();
  EXPECT_EQ(ids(*model), (std::vector<std::int64_t>{1, 2}));
  EXPECT_TRUE(model->canRegister());
  EXPECT_EQ(role(*model, 2, "statusText"), "Geclaimd");
  EXPECT_EQ(role(*model, 2, "claimLine"), "Geclaimd door J. de Vries");
  EXPECT_EQ(role(*model, 1, "canClaim"), true);
  EXPECT_EQ(role(*model, 2, "canClaim"), false);
  // Starting the model makes exactly one list call, which the later counts build on.
  ASSERT_EQ(peer.sent(kList).size(), 1u);
  EXPECT_EQ(peer.sent(kList)[0], (QJsonObject{{"locationId", 1}, {"includeResolved", false}}));

  LostFoundItem sjaal = found(3, "Grijze sjaal", LostFoundStatus::pickedUp);
  // Set before the filter changes, since changing it sends the request. The new item has the
  // highest id but comes first, so the result 3, 1, 2 shows that the model keeps the server's
  // order and does not sort.
  peer.answer(kList, std::vector<LostFoundItem>{sjaal, paraplu, lader});
  QSignalSpy loading(model.get(), &app::PageViewModel::loadingChanged);
  model->setShowPickedUp(true);
  ASSERT_TRUE(waitUntil([&] { return model->items().count() == 3; }));
  EXPECT_EQ(peer.sent(kList).back(), (QJsonObject{{"locationId", 1}, {"includeResolved", true}}));
  EXPECT_EQ(ids(*model), (std::vector<std::int64_t>{3, 1, 2}));
  // At least two signals: loading going on and going off again. A live change, by contrast, must
  // give none.
  EXPECT_GE(loading.size(), 2) << "a full load, with the spinner";
}

TEST_F(VoorwerpenPageModelTest, RegisteringSendsTheMomentAndPutsTheAnswerInFrontWithoutAReload) {
  const auto model = started();
  std::unique_ptr<NewItemDraft> draft(model->newItem());
  ASSERT_TRUE(draft);
  // The spaces around the description must be gone in the request, and the room of two spaces must
  // be sent as null.
  draft->setItemDescription(" Oplader laptop (USB-C) ");
  draft->setEmployeeName("Zaalzet");
  draft->setZaal("  ");
  draft->setMNumber("M-24017");
  LostFoundItem created = found(3, "Oplader laptop (USB-C)");
  peer.answer(kCreate, created);
  // The two readings enclose the save. The second is taken once the item is listed, so the moment
  // that was sent must lie between them.
  const DateTime before = app::nowAsUtc();
  model->saveItem(draft.get());
  ASSERT_TRUE(waitUntil([&] { return model->items().count() == 3; }));
  const DateTime after = app::nowAsUtc();

  EXPECT_EQ(ids(*model), (std::vector<std::int64_t>{3, 1, 2}));
  // The one list call is the one made by started().
  EXPECT_EQ(peer.calls(kList), 1) << "no reload";
  ASSERT_EQ(peer.sent(kCreate).size(), 1u);
  const QJsonObject args = peer.sent(kCreate)[0];
  EXPECT_EQ(args["locationId"].toInt(), 1);
  EXPECT_EQ(args["itemDescription"].toString(), "Oplader laptop (USB-C)");
  EXPECT_EQ(args["employeeName"].toString(), "Zaalzet");
  EXPECT_TRUE(args["zaal"].isNull());
  EXPECT_TRUE(args["notes"].isNull());
  EXPECT_EQ(args["mNumber"].toString(), "M-24017");
  // The wall-clock reading of the moment, in UTC fields.
  const DateTime sentDate = parseDateTime(args["date"].toString().toStdString());
  EXPECT_GE(sentDate, before);
  EXPECT_LE(sentDate, after);
}

// The steps build on each other: the claimed item is made from the edited one, and each new answer
// is set just before its save.
TEST_F(VoorwerpenPageModelTest, EditClaimAndPickUpPutTheAnswerInPlaceByIdOnly) {
  const auto model = started();

  // Edit: the item's date and a blank room as null.
  std::unique_ptr<NewItemDraft> edit(model->editItem(1));
  ASSERT_TRUE(edit);
  edit->setZaal("");
  LostFoundItem edited = paraplu;
  edited.zaal.reset();
  peer.answer(kUpdate, edited);
  model->saveItem(edit.get());
  ASSERT_TRUE(
      waitUntil([&] { return role(*model, 1, "foundLine").toString().indexOf("Zaal") < 0; }));
  const QJsonObject update = peer.sent(kUpdate).at(0);
  EXPECT_EQ(update["itemId"].toInt(), 1);
  EXPECT_TRUE(update["zaal"].isNull());
  // No day was picked, so the original time of 14:37 goes back unchanged. Editing another field
  // must not move the date.
  EXPECT_EQ(update["date"].toString(), "2026-12-15T14:37:00.000Z");
  // saveItem() serves both kinds of draft, and one made from an existing item must go to update
  // and never to create.
  EXPECT_EQ(peer.calls(kCreate), 0);

  // Claim.
  std::unique_ptr<ClaimDraft> claim(model->claimItem(1));
  ASSERT_TRUE(claim);
  EXPECT_EQ(model->claimItem(2), nullptr) << "a claimed item is not claimed again";
  claim->setName("Jan");
  claim->setPickupNote("laat opsturen");
  LostFoundItem claimed = edited;
  claimed.status = LostFoundStatus::claimed;
  claimed.claimedByName = "Jan";
  claimed.pickupNote = "laat opsturen";
  peer.answer(kClaim, claimed);
  // Connected after the edit, so it counts only what the claim changes: one signal, for row 0,
  // where item 1 sits.
  QSignalSpy changes(&model->items(), &QAbstractItemModel::dataChanged);
  model->saveClaim(claim.get());
  ASSERT_TRUE(waitUntil([&] { return role(*model, 1, "statusText") == "Geclaimd"; }));
  // The request also carries the status the item had on this page, here "open". The contact was
  // never filled in and goes as null.
  EXPECT_EQ(peer.sent(kClaim).at(0), (QJsonObject{{"itemId", 1},
                                                  {"claimedByName", "Jan"},
                                                  {"claimedByContact", QJsonValue::Null},
                                                  {"pickupNote", "laat opsturen"},
                                                  {"expected", "open"}}));
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0][0].toModelIndex().row(), 0);
  EXPECT_EQ(role(*model, 1, "pickupNoteLine"), "Ophalen: laat opsturen");

  // Pick-up: a blank name sends nothing; the claimed item then goes to picked up and stays
  // listed with the filter off.
  std::unique_ptr<PickupDraft> blank(model->pickUpItem(2));
  ASSERT_TRUE(blank);
  blank->setName("   ");
  model->savePickup(blank.get());
  // Without this pause the count below could be zero merely because a call had not arrived yet.
  settle();
  EXPECT_EQ(peer.calls(kPickup), 0);
  std::unique_ptr<PickupDraft> pickup(model->pickUpItem(2));
  pickup->setName(" Sanne ");
  LostFoundItem handedOver = lader;
  handedOver.status = LostFoundStatus::pickedUp;
  handedOver.pickedUpByEmployeeName = "Sanne";
  peer.answer(kPickup, handedOver);
  model->savePickup(pickup.get());
  ASSERT_TRUE(waitUntil([&] { return role(*model, 2, "statusText") == "Opgehaald"; }));
  // Item 2 was already claimed, so the expected status is "claimed" here.
  EXPECT_EQ(peer.sent(kPickup).at(0), (QJsonObject{{"itemId", 2},
                                                   {"pickedUpByEmployeeName", "Sanne"},
                                                   {"expected", "claimed"}}));
  // The filter is off, yet the item stays listed: the answer replaces the row and no new list is
  // fetched that would leave it out.
  EXPECT_EQ(ids(*model), (std::vector<std::int64_t>{1, 2}));
  // The answer has no pick-up moment, so a dash stands where the date would be.
  EXPECT_EQ(role(*model, 2, "pickedUpLine"), "Opgehaald door Sanne op —");
  EXPECT_EQ(role(*model, 2, "canPickUp"), false);
  EXPECT_EQ(model->pickUpItem(2), nullptr);
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(VoorwerpenPageModelTest, PickingUpAnOpenItemGoesStraightToPickedUp) {
  const auto model = started();
  std::unique_ptr<PickupDraft> pickup(model->pickUpItem(1));
  ASSERT_TRUE(pickup);
  pickup->setName("Sanne");
  LostFoundItem handedOver = paraplu;
  handedOver.status = LostFoundStatus::pickedUp;
  handedOver.pickedUpByEmployeeName = "Sanne";
  handedOver.pickedUpAt = makeDateTime(2026, 12, 16, 9, 0);
  peer.answer(kPickup, handedOver);
  model->savePickup(pickup.get());
  ASSERT_TRUE(waitUntil([&] { return role(*model, 1, "statusText") == "Opgehaald"; }));
  // One pick-up call is enough for an open item; no claim is sent on its behalf first.
  EXPECT_EQ(peer.calls(kClaim), 0);
  EXPECT_EQ(role(*model, 1, "pickedUpLine"), "Opgehaald door Sanne op 16-12-2026");
  EXPECT_EQ(role(*model, 1, "claimLine"), "");
}

TEST_F(VoorwerpenPageModelTest, RefusalIsAnnouncedAndTheListStaysAsItWas) {
  const auto model = started();
  peer.refuse(kClaim, "Dit voorwerp is al geclaimd.");
  peer.refuse(kCreate, "Geen toegang tot deze locatie.");
  std::unique_ptr<ClaimDraft> claim(model->claimItem(1));
  claim->setName("Jan");
  QSignalSpy changes(&model->items(), &QAbstractItemModel::dataChanged);
  model->saveClaim(claim.get());
  ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
  // The announcement is a fixed opening followed by the server's own text.
  EXPECT_EQ(messages.at(0), "Actie mislukt: Dit voorwerp is al geclaimd.");

  std::unique_ptr<NewItemDraft> draft(model->newItem());
  draft->setItemDescription("Sjaal");
  draft->setEmployeeName("Receptie");
  model->saveItem(draft.get());
  ASSERT_TRUE(waitUntil([&] { return messages.size() == 2; }));
  EXPECT_EQ(messages.at(1), "Actie mislukt: Geen toegang tot deze locatie.");
  // No row changed at any point, so the list is not altered ahead of the answer and then put back.
  EXPECT_EQ(changes.size(), 0);
  EXPECT_EQ(ids(*model), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(role(*model, 1, "statusText"), "Open");
}

TEST_F(VoorwerpenPageModelTest, HistoryIsReadyOnlyOnceItsEntriesAreIn) {
  const auto model = started();
  // Designated initialisers must follow the order in which the fields are declared.
  ChangeLogEntry registered{.id = 11,
                            .locationId = 1,
                            .entityType = "lost_found_item",
                            .entityId = 1,
                            .userName = "Anna de Vries",
                            .summary = "Geregistreerd: Zwarte paraplu, gevonden door Receptie",
                            .createdAt = makeDateTime(2026, 12, 15, 14, 37)};
  peer.answer(kHistory, std::vector<ChangeLogEntry>{registered});
  // The spy must exist before the history is asked for, as it only records signals sent after it
  // connects.
  QSignalSpy ready(model->history(), &app::ChangeHistory::ready);
  model->showHistory(1);
  ASSERT_TRUE(ready.wait(5000));
  EXPECT_EQ(peer.sent(kHistory).at(0),
            (QJsonObject{{"locationId", 1}, {"entityType", "lost_found_item"}, {"entityId", 1}}));
  EXPECT_EQ(model->history()->title(), "Historie — Zwarte paraplu");
  const auto& entries = model->history()->entries();
  ASSERT_EQ(entries.count(), 1);
  EXPECT_EQ(entries.data(entries.index(0), entries.role("summary")),
            "Geregistreerd: Zwarte paraplu, gevonden door Receptie");
  EXPECT_EQ(entries.data(entries.index(0), entries.role("subtitle")),
            "15-12-2026 14:37 · Anna de Vries");

  // A failed fetch opens nothing and keeps what was there.
  peer.fail(kHistory, 500);
  model->showHistory(2);
  // The call count shows only that the request has arrived. The pause after it gives the failed
  // reply time to be handled before checking that nothing came of it.
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kHistory) == 2; }));
  settle();
  EXPECT_EQ(ready.size(), 1);
  EXPECT_TRUE(messages.isEmpty()) << "not reported";
  // The title still names item 1 although item 2 was asked for, so title and entries change only
  // on success.
  EXPECT_EQ(model->history()->title(), "Historie — Zwarte paraplu");
}

TEST_F(VoorwerpenPageModelTest, LiveChangeBringsANewItemInFrontWithoutResettingTheList) {
  const auto model = started();
  LostFoundItem sjaal = found(5, "Grijze sjaal");
  // The fetched list has one extra item in front of the two already shown, so the smallest
  // possible change is a single insertion.
  peer.answer(kList, std::vector<LostFoundItem>{sjaal, paraplu, lader});
  QSignalSpy resets(&model->items(), &QAbstractItemModel::modelReset);
  QSignalSpy inserted(&model->items(), &QAbstractItemModel::rowsInserted);
  QSignalSpy loading(model.get(), &app::PageViewModel::loadingChanged);
  peer.pushChange(1);
  ASSERT_TRUE(waitUntil([&] { return model->items().count() == 3; }));
  EXPECT_EQ(ids(*model), (std::vector<std::int64_t>{5, 1, 2}));
  // A model reset would make an attached view rebuild all its rows and lose its place, so the new
  // list must be merged into the old one.
  EXPECT_EQ(resets.size(), 0);
  ASSERT_EQ(inserted.size(), 1);
  // The arguments of rowsInserted are parent, first and last, so index 1 is the first inserted
  // row.
  EXPECT_EQ(inserted[0][1].toInt(), 0);
  EXPECT_EQ(loading.size(), 0) << "silent";
}

}  // namespace
}  // namespace dzr::voorwerpen
