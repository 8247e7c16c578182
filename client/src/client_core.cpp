/*
 * Turns a method name and encoded arguments into one POST and sorts whatever comes back into a
 * body or a typed failure. send() builds the request, arms a deadline and hands the outcome to the
 * completion it was given; the finished signal is the single exit for answers, errors, time-outs
 * and aborts alike. Streams take another path: openStream() passes them to the connection object,
 * which is given a callback for the authorization value. Both paths read the current key provider
 * at the moment of use, so replacing it affects later requests but not ones already sent.
 */
#include "dzr/client/client_core.hpp"

#include <utility>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "dzr/client/connectivity.hpp"
#include "method_stream_connection.hpp"

namespace dzr::client {

namespace {

// send() appends the endpoint straight to this path, so the slash must be there: "/api" becomes
// "/api/", and an empty path becomes "/".
QUrl withTrailingSlash(QUrl url) {
  const QString path = url.path();
  if (!path.endsWith(u'/')) url.setPath(path + u'/');
  return url;
}

QString toQString(std::string_view text) {
  // A string_view need not end in a null character, so the length is passed along.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStdString(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

/// The failure for a status other than 200. A body that is a wrapped server exception wins
/// over the status.
std::exception_ptr failureForStatus(int status, const QByteArray& body) {
  if (!body.isEmpty()) {
    try {
      const json::value parsed = Protocol::parse(std::string_view(body.constData(), body.size()));
      const json::object* object = parsed.if_object();
      // Both keys must be present before the class-name decoder is tried. Other JSON, such as a
      // plain error object, falls through to the status.
      if (object && object->contains("className") && object->contains("data")) {
        const Dynamic exception = Protocol::instance().deserializeByClassName(parsed);
        if (const auto* app = exception.get<dzr::AppException>()) {
          // The status is kept with the exception, so a refusal sent as 403 still reports 403.
          // Decoded values of other classes are ignored and the status decides.
          return std::make_exception_ptr(AppException(*app, status));
        }
      }
    } catch (const std::exception&) {
      // Not a server exception: the status decides.
    }
  }
  switch (status) {
    case 400:
      return std::make_exception_ptr(ClientBadRequest(toStdString(body)));
    case 401:
      return std::make_exception_ptr(ClientUnauthorized());
    case 403:
      return std::make_exception_ptr(ClientForbidden());
    case 404:
      return std::make_exception_ptr(ClientNotFound());
    case 500:
      return std::make_exception_ptr(ClientInternalServerError());
    default:
      return std::make_exception_ptr(ClientUnknownHttpError(status, toStdString(body)));
  }
}

/// Errors of the connection itself (and of a proxy on the way), as opposed to errors that
/// stand for an HTTP status or for a malformed answer.
bool isConnectionFailure(QNetworkReply::NetworkError error) {
  // The range includes OperationCanceledError, which is what abort() produces. An aborted reply
  // therefore counts as a connection failure unless its time-out flag is set.
  return error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

bool isProtocolFailure(QNetworkReply::NetworkError error) {
  return error >= QNetworkReply::ProtocolUnknownError && error <= QNetworkReply::ProtocolFailure;
}

}  // namespace

QUrl methodStreamUrl(const QUrl& baseUrl) {
  QUrl url = baseUrl;
  if (url.scheme() == u"http") {
    url.setScheme(QStringLiteral("ws"));
  } else if (url.scheme() == u"https") {
    url.setScheme(QStringLiteral("wss"));
  }
  url.setPath(QStringLiteral("/v1/websocket"));
  return url;
}

// The callback captures this and reads keys_ when it is called, which is why the core can't be
// copied and streams_ must be gone before keys_.
ClientCore::ClientCore(const QUrl& baseUrl, std::shared_ptr<AuthenticationKeyProvider> keys,
                       ClientOptions options)
    : baseUrl_(withTrailingSlash(baseUrl)),
      keys_(std::move(keys)),
      options_(options),
      network_(std::make_unique<QNetworkAccessManager>()),
      streams_(std::make_unique<MethodStreamConnection>(methodStreamUrl(baseUrl_), options_,
                                                        [this] { return authHeaderValue(); })) {}

ClientCore::~ClientCore() {
  streams_.reset();
  // Fail the calls still under way rather than leave their futures hanging.
  const auto replies = network_->findChildren<QNetworkReply*>();
  // Aborting emits finished, which runs the handler from send() and completes the caller's future
  // with a ClientNetworkError.
  for (QNetworkReply* reply : replies) reply->abort();
}

void ClientCore::setAuthenticationKeyProvider(std::shared_ptr<AuthenticationKeyProvider> keys) {
  keys_ = std::move(keys);
}

void ClientCore::attachConnectivityMonitor(std::unique_ptr<ConnectivityMonitor> monitor) {
  connectivity_ = std::move(monitor);
}

std::optional<QString> ClientCore::authHeaderValue() const {
  if (!keys_) return std::nullopt;
  return keys_->authHeaderValue();
}

void ClientCore::send(MethodName name, std::string body, Completion done) {
  QUrl url = baseUrl_;
  QString path = url.path() + toQString(name.endpoint);
  // With base path "/api/", endpoint "a" and method "b" give "/api/a/b"; an empty method gives
  // "/api/a", without a trailing slash.
  if (!name.method.empty()) path += u'/' + toQString(name.method);
  url.setPath(path);

  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader,
                    QByteArrayLiteral("application/json; charset=utf-8"));
  if (const std::optional<QString> auth = authHeaderValue()) {
    request.setRawHeader(QByteArrayLiteral("authorization"), auth->toUtf8());
  }
  // Only 200 is an answer: redirects are not followed, and nothing is remembered between calls.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

  QNetworkReply* reply = network_->post(request, QByteArray::fromStdString(body));

  // One deadline for the whole call, connecting included.
  auto timedOut = std::make_shared<bool>(false);
  // The timer is a child of the reply and goes away with it.
  auto* deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  QObject::connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
    *timedOut = true;
    // The flag has to be set before this call, because abort() emits finished and the handler
    // reads the flag there.
    reply->abort();
  });
  deadline->start(options_.callTimeout);

