// Instellingen and the agreements, arrangements and quick-links tabs on screen against the server
// stand-in, as a screen reader and the keyboard meet them: every control named; the theme chips
// following a change of the theme mode made elsewhere and setting it; the photo row opening its
// page; a card's note typed and left empty taking the card away; the new-agreement dialog's two
// stages; a category chip and the new-rule dialog; the quick links' groups, a link moved by its
// button and by dragging its handle, and the link dialog closed by Escape. Any QML warning fails
// the test.
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "dzr/client/client.hpp"
#include "page_on_screen.hpp"
#include "server_peer.hpp"
#include "settings/agreements/organizations_tab_model.hpp"
#include "theme.hpp"

namespace dzr::settings {
namespace {

using app::test::findItem;
using app::test::Node;
using app::test::readTree;
using app::test::ServerPeer;
using app::test::waitUntil;

QuickLink link(std::int64_t id, const std::string& label, std::optional<std::string> group) {
  return QuickLink{
      .id = id, .label = label, .url = "https://example.com/" + label, .groupLabel = group};
}

// Adds to the page fixture one known location and a way to show a single settings tab without the
// page around it.
class SettingsOnScreen : public app::test::PageOnScreen {
 protected:
  // Location 1 is the one the roles in the quick links test belong to by their locationId.
  void SetUp() override {
    PageOnScreen::SetUp();
    peer.locations({{1, QStringLiteral("Utrecht")}});
  }
  // The theme object is shared by the whole process, so a mode set in one test would still hold in
  // the next. The reset puts "system" back, the mode whose chip the chip test expects to lose its
  // check.
  void TearDown() override {
    theme::Theme::instance().setModeName(QStringLiteral("system"));
    PageOnScreen::TearDown();
  }

