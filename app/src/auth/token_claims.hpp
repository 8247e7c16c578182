#pragma once
// What an ID token says about itself, read without checking its signature: whose it is and
// until when it holds. Only the app's own choices rest on it (whether a stored sign-in can
// open the shell without the server, when it runs out); the server checks every token itself.

#include <optional>

#include <QDateTime>
#include <QString>

namespace dzr::auth {

struct TokenClaims {
  /// The provider's id of the person ("sub").
  QString subject;
  /// "exp"; invalid when the token names none.
  QDateTime expiresAt;
};

/// The claims of a compact JWS; nothing when it is not one or names no subject.
std::optional<TokenClaims> tokenClaims(const QString& idToken);

/// The token names its end and it has not come yet.
bool stillValid(const TokenClaims& claims, const QDateTime& now = QDateTime::currentDateTimeUtc());

}  // namespace dzr::auth
