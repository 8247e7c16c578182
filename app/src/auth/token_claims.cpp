/*
 * Decodes the middle of a token's three dot-separated parts as JSON and keeps its subject and end,
 * which stillValid compares with a given time.
 */
#include "auth/token_claims.hpp"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace dzr::auth {

std::optional<TokenClaims> tokenClaims(const QString& idToken) {
  const QStringList parts = idToken.split(QLatin1Char('.'));
  if (parts.size() != 3) return std::nullopt;
  // Without the abort flag Qt would skip invalid characters and decode a damaged payload.
  const auto payload = QByteArray::fromBase64Encoding(
      parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                               QByteArray::AbortOnBase64DecodingErrors);
  if (!payload) return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(*payload);
  if (!document.isObject()) return std::nullopt;
  const QJsonObject claims = document.object();
  TokenClaims out;
  out.subject = claims.value(QStringLiteral("sub")).toString();
  if (out.subject.isEmpty()) return std::nullopt;
  const QJsonValue exp = claims.value(QStringLiteral("exp"));
  // A missing or non-numeric exp leaves expiresAt invalid, which stillValid answers with false.
  if (exp.isDouble()) {
    out.expiresAt = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(exp.toDouble()), Qt::UTC);
  }
  return out;
}

bool stillValid(const TokenClaims& claims, const QDateTime& now) {
  // The end is exclusive: with exp 1000, second 999 passes and 1000 fails.
  return claims.expiresAt.isValid() && now < claims.expiresAt;
}

}  // namespace dzr::auth
