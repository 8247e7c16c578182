#pragma once
// Test peers for sign-in and the auth gate: an HTTP peer with canned answers per path (a
// provider's discovery and token endpoints, or server methods that must fail on purpose), a
// scripted browser that takes the place of the system's one, and the real local identity
// provider (tools/idp) as a child process.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <QByteArray>
#include <QFuture>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include "qml_test.hpp"
#include "scripted_browser.hpp"

namespace dzr::auth::test {

/// Answers each request by its path (without query) with a canned response; records them.
class CannedHttpPeer : public QObject {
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

  CannedHttpPeer();
  /// http://127.0.0.1:<port>
  QUrl url() const;
  /// Unknown paths get 404.
  void route(const QByteArray& path, Answer answer) { routes_[path] = std::move(answer); }
  const std::vector<Request>& requests() const { return requests_; }
  /// How many requests went to path (query ignored).
  int count(const QByteArray& path) const;

 private:
  void readFrom(QTcpSocket* socket);

  QTcpServer server_;
  std::map<QByteArray, Answer> routes_;
  std::vector<Request> requests_;
};

/// tools/idp on a free port with its own keys, for the life of the object.
class LocalIdentityProvider {
 public:
  LocalIdentityProvider();
  ~LocalIdentityProvider();
  /// Empty when it could not start (see error()).
  const QUrl& issuer() const { return issuer_; }
  const QString& error() const { return error_; }

 private:
  QTemporaryDir keys_;
  QProcess process_;
  QUrl issuer_;
  QString error_;
};

/// The application server built next to the tests (<build>/server/dazururare-server) on a free
/// port with a fresh SQLite database, for the life of the object.
class LocalServer {
 public:
  explicit LocalServer(const QUrl& issuer);
  ~LocalServer();
  /// Empty when it could not start (see error()).
  const QUrl& url() const { return url_; }
  const QString& error() const { return error_; }

 private:
  QTemporaryDir data_;
  QProcess process_;
  QUrl url_;
  QString error_;
};

/// Waits for a future; its value, or the failure's text in `failure`.
template <class T>
struct Outcome {
  bool finished = false;
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
  std::string failure;
};

template <class T>
Outcome<T> await(QFuture<T> future, int timeoutMs = 15000) {
  Outcome<T> outcome;
  outcome.finished = app::test::waitUntil([&] { return future.isFinished(); }, timeoutMs);
  if (!outcome.finished) return outcome;
  try {
    if constexpr (std::is_void_v<T>) {
      future.waitForFinished();  // rethrows a failure
      outcome.value = true;
    } else {
      outcome.value = future.result();
    }
  } catch (const std::exception& error) {
    outcome.failure = error.what();
  }
  return outcome;
}

/// Holds the provider's fixed redirect port 51239 for one test at a time across processes
/// (ctest -j runs tests side by side), by a lock file in the temporary folder.
class RedirectPortLock {
 public:
  RedirectPortLock();
  bool locked() const { return file_.isLocked(); }

 private:
  QLockFile file_;
};

/// The source tree (set by app/tests/with-keyring), empty when unknown.
QString sourceDir();

/// A port nobody listens on right now.
quint16 freePort();

}  // namespace dzr::auth::test
