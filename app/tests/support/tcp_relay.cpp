/*
 * Every accepted client gets its own socket to the target, and signal handlers copy what arrives
 * on one side to the other. The list of pairs lets stop() reach both ends, and the port kept from
 * construction holds url() valid through stop() and resume().
 */
#include "tcp_relay.hpp"

#include <QHostAddress>

namespace dzr::app::test {

TcpRelay::TcpRelay(const QUrl& target) : target_(target) {
  listener_.listen(QHostAddress::LocalHost, 0);
  // Read once while listening: a closed listener reports port 0, and resume() needs the old
  // number.
  port_ = listener_.serverPort();
  connect(&listener_, &QTcpServer::newConnection, this, &TcpRelay::accept);
}

QUrl TcpRelay::url() const {
  QUrl url = target_;
  url.setHost(QStringLiteral("127.0.0.1"));
  url.setPort(port_);
  return url;
}

void TcpRelay::accept() {
  while (QTcpSocket* client = listener_.nextPendingConnection()) {
    auto* server = new QTcpSocket(this);
    client->setParent(this);
    Pair pair{client, server};
    // What the client sends before the server's side is up waits in the client's buffer.
    connect(server, &QTcpSocket::connected, client,
            [client, server] { server->write(client->readAll()); });
    connect(client, &QTcpSocket::readyRead, server, [client, server] {
      if (server->state() == QAbstractSocket::ConnectedState) server->write(client->readAll());
    });
    connect(server, &QTcpSocket::readyRead, client,
            [client, server] { client->write(server->readAll()); });
    // Holds its own copy of the pair, whose pointers turn null when a socket is deleted.
    // Disconnecting still sends what was already written.
    const auto close = [pair] {
      if (pair.client) pair.client->disconnectFromHost();
      if (pair.server) pair.server->disconnectFromHost();
    };
    connect(client, &QTcpSocket::disconnected, this, close);
    connect(server, &QTcpSocket::disconnected, this, close);
    connect(server, &QTcpSocket::errorOccurred, this, close);
    server->connectToHost(
        target_.host() == u"localhost" ? QStringLiteral("127.0.0.1") : target_.host(),
        static_cast<quint16>(target_.port()));
    pairs_.push_back(pair);
  }
}

void TcpRelay::stop() {
  listener_.close();
  for (Pair& pair : pairs_) {
    // abort() fires disconnected at once, but that handler leaves pairs_ alone, so the loop stays
    // valid.
    if (pair.client) pair.client->abort();
    if (pair.server) pair.server->abort();
  }
  pairs_.clear();
}

void TcpRelay::resume() {
  if (!listener_.isListening()) listener_.listen(QHostAddress::LocalHost, port_);
}

}  // namespace dzr::app::test
