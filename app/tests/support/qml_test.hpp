#pragma once
// Tests that load QML derive from QmlTest: it gives them an engine set up like the
// application's, and fails the test on any warning Qt reported while it ran (a broken binding,
// a missing property, an unknown type all show up as warnings and nothing else).

#include <functional>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

namespace dzr::app::test {

/// Collects every message of warning level or above from here on.
void installWarningCollector();
/// The messages collected since the last call; clears them.
QStringList takeWarnings();

/// Runs the event loop until condition() holds or timeoutMs passes; returns condition().
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

/// The item named `name` among the visual descendants of root, depth first; null when there is
/// none. Finds what findChild cannot: a view's delegates have no QObject parent.
QQuickItem* findItem(QQuickItem* root, const QString& name);
/// The same, from the content of a window (or from an item).
QQuickItem* findItem(QObject* windowOrItem, const QString& name);

class QmlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Creates the object that the QML text describes (imports included); fails the test and
  /// returns null when it cannot.
  std::unique_ptr<QObject> create(const QByteArray& qml);
  /// Creates the object of a QML file in our resources, e.g. "qrc:/Dazururare/Main.qml".
  std::unique_ptr<QObject> load(const QUrl& url);

  std::unique_ptr<QQmlEngine> engine;
};

}  // namespace dzr::app::test
