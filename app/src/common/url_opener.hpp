#pragma once
// Opens a web address in the user's default browser. Only http and https with a host: a link
// that came from data (a booking's website, a supplier's page) must never start a program or
// open a local file. A link the user set up may also be a mail address.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QUrl>

namespace dzr::app {

class UrlOpener : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  /// Whether url is a web address that may be opened.
  static bool isWebAddress(const QUrl& url);
  /// Opens url in the default browser; false when it is refused or no browser took it.
  Q_INVOKABLE bool open(const QUrl& url) const;
  /// A link the user set up (a quick link): a web address as open() takes it, or a mailto
  /// address for the mail program. False when it is refused or nothing took it.
  static bool openLink(const QUrl& url);
};

}  // namespace dzr::app