  QObject::connect(reply, &QNetworkReply::finished, reply,
                   [reply, timedOut, done = std::move(done), limit = options_.callTimeout] {
                     // Deletion is deferred because this runs inside the reply's own signal and
                     // the reply is still read below.
                     reply->deleteLater();
                     const QNetworkReply::NetworkError error = reply->error();
                     const QVariant status =
                         reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                     const std::string failure = reply->errorString().toStdString();
                     if (*timedOut) {
                       done(std::make_exception_ptr(ClientNetworkError::timedOut(
                                "no answer within " + std::to_string(limit.count()) + " ms")),
                            {});
                     } else if (isConnectionFailure(error)) {
                       // Tested before the status: a connection that drops after a 200 header must
                       // fail here, not pass on a truncated body.
                       done(std::make_exception_ptr(ClientNetworkError(failure)), {});
                     } else if (status.isValid()) {
                       const QByteArray body = reply->readAll();
                       if (status.toInt() == 200) {
                         done(nullptr, body);
                       } else {
                         // Qt also reports an error for a status such as 404, but outside the
                         // connection range, so the status picks the failure.
                         done(failureForStatus(status.toInt(), body), {});
                       }
                     } else if (isProtocolFailure(error)) {
                       done(std::make_exception_ptr(ClientNetworkError::httpLayer(failure)), {});
                     } else {
                       done(std::make_exception_ptr(ClientNetworkError(failure)), {});
                     }
                   });
}

void ClientCore::openStream(MethodStreamSubscription& subscription, MethodName name,
                            std::string arguments) {
  streams_->open(subscription, name, std::move(arguments));
}

}  // namespace dzr::client
