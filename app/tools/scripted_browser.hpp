#pragma once
// Takes the place of the system's browser while it lives: every http(s) address the
// application opens is walked through the local identity provider's sign-in pages (login as one
// account, consent) and back to the application's loopback address, without a human.

#include <functional>

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

namespace dzr::screens {

class ScriptedBrowser : public QObject {
  Q_OBJECT

 public:
  explicit ScriptedBrowser(QString account);
  ~ScriptedBrowser() override;

  /// Called just before the browser goes back to the application's loopback address: the
  /// moment the user's part of the sign-in is done.
  std::function<void()> onReturnToApplication;
  /// Called with a text when the provider's pages do not lead back to the application.
  std::function<void(const QString&)> onFailure;

 public Q_SLOTS:
  void open(const QUrl& url);

 private:
  struct Page {
    int status = 0;
    QUrl location;
    QByteArray body;
  };
  Page get(const QUrl& url);
  Page postForm(const QUrl& url, const QByteArray& form);
  Page wait(QNetworkReply* reply);
  void signIn(const QUrl& authorizationUrl);

  QString account_;
  QNetworkAccessManager network_;
};

}  // namespace dzr::screens
