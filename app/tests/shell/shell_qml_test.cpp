// The shell on screen against a server stand-in: each page made and loading its location when it
// is first shown, and kept from then on; rail or bar by width, the user menu switching every
// page's location and opening the settings, signing out. Any QML warning fails the test.
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "dzr/client/client.hpp"
#include "import/import_page_model.hpp"
#include "location/location_bound_model.hpp"
#include "page_on_screen.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"
#include "shell/app_shell_model.hpp"
#include "shell/navigation.hpp"
#include "shell/user_menu_model.hpp"

namespace dzr::shell {
namespace {

using app::test::waitUntil;

// Object names of the pages bound to a location. The tests take the size of this list as the
// number of streams the server should see, so a new location-bound page has to be added here.
// Locatie and Instellingen are left out: they open no such stream.
const std::vector<QString> kLocationPages{"DashboardPage",  "ReceptiePage",    "ZalenPage",
                                          "MaaltijdPage",   "DozenagendaPage", "VoorwerpenPage",
                                          "DagverslagPage", "PlanningPage",    "BookingsPage"};

class ShellOnScreen : public app::test::PageOnScreen {
 protected:
  // The peer gets its answers before any window exists, because the dashboard loads as soon as the
  // shell is made. The rights offer {0, 1, 2, 7, 8}, which gives five destinations in rail or bar.
  void SetUp() override {
    PageOnScreen::SetUp();
    peer.locations({{1, QStringLiteral("Zeist")}, {2, QStringLiteral("Ede")}});
    peer.emptyDay();
    globals.setCurrentAccess(MyAccess{
        .locationPermissions = {{.locationId = 1, .permissions = {"receptie", "zaalzet"}}}});
  }

  /// A window of this width with the shell, once the dashboard (the one page made) has loaded.
  std::unique_ptr<QObject> shellWindow(int width) {
    auto window = create(QByteArray(R"(
      import QtQuick
      import QtQuick.Window
      import Dazururare
      Window {
        width: )") + QByteArray::number(width) +
                         R"(
        height: 700
        visible: true
        AppShell { objectName: "shell"; anchors.fill: parent }
      })");
    if (window) {
      // EXPECT and not ASSERT: ASSERT returns without a value, which a function with a result
      // cannot do. Callers check the window for null themselves. The wait also settles the first
      // load, so that calls counted afterwards are not mixed with it.
      EXPECT_TRUE(waitUntil([&] { return peer.watchedLocations().size() == 1; }));
    }
    return window;
  }

  /// Shows every page once, so each is made, and waits until every location-bound one watches.
  void showEveryPage(const std::unique_ptr<QObject>& window) {
    // switchTab does not ask whether the rights offer a page, so the loop also makes those outside
    // the five offered ones. It ends on the dashboard, leaving the other pages made but hidden,
    // which is the state the callers need.
    auto* shell = item(window, "shell")->property("model").value<AppShellModel*>();
    for (int index = 0; index < kPageCount; ++index) shell->switchTab(index);
    shell->switchTab(kDashboardIndex);
    EXPECT_TRUE(
        waitUntil([&] { return peer.watchedLocations().size() == kLocationPages.size(); }));
  }

