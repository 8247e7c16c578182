#pragma once
// Test peers for sign-in and the auth gate: a scripted browser that takes the place of the
// system's one, and the real local identity provider (tools/idp) and application server as child
// processes. Canned provider and server answers come from ServerPeer.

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
#include "server_peer.hpp"

namespace dzr::auth::test {

using app::test::answerOf;
using app::test::refusal;
using app::test::ServerPeer;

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

/// Starts program and waits up to 15 s for the output line that contains ready; that line, or
/// empty (output holds what it said).
QByteArray startAndWait(QProcess& process, const QString& program, const QStringList& arguments,
                        const QByteArray& ready, QByteArray& output);
/// Ends a child process: terminated, killed when it lingers.
void stopProcess(QProcess& process);

/// An ID token for account from the provider, signed in by tools/idp/get-token.mjs.
std::string idTokenFor(const QUrl& issuer, const QString& account);

/// A port nobody listens on right now.
quint16 freePort();

}  // namespace dzr::auth::test
