// The location settings page and its "Locaties" tab against the server stand-in: the tab lists
// active locations before archived ones; an answered switch patches its card and tells the page,
// a refused one is announced and leaves card and page as they were; a rename to the same or a
// blank name makes no call; archiving the page's current location moves the page to the next
// one; a new location joins both lists and becomes current when there was none; "+" follows the
// right to make locations everywhere; the setup times are sent only when whole minutes from 0 to
// 240 that changed.
#include <memory>
#include <string>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/notifier.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"
#include "settings/locatie_page_model.hpp"
#include "settings/locations/locations_tab_model.hpp"

namespace dzr::settings {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

Location location(std::int64_t id, std::string name, bool active = true) {
  return {.id = id, .name = std::move(name), .active = active};
}

class LocationsTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The page's list holds active locations only, while the tab's list includes the archived one.
    // That is why start() waits for two locations on the page but three cards on the tab.
    peer.answer("/location/list", std::vector{utrecht, zeist});
    peer.answer("/location/listAll", std::vector{oud, utrecht, zeist});
    // The client must be in place before start() makes the page, which loads its locations without
    // a further call from the test.
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    // The notifier is reached through instance() and can outlive this fixture, while the lambda
    // holds `this`. Passing receiver as the context object ends the connection when the fixture is
    // destroyed, so a later message cannot reach a dead `messages`.
    QObject::connect(&app::Notifier::instance(), &app::Notifier::message, &receiver,
                     [this](const QString& text) { messages << text; });
  }

  /// The page with its locations in, and the tab on it with its cards in.
  void start() {
    page = std::make_unique<LocatiePageModel>();
    // A fatal ASSERT needs a function that returns void, so start() fills the members instead of
    // returning the models.
    ASSERT_TRUE(waitUntil([&] { return page->locations().size() == 2; }));
    tab = std::make_unique<LocationsTabModel>();
    // The tab is linked to the page before any switch is used: through this link an answered
    // change reaches the page's list and current location.
    tab->setPage(page.get());
    ASSERT_TRUE(waitUntil([&] { return tab->cards().count() == 3; }));
  }

  std::vector<std::string> cardNames() const {
    std::vector<std::string> out;
    for (const Location& l : tab->cards().records()) out.push_back(l.name);
    return out;
  }

  std::vector<std::string> pageNames() const {
    std::vector<std::string> out;
    for (const Location& l : page->locations()) out.push_back(l.name);
    return out;
  }

  // Looks the card up by id, so a check does not depend on where the card is sorted. An id without
  // a card gives an invalid QVariant instead of another card's value.
  QVariant role(std::int64_t id, const char* name) const {
    const auto& rows = tab->cards();
    const auto row = rows.rowOf(id);
    return row ? rows.data(rows.index(*row), rows.role(name)) : QVariant();
  }

  // The condition is never true, so this waits out its full time. Tests use it before checking
  // that something did not happen, when there is no event to wait for.
  static void settle() {
    waitUntil([] { return false; }, 200);
  }

  ServerPeer peer;
  app::AppGlobals globals;
  Location oud = location(1, "Amersfoort (oud)", false);
  Location utrecht = location(2, "Utrecht");
  Location zeist = location(3, "Zeist");
  // Owned by the fixture; the tab gets a plain pointer to it. Members are destroyed in reverse
  // order, so the tab, declared after the page, goes first and its pointer never outlasts the
  // page.
  std::unique_ptr<LocatiePageModel> page;
  std::unique_ptr<LocationsTabModel> tab;
  QStringList messages;
  QObject receiver;
};

TEST_F(LocationsTabTest, ListsActiveLocationsFirstWithTheirSwitchesAndTheArchivedLast) {
  zeist.offersDinner = false;
  zeist.requireSetupChecklist = true;
  // SetUp() already copied the records into its answer, so a change to zeist takes a new answer,
  // given before start() fetches the list.
  peer.answer("/location/listAll", std::vector{oud, utrecht, zeist});
  start();
  EXPECT_EQ(cardNames(), (std::vector<std::string>{"Utrecht", "Zeist", "Amersfoort (oud)"}));
  EXPECT_EQ(role(1, "group"), "archived");
  EXPECT_EQ(role(2, "group"), "active");
  // Absent settings show their defaults.
  EXPECT_EQ(role(2, "offersDinner"), true);
  EXPECT_EQ(role(2, "openOnSaturday"), true);
  EXPECT_EQ(role(2, "requireSetupChecklist"), false);
  EXPECT_EQ(role(3, "offersDinner"), false);
  EXPECT_EQ(role(3, "requireSetupChecklist"), true);
  // Utrecht is the first in name order among the active locations.
  EXPECT_EQ(page->currentLocation()->name, "Utrecht");
}

