// The roles and users tabs on screen against the server stand-in, as a screen reader and the
// keyboard meet them: the role cards with their labels, buttons and rows (a system role without
// editing), every control named; the new-role dialog typed and confirmed; the assignment dialog
// with its choice and "Tijdelijk", closed by Escape without a call; the personal exception
// dialog sending each chip at once; the user cards with their chips and the delete dialog,
// cancelled and confirmed. Any QML warning fails the test.
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "dzr/client/client.hpp"
#include "page_on_screen.hpp"
#include "server_peer.hpp"

namespace dzr::settings {
namespace {

using app::test::findItem;
using app::test::Node;
using app::test::readTree;
using app::test::ServerPeer;
using app::test::waitUntil;

class RolesTabsOnScreen : public app::test::PageOnScreen {
 protected:
  void SetUp() override {
    // The base goes first, as the peer and globals used below are inherited from it.
    PageOnScreen::SetUp();
    receptie = Role{.id = 1,
                    .name = "Receptie",
                    .scope = RoleScope::location,
                    .locationId = 1,
                    .permissions = {"receptie", "planning"}};
    beheer = Role{.id = 2,
                  .name = "Beheer",
                  .scope = RoleScope::crossLocation,
                  .permissions = {"instellingen"},
                  .isSystemRole = true};
    anna = AppUser{
        .id = 4, .zitadelSubjectId = "a", .name = "Anna de Vries", .email = "anna@example.com"};
    // No zitadelSubjectId, so Bram is shown as not having signed in yet.
    bram = AppUser{.id = 5, .name = "Bram Jansen", .email = "bram@example.com"};
    held = {.id = 10, .userId = 4, .roleId = 1, .locationId = 1};
    peer.locations({{1, QStringLiteral("Amersfoort")}, {2, QStringLiteral("Zeist")}});
    peer.answer("/role/forLocation", std::vector<Role>{receptie, beheer});
    peer.answer("/userRoleAssignment/forLocation", std::vector<UserRoleAssignment>{held});
    peer.answer("/appUser/list", std::vector<AppUser>{anna, bram});
    peer.answer("/role/all", std::vector<Role>{receptie, beheer});
    peer.answer("/userRoleAssignment/all", std::vector<UserRoleAssignment>{held});
    globals.setCurrentUser(anna);
    globals.setCurrentAccess(MyAccess{.superadmin = true});
  }

  // Builds a small QML document around the type, such as "RolesTab { anchors.fill: parent; page:
  // LocatiePageModel {} }", and waits until the named card exists. The tests pass the last of the
  // two cards, so that the one before it can be looked up as well.
  std::unique_ptr<QObject> tab(const char* type, const char* firstCard) {
    auto root =
        window(QByteArray(type) + R"( { anchors.fill: parent; page: LocatiePageModel {} })", 1000);
    EXPECT_TRUE(waitUntil([&] { return findItem(root.get(), QString::fromLatin1(firstCard)); }));
    return root;
  }

  // Names such as editRoleButton occur in each role card, so the search starts from the card and
  // not from the window. The result is null if the card or the control is missing, and most
  // callers use it straight away, so the card must have been waited for.
  QQuickItem* inCard(const std::unique_ptr<QObject>& root, const QString& card, const char* name) {
    QQuickItem* found = findItem(root.get(), card);
    return found ? findItem(found, QString::fromLatin1(name)) : nullptr;
  }

  // Presses through the accessibility interface, as a screen reader would, so the control must
  // offer a press action. A failed ASSERT here leaves only this helper; the test itself goes on.
  void press(QObject* target) {
    ASSERT_TRUE(target);
    doAction(target, QAccessibleActionInterface::pressAction());
  }

  // A popup's opened turns true only when its enter transition is done, so after this the dialog
  // can be read and used.
  bool opens(QObject* dialog) {
    return waitUntil([&] { return dialog->property("opened").toBool(); });
  }
  // Waits on visible and not on opened, because a popup stays visible until its exit transition
  // has finished.
  bool closes(QObject* dialog) {
    return waitUntil([&] { return !dialog->property("visible").toBool(); });
  }

