/*
 * Stands in for the outside parties of a sign-in: an HTTP peer with canned answers, a browser
 * driven by code, and the real identity provider run as a Node child process. The peer collects
 * socket data until a request is complete, records it and answers from its routes. The browser
 * receives the URLs the application opens through QDesktopServices and walks the login and consent
 * forms one redirect at a time. The peer, the browser's page loads and the provider's startup all
 * depend on a running Qt event loop.
 */
#include "auth_test_support.hpp"

#include <QDesktopServices>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QTimer>


namespace dzr::auth::test {

// --- CannedHttpPeer

CannedHttpPeer::CannedHttpPeer() {
  // Port 0 lets the system pick a free port; url() reads the chosen one back.
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    // One newConnection signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

QUrl CannedHttpPeer::url() const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

QByteArray CannedHttpPeer::Request::header(const QByteArray& name) const {
  for (const QByteArray& line : head.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    // Trimming also removes the carriage return that splitting on the newline leaves behind. The
    // first matching line wins.
    if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower()) {
      return line.mid(colon + 1).trimmed();
    }
  }
  return {};
}

int CannedHttpPeer::count(const QByteArray& path) const {
  int n = 0;
  for (const Request& request : requests_) n += request.path.split('?').front() == path;
  return n;
}

// TCP may deliver a request in pieces, so unfinished bytes wait in the socket's own "data"
// property, which keeps connections apart. Nothing is recorded or answered until head and body are
// complete.
void CannedHttpPeer::readFrom(QTcpSocket* socket) {
  QByteArray data = socket->property("data").toByteArray() + socket->readAll();
  const qsizetype headEnd = data.indexOf("\r\n\r\n");
  if (headEnd < 0) {
    socket->setProperty("data", data);
    return;
  }
  const QByteArray head = data.left(headEnd);
  qsizetype length = 0;
  for (const QByteArray& line : head.split('\n')) {
    if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
  }
  // The 4 is the blank line's CR LF CR LF: a head of 60 bytes with a content length of 5 needs 69
  // bytes. Without a length header the body counts as empty.
  if (data.size() < headEnd + 4 + length) {
    socket->setProperty("data", data);
    return;
  }
  // Drops the handled request from the buffer, so the next one on a kept-open connection starts at
  // its own first byte.
  socket->setProperty("data", data.mid(headEnd + 4 + length));
  const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
  Request request{requestLine.value(0), requestLine.value(1), head, data.mid(headEnd + 4, length)};
  requests_.push_back(request);

  const auto found = routes_.find(request.path.split('?').front());
  const Answer answer = found != routes_.end() ? found->second : Answer{404, "", "text/plain"};
  // The connection stays open after the answer, so Content-Length is what tells the client where
  // the body ends.
  socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Type: " +
                answer.contentType + "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                "\r\n\r\n" + answer.body);
}

// --- ScriptedBrowser

ScriptedBrowser::ScriptedBrowser() {
  // URL handlers hold for the whole process, so two of these browsers alive together would replace
  // each other's.
  QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
}

ScriptedBrowser::~ScriptedBrowser() {
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void ScriptedBrowser::open(const QUrl& url) {
  opened.push_back(url);
  // A real browser shows the page later, never inside the call that opened it.
  QTimer::singleShot(0, this, [this, url] {
    if (onOpen) onOpen(url);
  });
}

ScriptedBrowser::Page ScriptedBrowser::wait(QNetworkReply* reply) {
  QEventLoop loop;
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A reply that already finished emits no further signal, and the loop would then never quit.
  if (!reply->isFinished()) loop.exec();
  Page page;
  page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  page.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  const QByteArray location = reply->rawHeader("Location");
  // Location may be relative: "/interaction/7" is resolved against the address of the reply.
  if (!location.isEmpty()) page.location = reply->url().resolved(QUrl::fromEncoded(location));
  page.body = reply->readAll();
  reply->deleteLater();
  return page;
}

ScriptedBrowser::Page ScriptedBrowser::get(const QUrl& url) {
  QNetworkRequest request(url);
  // Redirects are left to the caller, which has to see each 303 and its target.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  return wait(network_.get(request));
}

ScriptedBrowser::Page ScriptedBrowser::postForm(const QUrl& url, const QByteArray& form) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
  return wait(network_.post(request, form));
}

// Stops at the first page that breaks the expected sequence and returns it, so the caller can
// inspect its status and body.
ScriptedBrowser::Page ScriptedBrowser::signInAtLocalProvider(const QUrl& authorizationUrl,
                                                            const QString& account) {
  // auth → login form → auth → consent form → auth → back to the application.
  Page page = get(authorizationUrl);
  const QByteArray forms[] = {"prompt=login&login=" + QUrl::toPercentEncoding(account) + "&password=x",
                              "prompt=consent"};
  for (const QByteArray& form : forms) {
    if (page.status != 303 || !page.location.path().startsWith(QLatin1String("/interaction/"))) {
      return page;
    }
    page = postForm(page.location, form);
    if (page.status != 303) return page;
    page = get(page.location);
  }
  if (page.status != 303) return page;
  return get(page.location);
}

// --- LocalIdentityProvider

LocalIdentityProvider::LocalIdentityProvider() {
  if (sourceDir().isEmpty()) {
    error_ = QStringLiteral("DZR_SOURCE_DIR is not set (run the tests through app/tests/with-keyring)");
    return;
  }
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(QStringLiteral("node"), {sourceDir() + QStringLiteral("/tools/idp/server.mjs"),
                                          QStringLiteral("--port"), QStringLiteral("0"),
                                          QStringLiteral("--keys"), keys_.path()});
  QByteArray output;
  // Also stops waiting when the process ends, so a failed start need not use up the 15 seconds;
  // the address check below tells the two apart.
  const bool ready = app::test::waitUntil(
      [&] {
        output += process_.readAll();
        return output.contains("listening on ") || process_.state() == QProcess::NotRunning;
      },
      15000);
  const qsizetype at = output.indexOf("http://");
  if (!ready || at < 0) {
    error_ = QStringLiteral("the identity provider did not start: ") + QString::fromUtf8(output);
    return;
  }
  issuer_ = QUrl(QString::fromUtf8(output.mid(at, output.indexOf('\n', at) - at).trimmed()));
}

// Asks the process to end first and kills it only after 5 seconds.
LocalIdentityProvider::~LocalIdentityProvider() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(5000)) process_.kill();
  process_.waitForFinished(1000);
}

QString sourceDir() { return qEnvironmentVariable("DZR_SOURCE_DIR"); }

// The probe closes on return, which releases the port for the caller but does not reserve it.
quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

}  // namespace dzr::auth::test
