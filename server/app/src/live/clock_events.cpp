#include "dzr/server/live/clock_events.hpp"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "dzr/server/calls/bookings.hpp"
#include "dzr/server/calls/room_tasks.hpp"
#include "dzr/server/store/arrangement_rules.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/venue_clock.hpp"

namespace dzr::server {

ClockEvents::ClockEvents(db::Database& database, ChangeFeed& feed, Log log)
    : database_(database), feed_(feed), log_(std::move(log)) {
  lastTick_ = listedAt_ = venueNow();
  changes_ = database_.subscribe(kLocationChangedChannel, [this](const db::Notification& n) {
    std::int64_t locationId = 0;
    const auto [end, ec] =
        std::from_chars(n.payload.data(), n.payload.data() + n.payload.size(), locationId);
    std::lock_guard lock(mutex_);
    if (!n.mayHaveMissed && ec == std::errc() && end == n.payload.data() + n.payload.size()) {
      changed_.insert(locationId);
    } else {
      changedEverywhere_ = true;
    }
  });
  thread_ = std::thread([this] { run(); });  // last: nothing after it may throw
}

ClockEvents::~ClockEvents() {
  changes_.reset();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void ClockEvents::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    lock.unlock();
    tick(venueNow());
    lock.lock();
    wake_.wait_for(lock, kTick, [&] { return stopping_; });
  }
}

namespace {

std::optional<DateTime> earliest(std::optional<DateTime> a, std::optional<DateTime> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// The first moment after `after` at which a task not done turns late.
std::optional<DateTime> nextLate(const std::vector<DueTask>& tasks, DateTime after) {
  std::optional<DateTime> first;
  for (const DueTask& task : tasks) {
    if (!task.done && task.due > after) first = earliest(first, task.due);
  }
  return first;
}

}  // namespace

// Assignments run from day to day: at midnight an open stream may have outlived its user's
// rights, so every stream is checked again (on every instance, as any change of rights is).
void ClockEvents::newDayForRights() {
  try {
    database_.transaction([](db::Transaction& tx) { tx.notify(kAccessChangedChannel, "*"); });
  } catch (const std::exception& e) {
    failures_.log("midnight",
                  std::string("clock events: rights not rechecked at midnight: ") + e.what(), log_);
  }
}

// A location's bookings are read again when they changed, when its next meal moment or the
// moment a room task turns late has come, and at midnight (tomorrow's bookings become today's). A
// reading counts the moments since the one before it: whatever changed in between committed after
// that one began.
void ClockEvents::tick(DateTime now) {
  using std::chrono::days;
  using std::chrono::floor;
  std::set<std::int64_t> stale;
  bool all = false;
  {
    std::lock_guard lock(mutex_);
    stale.swap(changed_);
    all = std::exchange(changedEverywhere_, false);
  }
  if (floor<days>(now) != floor<days>(lastTick_)) {
    feed_.changedEverywhere();
    all = true;
    newDayForRights();
  }
  lastTick_ = now;
  listAll_ = listAll_ || all;
  for (const auto& [locationId, known] : known_) {
    if (known.next && *known.next <= now) stale.insert(locationId);
  }
  if (stale.empty() && !listAll_) return;

  std::map<std::int64_t, Known> fresh;
  std::set<std::int64_t> crossed;  // locations with a meal moment since their last reading
  try {
    database_.read([&](db::Transaction& tx) {
      fresh.clear();
      crossed.clear();
      const std::vector<std::int64_t> ids =
          listAll_ ? store::Locations(tx).ids() : std::vector(stale.begin(), stale.end());
      const std::vector<ArrangementRule> rules = store::ArrangementRules(tx).all();
      for (const std::int64_t id : ids) {
        const auto known = known_.find(id);
        const DateTime since = known == known_.end() ? listedAt_ : known->second.readAt;
        const std::vector<BookingOverview> bookings = overviews(
            store::Bookings(tx).between(id, floor<days>(since), floor<days>(now) + days{1}), rules,
            now);
        const std::vector<DueTask> tasks =
            dueTasks(slotsAround(tx, id, floor<days>(since), floor<days>(now) + days{1}),
                     setupTimesOf(store::Locations(tx).find(id).value_or(Location{})));
        const auto moment = earliest(nextMealStatusChange(bookings, since), nextLate(tasks, since));
        if (moment && *moment <= now) crossed.insert(id);
        fresh[id] = {.readAt = now,
                     .next = earliest(nextMealStatusChange(bookings, now), nextLate(tasks, now))};
      }
    });
  } catch (const std::exception& e) {
    // Tried again at the next tick.
    std::lock_guard lock(mutex_);
    changed_.merge(stale);
    failures_.log("clock events failed",
                  std::string("reading the meal moments for live events failed: ") + e.what(),
                  log_);
    return;
  }
  if (listAll_) {
    known_ = std::move(fresh);  // locations that are gone drop out
    listedAt_ = now;
    listAll_ = false;
  } else {
    for (auto& [id, known] : fresh) known_[id] = known;
  }
  for (const std::int64_t id : crossed) feed_.changed(id);
}

}  // namespace dzr::server
