// Live change events: every committed change of a location's data reaches each open
// realtime.watchLocation stream of that location, on every server instance (the database
// carries every notification between instances; each instance coalesces what its own streams
// get). Streams follow the rights of their user: when those change, a stream the user may no
// longer hold ends with a refusal.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "dzr/oidc/log_throttle.hpp"
#include "dzr/server/calls/call_service.hpp"
#include "dzr/server/live/coalescer.hpp"
#include "dzr/transport/method_stream.hpp"

namespace dzr::server {

class ChangeFeed {
 public:
  /// A burst of changes at one location reaches its screens as an event at once and one at the
  /// end of each such window: about twice a second at most.
  static constexpr std::chrono::milliseconds kWindow{500};

  explicit ChangeFeed(db::Database& database, Log log = {});
  ~ChangeFeed();

  /// Data of the location may have changed: its streams get an event (coalesced).
  void changed(std::int64_t locationId);
  /// The same for every location that has streams.
  void changedEverywhere();

  /// Sends the location's events to the sink until the returned handle is destroyed.
  std::unique_ptr<transport::StreamHandle> watch(std::int64_t locationId, std::int64_t userId,
                                                 std::shared_ptr<transport::StreamSink> sink);

  struct Watch {
    std::int64_t locationId = 0;
    std::int64_t userId = 0;
    std::shared_ptr<transport::StreamSink> sink;
  };
  /// The open streams of these users (of everyone when `everyone`).
  std::vector<Watch> watchesOf(const std::set<std::int64_t>& users, bool everyone) const;

  /// Events sent to streams (one per stream), and changes folded into the end of a window
  /// instead of sent at once.
  struct Stats {
    std::uint64_t sent = 0;
    std::uint64_t folded = 0;
  };
  Stats stats() const {
    return {sent_.load(std::memory_order_relaxed), folded_.load(std::memory_order_relaxed)};
  }

 private:
  void send(std::int64_t locationId);
  void sendFolded();

  struct Watchers;
  std::shared_ptr<Watchers> watchers_;
  Log log_;
  std::atomic<std::uint64_t> sent_{0}, folded_{0};

  // Events folded into the end of a window go out from a thread of their own.
  std::mutex mutex_;
  std::condition_variable wake_;
  Coalescer coalescer_{kWindow};
  bool stopping_ = false;
  std::thread sender_;
  db::Subscription subscription_;
};

/// Opens realtime.watchLocation streams: checks the token in "auth", the arguments and the
/// caller's rights at the location; and checks open streams again when rights change.
class LiveStreams : public transport::StreamOpener {
 public:
  LiveStreams(db::Database& database, CallService& calls, ChangeFeed& feed, Log log = {});
  ~LiveStreams() override;

  transport::OpenOutcome open(const transport::StreamOpen& request,
                              std::shared_ptr<transport::StreamSink> sink) override;

 private:
  void recheckLoop();
  void recheck(const std::set<std::int64_t>& users, bool everyone);

  db::Database& database_;
  CallService& calls_;
  ChangeFeed& feed_;
  Log log_;
  oidc::LogThrottle refusals_;  // an outsider can open streams with bad tokens at will

  // Rechecks run on a thread of their own: they read the database, which the thread that
  // delivers notifications must not wait for.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::set<std::int64_t> pendingUsers_;
  bool pendingEveryone_ = false;
  bool stopping_ = false;
  std::thread rechecker_;
  db::Subscription accessChanges_;
};

}  // namespace dzr::server
