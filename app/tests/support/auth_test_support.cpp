/*
 * Runs the identity provider and the server as child processes and turns the line each prints when
 * ready into an address. The provider comes first: its issuer is an argument of both LocalServer
 * and idTokenFor. A failed start does not throw but leaves the address empty and the reason in the
 * error text, so tests check that before going on.
 */
#include "auth_test_support.hpp"

#include <cctype>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QTimer>

namespace dzr::auth::test {

// --- Child processes

/// Starts program and waits for the output line that contains ready; that line, or empty.
QByteArray startAndWait(QProcess& process, const QString& program, const QStringList& arguments,
                        const QByteArray& ready, QByteArray& output) {
  // Merged, so the ready line is found on either stream and an error message ends up in the output
  // that callers quote.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  // The wait also ends when the process exits, so a failed start need not use up the 15 s. That is
  // why the search for ready below decides, not the wait alone. Output accumulates, so a line
  // split over two reads is still found.
  const bool started = app::test::waitUntil(
      [&] {
        output += process.readAll();
        return output.contains(ready) || process.state() == QProcess::NotRunning;
      },
      15000);
  const qsizetype at = output.indexOf(ready);
  if (!started || at < 0) return {};
  // On the first line lastIndexOf gives -1, so the start is 0. In "a\nlistening on x\n" the match
  // is at 2 and the newline before it at 1, so the line starts at 2 and is 14 long.
  const qsizetype lineStart = output.lastIndexOf('\n', at) + 1;
  return output.mid(lineStart, output.indexOf('\n', at) - lineStart).trimmed();
}

void stopProcess(QProcess& process) {
  // Destructors call this even when the constructor gave up before starting the process.
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(5000)) process.kill();
  process.waitForFinished(1000);
}


// --- LocalIdentityProvider

LocalIdentityProvider::LocalIdentityProvider() {
  if (sourceDir().isEmpty()) {
    error_ =
        QStringLiteral("DZR_SOURCE_DIR is not set (run the tests through app/tests/with-keyring)");
    return;
  }
  QByteArray output;
  const QByteArray line =
      startAndWait(process_, QStringLiteral("node"),
                   {sourceDir() + "/tools/idp/server.mjs", "--port", "0", "--keys", keys_.path()},
                   "listening on ", output);
  if (line.isEmpty()) {
    error_ = QStringLiteral("the identity provider did not start: ") + QString::fromUtf8(output);
    return;
  }
  issuer_ = QUrl(QString::fromUtf8(line.mid(line.indexOf("http://"))));
}

LocalIdentityProvider::~LocalIdentityProvider() {
  stopProcess(process_);
}

// --- LocalServer

LocalServer::LocalServer(const QUrl& issuer) {
  // Found relative to the test executable, not to the working directory.
  const QString binary = QCoreApplication::applicationDirPath() + "/../server/dazururare-server";
  if (!QFileInfo::exists(binary)) {
    error_ = QStringLiteral("no server built next to the tests: ") + binary;
    return;
  }
  QByteArray output;
  const QByteArray line =
      startAndWait(process_, binary,
                   {"--listen", "127.0.0.1:0", "--database", "sqlite:" + data_.path() + "/db",
                    "--oidc-issuer", issuer.toString(), "--oidc-client-id", "dazururare-desktop"},
                   "listening on 127.0.0.1:", output);
  if (line.isEmpty()) {
    error_ = QStringLiteral("the server did not start: ") + QString::fromUtf8(output);
    return;
  }
  // "dazururare-server: listening on 127.0.0.1:PORT, database …"
  const QByteArray after = line.mid(line.indexOf("127.0.0.1:") + 10);
  qsizetype digits = 0;
  while (digits < after.size() && std::isdigit(static_cast<unsigned char>(after[digits]))) ++digits;
  url_ = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(QString::fromLatin1(after.left(digits))));
}

LocalServer::~LocalServer() {
  stopProcess(process_);
}

RedirectPortLock::RedirectPortLock()
    : file_(QDir::tempPath() + QStringLiteral("/dazururare-redirect-51239.lock")) {
  // Waits up to 120 s for the other holder. The result is not reported here, so callers must ask
  // locked(). Destroying the object releases the lock.
  file_.tryLock(120'000);
}

QString sourceDir() {
  return qEnvironmentVariable("DZR_SOURCE_DIR");
}

std::string idTokenFor(const QUrl& issuer, const QString& account) {
  QProcess process;
  process.start("node", {sourceDir() + "/tools/idp/get-token.mjs", "--issuer", issuer.toString(),
                         "--account", account});
  process.waitForFinished(15000);
  const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
  // The token is the last line of standard output. split gives at least one element, so back() is
  // valid even without output, and the token is then empty.
  return lines.back().trimmed().toStdString();
}

quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  // The probe closes on return, so the port is free but not reserved; bind it soon.
  return probe.serverPort();
}

}  // namespace dzr::auth::test
