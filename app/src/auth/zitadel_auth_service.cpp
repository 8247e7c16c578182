/*
 * Runs the browser sign-in as a chain of asynchronous steps and undoes it again on sign-out.
 * login() looks up the provider's endpoints, then openBrowser(), receive() and store() each
 * continue when the previous step's future completes. One shared Attempt passes through them all,
 * and its promise is what the caller of login() waits on, so a failing step reports there and ends
 * the chain. The result is delivered only after the ID token has been written to the TokenStore.
 */
#include "auth/zitadel_auth_service.hpp"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QPromise>
#include <QWindow>

#include "app/app_globals.hpp"
#include "auth/loopback_listener.hpp"
#include "auth/provider_http.hpp"
#include "auth/sign_in_error.hpp"
#include "auth/sign_in_request.hpp"
#include "auth/token_store.hpp"
#include "dzr/client/future.hpp"
#include "dzr_build_settings.hpp"
#include "offline/offline_key.hpp"

namespace dzr::auth {

namespace {

// PKCE allows 43 to 128 characters for the verifier, so a changed length has to stay in that
// range.
constexpr int kVerifierLength = 64;
constexpr int kStateLength = 32;

/// Back to the application once the browser is done with the user.
void bringWindowsToFront() {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (!window->isVisible()) continue;
    // Clears only the minimized bit: a window that is minimized and maximized comes back
    // maximized.
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->raise();
    window->requestActivate();
  }
}

}  // namespace

// The timeout is not set here, so it keeps its default of five minutes.
SignInSettings SignInSettings::fromBuild() {
  return {.issuer = QUrl(QString::fromUtf8(app::buildSettings::issuerUrl)),
          .clientId = QString::fromUtf8(app::buildSettings::oidcClientId),
          .redirectUri = QUrl(QString::fromUtf8(app::buildSettings::redirectUri))};
}

// Lives as long as a pending callback holds it. The verifier and state made for the browser's URL
// must still be here when the answer comes back.
struct ZitadelAuthService::Attempt {
  QPromise<std::optional<Credential>> promise;
  ProviderMetadata provider;
  QString codeVerifier;
  QString state;

  /// The first failure counts; a later one (the listener closing after it) is dropped.
  void fail(std::exception_ptr error) {
    if (promise.future().isFinished()) return;
    promise.setException(error);
    promise.finish();
  }
};

