// Live change events: every committed change of a location's data reaches each open
// realtime.watchLocation stream of that location, on every server instance (the database
// carries the notification between instances).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "app/src/calls/call_service.hpp"
#include "dzr/transport/method_stream.hpp"

namespace dzr::server {

class ChangeFeed {
 public:
  explicit ChangeFeed(db::Database& database, Log log = {});
  ~ChangeFeed();

  /// Sends the location's events to the sink until the returned handle is destroyed.
  std::unique_ptr<transport::StreamHandle> watch(std::int64_t locationId,
                                                 std::shared_ptr<transport::StreamSink> sink);

 private:
  void publish(std::int64_t locationId);
  void publishToAll();

  struct Watchers;
  std::shared_ptr<Watchers> watchers_;
  db::Subscription subscription_;
  Log log_;
};

/// Opens realtime.watchLocation streams: checks the token in "auth", the arguments and the
/// caller's rights at the location.
class LiveStreams : public transport::StreamOpener {
 public:
  LiveStreams(db::Database& database, CallService& calls, ChangeFeed& feed, Log log = {});
  transport::OpenOutcome open(const transport::StreamOpen& request,
                              std::shared_ptr<transport::StreamSink> sink) override;

 private:
  db::Database& database_;
  CallService& calls_;
  ChangeFeed& feed_;
  Log log_;
};

}  // namespace dzr::server
