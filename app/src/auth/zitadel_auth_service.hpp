#pragma once
// Sign-in with the company's identity provider (Zitadel, OpenID Connect): the authorization-code
// flow with PKCE in the user's own browser, the answer received on a loopback listener, the ID
// token kept in the secure storage (token_store.hpp). Sign-out forgets the token; the provider's
// own browser session is left alone.

#include <chrono>
#include <memory>
#include <optional>

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

namespace dzr::auth {

class LoopbackListener;

struct SignInSettings {
  QUrl issuer;
  QString clientId;
  /// The loopback address the provider sends the browser back to; its port is listened on.
  QUrl redirectUri;
  /// How long the browser may take before the attempt counts as cancelled.
  std::chrono::milliseconds timeout{std::chrono::minutes(5)};

  /// The build's settings.
  static SignInSettings fromBuild();
};

/// A completed sign-in: the token response as the provider sent it, and whose it is.
struct Credential {
  QJsonObject tokenResponse;
  QString idToken;  // compact JWS, exactly as received
  QUrl issuer;
  QString clientId;
};

class ZitadelAuthService : public QObject {
  Q_OBJECT

 public:
  explicit ZitadelAuthService(SignInSettings settings = SignInSettings::fromBuild(),
                              QObject* parent = nullptr);
  ~ZitadelAuthService() override;

  /// Never restores a credential here: a returning user is recognised by the stored ID token.
  QFuture<std::optional<Credential>> init();
  /// The whole browser sign-in; stores the ID token and completes with the credential. Fails
  /// (with a SignInError, or the storage's failure) on time-out, a state that does not match,
  /// any protocol error, or when the token cannot be stored; then nothing is stored.
  QFuture<std::optional<Credential>> login();
  /// Forgets the stored token, then brings back the login card when a gate has published its
  /// action for that. Completes when the storage has answered.
  QFuture<void> logout();

  const SignInSettings& settings() const { return settings_; }

 private:
  struct Attempt;
  void openBrowser(const std::shared_ptr<Attempt>& attempt);
  void receive(const std::shared_ptr<Attempt>& attempt, const QUrl& callback);
  void store(const std::shared_ptr<Attempt>& attempt, const QJsonObject& tokens);

  SignInSettings settings_;
  std::unique_ptr<LoopbackListener> listener_;
};

}  // namespace dzr::auth
