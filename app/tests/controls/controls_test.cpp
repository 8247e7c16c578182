// The shared controls of the day screens, as a user and a screen reader meet them: each is named
// and has its role, the accessible actions and Enter or Space do what a click does, and the
// parts with behaviour of their own (clearing a search, closing a sheet, checking a typed time,
// pulling a list to refresh it, opening a web address) do what they promise.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "common/url_opener.hpp"

namespace dzr::app::test {
namespace {

using ControlsTest = WindowTest;

// Builds each control from a piece of QML and drives it with accessible actions, keys and the
// mouse, then reads back its properties, the focus and its signals. Parts are found by object name
// or through the accessible tree. A list from readTree shows one moment, so a test that needs the
// tree after a change reads it again. Opening and closing take time, so the tests wait for a
// property to change before they go on.
TEST_F(ControlsTest, EveryControlHasItsRoleAndName) {
  const auto root = window(R"(
    Column {
      StatusPill { text: "Gesloten" }
      StatusPill { text: "2 open"; tone: "warn"; clickable: true }
      CheckBox { text: "Alleen open sleutels"; checked: true }
      SearchField { placeholderText: "Zoeken op naam"; text: "de Boer" }
      TabBar {
        objectName: "tabs"
        width: 400
        TabButton { text: "Vandaag" }
        TabButton { text: "Morgen" }
      }
    })");
  ASSERT_TRUE(root);
  const auto nodes = readTree(root.get());
  // Compared with an empty list, so that a failure prints the controls that lack a name.
  EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
  // "Wissen" is not in the QML above: it is the clear button that SearchField brings along, shown
  // because the field has text. Of the two pills only the clickable one is a button.
  const struct {
    const char* name;
    QAccessible::Role role;
  } expected[] = {
      {"Gesloten", QAccessible::StaticText},
      {"2 open", QAccessible::Button},
      {"Alleen open sleutels", QAccessible::CheckBox},
      {"Zoeken op naam", QAccessible::EditableText},
      {"Wissen", QAccessible::Button},
      {"Vandaag", QAccessible::PageTab},
      {"Morgen", QAccessible::PageTab},
  };
  for (const auto& e : expected) {
    const Node* node = find(nodes, e.name);
    ASSERT_TRUE(node) << e.name;
    EXPECT_EQ(node->role, e.role) << e.name;
  }
  EXPECT_TRUE(find(nodes, "Alleen open sleutels")->state.checked);
  // No currentIndex is set, so the first tab is the chosen one.
  EXPECT_TRUE(find(nodes, "Vandaag")->state.selected);
  EXPECT_FALSE(find(nodes, "Morgen")->state.selected);
  // The bar has no name in this QML, so it is looked up by role; comparing the object then proves
  // that the bar itself carries that role.
  const auto list = std::find_if(nodes.begin(), nodes.end(), [](const Node& node) {
    return node.role == QAccessible::PageTabList;
  });
  ASSERT_NE(list, nodes.end());
  EXPECT_EQ(list->object, item(root, "tabs"));
}

// The press and toggle actions do what a click does, for each kind of control.
TEST_F(ControlsTest, AccessibleActionsClick) {
  const struct {
    const char* control;
    const char* action;
    bool checked;  // after the action
  } cases[] = {
      {"CheckBox { objectName: 'control'; text: 'Alleen open' }", "press", true},
      {"CheckBox { objectName: 'control'; text: 'Alleen open' }", "toggle", true},
      {"CheckBox { objectName: 'control'; text: 'Alleen open'; checked: true }", "toggle", false},
      {"TabBar { width: 400; TabButton { text: 'Vandaag' } "
       "TabButton { objectName: 'control'; text: 'Morgen' } }",
       "press", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.action);
    const auto root = window(c.control);
    ASSERT_TRUE(root);
    QQuickItem* control = item(root, "control");
    ASSERT_TRUE(control);
    // The signal is named as text because the control comes from QML and has no C++ class here to
    // point to.
    QSignalSpy clicks(control, SIGNAL(clicked()));
    doAction(control, std::string_view(c.action) == "press"
                          ? QAccessibleActionInterface::pressAction()
                          : QAccessibleActionInterface::toggleAction());
    // Exactly one click: an action that only set checked would leave the right state but tell the
    // page nothing, and one that did both could toggle twice.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(control->property("checked").toBool(), c.checked);
  }
}

// A clickable pill is pressed through its button; Tab passes a plain one by.
TEST_F(ControlsTest, ClickablePillIsAButtonAndAPlainOneIsText) {
  const auto root = window(R"(
    Column {
      FilledButton { objectName: "first"; text: "Eerst" }
      StatusPill { objectName: "plain"; text: "Gesloten" }
      StatusPill { objectName: "pill"; text: "2 open"; tone: "warn"; clickable: true }
      FilledButton { objectName: "last"; text: "Laatst" }
    })");
  ASSERT_TRUE(root);
  // The plain pill is watched to the end of the test, so a stray click on it is noticed too.
  QSignalSpy plainClicks(item(root, "plain"), SIGNAL(clicked()));
  QSignalSpy clicks(item(root, "pill"), SIGNAL(clicked()));
  const auto nodes = readTree(root.get());
  const Node* button = find(nodes, "2 open");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->role, QAccessible::Button);
  // The object that the tree offers is pressed, while the click is counted on the pill, where a
  // page would listen.
  doAction(button->object, QAccessibleActionInterface::pressAction());
  EXPECT_EQ(clicks.count(), 1);

