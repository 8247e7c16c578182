// The Locatie page on screen against the server stand-in, as a screen reader and the keyboard
// meet it: with no location only the locations tab, its empty text and "+", and after the first
// location is made through the text dialog the seven tabs with it current; a refused switch
// showing its stored value again; the rename dialog filled and saving; the report sections with
// their buttons off at the ends, the items dialog and its form with the kind's segments; for a
// user who does not manage settings (the shell makes the page for everyone) no tab loads until
// they may. Every control is named. Any QML warning fails the test.
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "dzr/client/client.hpp"
#include "page_on_screen.hpp"
#include "server_peer.hpp"
#include "settings/locatie_page_model.hpp"

namespace dzr::settings {
namespace {

using app::test::findItem;
using app::test::Node;
using app::test::readTree;
using app::test::ServerPeer;
using app::test::waitUntil;

// Shows the real page in a window and drives it through accessibility actions and key presses,
// while a local peer plays the server. Each test prepares the peer's answers, calls page(), and
// waits for a visible sign before it acts, because loading, dialogs and moves finish later in the
// event loop. Checks go three ways: the accessible tree, the properties of items found by object
// name, and the requests the peer received. The base class must be set up before access is given,
// and a superadmin is the starting point that a test may override.
class LocatieOnScreen : public app::test::PageOnScreen {
 protected:
  void SetUp() override {
    PageOnScreen::SetUp();
    globals.setCurrentAccess(MyAccess{.superadmin = true});
  }

  // Also fills in model, which is null until this has run. The caller must hold on to the returned
  // root, since the items looked up later belong to it.
  std::unique_ptr<QObject> page(int width = 1000) { return showPage("LocatiePage", model, width); }

  LocatiePageModel* model = nullptr;
};

TEST_F(LocatieOnScreen, WithoutLocationsOnlyTheLocationsTabThenTheSevenTabsWithTheFirstCurrent) {
  // Both lists are prepared before page(), because the page asks for them as soon as it is shown.
  peer.answer("/location/list", std::vector<Location>{});
  peer.answer("/location/listAll", std::vector<Location>{});
  const auto root = page();
  ASSERT_TRUE(root);
  ASSERT_TRUE(waitUntil([&] { return model->noLocations(); }));
  // The model knows first and the screen follows, so the item may not exist yet; the lookup is
  // checked before isVisible() is called on it.
  ASSERT_TRUE(waitUntil(
      [&] { return item(root, "noLocations") && item(root, "noLocations")->isVisible(); }));
  EXPECT_FALSE(item(root, "locatieTabs")->isVisible());
  // The tree is a snapshot. It has to be read again after each change on screen, as happens below
  // once the dialog is open.
  auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(find(nodes, "Nog geen locaties — maak hieronder de eerste aan."));
  EXPECT_FALSE(find(nodes, "Afspraken"));

  doAction(item(root, "addLocationButton"), QAccessibleActionInterface::pressAction());
  QObject* dialog = nullptr;
  // Waits for the dialog to be fully opened, not just created, so that the typed text lands in its
  // field.
  ASSERT_TRUE(waitUntil([&] {
    dialog = root->findChild<QObject*>(QStringLiteral("textInputDialog"));
    return dialog && dialog->property("opened").toBool();
  }));
  EXPECT_EQ(dialog->property("title").toString(), "Nieuwe locatie");
  nodes = readTree(root.get());
  EXPECT_TRUE(find(nodes, "Naam", QAccessible::EditableText));
  EXPECT_TRUE(find(nodes, "Toevoegen", QAccessible::Button));
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});

  peer.answer("/location/create", Location{.id = 4, .name = "Zeist"});
  // The leading space must not reach the server: the request below holds "Zeist".
  type(root, " Zeist");
  key(root, Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return item(root, "locatieTabs")->isVisible(); }));
  // Looks at the newest request, so the create call must be the last one made at this point.
  EXPECT_EQ(QJsonDocument::fromJson(peer.requests().back().body).object(),
            (QJsonObject{{"name", "Zeist"}}));
  // The first location made becomes the current one without being chosen.
  EXPECT_EQ(model->locationName(), "Zeist");
  nodes = readTree(root.get());
  for (const char* tab : {"Locaties", "Afspraken", "Arrangementen", "Rollen & rechten",
                          "Gebruikers", "Snelle links", "Dagverslag-secties"}) {
    // Asserted because a missing tab gives a null node; the name in the message tells which one.
    const Node* node = find(nodes, tab, QAccessible::PageTab);
    ASSERT_TRUE(node) << tab;
  }
  EXPECT_TRUE(find(nodes, "Locaties", QAccessible::PageTab)->state.selected);
  ASSERT_TRUE(waitUntil([&] { return findItem(root.get(), "locationCard_Zeist"); }));
}

