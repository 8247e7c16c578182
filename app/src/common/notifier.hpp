#pragma once
// The one place every view-model's failed action goes through: it turns the failure into the
// friendly text behind the screen's prefix, and the window's snack bar shows what it announces.
//
//   whenDone(client.booking.setKeyStatus(id, next), this, onStatus, announceActionFailure);

#include <exception>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

namespace dzr::app {

class Notifier : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // Not default-constructible, so that QML takes the process-wide one from create().
  explicit Notifier(QObject* parent) : QObject(parent) {}

  /// The process-wide notifier.
  static Notifier& instance();
  static Notifier* create(QQmlEngine*, QJSEngine*);

  /// prefix + the friendly text of error, e.g. prefix "Actie mislukt: ".
  void failed(const QString& prefix, const std::exception_ptr& error);
  /// "Actie mislukt: " + the friendly text of error.
  void actionFailed(const std::exception_ptr& error);
  /// Any other short message.
  Q_INVOKABLE void show(const QString& text);

 Q_SIGNALS:
  /// For the snack bar.
  void message(const QString& text);
};

/// "Actie mislukt: " + the friendly text of error, through the process-wide notifier: the
/// failure handler of a view-model's action.
void announceActionFailure(const std::exception_ptr& error);

}  // namespace dzr::app