  item(root, "first")->forceActiveFocus(Qt::TabFocusReason);
  // The column holds first, plain, pill, last. One Tab must go from the first button straight to
  // the clickable pill, and the next one to the last button.
  key(root, Qt::Key_Tab);
  EXPECT_EQ(focused(root), button->object);
  // Qt Quick Controls sets this only for focus that came by the keyboard; focus from a mouse click
  // would leave it false.
  EXPECT_TRUE(focused(root)->property("visualFocus").toBool());
  key(root, Qt::Key_Return);
  EXPECT_EQ(clicks.count(), 2);
  key(root, Qt::Key_Tab);
  EXPECT_EQ(focused(root), item(root, "last"));
  EXPECT_EQ(plainClicks.count(), 0);
}

TEST_F(ControlsTest, TabReachesEachControlAndEnterOrSpaceActLikeAClick) {
  const auto root = window(R"(
    Column {
      FilledButton { objectName: "first"; text: "Eerst" }
      CheckBox { objectName: "check"; property int clicks: 0; text: "Alleen open"; onClicked: clicks++ }
      TabBar {
        objectName: "tabs"
        width: 400
        TabButton { text: "Vandaag" }
        TabButton { text: "Morgen" }
      }
    })");
  ASSERT_TRUE(root);
  // Starts on a control in front of the check box, so that it is the Tab key that brings the focus
  // there.
  item(root, "first")->forceActiveFocus(Qt::TabFocusReason);

  key(root, Qt::Key_Tab);
  QQuickItem* check = item(root, "check");
  EXPECT_EQ(focused(root), check);
  key(root, Qt::Key_Return);
  EXPECT_TRUE(check->property("checked").toBool());
  key(root, Qt::Key_Space);
  EXPECT_FALSE(check->property("checked").toBool());
  // Return ticked the box and Space unticked it; each must have counted as one click, so the total
  // is 2.
  EXPECT_EQ(check->property("clicks").toInt(), 2);

  key(root, Qt::Key_Tab);
  EXPECT_EQ(focused(root)->property("text").toString(), "Vandaag");
  // Each tab is a stop of its own for the Tab key, so no arrow keys are needed to reach the second
  // one.
  key(root, Qt::Key_Tab);
  EXPECT_EQ(focused(root)->property("text").toString(), "Morgen");
  key(root, Qt::Key_Return);
  // Return on the focused tab makes it the current one: "Morgen" is at index 1.
  EXPECT_EQ(item(root, "tabs")->property("currentIndex").toInt(), 1);
}

TEST_F(ControlsTest, SearchFieldClearButtonEmptiesTheField) {
  const auto root = window(R"(
    SearchField { objectName: "search"; placeholderText: "Zoeken op naam" })");
  ASSERT_TRUE(root);
  QQuickItem* search = item(root, "search");
  // The button exists all the time and only its visibility changes, so this pointer stays good for
  // the whole test.
  QQuickItem* clear = item(root, "clearButton");
  EXPECT_FALSE(clear->isVisible());  // nothing to clear
  // Hidden on screen must also mean absent for a screen reader.
  EXPECT_FALSE(find(readTree(root.get()), "Wissen"));

  search->forceActiveFocus(Qt::TabFocusReason);
  type(root, "Boer");
  EXPECT_EQ(search->property("text").toString(), "Boer");
  EXPECT_TRUE(clear->isVisible());

  // Tab reaches the clear button; the press action empties the field and gives it the focus.
  key(root, Qt::Key_Tab);
  EXPECT_EQ(focused(root), clear);
  // Read again, because the button was not in the tree while the field was empty. The temporary
  // list lives until the end of this statement, so the node found in it can be used here.
  doAction(find(readTree(root.get()), "Wissen", QAccessible::Button)->object,
           QAccessibleActionInterface::pressAction());
  EXPECT_EQ(search->property("text").toString(), "");
  EXPECT_FALSE(clear->isVisible());
  // The typing below goes to whichever item has the focus, so it depends on this.
  EXPECT_TRUE(search->hasActiveFocus());

  // Escape empties it too.
  type(root, "Ede");
  key(root, Qt::Key_Escape);
  EXPECT_EQ(search->property("text").toString(), "");
}

TEST_F(ControlsTest, BottomSheetTakesTheFocusAndEscapeOrTheScrimClosesIt) {
  const auto root = window(R"(
    Item {
      anchors.fill: parent
      BottomSheet {
        objectName: "sheet"
        title: "Sleutel Z-12"
        Label { text: "Uitgegeven aan M. de Boer" }
        FilledButton { objectName: "returned"; text: "Ingeleverd" }
      }
    })");
  ASSERT_TRUE(root);
  QObject* sheet = object(root, "sheet");
  // From here on the name stands for this pointer and hides the helper that built the root.
  auto* window = qobject_cast<QQuickWindow*>(root.get());

  // The same sheet is used in both rounds, so the second one also shows that it can be opened
  // again after closing.
  for (const bool byEscape : {true, false}) {
    SCOPED_TRACE(byEscape ? "Escape" : "scrim");
    QMetaObject::invokeMethod(sheet, "open");
    // In Qt Quick Controls opened becomes true only when the opening transition has finished, so
    // the keys and clicks below meet a sheet that is in place.
    ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
    const auto nodes = readTree(root.get());
    EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
    EXPECT_TRUE(find(nodes, "Sleutel Z-12", QAccessible::Dialog));
    EXPECT_TRUE(find(nodes, "Uitgegeven aan M. de Boer", QAccessible::StaticText));
    // The focus is in the sheet: Tab goes to its button.
    ASSERT_TRUE(focused(root));
    key(root, Qt::Key_Tab);
    EXPECT_EQ(focused(root), item(root, "returned"));

    if (byEscape) {
      key(root, Qt::Key_Escape);
    } else {
      // A point near the top of the window, above the sheet at the bottom, so the click lands on
      // the scrim.
      QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(400, 20));
    }
    // visible stays true while the sheet is closing, so this waits for the end of that before the
    // next round opens it again.
    EXPECT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); }));
  }
}

