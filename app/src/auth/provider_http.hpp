#pragma once
// The two HTTP conversations with the identity provider: reading its discovery document and
// exchanging an authorization code for tokens. Both run on the event loop and complete
// through QFuture; failures are SignInErrors.

#include <QFuture>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace dzr::auth {

/// What sign-in needs from the provider's discovery document.
struct ProviderMetadata {
  QUrl authorizationEndpoint;
  QUrl tokenEndpoint;
  QStringList scopesSupported;  // empty when the provider lists none
};

/// issuer + "/.well-known/openid-configuration"; a trailing "/" of the issuer is dropped first.
QUrl discoveryUrl(const QUrl& issuer);

/// Reads the discovery document of issuer. Results are kept per issuer for the life of the
/// process and discoveries of the same issuer that overlap share one request; a failed
/// discovery is not kept, so the next attempt asks again.
QFuture<ProviderMetadata> discoverProvider(const QUrl& issuer);

struct CodeExchange {
  QUrl tokenEndpoint;
  QString code;
  QUrl redirectUri;
  QString clientId;
  QString codeVerifier;
};

/// POSTs the authorization code to the token endpoint (form-encoded, no client secret) and
/// completes with the token response. Fails on a status outside 200-299, on an answer that
/// carries "error", and on an answer that is not a JSON object.
QFuture<QJsonObject> exchangeCode(const CodeExchange& exchange);

}  // namespace dzr::auth
