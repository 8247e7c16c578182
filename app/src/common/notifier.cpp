/*
 * Turns failures into text and sends them, like other messages, through show() to the one
 * message() signal.
 */
#include "common/notifier.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "common/friendly_error.hpp"

namespace dzr::app {

Notifier& Notifier::instance() {
  // Made on the first call, which should come after the application object exists, as that becomes
  // its parent and deletes it.
  static Notifier* notifier = new Notifier(QCoreApplication::instance());
  return *notifier;
}

Notifier* Notifier::create(QQmlEngine*, QJSEngine*) {
  Notifier* notifier = &instance();
  // Without this the QML engine may take the object as its own and delete it while C++ still uses
  // it.
  QJSEngine::setObjectOwnership(notifier, QJSEngine::CppOwnership);
  return notifier;
}

void Notifier::failed(const QString& prefix, const std::exception_ptr& error) {
  show(prefix + friendlyError(error));
}

void Notifier::actionFailed(const std::exception_ptr& error) {
  show(actionFailedText(error));
}

void announceActionFailure(const std::exception_ptr& error) {
  Notifier::instance().actionFailed(error);
}

void Notifier::show(const QString& text) {
  Q_EMIT message(text);
}

}  // namespace dzr::app
