// What a screen reader finds, read in process from the accessibility tree: every control of the
// login card and of the shell with each page shown has a name, the texts that carry information
// are there, and the accessible actions, Tab, Space, Enter and Escape do what the pointer does.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "dzr/client/client.hpp"
#include "server_peer.hpp"
#include "shell/app_shell_model.hpp"

namespace dzr::app::test {
namespace {

/// Icons in the tree: they are decoration, read out only as noise ("more_horiz").
int iconsRead(const std::vector<Node>& nodes) {
  // Counts by the class name of the object behind each node, because an icon that is read out has
  // no role of its own to tell it by.
  int icons = 0;
  for (const Node& node : nodes) {
    // A node without an object gets an empty type name, which matches neither prefix and is not
    // counted.
    const QString type =
        node.object ? QString::fromLatin1(node.object->metaObject()->className()) : QString();
    // A QML type's class name ends in a number that can differ from run to run, so only the start
    // is compared. "Icon_QMLTYPE_7" counts, "IconButton_QMLTYPE_7" does not, because the
    // underscore has to follow directly.
    if (type.startsWith("Icon_QMLTYPE") || type.startsWith("PopIcon_QMLTYPE")) ++icons;
  }
  return icons;
}

using AccessibilityTest = WindowTest;

TEST_F(AccessibilityTest, LoginCardHelpDialogAndThemeMenuAreReadable) {
  // Both parts stand in one window, the button at x 700 and so clear of the card, which is 450
  // wide.
  const auto root = window(R"(
    LoginCard { objectName: "card"; width: 450; errorText: "Inloggen mislukt: Geen toegang" }
    ThemeModeButton { objectName: "themeButton"; x: 700 })");
  ASSERT_TRUE(root);
  auto nodes = readTree(root.get());
  EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
  for (const char* text : {"Welkom bij dazuRurare", "Log in om de planning van vandaag te zien.",
                           "Inloggen mislukt: Geen toegang"}) {
    // The pointer leads into nodes and is used only until that list is read again for the dialog.
    const Node* node = find(nodes, text);
    ASSERT_TRUE(node) << text;
    EXPECT_EQ(node->role, QAccessible::StaticText) << text;
  }
  for (const char* text :
       {"Inloggen met dazuRurare-account", "Problemen met inloggen?", "Weergave: Systeem"}) {
    const Node* node = find(nodes, text);
    ASSERT_TRUE(node) << text;
    // The theme button's name includes the current mode, so a screen reader hears the choice
    // without opening the menu.
    EXPECT_EQ(node->role, QAccessible::Button) << text;
  }

  // The help dialog: its text is read, Escape closes it.
  QObject* dialog = object(root, "loginHelpDialog");
  doAction(item(root, "helpButton"), QAccessibleActionInterface::pressAction());
  // Waits for opened, which a popup reports once its opening transition has ended, so the tree is
  // not read halfway.
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  nodes = readTree(root.get());
  EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(find(nodes, "Sluiten"));
  EXPECT_TRUE(find(nodes,
                   "Probeer het opnieuw. Werkt het dan nog niet, neem dan contact op met je "
                   "leidinggevende of de "
                   "beheerder van dazuRurare — zij kunnen je account controleren."));
  key(root, Qt::Key_Escape);
  EXPECT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));

  // The theme menu, opened from the keyboard: its items are named.
  item(root, "themeButton")->forceActiveFocus(Qt::TabFocusReason);
  // The button was given the focus with the Tab reason, as if reached by the keyboard, and Return
  // has to open the menu without any pointer.
  key(root, Qt::Key_Return);
  QObject* menu = object(root, "themeModeMenu");
  ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));
  nodes = readTree(root.get());
  EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
  for (const char* text : {"Licht", "Donker", "Systeem"}) {
    const Node* node = find(nodes, text);
    ASSERT_TRUE(node) << text;
    EXPECT_EQ(node->role, QAccessible::MenuItem) << text;
  }
}

