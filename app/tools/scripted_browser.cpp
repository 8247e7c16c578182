/*
 * Plays the user's part of a browser sign-in. Qt hands http and https addresses to open(), which
 * queues them; signIn() then follows the provider's 303 answers one by one and fills in the forms
 * it meets. get() and postForm() block in wait(), which runs a nested event loop. Requests share
 * network_, whose cookie jar keeps the provider's cookies between steps.
 */
#include "scripted_browser.hpp"

#include <QDesktopServices>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace dzr::screens {

ScriptedBrowser::ScriptedBrowser(QString account) : account_(std::move(account)) {
  // Qt finds the handler by this method name at run time, so open must stay a slot taking one
  // QUrl.
  QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
}

ScriptedBrowser::~ScriptedBrowser() {
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void ScriptedBrowser::open(const QUrl& url) {
  // A real browser shows the page later, never inside the call that opened it.
  QTimer::singleShot(0, this, [this, url] { signIn(url); });
}

ScriptedBrowser::Page ScriptedBrowser::wait(QNetworkReply* reply) {
  QEventLoop loop;
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A reply that has already finished emits no further signal, so exec() would never return.
  if (!reply->isFinished()) loop.exec();
  Page page;
  // Without an HTTP answer this gives 0, which ends the loop in signIn() as a failure.
  page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray location = reply->rawHeader("Location");
  // A relative Location such as /interaction/a takes its host and port from the reply's address;
  // signIn() compares both.
  if (!location.isEmpty()) page.location = reply->url().resolved(QUrl::fromEncoded(location));
  page.body = reply->readAll();
  reply->deleteLater();
  return page;
}

ScriptedBrowser::Page ScriptedBrowser::get(const QUrl& url) {
  QNetworkRequest request(url);
  // Redirects stay unfollowed so that signIn() sees each 303 and its target.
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

void ScriptedBrowser::signIn(const QUrl& authorizationUrl) {
  // auth → login form → auth → consent form → auth → back to the application.
  Page page = get(authorizationUrl);
  // Login plus consent takes five steps: form, auth, form, auth, return. The limit stops endless
  // redirects.
  for (int step = 0; step < 10 && page.status == 303; ++step) {
    const QUrl next = page.location;
    // Another host or port means the provider is done. The callback runs first because get()
    // blocks until the application answers.
    if (next.host() != authorizationUrl.host() || next.port() != authorizationUrl.port()) {
      if (onReturnToApplication) onReturnToApplication();
      get(next);
      return;
    }
    if (!next.path().startsWith(QLatin1String("/interaction/"))) {
      page = get(next);
      continue;
    }
    const Page form = get(next);
    // Encoding keeps the account one form value: a+b@c is sent as a%2Bb%40c.
    page = postForm(next, form.body.contains("name=\"login\"")
                              ? "prompt=login&login=" + QUrl::toPercentEncoding(account_) +
                                    "&password=x"
                              : QByteArray("prompt=consent"));
  }
  if (onFailure) {
    onFailure(QStringLiteral("the identity provider answered %1 at %2")
                  .arg(page.status)
                  .arg(authorizationUrl.toString(QUrl::RemoveQuery)));
  }
}

}  // namespace dzr::screens
