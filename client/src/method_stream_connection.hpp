#pragma once
// The one WebSocket that carries every live method stream of a client.
//
// Connection states: closed → connecting (first stream requested) → open (first frame from the
// server) → closed (last stream gone, socket ended, read failure, idle time-out). Openers that
// arrive while connecting share that attempt. There is no reconnection: a stream that ended
// stays ended and its owner opens a new one.
//
// All of this runs on one event loop, so the serialisation of connecting, closing and clean-up
// is the loop itself; every entry point re-checks the state, because signals emitted to
// consumers may cancel or open streams in between.

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include "dzr/client/client_core.hpp"
#include "dzr/client/method_stream.hpp"
#include "dzr/protocol/endpoints.hpp"

class QWebSocket;

namespace dzr::client {

class MethodStreamConnection : public QObject {
  Q_OBJECT

 public:
  using AuthValue = std::function<std::optional<QString>()>;

  MethodStreamConnection(QUrl url, const ClientOptions& options, AuthValue authValue);
  /// Drops the socket; subscriptions still attached end without a signal.
  ~MethodStreamConnection() override;

  /// Queues the opening of a stream; the work happens on the next turn of the event loop.
  void open(MethodStreamSubscription& consumer, MethodName name, std::string arguments);
  /// The consumer is done with its stream.
  void cancel(MethodStreamSubscription& consumer);

 private:
  enum class State { closed, connecting, open };
  enum class Close { abort, graceful };

  struct Request {
    QPointer<MethodStreamSubscription> consumer;
    QString endpoint;
    QString method;
    QString arguments;
  };
  struct Inbound {
    QPointer<MethodStreamSubscription> consumer;
    QString endpoint;
    QString method;
    QString cid;
    QStringList inputStreams;
    bool awaitingOpenResult = true;
  };

  void schedule();
  void proceed();
  void connectSocket();
  void sendOpenCommand(const Request& request);

  void onConnected();
  void onDisconnected();
  void onSocketError(QAbstractSocket::SocketError error);
  void onFrame(const QString& text);
  void onIdleTimer();

  /// Handles one frame. Returns a reason when the frame is not understood.
  std::optional<std::string> dispatch(const std::string& text);

  void send(const std::string& frame);
  /// A connection attempt failed: every waiting opener ends with the message.
  void failAttempt(const std::string& message);
  /// The connection is lost under its streams: each ends with the message.
  void tearDown(const std::string& message, Close how);
  /// Closes the connection when no stream needs it any more.
  void closeIfUnused();
  void stopTimers();
  void forgetSocket(Close how);

  void markOpened(MethodStreamSubscription* consumer);
  static void finish(MethodStreamSubscription* consumer, std::exception_ptr error);
  static void detach(MethodStreamSubscription* consumer);

  QUrl url_;
  ClientOptions options_;
  AuthValue authValue_;

  State state_ = State::closed;
  QWebSocket* socket_ = nullptr;
  bool socketConnected_ = false;
  bool scheduled_ = false;

  std::vector<Request> pending_;
  std::map<QString, Inbound> inbound_;
  // Streams this side feeds into the server, by key. No method of this client has input
  // streams, so it stays empty, but "cmsc" commands naming one are still honoured.
  std::set<QString> outbound_;

  QTimer connectTimer_;
  QTimer firstMessageTimer_;
  QTimer pingTimer_;
  QTimer idleTimer_;
  QElapsedTimer lastFrame_;
};

}  // namespace dzr::client
