#pragma once
// The loopback HTTP listener that receives the provider's redirect at the end of a browser
// sign-in. It serves exactly one request, answers it with the landing page and closes. Only one
// listener of the process is open at a time: opening one closes the one of an earlier attempt.

#include <chrono>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QTimer>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace dzr::auth {

class LoopbackListener : public QObject {
  Q_OBJECT

 public:
  /// Listens on the loopback interface (IPv4 and, where the machine has it, IPv6) at port
  /// and closes by itself once timeout has passed. Throws SignInError ("LISTENER") when the
  /// port cannot be had.
  LoopbackListener(quint16 port, std::chrono::milliseconds timeout, QObject* parent = nullptr);
  ~LoopbackListener() override;

  /// The full URL of the first complete request. Fails with SignInError ("CANCELED",
  /// "User canceled login") when the listener closes without one.
  QFuture<QUrl> firstRequest() const { return promise_.future(); }
  bool isListening() const { return !servers_.empty(); }
  void close();

  /// The page the browser shows once the provider has sent it back to us.
  static QByteArray landingPage();

 private:
  void accept(QTcpServer& server);
  void readFrom(QTcpSocket* socket);
  void serve(QTcpSocket* socket, const QByteArray& target);

  quint16 port_;
  std::vector<std::unique_ptr<QTcpServer>> servers_;
  QTimer timeout_;
  mutable QPromise<QUrl> promise_;
};

}  // namespace dzr::auth