// A time is taken only when the hour is 0–23 and the minutes 0–59; typing two digits in the hour
// moves on to the minutes, Enter confirms.
TEST_F(ControlsTest, TimePickerTakesOnlyValidTimes) {
  // 24 and 60 are the first values out of range; 00:00 and 23:59 are the ends that still count. An
  // hour of 9 with no minutes shows that an empty field is not taken as 0.
  const struct {
    const char* hours;
    const char* minutes;
    bool accepted;
  } cases[] = {
      {"25", "00", false}, {"24", "00", false}, {"12", "60", false}, {"07", "05", true},
      {"23", "59", true},  {"00", "00", true},  {"9", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.hours) + ":" + c.minutes);
    const auto root = window(R"(
      TimePicker {
        objectName: "picker"
        property var chosenTimes: []
        hours: 9
        minutes: 30
        onChosen: (h, m) => chosenTimes = chosenTimes.concat([h * 100 + m])
      })");
    ASSERT_TRUE(root);
    QObject* picker = object(root, "picker");
    QMetaObject::invokeMethod(picker, "open");
    ASSERT_TRUE(waitUntil([&] { return picker->property("opened").toBool(); }));
    QQuickItem* hourField = item(root, "hourField");
    QQuickItem* minuteField = item(root, "minuteField");
    // An hour of one digit is filled up to two: 9 is shown as 09.
    EXPECT_EQ(hourField->property("text").toString(), "09");
    EXPECT_EQ(minuteField->property("text").toString(), "30");
    ASSERT_EQ(focused(root), hourField);

    auto* window = qobject_cast<QWindow*>(root.get());
    type(root, c.hours);  // replaces the selected hour
    // Two digits move the focus on by themselves; the single 9 needs the Tab key.
    if (QString::fromLatin1(c.hours).size() < 2) key(root, Qt::Key_Tab);
    EXPECT_EQ(focused(root), minuteField);
    // Empties the field first, so that the case without minutes really meets an empty field and
    // not the 30 from before.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Backspace);
    type(root, c.minutes);
    EXPECT_EQ(item(root, "timeOk")->isEnabled(), c.accepted);
    // Pressed in the refused cases as well: there Return must leave the picker open, just as the
    // disabled button would.
    key(root, Qt::Key_Return);

    if (c.accepted) {
      const int hours = QString::fromLatin1(c.hours).toInt();
      const int minutes = QString::fromLatin1(c.minutes).toInt();
      EXPECT_TRUE(waitUntil([&] { return !picker->property("visible").toBool(); }));
      EXPECT_EQ(picker->property("hours").toInt(), hours);
      EXPECT_EQ(picker->property("minutes").toInt(), minutes);
      // Each choice is kept as one number, 07:05 as 705. Comparing the whole list also proves that
      // the time was announced once and not twice.
      EXPECT_EQ(picker->property("chosenTimes").toList(), QVariantList{hours * 100 + minutes});
    } else {
      EXPECT_TRUE(picker->property("opened").toBool());
      EXPECT_TRUE(item(root, "timeProblem")->isVisible());
      // A refused entry must not reach the picker's own time, which still holds the 9:30 it was
      // opened with.
      EXPECT_EQ(picker->property("hours").toInt(), 9);
      EXPECT_EQ(picker->property("minutes").toInt(), 30);
      EXPECT_EQ(picker->property("chosenTimes").toList(), QVariantList{});
      // Annuleren leaves the time as it was.
      doAction(item(root, "timeCancel"), QAccessibleActionInterface::pressAction());
      EXPECT_TRUE(waitUntil([&] { return !picker->property("visible").toBool(); }));
      EXPECT_EQ(picker->property("hours").toInt(), 9);
    }
  }
}

