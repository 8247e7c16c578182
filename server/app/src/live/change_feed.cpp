/*
 * Pushes location changes to open live streams and fails streams whose user has lost the right to
 * them. A database notification reaches ChangeFeed, which sends a change at once or, when it is
 * folded, leaves it to the sender thread. LiveStreams::open checks a caller and registers the sink
 * with the feed; its own thread rechecks registered watches when access rights change. In both
 * classes callbacks and threads share state under mutex_, while the registry of watches has its
 * own mutex; the feed holds those two one at a time. The feed must outlive LiveStreams, which
 * keeps a reference to it.
 */
#include "dzr/server/live/change_feed.hpp"

#include <charconv>
#include <map>
#include <optional>
#include <vector>

#include "dzr/protocol/protocol.hpp"
#include "dzr/server/calls/refusals.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/store/users.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

// Registry of open watches by location, held by shared pointer so that a stream handle can refer
// to it weakly and outlive the feed. A location is listed only while it has at least one entry;
// ids come from one counter across locations and are not reused.
struct ChangeFeed::Watchers {
  struct Entry {
    std::int64_t userId = 0;
    std::shared_ptr<transport::StreamSink> sink;
  };
  mutable std::mutex mutex;
  std::uint64_t nextId = 1;
  std::unordered_map<std::int64_t, std::unordered_map<std::uint64_t, Entry>> byLocation;
};

ChangeFeed::ChangeFeed(db::Database& database, Log log)
    : watchers_(std::make_shared<Watchers>()), log_(std::move(log)) {
  subscription_ = database.subscribe(kLocationChangedChannel, [this](const db::Notification& n) {
    if (n.mayHaveMissed) {
      // Changes may have gone by unheard: every watched location reloads.
      changedEverywhere();
      return;
    }
    std::int64_t locationId = 0;
    const auto [end, ec] =
        std::from_chars(n.payload.data(), n.payload.data() + n.payload.size(), locationId);
    // The whole payload must be a number: "12" passes, while "12x" or an empty text is ignored.
    if (ec == std::errc() && end == n.payload.data() + n.payload.size()) changed(locationId);
  });
  sender_ = std::thread([this] { sendFolded(); });  // last: nothing after it may throw
}

ChangeFeed::~ChangeFeed() {
  // The subscription ends first, because its callback uses the members torn down here; only then
  // is the sender told to stop and joined. Folded changes still waiting at that point may go
  // unsent.
  subscription_.reset();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  sender_.join();
}

std::unique_ptr<transport::StreamHandle> ChangeFeed::watch(
    std::int64_t locationId, std::int64_t userId, std::shared_ptr<transport::StreamSink> sink) {
  std::uint64_t id = 0;
  {
    std::lock_guard lock(watchers_->mutex);
    id = watchers_->nextId++;
    watchers_->byLocation[locationId].emplace(id, Watchers::Entry{userId, std::move(sink)});
  }
  // A feed already gone leaves nothing to unregister, and a second run finds no entry and changes
  // nothing.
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

std::vector<ChangeFeed::Watch> ChangeFeed::watchesOf(const std::set<std::int64_t>& users,
                                                     bool everyone) const {
  std::vector<Watch> out;
  std::lock_guard lock(watchers_->mutex);
  for (const auto& [locationId, entries] : watchers_->byLocation) {
    for (const auto& [id, entry] : entries) {
      if (everyone || users.contains(entry.userId)) {
        out.push_back({locationId, entry.userId, entry.sink});
      }
    }
  }
  return out;
}

void ChangeFeed::changed(std::int64_t locationId) {
  {
    std::lock_guard lock(mutex_);
    // False means the coalescer keeps the change for sendFolded; true lets this thread send it
    // itself, after mutex_ is released.
    if (!coalescer_.changed(locationId, Coalescer::Clock::now())) {
      folded_.fetch_add(1, std::memory_order_relaxed);
      wake_.notify_one();  // the sender may be asleep until another window ends, or for good
      return;
    }
  }
  send(locationId);
}

void ChangeFeed::changedEverywhere() {
  // The ids are copied out first: changed may call send, which takes this same mutex, and a
  // std::mutex must not be locked twice by one thread.
  std::vector<std::int64_t> locations;
  {
    std::lock_guard lock(watchers_->mutex);
    for (const auto& [locationId, sinks] : watchers_->byLocation) locations.push_back(locationId);
  }
  for (const std::int64_t locationId : locations) changed(locationId);
}

void ChangeFeed::sendFolded() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // The lock is held from this look at the coalescer up to the wait, so a change folded in
    // between cannot slip past its wake-up. Sending happens unlocked, after which the loop looks
    // again, since time has passed and a stop may have come.
    const std::vector<std::int64_t> due = coalescer_.due(Coalescer::Clock::now());
    if (!due.empty()) {
      lock.unlock();
      for (const std::int64_t locationId : due) send(locationId);
      lock.lock();
      continue;
    }
    if (const auto next = coalescer_.nextDue()) {
      wake_.wait_until(lock, *next);
    } else {
      wake_.wait(lock);
    }
  }
}

