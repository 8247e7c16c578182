// The application's own window (Main.qml) with the real parts: the local identity provider on
// the build's issuer address, the application server, the secure storage, and the browser
// scripted. Sign in through the login card into the shell, choose another location in the user
// menu and see every page follow (also to a location opened after they loaded), change data
// through the server and see the pages reload silently, sign out from the user menu to the
// login card. Any QML warning fails the test.
#include <algorithm>
#include <set>

#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "auth/auth_gate_model.hpp"
#include "auth/token_store.hpp"
#include "auth/zitadel_auth_key_provider.hpp"
#include "auth_test_support.hpp"
#include "dzr/client/client.hpp"
#include "dzr_build_settings.hpp"
#include "live_system.hpp"
#include "location/location_bound_model.hpp"
#include "qml_test.hpp"
#include "shell/app_shell_model.hpp"
#include "shell/user_menu_model.hpp"

namespace dzr::auth::test {
namespace {

/// tools/idp on the port of the build's issuer (the window's gate signs in there), for the life
/// of the object. Empty issuer when it could not start, e.g. while scripts/run holds the port.
class BuildIssuerProvider {
 public:
  BuildIssuerProvider() {
    const QUrl issuer(QString::fromUtf8(app::buildSettings::issuerUrl));
    if (sourceDir().isEmpty() || issuer.host() != QLatin1String("localhost")) {
      error_ = "no local issuer to start (source folder unknown or the build's issuer is remote)";
      return;
    }
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start("node", {sourceDir() + "/tools/idp/server.mjs", "--port",
                            QString::number(issuer.port()), "--keys", keys_.path()});
    QByteArray output;
    app::test::waitUntil(
        [&] {
          output += process_.readAll();
          return output.contains("listening on ") || process_.state() == QProcess::NotRunning;
        },
        15000);
    if (!output.contains("listening on ")) {
      error_ = "the identity provider did not start on " + issuer.toString().toStdString() + ": " +
               output.toStdString();
      return;
    }
    issuer_ = issuer;
  }
  ~BuildIssuerProvider() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
  }
  const QUrl& issuer() const { return issuer_; }
  const std::string& error() const { return error_; }

 private:
  QTemporaryDir keys_;
  QProcess process_;
  QUrl issuer_;
  std::string error_;
};

class ApplicationEndToEnd : public app::test::QmlTest {
 protected:
  /// The window goes before the process-wide values it shows.
  void TearDown() override {
    window.reset();
    globals.reset();
    engine.reset();
    // The window is brought to the front after sign-in; only the offscreen platform of the
    // tests cannot do that, and says so. Every other message fails the test.
    for (const QString& warning : app::test::takeWarnings()) {
      if (warning != QLatin1String("This plugin does not support raise()")) {
        ADD_FAILURE() << "Qt warning: " << warning.toStdString();
      }
    }
    QmlTest::TearDown();
  }

  QQuickItem* item(const char* name) const {
    auto* found = window->findChild<QQuickItem*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
  }
  bool loginCardShown() const { return item("loginLayout")->isVisible(); }
  QObject* shell() const { return item("gateShell")->property("item").value<QObject*>(); }
  /// The view-models of every location-bound page.
  QList<location::LocationBoundModel*> pageModels() const {
    return window->findChildren<location::LocationBoundModel*>();
  }
  /// What each page shows, for a failure's message.
  std::string pagesSeen() const {
    std::string seen;
    for (auto* model : pageModels()) {
      seen += model->subject().toStdString() + ": " + model->locationName().toStdString() +
              (model->loading() ? " (loading)" : "") + "; ";
    }
    return seen;
  }
  bool everyPageAt(const QString& locationName) const {
    const auto models = pageModels();
    return !models.isEmpty() && std::all_of(models.begin(), models.end(), [&](auto* model) {
      return !model->loading() && model->locationName() == locationName;
    });
  }

