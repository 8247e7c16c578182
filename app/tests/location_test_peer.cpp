/*
 * Accepts TCP connections on one local port and sorts them by their first request: a WebSocket
 * upgrade goes to the WebSocket server, and other requests are parsed and answered from a table of
 * canned responses. Frames on the upgraded sockets then open and close entries in a shared list of
 * streams, which the push and end calls walk to send events back. Everything runs through Qt
 * signals, so an event loop must be running for requests to be answered. Routes are looked up when
 * a request is answered, so one set later applies from the next request on.
 */
#include "location_test_peer.hpp"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace dzr::app::test {

namespace {

// The connection stays open after an answer, so Content-Length, counted in bytes, is what tells
// the client where the body ends. The reason phrase is a fixed filler.
QByteArray httpResponse(int status, const QByteArray& body) {
  return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n" +
         "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QString frame(const QString& type, const QJsonObject& data) {
  return QString::fromUtf8(
      QJsonDocument(QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("data"), data}})
          .toJson(QJsonDocument::Compact));
}

}  // namespace

LiveServerPeer::LiveServerPeer()
    : webSockets_(QStringLiteral("peer"), QWebSocketServer::NonSecureMode) {
  // Port 0 lets the system pick a free port, which url() reads back. The WebSocket server does not
  // listen itself; it gets its connections from readHttp().
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    // One signal can stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHttp(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      // The buffers are keyed by socket address. Without this removal a later socket at the same
      // address would start with the old one's leftover bytes.
      connect(socket, &QObject::destroyed, this, [this, socket] { buffers_.erase(socket); });
    }
  });
  connect(&webSockets_, &QWebSocketServer::newConnection, this, [this] {
    while (QWebSocket* socket = webSockets_.nextPendingConnection()) {
      socket->setParent(this);
      connect(socket, &QWebSocket::textMessageReceived, this,
              [this, socket](const QString& text) { onFrame(socket, text); });
    }
  });
}

QUrl LiveServerPeer::url() const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()));
}

// Setting a path again replaces its earlier answer, which lets a test change what the next call
// gets.
void LiveServerPeer::route(const QByteArray& path, const QByteArray& body, int status) {
  routes_[path] = {status, body};
}

void LiveServerPeer::locations(const std::vector<std::pair<std::int64_t, QString>>& locations) {
  QJsonArray list;
  for (const auto& [id, name] : locations) {
    list.append(QJsonObject{{QStringLiteral("__className__"), QStringLiteral("Location")},
                            {QStringLiteral("id"), static_cast<qint64>(id)},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("active"), true}});
  }
  route("/location/list", QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// Counts requests that were read in full, including those answered with 404 because no route was
// set.
int LiveServerPeer::calls(const QByteArray& path) const {
  const auto found = calls_.find(path);
  return found == calls_.end() ? 0 : found->second;
}

// Runs each time bytes arrive, and may find a part of a request or several at once. Incomplete
// input stays in place until the next call.
void LiveServerPeer::readHttp(QTcpSocket* socket) {
  QByteArray& buffer = buffers_[socket];
  // An empty buffer means that a new request starts here, the one point where an upgrade can be
  // recognised.
  if (buffer.isEmpty()) {
    // The live-stream socket: hand the connection, its request still unread, to the WebSocket
    // server.
    const QByteArray head = socket->peek(4096).toLower();
    // Peeking leaves the bytes in the socket. Until the blank line that ends the head is within
    // the peeked 4096 bytes, nothing is consumed and the next arrival tries again.
    if (!head.contains("\r\n\r\n")) return;
    if (head.contains("upgrade: websocket")) {
      // Drops the readyRead and destroyed handlers that run on this object, so later WebSocket
      // bytes do not reach this parser. The deleteLater connection stays, since its receiver is
      // the socket itself.
      socket->disconnect(this);
      // With the destroyed handler gone, the entry has to be removed by hand. This leaves the
      // buffer reference dangling, so the function must return without using it.
      buffers_.erase(socket);
      webSockets_.handleConnection(socket);
      return;
    }
  }
  buffer += socket->readAll();
  for (;;) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    const QByteArray head = buffer.left(headEnd);
    // Stays 0 for a request without a Content-Length line, which then ends at its blank line.
    qsizetype length = 0;
    for (const QByteArray& line : head.split('\n')) {
      // The header name and its colon are 15 characters; trimming removes the space before the
      // number and the carriage return that splitting on the newline left behind.
      if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
    }
    // A head of 100 bytes with a body of 20 needs 124 bytes, 4 of them for the blank line. With
    // fewer, the buffer is kept as it is and parsed again on the next arrival.
    if (buffer.size() < headEnd + 4 + length) return;
    // The second word of the request line: "POST /location/list HTTP/1.1" gives "/location/list".
    // A query string would be part of the key.
    const QByteArray path = head.left(head.indexOf('\r')).split(' ').value(1);
    // Takes out exactly one request, so what remains is the start of the next one for the loop.
    buffer.remove(0, headEnd + 4 + length);
    ++calls_[path];
    const auto answer = routes_.find(path);
    socket->write(answer == routes_.end() ? httpResponse(404, {})
                                          : httpResponse(answer->second.status, answer->second.body));
  }
}

