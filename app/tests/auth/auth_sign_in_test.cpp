// The browser sign-in end to end on this machine: a provider with canned answers (or the real
// local one), a scripted browser, the real loopback listener and the real secure storage.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "auth/auth_gate_model.hpp"
#include "auth/loopback_listener.hpp"
#include "auth/provider_http.hpp"
#include "auth/sign_in_request.hpp"
#include "auth/token_store.hpp"
#include "auth/zitadel_auth_key_provider.hpp"
#include "auth/zitadel_auth_service.hpp"
#include "auth_test_support.hpp"
#include "common/friendly_error.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"

namespace dzr::auth::test {
namespace {

using namespace std::chrono_literals;

// Drives complete sign-in attempts and checks what each party saw: the address the browser opened,
// the requests the provider received, the page shown afterwards and the token left in storage. An
// attempt runs from discovery through the opened browser and the redirect to the loopback port,
// then to the token request and the store. The TokenStore singleton is shared by the tests, so the
// fixture empties it before each one. Discovery results also outlive a single attempt, which is
// why some cases use a different issuer. The storage failure needs a different environment and
// therefore runs in a child process.
QByteArray discoveryDocument(const QUrl& base, const QStringList& scopes) {
  return QJsonDocument(QJsonObject{
                           {"issuer", base.toString()},
                           {"authorization_endpoint", base.toString() + "/auth"},
                           {"token_endpoint", base.toString() + "/token"},
                           {"scopes_supported", QJsonArray::fromStringList(scopes)},
                       })
      .toJson();
}

QUrlQuery queryOf(const QUrl& url) {
  return QUrlQuery(url);
}

/// The form of a request body, decoded.
QUrlQuery formOf(const QByteArray& body) {
  // Form encoding writes a space as "+", which QUrlQuery leaves as it is, so it is turned back
  // first. A real plus arrives as %2B, is untouched by the replacement and is decoded later.
  return QUrlQuery(QString::fromLatin1(body).replace(QLatin1Char('+'), QLatin1Char(' ')));
}

class SignIn : public ::testing::Test {
 public:  // the cases of a table arrange the fixture themselves
  void SetUp() override { reset(); }

  /// The provider's usual answers and no stored token.
  void reset() {
    routeProvider();
    // A failed ASSERT only leaves this function, not the test that called it. The failure is still
    // recorded.
    ASSERT_TRUE(await(TokenStore::instance().remove()).value);
  }

  void routeProvider() {
    // The provider offers "phone", which we do not ask for, and lacks "profile", which we would.
    // The scope that goes out must therefore be "openid email".
    provider.route("/.well-known/openid-configuration",
                   {200, discoveryDocument(provider.url(), {"openid", "email", "phone"})});
    provider.route("/token",
                   {200, R"({"id_token":"eyJh.eyJz.c2ln","access_token":"at","expires_in":3600})"});
  }

