// The auth gate on screen: its three faces, the login layouts on either side of 560, the login
// card, the help dialog and the theme-mode button. Any QML warning fails the test.
#include <QColor>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "auth/token_store.hpp"
#include "auth/zitadel_auth_key_provider.hpp"
#include "auth_test_support.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"

namespace dzr::auth::test {
namespace {

// Fixture for the gate in a real QML window. Parts are found by objectName and checked through
// their properties, and faces that change asynchronously are waited for rather than read at once.
class GateOnScreen : public app::test::QmlTest {
 protected:
  // TokenStore::instance() is shared by the tests, so a token left by an earlier one would send
  // the gate towards the shell instead of the login card.
  void SetUp() override {
    QmlTest::SetUp();
    ASSERT_TRUE(await(TokenStore::instance().remove()).value);
  }

  /// A window of the given width with the gate, once the gate shows its login layout.
  std::unique_ptr<QObject> gateWindow(int width) {
    auto window = create(QByteArray(R"(
      import QtQuick
      import QtQuick.Window
      import Dazururare
      Window {
        width: )") + QByteArray::number(width) +
                         R"(
        height: 800
        visible: true
        AuthGate { objectName: "gate"; anchors.fill: parent }
      })");
    // A null window is returned as it is, so each caller asserts on it before looking up items.
    if (window) {
      // The gate shows its busy face until it has looked for a stored token. Without this wait the
      // caller would measure a login layout that is not on screen yet.
      EXPECT_TRUE(app::test::waitUntil([&] { return item(window, "loginLayout")->isVisible(); }));
    }
    return window;
  }

