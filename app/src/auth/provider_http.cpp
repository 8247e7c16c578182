/*
 * Fetches a provider's discovery document and trades an authorization code for tokens, both
 * through one shared network manager. Each call returns its future at once; the reply's finished
 * handler later reads the answer with readAnswer and completes the promise with a result or a
 * SignInError. Discoveries are remembered in a map by issuer, code exchanges are not. The map has
 * no lock and the manager belongs to one thread, so calls must come from the thread of the
 * application object.
 */
#include "auth/provider_http.hpp"

#include <map>
#include <memory>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

#include "auth/sign_in_error.hpp"

namespace dzr::auth {

namespace {

// Limits the time without any byte transferred, not the whole duration. A reply cut off before its
// headers arrive shows up below as status 0.
constexpr int kTransferTimeoutMs = 20'000;

// The first call fixes the manager's parent, so the QCoreApplication must exist by then.
QNetworkAccessManager& network() {
  // Lives as long as the application, so that a request outlives whoever started it.
  static QNetworkAccessManager* manager = new QNetworkAccessManager(QCoreApplication::instance());
  return *manager;
}

template <class T>
void fail(QPromise<T>& promise, const char* code, const QString& message) {
  promise.setException(std::make_exception_ptr(SignInError(code, message.toStdString())));
  promise.finish();
}

/// Status and JSON object of a finished reply; the object is empty when the body is not one.
struct JsonAnswer {
  int status = 0;
  bool isObject = false;
  QJsonObject body;
};

// Without an HTTP response the status attribute is unset and toInt() gives 0, by which the callers
// tell a network failure from an HTTP error. It consumes the body, so a second call on the same
// reply would find none.
JsonAnswer readAnswer(QNetworkReply& reply) {
  JsonAnswer answer;
  answer.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QJsonDocument document = QJsonDocument::fromJson(reply.readAll());
  answer.isObject = document.isObject();
  answer.body = document.object();
  return answer;
}

ProviderMetadata parseMetadata(const QJsonObject& document) {
  ProviderMetadata metadata{
      .authorizationEndpoint =
          QUrl(document.value(QStringLiteral("authorization_endpoint")).toString()),
      .tokenEndpoint = QUrl(document.value(QStringLiteral("token_endpoint")).toString()),
  };
  // A missing or non-text field becomes an empty QUrl, which isValid() rejects. A relative one
  // such as "/token" is valid in itself and is caught only by the second test.
  if (!metadata.authorizationEndpoint.isValid() || metadata.authorizationEndpoint.isRelative() ||
      !metadata.tokenEndpoint.isValid() || metadata.tokenEndpoint.isRelative()) {
    throw SignInError("DISCOVERY",
                      "The discovery document lacks the authorization or token endpoint");
  }
  for (const QJsonValue& scope : document.value(QStringLiteral("scopes_supported")).toArray()) {
    metadata.scopesSupported.append(scope.toString());
  }
  return metadata;
}

}  // namespace

QUrl discoveryUrl(const QUrl& issuer) {
  QUrl url = issuer;
  QString path = url.path();
  if (path.endsWith(QLatin1Char('/'))) path.chop(1);
  url.setPath(path + QStringLiteral("/.well-known/openid-configuration"));
  return url;
}

QFuture<ProviderMetadata> discoverProvider(const QUrl& issuer) {
  static std::map<QString, QFuture<ProviderMetadata>> known;
  const QString key = issuer.toString();
  if (const auto found = known.find(key); found != known.end()) return found->second;

  // QPromise can only be moved, so the handler shares it through a pointer that keeps it alive
  // after this function has returned.
  auto promise = std::make_shared<QPromise<ProviderMetadata>>();
  promise->start();
  QFuture<ProviderMetadata> future = promise->future();
  // Recorded before the request goes out, so that a second call for the same issuer meanwhile gets
  // this future.
  known.emplace(key, future);

  QNetworkRequest request(discoveryUrl(issuer));
  request.setTransferTimeout(kTransferTimeoutMs);
  QNetworkReply* reply = network().get(request);
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, key] {
    reply->deleteLater();
    const JsonAnswer answer = readAnswer(*reply);
    try {
      // An HTTP error such as 404 sets reply->error() too, but it has a status and is reported by
      // the next check.
      if (reply->error() != QNetworkReply::NoError && answer.status == 0) {
        throw SignInError("DISCOVERY", "Discovery failed: " + reply->errorString().toStdString());
      }
      if (answer.status < 200 || answer.status > 299 || !answer.isObject) {
        throw SignInError("DISCOVERY",
                          "Discovery failed with HTTP status " + std::to_string(answer.status));
      }
      promise->addResult(parseMetadata(answer.body));
      promise->finish();
    } catch (...) {
      // Forgotten before the promise finishes: a continuation that retries straight away then
      // starts a new request instead of finding this failed future.
      known.erase(key);
      promise->setException(std::current_exception());
      promise->finish();
    }
  });
  return future;
}

QFuture<QJsonObject> exchangeCode(const CodeExchange& exchange) {
  auto promise = std::make_shared<QPromise<QJsonObject>>();
  promise->start();
  QFuture<QJsonObject> future = promise->future();

  // Encoded by hand in full: QUrlQuery leaves "+" alone, which a form reader takes for a space.
  QByteArray form;
  const auto add = [&form](const char* name, const QString& value) {
    if (!form.isEmpty()) form.append('&');
    // A value "a+b" goes out as "a%2Bb". The names are appended as they are, so they must need no
    // encoding.
    form.append(name).append('=').append(QUrl::toPercentEncoding(value));
  };
  add("grant_type", QStringLiteral("authorization_code"));
  add("code", exchange.code);
  add("redirect_uri", exchange.redirectUri.toString(QUrl::FullyEncoded));
  add("client_id", exchange.clientId);
  add("code_verifier", exchange.codeVerifier);

  QNetworkRequest request(exchange.tokenEndpoint);
  request.setTransferTimeout(kTransferTimeoutMs);
  request.setHeader(QNetworkRequest::ContentTypeHeader,
                    QStringLiteral("application/x-www-form-urlencoded"));
  request.setRawHeader("Accept", "application/json");
  QNetworkReply* reply = network().post(request, form);
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise] {
    reply->deleteLater();
    const JsonAnswer answer = readAnswer(*reply);
    // Looked at before the status, because OAuth refusals normally come with HTTP 400 and a JSON
    // body, whose reason the status check would hide. "invalid_grant" with the description
    // "expired" becomes "invalid_grant: expired".
    if (answer.body.contains(QStringLiteral("error"))) {
      fail(*promise, "TOKEN",
           answer.body.value(QStringLiteral("error")).toString() + QStringLiteral(": ") +
               answer.body.value(QStringLiteral("error_description")).toString());
    } else if (answer.status == 0) {
      fail(*promise, "TOKEN", QStringLiteral("Token request failed: ") + reply->errorString());
    } else if (answer.status < 200 || answer.status > 299) {
      fail(*promise, "TOKEN",
           QStringLiteral("Token request failed with HTTP status %1").arg(answer.status));
    } else if (!answer.isObject) {
      fail(*promise, "TOKEN", QStringLiteral("The token response is not a JSON object"));
    } else {
      promise->addResult(answer.body);
      promise->finish();
    }
  });
  return future;
}

}  // namespace dzr::auth