  /// A tab of the location settings on its own, with the page model it takes.
  std::unique_ptr<QObject> tab(const char* type) {
    // The type name is pasted into the QML text as it stands, so it must be the name of a tab type
    // with a page property. The page model sits in the same document, which is what lets page
    // refer to it by its id.
    return window(QByteArray(R"(
        LocatiePageModel { id: pageModel }
        )") + type + R"( { objectName: "tab"; anchors.fill: parent; page: pageModel })",
                  900);
  }
};

TEST_F(SettingsOnScreen, InstellingenShowsItsFivePartsAndTheThemeChipsFollowTheMode) {
  // One link with a group and one without, so that both a named heading and the heading for the
  // rest have to appear.
  peer.answer("/quickLink/mine",
              std::vector<QuickLink>{link(1, "Rooster", "Orvo"), link(2, "Wiki", std::nullopt)});
  // The page only emits a signal for the photo row. The handler counts it in a property that the
  // test can read, so no photo page is needed here.
  const auto root = window(R"(
      InstellingenPage {
        property int photoRequests: 0
        objectName: "page"
        anchors.fill: parent
        onProfilePhotoRequested: photoRequests++
      })");
  ASSERT_TRUE(root);
  // The links arrive after the page is made. The tree is read once they are there, otherwise their
  // rows and headings would be missing from it.
  ASSERT_TRUE(waitUntil([&] { return findItem(root.get(), QStringLiteral("linkRow_Wiki")); }));
  // The version shows once the release feed has answered (here: nobody listens).
  ASSERT_TRUE(waitUntil(
      [&] { return item(root, "versionText")->property("text").toString() == "Versie 0.1.0"; }));

  const auto nodes = readTree(root.get());
  // Comparing with an empty list instead of testing for emptiness makes a failure print the names
  // of the controls found.
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  // Group headings are read in capitals: the group "Orvo" is found as "ORVO".
  for (const char* text : {"Mijn snelle links", "Weergave", "Versie 0.1.0", "ORVO", "OVERIG",
                           "Eigen snelle links, los van wat de beheerder voor jouw rol heeft "
                           "ingesteld. Versleep om te sorteren."}) {
    EXPECT_TRUE(find(nodes, text, QAccessible::StaticText)) << text;
  }
  for (const char* button : {"Foto", "Groep bewerken: Rooster", "Snelle link toevoegen"})
    EXPECT_TRUE(find(nodes, button, QAccessible::Button)) << button;

  // The chips follow the theme mode, also when it changes elsewhere (the login screen's menu).
  // The chips are a repeater's: found among the items.
  QQuickItem* light = findItem(root.get(), QStringLiteral("themeModeChip_light"));
  QQuickItem* dark = findItem(root.get(), QStringLiteral("themeModeChip_dark"));
  QQuickItem* system = findItem(root.get(), QStringLiteral("themeModeChip_system"));
  ASSERT_TRUE(light && dark && system);
  // The mode is set on the theme itself and not through a chip, so the chips can only be right if
  // they follow the theme.
  theme::Theme::instance().setModeName(QStringLiteral("dark"));
  EXPECT_TRUE(dark->property("checked").toBool());
  EXPECT_FALSE(system->property("checked").toBool());
  // The other direction: pressing a chip has to set the theme, and the chip checked before has to
  // give up its check.
  doAction(light, QAccessibleActionInterface::pressAction());
  EXPECT_EQ(theme::Theme::instance().modeName(), "light");
  EXPECT_TRUE(light->property("checked").toBool());
  EXPECT_FALSE(dark->property("checked").toBool());
  // Choosing the chosen chip keeps it chosen.
  doAction(light, QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(light->property("checked").toBool());

  doAction(item(root, "profilePhotoRow"), QAccessibleActionInterface::pressAction());
  EXPECT_EQ(item(root, "page")->property("photoRequests").toInt(), 1);
}

TEST_F(SettingsOnScreen, ACardsNoteIsSavedAsTypedAndLeavingItEmptyTakesTheCardAway) {
  // Only the first organization has a note, so only that one gets a card. The second must not keep
  // the list from counting as empty at the end.
  peer.answer(
      "/organization/list",
      std::vector<Organization>{
          {.id = 1, .debtorNumber = "4711", .name = "Acme BV", .standingMaterialsNote = "Beamer"},
          {.id = 2, .debtorNumber = "0815", .name = "Bakkerij"}});
  const auto root = tab("OrganizationsTab");
  ASSERT_TRUE(root);
  ASSERT_TRUE(
      waitUntil([&] { return findItem(root.get(), QStringLiteral("organizationCard_1")); }));
  auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(find(nodes, "Acme BV (4711)", QAccessible::StaticText));
  EXPECT_TRUE(find(nodes, "Nieuwe afspraak", QAccessible::Button));

  QQuickItem* field = findItem(root.get(), QStringLiteral("noteField"));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->property("text"), "Beamer");
  field->forceActiveFocus();
  // "Beamer" has six characters, so position 6 puts the cursor behind the last one and the typed
  // mark gives "Beamer!".
  field->setProperty("cursorPosition", 6);
  // The answer is set before the typing because the typing alone starts the save; there is no
  // button to press.
  peer.answer(
      "/organization/setStandingMaterialsNote",
      Organization{
          .id = 1, .debtorNumber = "4711", .name = "Acme BV", .standingMaterialsNote = "Beamer!"});
  type(root, "!");
  ASSERT_TRUE(
      waitUntil([&] { return peer.sent("/organization/setStandingMaterialsNote").size() == 1; }));
  EXPECT_EQ(
      peer.sent("/organization/setStandingMaterialsNote")[0]["standingMaterialsNote"].toString(),
      "Beamer!");

  // Cleared to retype: the card stays while the field has the focus.
  peer.answer("/organization/setStandingMaterialsNote",
              Organization{.id = 1, .debtorNumber = "4711", .name = "Acme BV"});
  // The field is emptied through its property, so the focus does not move and the user still
  // counts as typing.
  field->setProperty("text", QString());
  // The condition is never true, so this simply lets 200 ms pass and ignores the result. A save or
  // a removal that should not happen gets the time to show itself.
  waitUntil([] { return false; }, 200);
  EXPECT_TRUE(findItem(root.get(), QStringLiteral("organizationCard_1")));
  // Still the one request for "Beamer!": emptying the field has sent nothing so far.
  EXPECT_EQ(peer.sent("/organization/setStandingMaterialsNote").size(), 1u);
  // Left empty: the agreement ends.
  key(root, Qt::Key_Tab);
  // Tab takes the focus out of the empty field, and that is what sends the note and removes the
  // card.
  ASSERT_TRUE(
      waitUntil([&] { return !findItem(root.get(), QStringLiteral("organizationCard_1")); }));
  // The emptied note reads as null in the request and not as an empty string.
  EXPECT_TRUE(
      peer.sent("/organization/setStandingMaterialsNote").back()["standingMaterialsNote"].isNull());
  EXPECT_TRUE(findItem(root.get(), QStringLiteral("noAgreements"))->isVisible());
}

TEST_F(SettingsOnScreen, NewAgreementSearchesThenTakesTheNote) {
  // The organization has no note and therefore no card, so the dialog has to find it by searching.
  peer.answer("/organization/list",
              std::vector<Organization>{{.id = 2, .debtorNumber = "0815", .name = "Bakkerij"}});
  const auto root = tab("OrganizationsTab");
  ASSERT_TRUE(root);
  ASSERT_TRUE(waitUntil([&] { return item(root, "newAgreementButton")->isVisible(); }));
  doAction(item(root, "newAgreementButton"), QAccessibleActionInterface::pressAction());
  QObject* dialog = object(root, "newAgreementDialog");
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  EXPECT_FALSE(item(root, "agreementSave")->isVisible()) << "only Annuleren while searching";
  // The keys go to whatever has the focus, so this also shows that the search field has it once
  // the dialog is open. Capitals find "Bakkerij" too.
  type(root, "BAK");
  // Declared outside the condition so that the row found on the last try can be pressed
  // afterwards.
  QQuickItem* result = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    result = findItem(root.get(), QStringLiteral("organizationResult_0815"));
    return result != nullptr;
  }));
  auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(find(nodes, "Bakkerij (0815)"));
  doAction(result, QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return item(root, "agreementSave")->isVisible(); }));
  EXPECT_EQ(item(root, "chosenOrganization")->property("text"), "Bakkerij (0815)");
  // Choosing an organization is not enough: without a note there is no agreement to save, so the
  // button shows but stays disabled until something is typed.
  EXPECT_FALSE(item(root, "agreementSave")->isEnabled());
  type(root, "2 flipovers");  // the note field has the focus
  ASSERT_TRUE(item(root, "agreementSave")->isEnabled());
  peer.answer("/organization/setStandingMaterialsNote",
              Organization{.id = 2,
                           .debtorNumber = "0815",
                           .name = "Bakkerij",
                           .standingMaterialsNote = "2 flipovers"});
  doAction(item(root, "agreementSave"), QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(
      waitUntil([&] { return findItem(root.get(), QStringLiteral("organizationCard_2")); }));
  // The whole body is compared, so a field too many fails as well as a wrong one.
  EXPECT_EQ(peer.sent("/organization/setStandingMaterialsNote")[0],
            (QJsonObject{{"organizationId", 2}, {"standingMaterialsNote", "2 flipovers"}}));
}

