/*
 * Accepts WebSocket connections on a loopback port, records their handshakes and text frames, and
 * plays the server side of the stream protocol. onFrame() records a frame before parsing it, so
 * malformed text still shows up in received(). It reads answerPings and openResult when a frame
 * arrives, so a test can change them while a connection is open. Frames pushed with sendToAll()
 * reach each open socket, and the cid inside them is what names a stream.
 */
#include "fake_stream_server.hpp"

#include <QHostAddress>

namespace dzr::client::testing {

namespace {

std::string toStd(const QString& text) {
  return text.toStdString();
}

}  // namespace

FakeStreamServer::FakeStreamServer()
    : server_(QStringLiteral("fake"), QWebSocketServer::NonSecureMode) {
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QWebSocketServer::newConnection, this, [this] {
    while (QWebSocket* socket = server_.nextPendingConnection()) {
      socket->setParent(this);
      sockets_.append(socket);
      // The handshake records and sockets_ only grow, so connectionCount() includes connections
      // that have closed since.
      upgrades_.push_back(socket->request());
      upgradeUrls_.push_back(socket->requestUrl());
      connect(socket, &QWebSocket::textMessageReceived, this,
              [this, socket](const QString& text) { onFrame(socket, text); });
    }
  });
}

QUrl FakeStreamServer::baseUrl() const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1/api/").arg(server_.serverPort()));
}

int FakeStreamServer::openConnections() const {
  int open = 0;
  for (const auto& socket : sockets_) {
    // The QPointer becomes null once its socket is destroyed, so both checks are needed.
    if (socket && socket->state() == QAbstractSocket::ConnectedState) ++open;
  }
  return open;
}

std::vector<json::object> FakeStreamServer::receivedOfType(std::string_view type) const {
  std::vector<json::object> out;
  for (const QString& text : received_) {
    // With an error code parse() reports bad text instead of throwing, so such frames are skipped.
    boost::system::error_code ec;
    json::value frame = json::parse(toStd(text), ec);
    if (ec || !frame.is_object()) continue;
    const json::value* kind = frame.get_object().if_contains("type");
    if (kind && kind->is_string() && kind->get_string() == type) {
      out.push_back(std::move(frame.get_object()));
    }
  }
  return out;
}

void FakeStreamServer::sendToAll(const QString& frame) {
  for (const auto& socket : sockets_) {
    if (socket && socket->state() == QAbstractSocket::ConnectedState) {
      socket->sendTextMessage(frame);
    }
  }
}

void FakeStreamServer::closeAll() {
  for (const auto& socket : sockets_) {
    if (socket) socket->close();
  }
}

QString FakeStreamServer::frame(std::string_view type, json::object data) {
  json::object out;
  out["type"] = type;
  out["data"] = std::move(data);
  return QString::fromStdString(json::serialize(out));
}

QString FakeStreamServer::changeEvent(const QString& cid, std::int64_t locationId) {
  // The time is fixed so that tests can compare the decoded event exactly.
  LocationChangeEvent event{.locationId = locationId, .at = makeDateTime(2025, 3, 14, 9, 30)};
  json::object data;
  data["en"] = "realtime";
  data["m"] = "watchLocation";
  data["cid"] = toStd(cid);
  data["o"] = Protocol::instance().wrapWithClassName(event);
  return frame("msm", std::move(data));
}

void FakeStreamServer::onFrame(QWebSocket* socket, const QString& text) {
  received_.append(text);
  boost::system::error_code ec;
  const json::value parsed = json::parse(toStd(text), ec);
  if (ec || !parsed.is_object()) return;
  const json::object& object = parsed.get_object();
  const json::value* type = object.if_contains("type");
  if (!type || !type->is_string()) return;
  if (type->get_string() == "ping" && answerPings) {
    socket->sendTextMessage(QStringLiteral(R"({"type":"pong"})"));
  } else if (type->get_string() == "omsc" && openResult) {
    // The command must have a data object with cid, en and m, because at() throws when one is
    // missing.
    const json::object& data = object.at("data").as_object();
    json::object answer;
    // The answer repeats the command's own cid, en and m; only res is the test's choice.
    answer["cid"] = data.at("cid");
    answer["res"] = *openResult;
    answer["en"] = data.at("en");
    answer["m"] = data.at("m");
    socket->sendTextMessage(frame("omsr", std::move(answer)));
  }
}

}  // namespace dzr::client::testing
