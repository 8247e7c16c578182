/*
 * Plays the application server on one loopback port, for plain HTTP calls and for live streams
 * over WebSocket. readHttp records each complete request, then answers it from the routes or parks
 * it while its path is held; a connection asking for an upgrade goes to the WebSocket server
 * instead. onFrame keeps the list of open streams, which a test uses to push changes, refusals or
 * endings to the client. Everything runs on the event loop, so a test must let it run between
 * acting and checking.
 */
#include "server_peer.hpp"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

#include "dzr/protocol/protocol.hpp"

namespace dzr::app::test {

namespace {

QByteArray httpResponse(const ServerPeer::Answer& answer) {
  // The Content-Length tells the client where the answer ends, as the connection stays open for
  // further requests.
  return "HTTP/1.1 " + QByteArray::number(answer.status) +
         " X\r\nContent-Type: " + answer.contentType +
         "\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n" + answer.body;
}

QByteArray withoutQuery(const QByteArray& path) {
  // "/booking/search?q=1" becomes "/booking/search"; a path without a query comes back whole.
  return path.split('?').front();
}

// The live-stream frames are the transport's envelope, not protocol values.
QString frame(const QString& type, const QJsonObject& data) {
  return QString::fromUtf8(
      QJsonDocument(QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("data"), data}})
          .toJson(QJsonDocument::Compact));
}

QJsonObject wrapped(const json::object& value) {
  // Goes through text, since the protocol's JSON values and Qt's are different types.
  return QJsonDocument::fromJson(QByteArray::fromStdString(json::serialize(value))).object();
}

}  // namespace

QByteArray ServerPeer::Request::header(const QByteArray& name) const {
  for (const QByteArray& line : head.split('\n')) {
    // Splits at the first colon only, so a value such as "localhost:80" stays whole. Trimming also
    // removes the carriage return that splitting at the newline leaves. A header that is not there
    // gives an empty value.
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower()) {
      return line.mid(colon + 1).trimmed();
    }
  }
  return {};
}

ServerPeer::ServerPeer() : webSockets_(QStringLiteral("peer"), QWebSocketServer::NonSecureMode) {
  // Port 0 lets the system pick a free one. It is kept in port_ because resume() must listen on
  // the same port again. webSockets_ never listens itself; it is handed its connections by
  // readHttp.
  server_.listen(QHostAddress::LocalHost, 0);
  port_ = server_.serverPort();
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      // As children of the peer the sockets can be found by stop().
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHttp(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      // The pointer serves only as a key here. Without this a later socket at the same address
      // would inherit old bytes.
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

QUrl ServerPeer::url() const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_));
}

// Cuts the connections as a vanished server would. Routes and recorded requests stay, so after
// resume() the peer answers as before, but clients have to open their streams again.
void ServerPeer::stop() {
  server_.close();
  for (QWebSocket* socket : findChildren<QWebSocket*>()) socket->abort();
  for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->abort();
  streams_.clear();
}

void ServerPeer::resume() {
  if (!server_.isListening()) server_.listen(QHostAddress::LocalHost, port_);
}

void ServerPeer::route(const QByteArray& path, Answer answer) {
  // answerOn looks at the turns first, so turns left here would hide the new answer.
  turns_.erase(path);
  routes_[path] = std::move(answer);
}

// The answers are given front to back and the last one then stays. An empty list leaves the path
// with no answer, thus a 404.
void ServerPeer::routeInTurn(const QByteArray& path, std::vector<Answer> answers) {
  routes_.erase(path);
  turns_[path] = std::move(answers);
}

ServerPeer::Answer refusal(const std::string& message, int status) {
  // The class name in the body marks it as an exception for whoever decodes it.
  const json::object body = Protocol::instance().wrapWithClassName(AppException{message});
  return {status, QByteArray::fromStdString(json::serialize(body))};
}

void ServerPeer::refuse(const QByteArray& path, const std::string& message, int status) {
  route(path, refusal(message, status));
}

void ServerPeer::locations(const std::vector<std::pair<std::int64_t, QString>>& locations) {
  std::vector<Location> list;
  for (const auto& [id, name] : locations)
    list.push_back(Location{.id = id, .name = name.toStdString()});
  answer("/location/list", list);
  // The locations tab of the settings lists them too (none archived).
  answer("/location/listAll", list);
}

