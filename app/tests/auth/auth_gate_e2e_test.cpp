// The gate with the real parts: the local identity provider, the application server and the
// secure storage, the browser scripted. Sign in, restart with the stored token, sign out.
#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "auth/auth_gate_model.hpp"
#include "auth/permissions.hpp"
#include "auth/token_store.hpp"
#include "auth/zitadel_auth_key_provider.hpp"
#include "auth_test_support.hpp"
#include "dzr/client/client.hpp"

namespace dzr::auth::test {
namespace {

using Face = AuthGateModel::Face;

TEST(GateWithRealParts, SignsInResumesAndSignsOut) {
  LocalIdentityProvider idp;
  if (idp.issuer().isEmpty()) GTEST_SKIP() << idp.error().toStdString();
  const RedirectPortLock port;
  ASSERT_TRUE(port.locked());
  LocalServer server(idp.issuer());
  if (server.url().isEmpty()) GTEST_SKIP() << server.error().toStdString();
  ASSERT_TRUE(await(TokenStore::instance().remove()).value);

  app::AppGlobals globals;
  globals.setClient(
      std::make_unique<client::Client>(server.url(), std::make_shared<ZitadelAuthKeyProvider>()));
  ScriptedBrowser browser;
  QString account = "anna";
  browser.onOpen = [&](const QUrl& url) { browser.signInAtLocalProvider(url, account); };
  const auto startGate = [&] {
    auto gate = std::make_unique<AuthGateModel>(std::make_unique<ZitadelAuthService>(
        SignInSettings{.issuer = idp.issuer(),
                       .clientId = "dazururare-desktop",
                       .redirectUri = QUrl("http://localhost:51239/callback")}));
    gate->start();
    EXPECT_TRUE(app::test::waitUntil([&] { return !gate->busy(); }, 15000));
    return gate;
  };
  const auto signIn = [&](AuthGateModel& gate) {
    gate.login();
    EXPECT_TRUE(app::test::waitUntil([&] { return !gate.busy(); }, 30000));
  };

  // The first user to sign in becomes superadmin.
  auto gate = startGate();
  ASSERT_EQ(gate->face(), Face::loginCard);
  signIn(*gate);
  ASSERT_EQ(gate->face(), Face::shell) << gate->errorText().toStdString();
  EXPECT_EQ(globals.currentUser()->email, "anna.devries@example.com");
  EXPECT_TRUE(hasPermissionAnywhere("import"));
  EXPECT_TRUE(hasAnyPermissionAnywhere());

  // A restart resumes with the stored token, without the browser.
  gate = startGate();
  EXPECT_EQ(gate->face(), Face::shell);
  EXPECT_EQ(browser.opened.size(), 1u);

  // Sign out, and the next start shows the login card. The provider's own session is left
  // alone: the same browser signs in as the same user again.
  ASSERT_TRUE(await(gate->authService().logout()).value);
  EXPECT_EQ(gate->face(), Face::loginCard);
  gate = startGate();
  EXPECT_EQ(gate->face(), Face::loginCard);
  account = "bram";
  signIn(*gate);
  ASSERT_EQ(gate->face(), Face::shell) << gate->errorText().toStdString();
  EXPECT_EQ(globals.currentUser()->name, "Anna de Vries");

  // Another browser profile: a user without rights yet still gets the shell.
  ASSERT_TRUE(await(gate->authService().logout()).value);
  browser.clearCookies();
  signIn(*gate);
  ASSERT_EQ(gate->face(), Face::shell) << gate->errorText().toStdString();
  EXPECT_EQ(globals.currentUser()->name, "Bram Jansen");
  EXPECT_FALSE(hasAnyPermissionAnywhere());
  EXPECT_FALSE(hasPermissionAnywhere("receptie"));
}

}  // namespace
}  // namespace dzr::auth::test
