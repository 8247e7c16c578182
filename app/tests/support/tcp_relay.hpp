#pragma once
// A TCP relay between a client and a real server, for end-to-end tests of a connection that
// goes away: stop() cuts every connection and refuses new ones (as a lost Wi-Fi does), resume()
// listens on the same port again. Bytes pass unchanged both ways (HTTP and the WebSocket).

#include <vector>

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace dzr::app::test {

class TcpRelay : public QObject {
  Q_OBJECT

 public:
  /// Relays to the host and port of target.
  explicit TcpRelay(const QUrl& target);

  /// target's address with the relay's host and port.
  QUrl url() const;
  void stop();
  void resume();

 private:
  struct Pair {
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> server;
  };
  void accept();

  QUrl target_;
  QTcpServer listener_;
  quint16 port_ = 0;
  std::vector<Pair> pairs_;
};

}  // namespace dzr::app::test
