/*
 * Drives the release service's scripts as child processes: one makes the signing authority, one
 * serves a temporary folder, others sign and publish into it. An authority is made first, then a
 * service, and publish joins the two by passing both folders. Failures are kept as text in error_,
 * where empty means success, so a test checks error() before it goes on.
 */
#include "release_service.hpp"

#include <QDir>
#include <QFile>

#include "auth_test_support.hpp"

namespace dzr::update::test {
namespace {

QString script(const QString& name) {
  return auth::test::sourceDir() + QStringLiteral("/tools/release-service/") + name;
}

/// Runs a script of the release service; empty when it succeeded, else what it said.
QString run(const QString& name, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(script(name), arguments);
  // Not started, not done within 30 seconds, crashed and a non-zero exit code all count as
  // failure. The text begins with the script's name, so it is never empty even when the script
  // printed nothing.
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return name + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAll());
  return {};
}

}  // namespace

TestAuthority::TestAuthority(const QString& publisher) {
  // make-ca makes the folder itself.
  dir_.remove();
  error_ = run(QStringLiteral("make-ca"), {dir_.path(), QStringLiteral("--publisher"), publisher});
}

QByteArray TestAuthority::certificatePem() const {
  QFile file(dir_.filePath(QStringLiteral("ca.pem")));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestAuthority::sign(const QString& file) const {
  return run(QStringLiteral("sign"), {dir_.path(), file}).isEmpty();
}

LocalReleaseService::LocalReleaseService() {
  if (auth::test::sourceDir().isEmpty()) {
    error_ =
        QStringLiteral("DZR_SOURCE_DIR is not set (run the tests through app/tests/with-keyring)");
    // On this and the next early return base_ stays empty, which is how a test sees that nothing
    // is served.
    return;
  }
  const quint16 port = auth::test::freePort();
  QByteArray output;
  const QByteArray line = auth::test::startAndWait(
      process_, script(QStringLiteral("serve")),
      {QStringLiteral("--root"), root_.path(), QStringLiteral("--port"), QString::number(port)},
      "release service: listening on ", output);
  if (line.isEmpty()) {
    error_ = QStringLiteral("the release service did not start: ") + QString::fromUtf8(output);
    return;
  }
  base_ = QUrl(QString::fromUtf8(line.mid(line.indexOf("http://"))));
}

LocalReleaseService::~LocalReleaseService() {
  auth::test::stopProcess(process_);
}

bool LocalReleaseService::publish(const TestAuthority& authority, const QString& version,
                                  const QString& installer, const QString& notes) {
  QStringList arguments{
      QStringLiteral("--root"), root_.path(),     QStringLiteral("--ca"),      authority.dir(),
      QStringLiteral("--base"), base_.toString(), QStringLiteral("--version"), version};
  if (!notes.isEmpty()) arguments << QStringLiteral("--notes") << notes;
  arguments << installer;
  // Each call overwrites error_, so a success also clears the failure of an earlier publish.
  error_ = run(QStringLiteral("publish"), arguments);
  return error_.isEmpty();
}

// Bypasses the publish script, so a test can serve a feed that is malformed or contradicts the
// files.
void LocalReleaseService::writeFeed(const QByteArray& body) {
  QFile feed(root_.filePath(QStringLiteral("feed-windows.json")));
  if (feed.open(QIODevice::WriteOnly)) feed.write(body);
  feed.setPermissions(feed.permissions() | QFileDevice::ReadOther);
}

UpdateSettings updateSettingsFor(const LocalReleaseService& service, const TestAuthority& authority,
                                 const QString& running, std::function<void()> endClient) {
  // The publisher equals TestAuthority's default. An authority made for another name gives
  // settings that still expect this one.
  return {.feedUrl = releaseFeedUrl(service.base().toString()),
          .runningVersion = running,
          .publisher = QStringLiteral("dazuRurare (development)"),
          .trustAnchorsPem = authority.certificatePem(),
          .endClient = std::move(endClient)};
}

QString writeTestInstaller(const QString& folder, const QString& logFile) {
  const QString path = QDir(folder).filePath(QStringLiteral("installer.sh"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  // The log path stands between single quotes in the script, so it may hold spaces but no single
  // quote. Two arguments give two lines; no arguments give one empty line.
  file.write(
      "#!/bin/sh\n# The test installer: says how it was started.\nprintf '%s\\n' \"$@\" > '" +
      QFile::encodeName(logFile) + "'\n");
  return path;
}

}  // namespace dzr::update::test
