/*
 * Takes over the opening of http and https addresses and plays the user's part over plain
 * requests. An opened address is recorded, then passed to onOpen from the event loop, where a test
 * typically calls signInAtLocalProvider. That follows the redirects one by one through get and
 * postForm, which share one cookie jar and block in wait.
 */
#include "scripted_browser.hpp"

#include <QDesktopServices>
#include <QEventLoop>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace dzr::auth::test {

ScriptedBrowser::ScriptedBrowser() {
  QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
}

// The handlers are process-wide and point at this object, so they must go with it.
ScriptedBrowser::~ScriptedBrowser() {
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void ScriptedBrowser::open(const QUrl& url) {
  // Recorded at once, so a test can check opened without running the event loop.
  opened.push_back(url);
  // A real browser shows the page later, never inside the call that opened it.
  QTimer::singleShot(0, this, [this, url] {
    if (onOpen) onOpen(url);
  });
}

ScriptedBrowser::Page ScriptedBrowser::wait(QNetworkReply* reply) {
  QEventLoop loop;
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A reply that has already finished will not signal again, and the loop would never end. While
  // it runs, the application's own events are still handled.
  if (!reply->isFinished()) loop.exec();
  Page page;
  page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  page.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  const QByteArray location = reply->rawHeader("Location");
  // A relative Location becomes absolute here; without that header the page's location stays
  // empty.
  if (!location.isEmpty()) page.location = reply->url().resolved(QUrl::fromEncoded(location));
  page.body = reply->readAll();
  reply->deleteLater();
  return page;
}

ScriptedBrowser::Page ScriptedBrowser::get(const QUrl& url) {
  QNetworkRequest request(url);
  // Redirects come back as answers, because the sign-in has to look at each one.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  return wait(network_.get(request));
}

ScriptedBrowser::Page ScriptedBrowser::postForm(const QUrl& url, const QByteArray& form) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
  return wait(network_.post(request, form));
}

ScriptedBrowser::Page ScriptedBrowser::signInAtLocalProvider(const QUrl& authorizationUrl,
                                                             const QString& account) {
  // auth → login form → auth → consent form → auth → back to the application; with a session
  // at the provider already, the forms are skipped.
  Page page = get(authorizationUrl);
  // A first sign-in takes five passes: login form, auth, consent form, auth, application. The
  // limit of 10 ends a redirect loop, and a status other than 303 ends the walk with that page.
  for (int step = 0; step < 10 && page.status == 303; ++step) {
    const QUrl next = page.location;
    // Provider and application can share the loopback host, so the port is compared as well.
    if (next.host() != authorizationUrl.host() || next.port() != authorizationUrl.port()) {
      // Must come before the get, which waits until the application has answered.
      if (onReturnToApplication) onReturnToApplication();
      return get(next);  // the application's loopback address
    }
    if (!next.path().startsWith(QLatin1String("/interaction/"))) {
      page = get(next);
      continue;
    }
    const Page form = get(next);
    // The form itself tells which step this is: with a login field it is the login, otherwise the
    // consent.
    page = postForm(next,
                    form.body.contains("name=\"login\"")
                        ? "prompt=login&login=" + QUrl::toPercentEncoding(account) + "&password=x"
                        : QByteArray("prompt=consent"));
  }
  return page;
}

void ScriptedBrowser::clearCookies() {
  network_.setCookieJar(new QNetworkCookieJar(&network_));
}

}  // namespace dzr::auth::test
