// A scripted stand-in for the system's browser, for tests and the screenshot tool: it walks the
// local identity provider's sign-in pages (tools/idp) without a human.
#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

namespace dzr::auth::test {

/// Stands in for the system's browser: QDesktopServices::openUrl("http…") lands here while it
/// lives. Each opened URL goes to onOpen, called a moment later from the event loop.
class ScriptedBrowser : public QObject {
  Q_OBJECT

 public:
  ScriptedBrowser();
  ~ScriptedBrowser() override;

  std::function<void(const QUrl&)> onOpen;
  std::vector<QUrl> opened;
  /// Called just before the provider's pages send the browser back to the application's
  /// loopback address: the moment the user's part of the sign-in is done.
  std::function<void()> onReturnToApplication;

  struct Page {
    int status = 0;
    QByteArray contentType;
    QUrl location;  // resolved against the request
    QByteArray body;
  };
  /// One request without following redirects, with this browser's cookies; waits for it.
  Page get(const QUrl& url);
  Page postForm(const QUrl& url, const QByteArray& form);
  /// The local provider's sign-in pages, done by script: login as account, consent, then the
  /// redirect back to the application's loopback address. Returns that last page.
  Page signInAtLocalProvider(const QUrl& authorizationUrl, const QString& account);
  /// Forgets the provider's session, like another browser profile.
  void clearCookies();

 public Q_SLOTS:
  void open(const QUrl& url);

 private:
  Page wait(QNetworkReply* reply);
  QNetworkAccessManager network_;
};

}  // namespace dzr::auth::test
