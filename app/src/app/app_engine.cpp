#include "app/app_engine.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

namespace dzr::app {

void setApplicationIdentity() {
  QCoreApplication::setOrganizationName(QStringLiteral("dazuRurare"));
  QCoreApplication::setApplicationName(QStringLiteral("dazuRurare"));
}

void setUpEngine(QQmlEngine& engine) {
  // Qt 6.4 does not look for compiled-in modules under qrc:/ by itself.
  engine.addImportPath(QStringLiteral("qrc:/"));
}

}  // namespace dzr::app
