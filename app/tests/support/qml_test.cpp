/*
 * Runs QML in an engine of its own per test and turns the warnings Qt reports into test failures.
 * The installed handler fills one process-wide list, which SetUp empties and TearDown reads.
 * Objects come from text or from a file, and both ways end in the same creation step.
 */
#include "qml_test.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QThread>

#include "app/app_engine.hpp"

namespace dzr::app::test {

namespace {

QStringList collected;
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Debug and info messages are not kept, but the previous handler still gets every message.
  if (type != QtDebugMsg && type != QtInfoMsg) collected << message;
  if (previousHandler) previousHandler(type, context, message);
}

std::unique_ptr<QObject> createFrom(QQmlComponent& component) {
  if (component.isLoading()) {
    // A component still loading after the 5 seconds yields no object, which fails the test below.
    waitUntil([&] { return !component.isLoading(); });
  }
  std::unique_ptr<QObject> object(component.create());
  if (!object) ADD_FAILURE() << component.errorString().toStdString();
  return object;
}

}  // namespace

// Install this once: a second call would make collect its own previous handler, and the next
// message would recurse without end.
void installWarningCollector() { previousHandler = qInstallMessageHandler(collect); }

QStringList takeWarnings() {
  QStringList warnings;
  warnings.swap(collected);
  return warnings;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

QQuickItem* findItem(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

QQuickItem* findItem(QObject* windowOrItem, const QString& name) {
  if (auto* window = qobject_cast<QQuickWindow*>(windowOrItem)) {
    return findItem(window->contentItem(), name);
  }
  return findItem(qobject_cast<QQuickItem*>(windowOrItem), name);
}

void QmlTest::SetUp() {
  // Drops messages left from before, so that a test answers only for its own.
  takeWarnings();
  engine = std::make_unique<QQmlEngine>();
  setUpEngine(*engine);
}

void QmlTest::TearDown() {
  // The engine goes first, so warnings from its destruction count too.
  engine.reset();
  for (const QString& warning : takeWarnings()) ADD_FAILURE() << "Qt warning: " << warning.toStdString();
}

std::unique_ptr<QObject> QmlTest::create(const QByteArray& qml) {
  QQmlComponent component(engine.get());
  // The text gets an address inside the module's folder, against which its relative names resolve.
  component.setData(qml, QUrl(QStringLiteral("qrc:/Dazururare/test.qml")));
  return createFrom(component);
}

std::unique_ptr<QObject> QmlTest::load(const QUrl& url) {
  QQmlComponent component(engine.get(), url);
  return createFrom(component);
}

}  // namespace dzr::app::test