TEST_F(AccessibilityTest, SnackBarMessageAndCloseButtonAreReadable) {
  const auto root = window(R"(SnackBar { objectName: "snackBar" })");
  ASSERT_TRUE(root);
  QObject* snackBar = object(root, "snackBar");
  // A function written in QML without parameter types takes its arguments as QVariant, so the text
  // has to be wrapped in one or the call finds no match.
  QMetaObject::invokeMethod(snackBar, "show",
                            Q_ARG(QVariant, QStringLiteral("Actie mislukt: Zaal is bezet")));
  // The tree is read anew on each try. The pointer from find() is only tested here and never
  // followed, as the list it leads into ends with the condition.
  ASSERT_TRUE(
      waitUntil([&] { return find(readTree(root.get()), "Actie mislukt: Zaal is bezet"); }));
  // Kept under a name, because the close button found in it is used below.
  const auto nodes = readTree(root.get());
  EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
  const Node* close = find(nodes, "Sluiten");
  ASSERT_TRUE(close);
  doAction(close->object, QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(snackBar->property("shown").toBool());
}

// Each kind of button: the press action does what a click does.
TEST_F(AccessibilityTest, PressActionClicksEveryKindOfButton) {
  // The last column is the checked state after one press. Only the checkable chip and the switch
  // change it; the plain chip stays unchecked, although it is the same type.
  const struct {
    const char* type;
    const char* properties;
    bool checked;  // after the press
  } cases[] = {
      {"FilledButton", "text: 'Opslaan'", false},
      {"OutlinedButton", "text: 'Annuleren'", false},
      {"IconButton", "iconName: 'refresh'; toolTip: 'Vernieuwen'", false},
      {"Chip", "text: 'Vandaag'", false},
      {"Chip", "text: 'Zeist'; checkable: true", true},
      {"NavigationDestination",
       "label: 'Zalen'; iconName: 'meeting_room'; selectedIconName: 'meeting_room'", false},
      {"Switch", "text: 'Checklist verplicht'", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.properties);
    // The control is written into an Item that counts its clicks, so the same text works for each
    // type as long as it emits clicked.
    const auto root =
        window(QByteArray("Item { property int clicks: 0\n") + c.type +
               " { objectName: 'control'; onClicked: parent.clicks++; " + c.properties + " } }");
    ASSERT_TRUE(root);
    QQuickItem* control = item(root, "control");
    ASSERT_TRUE(control);
    doAction(control, QAccessibleActionInterface::pressAction());
    // Exactly one click: an action that pressed and also clicked on its own would count two.
    EXPECT_EQ(control->parentItem()->property("clicks").toInt(), 1);
    EXPECT_EQ(control->property("checked").toBool(), c.checked);
  }
}

// Toggling through the accessibility tree has to end in both signals, since an action bound to
// clicked would otherwise not run for a screen reader.
TEST_F(AccessibilityTest, ToggleActionOfAChipRunsItsAction) {
  const auto root = window(R"(
    Chip {
      objectName: "chip"
      property int clicks: 0
      property int toggles: 0
      text: "Zeist"
      checkable: true
      onClicked: clicks++
      onToggled: toggles++
    })");
  ASSERT_TRUE(root);
  QQuickItem* chip = item(root, "chip");
  doAction(chip, QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(chip->property("checked").toBool());
  EXPECT_EQ(chip->property("clicks").toInt(), 1);
  EXPECT_EQ(chip->property("toggles").toInt(), 1);
  // Switching off counts as a click and as a toggle too, so both counters reach 2 while the chip
  // ends unchecked.
  doAction(chip, QAccessibleActionInterface::toggleAction());
  EXPECT_FALSE(chip->property("checked").toBool());
  EXPECT_EQ(chip->property("clicks").toInt(), 2);
  EXPECT_EQ(chip->property("toggles").toInt(), 2);
  // The chip also has to say that it can be checked, or its state would not be announced.
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(chip)->state().checkable);
}

TEST_F(AccessibilityTest, TabReachesTheSegmentsAndSpaceOrEnterChoosesOne) {
  // The button in front gives the focus a known place to start from. Each activated index is added
  // to a list, so the order and any repeats can be checked at the end.
  const auto root = window(R"(
    Row {
      FilledButton { objectName: "before"; text: "Eerst" }
      SegmentedButton {
        objectName: "segments"
        property var chosen: []
        segments: ["Licht", "Donker", "Systeem"]
        onActivated: index => chosen = chosen.concat([index])
      }
    })");
  ASSERT_TRUE(root);
  QQuickItem* segments = item(root, "segments");
  item(root, "before")->forceActiveFocus(Qt::TabFocusReason);

  // One Tab from the button has to land on the first segment, not on the control as a whole.
  key(root, Qt::Key_Tab);
  ASSERT_TRUE(focused(root));
  EXPECT_EQ(focused(root)->property("text").toString(), "Licht");
  EXPECT_TRUE(focused(root)->property("visualFocus").toBool());  // the focus ring shows
  key(root, Qt::Key_Space);  // the selected segment stays selected
  EXPECT_EQ(segments->property("currentIndex").toInt(), 0);
  EXPECT_TRUE(focused(root)->property("checked").toBool());

  // Each segment is a Tab stop of its own: moving the focus does not choose, only Space or Return
  // does.
  key(root, Qt::Key_Tab);
  EXPECT_EQ(focused(root)->property("text").toString(), "Donker");
  key(root, Qt::Key_Space);
  EXPECT_EQ(segments->property("currentIndex").toInt(), 1);

  key(root, Qt::Key_Tab);
  EXPECT_EQ(focused(root)->property("text").toString(), "Systeem");
  key(root, Qt::Key_Return);
  EXPECT_EQ(segments->property("currentIndex").toInt(), 2);
  // The leading 0 comes from Space on the segment that was already chosen: activated is emitted
  // for that as well, while the index does not change.
  EXPECT_EQ(segments->property("chosen").toList(), (QVariantList{0, 1, 2}));

  // To a screen reader: radio buttons named by their labels, only the chosen one checked.
  const auto nodes = readTree(root.get());
  EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
  // The first entry spells out std::pair, from which the type of the list is deduced; the other
  // entries in plain braces then take that type.
  for (const auto& [label, checked] :
       {std::pair{"Licht", false}, {"Donker", false}, {"Systeem", true}}) {
    const Node* node = find(nodes, label);
    ASSERT_TRUE(node) << label;
    EXPECT_EQ(node->role, QAccessible::RadioButton) << label;
    EXPECT_EQ(bool(node->state.checked), checked) << label;
  }
}

class ShellAccessibilityTest : public AccessibilityTest {
 protected:
  void SetUp() override {
    AccessibilityTest::SetUp();
    peer.locations({{1, QStringLiteral("Zeist")}, {2, QStringLiteral("Ede")}});
    peer.emptyDay();
    // The client, the user and the access are set before a window exists, so the shell finds them
    // when it is made.
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    globals.setCurrentUser(AppUser{.name = "Anna de Vries", .email = "anna@example.com"});
    globals.setCurrentAccess(MyAccess{.superadmin = true});
  }

  /// The shell in a window of this width, once the dashboard (the one page made) has loaded.
  std::unique_ptr<QObject> shellWindow(int width) {
    auto root = window(R"(AppShell { objectName: "shell"; anchors.fill: parent })", width);
    if (root) {
      // A watched location is the sign that the dashboard has its data. This is EXPECT and not
      // ASSERT, because ASSERT returns without a value and cannot stand in a function that returns
      // one. When no window was made, the tests stop at their own check of root.
      EXPECT_TRUE(waitUntil([&] { return peer.watchedLocations().size() == 1; }));
    }
    return root;
  }

  // Members are destroyed in reverse order, so the globals with their client go before the server
  // the client talks to. Keep the peer first.
  ServerPeer peer;
  AppGlobals globals;
};

TEST_F(ShellAccessibilityTest, EveryPageIsReadableInTheRailAndInTheBar) {
  // The position in this list is the tab index: it is passed to switchTab() and used in the
  // conditions on index below.
  const QStringList titles{"Dashboard",   "Receptie",   "Zalen",       "Maaltijd",
                           "Dozenagenda", "Voorwerpen", "Dagverslag",  "Planning",
                           "Boekingen",   "Locatie",    "Instellingen"};
  // One width on each side of the 900 that the check of the selected destination uses: 1280 shows
  // the rail, 600 the bar.
  for (const int width : {1280, 600}) {
    SCOPED_TRACE(width);
    const auto root = shellWindow(width);
    ASSERT_TRUE(root);
    for (int index = 0; index < titles.size(); ++index) {
      SCOPED_TRACE(titles[index].toStdString());
      ASSERT_TRUE(globals.switchTab(index));
      // The page's title in its app bar (the daily report's names its reader too).
      const QString appBarTitle =
          titles[index] == "Dagverslag" ? QStringLiteral("Dagverslag / MOD") : titles[index];
      ASSERT_TRUE(waitUntil(
          [&] { return find(readTree(root.get()), appBarTitle, QAccessible::StaticText); }));
      // A page is made when first shown: its loads end before it is read.
      ASSERT_TRUE(waitUntil([&] {
        // Looks at all objects under the window, not at known models. An object without a loading
        // property gives an invalid value, which reads as false and holds nothing up.
        for (QObject* object : root->findChildren<QObject*>()) {
          if (object->property("loading").toBool()) return false;
        }
        return true;
      }));
      const auto nodes = readTree(root.get());
      EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
      // Checked for each page at both widths, so an icon that is not hidden from the tree is found
      // wherever it stands.
      EXPECT_EQ(iconsRead(nodes), 0);
      // The user menu, by its tooltip.
      EXPECT_TRUE(find(nodes, "Anna de Vries", QAccessible::Button));
      // A location-bound page with two locations: their filter chips; Maaltijd on a day without
      // meals and Zalen on a day without bookings show only their empty state.
      if (index < 9 && titles[index] != "Maaltijd" && titles[index] != "Zalen") {
        // The condition lets through the pages up to "Boekingen" at index 8; "Locatie" at 9 and
        // "Instellingen" at 10 are not bound to a location filter.
        EXPECT_TRUE(find(nodes, "Zeist", QAccessible::CheckBox));
        EXPECT_TRUE(find(nodes, "Ede", QAccessible::CheckBox));
      }
      // The destination of the shown page says it is selected, and no other; the rail has none for
      // "Instellingen", the bar's fifth destination takes its name. (A page's own tabs, such as
      // Maaltijd's "Vandaag" and "Week", Dagverslag's "Verslag" or Locatie's first tab, are not
      // destinations.)
      const QStringList pageTabs{"Vandaag", "Week", "Verslag", "Locaties"};
      std::vector<QString> selected;
      for (const Node& node : nodes) {
        // Tabs within a page have the same role as the destinations, so they can only be told
        // apart by name. A page that gets a new tab of its own needs its name in the list above,
        // or it counts as a second selected destination.
        if (node.role == QAccessible::PageTab && node.state.selected &&
            !pageTabs.contains(node.name)) {
          selected.push_back(node.name);
        }
      }
      // At 1280 "Instellingen" selects nothing, at 600 the same page must give one selected entry
      // with its name.
      if (width >= 900 && index == 10) {
        EXPECT_EQ(selected, std::vector<QString>{});
      } else {
        // Comparing the whole list checks two things at once: the right destination is selected
        // and no second one is.
        EXPECT_EQ(selected, std::vector<QString>{titles[index]});
      }
    }
  }
}

TEST_F(ShellAccessibilityTest, TabReachesEveryActionOfTheFrame) {
  const auto root = shellWindow(1280);
  ASSERT_TRUE(root);
  std::set<QString> reached;
  // Forty presses are well over the thirteen names looked for. The set ignores repeats, so it does
  // not matter where the focus starts or whether it goes round.
  for (int i = 0; i < 40; ++i) {
    key(root, Qt::Key_Tab);
    // A press may leave no item with the focus; that round is skipped and does not fail the test.
    if (QQuickItem* item = focused(root)) {
      // Everything reached by Tab also has to show that it has the focus, whether or not its name
      // is in the list below.
      EXPECT_TRUE(item->property("visualFocus").toBool()) << item->metaObject()->className();
      reached.insert(QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name));
    }
  }
  for (const char* name :
       {"Dashboard", "Receptie", "Zalen", "Maaltijd", "Dozenagenda", "Voorwerpen", "Dagverslag",
        "Planning", "Boekingen", "Locatie", "Anna de Vries", "Zeist", "Ede"}) {
    EXPECT_TRUE(reached.count(name)) << name;
  }

  // Enter on a destination shows its page.
  const auto zalenNodes = readTree(root.get());
  const Node* zalen = find(zalenNodes, "Zalen", QAccessible::PageTab);
  ASSERT_TRUE(zalen);
  // The focus is put on the destination directly, so the test does not depend on how many Tabs
  // lead to it.
  qobject_cast<QQuickItem*>(zalen->object)->forceActiveFocus(Qt::TabFocusReason);
  key(root, Qt::Key_Return);
  // Index 2 is "Zalen", counted from "Dashboard" at 0.
  EXPECT_EQ(item(root, "shell")->property("model").value<shell::AppShellModel*>()->index(), 2);
}