  Role receptie, beheer;
  AppUser anna, bram;
  UserRoleAssignment held;
};

TEST_F(RolesTabsOnScreen, RoleCardsReadTheirRightsAndHoldersAndASystemRoleIsNotEdited) {
  const auto root = tab("RolesTab", "roleCard_2");
  ASSERT_TRUE(root);
  EXPECT_TRUE(inCard(root, "roleCard_1", "editRoleButton")->isVisible());
  EXPECT_TRUE(inCard(root, "roleCard_1", "roleChecklist")->isVisible());
  // The controls of a system role do exist in the card but are hidden, hence the check on
  // visibility and not on a null result. Assigning users stays possible.
  EXPECT_FALSE(inCard(root, "roleCard_2", "editRoleButton")->isVisible());
  EXPECT_FALSE(inCard(root, "roleCard_2", "deleteRoleButton")->isVisible());
  EXPECT_FALSE(inCard(root, "roleCard_2", "roleChecklist")->isVisible());
  EXPECT_TRUE(inCard(root, "roleCard_2", "assignRoleButton")->isVisible());

  const auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  // The rights appear as labels, "planning" as "Planning bewerken", and a cross-location role has
  // its scope added to the name.
  for (const char* text : {"Receptie", "Planning bewerken", "Beheer (locatie-overstijgend)",
                           "Instellingen", "Zet-checklist", "Anna de Vries (anna@example.com)"}) {
    EXPECT_TRUE(find(nodes, text, QAccessible::StaticText)) << text;
  }
  // No accessible role is asked for, because the list mixes plain buttons with the checklist
  // choices and a location chip.
  for (const char* button : {"Rechten bewerken", "Gebruiker toewijzen", "Verwijderen",
                             "Zet-checklist uitzondering voor deze gebruiker",
                             "Toewijzing intrekken", "Nieuwe gebruiker aanmaken", "Nieuwe rol",
                             "Locatie-standaard", "Verplicht", "Niet verplicht", "Zeist"}) {
    EXPECT_TRUE(find(nodes, button)) << button;
  }
}

TEST_F(RolesTabsOnScreen, NewRoleDialogWaitsForANameAndSendsTheChosenRights) {
  const auto root = tab("RolesTab", "roleCard_2");
  ASSERT_TRUE(root);
  press(item(root, "addRoleButton"));
  QObject* dialog = object(root, "newRoleDialog");
  ASSERT_TRUE(opens(dialog));
  auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(find(nodes, "Naam", QAccessible::EditableText));
  EXPECT_TRUE(find(nodes, "Locatie-overstijgend", QAccessible::RadioButton));
  QQuickItem* save = item(root, "newRoleSave");
  // Nothing is clicked first, so the name field must have the focus as soon as the dialog opens.
  type(root, "  ");
  EXPECT_FALSE(save->isEnabled()) << "spaces are no name";
  // Typed after the two spaces without clearing them, yet the request below must say just
  // "Zaalzet".
  type(root, "Zaalzet");
  EXPECT_TRUE(save->isEnabled());
  press(findItem(root.get(), "permission_zaalzet"));
  press(findItem(root.get(), "permission_receptie"));
  Role made{.id = 3, .name = "Zaalzet", .locationId = 1, .permissions = {"zaalzet", "receptie"}};
  // Set before the save is pressed; the card waited for, roleCard_3, gets its id from this answer.
  peer.answer("/role/create", made);
  press(save);
  ASSERT_TRUE(closes(dialog));
  ASSERT_TRUE(waitUntil([&] { return findItem(root.get(), "roleCard_3"); }));
  // Reading the last request works only because the new card is put in from the answer. A reload
  // after saving would put other calls behind the create.
  const QJsonObject sent = QJsonDocument::fromJson(peer.requests().back().body).object();
  EXPECT_EQ(sent["name"], "Zaalzet");
  EXPECT_EQ(sent["permissions"], (QJsonArray{"zaalzet", "receptie"}));
}

TEST_F(RolesTabsOnScreen, AssignDialogOffersTheUsersAndTheTemporaryDaysAndEscapeSendsNothing) {
  const auto root = tab("RolesTab", "roleCard_2");
  ASSERT_TRUE(root);
  press(inCard(root, "roleCard_1", "assignRoleButton"));
  QObject* dialog = object(root, "assignDialog");
  ASSERT_TRUE(opens(dialog));
  QQuickItem* confirm = item(root, "assignConfirm");
  EXPECT_FALSE(confirm->isEnabled()) << "nobody chosen yet";
  auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(find(nodes, "Bram Jansen (bram@example.com)", QAccessible::RadioButton));
  // The second user in the list, Bram; choosing someone is what enables the confirm button.
  press(findItem(root.get(), "choice_1"));
  EXPECT_TRUE(confirm->isEnabled());
  QQuickItem* fromDay = item(root, "fromDayButton");
  EXPECT_FALSE(fromDay->isVisible());
  press(item(root, "temporaryCheck"));
  ASSERT_TRUE(waitUntil([&] { return fromDay->isVisible(); }));
  EXPECT_EQ(fromDay->property("text").toString(), "Geldig vanaf — kies datum");
  QObject* picker = object(root, "assignDatePicker");
  press(fromDay);
  ASSERT_TRUE(opens(picker));
  // This Escape may close only the date picker on top. The assignment dialog has to stay open,
  // with the button still asking for a date.
  key(root, Qt::Key_Escape);
  ASSERT_TRUE(closes(picker));
  EXPECT_EQ(fromDay->property("text").toString(), "Geldig vanaf — kies datum")
      << "a cancelled picker changes nothing";
  EXPECT_TRUE(dialog->property("opened").toBool());
  // Closing the picker may leave the focus elsewhere, and a popup handles Escape only while it has
  // the active focus.
  QMetaObject::invokeMethod(dialog, "forceActiveFocus");
  key(root, Qt::Key_Escape);
  ASSERT_TRUE(closes(dialog));
  EXPECT_EQ(peer.calls("/userRoleAssignment/assign"), 0);

  // A cross-location role offers no period; each opening makes a new dialog.
  press(inCard(root, "roleCard_2", "assignRoleButton"));
  // The earlier pointer belongs to the dialog that was closed, so the dialog and its controls are
  // looked up again.
  dialog = object(root, "assignDialog");
  ASSERT_TRUE(opens(dialog));
  EXPECT_FALSE(item(root, "temporaryCheck")->isVisible());
}

TEST_F(RolesTabsOnScreen, PersonalExceptionIsSentAtOnceAndTheDialogKeepsTheChoice) {
  const auto root = tab("RolesTab", "roleCard_2");
  ASSERT_TRUE(root);
  // The button sits on the row of a role's holder. Anna is the only holder on this card, so the
  // dialog is about user 4.
  press(inCard(root, "roleCard_1", "userChecklistButton"));
  QObject* dialog = object(root, "userChecklistDialog");
  ASSERT_TRUE(opens(dialog));
  EXPECT_EQ(dialog->property("title").toString(), "Zet-checklist — Anna de Vries");
  peer.refuse("/appUser/setRequireSetupChecklistOverride", "Je hebt geen rechten voor deze actie.",
              403);
  // Looked up inside the dialog's own chooser, because the role cards behind it carry a checklist
  // chooser too. Choice 1 sends override true.
  QQuickItem* always = findItem(item(root, "userChecklist"), "triState_1");
  press(always);
  // The call goes out on the press itself, without any confirm button; the dialog is closed only
  // afterwards.
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/appUser/setRequireSetupChecklistOverride"); }));
  EXPECT_EQ(QJsonDocument::fromJson(peer.requests().back().body).object(),
            (QJsonObject{{"userId", 4}, {"override", true}}));
  EXPECT_TRUE(always->property("checked").toBool()) << "kept in the dialog, even refused";
  press(item(root, "userChecklistClose"));
  ASSERT_TRUE(closes(dialog));
}

TEST_F(RolesTabsOnScreen, UserCardsCarryTheirRolesAndDeletionAsksFirst) {
  const auto root = tab("UsersTab", "userCard_5");
  ASSERT_TRUE(root);
  const auto nodes = readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  for (const char* text : {"Anna de Vries", "anna@example.com", "Receptie · Amersfoort",
                           "bram@example.com · nog niet ingelogd"}) {
    EXPECT_TRUE(find(nodes, text, QAccessible::StaticText)) << text;
  }
  // The revoke button names the role and location it would take away, so that a listener can tell
  // the buttons of several chips apart.
  for (const char* button :
       {"Rol toewijzen", "Gebruiker verwijderen", "Intrekken: Receptie · Amersfoort"}) {
    EXPECT_TRUE(find(nodes, button, QAccessible::Button)) << button;
  }
  EXPECT_FALSE(inCard(root, "userCard_4", "deleteUserButton")->isVisible())
      << "Anna, signed in, cannot delete herself";

  press(inCard(root, "userCard_5", "deleteUserButton"));
  QObject* dialog = object(root, "deleteUserDialog");
  ASSERT_TRUE(opens(dialog));
  EXPECT_TRUE(item(root, "deleteQuestion")
                  ->property("text")
                  .toString()
                  .startsWith("Bram Jansen (bram@example.com) verwijderen? Alle roltoewijzingen"));
  // Deleting the account as well is off unless ticked, which is why the confirmed request below
  // carries false.
  EXPECT_FALSE(item(root, "alsoDeleteAccount")->property("checked").toBool());
  press(item(root, "deleteUserCancel"));
  ASSERT_TRUE(closes(dialog));
  EXPECT_EQ(peer.calls("/appUser/delete"), 0);

  press(inCard(root, "userCard_5", "deleteUserButton"));
  dialog = object(root, "deleteUserDialog");  // a new one
  ASSERT_TRUE(opens(dialog));
  peer.answerNothing("/appUser/delete");
  press(item(root, "deleteUserConfirm"));
  // The card disappears on the empty answer alone. No reload follows, so the last request is still
  // the deletion.
  ASSERT_TRUE(waitUntil([&] { return !findItem(root.get(), "userCard_5"); }));
  EXPECT_EQ(QJsonDocument::fromJson(peer.requests().back().body).object(),
            (QJsonObject{{"userId", 5}, {"alsoDeleteZitadelAccount", false}}));
}

}  // namespace
}  // namespace dzr::settings
