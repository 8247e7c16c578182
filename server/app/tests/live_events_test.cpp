// Live change events as the streams get them: a burst of changes coalesced per location, a
// personal quick link that concerns no location, and events the venue's clock alone causes.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "dzr/server/live/change_feed.hpp"
#include "dzr/server/live/clock_events.hpp"
#include "dzr/server/live/coalescer.hpp"
#include "dzr/server/store/bookings.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/venue_clock.hpp"
#include "support/call_fixture.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;
using Clock = Coalescer::Clock;

// ---- when events go out, on a clock of the test's own

TEST(Coalescer, TheFirstChangeGoesOutAtOnceTheRestOfItsWindowAtTheEnd) {
  struct Step {
    int atMs;
    const char* what;
    std::int64_t changedAt;              // a change at this location; 0: look for due ones
    bool goesOutNow = false;             // for a change
    std::vector<std::int64_t> due = {};  // otherwise
  };
  const Step steps[] = {
      {0, "the first change", 1, true},
      {100, "one within the window", 1, false},
      {200, "another location has a window of its own", 2, true},
      {300, "one more within the window", 1, false},
      {499, "the window is not over yet", 0, false, {}},
      {500, "its end: one event for both", 0, false, {1}},
      {550, "right after that event: folded again, not lost", 1, false},
      {700, "the other window ended without changes", 0, false, {}},
      {1000, "the end of the window that event opened", 0, false, {1}},
      {1600, "a quiet window ends", 0, false, {}},
      {1600, "after a quiet window a change goes out at once", 1, true},
  };
  const Clock::time_point start = Clock::now();
  Coalescer coalescer(500ms);
  for (const Step& step : steps) {
    const Clock::time_point now = start + std::chrono::milliseconds(step.atMs);
    if (step.changedAt) {
      EXPECT_EQ(coalescer.changed(step.changedAt, now), step.goesOutNow) << step.what;
    } else {
      EXPECT_EQ(coalescer.due(now), step.due) << step.what;
    }
  }
  EXPECT_EQ(coalescer.nextDue(), std::nullopt) << "nothing folded after the last change";
  coalescer.changed(1, start + 1700ms);
  EXPECT_EQ(coalescer.nextDue(), start + 2100ms);
}

// ---- streams over a real database

// One location's live stream as the test sees it: when each event arrived.
class Stream : public transport::StreamSink {
 public:
  explicit Stream(std::int64_t locationId) : locationId_(locationId) {}

  bool send(const json::value& payload) override {
    EXPECT_EQ(payload.at("className"), "LocationChangeEvent");
    EXPECT_EQ(payload.at("data").at("locationId").as_int64(), locationId_);
    std::lock_guard lock(mutex_);
    arrivals_.push_back(Clock::now());
    arrived_.notify_all();
    return true;
  }
  void close() override {}
  void fail(const json::value& exception) override {
    ADD_FAILURE() << "stream ended: " << json::serialize(exception);
  }

  /// Waits until `count` events have come in all; whether they did within the time.
  bool waitFor(std::size_t count, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return arrivals_.size() >= count; });
  }
  /// The events, once none has come for longer than a coalescing window.
  std::vector<Clock::time_point> settled() {
    std::unique_lock lock(mutex_);
    for (std::size_t seen = SIZE_MAX; seen != arrivals_.size();) {
      seen = arrivals_.size();
      arrived_.wait_for(lock, ChangeFeed::kWindow + 500ms, [&] { return arrivals_.size() > seen; });
    }
    return arrivals_;
  }
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return arrivals_.size();
  }

 private:
  const std::int64_t locationId_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Clock::time_point> arrivals_;
};

class StreamEvents : public TwoLocationsFixture {
 protected:
  void TearDown() override {
    handles_.clear();
    setVenueClock(std::nullopt);
    TwoLocationsFixture::TearDown();
  }

  std::shared_ptr<Stream> watch(ChangeFeed& feed, std::int64_t locationId) {
    auto stream = std::make_shared<Stream>(locationId);
    handles_.push_back(feed.watch(locationId, 1, stream));
    return stream;
  }

 private:
  std::vector<std::unique_ptr<transport::StreamHandle>> handles_;
};
DZR_ON_EVERY_ENGINE(StreamEvents);