TEST_F(ShellAccessibilityTest, ImportPageIsReadableAndTabReachesItsActions) {
  const auto root = shellWindow(1280);
  ASSERT_TRUE(root);
  // A page is made when it is first shown, so the reception page has to be opened before its
  // signal can be sent.
  ASSERT_TRUE(globals.switchTab(1));
  // Calls the signal by name, which does the same as the page asking for the import. The import
  // page has no destination of its own to switch to.
  QMetaObject::invokeMethod(item(root, "ReceptiePage"), "importRequested");
  QQuickItem* page = item(root, "ImportPage");
  ASSERT_TRUE(page);
  // The text "Draaiboek" is the sign that the page's content is there; the tree is read only after
  // that.
  ASSERT_TRUE(waitUntil([&] { return find(readTree(root.get()), "Draaiboek"); }));
  const auto nodes = readTree(root.get());
  EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
  EXPECT_EQ(iconsRead(nodes), 0);
  EXPECT_TRUE(find(nodes, "Terug", QAccessible::Button));
  EXPECT_TRUE(find(nodes, "Demo-data verwijderen", QAccessible::Button));

  std::set<QString> reached;
  // Thirty presses for seven names. The names are collected in a set, so the order of the Tab
  // stops is left free.
  for (int i = 0; i < 30; ++i) {
    key(root, Qt::Key_Tab);
    if (QQuickItem* focusedItem = focused(root)) {
      reached.insert(QAccessible::queryAccessibleInterface(focusedItem)->text(QAccessible::Name));
    }
  }
  for (const char* name : {"Terug", ".xlsx kiezen & importeren", "Demo-data laden",
                           "Demo-data verwijderen", "Opschonen", "Zeist", "Ede"}) {
    EXPECT_TRUE(reached.count(name)) << name;
  }
}