  /// The browser comes back to us with the code "the-code" and the state it was given.
  void answerWithCode(const char* code = "the-code") {
    // The handler keeps the bare pointer to code and runs later, during login, so pass a string
    // literal or something else that lives as long. It also replaces the handler set before it.
    browser.onOpen = [this, code](const QUrl& url) {
      const QUrlQuery query(url);
      QUrl back(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
      back.setQuery("code=" + QString::fromLatin1(code) +
                    "&state=" + query.queryItemValue("state", QUrl::FullyDecoded));
      landing = browser.get(back);
    };
  }

  // The order of these members matters: settings reads provider.url(), and service is built from
  // settings. Members are initialized in order of declaration, so moving provider below settings
  // would read an object that does not exist yet.
  ServerPeer provider;
  ScriptedBrowser browser;
  ScriptedBrowser::Page landing;
  // Each fixture picks a free port for its redirect address, so an attempt does not depend on one
  // fixed port being available.
  SignInSettings settings{
      .issuer = provider.url(),
      .clientId = QStringLiteral("313@dazururare"),
      .redirectUri = QUrl(QStringLiteral("http://localhost:%1/callback").arg(freePort())),
      .timeout = 10s,
  };
  ZitadelAuthService service{settings};
};

TEST_F(SignIn, CompletesWithPkceAndStoresTheIdToken) {
  answerWithCode();
  const auto outcome = await(service.login());
  // The outer optional tells whether the login finished without an error, the inner one whether it
  // brought a credential. Both are checked before the double dereference below.
  ASSERT_TRUE(outcome.value) << outcome.failure;
  ASSERT_TRUE(outcome.value->has_value());
  EXPECT_EQ((*outcome.value)->idToken, "eyJh.eyJz.c2ln");
  EXPECT_EQ((*outcome.value)->tokenResponse.value("access_token").toString(), "at");

  // The authorization URL: our parameters in their order, scopes the provider knows.
  ASSERT_EQ(browser.opened.size(), 1u);
  const QUrl& opened = browser.opened.front();
  EXPECT_EQ(opened.path(), "/auth");
  QStringList names;
  for (const auto& [name, value] : queryOf(opened).queryItems()) names << name;
  EXPECT_EQ(names, QStringList({"response_type", "scope", "client_id", "redirect_uri", "state",
                                "code_challenge_method", "code_challenge"}));
  const QUrlQuery query = queryOf(opened);
  EXPECT_EQ(query.queryItemValue("scope", QUrl::FullyDecoded), "openid email");
  EXPECT_EQ(query.queryItemValue("client_id", QUrl::FullyDecoded), "313@dazururare");
  EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded),
            settings.redirectUri.toString());
  EXPECT_EQ(query.queryItemValue("state").size(), 32);

  // The landing page.
  EXPECT_EQ(landing.status, 200);
  EXPECT_EQ(landing.contentType, "text/html");
  EXPECT_TRUE(landing.body.contains("<title>Access Granted</title>"));
  EXPECT_TRUE(landing.body.contains("You may now close this page"));

  // The code exchange proves the verifier behind the challenge, without a secret.
  ASSERT_EQ(provider.calls("/token"), 1);
  // The token request is the last one the provider receives, after discovery. The browser only
  // records the opened address and goes straight to the redirect, so /auth is not requested here.
  const auto& tokenRequest = provider.requests().back();
  EXPECT_EQ(tokenRequest.header("content-type"), "application/x-www-form-urlencoded");
  const QUrlQuery form = formOf(tokenRequest.body);
  EXPECT_EQ(form.queryItemValue("grant_type"), "authorization_code");
  EXPECT_EQ(form.queryItemValue("code"), "the-code");
  EXPECT_EQ(form.queryItemValue("redirect_uri", QUrl::FullyDecoded),
            settings.redirectUri.toString());
  EXPECT_EQ(form.queryItemValue("client_id", QUrl::FullyDecoded), "313@dazururare");
  const QString verifier = form.queryItemValue("code_verifier");
  EXPECT_EQ(verifier.size(), 64);
  // The verifier itself is random, so the test hashes the one sent to the token endpoint and
  // compares it with the challenge from the authorization URL. This ties the two requests to the
  // same attempt.
  EXPECT_EQ(codeChallenge(verifier), query.queryItemValue("code_challenge"));
  EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");
  EXPECT_FALSE(form.hasQueryItem("client_secret"));