TEST_F(LocationsTabTest, AnAnsweredSwitchPatchesTheCardARefusedOneLeavesItAndAnnounces) {
  start();
  Location answered = zeist;
  answered.openOnSaturday = false;
  peer.answer("/location/setOpenOnSaturday", answered);
  // Made after start(), so that signals from the first load are not counted.
  QSignalSpy pageCurrent(page.get(), &LocatiePageModel::currentLocationChanged);
  tab->setOpenOnSaturday(3, false);
  // The call is answered asynchronously, so the card is polled until the new value is in.
  ASSERT_TRUE(waitUntil([&] { return role(3, "openOnSaturday") == false; }));
  EXPECT_EQ(peer.sent("/location/setOpenOnSaturday").back(),
            (QJsonObject{{"locationId", 3}, {"openOnSaturday", false}}));
  // The page holds the changed record; its current location (Utrecht) did not change.
  EXPECT_EQ(page->locations().back().openOnSaturday, false);
  EXPECT_EQ(pageCurrent.count(), 0);

  peer.refuse("/location/setOffersDinner", "Je hebt geen rechten voor deze locatie.", 403);
  QSignalSpy refused(tab.get(), &LocationsTabModel::changeRefused);
  tab->setOffersDinner(2, false);
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.back(), "Actie mislukt: Je hebt geen rechten voor deze locatie.");
  ASSERT_EQ(refused.count(), 1);
  // The first argument of the first emission is the id of the location whose change was refused.
  EXPECT_EQ(refused[0][0].toLongLong(), 2);
  EXPECT_EQ(role(2, "offersDinner"), true);
  // The card reads true because that is the default. The page's record must still hold no value at
  // all, not a stored true or false.
  EXPECT_FALSE(page->locations().front().offersDinner.has_value());
}

TEST_F(LocationsTabTest, SetupTimesAreSentOnlyInBoundsAndChangedAndInspectionIsASwitch) {
  start();
  EXPECT_EQ(role(3, "setupLeadMinutes").toLongLong(), 30);
  EXPECT_EQ(role(3, "setupMinutes").toLongLong(), 30);
  EXPECT_EQ(role(3, "requireInspection"), false);

  // Out of bounds: a Dutch message, the card back to its values, no call.
  QSignalSpy refused(tab.get(), &LocationsTabModel::changeRefused);
  // One field out of bounds holds back both times, even though 30 is fine. The refusal is checked
  // without waiting, because it comes from the tab itself and not from an answer.
  tab->setSetupTimes(3, QStringLiteral("30"), QStringLiteral("300"));
  ASSERT_EQ(refused.count(), 1);
  EXPECT_EQ(messages.back(), "Vul een aantal minuten van 0 tot en met 240 in.");
  // Unchanged: nothing to send.
  tab->setSetupTimes(3, QStringLiteral(" 30"), QStringLiteral("30"));
  // This wait covers both attempts above. " 30" equals 30 once trimmed, and zeist has no stored
  // times, so "unchanged" is judged against the default the card shows.
  settle();
  EXPECT_EQ(peer.calls("/location/setSetupTimes"), 0);

  // Both times travel in one call and come back in one record. The same object is used again for
  // the inspection switch below, so that answer still carries 45 and 20.
  Location answered = zeist;
  answered.setupLeadMinutes = 45;
  answered.setupMinutes = 20;
  peer.answer("/location/setSetupTimes", answered);
  tab->setSetupTimes(3, QStringLiteral("45"), QStringLiteral("20"));
  ASSERT_TRUE(waitUntil([&] { return role(3, "setupLeadMinutes").toLongLong() == 45; }));
  EXPECT_EQ(peer.sent("/location/setSetupTimes").back(),
            (QJsonObject{{"locationId", 3}, {"setupLeadMinutes", 45}, {"setupMinutes", 20}}));
  EXPECT_EQ(role(3, "setupMinutes").toLongLong(), 20);
  EXPECT_EQ(page->locations().back().setupLeadMinutes, 45);

  answered.requireInspection = true;
  peer.answer("/location/setRequireInspection", answered);
  tab->setRequireInspection(3, true);
  ASSERT_TRUE(waitUntil([&] { return role(3, "requireInspection") == true; }));
  // The argument is called "required" in the call, while the card's role is "requireInspection".
  EXPECT_EQ(peer.sent("/location/setRequireInspection").back(),
            (QJsonObject{{"locationId", 3}, {"required", true}}));
}

TEST_F(LocationsTabTest, ARenameSendsOnlyATrimmedOtherName) {
  start();
  peer.answer("/location/rename", location(3, "Zeist Noord"));
  // The first two texts equal the current name after trimming, and the last two are empty after
  // it, so none of the four may lead to a call.
  for (const char* same : {"Zeist", "  Zeist ", "", "   "}) tab->rename(3, QString::fromUtf8(same));
  settle();
  EXPECT_EQ(peer.calls("/location/rename"), 0);

  tab->rename(3, QStringLiteral("  Zeist Noord "));
  ASSERT_TRUE(waitUntil([&] { return role(3, "name") == "Zeist Noord"; }));
  EXPECT_EQ(peer.sent("/location/rename").back(),
            (QJsonObject{{"locationId", 3}, {"name", "Zeist Noord"}}));
  // The rename reached the page's list as well as the card.
  EXPECT_EQ(pageNames(), (std::vector<std::string>{"Utrecht", "Zeist Noord"}));
  EXPECT_EQ(tab->nameOf(3), "Zeist Noord");
}