  // Searches the whole tree below root, but not root itself. Taking the root as a parameter lets
  // the same lookup serve a gate window and a login card created on its own.
  static QQuickItem* item(const std::unique_ptr<QObject>& root, const char* name) {
    auto* found = root->findChild<QQuickItem*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
  }
};

TEST_F(GateOnScreen, ShowsBusyThenTheShellThenTheLoginCard) {
  ServerPeer server;
  server.answer("/auth/loginWithZitadelToken",
                AppUser{.id = 1, .name = "Anna", .email = "a@example.com"});
  server.answerNothing("/auth/bootstrapSuperadmin");
  // Failing to load the rights must not keep a signed-in user out: the shell is still expected
  // below.
  server.fail("/auth/myAccess", 500);
  // Declared before the window, so the window and its gate are destroyed while the globals and the
  // server still exist.
  app::AppGlobals globals;
  globals.setClient(
      std::make_unique<client::Client>(server.url(), std::make_shared<ZitadelAuthKeyProvider>()));
  // Stored before the window is created, because the gate looks for a token as it starts.
  ASSERT_TRUE(await(TokenStore::instance().write("stored.id.token")).value);

  const auto window = create(R"(
    import QtQuick
    import QtQuick.Window
    import Dazururare
    Window {
      width: 800; height: 600; visible: true
      AuthGate { anchors.fill: parent; shell: Component { Item { objectName: "theShell" } } }
    })");
  ASSERT_TRUE(window);
  // Read without waiting: the busy face must be there from the start, before the server's answers
  // are in.
  EXPECT_TRUE(item(window, "gateBusy")->isVisible());
  EXPECT_FALSE(item(window, "loginLayout")->isVisible());

  QQuickItem* shell = item(window, "gateShell");
  // The `item` property is null while no shell is instantiated, so this tells whether the shell
  // exists, not merely whether it is visible.
  const auto shellShown = [&] { return shell->property("item").value<QObject*>() != nullptr; };
  ASSERT_TRUE(app::test::waitUntil(shellShown));
  EXPECT_FALSE(item(window, "gateBusy")->isVisible());
  EXPECT_FALSE(item(window, "loginLayout")->isVisible());

  ASSERT_TRUE(globals.forceShowLoginScreen());  // what sign-out does
  EXPECT_TRUE(app::test::waitUntil([&] { return !shellShown(); }));
  EXPECT_TRUE(item(window, "loginLayout")->isVisible());
  EXPECT_FALSE(item(window, "loginError")->isVisible());
}

TEST_F(GateOnScreen, LoginLayoutIsWideFrom560) {
  // The alignment −0.55 puts (1 − 0.55) / 2 = 0.225 of the free width left of the card. At 1000
  // that is 510 × 0.225 + 20 = 134.75, at 560 it is 70 × 0.225 + 20 = 35.75. The narrow card at
  // 559 starts at 54.5. The wide watermark reaches 40 beyond the right edge.
  const struct {
    int width;
    double watermarkHeight, watermarkOpacity, watermarkRight, watermarkBottom;
    double cardX;
  } cases[] = {
      // Wide: the card left of centre (alignment −0.55) with 20 around it.
      {1000, 420, 0.5, 1040, -1, 20 + (1000 - 450 - 40) * 0.225},
      {560, 420, 0.5, 600, -1, 20 + (560 - 450 - 40) * 0.225},
      // Narrow: the card centred, the watermark 20 beyond the right and bottom edges.
      {559, 200, 0.75, 579, 820, (559 - 450) / 2.0},
      {400, 200, 0.75, 420, 820, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const auto window = gateWindow(c.width);
    ASSERT_TRUE(window);
    QQuickItem* watermark = item(window, "watermark");
    QQuickItem* card = item(window, "loginCard");
    EXPECT_EQ(watermark->height(), c.watermarkHeight);
    EXPECT_DOUBLE_EQ(watermark->opacity(), c.watermarkOpacity);
    EXPECT_DOUBLE_EQ(watermark->x() + watermark->width(), c.watermarkRight);
    // The wide cases carry −1, which means the bottom edge is not checked.
    if (c.watermarkBottom > 0) {
      EXPECT_DOUBLE_EQ(watermark->y() + watermark->height(), c.watermarkBottom);
    }
    EXPECT_DOUBLE_EQ(card->x(), c.cardX);
    // The card keeps 20 free on both sides once the window is too narrow for 450: at 400 it is 360
    // wide.
    EXPECT_EQ(card->width(), std::min(450, c.width - 40));
    if (c.width >= 560) {
      EXPECT_NEAR(card->y() + card->height() / 2, 400, 1);  // vertically centred
    } else {
      // The narrow layout keeps 180 free at the bottom, so the card's centre is at 310 instead of
      // 400.
      EXPECT_NEAR(card->y() + card->height() / 2, (800 - 180) / 2, 1);  // above the free band
    }
    QQuickItem* themeButton = item(window, "themeModeButton");
    EXPECT_EQ(themeButton->y(), 12);
    EXPECT_EQ(themeButton->x() + themeButton->width(), c.width - 12);
  }
}

TEST_F(GateOnScreen, LoginCardHelpAndNoErrorLineAtFirst) {
  const auto window = gateWindow(1000);
  ASSERT_TRUE(window);
  EXPECT_FALSE(item(window, "gateBusy")->isVisible());
  EXPECT_FALSE(item(window, "loginError")->isVisible());
  EXPECT_EQ(item(window, "loginButton")->property("text"), "Inloggen met dazuRurare-account");
  EXPECT_EQ(item(window, "loginButton")->width(), item(window, "helpButton")->width());

  QObject* dialog = window->findChild<QObject*>("loginHelpDialog");
  ASSERT_TRUE(dialog);
  // Emitting the signal runs the button's handler without simulating a mouse.
  QMetaObject::invokeMethod(item(window, "helpButton"), "clicked");
  // `opened` turns true only when the enter transition is done. Closing is awaited on `visible`,
  // which stays true until the exit transition has ended.
  ASSERT_TRUE(app::test::waitUntil([&] { return dialog->property("opened").toBool(); }));
  EXPECT_EQ(dialog->property("title"), "Problemen met inloggen");
  QMetaObject::invokeMethod(window->findChild<QObject*>("helpCloseButton"), "clicked");
  EXPECT_TRUE(app::test::waitUntil([&] { return !dialog->property("visible").toBool(); }));

  // The failure line, in the danger red, only with a failure.
  const auto card = create(R"(
    import Dazururare
    LoginCard { width: 450; errorText: "Inloggen mislukt: Geen toegang" })");
  // The card is made without a gate, so errorText can be set directly and no sign-in has to fail
  // first.
  ASSERT_TRUE(card);
  QQuickItem* error = item(card, "loginError");
  EXPECT_TRUE(error->isVisible());
  EXPECT_EQ(error->property("text").toString(), "Inloggen mislukt: Geen toegang");
  EXPECT_EQ(error->property("color").value<QColor>(), QColor(0xB2, 0x3B, 0x3B));
}

TEST_F(GateOnScreen, ThemeButtonFollowsAndSetsTheMode) {
  const auto window = gateWindow(1000);
  ASSERT_TRUE(window);
  QQuickItem* button = item(window, "themeModeButton");
  // Asks the engine for the singleton instance that its QML uses, so the mode read below is the
  // one the menu items set.
  QObject* theme =
      engine->singletonInstance<QObject*>(qmlTypeId("Dazururare.Controls", 1, 0, "Theme"));
  ASSERT_TRUE(theme);
  const struct {
    const char* menuItem;
    const char* mode;
    const char* toolTip;
    const char* icon;
    const char* wordmark;  // the brand teal is unreadable on the dark card
  } cases[] = {
      {"themeModeDark", "dark", "Weergave: Donker", "dark_mode", "brand_wordmark_white.svg"},
      {"themeModeLight", "light", "Weergave: Licht", "light_mode", "brand_wordmark.svg"},
      {"themeModeSystem", "system", "Weergave: Systeem", "brightness_auto", nullptr},  // and back
  };
  // The cases share one window, and each starts from the mode the previous one left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menuItem);
    QObject* menuItem = window->findChild<QObject*>(c.menuItem);
    ASSERT_TRUE(menuItem);
    // The menu item is triggered directly, so the menu need not be open.
    ASSERT_TRUE(QMetaObject::invokeMethod(menuItem, "triggered"));
    EXPECT_EQ(theme->property("mode").toString(), c.mode);
    EXPECT_EQ(button->property("toolTip").toString(), c.toolTip);
    EXPECT_EQ(button->property("iconName").toString(), c.icon);
    // No wordmark is expected for the system mode, where the colours depend on the machine. The
    // suffix check tells the other two apart, as "brand_wordmark_white.svg" does not end with
    // "brand_wordmark.svg".
    if (c.wordmark) {
      EXPECT_TRUE(item(window, "wordmark")->property("source").toString().endsWith(c.wordmark));
    }
  }
}

}  // namespace
}  // namespace dzr::auth::test
