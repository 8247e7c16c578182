// The auth gate's rules: resuming with a stored token, the interactive sign-in, what the server
// may refuse, sign-out from the shell, and the coarse permission checks.
#include <QUrlQuery>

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
using Answer = ServerPeer::Answer;

// Canned answers that the case tables below combine for the login, bootstrap and rights calls.
const Answer kUser =
    answerOf(AppUser{.id = 7, .name = "Anna de Vries", .email = "anna@example.com"});
const Answer kOk{200, "null"};
const Answer kSuperadmin = answerOf(MyAccess{.superadmin = true});
const Answer kUnauthorized{401, ""};
const Answer kForbidden{403, ""};
const Answer kBroken{500, ""};
// A refusal with a message meant for the user. The gate shows that text after an interactive
// sign-in, while a bare status such as kBroken gives the generic line.
Answer appException(const char* message) {
  return refusal(message);
}

// Fixture for the gate's model without QML. One local peer plays the identity provider, another
// the application server, and the scripted browser connects the sign-in to them. Tests choose the
// server's answers first and then start a gate.
class Gate : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(await(TokenStore::instance().remove()).value);
    // The discovery document sends both the authorization and the token endpoint back to this same
    // peer, so the whole sign-in stays local.
    provider.route("/.well-known/openid-configuration",
                   {200, R"({"authorization_endpoint":")" + provider.url().toEncoded() +
                             R"(/auth","token_endpoint":")" + provider.url().toEncoded() +
                             R"(/token","scopes_supported":["openid","profile","email"]})"});
    // Differs from the "stored.id.token" that tests write themselves, so an assertion can tell a
    // fresh sign-in from a resumed one.
    provider.route("/token", {200, R"({"id_token":"new.id.token"})"});
    globals.setClient(
        std::make_unique<client::Client>(server.url(), std::make_shared<ZitadelAuthKeyProvider>()));
  }

  // Called again for each case, before its gate starts, to replace the previous case's answers.
  void serverAnswers(const Answer& login, const Answer& bootstrap, const Answer& access) {
    server.route("/auth/loginWithZitadelToken", login);
    server.route("/auth/bootstrapSuperadmin", bootstrap);
    server.route("/auth/myAccess", access);
  }

  // Returns a gate that has settled on the shell or the login card. start() must show the busy
  // face at once, even with nothing stored, because the token is read asynchronously.
  std::unique_ptr<AuthGateModel> startedGate() {
    auto gate = std::make_unique<AuthGateModel>(std::make_unique<ZitadelAuthService>(SignInSettings{
        .issuer = provider.url(),
        .clientId = "dazururare-desktop",
        .redirectUri = QUrl(QStringLiteral("http://localhost:%1/callback").arg(freePort()))}));
    gate->start();
    EXPECT_EQ(gate->face(), Face::busy);
    EXPECT_TRUE(app::test::waitUntil([&] { return gate->face() != Face::busy; }, 10000));
    return gate;
  }

  // The read yields an optional inside an optional: the outer one is the call's result, the inner
  // one is empty when no token is stored.
  std::optional<QString> storedToken() { return *await(TokenStore::instance().read()).value; }

  app::AppGlobals globals;
  ServerPeer server;
  ServerPeer provider;
  ScriptedBrowser browser;
};

