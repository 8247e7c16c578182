#include "app/src/live/change_feed.hpp"

#include <charconv>
#include <vector>

#include "dzr/protocol/protocol.hpp"

namespace dzr::server {

struct ChangeFeed::Watchers {
  std::mutex mutex;
  std::uint64_t nextId = 1;
  std::unordered_map<std::int64_t,
                     std::unordered_map<std::uint64_t, std::shared_ptr<transport::StreamSink>>>
      byLocation;
};

ChangeFeed::ChangeFeed(db::Database& database, Log log)
    : watchers_(std::make_shared<Watchers>()), log_(std::move(log)) {
  subscription_ = database.subscribe(kLocationChangedChannel, [this](const db::Notification& n) {
    if (n.mayHaveMissed) {
      // Changes may have gone by unheard: every watched location reloads.
      publishToAll();
      return;
    }
    std::int64_t locationId = 0;
    const auto [end, ec] =
        std::from_chars(n.payload.data(), n.payload.data() + n.payload.size(), locationId);
    if (ec == std::errc() && end == n.payload.data() + n.payload.size()) publish(locationId);
  });
}

ChangeFeed::~ChangeFeed() {
  subscription_.reset();
}

std::unique_ptr<transport::StreamHandle> ChangeFeed::watch(
    std::int64_t locationId, std::shared_ptr<transport::StreamSink> sink) {
  std::uint64_t id = 0;
  {
    std::lock_guard lock(watchers_->mutex);
    id = watchers_->nextId++;
    watchers_->byLocation[locationId].emplace(id, std::move(sink));
  }
  return transport::makeStreamHandle([weak = std::weak_ptr(watchers_), locationId, id] {
    if (auto watchers = weak.lock()) {
      std::lock_guard lock(watchers->mutex);
      auto it = watchers->byLocation.find(locationId);
      if (it == watchers->byLocation.end()) return;
      it->second.erase(id);
      if (it->second.empty()) watchers->byLocation.erase(it);
    }
  });
}

void ChangeFeed::publishToAll() {
  std::vector<std::int64_t> locations;
  {
    std::lock_guard lock(watchers_->mutex);
    for (const auto& [locationId, sinks] : watchers_->byLocation) locations.push_back(locationId);
  }
  for (const std::int64_t locationId : locations) publish(locationId);
}

void ChangeFeed::publish(std::int64_t locationId) {
  std::vector<std::shared_ptr<transport::StreamSink>> sinks;
  {
    std::lock_guard lock(watchers_->mutex);
    auto it = watchers_->byLocation.find(locationId);
    if (it == watchers_->byLocation.end()) return;
    sinks.reserve(it->second.size());
    for (const auto& [id, sink] : it->second) sinks.push_back(sink);
  }
  const auto now =
      std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
  const json::value event =
      Protocol::instance().wrapWithClassName(LocationChangeEvent{locationId, now});
  for (const auto& sink : sinks) sink->send(event);
}

LiveStreams::LiveStreams(db::Database& database, CallService& calls, ChangeFeed& feed, Log log)
    : database_(database), calls_(calls), feed_(feed), log_(std::move(log)) {}

transport::OpenOutcome LiveStreams::open(const transport::StreamOpen& request,
                                         std::shared_ptr<transport::StreamSink> sink) {
  using transport::OpenOutcome;
  using transport::OpenResult;
  constexpr MethodName watch = methodNameOf<api::realtime::watchLocation>();
  if (request.endpoint != watch.endpoint || request.method != watch.method) {
    return OpenOutcome::refused(OpenResult::endpointNotFound);
  }
  if (!request.bearerToken) return OpenOutcome::refused(OpenResult::authenticationFailed);
  SignedIn who;
  try {
    who = calls_.verify(*request.bearerToken);
  } catch (const Unauthenticated& e) {
    if (log_) log_(std::string("live stream sign-in refused: ") + e.what());
    return OpenOutcome::refused(OpenResult::authenticationFailed);
  }
  api::realtime::watchLocation args;
  try {
    args = decodeArguments<api::realtime::watchLocation>(json::value(request.arguments));
  } catch (const DecodeError&) {
    return OpenOutcome::refused(OpenResult::invalidArguments);
  }

  enum class Verdict { ok, unknownUser, unknownLocation, declined };
  const Verdict verdict = database_.read([&](db::Transaction& tx) {
    const auto userId = findUserBySubject(tx, who.subject);
    if (!userId) return Verdict::unknownUser;
    const Access access = loadAccess(tx, *userId, venueToday());
    const Rule* rule = ruleFor(watch.endpoint, watch.method);
    if (!rule->allowsAt(access, args.locationId)) return Verdict::declined;
    if (!tx.queryOptional("SELECT id FROM location WHERE id = ?", {args.locationId})) {
      return Verdict::unknownLocation;
    }
    return Verdict::ok;
  });
  switch (verdict) {
    case Verdict::unknownUser:
      return OpenOutcome::refused(OpenResult::authenticationFailed);
    case Verdict::unknownLocation:
      return OpenOutcome::refused(OpenResult::invalidArguments);
    case Verdict::declined:
      return OpenOutcome::refused(OpenResult::authorizationDeclined);
    case Verdict::ok:
      break;
  }
  return OpenOutcome::accepted(feed_.watch(args.locationId, std::move(sink)));
}

}  // namespace dzr::server
