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

}  // namespace dzr::app
