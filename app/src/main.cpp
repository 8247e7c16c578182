// Start-up: the one RPC client of the process with its connectivity monitor and bearer keys,
// the stored theme mode, then the window whose home is the auth gate.

#include <chrono>
#include <memory>

#include <QApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include "app/app_engine.hpp"
#include "app/app_globals.hpp"
#include "auth/zitadel_auth_key_provider.hpp"
#include "dzr/client/connectivity.hpp"
#include "dzr_build_settings.hpp"
#include "theme.hpp"

Q_IMPORT_QML_PLUGIN(DazururarePlugin)

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  dzr::app::setApplicationIdentity();
  // The toolkit's own texts stay English; every text of the application itself is Dutch.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

  dzr::app::AppGlobals globals;
  auto client = std::make_unique<dzr::client::Client>(
      QUrl(QString::fromUtf8(dzr::app::buildSettings::serverUrl)),
      std::make_shared<dzr::auth::ZitadelAuthKeyProvider>());
  client->attachConnectivityMonitor(std::make_unique<dzr::client::ConnectivityMonitor>());
  globals.setClient(std::move(client));
  dzr::theme::Theme::instance().loadMode();

  QQmlApplicationEngine engine;
  dzr::app::setUpEngine(engine);
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreationFailed, &application,
      [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
  engine.load(QUrl(QStringLiteral("qrc:/Dazururare/Main.qml")));
  const int exitCode = application.exec();
  // What was typed last is still on its way: give it a moment to arrive.
  globals.textSaves().waitUntilIdle(std::chrono::seconds(5));
  return exitCode;
}
