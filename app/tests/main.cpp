// The application's tests run on a QApplication, as the application does (Qt Charts needs
// one), offscreen unless QT_QPA_PLATFORM says otherwise. Every Qt message of warning level or
// above is collected for QmlTest (qml_test.hpp).

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "app/app_engine.hpp"
#include "app/app_globals.hpp"
#include "qml_test.hpp"

Q_IMPORT_QML_PLUGIN(DazururarePlugin)

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  dzr::app::test::installWarningCollector();
  QApplication application(argc, argv);
  dzr::app::setApplicationIdentity();
  // The settings of the tests stay apart from a real user's.
  QTemporaryDir settingsDir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  dzr::app::AppGlobals globals;
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Items a test's page let go of with deleteLater() (a Repeater's old delegates) go while the
  // application still has its fonts: the tests' event loop never reached their deletion.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return result;
}
