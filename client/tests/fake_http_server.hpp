#pragma once
// An HTTP peer that records each request and answers with fixed responses, in order.

#include <deque>
#include <map>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace dzr::client::testing {

struct HttpRequest {
  QByteArray requestLine;  // "POST /path HTTP/1.1"
  QList<std::pair<QByteArray, QByteArray>> headers;
  QByteArray body;

  /// The value of a header (name in any case); null when absent.
  QByteArray header(const QByteArray& name) const;
  bool hasHeader(const QByteArray& name) const;
};

class FakeHttpServer : public QObject {
  Q_OBJECT

 public:
  FakeHttpServer();

  /// http://127.0.0.1:<port>/
  QUrl url() const;

  /// The answer to the next unanswered request. A request that finds no answer waits for one.
  void answer(const QByteArray& response);
  /// A complete response with Content-Length.
  static QByteArray response(int status, const QByteArray& body = {},
                             const QByteArray& contentType = "application/json");

  const std::vector<HttpRequest>& requests() const { return requests_; }

 private:
  void onReadyRead(QTcpSocket* socket);
  void flush();

  QTcpServer server_;
  std::map<QTcpSocket*, QByteArray> buffers_;
  std::deque<QByteArray> answers_;
  std::deque<QTcpSocket*> waiting_;  // one entry per complete request not yet answered
  std::vector<HttpRequest> requests_;
};

}  // namespace dzr::client::testing
