#pragma once
// An application server stand-in for screens that load and listen: ordinary calls get canned
// JSON by path, and the live-stream WebSocket on the same address opens every watchLocation
// stream, so a test can push a location's change event or end its streams.

#include <cstdint>
#include <map>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

namespace dzr::app::test {

class LiveServerPeer : public QObject {
  Q_OBJECT

 public:
  LiveServerPeer();

  /// The base URL for the client.
  QUrl url() const;

  /// The answer to every call of this path (e.g. "/location/list"); unknown paths get 404.
  void route(const QByteArray& path, const QByteArray& body, int status = 200);
  /// "/location/list" answering these locations ({ id, name }).
  void locations(const std::vector<std::pair<std::int64_t, QString>>& locations);
  /// Calls made to path so far.
  int calls(const QByteArray& path) const;

  /// The locations of the open live streams, one entry per stream.
  std::vector<std::int64_t> watchedLocations() const;
  /// A change event on every open stream of the location.
  void pushChange(std::int64_t locationId);
  /// Ends every open stream of the location from the server's side.
  void endStreams(std::int64_t locationId);

 private:
  struct Answer {
    int status = 200;
    QByteArray body;
  };
  struct Stream {
    QPointer<QWebSocket> socket;
    QString cid;
    std::int64_t locationId = 0;
  };

  void readHttp(QTcpSocket* socket);
  void onFrame(QWebSocket* socket, const QString& text);

  QTcpServer server_;
  QWebSocketServer webSockets_;
  std::map<QTcpSocket*, QByteArray> buffers_;
  std::map<QByteArray, Answer> routes_;
  std::map<QByteArray, int> calls_;
  std::vector<Stream> streams_;
};

}  // namespace dzr::app::test