TEST_F(SettingsOnScreen, ArrangementChipsSetTheCategoryAndTheDialogAddsARule) {
  peer.answer(
      "/arrangementRule/list",
      std::vector<ArrangementRule>{
          {.id = 1, .articleText = "Lunch buffet", .category = ArrangementCategory::lunch}});
  const auto root = tab("ArrangementsTab");
  ASSERT_TRUE(root);
  ASSERT_TRUE(waitUntil([&] { return findItem(root.get(), QStringLiteral("ruleCard_1")); }));
  auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  // The pointer leads into nodes, so that list may not be read anew before the chip has been
  // pressed.
  const Node* diner = find(nodes, "Lunch buffet: Diner", QAccessible::CheckBox);
  ASSERT_TRUE(diner);
  EXPECT_TRUE(find(nodes, "Verwijderen: Lunch buffet", QAccessible::Button));
  peer.answer("/arrangementRule/setCategory",
              ArrangementRule{
                  .id = 1, .articleText = "Lunch buffet", .category = ArrangementCategory::diner});
  doAction(diner->object, QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return peer.sent("/arrangementRule/setCategory").size() == 1; }));
  // The chip reads "Diner", but the request carries the category's own name in lower case.
  EXPECT_EQ(peer.sent("/arrangementRule/setCategory")[0],
            (QJsonObject{{"ruleId", 1}, {"category", "diner"}}));

  doAction(item(root, "newRuleButton"), QAccessibleActionInterface::pressAction());
  QObject* dialog = object(root, "newRuleDialog");
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  // Nothing has been typed yet, and a rule without article text cannot be added.
  EXPECT_FALSE(item(root, "ruleConfirm")->isEnabled());
  type(root, "Borrelplank");
  // The card of the existing rule has category chips as well. The search starts at the dialog's
  // own row so that it cannot hit one of those.
  doAction(findItem(item(root, "newRuleCategories"), QStringLiteral("categoryChip_borrel")),
           QAccessibleActionInterface::pressAction());
  peer.answer("/arrangementRule/create",
              ArrangementRule{
                  .id = 2, .articleText = "Borrelplank", .category = ArrangementCategory::borrel});
  doAction(item(root, "ruleConfirm"), QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return findItem(root.get(), QStringLiteral("ruleCard_2")); }));
  EXPECT_EQ(peer.sent("/arrangementRule/create")[0],
            (QJsonObject{{"articleText", "Borrelplank"}, {"category", "borrel"}}));
}