TEST_F(ControlsTest, PullingPastTheThresholdRefreshesOnce) {
  const auto root = window(R"(
    PullToRefresh {
      objectName: "pull"
      property int refreshes: 0
      width: 400
      height: 600
      flickable: list
      threshold: 72
      onRefresh: refreshes++
      ListView {
        id: list
        anchors.fill: parent
        model: 40
        delegate: Text { required property int index; height: 40; text: "Rij " + index }
      }
    })");
  ASSERT_TRUE(root);
  QObject* pull = object(root, "pull");
  auto* window = qobject_cast<QWindow*>(root.get());
  // Moves down in steps of 10 pixels with 16 ms between them, so the list sees a drag and not one
  // jump. From y 100, drag(40) makes four steps to 140 and drag(200) twenty steps to 300.
  const auto drag = [&](int distance) {
    QPoint at(200, 100);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    for (int moved = 0; moved < distance; moved += 10) {
      at.ry() += 10;
      QTest::mouseMove(window, at, 16);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, at, 16);
  };
  drag(40);  // short of the threshold
  EXPECT_EQ(pull->property("refreshes").toInt(), 0);
  // Goes far beyond 72, because a list pulled past its edge may follow the pointer over only part
  // of the distance.
  drag(200);
  // The pointer keeps moving after the threshold is passed; those further steps must not ask
  // again.
  EXPECT_EQ(pull->property("refreshes").toInt(), 1);

  // While the page refreshes the indicator spins, and another pull asks for nothing.
  pull->setProperty("refreshing", true);
  EXPECT_TRUE(item(root, "refreshIndicator")->isVisible());
  drag(200);
  EXPECT_EQ(pull->property("refreshes").toInt(), 1);
}

