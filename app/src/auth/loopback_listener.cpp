#include "auth/loopback_listener.hpp"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "auth/sign_in_error.hpp"

namespace dzr::auth {

namespace {

/// The listener of the attempt under way, if any.
LoopbackListener* openListener = nullptr;

/// A request head larger than this is not a redirect from the provider.
constexpr qsizetype kMaxRequestHead = 32 * 1024;

}  // namespace

LoopbackListener::LoopbackListener(quint16 port, std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), port_(port) {
  promise_.start();
  if (openListener) openListener->close();

  auto ipv4 = std::make_unique<QTcpServer>();
  if (!ipv4->listen(QHostAddress::LocalHost, port)) {
    const std::string reason = ipv4->errorString().toStdString();
    promise_.finish();
    throw SignInError("LISTENER", "Cannot listen on port " + std::to_string(port) + ": " + reason);
  }
  servers_.push_back(std::move(ipv4));
  // Browsers may try "localhost" over IPv6 first; a machine without IPv6 loopback does without.
  auto ipv6 = std::make_unique<QTcpServer>();
  if (ipv6->listen(QHostAddress::LocalHostIPv6, port)) servers_.push_back(std::move(ipv6));
  for (auto& server : servers_) {
    QTcpServer* listening = server.get();
    connect(listening, &QTcpServer::newConnection, this, [this, listening] { accept(*listening); });
  }
  openListener = this;

  timeout_.setSingleShot(true);
  connect(&timeout_, &QTimer::timeout, this, &LoopbackListener::close);
  timeout_.start(timeout);
}

LoopbackListener::~LoopbackListener() {
  close();
}

void LoopbackListener::close() {
  timeout_.stop();
  servers_.clear();  // also drops connections that have sent no complete request
  if (openListener == this) openListener = nullptr;
  if (!promise_.future().isFinished()) {
    promise_.setException(std::make_exception_ptr(SignInError("CANCELED", "User canceled login")));
    promise_.finish();
  }
}

void LoopbackListener::accept(QTcpServer& server) {
  while (QTcpSocket* socket = server.nextPendingConnection()) {
    // Browsers open spare connections that never send anything; the first one to deliver a
    // whole request is served.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}

void LoopbackListener::readFrom(QTcpSocket* socket) {
  QByteArray head = socket->property("head").toByteArray() + socket->readAll();
  if (head.size() > kMaxRequestHead) {
    socket->abort();
    return;
  }
  const qsizetype end = head.indexOf("\r\n\r\n");
  if (end < 0) {
    socket->setProperty("head", head);
    return;
  }
  // "GET /callback?code=…&state=… HTTP/1.1"
  const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
  if (requestLine.size() != 3 || !requestLine[1].startsWith('/')) {
    socket->abort();
    return;
  }
  serve(socket, requestLine[1]);
}

void LoopbackListener::serve(QTcpSocket* socket, const QByteArray& target) {
  const QByteArray page = landingPage();
  // The answer must get out after the listener is gone, so the socket leaves the server.
  socket->setParent(nullptr);
  disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
  socket->disconnectFromHost();

  const QUrl url(QStringLiteral("http://localhost:%1").arg(port_) + QString::fromLatin1(target),
                 QUrl::TolerantMode);
  promise_.addResult(url);
  promise_.finish();
  close();
}

QByteArray LoopbackListener::landingPage() {
  return QByteArrayLiteral(
      "<!DOCTYPE html>\n"
      "<html>\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<title>Access Granted</title>\n"
      "<style>\n"
      "body { margin: 0; font-family: system-ui, -apple-system, \"Segoe UI\", sans-serif; }\n"
      "p { font-size: 2rem; padding: 2em; text-align: center; }\n"
      "</style>\n"
      "</head>\n"
      "<body>\n"
      "<p>You may now close this page</p>\n"
      "</body>\n"
      "</html>\n");
}

}  // namespace dzr::auth