  // Stored in the secure storage, and the listener has let go of its port.
  const auto stored = await(TokenStore::instance().read());
  ASSERT_TRUE(stored.value) << stored.failure;
  EXPECT_EQ(**stored.value, "eyJh.eyJz.c2ln");
  // This provider is newly made and is handed no token, so the header shows that the login result
  // reaches later calls through the shared store.
  EXPECT_EQ(ZitadelAuthKeyProvider().authHeaderValue(), "Bearer eyJh.eyJz.c2ln");
  QTcpServer again;
  // Binding the same port works only if the attempt has closed its listener.
  EXPECT_TRUE(again.listen(QHostAddress::LocalHost, settings.redirectUri.port()));
}

TEST_F(SignIn, AFailedAttemptLeavesTheStoredTokenAlone) {
  struct Case {
    const char* name;
    std::function<void(SignIn&)> arrange;
    std::string failure;
    std::chrono::milliseconds timeout = 10s;
    const char* issuerPath = "";  // discovery of the usual issuer is known after the first case
  };
  // Builds an arrange step that redirects with a fixed query in which STATE stands for the state
  // of this attempt. "STATEx" thus becomes the right state plus one letter. The replacement is
  // case-sensitive, so the parameter name "state" stays.
  const auto redirectWith = [](const char* query) {
    return [query](SignIn& test) {
      test.browser.onOpen = [&test, query](const QUrl& url) {
        QUrl back(QUrlQuery(url).queryItemValue("redirect_uri", QUrl::FullyDecoded));
        back.setQuery(QString::fromLatin1(query).replace(
            "STATE", QUrlQuery(url).queryItemValue("state", QUrl::FullyDecoded)));
        test.landing = test.browser.get(back);
      };
    };
  };
  const auto tokenAnswer = [](int status, const char* body) {
    return [status, body](SignIn& test) {
      test.answerWithCode();
      test.provider.route("/token", {status, body});
    };
  };
  // The token rows show the order of judgement: an "error" field wins over the HTTP status, even
  // in a 200 answer, and a missing description leaves "server_error: " with nothing after the
  // colon. The status is reported when the body is not such JSON, as with the 502.
  const Case cases[] = {
      {"altered state", redirectWith("code=c&state=STATEx"), "State does not match"},
      {"error redirect",
       redirectWith("error=access_denied&error_description=Geweigerd&state=STATE"),
       "The provider sent no code: access_denied — Geweigerd"},
      {"token error",
       tokenAnswer(400,
                   R"({"error":"invalid_grant","error_description":"grant request is invalid"})"),
       "invalid_grant: grant request is invalid"},
      {"error in a 200 answer", tokenAnswer(200, R"({"error":"server_error"})"), "server_error: "},
      {"token status", tokenAnswer(502, "Bad Gateway"),
       "Token request failed with HTTP status 502"},
      {"no ID token", tokenAnswer(200, R"({"access_token":"at"})"),
       "The token response holds no ID token"},
      {"browser never returns", [](SignIn&) {}, "User canceled login", 300ms},
      {"discovery", [](SignIn&) {}, "Discovery failed with HTTP status 404", 10s, "/unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(await(TokenStore::instance().write("old.token.kept")).value);
    // Clears the handler of the previous case. Otherwise "browser never returns" would be answered
    // by it and would not reach its 300 ms timeout.
    browser.onOpen = nullptr;
    c.arrange(*this);
    SignInSettings caseSettings = settings;
    caseSettings.timeout = c.timeout;
    // An empty path keeps the usual issuer. "/unknown" makes it a different issuer, so no kept
    // discovery result applies and the unrouted address answers 404.
    caseSettings.issuer.setPath(QString::fromLatin1(c.issuerPath));
    ZitadelAuthService attempt(caseSettings);
    const auto outcome = await(attempt.login());
    // Separates a login that failed from one that is still running when await gives up.
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.value);
    EXPECT_EQ(outcome.failure, c.failure);
    // Both views must keep the old token: the value the store holds at hand and the one read back
    // from storage.
    EXPECT_EQ(TokenStore::instance().current(), "old.token.kept");
    const auto stored = await(TokenStore::instance().read());
    ASSERT_TRUE(stored.value) << stored.failure;
    EXPECT_EQ(*stored.value, "old.token.kept");
    // Puts the /token route back that a case may have replaced, and removes the token, so that the
    // next case starts from the same state.
    reset();
  }
}

TEST_F(SignIn, DiscoveryIsSharedAndKeptWhileAFailureIsAskedAgain) {
  ServerPeer other;
  other.route("/.well-known/openid-configuration", {500, "down"});
  // Both calls are made before either is awaited, so the second finds the first still under way.
  // Awaiting the first here would test the repeat after a failure instead.
  const auto first = discoverProvider(other.url());
  const auto second = discoverProvider(other.url());
  EXPECT_TRUE(await(first).failure.starts_with("Discovery failed"));
  EXPECT_TRUE(await(second).failure.starts_with("Discovery failed"));
  EXPECT_EQ(other.calls("/.well-known/openid-configuration"), 1);

  other.route("/.well-known/openid-configuration",
              {200, discoveryDocument(other.url(), {"openid"})});
  const auto third = discoverProvider(other.url());
  const auto fourth = discoverProvider(other.url());
  ASSERT_TRUE(await(third).value);
  ASSERT_TRUE(await(fourth).value);
  EXPECT_EQ(await(discoverProvider(other.url())).value->tokenEndpoint.toString(),
            other.url().toString() + "/token");
  EXPECT_EQ(await(discoverProvider(other.url())).value->scopesSupported, QStringList{"openid"});
  // One request for the shared failure and one for the third call. The fourth call shares that
  // one, and the two later calls use the kept result.
  EXPECT_EQ(other.calls("/.well-known/openid-configuration"), 2);
}

TEST_F(SignIn, ASecondAttemptClosesTheListenerOfTheFirst) {
  const auto first = service.login();
  // Waits until the first attempt has opened the browser, while no handler is set, so that it
  // stays unanswered. The handler installed next then answers only the second attempt, which needs
  // the same port.
  ASSERT_TRUE(app::test::waitUntil([&] { return browser.opened.size() == 1; }));
  answerWithCode();
  const auto second = await(service.login());
  EXPECT_EQ(await(first).failure, "User canceled login");
  ASSERT_TRUE(second.value) << second.failure;
  EXPECT_EQ((*second.value)->idToken, "eyJh.eyJz.c2ln");
}

TEST_F(SignIn, APortHeldElsewhereFailsTheAttempt) {
  QTcpServer squatter;
  ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, settings.redirectUri.port()));
  const auto outcome = await(service.login());
  EXPECT_TRUE(outcome.failure.starts_with("Cannot listen on port")) << outcome.failure;
  // The port is taken before the browser is opened, so the user is not sent to a page whose answer
  // could not be received.
  EXPECT_TRUE(browser.opened.empty());
}

