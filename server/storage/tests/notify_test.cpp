// Change notifications, on both engines.
#include <gtest/gtest.h>

#include <thread>

#include "test_support.hpp"

namespace dzr::db::tests {
namespace {

using namespace std::chrono_literals;

class Notifications : public EngineTest {};

// Publishes one payload in a transaction of its own, so it is due for delivery as soon as this
// returns.
void send(Database& db, const std::string& channel, const std::string& payload) {
  db.transaction([&](Transaction& tx) { tx.notify(channel, payload); });
}

TEST_P(Notifications, ArriveOnceAfterCommitAndNeverAfterRollback) {
  auto db = open();
  // Declared before the subscriptions, which hold references through std::ref: locals are
  // destroyed in reverse order, so the subscriptions end before the inboxes do.
  Inbox inbox, other;
  auto subscription = db.subscribe("changes", std::ref(inbox));
  auto otherSubscription = db.subscribe("elsewhere", std::ref(other));

  db.transaction([&](Transaction& tx) {
    tx.notify("changes", "first");
    tx.notify("changes", "first");  // the same again: sent once
    tx.notify("changes", "second");
    EXPECT_TRUE(inbox.payloads().empty());  // nothing before the commit
  });
  // The exception has to leave transaction() for the rollback to happen and for the test to see
  // it.
  EXPECT_THROW(db.transaction([](Transaction& tx) {
    tx.notify("changes", "rolled back");
    throw std::runtime_error("abort");
  }),
               std::runtime_error);
  send(db, "changes", "last");

  // "last" marks the end: it was sent after everything else, so once it is here the exact
  // comparison below also shows a repeated "first" or a "rolled back" that slipped through.
  ASSERT_TRUE(inbox.waitFor("last"));
  EXPECT_EQ(inbox.payloads(), (std::vector<std::string>{"first", "second", "last"}));
  EXPECT_TRUE(other.payloads().empty());
}

TEST_P(Notifications, EndedSubscriptionsHearNothingAndFailingSubscribersDoNotDisturb) {
  std::vector<std::string> warnings;
  // The log callback and the test body both use warnings, so both take this mutex. It is declared
  // before db, whose options refer to it.
  std::mutex warningsMutex;
  Options options;
  options.log = [&](std::string_view w) {
    std::lock_guard lock(warningsMutex);
    warnings.emplace_back(w);
  };
  auto db = open(options);
  Inbox kept, dropped;
  auto failing =
      db.subscribe("changes", [](const Notification&) { throw std::runtime_error("bad"); });
  auto keep = db.subscribe("changes", std::ref(kept));
  auto drop = db.subscribe("changes", std::ref(dropped));

  send(db, "changes", "one");
  // Without this wait the subscription could end before "one" was delivered, and the check on
  // dropped would fail by chance.
  ASSERT_TRUE(dropped.waitFor("one"));
  drop.reset();
  send(db, "changes", "two");
  // Waiting on the subscription that is still alive shows that "two" was delivered; only then does
  // its absence from dropped mean something.
  ASSERT_TRUE(kept.waitFor("two"));
  EXPECT_EQ(kept.payloads(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(dropped.payloads(), (std::vector<std::string>{"one"}));
  std::lock_guard lock(warningsMutex);
  // The failing subscriber threw for "one" and for "two", which makes one warning per send.
  EXPECT_EQ(warnings.size(), 2u);
}

TEST_P(Notifications, ASubscriberMayStartATransaction) {
  auto db = open();
  db.transaction([](Transaction& tx) { tx.execute("CREATE TABLE seen (payload TEXT)"); });
  Inbox done;
  auto recorder = db.subscribe("changes", [&](const Notification& n) {
    // Runs inside the callback, so delivery must not hold anything a new transaction needs. If it
    // did, done would never be called and waitFor would give up after its ten seconds.
    db.transaction(
        [&](Transaction& tx) { tx.execute("INSERT INTO seen VALUES (?)", {n.payload}); });
    // Called only after the insert has committed, so the read that follows the wait finds the row.
    done(n);
  });
  send(db, "changes", "x");
  ASSERT_TRUE(done.waitFor("x"));
  EXPECT_EQ(
      db.read([](Transaction& tx) { return tx.queryOne("SELECT payload FROM seen"); }).text(0),
      "x");
}

TEST_P(Notifications, ChannelAndPayloadLimits) {
  auto db = open();
  db.transaction([](Transaction& tx) {
    // Each exception is caught inside the transaction body, so the transaction itself carries on
    // to the next check and ends normally.
    EXPECT_THROW(tx.notify("", "x"), std::invalid_argument);
    // PostgreSQL by default takes channel names of up to 63 bytes and payloads shorter than 8000,
    // so 64 and 8000 are the first sizes refused. Both engines must keep to the same limits.
    EXPECT_THROW(tx.notify(std::string(64, 'c'), "x"), std::invalid_argument);
    EXPECT_THROW(tx.notify("changes", std::string(8000, 'p')), std::invalid_argument);
  });
  // A notification belongs to a commit that writes, so asking for one in a read is treated as a
  // programming error.
  EXPECT_THROW(db.read([](Transaction& tx) { tx.notify("changes", "x"); }), std::logic_error);
}

DZR_INSTANTIATE_FOR_ENGINES(Notifications);

// Two server instances on one PostgreSQL database.
class TwoInstances : public EngineTest {};

TEST_P(TwoInstances, NotificationsReachTheOtherInstanceOnce) {
  if (!postgres()) GTEST_SKIP() << "SQLite serves a single instance";
  auto first = open();
  auto second = open();
  Inbox atFirst, atSecond;
  // PostgreSQL folds unquoted identifiers to lower case and accepts no dash in them, so this name
  // only works if it is quoted wherever it serves as an identifier.
  auto a = first.subscribe("Changes.Mixed-Case", std::ref(atFirst));
  auto b = second.subscribe("Changes.Mixed-Case", std::ref(atSecond));

  send(first, "Changes.Mixed-Case", "from first");
  send(second, "Changes.Mixed-Case", "from second");

  // Each inbox must get its own instance's message as well as the other's, whichever comes first.
  for (auto* inbox : {&atFirst, &atSecond}) {
    ASSERT_TRUE(inbox->waitFor("from first"));
    ASSERT_TRUE(inbox->waitFor("from second"));
  }
  std::this_thread::sleep_for(100ms);  // give a duplicate the chance to show up
  EXPECT_EQ(atFirst.payloads().size(), 2u);
  EXPECT_EQ(atSecond.payloads().size(), 2u);
}

TEST_P(TwoInstances, ListenerComesBackAfterItsConnectionIsEnded) {
  if (!postgres()) GTEST_SKIP() << "SQLite has no listener connection";
  auto db = open();
  // A second instance does the looking and the killing, so these statements do not depend on the
  // instance under test.
  auto admin = open();
  Inbox inbox;
  auto subscription = db.subscribe("changes", std::ref(inbox));

  // An idle connection still shows its last statement in pg_stat_activity, which is how the
  // listener is found. The filter on the database leaves out listeners of other tests on the
  // shared server.
  const auto listenerPid = admin.read([](Transaction& tx) {
    return tx
        .queryOne(
            "SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
            "AND query LIKE 'LISTEN%'")
        .int64(0);
  });
  admin.transaction([&](Transaction& tx) {
    tx.query("SELECT pg_terminate_backend(CAST(? AS INTEGER))", {listenerPid});
  });
  // pg_terminate_backend only sends a signal, so the process may live on for a moment. This polls
  // for about five seconds at most (500 times 10 ms).
  for (int i = 0; i < 500; ++i) {
    const auto gone = admin.read([&](Transaction& tx) {
      return !tx.queryOptional("SELECT 1 FROM pg_stat_activity WHERE pid = ?", {listenerPid});
    });
    if (gone) break;
    std::this_thread::sleep_for(10ms);
  }
  // Keep sending until the listener is back: notifications while it is away are lost.
  bool arrived = false;
  // The number in each payload ties the wait to the ping just sent. With 100 ms per try, the
  // listener gets about ten seconds to return.
  for (int i = 0; i < 100 && !arrived; ++i) {
    send(admin, "changes", "ping " + std::to_string(i));
    arrived = inbox.waitFor("ping " + std::to_string(i), 100ms);
  }
  EXPECT_TRUE(arrived);
  // Subscribers hear that they may have missed notifications while it was away.
  EXPECT_TRUE(inbox.waitForMissed(1s));
}

DZR_INSTANTIATE_FOR_ENGINES(TwoInstances);

}  // namespace
}  // namespace dzr::db::tests
