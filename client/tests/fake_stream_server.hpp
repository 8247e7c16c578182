#pragma once
// A WebSocket peer for live streams: by default it answers "ping" with "pong" and every "omsc"
// with an "omsr" of openResult; tests switch that off or push frames of their own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include "dzr/protocol/protocol.hpp"

namespace dzr::client::testing {

class FakeStreamServer : public QObject {
  Q_OBJECT

 public:
  FakeStreamServer();

  /// A base URL for the client; the client replaces its path by "/v1/websocket".
  QUrl baseUrl() const;

  bool answerPings = true;
  /// The "res" answered to every "omsc"; nothing is answered when absent.
  std::optional<std::string> openResult = "success";

  int connectionCount() const { return static_cast<int>(upgrades_.size()); }
  int openConnections() const;
  /// The handshake request of each connection, in order.
  const std::vector<QNetworkRequest>& upgrades() const { return upgrades_; }
  const std::vector<QUrl>& upgradeUrls() const { return upgradeUrls_; }

  /// Every frame received, in order, as text.
  const QStringList& received() const { return received_; }
  /// The parsed frames of one type.
  std::vector<json::object> receivedOfType(std::string_view type) const;

  /// Sends a text frame on every open connection.
  void sendToAll(const QString& frame);
  /// Closes every connection.
  void closeAll();

  /// Frame builders.
  static QString changeEvent(const QString& cid, std::int64_t locationId);
  static QString frame(std::string_view type, json::object data);

 private:
  void onFrame(QWebSocket* socket, const QString& text);

  QWebSocketServer server_;
  QList<QPointer<QWebSocket>> sockets_;
  std::vector<QNetworkRequest> upgrades_;
  std::vector<QUrl> upgradeUrls_;
  QStringList received_;
};

}  // namespace dzr::client::testing