// Gives these paths an empty but well-formed answer, since a path without one gets a 404. Call it
// before setting a test's own answers for the same paths, as the later one replaces the earlier.
void ServerPeer::emptyDay() {
  answer("/booking/forLocationAndDay", std::vector<BookingOverview>{});
  answer("/booking/forLocationAndRange", std::vector<BookingOverview>{});
  answer("/booking/search", std::vector<BookingOverview>{});
  answer("/location/requireSetupChecklistForCurrentUser", false);
  answer("/booking/multiDayBookingsFor", std::vector<MultiDayBooking>{});
  answer("/booking/lunchQuarterOverviewFor", LunchQuarterOverview{});
  answer("/booking/weekOverviewFor", WeekOverview{});
  answer("/booking/multiDayBookingsForWeek", std::vector<WeekDoorzitter>{});
  answer("/boxAgenda/forLocation", std::vector<BoxAgendaEntryOverview>{});
  answer("/boxAgenda/search", std::vector<BoxAgendaEntryOverview>{});
  // The type is spelled out so that the value is a 64-bit integer rather than an int.
  answer("/dailyReport/openItemsFromPreviousReport", std::int64_t{0});
  answer("/dailyReport/forLocationAndDay", DailyReportOverview{.report = {.id = 1}});
  answer("/appUser/list", std::vector<AppUser>{});
  answer("/changeLog/forLocationAndDay", std::vector<ChangeLogEntry>{});
  answer("/changeLog/importChangesForLocationAndDay", std::vector<ChangeLogEntry>{});
  answer("/import/runs", std::vector<ImportRun>{});
  answer("/quickLink/forCurrentUser", std::vector<QuickLink>{});
  answer("/lostFound/forLocation", std::vector<LostFoundItem>{});
  // Instellingen: the user's own quick links.
  answer("/quickLink/mine", std::vector<QuickLink>{});
}

int ServerPeer::calls(const QByteArray& path) const {
  // Compares the whole path without its query, and counts held requests too, as they are recorded
  // on arrival.
  return static_cast<int>(
      std::count_if(requests_.begin(), requests_.end(),
                    [&](const Request& request) { return withoutQuery(request.path) == path; }));
}

std::vector<QJsonObject> ServerPeer::sent(const QByteArray& path) const {
  std::vector<QJsonObject> out;
  for (const Request& request : requests_) {
    // Matches by prefix, unlike calls(): "/location/list" also brings the bodies sent to
    // "/location/listAll". A body that is not a JSON object gives an empty one, so there is one
    // entry per matching request.
    if (request.path.startsWith(path))
      out.push_back(QJsonDocument::fromJson(request.body).object());
  }
  return out;
}

void ServerPeer::readHttp(QTcpSocket* socket) {
  QByteArray& buffer = buffers_[socket];
  // Only at the start of a request can the connection turn out to be a WebSocket. Peeking leaves
  // the bytes in the socket, because the WebSocket server must read the handshake itself.
  if (buffer.isEmpty()) {
    // The live-stream socket: hand the connection, its request still unread, to the WebSocket
    // server.
    const QByteArray head = socket->peek(4096).toLower();
    if (!head.contains("\r\n\r\n")) return;
    if (head.contains("upgrade: websocket")) {
      // Stops readHttp from taking the stream's bytes. It also cuts the connection that cleans up
      // buffers_, hence the erase by hand.
      socket->disconnect(this);
      buffers_.erase(socket);
      webSockets_.handleConnection(socket);
      return;
    }
  }
  buffer += socket->readAll();
  // One read can bring part of a request or several at once. The loop handles each complete one
  // and leaves the rest in the buffer for the next read.
  for (;;) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    const QByteArray head = buffer.left(headEnd);
    qsizetype length = 0;
    for (const QByteArray& line : head.split('\n')) {
      // The name with its colon is 15 characters, so the value starts there. Without the header
      // the length stays 0 and the body is empty.
      if (line.toLower().startsWith("content-length:"))
        length = line.mid(15).trimmed().toLongLong();
    }
    // With the head ending at 100 and a body of 20 bytes, 124 bytes are needed, 4 of them the
    // blank line between.
    if (buffer.size() < headEnd + 4 + length) return;
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    // value() gives an empty part where a malformed request line is too short.
    requests_.push_back(
        {requestLine.value(0), requestLine.value(1), head, buffer.mid(headEnd + 4, length)});
    buffer.remove(0, headEnd + 4 + length);
    const QByteArray path = withoutQuery(requests_.back().path);
    if (held_.contains(path)) {
      waiting_.emplace_back(socket, path);
    } else {
      answerOn(socket, path);
    }
  }
}

void ServerPeer::answerOn(QTcpSocket* socket, const QByteArray& path) {
  // With the answers A and B, the first call gets A and the second B. B then moves to routes_, so
  // the third call and later ones get B again.
  if (const auto turn = turns_.find(path); turn != turns_.end() && !turn->second.empty()) {
    // A copy, as the erase on the next line destroys the original.
    Answer next = turn->second.front();
    turn->second.erase(turn->second.begin());
    if (turn->second.empty()) {
      turns_.erase(turn);
      routes_[path] = next;
    }
    socket->write(httpResponse(next));
    return;
  }
  const auto found = routes_.find(path);
  socket->write(
      httpResponse(found == routes_.end() ? Answer{404, {}, "text/plain"} : found->second));
}

void ServerPeer::hold(const QByteArray& path) {
  held_.insert(path);
}

