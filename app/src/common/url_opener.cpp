/*
 * Checks a link before the desktop gets it: a web address needs http or https and a host.
 */
#include "url_opener.hpp"

#include <QDesktopServices>

namespace dzr::app {

bool UrlOpener::isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool UrlOpener::open(const QUrl& url) const {
  return isWebAddress(url) && QDesktopServices::openUrl(url);
}

bool UrlOpener::openLink(const QUrl& url) {
  // A mailto link has no host; its address sits in the path.
  const bool mail = url.isValid() && url.scheme().toLower() == u"mailto" && !url.path().isEmpty();
  return (isWebAddress(url) || mail) && QDesktopServices::openUrl(url);
}

}  // namespace dzr::app