  std::unique_ptr<app::AppGlobals> globals;
  std::unique_ptr<QObject> window;
};

TEST_F(ApplicationEndToEnd, SignsInFollowsTheChosenLocationAndItsChangesAndSignsOut) {
  const RedirectPortLock port;
  ASSERT_TRUE(port.locked());
  BuildIssuerProvider idp;
  if (idp.issuer().isEmpty()) GTEST_SKIP() << idp.error();
  LocalServer server(idp.issuer());
  if (server.url().isEmpty()) GTEST_SKIP() << server.error().toStdString();
  globals = std::make_unique<app::AppGlobals>();
  globals->setClient(
      std::make_unique<client::Client>(server.url(), std::make_shared<ZitadelAuthKeyProvider>()));
  client::Client& calls = globals->client();

  // The venue has two locations already: Anna, the first user and so superadmin, made them.
  const std::string token = idTokenFor(idp.issuer(), "anna");
  ASSERT_TRUE(await(TokenStore::instance().write(QString::fromStdString(token))).value);
  ASSERT_TRUE(await(calls.auth.loginWithZitadelToken(token)).value);
  ASSERT_TRUE(await(calls.auth.bootstrapSuperadmin()).value);
  const auto utrecht = await(calls.location.create("Utrecht"));
  const auto zeist = await(calls.location.create("Zeist"));
  ASSERT_TRUE(utrecht.value && zeist.value) << utrecht.failure << zeist.failure;
  ASSERT_TRUE(await(TokenStore::instance().remove()).value);
  ScriptedBrowser browser;
  browser.onOpen = [&](const QUrl& url) { browser.signInAtLocalProvider(url, "anna"); };

  window = load(QUrl("qrc:/Dazururare/Main.qml"));
  ASSERT_TRUE(window);
  ASSERT_TRUE(app::test::waitUntil([&] { return loginCardShown(); }, 15000));
  EXPECT_EQ(shell(), nullptr);

  // The login button, as a user presses it.
  ASSERT_TRUE(QMetaObject::invokeMethod(item("loginButton"), "clicked"));
  ASSERT_TRUE(app::test::waitUntil([&] { return shell() != nullptr; }, 30000))
      << window->findChild<AuthGateModel*>()->errorText().toStdString();
  EXPECT_FALSE(loginCardShown());
  EXPECT_FALSE(item("gateBusy")->isVisible());
  ASSERT_TRUE(globals->currentUser());
  EXPECT_EQ(globals->currentUser()->email, "anna.devries@example.com");
  EXPECT_EQ(browser.opened.size(), 1u);

  // Every page the superadmin may use is offered; "Instellingen" is reached through the menu.
  auto* shellModel = window->findChild<shell::AppShellModel*>();
  ASSERT_TRUE(shellModel);
  QStringList offered;
  for (const QVariant& destination : shellModel->railDestinations()) {
    offered << destination.toMap().value("label").toString();
  }
  EXPECT_EQ(offered, QStringList({"Dashboard", "Receptie", "Zalen", "Maaltijd", "Dozenagenda",
                                  "Voorwerpen", "Dagverslag", "Planning", "Boekingen", "Locatie"}));

  // Every page starts at the first location; the user menu offers both, and every page
  // follows the chosen one.
  EXPECT_TRUE(app::test::waitUntil([&] { return everyPageAt("Utrecht"); }, 10000)) << pagesSeen();
  auto* menu = item("userMenuButton")->property("model").value<shell::UserMenuModel*>();
  ASSERT_TRUE(menu);
  QVariantList options;
  QObject::connect(menu, &shell::UserMenuModel::locationsOffered,
                   [&](const QVariantList& offeredOptions) { options = offeredOptions; });
  menu->switchLocation();
  ASSERT_TRUE(app::test::waitUntil([&] { return options.size() == 2; }, 10000));
  const QVariantMap zeistOption = options[1].toMap();
  ASSERT_EQ(zeistOption.value("name"), "Zeist");
  // Each page's silent reload for the choice must be in before the server changes anything,
  // or the change could reach a page through that reload instead of its live stream.
  std::set<location::LocationBoundModel*> reloaded;
  for (auto* model : pageModels()) {
    QObject::connect(model, &location::LocationBoundModel::loaded,
                     [&, model] { reloaded.insert(model); });
  }
  menu->chooseLocation(zeistOption.value("id").toLongLong());
  EXPECT_TRUE(app::test::waitUntil([&] { return everyPageAt("Zeist"); }, 10000)) << pagesSeen();
  EXPECT_TRUE(app::test::waitUntil(
      [&] { return reloaded.size() == static_cast<size_t>(pageModels().size()); }, 10000));

  // A change at the location (its new name) reaches every page through its live stream, and the
  // pages reload without showing their loading face: their list of locations has the new name,
  // and so has the location each page shows (its settings steer what the page shows).
  bool loadingShown = false;
  for (auto* model : pageModels()) {
    QObject::connect(model, &app::PageViewModel::loadingChanged,
                     [&, model] { loadingShown = loadingShown || model->loading(); });
  }
  ASSERT_TRUE(await(calls.location.rename(*zeist.value->id, "Zeist Centrum")).value);
  const auto everyPageListed = [&](const QString& name) {
    const auto models = pageModels();
    return std::all_of(models.begin(), models.end(), [&](auto* model) {
      const QVariantList locations = model->locationsValue();
      return std::any_of(locations.begin(), locations.end(), [&](const QVariant& location) {
        return location.toMap().value("name") == name;
      });
    });
  };
  EXPECT_TRUE(app::test::waitUntil([&] { return everyPageListed("Zeist Centrum"); }, 10000));
  EXPECT_TRUE(app::test::waitUntil([&] { return everyPageAt("Zeist Centrum"); }, 10000))
      << pagesSeen();
  EXPECT_FALSE(loadingShown);

  // A location opened while the pages are shown: the user menu offers it, and every page,
  // which has not seen it yet, follows the choice.
  const auto amersfoort = await(calls.location.create("Amersfoort"));
  ASSERT_TRUE(amersfoort.value) << amersfoort.failure;
  options.clear();
  menu->switchLocation();
  ASSERT_TRUE(app::test::waitUntil([&] { return options.size() == 3; }, 10000));
  menu->chooseLocation(*amersfoort.value->id);
  EXPECT_TRUE(app::test::waitUntil([&] { return everyPageAt("Amersfoort"); }, 10000))
      << pagesSeen();

  // Sign-out from the user menu brings back the login card, with no failure line and nothing
  // stored.
  menu->logout();
  ASSERT_TRUE(app::test::waitUntil([&] { return loginCardShown(); }, 10000));
  EXPECT_EQ(shell(), nullptr);
  EXPECT_FALSE(item("loginError")->isVisible());
  const auto stored = await(TokenStore::instance().read());
  ASSERT_TRUE(stored.value);
  EXPECT_FALSE(stored.value->has_value());
}

}  // namespace
}  // namespace dzr::auth::test