  // For items that have to be there: a miss counts as a test failure. Where absence is expected or
  // still possible, the tests call findChild themselves.
  static QQuickItem* item(const std::unique_ptr<QObject>& root, const QString& name) {
    auto* found = root->findChild<QQuickItem*>(name);
    EXPECT_TRUE(found) << name.toStdString();
    return found;
  }
  // Meant for the pages in kLocationPages; a model of another type comes out of the conversion as
  // null.
  static location::LocationBoundModel* pageModel(const std::unique_ptr<QObject>& root,
                                                 const QString& page) {
    return item(root, page)->property("model").value<location::LocationBoundModel*>();
  }
};

/// The items under item with this objectName, by the visual tree: a list's delegates have no
/// QObject parent to be found by.
void collectNamed(QQuickItem* item, const QString& name, QList<QQuickItem*>& found) {
  // Depth first, with the starting item itself included, so the result is in the order of the
  // visual tree.
  if (item->objectName() == name) found.append(item);
  for (QQuickItem* child : item->childItems()) collectNamed(child, name, found);
}
// Starts at the window's content item, so the root has to be a QQuickWindow.
QList<QQuickItem*> itemsNamed(const std::unique_ptr<QObject>& root, const QString& name) {
  QList<QQuickItem*> found;
  collectNamed(qobject_cast<QQuickWindow*>(root.get())->contentItem(), name, found);
  return found;
}

TEST_F(ShellOnScreen, WideShowsTheRailAndMakesEachPageWhenItIsFirstShown) {
  const auto window = shellWindow(900);
  ASSERT_TRUE(window);
  EXPECT_TRUE(item(window, "navigationRail")->isVisible());
  EXPECT_FALSE(item(window, "navigationBar")->isVisible());
  auto* shell = item(window, "shell")->property("model").value<AppShellModel*>();
  // One for each of the offered pages 0, 1, 2, 7 and 8; the other pages can be shown but have no
  // place in the rail.
  EXPECT_EQ(shell->railDestinations().size(), 5);

  // Only the dashboard is made and loads; no other page has asked the server for anything.
  EXPECT_EQ(peer.watchedLocations(), std::vector<std::int64_t>{1});
  // A single call is the dashboard's own; a page made too early would have added another.
  EXPECT_EQ(peer.calls("/location/list"), 1);
  for (const QString& page : kLocationPages) {
    // Both directions in one check: the dashboard has to be found and the other eight must not be.
    EXPECT_EQ(window->findChild<QQuickItem*>(page) != nullptr, page == "DashboardPage")
        << page.toStdString();
  }
  EXPECT_FALSE(window->findChild<QQuickItem*>(QStringLiteral("LocatiePage")));
  EXPECT_FALSE(window->findChild<QQuickItem*>(QStringLiteral("InstellingenPage")));
  EXPECT_TRUE(item(window, "DashboardPage")->isVisible());
  // Two locations: chips head the page (in the dashboard's list).
  QList<QQuickItem*> chips;
  // Searched through the visual tree, since findChild would not reach an item made by the list.
  collectNamed(item(window, "DashboardPage"), QStringLiteral("locationChips"), chips);
  ASSERT_EQ(chips.size(), 1);
  EXPECT_TRUE(chips[0]->isVisible());

  // Each page shown is made at its full size and loads the shown location; the pages made before
  // stay, hidden, with their streams.
  for (int index = 1; index < kPageCount; ++index) {
    shell->switchTab(index);
    // Used for the trace alone, so that a failure inside the loop tells which page was shown.
    const QString name = shell->pages()[index].toMap()[QStringLiteral("label")].toString();
    SCOPED_TRACE(name.toStdString());
    QQuickItem* shown = nullptr;
    // The shown page is found by being visible and by an object name ending in "Page", without a
    // table from index to name. The dashboard is passed over here; that it is hidden is checked
    // after the loop.
    for (QQuickItem* candidate : window->findChildren<QQuickItem*>()) {
      if (candidate->isVisible() && candidate->objectName().endsWith(QStringLiteral("Page")) &&
          candidate->objectName() != QStringLiteral("DashboardPage")) {
        // Fails at the second visible page, as shown is then already set.
        EXPECT_EQ(shown, nullptr) << "one page shows";
        shown = candidate;
      }
    }
    ASSERT_TRUE(shown);
    // Compared with the stack because a page made later does not go through the first layout with
    // the window and could be left without a size.
    EXPECT_EQ(shown->width(), item(window, "pageStack")->width());
    EXPECT_EQ(shown->height(), item(window, "pageStack")->height());
  }
  // Nine streams at once show that hiding a page does not close its stream. The count does not
  // tell which location each page holds, so the models are asked one by one below.
  ASSERT_TRUE(
      waitUntil([&] { return peer.watchedLocations().size() == kLocationPages.size(); }));
  for (const QString& page : kLocationPages) {
    auto* model = pageModel(window, page);
    ASSERT_TRUE(model) << page.toStdString();
    EXPECT_TRUE(waitUntil([&] { return model->locationIdValue().toLongLong() == 1; }))
        << page.toStdString();
  }
  EXPECT_TRUE(item(window, "LocatiePage"));
  EXPECT_TRUE(item(window, "InstellingenPage")->isVisible());
  EXPECT_FALSE(item(window, "DashboardPage")->isVisible());
}

TEST_F(ShellOnScreen, NarrowShowsTheBarWithMeer) {
  const auto window = shellWindow(899);
  ASSERT_TRUE(window);
  EXPECT_FALSE(item(window, "navigationRail")->isVisible());
  EXPECT_TRUE(item(window, "navigationBar")->isVisible());
  auto* shell = item(window, "shell")->property("model").value<AppShellModel*>();
  // Position 4 is "Meer" here, as five pages are offered and the dashboard is shown. Activating it
  // asks for the sheet and switches no page.
  shell->activateBar(4);
  auto* sheet = window->findChild<QObject*>(QStringLiteral("moreSheet"));
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(waitUntil([&] { return sheet->property("visible").toBool(); }));
}

TEST_F(ShellOnScreen, UserMenuMovesEveryPageAndTheirStreamsToTheChosenLocation) {
  const auto window = shellWindow(1280);
  ASSERT_TRUE(window);
  showEveryPage(window);
  auto* button = item(window, "userMenuButton");
  auto* menu = button->property("model").value<UserMenuModel*>();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->userInitials(), QStringLiteral("AV"));