TEST_F(SignIn, LogoutForgetsTheTokenBeforeTheNextCall) {
  ASSERT_TRUE(await(TokenStore::instance().write("signed.in.token")).value);
  ServerPeer server;
  server.answer("/auth/myAccess", MyAccess{.superadmin = true});
  client::Client client(server.url(), std::make_shared<ZitadelAuthKeyProvider>());
  ASSERT_TRUE(await(client.auth.myAccess()).value);

  app::AppGlobals globals;
  int loginCardShown = 0;
  QObject gate;
  globals.publishForceShowLoginScreen(&gate, [&] { ++loginCardShown; });
  // The future is deliberately not awaited before the next call. The token must already be gone
  // for new requests when logout() returns, even if the removal from storage is still running.
  const QFuture<void> loggedOut = service.logout();
  ASSERT_TRUE(await(client.auth.myAccess()).value);
  ASSERT_TRUE(await(loggedOut).value);
  EXPECT_EQ(loginCardShown, 1);

  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[0].header("authorization"), "Bearer signed.in.token");
  // A null header means that it was not sent at all, which differs from an empty one.
  EXPECT_TRUE(server.requests()[1].header("authorization").isNull());
  EXPECT_EQ(*await(TokenStore::instance().read()).value, std::nullopt);
}

