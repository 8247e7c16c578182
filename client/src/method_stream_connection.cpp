/*
 * Multiplexes method streams over one WebSocket, exchanging JSON frames whose "type" selects the
 * handling. A new stream waits in pending_ until the socket has delivered its first frame, then
 * moves to inbound_ under a key made of its id, endpoint and method, and leaves it when either
 * side closes the stream or the connection is lost. Incoming frames pass through onFrame to
 * dispatch, which looks up the key and drives the subscription's state and signals. Each path that
 * gives up the socket stops the timers, forgets the socket and sets the state to closed before it
 * emits anything, so a handler may open a new stream at once.
 */
#include "method_stream_connection.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include <QUuid>
#include <QWebSocket>

#include "dzr/protocol/protocol.hpp"

namespace dzr::client {

namespace {

constexpr std::string_view kConnectFailed =
    "Method stream WebSocket failed to connect with error: ";
constexpr std::string_view kAttemptTimedOut = "Method stream connection attempt timed out";
constexpr std::string_view kConnectionClosed = "Method stream WebSocket connection closed";
constexpr std::string_view kListenError = "Method stream WebSocket listen error: ";
constexpr std::string_view kIdleTimeout = "Method stream connection idle timeout";
constexpr std::string_view kClosedWithError = "Method stream connection closed with an error";

// The size is passed along because the text is UTF-8 with a known length; a zero character inside
// it does not cut it short.
QString fromJson(const json::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

json::string toJson(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return json::string(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::string message(std::string_view type) {
  json::object frame;
  frame["type"] = type;
  return json::serialize(frame);
}

std::string message(std::string_view type, json::object data) {
  json::object frame;
  frame["type"] = type;
  frame["data"] = std::move(data);
  return json::serialize(frame);
}

// The id "7f", endpoint "location" and method "watch" give "7f:location:watch". An outbound_ key
// appends one more colon and the input stream's name.
QString streamKey(const QString& cid, const QString& endpoint, const QString& method) {
  return cid + u':' + endpoint + u':' + method;
}

json::object closeCommand(const QString& endpoint, const QString& method, const QString& cid,
                          std::string_view reason) {
  json::object data;
  data["en"] = toJson(endpoint);
  data["m"] = toJson(method);
  data["cid"] = toJson(cid);
  data["cr"] = reason;
  return data;
}

// Null stands for a missing member as well as for one that is not a string, so dispatch rejects
// both with one test.
const json::string* textMember(const json::object& object, std::string_view name) {
  const json::value* member = object.if_contains(name);
  return member ? member->if_string() : nullptr;
}

std::exception_ptr streamError(std::string_view text) {
  return std::make_exception_ptr(MethodStreamError(std::string(text)));
}

/// The failure for an "omsr" other than "success"; null for an unknown result.
std::exception_ptr openRefusal(std::string_view result) {
  if (result == "endpointNotFound") return std::make_exception_ptr(ClientNotFound());
  if (result == "authenticationFailed") return std::make_exception_ptr(ClientUnauthorized());
  if (result == "authorizationDeclined") return std::make_exception_ptr(ClientForbidden());
  if (result == "invalidArguments") return std::make_exception_ptr(ClientBadRequest());
  return nullptr;
}

/// The failure carried by an "msse".
std::exception_ptr streamException(const json::value* wrapped) {
  try {
    if (!wrapped) throw DecodeError("no exception in the message");
    const Dynamic exception = Protocol::instance().deserializeByClassName(*wrapped);
    if (const auto* app = exception.get<dzr::AppException>()) {
      return std::make_exception_ptr(AppException(*app));
    }
    return streamError("Method stream exception of type " + exception.className());
  } catch (const std::exception& e) {
    return streamError(std::string("Method stream exception could not be read: ") + e.what());
  }
}

}  // namespace

// Three timers fire once per start; pingTimer_ repeats until stopped. connectTimer_ bounds the
// time until the socket is connected, firstMessageTimer_ the time from there to the server's first
// frame.
MethodStreamConnection::MethodStreamConnection(QUrl url, const ClientOptions& options,
                                               AuthValue authValue)
    : url_(std::move(url)), options_(options), authValue_(std::move(authValue)) {
  connectTimer_.setSingleShot(true);
  firstMessageTimer_.setSingleShot(true);
  idleTimer_.setSingleShot(true);
  firstMessageTimer_.setTimerType(Qt::PreciseTimer);
  idleTimer_.setTimerType(Qt::PreciseTimer);
  connect(&connectTimer_, &QTimer::timeout, this,
          [this] { failAttempt(std::string(kConnectFailed) + "Connection timed out"); });
  connect(&firstMessageTimer_, &QTimer::timeout, this,
          [this] { failAttempt(std::string(kAttemptTimedOut)); });
  connect(&pingTimer_, &QTimer::timeout, this, [this] {
    if (state_ == State::open) send(message("ping"));
  });
  connect(&idleTimer_, &QTimer::timeout, this, &MethodStreamConnection::onIdleTimer);
}

// Detaching sets each subscription to ended and clears its pointer to this object, so its own
// cancel() later returns at once instead of calling back here.
MethodStreamConnection::~MethodStreamConnection() {
  stopTimers();
  for (const Request& request : pending_) detach(request.consumer);
  for (const auto& [key, stream] : inbound_) detach(stream.consumer);
  forgetSocket(Close::abort);
}

void MethodStreamConnection::open(MethodStreamSubscription& consumer, MethodName name,
                                  std::string arguments) {
  consumer.connection_ = this;
  consumer.state_ = MethodStreamSubscription::State::opening;
  // The names are copied into the request, which outlives this call: it waits for the event loop
  // and perhaps for a whole connection attempt.
  pending_.push_back(Request{
      .consumer = &consumer,
      .endpoint = QString::fromUtf8(name.endpoint.data(), qsizetype(name.endpoint.size())),
      .method = QString::fromUtf8(name.method.data(), qsizetype(name.method.size())),
      .arguments = QString::fromStdString(arguments),
  });
  schedule();
}

// A stream still in pending_ is unknown to the server and is simply dropped; one in inbound_ has
// been announced and needs a "cmsc". The subscription's destructor also comes through here, while
// the QPointers still point to it, so the comparison by address finds it.
void MethodStreamConnection::cancel(MethodStreamSubscription& consumer) {
  std::erase_if(pending_, [&](const Request& r) { return r.consumer.data() == &consumer; });
  for (auto it = inbound_.begin(); it != inbound_.end(); ++it) {
    const Inbound& stream = it->second;
    if (stream.consumer.data() != &consumer) continue;
    // Entries exist in inbound_ only while the state is open, so there is a socket to send on. The
    // frame is built before the erase because it reads from the entry.
    send(message("cmsc", closeCommand(stream.endpoint, stream.method, stream.cid, "done")));
    for (const QString& input : stream.inputStreams) outbound_.erase(it->first + u':' + input);
    inbound_.erase(it);
    break;
  }
  closeIfUnused();
}

void MethodStreamConnection::schedule() {
  // Several open() calls in one turn of the loop share a single proceed(): the first sets the
  // flag, the others find it set and return.
  if (std::exchange(scheduled_, true)) return;
  QMetaObject::invokeMethod(this, &MethodStreamConnection::proceed, Qt::QueuedConnection);
}

void MethodStreamConnection::proceed() {
  // Reset before the work, so that an open() made from here on queues another run.
  scheduled_ = false;
  std::erase_if(pending_, [](const Request& r) { return r.consumer.isNull(); });
  switch (state_) {
    case State::closed:
      if (!pending_.empty()) connectSocket();
      break;
    case State::connecting:
      break;  // the first frame sends the waiting openers
    case State::open: {
      // The list is swapped out before the loop, so a request added meanwhile lands in the fresh
      // list and does not disturb the iteration.
      for (const Request& request : std::exchange(pending_, {})) sendOpenCommand(request);
      closeIfUnused();
      break;
    }
  }
}

// Called only in the closed state, when the previous socket has already been forgotten. The new
// one is a child of this object, but forgetSocket() normally disposes of it earlier.
void MethodStreamConnection::connectSocket() {
  state_ = State::connecting;
  socketConnected_ = false;
  socket_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  connect(socket_, &QWebSocket::connected, this, &MethodStreamConnection::onConnected);
  connect(socket_, &QWebSocket::disconnected, this, &MethodStreamConnection::onDisconnected);
  // QWebSocket has both a getter and a signal named error, so the overload must be picked
  // explicitly.
  connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
          &MethodStreamConnection::onSocketError);
  connect(socket_, &QWebSocket::textMessageReceived, this, &MethodStreamConnection::onFrame);
  connect(socket_, &QWebSocket::binaryMessageReceived, this,
          [this](const QByteArray& frame) { onFrame(QString::fromUtf8(frame)); });
  // Started before open(), so the limit covers the whole set-up of the socket.
  connectTimer_.start(options_.streamConnectTimeout);
  // No authorization on the upgrade: every "omsc" carries its own.
  socket_->open(url_);
}

void MethodStreamConnection::sendOpenCommand(const Request& request) {
  if (!request.consumer) return;
  const QString cid = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // The entry is stored before the command goes out, so an answer finds it. The fresh id keeps two
  // streams of the same method apart.
  inbound_[streamKey(cid, request.endpoint, request.method)] = Inbound{
      .consumer = request.consumer,
      .endpoint = request.endpoint,
      .method = request.method,
      .cid = cid,
  };
  json::object data;
  data["en"] = toJson(request.endpoint);
  data["m"] = toJson(request.method);
  data["cid"] = toJson(cid);
  // The arguments are already serialized JSON and travel as a string inside the frame, not as a
  // nested object.
  data["args"] = toJson(request.arguments);
  data["is"] = json::array();
  // Asked anew for each stream, so a changed key applies to streams opened afterwards. Without a
  // value the member is left out.
  if (const std::optional<QString> auth = authValue_()) data["auth"] = toJson(*auth);
  send(message("omsc", std::move(data)));
}

void MethodStreamConnection::onConnected() {
  if (state_ != State::connecting) return;
  connectTimer_.stop();
  socketConnected_ = true;
  // The state stays connecting until a frame arrives; the ping gives the server something to
  // answer, and firstMessageTimer_ ends the attempt if it stays silent.
  send(message("ping"));
  firstMessageTimer_.start(options_.streamFirstMessageTimeout);
}

// No branch handles the closed state. When an error signal has already dealt with the loss,
// forgetSocket() has cut the connections to this object, so the loss is not reported twice.
void MethodStreamConnection::onDisconnected() {
  if (state_ == State::connecting && !socketConnected_) {
    const QString failure = socket_ ? socket_->errorString() : QString();
    failAttempt(std::string(kConnectFailed) + failure.toStdString());
  } else if (state_ == State::connecting) {
    failAttempt(std::string(kConnectionClosed));
  } else if (state_ == State::open) {
    tearDown(std::string(kConnectionClosed), Close::abort);
  }
}

// The message depends on how far the connection got: before the socket connected it is a connect
// failure, even if the remote host closed it; afterwards a remote close reads as "closed" and
// other errors as a listen error. While connecting, the waiting requests fail; once open, the
// running streams do.
void MethodStreamConnection::onSocketError(QAbstractSocket::SocketError error) {
  if (!socket_ || state_ == State::closed) return;
  const std::string failure = socket_->errorString().toStdString();
  if (state_ == State::connecting && !socketConnected_) {
    failAttempt(std::string(kConnectFailed) + failure);
  } else if (error == QAbstractSocket::RemoteHostClosedError) {
    // The socket simply ended.
    if (state_ == State::connecting) {
      failAttempt(std::string(kConnectionClosed));
    } else {
      tearDown(std::string(kConnectionClosed), Close::abort);
    }
  } else if (state_ == State::connecting) {
    failAttempt(std::string(kListenError) + failure);
  } else {
    tearDown(std::string(kListenError) + failure, Close::abort);
  }
}

void MethodStreamConnection::onFrame(const QString& text) {
  if (!socket_) return;
  const bool first = state_ == State::connecting;
  if (first) {
    firstMessageTimer_.stop();
    state_ = State::open;
    // The answers to these pings restart the idle timer, so a connection whose streams have
    // nothing to report is not taken for dead.
    pingTimer_.start(options_.streamPingInterval);
  }
  lastFrame_.start();
  idleTimer_.start(options_.streamIdleTimeout);
  if (first) {
    // Sent before the frame itself is examined. If that frame turns out to be unreadable, these
    // streams are in inbound_ and tearDown() ends them with the error; left in pending_, they
    // would start another connection instead.
    for (const Request& request : std::exchange(pending_, {})) sendOpenCommand(request);
  }

  const std::string raw = text.toStdString();
  // A frame that is not understood costs the whole connection: it is returned to the server in a
  // "brm" and the streams end with the reason. The "brm" must precede tearDown(), which gives up
  // the socket.
  if (const std::optional<std::string> reason = dispatch(raw)) {
    if (!socket_) return;
    json::object data;
    data["req"] = raw;
    send(message("brm", std::move(data)));
    tearDown(std::string(kListenError) + *reason, Close::graceful);
    return;
  }
  if (first) closeIfUnused();
}

std::optional<std::string> MethodStreamConnection::dispatch(const std::string& text) {
  boost::system::error_code ec;
  const json::value parsed = json::parse(text, ec);
  if (ec) return "invalid JSON in a message";
  const json::object* frame = parsed.if_object();
  if (!frame) return "a message is not a JSON object";
  const json::string* type = textMember(*frame, "type");
  if (!type) return "a message has no type";

  if (*type == "ping") {
    send(message("pong"));
    return std::nullopt;
  }
  // Nothing to do here: onFrame has already counted the frame as a sign of life.
  if (*type == "pong" || *type == "omsc") return std::nullopt;
  if (*type == "brm") {
    // Returning no reason keeps onFrame from answering a "brm" with another "brm".
    tearDown(std::string(kListenError) + "the server could not understand a message", Close::abort);
    return std::nullopt;
  }
  if (*type != "omsr" && *type != "msm" && *type != "msse" && *type != "cmsc") {
    return "unknown message type";
  }

  const json::value* dataValue = frame->if_contains("data");
  const json::object* data = dataValue ? dataValue->if_object() : nullptr;
  if (!data) return "a message has no data";
  const json::string* cidText = textMember(*data, "cid");
  const json::string* endpointText = textMember(*data, "en");
  const json::string* methodText = textMember(*data, "m");
  if (!cidText || !endpointText || !methodText) return "a message names no stream";
  const QString cid = fromJson(*cidText);
  const QString endpoint = fromJson(*endpointText);
  const QString method = fromJson(*methodText);
  const QString key = streamKey(cid, endpoint, method);

  if (*type == "omsr") {
    const json::string* result = textMember(*data, "res");
    if (!result) return "an open response has no result";
    std::exception_ptr refusal;
    // The result is checked before the stream is looked up, so an unknown result is a protocol
    // failure even for a stream that has gone.
    if (*result != "success") {
      refusal = openRefusal(*result);
      if (!refusal) return "unknown open result";
    }
    auto it = inbound_.find(key);
    // An answer for a stream cancelled in the meantime, or a second answer for the same stream, is
    // ignored.
    if (it == inbound_.end() || !it->second.awaitingOpenResult) return std::nullopt;
    if (!refusal) {
      it->second.awaitingOpenResult = false;
      markOpened(it->second.consumer);
      return std::nullopt;
    }
    // Copied because the erase destroys the entry. Closing comes before finish(), so if this was
    // the last stream, one opened by the handler gets a new connection.
    const QPointer<MethodStreamSubscription> consumer = it->second.consumer;
    inbound_.erase(it);
    closeIfUnused();
    finish(consumer, refusal);
    return std::nullopt;
  }

  if (*type == "msm") {
    auto it = inbound_.find(key);
    // The open result is not required here: a value that arrives before it is delivered too.
    const bool live = it != inbound_.end() && it->second.consumer &&
                      it->second.consumer->state() != MethodStreamSubscription::State::ended;
    if (!live) {
      // A value may cross our own "cmsc" on the way; the server is told again that nobody listens.
      send(message("cmsc", closeCommand(endpoint, method, cid, "error")));
      return std::nullopt;
    }
    // Delivering emits a signal whose handler may cancel or delete the subscription, so from here
    // on the iterator is not used again: the consumer is held by a QPointer and the entry is
    // erased by key.
    const QPointer<MethodStreamSubscription> consumer = it->second.consumer;
    std::string unreadable;
    try {
      const json::value* wrapped = data->if_contains("o");
      if (!wrapped) throw DecodeError("no value in the message");
      const Dynamic value = Protocol::instance().deserializeByClassName(*wrapped);
      if (consumer->deliver(value)) return std::nullopt;
      unreadable = "a value of type " + value.className();
    } catch (const std::exception& e) {
      unreadable = e.what();
    }
    // A value the stream cannot take ends that stream only; the others carry on.
    inbound_.erase(key);
    send(message("cmsc", closeCommand(endpoint, method, cid, "error")));
    closeIfUnused();
    finish(consumer, streamError("Method stream message could not be read: " + unreadable));
    return std::nullopt;
  }

  const json::string* input = textMember(*data, "p");
  if (*type == "msse") {
    if (input) return std::nullopt;  // an exception about an input stream: none here
    // Taking the node out of the map before finish() emits means the handler sees the stream as
    // gone, while the node keeps its data alive for the lines below.
    auto node = inbound_.extract(key);
    if (node.empty()) return std::nullopt;
    for (const QString& name : node.mapped().inputStreams) outbound_.erase(key + u':' + name);
    finish(node.mapped().consumer, streamException(data->if_contains("ex")));
    // The connection stays open even when this was the last stream.
    return std::nullopt;
  }

  // "cmsc"
  const json::string* reason = textMember(*data, "cr");
  if (!reason || (*reason != "done" && *reason != "error")) return "unknown close reason";
  // Closing an input stream leaves the stream it feeds running.
  if (input) {
    outbound_.erase(key + u':' + fromJson(*input));
    closeIfUnused();
    return std::nullopt;
  }
  auto node = inbound_.extract(key);
  if (!node.empty()) {
    for (const QString& name : node.mapped().inputStreams) outbound_.erase(key + u':' + name);
    // "done" becomes a null error, a normal end. Since closeIfUnused() follows, a stream opened by
    // the handler keeps this connection in use.
    finish(node.mapped().consumer,
           *reason == "error" ? streamError(kClosedWithError) : std::exception_ptr());
  }
  closeIfUnused();
  return std::nullopt;
}

void MethodStreamConnection::onIdleTimer() {
  if (state_ != State::open) return;
  const qint64 limit = options_.streamIdleTimeout.count();
  const qint64 silence = lastFrame_.elapsed();
  if (silence >= limit) {
    tearDown(std::string(kIdleTimeout), Close::graceful);
  } else {
    // Waits only for the remainder: with a limit of 100 ms and 97 ms of silence, the timer runs
    // another 3 ms.
    idleTimer_.start(std::chrono::milliseconds(limit - silence));
  }
}

void MethodStreamConnection::send(const std::string& frame) {
  // Only reachable with a socket: every caller checks the state first.
  if (!socket_) return;
  socket_->sendTextMessage(QString::fromStdString(frame));
}

void MethodStreamConnection::failAttempt(const std::string& text) {
  stopTimers();
  forgetSocket(Close::abort);
  state_ = State::closed;
  // The list is swapped out first, so a request made by a handler is not failed along with this
  // attempt.
  for (const Request& request : std::exchange(pending_, {}))
    finish(request.consumer, streamError(text));
}

// Ends only the streams in inbound_, unlike failAttempt(), which ends those in pending_.
void MethodStreamConnection::tearDown(const std::string& text, Close how) {
  stopTimers();
  forgetSocket(how);
  state_ = State::closed;
  outbound_.clear();
  for (auto& [key, stream] : std::exchange(inbound_, {})) {
    finish(stream.consumer, streamError(text));
  }
  // Streams requested after the loss get a connection of their own.
  if (!pending_.empty()) schedule();
}

void MethodStreamConnection::closeIfUnused() {
  if (state_ == State::closed) return;
  if (!pending_.empty() || !inbound_.empty() || !outbound_.empty()) return;
  // While connecting there is no established session to say goodbye on, so the attempt is aborted.
  const Close how = state_ == State::open ? Close::graceful : Close::abort;
  stopTimers();
  forgetSocket(how);
  state_ = State::closed;
}

// A timer left running could fail or time out the next connection.
void MethodStreamConnection::stopTimers() {
  connectTimer_.stop();
  firstMessageTimer_.stop();
  pingTimer_.stop();
  idleTimer_.stop();
}

void MethodStreamConnection::forgetSocket(Close how) {
  // Cleared before the socket is touched, so nothing sends on it any more. Deletion is deferred
  // because this may run inside one of the socket's own signals.
  QWebSocket* socket = std::exchange(socket_, nullptr);
  socketConnected_ = false;
  if (!socket) return;
  socket->disconnect(this);
  if (how == Close::graceful && socket->state() == QAbstractSocket::ConnectedState) {
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    // The socket is the timer's context, so if the close completes in time and the socket is
    // deleted, the timer lapses. Otherwise the wait ends with an abort.
    QTimer::singleShot(options_.streamCloseWait, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    socket->close();
  } else {
    socket->abort();
    socket->deleteLater();
  }
}

void MethodStreamConnection::markOpened(MethodStreamSubscription* consumer) {
  if (!consumer) return;
  consumer->state_ = MethodStreamSubscription::State::open;
  Q_EMIT consumer->opened();
}

void MethodStreamConnection::finish(MethodStreamSubscription* consumer, std::exception_ptr error) {
  // The state check makes ended() fire at most once, and not after the owner cancelled.
  if (!consumer || consumer->state_ == MethodStreamSubscription::State::ended) return;
  detach(consumer);
  consumer->error_ = error;
  // Emitted last, with state and error already set; the handler may delete the consumer, which is
  // not touched afterwards.
  Q_EMIT consumer->ended(error);
}

void MethodStreamConnection::detach(MethodStreamSubscription* consumer) {
  if (!consumer) return;
  consumer->connection_ = nullptr;
  consumer->state_ = MethodStreamSubscription::State::ended;
}

}  // namespace dzr::client
