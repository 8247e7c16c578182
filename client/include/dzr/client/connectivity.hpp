#pragma once
// Whether the machine is connected to a network, as the operating system reports it.
// Informative only: calls and live streams ignore it (nothing is closed when the network goes
// away, nothing is retried when it returns).

#include <chrono>
#include <optional>

#include <QElapsedTimer>
#include <QNetworkInformation>
#include <QObject>

namespace dzr::client {

/// Which reports listeners hear: only changes between connected and not connected, and not a
/// "not connected" that arrives first and within the start-up grace period (platforms tend to
/// report "no network" while they are still finding out).
class ConnectivityFilter {
 public:
  explicit ConnectivityFilter(std::chrono::milliseconds startupGrace = std::chrono::seconds(1))
      : startupGrace_(startupGrace) {}

  /// The state to announce for a report, or nothing. sinceCreation: time since the monitor
  /// was created.
  std::optional<bool> accept(bool connected, std::chrono::milliseconds sinceCreation);

 private:
  std::chrono::milliseconds startupGrace_;
  bool firstReport_ = true;
  std::optional<bool> announced_;
};

class ConnectivityMonitor : public QObject {
  Q_OBJECT

 public:
  /// Loads the platform's default network-information backend. Where there is none (some
  /// Linux machines) the monitor reports nothing.
  explicit ConnectivityMonitor(QObject* parent = nullptr);

  bool isAvailable() const { return available_; }

 Q_SIGNALS:
  void connectivityChanged(bool connected);

 private:
  void report(QNetworkInformation::Reachability reachability);

  ConnectivityFilter filter_;
  QElapsedTimer sinceCreation_;
  bool available_ = false;
};

}  // namespace dzr::client