TEST_F(SettingsOnScreen, QuickLinksShowTheirGroupsMoveByButtonAndTheDialogClosesOnEscape) {
  peer.answer("/role/forLocation",
              std::vector<Role>{{.id = 11, .name = "Receptie", .locationId = 1},
                                {.id = 12, .name = "Keuken", .locationId = 1}});
  // The link without a group stands between the two of "Orvo". Within that group the order is 1,
  // 3.
  peer.answer("/quickLink/forRole",
              std::vector<QuickLink>{link(1, "Rooster", "Orvo"), link(2, "Wiki", std::nullopt),
                                     link(3, "Mail", "Orvo")});
  peer.answerNothing("/quickLink/reorder");
  const auto root = tab("QuickLinksTab");
  ASSERT_TRUE(root);
  ASSERT_TRUE(waitUntil([&] { return findItem(root.get(), QStringLiteral("linkRow_Mail")); }));
  auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(find(nodes, "Receptie", QAccessible::CheckBox));
  for (const char* text : {"ORVO", "OVERIG", "Rooster", "https://example.com/Rooster"})
    EXPECT_TRUE(find(nodes, text, QAccessible::StaticText)) << text;
  // The first link of the group can go down and the last can go up, which is why the two buttons
  // belong to different links.
  for (const char* button : {"Omlaag: Rooster", "Omhoog: Mail", "Rollen/groep bewerken",
                             "Verwijderen", "Snelle link toevoegen"})
    EXPECT_TRUE(find(nodes, button, QAccessible::Button)) << button;
  EXPECT_FALSE(find(nodes, "Omhoog: Wiki")) << "a group of one has nothing to move";

  doAction(find(nodes, "Omlaag: Rooster", QAccessible::Button)->object,
           QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return peer.sent("/quickLink/reorder").size() == 1; }));
  // Moving the first of 1, 3 down gives 3, 1. Only the ids of the group are sent; link 2 is not
  // among them.
  EXPECT_EQ(peer.sent("/quickLink/reorder")[0], (QJsonObject{{"orderedIds", QJsonArray{3, 1}}}));

  // Orvo now shows last, Mail first: dragging Mail's handle one row down moves it there.
  ASSERT_TRUE(waitUntil([&] {
    // Each step of the search may find nothing while the rows are being rebuilt, so each is
    // checked before the next one uses it.
    QQuickItem* group = findItem(root.get(), QStringLiteral("groupLinks_Orvo"));
    QQuickItem* first = group ? findItem(group, QStringLiteral("reorderRow_0")) : nullptr;
    QQuickItem* label = first ? findItem(first, QStringLiteral("linkLabel")) : nullptr;
    return label && label->property("text") == "Mail";
  }));
  QQuickItem* group = findItem(root.get(), QStringLiteral("groupLinks_Orvo"));
  QQuickItem* handle =
      findItem(findItem(group, QStringLiteral("reorderRow_0")), QStringLiteral("dragHandle"));
  ASSERT_TRUE(handle);
  auto* quickWindow = qobject_cast<QQuickWindow*>(root.get());
  // The mouse events take positions in the window, so the middle of the handle is mapped from its
  // own coordinates to those of the scene.
  const QPoint from =
      handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
  QTest::mousePress(quickWindow, Qt::LeftButton, {}, from);
  // Nine moves of 8 pixels, 10 ms apart, up to the point 72 pixels lower where the button is
  // released. The drag is thus seen as a movement and not as one jump.
  for (int dy = 8; dy <= 72; dy += 8) QTest::mouseMove(quickWindow, from + QPoint(0, dy), 10);
  QTest::mouseRelease(quickWindow, Qt::LeftButton, {}, from + QPoint(0, 72));
  ASSERT_TRUE(waitUntil([&] { return peer.sent("/quickLink/reorder").size() == 2; }));
  // Mail goes from first to second, which turns 3, 1 back into 1, 3.
  EXPECT_EQ(peer.sent("/quickLink/reorder")[1], (QJsonObject{{"orderedIds", QJsonArray{1, 3}}}));

  doAction(item(root, "addLinkButton"), QAccessibleActionInterface::pressAction());
  QObject* dialog = object(root, "quickLinkDialog");
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  EXPECT_EQ(dialog->property("title"), "Nieuwe snelle link");
  // The earlier list was read before the dialog opened and holds none of its fields, so the tree
  // is read again.
  nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  for (const char* field : {"Label", "URL", "Groep (optioneel)"})
    EXPECT_TRUE(find(nodes, field, QAccessible::EditableText)) << field;
  EXPECT_TRUE(find(nodes, "Zichtbaar voor rollen:", QAccessible::StaticText));
  EXPECT_TRUE(find(nodes, "Orvo", QAccessible::Button)) << "the existing group as a chip";
  key(root, Qt::Key_Escape);
  // Waits for visible and not for opened, because a popup stays visible until its closing
  // transition has ended.
  ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
  // Escape drops the draft: the dialog closes without asking the server for a new link.
  EXPECT_EQ(peer.calls("/quickLink/create"), 0);
}

}  // namespace
}  // namespace dzr::settings