TEST_F(ShellAccessibilityTest, MeerSheetIsReadableAndEscapeClosesIt) {
  // At this width the bar has no room for all the pages, and the rest move to the sheet behind
  // "Meer".
  const auto root = shellWindow(600);
  ASSERT_TRUE(root);
  auto nodes = readTree(root.get());
  const Node* more = find(nodes, "Meer", QAccessible::PageTab);
  ASSERT_TRUE(more);
  EXPECT_EQ(more->role, QAccessible::PageTab);

  QObject* sheet = object(root, "moreSheet");
  doAction(more->object, QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
  // Replaces the list that more leads into, so more may not be used after this. The next press
  // therefore looks the destination up again.
  nodes = readTree(root.get());
  EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
  for (const char* label :
       {"Dozenagenda", "Voorwerpen", "Dagverslag", "Planning", "Boekingen", "Locatie"}) {
    const Node* row = find(nodes, label);
    ASSERT_TRUE(row) << label;
    // In the sheet the pages are rows of a list and not page tabs, unlike the same pages in the
    // rail.
    EXPECT_EQ(row->role, QAccessible::ListItem) << label;
  }
  key(root, Qt::Key_Escape);
  EXPECT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); }));
  // Closing with Escape chooses nothing: the shell is still on the dashboard, index 0.
  EXPECT_EQ(item(root, "shell")->property("model").value<shell::AppShellModel*>()->index(), 0);

  // A row chosen with the keyboard: the sheet closes on that page, which reads as selected.
  doAction(find(readTree(root.get()), "Meer", QAccessible::PageTab)->object,
           QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
  const auto rowNodes = readTree(root.get());
  const Node* row = find(rowNodes, "Boekingen", QAccessible::ListItem);
  ASSERT_TRUE(row);
  // The focus goes to the row itself, so that Return has to work on it without a pointer.
  qobject_cast<QQuickItem*>(row->object)->forceActiveFocus(Qt::TabFocusReason);
  key(root, Qt::Key_Return);
  EXPECT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); }));
  // "Boekingen" is index 8 of the shell, although it is the fifth row of the sheet.
  EXPECT_EQ(item(root, "shell")->property("model").value<shell::AppShellModel*>()->index(), 8);
  const auto fifthNodes = readTree(root.get());
  // The last place in the bar now carries the name of the chosen page in place of "Meer", and is
  // found as a page tab under that name.
  const Node* fifth = find(fifthNodes, "Boekingen", QAccessible::PageTab);
  ASSERT_TRUE(fifth);
  EXPECT_TRUE(fifth->state.selected);
}