TEST_F(SignIn, RealSignInAtTheLocalProvider) {
  LocalIdentityProvider idp;
  if (idp.issuer().isEmpty()) GTEST_SKIP() << idp.error().toStdString();
  // This test uses the fixed port 51239 and not a free one, so it holds the lock until it ends.
  const RedirectPortLock port;
  ASSERT_TRUE(port.locked());
  ZitadelAuthService real({.issuer = idp.issuer(),
                           .clientId = QStringLiteral("dazururare-desktop"),
                           .redirectUri = QUrl(QStringLiteral("http://localhost:51239/callback"))});
  browser.onOpen = [this](const QUrl& url) {
    landing = browser.signInAtLocalProvider(url, "anna");
  };
  const auto outcome = await(real.login(), 30000);
  ASSERT_TRUE(outcome.value) << outcome.failure << " / landing " << landing.status << " "
                             << landing.body.toStdString();
  EXPECT_EQ(landing.contentType, "text/html");

  const QStringList parts = (*outcome.value)->idToken.split('.');
  ASSERT_EQ(parts.size(), 3);
  // The middle of the three parts holds the claims as base64url JSON. Only the claims are read
  // here; the signature is not checked by this test.
  const QJsonObject claims =
      QJsonDocument::fromJson(
          QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
          .object();
  EXPECT_EQ(claims.value("sub").toString(), "anna");
  EXPECT_EQ(claims.value("aud").toString(), "dazururare-desktop");
  EXPECT_EQ(claims.value("email").toString(), "anna.devries@example.com");
  EXPECT_EQ(TokenStore::instance().current(), (*outcome.value)->idToken);
}

// Run in a child process whose session bus does not exist (see the test below).
class SignInWithoutStorage : public SignIn {
  // Leaves out reset(), because that asserts a successful removal from the storage, which does not
  // work in this process.
  void SetUp() override { routeProvider(); }
};

// The DISABLED_ prefix keeps this test out of an ordinary run, where the storage works and the
// login would succeed. The child process below asks for it by name.
TEST_F(SignInWithoutStorage, DISABLED_NothingIsStored) {
  const QString explained = QStringLiteral(
      "Inloggen mislukt: De beveiligde opslag van deze computer (de sleutelbos) werkt niet, en "
      "zonder die opslag bewaren we je aanmelding niet. Vraag je beheerder om hulp.");
  answerWithCode();
  QFuture<std::optional<Credential>> login = service.login();
  const auto outcome = await(login);
  EXPECT_FALSE(outcome.value);
  EXPECT_TRUE(outcome.failure.find("secure storage") != std::string::npos) << outcome.failure;
  EXPECT_EQ(TokenStore::instance().current(), std::nullopt);
  try {
    // The future has already finished, so this does not wait but rethrows its exception.
    // friendlyError needs that exception itself, while outcome.failure holds only a text.
    login.waitForFinished();
  } catch (...) {
    EXPECT_EQ("Inloggen mislukt: " + app::friendlyError(std::current_exception()), explained);
  }

  // The gate cannot even read the stored token: the login card says why at once.
  AuthGateModel gate(std::make_unique<ZitadelAuthService>(settings));
  gate.start();
  ASSERT_TRUE(app::test::waitUntil([&] { return gate.face() != AuthGateModel::Face::busy; }));
  EXPECT_EQ(gate.face(), AuthGateModel::Face::loginCard);
  EXPECT_EQ(gate.errorText(), explained);
}

TEST(SignInStorage, WithoutSecureStorageTheSignInFailsAndStoresNothing) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Replaces the bus address for the child only. The test process keeps its own environment and
  // its working storage.
  environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  child.setProcessEnvironment(environment);
  // Puts standard error into the same output, so that a failure message below shows everything the
  // child wrote.
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests",
               "--gtest_filter=SignInWithoutStorage.DISABLED_NothingIsStored"});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString output = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // The exit code can also be 0 when the filter matches no test, for instance after a rename. The
  // count of passed tests shows that the child really ran it.
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace
}  // namespace dzr::auth::test