ZitadelAuthService::ZitadelAuthService(SignInSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {}

// Defined here because the header only forward-declares LoopbackListener, and destroying the
// unique_ptr needs the complete type.
ZitadelAuthService::~ZitadelAuthService() = default;

QFuture<std::optional<Credential>> ZitadelAuthService::init() {
  QPromise<std::optional<Credential>> promise;
  promise.start();
  // An empty optional is still a result: without it the future would finish with nothing to read.
  promise.addResult(std::nullopt);
  promise.finish();
  return promise.future();
}

QFuture<std::optional<Credential>> ZitadelAuthService::login() {
  auto attempt = std::make_shared<Attempt>();
  attempt->promise.start();
  QFuture<std::optional<Credential>> future = attempt->promise.future();
  // port() gives -1 when the URI names no port, even if its scheme has a default one, so such a
  // URI ends the attempt before any request.
  if (!settings_.redirectUri.isValid() || settings_.redirectUri.port() <= 0) {
    attempt->fail(std::make_exception_ptr(
        SignInError("CONFIGURATION", "The redirect URI has no port to listen on")));
    return future;
  }
  client::whenDone(
      discoverProvider(settings_.issuer), this,
      [this, attempt](ProviderMetadata provider) {
        attempt->provider = std::move(provider);
        openBrowser(attempt);
      },
      [attempt](std::exception_ptr error) { attempt->fail(error); });
  return future;
}

void ZitadelAuthService::openBrowser(const std::shared_ptr<Attempt>& attempt) {
  // The browser's URL carries only the challenge derived from this; the verifier itself is first
  // sent in receive(), with the code.
  attempt->codeVerifier = randomString(kVerifierLength);
  attempt->state = randomString(kStateLength);
  const QUrl url = authorizationUrl({
      .authorizationEndpoint = attempt->provider.authorizationEndpoint,
      .clientId = settings_.clientId,
      .redirectUri = settings_.redirectUri,
      .scopes = requestedScopes(attempt->provider.scopesSupported),
      .state = attempt->state,
      .codeChallenge = codeChallenge(attempt->codeVerifier),
  });
  try {
    // The old listener has to go first: make_unique would otherwise build the new one while the
    // old one still exists, both for the same port.
    listener_.reset();
    listener_ = std::make_unique<LoopbackListener>(
        static_cast<quint16>(settings_.redirectUri.port()), settings_.timeout);
  } catch (...) {
    attempt->fail(std::current_exception());
    return;
  }
  client::whenDone(
      listener_->firstRequest(), this,
      [this, attempt](QUrl callback) { receive(attempt, callback); },
      [attempt](std::exception_ptr error) { attempt->fail(error); });
  if (!QDesktopServices::openUrl(url)) {
    listener_->close();  // fails the wait above as cancelled; the browser failure comes first
    attempt->fail(std::make_exception_ptr(SignInError("BROWSER", "Cannot open the web browser")));
  }
}

void ZitadelAuthService::receive(const std::shared_ptr<Attempt>& attempt, const QUrl& callback) {
  // An answer to an attempt that has already ended neither raises the windows nor exchanges a
  // code.
  if (attempt->promise.future().isFinished()) return;
  bringWindowsToFront();
  QString code;
  try {
    // The state sent with the browser's URL is passed along for comparison. An exception becomes
    // the attempt's failure, as login() has long returned.
    code = authorizationCode(callback, attempt->state);
  } catch (...) {
    attempt->fail(std::current_exception());
    return;
  }
  // The redirect URI and client ID must be the ones used in the authorization request, or the
  // provider refuses the code.
  client::whenDone(
      exchangeCode({.tokenEndpoint = attempt->provider.tokenEndpoint,
                    .code = code,
                    .redirectUri = settings_.redirectUri,
                    .clientId = settings_.clientId,
                    .codeVerifier = attempt->codeVerifier}),
      this, [this, attempt](QJsonObject tokens) { store(attempt, tokens); },
      [attempt](std::exception_ptr error) { attempt->fail(error); });
}

void ZitadelAuthService::store(const std::shared_ptr<Attempt>& attempt, const QJsonObject& tokens) {
  // toString() is empty for a missing or non-string value too, so one check covers every unusable
  // token.
  const QString idToken = tokens.value(QStringLiteral("id_token")).toString();
  if (idToken.isEmpty()) {
    attempt->fail(
        std::make_exception_ptr(SignInError("TOKEN", "The token response holds no ID token")));
    return;
  }
  Credential credential{.tokenResponse = tokens,
                        .idToken = idToken,
                        .issuer = settings_.issuer,
                        .clientId = settings_.clientId};
  client::whenDone(
      TokenStore::instance().write(idToken), this,
      [attempt, credential]() {
        attempt->promise.addResult(credential);
        attempt->promise.finish();
      },
      [attempt](std::exception_ptr error) { attempt->fail(error); });
}

QFuture<void> ZitadelAuthService::logout() {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  // The user's offline files and their key go with the sign-in.
  if (const auto& user = app::AppGlobals::current().currentUser(); user && user->id) {
    offline::OfflineKeys::instance().forget(*user->id);
  }
  client::whenDone(
      TokenStore::instance().remove(), this,
      [promise]() {
        app::AppGlobals::current().forceShowLoginScreen();
        promise->finish();
      },
      [promise](std::exception_ptr error) {
        // The token is gone from this process either way; the login card comes back.
        app::AppGlobals::current().forceShowLoginScreen();
        promise->setException(error);
        promise->finish();
      });
  return promise->future();
}

}  // namespace dzr::auth
