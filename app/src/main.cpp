// Start-up: one RPC client for the process, the stored theme mode, then the window.

#include <memory>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include "app/app_engine.hpp"
#include "app/app_globals.hpp"
#include "dzr_build_settings.hpp"
#include "theme.hpp"

Q_IMPORT_QML_PLUGIN(DazururarePlugin)

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  dzr::app::setApplicationIdentity();

  dzr::app::AppGlobals globals;
  globals.setClient(std::make_unique<dzr::client::Client>(QUrl(dzr::app::buildSettings::serverUrl)));
  dzr::theme::Theme::instance().loadMode();

  QQmlApplicationEngine engine;
  dzr::app::setUpEngine(engine);
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreationFailed, &application,
      [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
  engine.load(QUrl(QStringLiteral("qrc:/Dazururare/Main.qml")));
  return application.exec();
}
