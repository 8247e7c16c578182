/*
 * Accepts loopback connections, cuts their bytes into requests and pairs these with queued answers
 * in order of arrival. onReadyRead() gathers bytes per socket and queues the socket once for each
 * complete request, while answer() queues a response. Both then call flush(), so a response may be
 * set before or after its request arrives. The work is driven by socket signals, so the event loop
 * has to run.
 */
#include "fake_http_server.hpp"

#include <QHostAddress>
#include <QPointer>

namespace dzr::client::testing {

QByteArray HttpRequest::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

bool HttpRequest::hasHeader(const QByteArray& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

FakeHttpServer::FakeHttpServer() {
  // Port 0 lets the system pick a free port, which url() reads back.
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      socket->setParent(this);
      buffers_[socket];
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
      connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        buffers_.erase(socket);
        // Drops the socket's open requests, so flush() cannot write to a deleted socket or spend
        // an answer on it.
        std::erase(waiting_, socket);
        socket->deleteLater();
      });
    }
  });
}

QUrl FakeHttpServer::url() const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()));
}

void FakeHttpServer::answer(const QByteArray& response) {
  answers_.push_back(response);
  flush();
}

QByteArray FakeHttpServer::response(int status, const QByteArray& body,
                                    const QByteArray& contentType) {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
  if (!contentType.isEmpty()) out += "Content-Type: " + contentType + "\r\n";
  out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
  return out + body;
}

void FakeHttpServer::onReadyRead(QTcpSocket* socket) {
  QByteArray& buffer = buffers_[socket];
  buffer += socket->readAll();
  for (;;) {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // The bytes stay in the buffer until a later readyRead completes the header.
    if (headerEnd < 0) return;
    HttpRequest request;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    request.requestLine = lines.value(0).trimmed();
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon < 0) continue;
      const QByteArray name = lines[i].left(colon).trimmed();
      const QByteArray value = lines[i].mid(colon + 1).trimmed();
      if (name.compare("content-length", Qt::CaseInsensitive) == 0)
        contentLength = value.toLongLong();
      request.headers.append({name, value});
    }
    // The 4 is the blank-line separator: a header ending at 50 with a 10-byte body makes 64 bytes.
    const qsizetype total = headerEnd + 4 + contentLength;
    if (buffer.size() < total) return;
    request.body = buffer.mid(headerEnd + 4, contentLength);
    buffer.remove(0, total);
    requests_.push_back(std::move(request));
    waiting_.push_back(socket);
    flush();
  }
}

void FakeHttpServer::flush() {
  while (!answers_.empty() && !waiting_.empty()) {
    QTcpSocket* socket = waiting_.front();
    waiting_.pop_front();
    socket->write(answers_.front());
    answers_.pop_front();
  }
}

}  // namespace dzr::client::testing
