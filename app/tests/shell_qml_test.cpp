// The shell on screen against a server stand-in: every page created at once and loading its
// location, rail or bar by width, the user menu switching every page's location and opening the
// settings, signing out. Any QML warning fails the test.
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "dzr/client/client.hpp"
#include "location/location_bound_model.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"
#include "shell/app_shell_model.hpp"
#include "shell/user_menu_model.hpp"

namespace dzr::shell {
namespace {

using app::test::waitUntil;

// The object names of the pages bound to a location. The tests also use the count: one open stream
// and one location list request is expected per page, so a new page of this kind belongs here.
const std::vector<QString> kLocationPages{"DashboardPage",  "ReceptiePage",    "ZalenPage",
                                          "LunchDinerPage", "DozenagendaPage", "VoorwerpenPage",
                                          "DagverslagPage", "PlanningPage",    "BookingsPage"};

class ShellOnScreen : public app::test::QmlTest {
 protected:
  // The pages start loading as soon as the shell is created, so the peer's answers, the client,
  // the user and the access must all be in place before a test calls shellWindow.
  void SetUp() override {
    QmlTest::SetUp();
    peer.locations({{1, QStringLiteral("Zeist")}, {2, QStringLiteral("Ede")}});
    peer.quietDay();
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    globals.setCurrentUser(AppUser{.name = "Anna de Vries", .email = "anna@example.com"});
    // These rights offer five pages (0, 1, 2, 7, 8), which gives the wide test its five rail
    // destinations and the narrow one its "Meer" place.
    globals.setCurrentAccess(MyAccess{
        .locationPermissions = {{.locationId = 1, .permissions = {"receptie", "zaalzet"}}}});
  }

  /// A window of this width with the shell, once every location-bound page has loaded.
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
      // The peer reports one watched location per open stream, so nine entries mean that every
      // page has got its location. EXPECT is used because ASSERT does not compile in a function
      // that returns a value.
      EXPECT_TRUE(
          waitUntil([&] { return peer.watchedLocations().size() == kLocationPages.size(); }));
    }
    return window;
  }

  // A missing item is reported here by name, so a failure tells which lookup went wrong.
  static QQuickItem* item(const std::unique_ptr<QObject>& root, const QString& name) {
    auto* found = root->findChild<QQuickItem*>(name);
    EXPECT_TRUE(found) << name.toStdString();
    return found;
  }
  static location::LocationBoundModel* pageModel(const std::unique_ptr<QObject>& root,
                                                 const QString& page) {
    return item(root, page)->property("model").value<location::LocationBoundModel*>();
  }

  // Declared before the globals, so it is destroyed after them: the server outlasts the client
  // that talks to it.
  app::test::ServerPeer peer;
  app::AppGlobals globals;
};

TEST_F(ShellOnScreen, WideShowsTheRailAndEveryPageLoadsAtOnce) {
  const auto window = shellWindow(900);
  ASSERT_TRUE(window);
  EXPECT_TRUE(item(window, "navigationRail")->isVisible());
  EXPECT_FALSE(item(window, "navigationBar")->isVisible());
  auto* shell = item(window, "shell")->property("model").value<AppShellModel*>();
  EXPECT_EQ(shell->railDestinations().size(), 5);

  // Pages the user is not offered, such as DozenagendaPage, are checked as well: the shell creates
  // and loads them all, whatever the rights. Location 1 is the first in the peer's list.
  for (const QString& page : kLocationPages) {
    auto* model = pageModel(window, page);
    ASSERT_TRUE(model) << page.toStdString();
    EXPECT_EQ(model->locationIdValue().toLongLong(), 1) << page.toStdString();
  }
  EXPECT_TRUE(item(window, "LocatiePage"));
  EXPECT_TRUE(item(window, "InstellingenPage"));
  EXPECT_TRUE(item(window, "DashboardPage")->isVisible());
  // Created but not on screen: a page that is not the current one stays alive and hidden.
  EXPECT_FALSE(item(window, "ZalenPage")->isVisible());
  // Two locations: chips head the page.
  EXPECT_TRUE(item(window, "DashboardPage")
                  ->findChild<QQuickItem*>(QStringLiteral("locationChips"))
                  ->isVisible());
}

