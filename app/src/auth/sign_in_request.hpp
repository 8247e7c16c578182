#pragma once
// The pieces of the browser sign-in that are pure rules: random texts, the PKCE challenge, the
// scopes we ask for, the authorization URL and the check of the answer that comes back on the
// loopback listener.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace dzr::auth {

/// The scopes we would like, in the order they are asked for.
inline const QStringList kWantedScopes{QStringLiteral("openid"), QStringLiteral("profile"),
                                       QStringLiteral("email")};

/// `length` characters, each drawn uniformly from 0-9, a-z, A-Z by the system's secure generator.
QString randomString(int length);

/// PKCE S256: Base64url of SHA-256 over the verifier's ASCII bytes, without "=" padding.
QString codeChallenge(const QString& verifier);

/// Those of the wanted scopes that the provider lists, in our order.
QStringList requestedScopes(const QStringList& scopesSupported);

struct AuthorizationRequest {
  QUrl authorizationEndpoint;
  QString clientId;
  QUrl redirectUri;
  QStringList scopes;
  QString state;
  QString codeChallenge;
};

/// The endpoint with response_type, scope, client_id, redirect_uri, state,
/// code_challenge_method and code_challenge, in that order (no nonce).
QUrl authorizationUrl(const AuthorizationRequest& request);

/// The authorization code that the provider sent back to the redirect URI. Throws SignInError
/// when the state differs ("State does not match") or when no code came (the provider's own
/// "error" and "error_description" in the message).
QString authorizationCode(const QUrl& callback, const QString& expectedState);

}  // namespace dzr::auth