// A burst reaches a stream as events at least a window apart, and the last one follows the last
// change: a screen reloads about twice a second and still ends up with every change.
void expectCoalesced(const char* where, const std::vector<Clock::time_point>& events,
                     Clock::time_point firstChange, Clock::time_point lastChange) {
  using std::chrono::milliseconds;
  const auto sinceFirst = [&](Clock::time_point t) {
    return std::chrono::duration_cast<milliseconds>(t - firstChange).count();
  };
  ASSERT_FALSE(events.empty()) << where;
  EXPECT_GE(events.back(), lastChange)
      << where << ": nothing told of the last change, made at " << sinceFirst(lastChange)
      << " ms; the last event came at " << sinceFirst(events.back()) << " ms";
  for (std::size_t i = 1; i < events.size(); ++i) {
    // The window's own length, less what a busy machine may take between deciding and sending.
    EXPECT_GE(events[i] - events[i - 1], ChangeFeed::kWindow - milliseconds(100))
        << where << ": events at " << sinceFirst(events[i - 1]) << " and " << sinceFirst(events[i])
        << " ms";
  }
  EXPECT_LE(events.size(), 2 + (lastChange - firstChange) / ChangeFeed::kWindow) << where;
}

// Typing a note that saves on every keystroke: each change concerns every location.
TEST_P(StreamEvents, ABurstOfChangesComesAsAFewEventsTheLastAfterTheLastChange) {
  const std::int64_t organization =
      *as(anna).ok(api::organization::create{"D-1", "Acme", std::nullopt}).id;
  ChangeFeed feed(database());
  const auto inUtrecht = watch(feed, utrecht);
  const auto inZeist = watch(feed, zeist);

  std::string note;
  const Clock::time_point firstChange = Clock::now();
  Clock::time_point lastChange;
  for (int i = 0; i < 30; ++i) {
    note += static_cast<char>('a' + i % 26);
    lastChange = Clock::now();
    as(anna).ok(api::organization::setStandingMaterialsNote{organization, note});
  }
  expectCoalesced("Utrecht", inUtrecht->settled(), firstChange, lastChange);
  expectCoalesced("Zeist", inZeist->settled(), firstChange, lastChange);
}

// A personal link is its owner's alone; a link of a role at Utrecht shows on Utrecht's screens.
TEST_P(StreamEvents, APersonalLinkTellsNoLocationARoleBoundOneTellsItsOwn) {
  const std::int64_t role =
      *as(anna).ok(api::role::create{"Receptie", RoleScope::location, utrecht, {"receptie"}}).id;
  ChangeFeed feed(database());
  const auto inUtrecht = watch(feed, utrecht);
  const auto inZeist = watch(feed, zeist);

  const std::int64_t mail =
      *as(anna).ok(api::quickLink::createPersonal{"Mail", "https://mail.example", {}}).id;
  const std::int64_t agenda =
      *as(anna).ok(api::quickLink::createPersonal{"Agenda", "https://agenda.example", {}}).id;
  as(anna).ok(api::quickLink::setGroup{mail, "Eigen"});
  as(anna).ok(api::quickLink::reorder{{agenda, mail}});
  as(anna).ok(api::quickLink::delete_{agenda});
  as(anna).ok(api::quickLink::create{{role}, "Orvo", "https://orvo.example", {}});

  // The role-bound link's event is the first to come, and nothing follows it.
  ASSERT_TRUE(inUtrecht->waitFor(1));
  EXPECT_EQ(inUtrecht->settled().size(), 1u);
  EXPECT_EQ(inZeist->count(), 0u);
}

// ---- the venue's clock

class ClockDrivenEvents : public StreamEvents {
 protected:
  // Thursday 14 March 2030.
  static DateTime at(unsigned day, unsigned hour, unsigned minute = 0, unsigned second = 0) {
    return makeDateTime(2030, 3, day, hour, minute, second);
  }

  std::int64_t bookWithLunch(DateTime start) {
    const store::NewBooking booking{
        .booking = {.mNumber = "M-1",
                    .locationId = utrecht,
                    .zaal = "Zaal A",
                    .startTime = start,
                    .endTime = start + 6h,
                    .monitorText = "Overleg",
                    .attendeeCount = 12},
        .catering = {{.article = "Lunch", .quantity = 12, .room = "Zaal A"}}};
    return database().transaction([&](db::Transaction& tx) {
      store::Locations(tx).bumpRevision(utrecht);
      return store::Bookings(tx).create(booking);
    });
  }

  MealStatus lunchAtUtrecht() {
    return as(anna)
        .ok(api::booking::forLocationAndDay{utrecht, at(14, 0)})
        .at(0)
        .receptionStatus.lunchStatus;
  }

