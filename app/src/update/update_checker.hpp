#pragma once
// Asks the release feed whether a newer client exists, and installs one: downloads its installer
// into a new temporary folder with progress, checks its signature, starts it with the silent
// switches and ends the client so that the installer can replace it.
//
// One UpdateChecker lives in AppGlobals for the process (updates()); a download it started goes
// on when the dialog that asked for it closes.

#include <functional>
#include <optional>

#include <QByteArray>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include "update/update_rules.hpp"

namespace dzr::update {

struct UpdateSettings {
  QUrl feedUrl;
  /// The version this program was built as.
  QString runningVersion;
  /// The common name the installer's signer must carry.
  QString publisher;
  /// PEM certificates that a detached installer signature must chain up to (not on Windows,
  /// where Authenticode and the system's trust decide).
  QByteArray trustAnchorsPem;
  /// Ends the client once the installer runs; QCoreApplication::exit(0) when empty.
  std::function<void()> endClient;
};

/// The settings of this build (CMake cache variables of app/CMakeLists.txt).
UpdateSettings builtInUpdateSettings();

class UpdateChecker : public QObject {
  Q_OBJECT

 public:
  explicit UpdateChecker(UpdateSettings settings, QObject* parent = nullptr);

  const UpdateSettings& settings() const { return settings_; }

  /// The feed's release when it is newer than the running version. Never fails: an unreachable
  /// feed, a status other than 200 or a body that announces nothing valid all yield none.
  QFuture<std::optional<LumoraRelease>> checkForUpdate();

  /// Downloads the release's installer, checks its signature, starts it with "/SILENT",
  /// "/SUPPRESSMSGBOXES" and "/NORESTART" and ends the client 500 ms later. onProgress hears the
  /// fraction after each piece when the length is announced; onStarting hears that the installer
  /// is about to start. The future completes only by failing; the failed download is deleted.
  QFuture<void> downloadAndInstall(const LumoraRelease& release,
                                   std::function<void(double)> onProgress,
                                   std::function<void()> onStarting = {});

  /// The arguments the installer gets.
  static QStringList installerArguments();

 private:
  UpdateSettings settings_;
  QNetworkAccessManager network_;
};

}  // namespace dzr::update