TEST_F(ShellAccessibilityTest, UserMenuAndLocationDialogAreReadable) {
  const auto root = shellWindow(1280);
  ASSERT_TRUE(root);
  QObject* menu = object(root, "userMenu");
  // The nodes must outlive the pointer find() returns into them.
  const auto before = readTree(root.get());
  // The button is named after the signed-in user, so the name set in SetUp() is the one to look
  // for.
  const Node* button = find(before, "Anna de Vries", QAccessible::Button);
  ASSERT_TRUE(button);
  doAction(button->object, QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));
  auto nodes = readTree(root.get());
  EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
  for (const char* text : {"Locatie wisselen", "Instellingen", "Uitloggen"})
    EXPECT_TRUE(find(nodes, text)) << text;

  doAction(find(nodes, "Locatie wisselen")->object, QAccessibleActionInterface::pressAction());
  QObject* dialog = nullptr;
  // The dialog may not exist until it is asked for, so each try looks for it again and tests the
  // pointer before it reads the property.
  ASSERT_TRUE(waitUntil([&] {
    dialog = root->findChild<QObject*>(QStringLiteral("locationDialog"));
    return dialog && dialog->property("opened").toBool();
  }));
  // Choosing the entry has to close the menu, or it would lie open next to the dialog.
  EXPECT_FALSE(menu->property("visible").toBool());
  nodes = readTree(root.get());
  EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
  std::vector<std::pair<QString, bool>> options;
  for (const Node& node : nodes) {
    if (node.role == QAccessible::RadioButton)
      options.emplace_back(node.name, bool(node.state.checked));
  }
  // Both order and state count: the locations come as the server gave them, and the first is the
  // current one as nothing else was chosen.
  EXPECT_EQ(options, (std::vector<std::pair<QString, bool>>{{"Zeist", true}, {"Ede", false}}));
  key(root, Qt::Key_Escape);
  EXPECT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
}