void ServerPeer::release(const QByteArray& path) {
  // Lifted first, so requests that arrive from now on are answered at once.
  held_.erase(path);
  // One pass both answers and removes the parked requests of this path. Those whose socket is gone
  // are removed without an answer.
  std::erase_if(waiting_, [&](const auto& waiting) {
    if (waiting.second != path) return false;
    if (waiting.first) answerOn(waiting.first, path);
    return true;
  });
}

// Handles three types of frame and ignores others: ping gets a pong, omsc adds a stream and is
// confirmed with omsr, cmsc removes a stream without a reply. The cid chosen by the client ties
// later frames to its stream.
void ServerPeer::onFrame(QWebSocket* socket, const QString& text) {
  const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
  const QString type = message.value(QStringLiteral("type")).toString();
  const QJsonObject data = message.value(QStringLiteral("data")).toObject();
  if (type == QStringLiteral("ping")) {
    socket->sendTextMessage(QStringLiteral(R"({"type":"pong"})"));
  } else if (type == QStringLiteral("omsc")) {
    // args is JSON text inside the JSON message, so it is parsed a second time. Without a
    // locationId the stream is kept under 0.
    const QJsonObject args =
        QJsonDocument::fromJson(data.value(QStringLiteral("args")).toString().toUtf8()).object();
    const QString cid = data.value(QStringLiteral("cid")).toString();
    streams_.push_back(
        {socket, cid,
         static_cast<std::int64_t>(args.value(QStringLiteral("locationId")).toInteger())});
    socket->sendTextMessage(
        frame(QStringLiteral("omsr"), {{QStringLiteral("cid"), cid},
                                       {QStringLiteral("res"), QStringLiteral("success")},
                                       {QStringLiteral("en"), data.value(QStringLiteral("en"))},
                                       {QStringLiteral("m"), data.value(QStringLiteral("m"))}}));
  } else if (type == QStringLiteral("cmsc")) {
    const QString cid = data.value(QStringLiteral("cid")).toString();
    // The cid alone decides, whichever socket the frame came in on.
    std::erase_if(streams_, [&](const Stream& stream) { return stream.cid == cid; });
  }
}

std::vector<std::int64_t> ServerPeer::watchedLocations() const {
  std::vector<std::int64_t> out;
  for (const Stream& stream : streams_) {
    // Leaves out streams whose socket is gone. A location watched by two streams appears twice.
    if (stream.socket) out.push_back(stream.locationId);
  }
  return out;
}

void ServerPeer::pushChange(std::int64_t locationId) {
  const QJsonObject event = wrapped(Protocol::instance().wrapWithClassName(
      LocationChangeEvent{.locationId = locationId, .at = makeDateTime(2025, 3, 14, 9, 30)}));
  for (const Stream& stream : streams_) {
    // Each stream of this location gets the event under its own cid; streams of other locations
    // hear nothing.
    if (!stream.socket || stream.locationId != locationId) continue;
    stream.socket->sendTextMessage(
        frame(QStringLiteral("msm"), {{QStringLiteral("en"), QStringLiteral("realtime")},
                                      {QStringLiteral("m"), QStringLiteral("watchLocation")},
                                      {QStringLiteral("cid"), stream.cid},
                                      {QStringLiteral("o"), event}}));
  }
}

void ServerPeer::refuseStreams(std::int64_t locationId, const std::string& message) {
  const QJsonObject exception =
      wrapped(Protocol::instance().wrapWithClassName(AppException{message}));
  // Sends the exception and forgets the stream in one pass, so a later pushChange reaches this
  // client only after it has opened a stream again. The socket itself stays open for its other
  // streams.
  std::erase_if(streams_, [&](const Stream& stream) {
    if (stream.locationId != locationId) return false;
    if (stream.socket) {
      stream.socket->sendTextMessage(
          frame(QStringLiteral("msse"), {{QStringLiteral("en"), QStringLiteral("realtime")},
                                         {QStringLiteral("m"), QStringLiteral("watchLocation")},
                                         {QStringLiteral("cid"), stream.cid},
                                         {QStringLiteral("ex"), exception}}));
    }
    return true;
  });
}

void ServerPeer::endStreams(std::int64_t locationId) {
  // The same pass as in refuseStreams, but with a cmsc frame and the reason "done" in place of an
  // exception, so the client sees an ordinary end.
  std::erase_if(streams_, [&](const Stream& stream) {
    if (stream.locationId != locationId) return false;
    if (stream.socket) {
      stream.socket->sendTextMessage(
          frame(QStringLiteral("cmsc"), {{QStringLiteral("en"), QStringLiteral("realtime")},
                                         {QStringLiteral("m"), QStringLiteral("watchLocation")},
                                         {QStringLiteral("cid"), stream.cid},
                                         {QStringLiteral("cr"), QStringLiteral("done")}}));
    }
    return true;
  });
}

}  // namespace dzr::app::test
