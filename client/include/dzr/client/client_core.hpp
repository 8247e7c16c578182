#pragma once
// The transport under the RPC client: ordinary calls as HTTP POST, live streams over one
// shared WebSocket. Client (client.hpp) puts the endpoint objects on top.
//
// Everything runs on the event loop of the thread that created the client; calls complete
// there, asynchronously, never inside call() itself.

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <QByteArray>
#include <QFuture>
#include <QPromise>
#include <QString>
#include <QUrl>

#include "dzr/client/errors.hpp"
#include "dzr/client/method_stream.hpp"
#include "dzr/protocol/endpoints.hpp"
#include "dzr/protocol/protocol.hpp"

class QNetworkAccessManager;

namespace dzr::client {

class ConnectivityMonitor;

/// Supplies the "authorization" value of calls and stream openings.
class AuthenticationKeyProvider {
 public:
  virtual ~AuthenticationKeyProvider() = default;
  /// "Bearer " + the ID token, or nothing when no one is signed in. Asked anew before every
  /// call and every stream opening, so a sign-out takes effect on the next one.
  virtual std::optional<QString> authHeaderValue() = 0;
};

/// Time bounds. The defaults are the production values; tests shorten them.
struct ClientOptions {
  /// A whole call, establishing the connection included.
  std::chrono::milliseconds callTimeout{20'000};
  /// Establishing the live-stream WebSocket.
  std::chrono::milliseconds streamConnectTimeout{20'000};
  /// From the opening "ping" to the first frame of the server.
  std::chrono::milliseconds streamFirstMessageTimeout{5'000};
  std::chrono::milliseconds streamPingInterval{20'000};
  /// Silence after which every live stream ends with an error.
  std::chrono::milliseconds streamIdleTimeout{40'000};
  /// How long a socket closed by this side may take for its closing handshake.
  std::chrono::milliseconds streamCloseWait{6'000};
};

/// The live-stream address of a server: http becomes ws, https wss (other schemes stay), and
/// the whole path is replaced by "/v1/websocket".
QUrl methodStreamUrl(const QUrl& baseUrl);

class ClientCore {
 public:
  /// baseUrl: the server's address; a missing "/" at the end of its path is added.
  /// keys may be null: then nothing carries an authorization value.
  ClientCore(const QUrl& baseUrl, std::shared_ptr<AuthenticationKeyProvider> keys,
             ClientOptions options);
  /// Calls still under way fail with a ClientNetworkError; live streams are left without a
  /// connection and Q_EMIT nothing more.
  virtual ~ClientCore();

  ClientCore(const ClientCore&) = delete;
  ClientCore& operator=(const ClientCore&) = delete;

  const QUrl& baseUrl() const { return baseUrl_; }
  const ClientOptions& options() const { return options_; }

  void setAuthenticationKeyProvider(std::shared_ptr<AuthenticationKeyProvider> keys);

  /// Keeps the machine's connectivity monitor with the client. The client does not act on it.
  void attachConnectivityMonitor(std::unique_ptr<ConnectivityMonitor> monitor);
  ConnectivityMonitor* connectivityMonitor() const { return connectivity_.get(); }

  /// One ordinary call: POST base URL + endpoint + "/" + method with the JSON argument object.
  /// Completes with the decoded result, or fails with a ClientError (a dzr::DecodeError when a
  /// 200 answer cannot be read as the result). Take the outcome with whenDone() (future.hpp)
  /// when the receiver may be destroyed before the answer.
  template <Method M>
  requires(!isStreaming<M>) QFuture<typename M::Result> call(const M& arguments);

  /// Opens a live stream for subscription, in the background (see method_stream.hpp).
  template <Method M>
  requires isStreaming<M>
  void openStream(MethodStreamSubscription& subscription, const M& arguments) {
    openStream(subscription, methodNameOf<M>(), encodeArguments(arguments));
  }

 private:
  /// Gets the body of a 200 answer, or the failure.
  using Completion = std::function<void(std::exception_ptr error, const QByteArray& body)>;

  void send(MethodName name, std::string body, Completion done);
  void openStream(MethodStreamSubscription& subscription, MethodName name, std::string arguments);
  std::optional<QString> authHeaderValue() const;

  QUrl baseUrl_;
  std::shared_ptr<AuthenticationKeyProvider> keys_;
  ClientOptions options_;
  std::unique_ptr<QNetworkAccessManager> network_;
  std::unique_ptr<MethodStreamConnection> streams_;
  std::unique_ptr<ConnectivityMonitor> connectivity_;
};

template <Method M>
requires(!isStreaming<M>) QFuture<typename M::Result> ClientCore::call(const M& arguments) {
  using Result = typename M::Result;
  auto promise = std::make_shared<QPromise<Result>>();
  promise->start();
  QFuture<Result> future = promise->future();
  send(methodNameOf<M>(), encodeArguments(arguments),
       [promise](std::exception_ptr error, const QByteArray& body) {
         if (!error) {
           try {
             if constexpr (!std::is_void_v<Result>) {
               promise->addResult(decodeAs<Result>(
                   Protocol::parse(std::string_view(body.constData(), body.size()))));
             }
           } catch (...) {
             error = std::current_exception();
           }
         }
         if (error) promise->setException(error);
         promise->finish();
       });
  return future;
}

}  // namespace dzr::client