TEST_F(ShellAccessibilityTest, ErrorFaceAndEmptyStateAreRead) {
  // Set before the window is made, so that the very first load of the locations fails.
  // shellWindow() is not used here: it waits for a watched location, and without a list there is
  // none.
  peer.fail("/location/list", 500);
  const auto root = window(R"(AppShell { anchors.fill: parent })", 1280);
  ASSERT_TRUE(root);
  ASSERT_TRUE(globals.switchTab(2));
  // The page puts its own name into the first line. Title and explanation are read as one text
  // with a line break, so the whole string has to match.
  const QString failure = QStringLiteral(
      "Kan Zalen niet laden:\nEr ging iets mis aan onze kant. Probeer het opnieuw, en als dit "
      "blijft gebeuren, laat "
      "het weten.");
  ASSERT_TRUE(waitUntil([&] { return find(readTree(root.get()), failure); }));
  const auto retryNodes = readTree(root.get());
  const Node* retry = find(retryNodes, "Opnieuw proberen");
  ASSERT_TRUE(retry);

  // Replaces the failure with a list that loads but is empty, so the retry must lead to the empty
  // state and not back to the error.
  peer.locations({});
  doAction(retry->object, QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(
      waitUntil([&] { return find(readTree(root.get()), "Nog geen locaties aangemaakt"); }));
  EXPECT_TRUE(
      find(readTree(root.get()), "Maak een locatie aan via Instellingen om Zalen te gebruiken."));
}

}  // namespace
}  // namespace dzr::app::test