TEST_F(LocatieOnScreen, ARefusedSwitchShowsItsStoredValueAgainAndRenameIsFilledAndSaved) {
  const Location zeist{.id = 3, .name = "Zeist"};
  // The plain list leaves out the archived location, while listAll has both, and the cards come
  // from the latter.
  peer.answer("/location/list", std::vector{zeist});
  peer.answer("/location/listAll",
              std::vector{zeist, Location{.id = 1, .name = "Oud", .active = false}});
  const auto root = page();
  ASSERT_TRUE(root);
  ASSERT_TRUE(waitUntil([&] { return findItem(root.get(), "locationCard_Oud"); }));
  QQuickItem* card = findItem(root.get(), "locationCard_Zeist");
  QQuickItem* archived = findItem(root.get(), "locationCard_Oud");
  // An archived card is faded and hides its switches. The switch item still exists, so it is its
  // visibility that is checked.
  EXPECT_DOUBLE_EQ(archived->opacity(), 0.6);
  EXPECT_DOUBLE_EQ(card->opacity(), 1.0);
  EXPECT_FALSE(findItem(archived, "switch_Diner aangeboden")->isVisible());
  auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(find(nodes, "Gearchiveerd"));
  EXPECT_TRUE(find(nodes, "Gearchiveerd — verborgen uit locatiekiezers"));
  EXPECT_TRUE(find(nodes, "Naam wijzigen", QAccessible::Button));
  EXPECT_TRUE(find(nodes, "Zet-checklist verplicht"));

  QQuickItem* dinner = findItem(card, "switch_Diner aangeboden");
  // The record above does not set offersDinner, so this relies on its default being on. The
  // toggles below assume that start.
  ASSERT_TRUE(dinner->property("checked").toBool());
  peer.refuse("/location/setOffersDinner", "Je hebt geen rechten voor deze locatie.", 403);
  doAction(dinner, QAccessibleActionInterface::toggleAction());
  // Checked at once, before the event loop can deliver the refusal: the switch already shows off,
  // and it returns to on when the answer is in.
  EXPECT_FALSE(dinner->property("checked").toBool()) << "shows the user's choice meanwhile";
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/location/setOffersDinner") == 1; }));
  ASSERT_TRUE(waitUntil([&] { return dinner->property("checked").toBool(); }));

  Location answered = zeist;
  answered.offersDinner = false;
  // Replaces the refusal prepared earlier for the same path, so the second try succeeds.
  peer.answer("/location/setOffersDinner", answered);
  doAction(dinner, QAccessibleActionInterface::toggleAction());
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/location/setOffersDinner") == 2; }));
  // The condition is never true, so this simply lets events run for 200 ms. A switch that wrongly
  // jumped back after a successful answer would do so in that time.
  waitUntil([] { return false; }, 200);
  EXPECT_FALSE(dinner->property("checked").toBool());

  doAction(findItem(card, "renameButton"), QAccessibleActionInterface::pressAction());
  QObject* dialog = nullptr;
  // The dialog is looked up on each try, since it may not exist right after the button is pressed.
  ASSERT_TRUE(waitUntil([&] {
    dialog = root->findChild<QObject*>(QStringLiteral("textInputDialog"));
    return dialog && dialog->property("opened").toBool();
  }));
  EXPECT_EQ(dialog->property("title").toString(), "Locatie hernoemen");
  EXPECT_EQ(item(root, "textInputField")->property("text").toString(), "Zeist");
  EXPECT_EQ(item(root, "textInputConfirm")->property("text").toString(), "Opslaan");
  // Keeps dinner off, in line with the change just stored, because the answer is a whole record.
  peer.answer("/location/rename", Location{.id = 3, .name = "Zeist Noord", .offersDinner = false});
  type(root, "Zeist Noord");  // the name is selected: typing replaces it
  doAction(item(root, "textInputConfirm"), QAccessibleActionInterface::pressAction());
  // The card's object name follows the location's name, so finding it under the new name shows
  // that the list was updated.
  ASSERT_TRUE(waitUntil([&] { return findItem(root.get(), "locationCard_Zeist Noord"); }));
  // The page's current location must take the new name too, not just its card.
  EXPECT_EQ(model->locationName(), "Zeist Noord");
}

