#pragma once
// The running client's version, for Instellingen.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace dzr::settings {

class VersionInfo : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString version READ version CONSTANT)

 public:
  using QObject::QObject;
  static QString version();
};

}  // namespace dzr::settings