TEST_F(ControlsTest, UrlOpenerOpensOnlyWebAddresses) {
  const struct {
    const char* url;
    bool web;
  } cases[] = {
      {"https://www.example.com/zalen", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"file:///etc/passwd", false},
      {"ftp://example.com/", false},
      {"javascript:alert(1)", false},
      {"mailto:receptie@example.com", false},
      {"smb://server/share", false},
      {"http:///geen-host", false},
      {"/home/gebruiker/bestand.txt", false},
      {"", false},
  };
  const UrlOpener opener;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const QUrl url(QString::fromLatin1(c.url));
    EXPECT_EQ(UrlOpener::isWebAddress(url), c.web);
    // Only refused addresses are handed to open, so running the test starts no browser.
    if (!c.web) {
      EXPECT_FALSE(opener.open(url));
    }
  }

  // From QML, as a page calls it.
  const auto root = create(R"(
    import QtQml
    import Dazururare
    QtObject { property bool opened: UrlOpener.open("file:///etc/passwd") })");
  ASSERT_TRUE(root);
  EXPECT_FALSE(root->property("opened").toBool());
}

}  // namespace
}  // namespace dzr::app::test

namespace dzr::app::test {
namespace {

// The drop-down, the input chip, the linear progress and the extended floating button: named
// with their roles; the drop-down opens and chooses with the keyboard, the chip's cross removes.
TEST_F(ControlsTest, DropDownInputChipProgressAndExtendedFab) {
  const auto root = window(R"(
    Column {
      DropDown {
        objectName: "dropDown"
        width: 300
        label: "Boeking"
        model: ["— handmatig invoeren —", "M-1 · Noord", "M-2 · Zuid"]
      }
      InputChip { objectName: "chip"; text: "ABC-1"; deleteToolTip: "Barcode ABC-1 verwijderen" }
      LinearProgress { width: 200 }
      Fab { iconName: "add"; text: "Doos toevoegen" }
    })");
  ASSERT_TRUE(root);
  const auto nodes = readTree(root.get());
  EXPECT_EQ(namelessControls(nodes), std::vector<std::string>{});
  // The drop-down is named by its label and not by the chosen entry, and the chip's button by its
  // tooltip. LinearProgress is given no text above, so "Bezig met laden" is a name it brings
  // itself.
  const struct {
    const char* name;
    QAccessible::Role role;
  } expected[] = {
      {"Boeking", QAccessible::ComboBox},
      {"ABC-1", QAccessible::StaticText},
      {"Barcode ABC-1 verwijderen", QAccessible::Button},
      {"Bezig met laden", QAccessible::ProgressBar},
      {"Doos toevoegen", QAccessible::Button},
  };
  for (const auto& e : expected) {
    const Node* node = find(nodes, e.name);
    ASSERT_TRUE(node) << e.name;
    EXPECT_EQ(node->role, e.role) << e.name;
  }

  QQuickItem* dropDown = item(root, "dropDown");
  QSignalSpy activated(dropDown, SIGNAL(activated(int)));
  dropDown->forceActiveFocus(Qt::TabFocusReason);
  key(root, Qt::Key_Return);
  QObject* popup = dropDown->property("popup").value<QObject*>();
  // The keys below are meant for the open list; sent too early they would reach the closed box.
  ASSERT_TRUE(waitUntil([&] { return popup->property("opened").toBool(); }));
  // The list opens with entry 0, the manual one, as the current entry. Down goes to entry 1 and
  // Return chooses it, which gives index 1 and "M-1 · Noord".
  key(root, Qt::Key_Down);
  key(root, Qt::Key_Return);
  ASSERT_EQ(activated.count(), 1);
  EXPECT_EQ(activated.at(0).at(0).toInt(), 1);
  EXPECT_EQ(dropDown->property("displayText").toString(), "M-1 · Noord");

  // The chip only asks to be removed; taking it away is up to whoever handles this signal.
  QSignalSpy removed(item(root, "chip"), SIGNAL(removeRequested()));
  // This list was read before the drop-down was used, but the chip has been there all along, so
  // its object can still be pressed.
  doAction(find(nodes, "Barcode ABC-1 verwijderen")->object,
           QAccessibleActionInterface::pressAction());
  EXPECT_EQ(removed.count(), 1);
}

// A scrollable tab bar: tabs as wide as their labels from the left edge, the chosen one scrolled
// into view, and the first staying at the edge when the labels narrow (fonts coming in).
TEST_F(ControlsTest, ScrollableTabBarKeepsTheChosenTabInViewAndTheFirstAtTheEdge) {
  const auto root = window(R"(
    ScrollableTabBar {
      objectName: "tabs"
      width: 300
      Repeater {
        model: ["Locaties", "Afspraken", "Arrangementen", "Rollen & rechten", "Gebruikers",
                "Snelle links", "Dagverslag-secties"]
        TabButton { required property string modelData; objectName: modelData; text: modelData }
      }
    })");
  ASSERT_TRUE(root);
  QQuickItem* bar = item(root, "tabs");
  // The tabs are delegates: found in the visual tree.
  const auto tab = [&](const char* name) { return findItem(bar, QString::fromUtf8(name)); };
  // Measured in the bar's own coordinates, so it includes how far the tabs have scrolled: 0 is the
  // left edge of the bar, and a negative number lies outside it.
  const auto left = [&](const char* name) { return tab(name)->mapToItem(bar, {0, 0}).x(); };
  const auto right = [&](const char* name) { return left(name) + tab(name)->width(); };
  QQuickItem* last = tab("Dagverslag-secties");
  ASSERT_TRUE(last);
  EXPECT_DOUBLE_EQ(last->width(), last->implicitWidth()) << "not an equal share of the bar";
  EXPECT_DOUBLE_EQ(left("Locaties"), 0);

  // The last of the seven tabs, which lies furthest to the right.
  bar->setProperty("currentIndex", 6);
  // Scrolling may take a few frames, hence the wait; half a pixel is allowed for rounding.
  ASSERT_TRUE(waitUntil([&] { return right("Dagverslag-secties") <= bar->width() + 0.5; }));
  // The right edge alone would also pass if the bar had scrolled too far, so the left edge is
  // checked too.
  EXPECT_GE(left("Dagverslag-secties"), 0);

  bar->setProperty("currentIndex", 0);
  ASSERT_TRUE(waitUntil([&] { return left("Locaties") == 0; }));
  for (const char* name : {"Locaties", "Afspraken", "Arrangementen", "Rollen & rechten",
                           "Gebruikers", "Snelle links", "Dagverslag-secties"}) {
    // Only the text changes. The object name keeps the old label, so the lookup by name still
    // finds each tab afterwards.
    tab(name)->setProperty("text", QStringLiteral("Kort"));
  }
  // The condition never holds, so this simply lets events run for 100 ms, and the result is of no
  // use. Waiting for the left edge to be 0 would succeed at once, before the narrower tabs are
  // laid out.
  waitUntil([] { return false; }, 100);
  EXPECT_DOUBLE_EQ(left("Locaties"), 0);
}

}  // namespace
}  // namespace dzr::app::test