TEST_F(Gate, ResumesWithTheStoredTokenOrSignsOutQuietly) {
  // Only the login answer decides about the token. A 401 or a refusal there removes it and leads
  // to the login card, while a failing bootstrap or rights call still gives the shell and keeps
  // the token.
  const struct {
    const char* name;
    std::optional<QString> token;
    Answer login, bootstrap, access;
    Face face;
    bool tokenKept;
    bool hasAccess;
  } cases[] = {
      {"nothing stored", std::nullopt, kUser, kOk, kSuperadmin, Face::loginCard, false, false},
      {"accepted", "stored.id.token", kUser, kOk, kSuperadmin, Face::shell, true, true},
      {"bootstrap refused", "stored.id.token", kUser, kForbidden, kSuperadmin, Face::shell, true,
       true},
      {"rights not loaded", "stored.id.token", kUser, kOk, kBroken, Face::shell, true, false},
      {"token expired", "stored.id.token", kUnauthorized, kOk, kSuperadmin, Face::loginCard, false,
       false},
      {"user refused", "stored.id.token", appException("Account geblokkeerd"), kOk, kSuperadmin,
       Face::loginCard, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(await(TokenStore::instance().remove()).value);
    if (c.token) {
      ASSERT_TRUE(await(TokenStore::instance().write(*c.token)).value);
    }
    // The globals outlive each case. Without this, "rights not loaded" would still see the
    // superadmin rights of the case before it.
    globals.setCurrentAccess(std::nullopt);
    serverAnswers(c.login, c.bootstrap, c.access);
    // The peer's request list grows over all cases, so only the difference counts.
    const int callsBefore = static_cast<int>(server.requests().size());

    const auto gate = startedGate();
    EXPECT_EQ(gate->face(), c.face);
    EXPECT_EQ(gate->errorText(), "");  // a rejected stored token is not an error to show
    EXPECT_EQ(storedToken(), c.tokenKept ? c.token : std::nullopt);
    EXPECT_EQ(globals.currentAccess().has_value(), c.hasAccess);
    if (!c.token) {
      EXPECT_EQ(static_cast<int>(server.requests().size()), callsBefore);  // nothing to check
    }
    if (c.face == Face::shell) {
      EXPECT_EQ(gate->user()->name, "Anna de Vries");
      EXPECT_EQ(globals.currentUser()->email, "anna@example.com");
      // The last call of the resume has no parameters. Its header shows that the key provider
      // handed the stored token to the client.
      EXPECT_EQ(QByteArray(server.requests().back().body), "{}");
      EXPECT_EQ(server.requests().back().header("authorization"), "Bearer stored.id.token");
    }
  }
}

TEST_F(Gate, TheLoginButtonSignsInOrShowsWhyNot) {
  // Plays the provider's page: it goes straight back to the redirect address with a code and the
  // state it was given. An added "x" makes the state differ, which the gate has to reject.
  const auto withState = [this](bool sameState) {
    browser.onOpen = [this, sameState](const QUrl& url) {
      const QUrlQuery query(url);
      // The redirect address is percent-encoded inside the query and must be decoded before it can
      // be used as a URL.
      QUrl back(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
      back.setQuery("code=c&state=" + query.queryItemValue("state") + (sameState ? "" : "x"));
      browser.get(back);
    };
  };
  // Expected when the failure brings no text for the user: an altered state or a 500 from the
  // server.
  const QString generic =
      "Inloggen mislukt: Er ging iets mis aan onze kant. Probeer het opnieuw, en als dit blijft "
      "gebeuren, laat het weten.";
  // An altered state ends the sign-in before a token is stored. When the server refuses or breaks
  // afterwards, the new token is already stored and stays, unlike a refused token on resume.
  const struct {
    const char* name;
    bool sameState;
    Answer login;
    Face face;
    QString error;
    std::optional<QString> stored;
  } cases[] = {
      {"signed in", true, kUser, Face::shell, "", "new.id.token"},
      {"state altered", false, kUser, Face::loginCard, generic, std::nullopt},
      {"server refuses", true, appException("Je account is niet actief"), Face::loginCard,
       "Inloggen mislukt: Je account is niet actief", "new.id.token"},
      {"server down", true, kBroken, Face::loginCard, generic, "new.id.token"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(await(TokenStore::instance().remove()).value);
    serverAnswers(c.login, kOk, kSuperadmin);
    withState(c.sameState);
    const auto gate = startedGate();
    ASSERT_EQ(gate->face(), Face::loginCard);

    gate->login();
    // Busy is set within login() itself, so the second call below already finds it.
    EXPECT_EQ(gate->face(), Face::busy);
    gate->login();  // ignored while busy: one sign-in at a time
    ASSERT_TRUE(app::test::waitUntil([&] { return gate->face() != Face::busy; }, 10000));
    EXPECT_EQ(gate->face(), c.face);
    EXPECT_EQ(gate->errorText(), c.error);
    EXPECT_EQ(storedToken(), c.stored);
  }
  // Four cases, four opened pages: the repeated login() of each case opened none, and neither did
  // starting the gates.
  EXPECT_EQ(browser.opened.size(), std::size(cases));
}

TEST_F(Gate, SigningOutReturnsToTheLoginCardAndKeepsTheLastUser) {
  ASSERT_TRUE(await(TokenStore::instance().write("stored.id.token")).value);
  serverAnswers(kUser, kOk, kSuperadmin);
  auto gate = startedGate();
  ASSERT_EQ(gate->face(), Face::shell);

  ASSERT_TRUE(await(gate->authService().logout()).value);
  // Checked without waiting: the gate has already changed its face when the logout call answers.
  EXPECT_EQ(gate->face(), Face::loginCard);
  EXPECT_EQ(gate->errorText(), "");
  EXPECT_EQ(storedToken(), std::nullopt);
  EXPECT_TRUE(globals.currentUser().has_value());  // the next sign-in overwrites them
  EXPECT_TRUE(globals.currentAccess().has_value());

  // A gate that goes leaves a newer gate's action in place.
  auto newer = std::make_unique<AuthGateModel>();
  // Constructing the newer gate was enough to register its action, without start(). The older gate
  // goes afterwards and must not clear what it no longer owns.
  gate.reset();
  // Returns whether a gate's action was there to run: true while the newer gate lives, false once
  // it is gone too.
  EXPECT_TRUE(globals.forceShowLoginScreen());
  newer.reset();
  EXPECT_FALSE(globals.forceShowLoginScreen());
}

TEST(Permissions, AnyLocationCountsAndSuperadminHoldsEverything) {
  // Builds the rights from the superadmin flag, the keys that hold at every location, and the keys
  // per location.
  const auto access = [](bool superadmin, std::vector<std::string> cross,
                         std::vector<LocationPermissionSet> perLocation) {
    return std::optional<MyAccess>(MyAccess{superadmin, std::move(cross), std::move(perLocation)});
  };
  // The "receptie" key of the second-location case is in the second set, so a check that stops at
  // the first location would miss it. A location with an empty set does not count as a permission.
  const struct {
    const char* name;
    std::optional<MyAccess> access;
    bool receptie, import, any;
  } cases[] = {
      {"no access loaded", std::nullopt, false, false, false},
      {"superadmin without keys", access(true, {}, {}), true, true, true},
      {"cross-location key", access(false, {"receptie"}, {}), true, false, true},
      {"key at a second location",
       access(false, {}, {{1, {"zaalzet"}}, {2, {"import", "receptie"}}}), true, true, true},
      {"only an empty location set", access(false, {}, {{1, {}}}), false, false, false},
      {"nothing at all", access(false, {}, {}), false, false, false},
      {"other keys only", access(false, {"dagverslag"}, {{3, {"planning"}}}), false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This overload takes the rights as an argument and so needs no globals.
    EXPECT_EQ(hasPermissionAnywhere(c.access, "receptie"), c.receptie);
    EXPECT_EQ(hasPermissionAnywhere(c.access, "import"), c.import);
    EXPECT_EQ(hasAnyPermissionAnywhere(c.access), c.any);
  }

  // The helpers without an argument read the process's current access.
  app::AppGlobals globals;
  Permissions forQml;
  int changes = 0;
  // Permissions is the object QML uses, and its signal tells when answers may have changed.
  QObject::connect(&forQml, &Permissions::changed, [&] { ++changes; });
  EXPECT_FALSE(forQml.hasPermissionAnywhere("receptie"));
  globals.setCurrentAccess(access(false, {}, {{4, {"receptie"}}}));
  // No event loop runs in between, so the signal must be emitted within setCurrentAccess(), and
  // once only.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(hasPermissionAnywhere("receptie"));
  EXPECT_TRUE(forQml.hasPermissionAnywhere("receptie"));
  EXPECT_FALSE(forQml.hasPermissionAnywhere("voorwerpen"));
  EXPECT_TRUE(forQml.anyPermissionAnywhere());
}

}  // namespace
}  // namespace dzr::auth::test
