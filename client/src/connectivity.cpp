/*
 * Turns Qt's reachability reports into connectivityChanged signals, dropping repeats. The monitor
 * reduces a known state to a bool and passes it, with the time since construction, through the
 * filter. The filter may swallow an early offline report and remembers what it last announced.
 */
#include "dzr/client/connectivity.hpp"

#include <utility>

#include <QTimer>

namespace dzr::client {

std::optional<bool> ConnectivityFilter::accept(bool connected,
                                               std::chrono::milliseconds sinceCreation) {
  // Cleared on the very first call, even if that report is then swallowed, so a second offline
  // report gets no grace.
  const bool first = std::exchange(firstReport_, false);
  if (first && !connected && sinceCreation < startupGrace_) return std::nullopt;
  if (announced_ == connected) return std::nullopt;
  announced_ = connected;
  return connected;
}

ConnectivityMonitor::ConnectivityMonitor(QObject* parent) : QObject(parent) {
  sinceCreation_.start();
  available_ = QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance();
  if (!available_) return;
  QNetworkInformation* information = QNetworkInformation::instance();
  connect(information, &QNetworkInformation::reachabilityChanged, this,
          &ConnectivityMonitor::report);
  // The state at start counts as the first report; handed over once listeners are connected.
  QTimer::singleShot(0, this, [this] {
    if (QNetworkInformation* information = QNetworkInformation::instance()) {
      report(information->reachability());
    }
  });
}

void ConnectivityMonitor::report(QNetworkInformation::Reachability reachability) {
  using Reachability = QNetworkInformation::Reachability;
  if (reachability == Reachability::Unknown) return;
  // Local and Site count as connected too, not just Online.
  const bool connected = reachability != Reachability::Disconnected;
  const auto elapsed = std::chrono::milliseconds(sinceCreation_.elapsed());
  if (const std::optional<bool> announce = filter_.accept(connected, elapsed)) {
    Q_EMIT connectivityChanged(*announce);
  }
}

}  // namespace dzr::client