TEST_F(LocatieOnScreen, SetupTimesAreTypedAndATimeOutOfBoundsShowsTheStoredOneAgain) {
  // Only the lead time is set; the 30 expected in the other field below is the record's default.
  const Location zeist{.id = 3, .name = "Zeist", .setupLeadMinutes = 45};
  peer.answer("/location/list", std::vector{zeist});
  peer.answer("/location/listAll", std::vector{zeist});
  const auto root = page();
  ASSERT_TRUE(root);
  ASSERT_TRUE(waitUntil([&] { return findItem(root.get(), "locationCard_Zeist"); }));
  QQuickItem* card = findItem(root.get(), "locationCard_Zeist");
  QQuickItem* minutes = findItem(card, "setupMinutesField");
  EXPECT_EQ(findItem(card, "setupLeadField")->property("text").toString(), "45");
  EXPECT_EQ(minutes->property("text").toString(), "30");
  const auto nodes = readTree(root.get());
  EXPECT_TRUE(find(nodes, "Klaarzetten vóór start (min)", QAccessible::EditableText));
  EXPECT_TRUE(find(nodes, "Duur van het zetten (min)", QAccessible::EditableText));
  EXPECT_TRUE(find(nodes, "Controle vereist"));

  minutes->forceActiveFocus();
  // Selecting the old text makes the typing replace it; otherwise the digits would be added to
  // "30".
  QMetaObject::invokeMethod(minutes, "selectAll");
  type(root, "300");
  key(root, Qt::Key_Return);
  // Return makes the field drop "300" and show the stored 30 again.
  ASSERT_TRUE(waitUntil([&] { return minutes->property("text").toString() == "30"; }));
  // The refusal happens in the app itself: nothing was sent.
  EXPECT_EQ(peer.calls("/location/setSetupTimes"), 0);

  peer.answer("/location/setSetupTimes",
              Location{.id = 3, .name = "Zeist", .setupLeadMinutes = 45, .setupMinutes = 20});
  // The restored "30" has to be selected again before the next value is typed.
  QMetaObject::invokeMethod(minutes, "selectAll");
  type(root, "20");
  key(root, Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/location/setSetupTimes") == 1; }));
  // Both times go out together, so the unchanged lead of 45 is sent along with the new 20.
  EXPECT_EQ(QJsonDocument::fromJson(peer.requests().back().body).object(),
            (QJsonObject{{"locationId", 3}, {"setupLeadMinutes", 45}, {"setupMinutes", 20}}));
  EXPECT_EQ(minutes->property("text").toString(), "20");
}

TEST_F(LocatieOnScreen, ReportSectionsOfferTheirButtonsAndTheItemsDialogItsForm) {
  // Two locations are needed for the location chips to appear; they are checked further down.
  peer.locations({{1, QStringLiteral("Utrecht")}, {2, QStringLiteral("Zeist")}});
  peer.answer("/reportSectionDefinition/forLocation",
              std::vector{ReportSectionDefinition{.id = 11, .locationId = 1, .title = "Opening"},
                          ReportSectionDefinition{.id = 12, .locationId = 1, .title = "Keuken"}});
  peer.answer("/reportSectionItemDefinition/forSection",
              std::vector<ReportSectionItemDefinition>{});
  const auto root = page();
  ASSERT_TRUE(root);
  ASSERT_TRUE(waitUntil([&] { return item(root, "locatieTabs")->isVisible(); }));
  // Tabs count from 0, so 6 is the seventh, "Dagverslag-secties".
  item(root, "locatieTabs")->setProperty("currentIndex", 6);
  ASSERT_TRUE(waitUntil([&] { return findItem(root.get(), "section_Keuken"); }));
  // With two sections each is at one end: the first cannot go up and the last cannot go down. Both
  // pointers are used again after the move at the end of this test.
  QQuickItem* first = findItem(root.get(), "section_Opening");
  QQuickItem* last = findItem(root.get(), "section_Keuken");
  EXPECT_FALSE(findItem(first, "upButton")->isEnabled());
  EXPECT_TRUE(findItem(first, "downButton")->isEnabled());
  EXPECT_TRUE(findItem(last, "upButton")->isEnabled());
  EXPECT_FALSE(findItem(last, "downButton")->isEnabled());
  auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(find(nodes, "Zeist", QAccessible::CheckBox)) << "two locations: the chips";
  EXPECT_TRUE(find(nodes, "Vaste onderdelen beheren: Keuken", QAccessible::Button));
  EXPECT_TRUE(find(nodes, "Nieuwe sectie", QAccessible::Button));

  doAction(findItem(last, "itemsButton"), QAccessibleActionInterface::pressAction());
  QObject* items = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    items = root->findChild<QObject*>(QStringLiteral("sectionItemsDialog"));
    return items && items->property("opened").toBool();
  }));
  EXPECT_EQ(items->property("title").toString(), "Vaste onderdelen — Keuken");
  // The section was given an empty list of items, so the dialog shows its text for that.
  ASSERT_TRUE(waitUntil([&] { return item(root, "noItems")->isVisible(); }));

  doAction(item(root, "addSectionItemButton"), QAccessibleActionInterface::pressAction());
  QObject* form = object(root, "sectionItemForm");
  ASSERT_TRUE(waitUntil([&] { return form->property("opened").toBool(); }));
  nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(find(nodes, "Checkbox", QAccessible::RadioButton));
  EXPECT_TRUE(find(nodes, "Invulveld", QAccessible::RadioButton));
  // The form cannot be confirmed without a label; typing one is enough to enable the button.
  EXPECT_FALSE(item(root, "itemFormConfirm")->isEnabled());
  type(root, "Bijzonderheden");
  EXPECT_TRUE(item(root, "itemFormConfirm")->isEnabled());
  // Picks the other kind through its segment; the request below must then carry "textField".
  doAction(findItem(item(root, "itemKind"), "segment_Invulveld"),
           QAccessibleActionInterface::pressAction());
  peer.answer("/reportSectionItemDefinition/create",
              ReportSectionItemDefinition{.id = 31,
                                          .sectionDefinitionId = 12,
                                          .label = "Bijzonderheden",
                                          .kind = ReportSectionItemKind::textField});
  doAction(item(root, "itemFormConfirm"), QAccessibleActionInterface::pressAction());
  // The new item appears from the create answer, as the prepared item list is still empty.
  ASSERT_TRUE(waitUntil([&] { return findItem(root.get(), "item_Bijzonderheden"); }));
  EXPECT_EQ(QJsonDocument::fromJson(peer.requests().back().body).object(),
            (QJsonObject{
                {"sectionDefinitionId", 12}, {"label", "Bijzonderheden"}, {"kind", "textField"}}));
  // Read after the form was confirmed, to find the kind's name shown with the new item.
  EXPECT_TRUE(find(readTree(root.get()), "Invulveld"));
  // The form must be gone before Escape is pressed, or the key could still go to the form instead
  // of the items dialog.
  ASSERT_TRUE(waitUntil([&] { return !form->property("visible").toBool(); }));
  // The focus is back in the items dialog: Escape closes it.
  key(root, Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return !items->property("visible").toBool(); }));

  // Moved with the keyboard: the card itself moves, with its buttons, rather than being made anew.
  peer.answer("/reportSectionDefinition/reorder",
              std::vector{ReportSectionDefinition{.id = 12, .locationId = 1, .title = "Keuken"},
                          ReportSectionDefinition{.id = 11, .locationId = 1, .title = "Opening"}});
  QQuickItem* down = findItem(first, "downButton");
  // Focus is given as if by the Tab key, so that Space presses the button as it would for a
  // keyboard user.
  down->forceActiveFocus(Qt::TabFocusReason);
  key(root, Qt::Key_Space);
  // This shows that the request arrived, not that its answer was handled, hence the further waits
  // below.
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/reportSectionDefinition/reorder") == 1; }));
  // Compares pointers: a card made anew under the same name would fail here, and would have lost
  // the keyboard focus.
  EXPECT_EQ(findItem(root.get(), "section_Opening"), first) << "the same card, moved";
  EXPECT_TRUE(findItem(first, "upButton")->isEnabled());
  // The position on screen may lag behind the model, so the wait compares heights in scene
  // coordinates, where a larger y is lower down.
  EXPECT_TRUE(waitUntil([&] {
    return first->mapToScene({0, 0}).y() > last->mapToScene({0, 0}).y();
  }));
  // "Opening" is now the last card, so its down button has to go off.
  ASSERT_TRUE(waitUntil([&] { return !findItem(first, "downButton")->isEnabled(); }));
}