  QVariantList offered;
  // Connected before the call, so that the options are caught whenever the list arrives from the
  // server.
  QObject::connect(menu, &UserMenuModel::locationsOffered,
                   [&](const QVariantList& options) { offered = options; });
  menu->switchLocation();
  QObject* dialog = nullptr;
  // The dialog is looked up again at each poll, since it appears only after the server has
  // answered with the locations.
  ASSERT_TRUE(waitUntil([&] {
    dialog = window->findChild<QObject*>(QStringLiteral("locationDialog"));
    return dialog && dialog->property("visible").toBool();
  }));
  ASSERT_EQ(offered.size(), 2);
  // The first option is location 1, the one the pages are showing, so it is ticked and Ede is not.
  EXPECT_TRUE(offered[0].toMap()[QStringLiteral("checked")].toBool());
  EXPECT_FALSE(offered[1].toMap()[QStringLiteral("checked")].toBool());

  QMetaObject::invokeMethod(dialog, "close");
  // Raises the dialog's signal directly, in place of a click on an option. The id is wrapped in a
  // QVariant because invokeMethod matches the argument types of a signal declared in QML, and
  // those are passed as variants.
  QMetaObject::invokeMethod(dialog, "chosen", Q_ARG(QVariant, QVariant::fromValue<qint64>(2)));
  // Comparing the whole list asks for exactly nine streams, all at 2. One page left behind at 1,
  // or an old stream kept open next to the new one, keeps this from coming true.
  ASSERT_TRUE(waitUntil([&] {
    const auto watched = peer.watchedLocations();
    return watched == std::vector<std::int64_t>(kLocationPages.size(), 2);
  }));
  for (const QString& page : kLocationPages) {
    auto* model = pageModel(window, page);
    EXPECT_EQ(model->locationIdValue().toLongLong(), 2) << page.toStdString();
    EXPECT_FALSE(model->loading()) << page.toStdString();
  }

