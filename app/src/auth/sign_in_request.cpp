/*
 * Builds the outgoing half of a PKCE sign-in and checks the answer to it. The text given to
 * codeChallenge must later go to the token endpoint unhashed as the code verifier, and the state
 * put into authorizationUrl must be kept to compare with the callback. Nothing is remembered here
 * between the two halves, so the caller has to hold both values.
 */
#include "auth/sign_in_request.hpp"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrlQuery>

#include "auth/sign_in_error.hpp"

namespace dzr::auth {

namespace {
constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Leaves out the terminating NUL: 63 bytes give 62 characters, and bounded(62) yields indexes 0 to
// 61.
constexpr int kAlphabetSize = sizeof(kAlphabet) - 1;
}  // namespace

QString randomString(int length) {
  QString text;
  text.reserve(length);
  auto* generator = QRandomGenerator::system();
  for (int i = 0; i < length; ++i) text.append(QChar(kAlphabet[generator->bounded(kAlphabetSize)]));
  return text;
}

QString codeChallenge(const QString& verifier) {
  const QByteArray digest =
      QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
  // The 32-byte digest takes 44 Base64 characters, the last of them "=", so the challenge has 43.
  return QString::fromLatin1(
      digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QStringList requestedScopes(const QStringList& scopesSupported) {
  QStringList scopes;
  // Looping over the wanted list sets the order: a provider listing "email", "openid" yields
  // "openid", "email".
  for (const QString& scope : kWantedScopes) {
    if (scopesSupported.contains(scope)) scopes.append(scope);
  }
  return scopes;
}

QUrl authorizationUrl(const AuthorizationRequest& request) {
  // Every value is percent-encoded in full, so that a "+" or "&" can never change its meaning.
  const std::pair<const char*, QString> parameters[] = {
      {"response_type", QStringLiteral("code")},
      {"scope", request.scopes.join(QLatin1Char(' '))},
      {"client_id", request.clientId},
      {"redirect_uri", request.redirectUri.toString(QUrl::FullyEncoded)},
      {"state", request.state},
      {"code_challenge_method", QStringLiteral("S256")},
      {"code_challenge", request.codeChallenge},
  };
  // A query the endpoint already has is kept in front: "a=1" becomes "a=1&response_type=code&…".
  QByteArray query = request.authorizationEndpoint.query(QUrl::FullyEncoded).toLatin1();
  for (const auto& [name, value] : parameters) {
    if (!query.isEmpty()) query.append('&');
    query.append(name).append('=').append(QUrl::toPercentEncoding(value));
  }
  QUrl url = request.authorizationEndpoint;
  // The query is already encoded; DecodedMode would encode each "%" once more.
  url.setQuery(QString::fromLatin1(query), QUrl::TolerantMode);
  return url;
}

QString authorizationCode(const QUrl& callback, const QString& expectedState) {
  const QUrlQuery query(callback);
  // Checked before code or error is read, so an answer to another attempt is refused whatever it
  // carries. A missing state reads as empty text and fails against any non-empty expectedState.
  if (query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != expectedState) {
    throw SignInError("STATE_MISMATCH", "State does not match");
  }
  if (!query.hasQueryItem(QStringLiteral("code"))) {
    const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    const QString description =
        query.queryItemValue(QStringLiteral("error_description"), QUrl::FullyDecoded);
    throw SignInError("NO_CODE", ("The provider sent no code: " +
                                  (error.isEmpty() ? QStringLiteral("(no error)") : error) +
                                  (description.isEmpty() ? QString() : " — " + description))
                                     .toStdString());
  }
  return query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
}

}  // namespace dzr::auth