void ChangeFeed::send(std::int64_t locationId) {
  // Sinks are gathered under the lock and used after it, kept alive by their shared pointers. A
  // watch removed in between may therefore still get this event.
  std::vector<std::shared_ptr<transport::StreamSink>> sinks;
  {
    std::lock_guard lock(watchers_->mutex);
    auto it = watchers_->byLocation.find(locationId);
    if (it == watchers_->byLocation.end()) return;
    sinks.reserve(it->second.size());
    for (const auto& [id, entry] : it->second) sinks.push_back(entry.sink);
  }
  const auto now =
      std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
  const json::value event =
      Protocol::instance().wrapWithClassName(LocationChangeEvent{locationId, now});
  for (const auto& sink : sinks) {
    if (sink->send(event)) sent_.fetch_add(1, std::memory_order_relaxed);
  }
}

LiveStreams::LiveStreams(db::Database& database, CallService& calls, ChangeFeed& feed, Log log)
    : database_(database), calls_(calls), feed_(feed), log_(std::move(log)) {
  rechecker_ = std::thread([this] { recheckLoop(); });
  // The callback only notes who is affected and wakes the rechecker, so the database work stays
  // off the notifying thread. Several notices for one user before the next round collapse into one
  // set entry.
  accessChanges_ = database_.subscribe(kAccessChangedChannel, [this](const db::Notification& n) {
    std::int64_t userId = 0;
    const auto [end, ec] =
        std::from_chars(n.payload.data(), n.payload.data() + n.payload.size(), userId);
    {
      std::lock_guard lock(mutex_);
      if (ec == std::errc() && end == n.payload.data() + n.payload.size()) {
        pendingUsers_.insert(userId);
      } else {  // "*", or changes that may have gone by unheard
        pendingEveryone_ = true;
      }
    }
    wake_.notify_one();
  });
}

LiveStreams::~LiveStreams() {
  accessChanges_.reset();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  rechecker_.join();
}

void LiveStreams::recheckLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The condition is tested before sleeping, so notices that came in during a recheck start
    // another round at once.
    wake_.wait(lock, [&] { return stopping_ || pendingEveryone_ || !pendingUsers_.empty(); });
    if (stopping_) return;
    const std::set<std::int64_t> users = std::move(pendingUsers_);
    const bool everyone = pendingEveryone_;
    // A moved-from set has unspecified contents, so it is emptied explicitly.
    pendingUsers_.clear();
    pendingEveryone_ = false;
    lock.unlock();
    // An exception leaving a thread function would end the process, so failures are logged and the
    // loop goes on.
    try {
      recheck(users, everyone);
    } catch (const std::exception& e) {
      if (log_)
        log_(std::string("checking live streams against changed rights failed: ") + e.what());
    }
    lock.lock();
  }
}

