#include "app/app_engine.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "theme.hpp"

namespace dzr::app {

void setApplicationIdentity() {
  QCoreApplication::setOrganizationName(QStringLiteral("dazuRurare"));
  QCoreApplication::setApplicationName(QStringLiteral("dazuRurare"));
}

void setUpEngine(QQmlEngine& engine) {
  // Qt 6.4 does not look for compiled-in modules under qrc:/ by itself.
  engine.addImportPath(QStringLiteral("qrc:/"));
  dzr::theme::loadFonts();
}

}  // namespace dzr::app