  // A change at the new location reloads every page without a loading face.
  const int lists = peer.calls("/location/list");
  peer.pushChange(2);
  EXPECT_TRUE(waitUntil(
      [&] { return peer.calls("/location/list") == lists + int(kLocationPages.size()); }));
}

TEST_F(ShellOnScreen, SettingsFromTheMenuShowsPageTenWithNoRailSelection) {
  const auto window = shellWindow(1280);
  ASSERT_TRUE(window);
  auto* menu = item(window, "userMenuButton")->property("model").value<UserMenuModel*>();
  auto* shell = item(window, "shell")->property("model").value<AppShellModel*>();
  menu->openSettings();
  EXPECT_EQ(shell->index(), 10);
  // Page 10 is not among the offered ones, so it has no position in the rail and the page shown
  // before must not stay marked.
  EXPECT_EQ(item(window, "navigationRail")->property("currentIndex").toInt(), -1);
  EXPECT_TRUE(waitUntil([&] { return item(window, "InstellingenPage")->isVisible(); }));
}

TEST_F(ShellOnScreen, FailedLocationListOpensNoDialog) {
  const auto window = shellWindow(1280);
  ASSERT_TRUE(window);
  // Set after the window is up: the dashboard's first load needs this same list, and shellWindow
  // waits for it to succeed.
  peer.fail("/location/list", 500);
  auto* menu = item(window, "userMenuButton")->property("model").value<UserMenuModel*>();
  const int lists = peer.calls("/location/list");
  menu->switchLocation();
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/location/list") == lists + 1; }));
  // The condition never holds, so this simply lets events run for 100 ms. A dialog that must not
  // come cannot be waited for; this gives a wrong one time to appear after the failed call.
  app::test::waitUntil([] { return false; }, 100);
  EXPECT_FALSE(window->findChild<QObject*>(QStringLiteral("locationDialog")));
}

TEST_F(ShellOnScreen, PagesShowTheirErrorFaceAndTheirEmptyState) {
  // The failure is in place before the shell is made, so the very first load meets it. The window
  // is created here and not by shellWindow, which expects the dashboard to be watching a location.
  peer.fail("/location/list", 500);
  auto window = create(R"(
    import QtQuick
    import QtQuick.Window
    import Dazururare
    Window { width: 1280; height: 700; visible: true; AppShell { anchors.fill: parent } })");
  ASSERT_TRUE(window);
  // Goes through the switch the shell publishes in the globals, so the shell itself needs no
  // object name in this window.
  globals.switchTab(2);
  QQuickItem* zalen = item(window, "ZalenPage");
  auto* errorText = zalen->findChild<QQuickItem*>(QStringLiteral("pageErrorText"));
  ASSERT_TRUE(errorText);
  ASSERT_TRUE(waitUntil([&] { return !errorText->property("text").toString().isEmpty(); }));
  EXPECT_EQ(
      errorText->property("text").toString(),
      QStringLiteral(
          "Kan Zalen niet laden:\nEr ging iets mis aan onze kant. Probeer het opnieuw, en als "
          "dit blijft gebeuren, laat het weten."));
  // The two faces exclude each other: while the error shows, the content has to be hidden and not
  // merely covered.
  EXPECT_TRUE(zalen->findChild<QQuickItem*>(QStringLiteral("pageError"))->isVisible());
  EXPECT_FALSE(zalen->findChild<QQuickItem*>(QStringLiteral("pageContent"))->isVisible());

  // "Opnieuw proberen" once the server answers: no locations at all, on screen.
  peer.locations({});
  // The new answer replaces the failure, and reload stands for the button. An empty list is a
  // successful load, so the page leaves the error face and its error text is cleared as well.
  auto* model = pageModel(window, "ZalenPage");
  model->reload();
  ASSERT_TRUE(waitUntil([&] { return model->noLocations(); }));
  auto* empty = zalen->findChild<QQuickItem*>(QStringLiteral("noLocations"));
  EXPECT_EQ(empty->property("title").toString(), QStringLiteral("Nog geen locaties aangemaakt"));
  EXPECT_EQ(empty->property("subtitle").toString(),
            QStringLiteral("Maak een locatie aan via Instellingen om Zalen te gebruiken."));
  EXPECT_EQ(model->errorText(), QString());
}

// The error face takes a pull-down as the page's list does: it loads the page again, visibly.
TEST_F(ShellOnScreen, PullingTheErrorFaceDownLoadsThePageAgain) {
  peer.fail("/location/list", 500);
  auto window = create(R"(
    import QtQuick
    import QtQuick.Window
    import Dazururare
    Window { width: 1280; height: 700; visible: true; AppShell { anchors.fill: parent } })");
  ASSERT_TRUE(window);
  globals.switchTab(2);
  auto* model = pageModel(window, "ZalenPage");
  // The pull only means something once the error face is up; before that the first load is still
  // running.
  ASSERT_TRUE(waitUntil([&] { return model->face() == app::PageViewModel::Face::Error; }));
  ASSERT_TRUE(item(window, "ZalenPage")
                  ->findChild<QQuickItem*>(QStringLiteral("pageErrorScroller"))
                  ->isVisible());
  bool showedLoading = false;
  // Noted through the signal and not by polling: the loading state can come and go between two
  // polls. The flag is only ever raised, so the later change back to false does not erase it.
  QObject::connect(model, &app::PageViewModel::loadingChanged, model,
                   [&] { showedLoading |= model->loading(); });
  const int lists = peer.calls("/location/list");
  auto* quick = qobject_cast<QQuickWindow*>(window.get());
  // Beside the centred text and button, from near the top down.
  QPoint at(1200, 120);
  QTest::mousePress(quick, Qt::LeftButton, {}, at);
  // Twenty steps of 12 pixels bring the pointer from y = 120 to y = 360, well inside the 700
  // pixels of height. The 16 ms between steps make it a drag with a course in time; a single jump
  // could be taken for something else.
  for (int step = 0; step < 20; ++step) {
    at.ry() += 12;
    QTest::mouseMove(quick, at, 16);
  }
  QTest::mouseRelease(quick, Qt::LeftButton, {}, at, 16);
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/location/list") == lists + 1; }));
  EXPECT_TRUE(waitUntil([&] { return !model->loading(); }));
  EXPECT_TRUE(showedLoading);
}

TEST_F(ShellOnScreen, DashboardTilesSwitchToTheirPage) {
  // Both answers are given before the window is made, so the dashboard's first load already brings
  // them.
  peer.answer("/lostFound/forLocation",
              std::vector<LostFoundItem>{{.id = 3, .locationId = 1, .itemDescription = "Paraplu"}});
  peer.answer("/quickLink/forCurrentUser",
              std::vector<QuickLink>{{.id = 1, .label = "Rooster", .url = "https://a.example"}});
  const auto window = shellWindow(1280);
  ASSERT_TRUE(window);
  auto* shell = item(window, "shell")->property("model").value<AppShellModel*>();
  QQuickItem* tile = nullptr;
  // The tiles are made by the list once its data is there, so they are collected anew at each
  // poll. Several can share the name "actionTile"; the text picks the one for the lost item.
  ASSERT_TRUE(waitUntil([&] {
    for (QQuickItem* candidate : itemsNamed(window, "actionTile")) {
      if (candidate->property("text") == QStringLiteral("Paraplu — openstaand voorwerp")) {
        tile = candidate;
      }
    }
    return tile != nullptr;
  }));
  EXPECT_TRUE(tile->property("tappable").toBool());
  EXPECT_TRUE(itemsNamed(window, "kpiDinner").value(0)->isVisible());
  EXPECT_EQ(itemsNamed(window, "quickLink_Rooster").size(), 1);

  // From the keyboard, as with a click.
  tile->forceActiveFocus(Qt::TabFocusReason);
  // The tile leads to page 5 although these rights do not put it in the rail. Going back to the
  // dashboard before the second key matters: without it the index would still be 5 and Space would
  // prove nothing.
  QTest::keyClick(qobject_cast<QQuickWindow*>(window.get()), Qt::Key_Return);
  EXPECT_EQ(shell->index(), 5);
  shell->switchTab(0);
  tile->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(qobject_cast<QQuickWindow*>(window.get()), Qt::Key_Space);
  EXPECT_EQ(shell->index(), 5);
}

TEST_F(ShellOnScreen, DashboardWithoutLocationsShowsThePlainText) {
  // With no locations there is nothing to watch, so shellWindow's wait could not succeed and the
  // window is made here.
  peer.locations({});
  auto window = create(R"(
    import QtQuick
    import QtQuick.Window
    import Dazururare
    Window { width: 1280; height: 700; visible: true; AppShell { anchors.fill: parent } })");
  ASSERT_TRUE(window);
  QQuickItem* dashboard = item(window, "DashboardPage");
  auto* text = dashboard->findChild<QQuickItem*>(QStringLiteral("noLocationsText"));
  ASSERT_TRUE(text);
  ASSERT_TRUE(waitUntil([&] { return text->isVisible(); }));
  EXPECT_EQ(text->property("text").toString(), QStringLiteral("Nog geen locaties aangemaakt."));
  // The dashboard has its own plain line for this case; the titled empty state other pages use has
  // to stay hidden, or both would show.
  EXPECT_FALSE(dashboard->findChild<QQuickItem*>(QStringLiteral("noLocations"))->isVisible());
}

TEST_F(ShellOnScreen, ImportPageIsPushedFromReceptieAndLeftByEveryWayBack) {
  const auto window = shellWindow(1280);
  ASSERT_TRUE(window);
  auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
  QQuickItem* shellItem = item(window, "shell");
  auto* shell = shellItem->property("model").value<AppShellModel*>();
  shell->switchTab(1);
  // Raises the page's signal as its button would, and reports whether exactly one page is pushed.
  // Run again after each way back, it also catches an earlier page left on the stack, as the count
  // would then be 2.
  const auto pushImport = [&] {
    QMetaObject::invokeMethod(item(window, "ReceptiePage"), "importRequested");
    return shellItem->property("pushedPages").toInt() == 1 &&
           window->findChild<QQuickItem*>(QStringLiteral("ImportPage")) != nullptr;
  };
  // Looks the page up at each poll and takes a missing one for not shown, so it holds no pointer
  // between pushes.
  const auto importShown = [&] {
    auto* page = window->findChild<QQuickItem*>(QStringLiteral("ImportPage"));
    return page && page->isVisible();
  };

  ASSERT_TRUE(pushImport());
  EXPECT_TRUE(waitUntil(importShown));
  QTest::keyClick(quickWindow, Qt::Key_Escape);
  EXPECT_EQ(shellItem->property("pushedPages").toInt(), 0);
  // The page underneath comes back by itself; no tab switch is needed after leaving the import
  // page.
  EXPECT_TRUE(item(window, "ReceptiePage")->isVisible());

  ASSERT_TRUE(pushImport());
  QTest::keyClick(quickWindow, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(shellItem->property("pushedPages").toInt(), 0);

  ASSERT_TRUE(pushImport());
  // Fetched after this push, as a page from an earlier one may no longer exist.
  auto* importPage = window->findChild<QQuickItem*>(QStringLiteral("ImportPage"));
  QMetaObject::invokeMethod(importPage->findChild<QQuickItem*>(QStringLiteral("backButton")),
                            "clicked");
  EXPECT_EQ(shellItem->property("pushedPages").toInt(), 0);

  // A page chosen elsewhere (the user menu's "Instellingen") shows instead of the pushed one.
  ASSERT_TRUE(pushImport());
  item(window, "userMenuButton")->property("model").value<UserMenuModel*>()->openSettings();
  // The pushed page has to leave when the tab changes, or it would go on covering the page just
  // chosen.
  EXPECT_EQ(shellItem->property("pushedPages").toInt(), 0);
  EXPECT_TRUE(waitUntil([&] { return item(window, "InstellingenPage")->isVisible(); }));
  EXPECT_EQ(shell->index(), 10);
}

TEST_F(ShellOnScreen, EscapeInTheImportPagesDialogClosesOnlyTheDialog) {
  const auto window = shellWindow(1280);
  ASSERT_TRUE(window);
  QQuickItem* shellItem = item(window, "shell");
  shellItem->property("model").value<AppShellModel*>()->switchTab(1);
  QMetaObject::invokeMethod(item(window, "ReceptiePage"), "importRequested");
  auto* importPage = window->findChild<QQuickItem*>(QStringLiteral("ImportPage"));
  ASSERT_TRUE(importPage);
  // The model is read as a plain QObject, which is enough for its loading property. Waiting here
  // keeps the first load from running into the steps below.
  ASSERT_TRUE(waitUntil([&] {
    return !importPage->property("model").value<QObject*>()->property("loading").toBool();
  }));
  auto* dialog = importPage->findChild<QObject*>(QStringLiteral("removeDemoDialog"));
  ASSERT_TRUE(dialog);
  QMetaObject::invokeMethod(importPage->findChild<QQuickItem*>(QStringLiteral("removeDemoButton")),
                            "clicked");
  // "opened" becomes true only once the opening transition has ended, so Escape reaches a dialog
  // that is fully there. For closing, "visible" is the one to watch, as it turns false when the
  // closing transition is over.
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  QTest::keyClick(qobject_cast<QQuickWindow*>(window.get()), Qt::Key_Escape);
  EXPECT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
  // Escape also leaves the import page when no dialog is open. The count of 1 shows that the
  // dialog took the key and did not pass it on.
  EXPECT_EQ(shellItem->property("pushedPages").toInt(), 1);
  EXPECT_EQ(peer.calls("/demoData/removeDemoData"), 0);

  // "Verwijderen" goes on.
  peer.answer("/demoData/removeDemoData", std::int64_t{4});
  QMetaObject::invokeMethod(importPage->findChild<QQuickItem*>(QStringLiteral("removeDemoButton")),
                            "clicked");
  ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
  QMetaObject::invokeMethod(dialog->findChild<QObject*>(QStringLiteral("confirmRemoveDemo")),
                            "clicked");
  auto* message = importPage->findChild<QQuickItem*>(QStringLiteral("demoMessage"));
  // The number in the message is the server's answer: 4 gives "4 demo-boekingen verwijderd."
  EXPECT_TRUE(waitUntil([&] {
    return message->property("text").toString() == QStringLiteral("4 demo-boekingen verwijderd.");
  }));
}

TEST_F(ShellOnScreen, ARunningImportDisablesOnlyItsOwnButton) {
  const auto window = shellWindow(1280);
  ASSERT_TRUE(window);
  item(window, "shell")->property("model").value<AppShellModel*>()->switchTab(1);
  QMetaObject::invokeMethod(item(window, "ReceptiePage"), "importRequested");
  auto* importPage = window->findChild<QQuickItem*>(QStringLiteral("ImportPage"));
  ASSERT_TRUE(importPage);
  auto* model = importPage->property("model").value<imports::ImportPageModel*>();
  ASSERT_TRUE(waitUntil([&] { return !model->loading(); }));
  // Removed with its contents when the test ends, so it is declared here and stays until the
  // import has finished.
  QTemporaryDir dir;
  QFile file(dir.filePath("draaiboek.xlsx"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("PK");
  // Closed before the import reads it, so that the bytes are on disk and not still in the buffer.
  file.close();
  peer.answer("/import/importDraaiboek", ImportResult{.created = 1});
  // Held back, the answer keeps the import running for as long as the buttons are being checked.
  peer.hold("/import/importDraaiboek");
  model->draaiboek()->importFile(QUrl::fromLocalFile(file.fileName()));

  const auto button = [&](const char* name) {
    return importPage->findChild<QQuickItem*>(QString::fromLatin1(name));
  };
  // Checked without waiting: the button has to be disabled as soon as importFile returns, which
  // leaves no moment for a second click.
  EXPECT_FALSE(button("importButton_Draaiboek")->isEnabled());
  EXPECT_EQ(button("importButton_Draaiboek")->property("text").toString(),
            QStringLiteral("Bezig..."));
  EXPECT_TRUE(button("importButton_Keukenlijst")->isEnabled());
  EXPECT_TRUE(button("importButton_Hulpmiddelenlijst")->isEnabled());
  EXPECT_TRUE(button("seedDemoButton")->isEnabled());
  EXPECT_TRUE(button("cleanupButton")->isEnabled());

  peer.release("/import/importDraaiboek");
  ASSERT_TRUE(waitUntil([&] { return button("importButton_Draaiboek")->isEnabled(); }));
  // The summary comes from the answer set above, not from the file: created is 1 and the updated
  // count keeps its default of 0.
  EXPECT_EQ(button("importSummary_Draaiboek")->property("text").toString(),
            QStringLiteral("1 aangemaakt, 0 bijgewerkt."));
}

TEST_F(ShellOnScreen, SignOutBringsBackTheLoginCard) {
  auto window = shellWindow(1280);
  ASSERT_TRUE(window);
  bool loginCardShown = false;
  QObject owner;
  // Takes the place of the login screen, so the test can see that signing out asks for it without
  // having one on screen.
  globals.publishForceShowLoginScreen(&owner, [&] { loginCardShown = true; });
  item(window, "userMenuButton")->property("model").value<UserMenuModel*>()->logout();
  EXPECT_TRUE(waitUntil([&] { return loginCardShown; }));

  // The gate then drops the shell: every page's stream closes and the page switch is withdrawn.
  window.reset();
  EXPECT_TRUE(waitUntil([&] { return peer.watchedLocations().empty(); }));
  EXPECT_FALSE(globals.hasSwitchTabHook());
}

}  // namespace
}  // namespace dzr::shell