void LiveStreams::recheck(const std::set<std::int64_t>& users, bool everyone) {
  const std::vector<ChangeFeed::Watch> watches = feed_.watchesOf(users, everyone);
  if (watches.empty()) return;
  constexpr MethodName watch = methodNameOf<api::realtime::watchLocation>();
  const Rule& rule = *ruleFor(watch.endpoint, watch.method);
  // Each user's rights of today, or none when the user is gone.
  std::map<std::int64_t, std::optional<Access>> access;
  database_.read([&](db::Transaction& tx) {
    // Starting empty lets the block run again without keeping rights from an earlier run.
    access.clear();
    for (const ChangeFeed::Watch& w : watches) {
      if (access.contains(w.userId)) continue;
      const bool exists = store::Users(tx).find(w.userId).has_value();
      access[w.userId] =
          exists ? std::optional(loadAccess(tx, w.userId, venueToday())) : std::nullopt;
    }
  });
  const json::value refusal = Protocol::instance().wrapWithClassName(
      AppException{"Je hebt geen toegang meer tot deze locatie."});
  for (const ChangeFeed::Watch& w : watches) {
    const auto& rights = access.at(w.userId);
    // A user who is gone loses every stream, others only those at locations the rule no longer
    // allows.
    if (!rights || !rule.allowsAt(*rights, w.locationId)) w.sink->fail(refusal);
  }
}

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
    refusals_.log("live stream sign-in refused",
                  std::string("live stream sign-in refused: ") + e.what(), log_);
    return OpenOutcome::refused(OpenResult::authenticationFailed);
  } catch (const SignInUnavailable& e) {
    refusals_.log("live stream sign-in not possible",
                  std::string("live stream sign-in not possible: ") + e.what(), log_);
    return OpenOutcome::refused(OpenResult::authenticationFailed);
  }
  api::realtime::watchLocation args;
  try {
    args = decodeArguments<api::realtime::watchLocation>(json::value(request.arguments));
  } catch (const DecodeError&) {
    return OpenOutcome::refused(OpenResult::invalidArguments);
  }

  enum class Verdict { ok, unknownUser, unknownLocation, declined };
  std::int64_t userId = 0;
  // Also sets userId, which the watch below needs. It runs twice, each time in a new read, so the
  // second run sees the rights afresh.
  const auto check = [&] {
    return database_.read([&](db::Transaction& tx) {
      const auto found = store::Users(tx).idOfSubject(who.subject);
      if (!found) return Verdict::unknownUser;
      userId = *found;
      const Access access = loadAccess(tx, userId, venueToday());
      const Rule* rule = ruleFor(watch.endpoint, watch.method);
      // Rights come before existence, so a caller without them gets the same refusal whether or
      // not the location exists.
      if (!rule->allowsAt(access, args.locationId)) return Verdict::declined;
      if (!store::Locations(tx).find(args.locationId)) {
        return Verdict::unknownLocation;
      }
      return Verdict::ok;
    });
  };
  const auto refusal = [](Verdict verdict) {
    switch (verdict) {
      case Verdict::unknownUser:
        return OpenOutcome::refused(OpenResult::authenticationFailed);
      case Verdict::unknownLocation:
        return OpenOutcome::refused(OpenResult::invalidArguments);
      case Verdict::declined:
      case Verdict::ok:
        break;
    }
    return OpenOutcome::refused(OpenResult::authorizationDeclined);
  };
  try {
    if (const Verdict verdict = check(); verdict != Verdict::ok) return refusal(verdict);
    // Rights revoked between the check and the watch would go unnoticed by the recheck, which
    // only sees registered watches: check once more now that the watch is there.
    auto handle = feed_.watch(args.locationId, userId, sink);
    if (const Verdict verdict = check(); verdict != Verdict::ok) return refusal(verdict);
    return OpenOutcome::accepted(std::move(handle));
  } catch (const db::StorageError& e) {
    if (e.kind() != db::ErrorKind::connection && e.kind() != db::ErrorKind::conflict) throw;
    // The database out of reach (or too busy): the client hears the same "try again" as a call.
    refusals_.log("live stream while the database is out of reach",
                  std::string("live stream not opened: ") + e.what(), log_);
    // The sink was copied, not moved, into the watch, so it is still usable here. The stream
    // counts as accepted, without a handle, so that the refusal can travel over it.
    sink->fail(Protocol::instance().wrapWithClassName(AppException{refusal::kBusy}));
    return OpenOutcome::accepted();
  }
}

}  // namespace dzr::server