TEST_F(ShellOnScreen, NarrowShowsTheBarWithMeer) {
  const auto window = shellWindow(899);
  ASSERT_TRUE(window);
  EXPECT_FALSE(item(window, "navigationRail")->isVisible());
  EXPECT_TRUE(item(window, "navigationBar")->isVisible());
  auto* shell = item(window, "shell")->property("model").value<AppShellModel*>();
  // Position 4 is the "Meer" place, since five pages are offered and four have a fixed place.
  shell->activateBar(4);
  auto* sheet = window->findChild<QObject*>(QStringLiteral("moreSheet"));
  ASSERT_TRUE(sheet);
  // The sheet opens through a signal from the model to the QML, so its visibility is waited for.
  EXPECT_TRUE(waitUntil([&] { return sheet->property("visible").toBool(); }));
}

TEST_F(ShellOnScreen, UserMenuMovesEveryPageAndTheirStreamsToTheChosenLocation) {
  const auto window = shellWindow(1280);
  ASSERT_TRUE(window);
  auto* button = item(window, "userMenuButton");
  auto* menu = button->property("model").value<UserMenuModel*>();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->userInitials(), QStringLiteral("AV"));

  QVariantList offered;
  // Connected before switchLocation is called, so the offer cannot be missed. The options are
  // copied because the dialog receives them by the same signal.
  QObject::connect(menu, &UserMenuModel::locationsOffered,
                   [&](const QVariantList& options) { offered = options; });
  menu->switchLocation();
  auto* dialog = window->findChild<QObject*>(QStringLiteral("locationDialog"));
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(waitUntil([&] { return dialog->property("visible").toBool(); }));
  ASSERT_EQ(offered.size(), 2);
  // The location now in use, 1, is the one ticked.
  EXPECT_TRUE(offered[0].toMap()[QStringLiteral("checked")].toBool());
  EXPECT_FALSE(offered[1].toMap()[QStringLiteral("checked")].toBool());

  QMetaObject::invokeMethod(dialog, "close");
  // Emits the dialog's own signal as a choice of location 2 would. The argument is wrapped in a
  // QVariant because that is the type of an untyped QML signal parameter, and invokeMethod matches
  // by type.
  QMetaObject::invokeMethod(dialog, "chosen", Q_ARG(QVariant, QVariant::fromValue<qint64>(2)));
  ASSERT_TRUE(waitUntil([&] {
    const auto watched = peer.watchedLocations();
    // Nine entries that are all 2: this fails while a page still watches location 1, while a
    // stream is missing and when an old stream stays open beside the new one.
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
  // The count is taken relative to the calls made before, since loading and switching have already
  // asked for the list. One change must cost exactly one request per page, so nine more.
  EXPECT_TRUE(waitUntil(
      [&] { return peer.calls("/location/list") == lists + int(kLocationPages.size()); }));
}

// Page 10 is not among the offered pages, so the rail has no position for it and must show -1 and
// not keep its last selection.
TEST_F(ShellOnScreen, SettingsFromTheMenuShowsPageTenWithNoRailSelection) {
  const auto window = shellWindow(1280);
  ASSERT_TRUE(window);
  auto* menu = item(window, "userMenuButton")->property("model").value<UserMenuModel*>();
  auto* shell = item(window, "shell")->property("model").value<AppShellModel*>();
  menu->openSettings();
  EXPECT_EQ(shell->index(), 10);
  EXPECT_EQ(item(window, "navigationRail")->property("currentIndex").toInt(), -1);
  EXPECT_TRUE(waitUntil([&] { return item(window, "InstellingenPage")->isVisible(); }));
}

TEST_F(ShellOnScreen, FailedLocationListOpensNoDialog) {
  const auto window = shellWindow(1280);
  ASSERT_TRUE(window);
  // Set after the window has loaded, so the pages are fine and it is the menu's own request that
  // fails.
  peer.fail("/location/list", 500);
  auto* menu = item(window, "userMenuButton")->property("model").value<UserMenuModel*>();
  const int lists = peer.calls("/location/list");
  menu->switchLocation();
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/location/list") == lists + 1; }));
  // The condition never holds, so this just waits out its limit of 100, giving a dialog time to
  // appear before the check that none did.
  app::test::waitUntil([] { return false; }, 100);
  EXPECT_FALSE(
      window->findChild<QObject*>(QStringLiteral("locationDialog"))->property("visible").toBool());
}

TEST_F(ShellOnScreen, PagesShowTheirErrorFaceAndTheirEmptyState) {
  // Set before the shell exists, so the very first load fails. shellWindow cannot be used here, as
  // it waits for streams that need a location first.
  peer.fail("/location/list", 500);
  auto window = create(R"(
    import QtQuick
    import QtQuick.Window
    import Dazururare
    Window { width: 1280; height: 700; visible: true; AppShell { anchors.fill: parent } })");
  ASSERT_TRUE(window);
  // Zalen must be the page on screen: an item inside a hidden page reports itself as not visible,
  // and the checks on the error face would fail.
  globals.switchTab(2);
  QQuickItem* zalen = item(window, "ZalenPage");
  auto* errorText = zalen->findChild<QQuickItem*>(QStringLiteral("pageErrorText"));
  ASSERT_TRUE(errorText);
  // The request runs in the background, and the text stays empty until its failure has come in.
  ASSERT_TRUE(waitUntil([&] { return !errorText->property("text").toString().isEmpty(); }));
  EXPECT_EQ(
      errorText->property("text").toString(),
      QStringLiteral(
          "Kan Zalen niet laden:\nEr ging iets mis aan onze kant. Probeer het opnieuw, en als "
          "dit blijft gebeuren, laat het weten."));
  EXPECT_TRUE(zalen->findChild<QQuickItem*>(QStringLiteral("pageError"))->isVisible());
  EXPECT_FALSE(zalen->findChild<QQuickItem*>(QStringLiteral("pageContent"))->isVisible());

  // "Opnieuw proberen" once the server answers: no locations at all, on screen.
  peer.locations({});
  auto* model = pageModel(window, "ZalenPage");
  model->reload();
  // An empty list is a successful answer, not an error: the page must end up in its own state for
  // it.
  ASSERT_TRUE(waitUntil([&] { return model->noLocations(); }));
  auto* empty = zalen->findChild<QQuickItem*>(QStringLiteral("noLocations"));
  EXPECT_EQ(empty->property("title").toString(), QStringLiteral("Nog geen locaties aangemaakt"));
  EXPECT_EQ(empty->property("subtitle").toString(),
            QStringLiteral("Maak een locatie aan via Instellingen om Zalen te gebruiken."));
  // The successful reload has to clear the earlier failure text, or both faces would have
  // something to show.
  EXPECT_EQ(model->errorText(), QString());
}

TEST_F(ShellOnScreen, SignOutBringsBackTheLoginCard) {
  auto window = shellWindow(1280);
  ASSERT_TRUE(window);
  bool loginCardShown = false;
  // Stands in for the login gate as the owner of the hook published on the next line.
  QObject owner;
  globals.publishForceShowLoginScreen(&owner, [&] { loginCardShown = true; });
  item(window, "userMenuButton")->property("model").value<UserMenuModel*>()->logout();
  EXPECT_TRUE(waitUntil([&] { return loginCardShown; }));

  // The gate then drops the shell: every page's stream closes and the page switch is withdrawn.
  window.reset();
  // Destroying the window closes the streams on the client's side; the peer notices a moment
  // later, hence the wait.
  EXPECT_TRUE(waitUntil([&] { return peer.watchedLocations().empty(); }));
  EXPECT_FALSE(globals.hasSwitchTabHook());
}

}  // namespace
}  // namespace dzr::shell