TEST_F(LocationsTabTest, ArchivingTheCurrentLocationMovesThePageToTheNextAndTheCardUnderArchived) {
  start();
  ASSERT_EQ(page->currentLocationId(), 2);
  // The answer is the record with active off. It is the same location, so the card stays and only
  // changes group, while the page drops it.
  peer.answer("/location/setActive", location(2, "Utrecht", false));
  tab->setActive(2, false);
  ASSERT_TRUE(waitUntil([&] { return page->currentLocationId() == 3; }));
  EXPECT_EQ(pageNames(), (std::vector<std::string>{"Zeist"}));
  // Only Zeist is left on the page, and a single location shows no chips.
  EXPECT_FALSE(page->showLocationChips());
  // Within the archived group the names are in order too, so Utrecht goes below "Amersfoort
  // (oud)".
  EXPECT_EQ(cardNames(), (std::vector<std::string>{"Zeist", "Amersfoort (oud)", "Utrecht"}));
  EXPECT_EQ(role(2, "group"), "archived");

  // The last one archived too: no current location, the page shows the locations tab alone.
  peer.answer("/location/setActive", location(3, "Zeist", false));
  tab->setActive(3, false);
  ASSERT_TRUE(waitUntil([&] { return !page->currentLocationId(); }));
  EXPECT_TRUE(page->noLocations());

  // Brought back: listed and current again.
  peer.answer("/location/setActive", location(1, "Amersfoort (oud)"));
  // The page never listed this location, since its own list came with active ones only. It must
  // therefore take the record from the answer, and with no current location left it becomes
  // current.
  tab->setActive(1, true);
  ASSERT_TRUE(waitUntil([&] { return page->currentLocationId() == 1; }));
  EXPECT_FALSE(page->noLocations());
  EXPECT_EQ(cardNames(), (std::vector<std::string>{"Amersfoort (oud)", "Utrecht", "Zeist"}));
}

TEST_F(LocationsTabTest, ANewLocationJoinsInNameOrderAndBecomesCurrentOnlyWithoutOne) {
  // These replace the answers from SetUp() before the models are made. start() cannot be used
  // here, because it waits for two locations and three cards.
  peer.answer("/location/list", std::vector<Location>{});
  peer.answer("/location/listAll", std::vector<Location>{});
  page = std::make_unique<LocatiePageModel>();
  ASSERT_TRUE(waitUntil([&] { return page->noLocations(); }));
  tab = std::make_unique<LocationsTabModel>();
  tab->setPage(page.get());
  // An empty list changes no card count, so there is nothing to wait for; this gives the tab's
  // first load time to finish before locations are added.
  settle();

  tab->create(QStringLiteral("   "));
  settle();
  EXPECT_EQ(peer.calls("/location/create"), 0);

  peer.answer("/location/create", location(5, "zeist"));
  tab->create(QStringLiteral(" zeist "));
  ASSERT_TRUE(waitUntil([&] { return page->currentLocationId() == 5; }));
  EXPECT_EQ(peer.sent("/location/create").back(), (QJsonObject{{"name", "zeist"}}));
  EXPECT_FALSE(page->noLocations());

  // Code-value order: "Zwolle" before "zeist"; the current location stays.
  peer.answer("/location/create", location(6, "Zwolle"));
  tab->create(QStringLiteral("Zwolle"));
  // Waits for the card count, since the current location is expected to stay at 5 and so cannot
  // signal the answer.
  ASSERT_TRUE(waitUntil([&] { return tab->cards().count() == 2; }));
  EXPECT_EQ(cardNames(), (std::vector<std::string>{"Zwolle", "zeist"}));
  EXPECT_EQ(pageNames(), (std::vector<std::string>{"Zwolle", "zeist"}));
  EXPECT_EQ(page->currentLocationId(), 5);

  peer.refuse("/location/create", "Er bestaat al een locatie met deze naam.");
  // A name that is already on a card is still sent: the server decides on duplicates, and its
  // refusal is announced. This is also the first message in the test, so the earlier steps
  // announced nothing.
  tab->create(QStringLiteral("Zwolle"));
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.back(), "Actie mislukt: Er bestaat al een locatie met deze naam.");
  EXPECT_EQ(tab->cards().count(), 2);
}

TEST_F(LocationsTabTest, AddingIsOfferedOnlyWithTheSettingsRightEverywhere) {
  start();
  QSignalSpy changed(tab.get(), &LocationsTabModel::canAddChanged);
  EXPECT_FALSE(tab->canAdd());
  globals.setCurrentAccess(MyAccess{.locationPermissions = {{2, {"instellingen"}}}});
  EXPECT_FALSE(tab->canAdd());
  globals.setCurrentAccess(MyAccess{.crossLocationPermissions = {"instellingen"}});
  EXPECT_TRUE(tab->canAdd());
  // One signal for each change of access, also for the first, which left canAdd() at false.
  EXPECT_EQ(changed.count(), 2);
}

}  // namespace
}  // namespace dzr::settings