  // Lets the last event's coalescing window pass, so that the next event is one of its own.
  static void settle() { std::this_thread::sleep_for(ChangeFeed::kWindow + 100ms); }
};
DZR_ON_EVERY_ENGINE(ClockDrivenEvents);

TEST_P(ClockDrivenEvents, MealsFallDueAndLateAndMidnightTurnsEveryLocationsDay) {
  setVenueClock(at(14, 10));
  const std::int64_t booking = bookWithLunch(at(14, 9));
  EXPECT_EQ(lunchAtUtrecht(), MealStatus::upcoming);  // and kept, until 12:15

  ChangeFeed feed(database());
  ClockEvents clock(database(), feed);
  const auto inUtrecht = watch(feed, utrecht);
  const auto inZeist = watch(feed, zeist);
  std::this_thread::sleep_for(ClockEvents::kTick + 200ms);
  EXPECT_EQ(inUtrecht->count(), 0u) << "nothing changes before a quarter past twelve";

  // Lunch at 12:30, when nobody agreed a time: due from 12:15, late after 13:00.
  setVenueClock(at(14, 12, 15));
  ASSERT_TRUE(inUtrecht->waitFor(1)) << "due";
  EXPECT_EQ(lunchAtUtrecht(), MealStatus::due);
  settle();
  setVenueClock(at(14, 13, 0, 1));
  ASSERT_TRUE(inUtrecht->waitFor(2)) << "late";
  EXPECT_EQ(lunchAtUtrecht(), MealStatus::late);

  // A time agreed later moves the moments: the clock follows the change.
  as(anna).ok(api::booking::setLunchTime{booking, at(14, 15)});
  ASSERT_TRUE(inUtrecht->waitFor(3)) << "the change itself";
  EXPECT_EQ(lunchAtUtrecht(), MealStatus::upcoming);
  settle();
  setVenueClock(at(14, 14, 45));
  ASSERT_TRUE(inUtrecht->waitFor(4)) << "due at the agreed time's quarter";
  EXPECT_EQ(lunchAtUtrecht(), MealStatus::due);
  EXPECT_EQ(inZeist->count(), 0u) << "Zeist had nothing to hear of";

  settle();
  setVenueClock(at(15, 0, 0));
  EXPECT_TRUE(inZeist->waitFor(1)) << "midnight at Zeist";
  EXPECT_TRUE(inUtrecht->waitFor(5)) << "midnight at Utrecht";
  EXPECT_EQ(venueToday(), at(15, 0));
}

// Zaal B: a morning booking and one at 14:00, so cleaning is due at 13:00 and the setup at 13:30.
TEST_P(ClockDrivenEvents, ARoomTaskTurningLateIsTold) {
  setVenueClock(at(14, 12, 50));
  const auto book = [&](unsigned hour, unsigned until) {
    return database().transaction([&](db::Transaction& tx) {
      store::Locations(tx).bumpRevision(utrecht);
      return store::Bookings(tx).create({.booking = {.mNumber = "M-" + std::to_string(hour),
                                                     .locationId = utrecht,
                                                     .zaal = "Zaal B",
                                                     .startTime = at(14, hour),
                                                     .endTime = at(14, until),
                                                     .monitorText = "Overleg",
                                                     .attendeeCount = 12}});
    });
  };
  const std::int64_t morning = book(9, 12);
  book(14, 17);

  ChangeFeed feed(database());
  ClockEvents clock(database(), feed);
  const auto inUtrecht = watch(feed, utrecht);
  std::this_thread::sleep_for(ClockEvents::kTick + 200ms);
  EXPECT_EQ(inUtrecht->count(), 0u) << "nothing is late before one o'clock";

  setVenueClock(at(14, 13, 0, 1));
  ASSERT_TRUE(inUtrecht->waitFor(1)) << "the cleaning is late";
  as(anna).ok(api::booking::setCleaningStatus{morning, TaskStatus::done});
  as(anna).ok(api::booking::setSetupStatus{morning, TaskStatus::done});
  ASSERT_TRUE(inUtrecht->waitFor(2)) << "the changes themselves";
  settle();
  const std::size_t told = inUtrecht->count();
  setVenueClock(at(14, 13, 30, 1));
  std::this_thread::sleep_for(ClockEvents::kTick + 200ms);
  EXPECT_EQ(inUtrecht->count(), told) << "a setup done in time never turns late";
}

}  // namespace
}  // namespace dzr::server::testing