// Text that is not a JSON object parses to an empty one, has no type and is ignored, as are frames
// of other types.
void LiveServerPeer::onFrame(QWebSocket* socket, const QString& text) {
  const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
  const QString type = message.value(QStringLiteral("type")).toString();
  const QJsonObject data = message.value(QStringLiteral("data")).toObject();
  if (type == QStringLiteral("ping")) {
    socket->sendTextMessage(QStringLiteral(R"({"type":"pong"})"));
  } else if (type == QStringLiteral("omsc")) {
    // The arguments are JSON text inside a string field, so they need a second parse.
    const QJsonObject args =
        QJsonDocument::fromJson(data.value(QStringLiteral("args")).toString().toUtf8()).object();
    const QString cid = data.value(QStringLiteral("cid")).toString();
    // Recorded before the reply goes out, so a client that has heard of the success is already in
    // watchedLocations(). Each request is accepted, whatever its en and m say.
    streams_.push_back({socket, cid,
                        static_cast<std::int64_t>(args.value(QStringLiteral("locationId")).toInteger())});
    socket->sendTextMessage(frame(QStringLiteral("omsr"), {{QStringLiteral("cid"), cid},
                                                           {QStringLiteral("res"), QStringLiteral("success")},
                                                           {QStringLiteral("en"), data.value(QStringLiteral("en"))},
                                                           {QStringLiteral("m"), data.value(QStringLiteral("m"))}}));
  } else if (type == QStringLiteral("cmsc")) {
    const QString cid = data.value(QStringLiteral("cid")).toString();
    // Matches on the cid alone, whichever socket sent the frame, so tests with several clients
    // depend on their cids being different.
    std::erase_if(streams_, [&](const Stream& stream) { return stream.cid == cid; });
  }
}

std::vector<std::int64_t> LiveServerPeer::watchedLocations() const {
  std::vector<std::int64_t> out;
  for (const Stream& stream : streams_) {
    // The QPointer is null once its socket object has been deleted; the entry may still be in the
    // list but no longer counts. Two streams on location 2 give 2 twice.
    if (stream.socket) out.push_back(stream.locationId);
  }
  return out;
}

// Sends without removing anything, so repeated pushes reach the same streams. A location nobody
// watches sends nothing.
void LiveServerPeer::pushChange(std::int64_t locationId) {
  for (const Stream& stream : streams_) {
    if (!stream.socket || stream.locationId != locationId) continue;
    const QJsonObject event{{QStringLiteral("__className__"), QStringLiteral("LocationChangeEvent")},
                            {QStringLiteral("locationId"), static_cast<qint64>(locationId)},
                            {QStringLiteral("at"), QStringLiteral("2025-03-14T09:30:00.000Z")}};
    stream.socket->sendTextMessage(frame(
        QStringLiteral("msm"),
        {{QStringLiteral("en"), QStringLiteral("realtime")},
         {QStringLiteral("m"), QStringLiteral("watchLocation")},
         {QStringLiteral("cid"), stream.cid},
         {QStringLiteral("o"), QJsonObject{{QStringLiteral("className"), QStringLiteral("LocationChangeEvent")},
                                           {QStringLiteral("data"), event}}}}));
  }
}

void LiveServerPeer::endStreams(std::int64_t locationId) {
  // The predicate runs once per stream, so sending from inside it gives each client one closing
  // frame. Entries whose socket is gone are removed without a message.
  std::erase_if(streams_, [&](const Stream& stream) {
    if (stream.locationId != locationId) return false;
    if (stream.socket) {
      stream.socket->sendTextMessage(frame(QStringLiteral("cmsc"),
                                           {{QStringLiteral("en"), QStringLiteral("realtime")},
                                            {QStringLiteral("m"), QStringLiteral("watchLocation")},
                                            {QStringLiteral("cid"), stream.cid},
                                            {QStringLiteral("cr"), QStringLiteral("done")}}));
    }
    return true;
  });
}

}  // namespace dzr::app::test