TEST_F(LocatieOnScreen, NoTabLoadsForAUserWhoDoesNotManageSettings) {
  // Replaces the superadmin access from SetUp before the page is made, leaving a right at location
  // 1 that does not cover settings.
  globals.setCurrentAccess(MyAccess{.locationPermissions = {{1, {"receptie"}}}});
  peer.answer("/location/list", std::vector<Location>{{.id = 1, .name = "Utrecht"}});
  peer.answer("/location/listAll", std::vector<Location>{{.id = 1, .name = "Utrecht"}});
  const auto root = page();
  ASSERT_TRUE(root);
  // Waits until the page has loaded its locations; otherwise the missing request below could just
  // mean that nothing had started yet.
  ASSERT_TRUE(waitUntil([&] { return !model->locations().empty(); }));
  // Reads the peer's requests anew on each call, so the same check serves before and after the
  // right is given.
  const auto askedForAll = [&] {
    for (const auto& request : peer.requests())
      if (request.path == "/location/listAll") return true;
    return false;
  };
  // Expected to run out its 300 ms: no request for the full list may come in that time.
  EXPECT_FALSE(waitUntil(askedForAll, 300));

  // Given the right, the page is offered and its first tab loads.
  globals.setCurrentAccess(MyAccess{.locationPermissions = {{1, {"instellingen"}}}});
  // The page is not made again; the change of access alone must set off the load.
  EXPECT_TRUE(waitUntil(askedForAll));
}

}  // namespace
}  // namespace dzr::settings
