#pragma once
// The one HTTP stand-in of the app tests, for the application server and for an identity
// provider: each path gets a canned answer, every request is recorded, and the live-stream
// WebSocket on the same address opens every watchLocation stream, so a test can push a
// location's change event or end its streams.
//
// Server answers are built from protocol values with the protocol codec (answer, refuse), so
// they have the wire form the client really reads; route() takes raw bodies for the identity
// provider's documents and for broken answers.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include "dzr/protocol/codec.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::app::test {

class ServerPeer : public QObject {
  Q_OBJECT

 public:
  struct Answer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
  };
  struct Request {
    QByteArray method;
    QByteArray path;  // with query
    QByteArray head;  // request line and headers
    QByteArray body;

    /// The value of a header (name in any case); null when absent.
    QByteArray header(const QByteArray& name) const;
  };

  ServerPeer();

  /// http://127.0.0.1:<port>
  QUrl url() const;

  /// The server goes away: open connections and streams are cut, new ones refused, until
  /// resume() listens on the same port again.
  void stop();
  void resume();

  /// The answer to every request of this path (query ignored); unknown paths get 404.
  void route(const QByteArray& path, Answer answer);
  /// Requests of this path take these answers in turn; the last one answers all later ones.
  void routeInTurn(const QByteArray& path, std::vector<Answer> answers);
  /// A successful call answering this value (see answerOf).
  template <class T>
  void answer(const QByteArray& path, const T& value);
  /// A successful call without a value (null).
  void answerNothing(const QByteArray& path) { route(path, {200, "null"}); }
  /// The server's business refusal (see refusal).
  void refuse(const QByteArray& path, const std::string& message, int status = 400);
  /// A failure without a body (500: the server broke; 401, 403: refused by the gate).
  void fail(const QByteArray& path, int status) { route(path, {status, {}}); }
  /// Requests of this path wait for their answer until release(path).
  void hold(const QByteArray& path);
  /// Answers the waiting requests of path with its route, and answers later ones at once.
  void release(const QByteArray& path);
  /// "/location/list" (and "/location/listAll") answering these active locations.
  void locations(const std::vector<std::pair<std::int64_t, QString>>& locations);
  /// A quiet day: the calls the day screens make for a location answer empty, so every page of
  /// the shell loads (and watches its location) without anything to show.
  void emptyDay();

  const std::vector<Request>& requests() const { return requests_; }
  /// Requests made to path so far (query ignored).
  int calls(const QByteArray& path) const;
  /// The JSON arguments of the requests whose path starts with path, in order.
  std::vector<QJsonObject> sent(const QByteArray& path) const;

  /// The locations of the open live streams, one entry per stream.
  std::vector<std::int64_t> watchedLocations() const;
  /// A change event on every open stream of the location.
  void pushChange(std::int64_t locationId);
  /// Ends every open stream of the location from the server's side.
  void endStreams(std::int64_t locationId);
  /// Ends every open stream of the location with the server's refusal (an AppException).
  void refuseStreams(std::int64_t locationId, const std::string& message);

 private:
  struct Stream {
    QPointer<QWebSocket> socket;
    QString cid;
    std::int64_t locationId = 0;
  };

  void readHttp(QTcpSocket* socket);
  void answerOn(QTcpSocket* socket, const QByteArray& path);
  void onFrame(QWebSocket* socket, const QString& text);

  QTcpServer server_;
  quint16 port_ = 0;
  QWebSocketServer webSockets_;
  std::map<QTcpSocket*, QByteArray> buffers_;
  std::map<QByteArray, Answer> routes_;
  std::map<QByteArray, std::vector<Answer>> turns_;
  std::vector<Request> requests_;
  std::set<QByteArray> held_;
  std::vector<std::pair<QPointer<QTcpSocket>, QByteArray>> waiting_;
  std::vector<Stream> streams_;
};

/// A successful call's answer: the value in its JSON form.
template <class T>
ServerPeer::Answer answerOf(const T& value) {
  return {200, QByteArray::fromStdString(encodeToString(value))};
}
/// The server's business refusal: an AppException with this message, wrapped with its class name.
ServerPeer::Answer refusal(const std::string& message, int status = 400);

template <class T>
void ServerPeer::answer(const QByteArray& path, const T& value) {
  route(path, answerOf(value));
}

}  // namespace dzr::app::test
