#pragma once
// The local release service of tools/release-service for the update's tests: a test signing
// authority, the feed and installers served by nginx on a free loopback port, and a small
// signed script as the installer.

#include <functional>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include "update/update_checker.hpp"

namespace dzr::update::test {

/// A certificate authority with one code-signing certificate for publisher (make-ca).
class TestAuthority {
 public:
  explicit TestAuthority(const QString& publisher = QStringLiteral("dazuRurare (development)"));
  /// Empty when it could be made.
  const QString& error() const { return error_; }
  QString dir() const { return dir_.path(); }
  /// The authority's own certificate: the trust anchor.
  QByteArray certificatePem() const;
  /// Writes file + ".p7s", a detached signature of file; false when signing failed.
  bool sign(const QString& file) const;

 private:
  QTemporaryDir dir_;
  QString error_;
};

/// tools/release-service/serve over a temporary folder, for the life of the object.
class LocalReleaseService {
 public:
  LocalReleaseService();
  ~LocalReleaseService();
  /// Empty when it could not start (see error()).
  const QUrl& base() const { return base_; }
  const QString& error() const { return error_; }
  QString root() const { return root_.path(); }

  /// Puts installer up as version, signed by authority, and announces it in the feed; false (and
  /// the reason in error()) when that failed.
  bool publish(const TestAuthority& authority, const QString& version, const QString& installer,
               const QString& notes = {});
  /// Replaces the feed document with body as it stands.
  void writeFeed(const QByteArray& body);
  /// The address of a file in the folder.
  QUrl fileUrl(const QString& name) const { return base_.resolved(QUrl(name)); }

 private:
  QTemporaryDir root_;
  QProcess process_;
  QUrl base_;
  QString error_;
};

/// Settings that read service's feed and trust authority's signatures for the publisher
/// "dazuRurare (development)", running as version; endClient stands in for ending the client.
UpdateSettings updateSettingsFor(
    const LocalReleaseService& service, const TestAuthority& authority,
    const QString& running = QStringLiteral("1.0.0"), std::function<void()> endClient = [] {});

/// A shell script in folder that writes its arguments, one per line, into logFile.
QString writeTestInstaller(const QString& folder, const QString& logFile);

}  // namespace dzr::update::test
