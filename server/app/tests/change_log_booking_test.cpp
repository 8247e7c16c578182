// The change log of bookings: every change of a key, meal, time, room task, checklist item and
// room leaves one entry saying who, what and from what to what; setting a value again leaves
// none; the day reads and the changes' answers carry who last set what; and the database keeps
// the table append-only apart from the pruning step.
#include <chrono>
#include <functional>

#include "dzr/protocol/change_log_rules.hpp"
#include "dzr/server/store/bookings.hpp"
#include "dzr/server/store/change_log.hpp"
#include "dzr/server/store/locations.hpp"
#include "support/call_fixture.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;

// One fixed day for the bookings, so that times such as 12:30 can be written out in the expected
// summaries.
DateTime at(unsigned hour, unsigned minute = 0) {
  return makeDateTime(2030, 3, 14, hour, minute);
}

// Bram works reception, the rooms and the planning at Utrecht.
class BookingChangeLog : public TwoLocationsFixture {
 protected:
  // The steps depend on one another: signing in gives the user id for the assignment, and the
  // checklist item's id can only be read once the booking is stored.
  void SetUp() override {
    TwoLocationsFixture::SetUp();
    bram = person("bram", "bram@example.com");
    const auto user = as(bram).ok(api::auth::loginWithZitadelToken{bram});
    bramId = *user.id;
    bramName = user.name;
    annaName = as(anna).ok(api::auth::loginWithZitadelToken{anna}).name;
    // One role carries the three rights, so Bram can make the changes of the big table below by
    // himself, at Utrecht and not at Zeist.
    const std::int64_t role =
        *as(anna)
             .ok(api::role::create{
                 "Team Utrecht", RoleScope::location, utrecht, {"receptie", "zaalzet", "planning"}})
             .id;
    as(anna).ok(api::userRoleAssignment::assign{bramId, role, utrecht, {}, {}});
    // The booking is written through the store and not by a call, so its log starts empty; the
    // tests count their entries from zero.
    booking = database().transaction([&](db::Transaction& tx) {
      // Done in the same transaction as the insert, so the new booking and the raised revision of
      // its location become visible together.
      store::Locations(tx).bumpRevision(utrecht);
      return store::Bookings(tx).create({.booking = {.mNumber = "M-1",
                                                     .locationId = utrecht,
                                                     .zaal = "Zaal 3",
                                                     .startTime = at(9),
                                                     .endTime = at(17),
                                                     .monitorText = "Overleg",
                                                     .attendeeCount = 12},
                                         .checklist = {"Beamer aangesloten"}});
    });
    item = *overview().setupChecklist.at(0).id;
  }

  // Returns the one booking of the day. EXPECT is used because ASSERT cannot be used in a function
  // that returns a value; the empty overview avoids calling front() on an empty vector.
  BookingOverview overview() {
    const auto found = as(anna).ok(api::booking::forLocationAndDay{utrecht, at(0)});
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? BookingOverview{} : found.front();
  }

  // Returns this booking's log, newest first, so front() is the entry of the latest change.
  std::vector<ChangeLogEntry> entries() {
    return as(anna).ok(api::changeLog::forEntity{utrecht, "booking", booking});
  }

  std::string bram, bramName, annaName;
  std::int64_t bramId = 0, booking = 0, item = 0;
};

// The part of an entry that differs per case; location, booking and maker are the same for the
// whole table and are checked in the loop.
struct Expected {
  std::string field;
  // No value means that nothing was set, as for a lunch time before it is first given or after it
  // is cleared.
  std::optional<std::string> before, after;
  std::string summary;
  bool onItem = false;  // the checklist item's line
};

TEST_P(BookingChangeLog, EachChangeLeavesOneEntryWithItsValuesAndAnUnchangedValueNone) {
  using namespace api::booking;
  // Times are logged in their wire form, while the summary shows hours and minutes: at(12, 30) is
  // expected as its wireText in after and as 12:30 in the text.
  const auto time = [](unsigned h, unsigned m) { return std::optional(wireText(at(h, m))); };
  // Copies the call with its ids. One table is enough here, as the booking and its checklist item
  // exist from the set-up on.
  const auto by = [&](auto method) { return [this, method] { as(bram).ok(method); }; };
  struct Case {
    const char* what;
    std::function<void()> change;
    std::optional<Expected> entry;  // none: nothing is logged
  };
  const std::vector<Case> cases = {
      {"key out", by(setKeyStatus{booking, KeyStatus::issued}),
       Expected{"keyStatus", "notIssued", "issued", "Sleutel: Nog niet → Uitgegeven"}},
      {"key out again", by(setKeyStatus{booking, KeyStatus::issued}), std::nullopt},
      {"lunch had", by(setLunchStatus{booking, MealStatus::done}),
       Expected{"lunchStatus", "upcoming", "done", "Lunch: gehad"}},
      {"lunch had again", by(setLunchStatus{booking, MealStatus::done}), std::nullopt},
      {"lunch taken back", by(setLunchStatus{booking, MealStatus::upcoming}),
       Expected{"lunchStatus", "done", "upcoming", "Lunch: niet meer gehad"}},
      {"dinner had", by(setDinnerStatus{booking, MealStatus::done}),
       Expected{"dinnerStatus", "upcoming", "done", "Diner: gehad"}},
      {"lunch time set", by(setLunchTime{booking, at(12)}),
       Expected{"lunchTime", std::nullopt, time(12, 0), "Lunchtijd: geen → 12:00"}},
      {"lunch time moved", by(setLunchTime{booking, at(12, 30)}),
       Expected{"lunchTime", time(12, 0), time(12, 30), "Lunchtijd: 12:00 → 12:30"}},
      {"lunch time the same", by(setLunchTime{booking, at(12, 30)}), std::nullopt},
      {"lunch time cleared", by(setLunchTime{booking, std::nullopt}),
       Expected{"lunchTime", time(12, 30), std::nullopt, "Lunchtijd: 12:30 → geen"}},
      {"lunch time still none", by(setLunchTime{booking, std::nullopt}), std::nullopt},
      {"dinner time set", by(setDinnerTime{booking, at(18, 5)}),
       Expected{"dinnerTime", std::nullopt, time(18, 5), "Dinertijd: geen → 18:05"}},
      {"cleaning started", by(setCleaningStatus{booking, TaskStatus::inProgress}),
       Expected{"cleaningStatus", "todo", "inProgress", "Schoonmaak: Te doen → Bezig"}},
      {"cleaning started again", by(setCleaningStatus{booking, TaskStatus::inProgress}),
       std::nullopt},
      {"setup started", by(setSetupStatus{booking, TaskStatus::inProgress}),
       Expected{"setupStatus", "todo", "inProgress", "Zetten: Te doen → Bezig"}},
      {"setup done", by(setSetupStatus{booking, TaskStatus::done}),
       Expected{"setupStatus", "inProgress", "done", "Zetten: Bezig → Klaar"}},
      {"setup not needed", by(setSetupStatus{booking, TaskStatus::notApplicable}),
       Expected{"setupStatus", "done", "notApplicable", "Zetten: Klaar → Niet nodig"}},
      {"glasses away", by(setInterimTidyDone{booking, true}),
       Expected{"interimTidyDone", "false", "true", "Vieze glazen weggehaald"}},
      {"glasses open", by(setInterimTidyDone{booking, false}),
       Expected{"interimTidyDone", "true", "false", "Vieze glazen: weer open"}},
      {"checklist ticked", by(setSetupChecklistItemDone{item, true}),
       Expected{"setupChecklistItem", "false", "true", "Checklist: Beamer aangesloten afgevinkt",
                true}},
      {"checklist ticked again", by(setSetupChecklistItemDone{item, true}), std::nullopt},
      {"checklist unticked", by(setSetupChecklistItemDone{item, false}),
       Expected{"setupChecklistItem", "true", "false",
                "Checklist: Beamer aangesloten niet meer afgevinkt", true}},
      {"room moved", by(setZaalOverride{booking, " Zaal 5 "}),
       Expected{"room", "Zaal 3", "Zaal 5", "Zaal: Zaal 3 → Zaal 5"}},
      {"room moved to the booked one", by(setZaalOverride{booking, "Zaal 3"}),
       Expected{"room", "Zaal 5", "Zaal 3", "Zaal: Zaal 5 → Zaal 3"}},
      {"override cleared, same room", by(setZaalOverride{booking, std::nullopt}), std::nullopt},
      {"key in", by(setKeyStatus{booking, KeyStatus::returned}),
       Expected{"keyStatus", "issued", "returned", "Sleutel: Uitgegeven → Ingeleverd"}},
  };

  // The number of entries expected so far. It grows with the cases that log, 19 of the 26, so an
  // extra entry is noticed at the case that made it.
  std::size_t count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    const std::vector<ChangeLogEntry> log = entries();
    if (!c.entry) {
      EXPECT_EQ(log.size(), count);
      continue;
    }
    // Raises the count and checks it in one step. A failure ends the test, as later cases would
    // compare against the wrong entry.
    ASSERT_EQ(log.size(), ++count);
    const ChangeLogEntry& entry = log.front();
    EXPECT_EQ(entry.locationId, utrecht);
    EXPECT_EQ(entry.entityType, "booking");
    EXPECT_EQ(entry.entityId, booking);
    EXPECT_EQ(entry.bookingId, booking);
    EXPECT_EQ(entry.userId, bramId);
    EXPECT_EQ(entry.userName, bramName);
    EXPECT_EQ(entry.field, c.entry->field);
    EXPECT_EQ(entry.before, c.entry->before);
    EXPECT_EQ(entry.after, c.entry->after);
    EXPECT_EQ(entry.summary, c.entry->summary);
    // The checklist cases alone point to a line within the booking; the others must leave the item
    // empty.
    EXPECT_EQ(entry.itemId, c.entry->onItem ? std::optional(item) : std::nullopt);
  }
}

TEST_P(BookingChangeLog, ARefusedChangeLeavesNoEntry) {
  // A booking at Zeist, where Bram has no role, to try a change outside his location.
  const std::int64_t other = database().transaction([&](db::Transaction& tx) {
    store::Locations(tx).bumpRevision(zeist);
    return store::Bookings(tx).create({.booking = {.mNumber = "M-9",
                                                   .locationId = zeist,
                                                   .zaal = "Zaal 1",
                                                   .startTime = at(9),
                                                   .endTime = at(10)}});
  });
  // Uses call() and not ok(), because the status of a refusal is what is checked.
  EXPECT_EQ(as(bram).call(api::booking::setKeyStatus{other, KeyStatus::issued}).status, 403u);
  // Here Bram has the right but the value is refused: late is no status that can be set by this
  // call.
  EXPECT_EQ(as(bram).call(api::booking::setLunchStatus{booking, MealStatus::late}).status, 400u);
  // Both logs must be empty, so neither the missing right nor the bad value got as far as an
  // entry.
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(as(anna).ok(api::changeLog::forEntity{zeist, "booking", other}).empty());
}

// Who set a value last is the newest change of it; setting it again is no change.
TEST_P(BookingChangeLog, ReadsAndAnswersCarryWhoLastChangedWhatAndWhen) {
  using namespace api::booking;
  // Read before any change, so the later reads must show new marks and not repeat this answer.
  EXPECT_FALSE(overview().receptionStatus.keyChange);  // and the answer is kept from here

  // Three calls but two changes: Anna issues the key, Bram takes it back, and Anna's second return
  // sets what is already there. The newest entry is therefore Bram's.
  as(anna).ok(setKeyStatus{booking, KeyStatus::issued});
  const ReceptionStatus answer = as(bram).ok(setKeyStatus{booking, KeyStatus::returned});
  as(anna).ok(setKeyStatus{booking, KeyStatus::returned});
  const ChangeLogEntry newest = entries().front();
  ASSERT_TRUE(answer.keyChange);
  EXPECT_EQ(answer.keyChange->userName, bramName);
  // The mark and the log entry must give the same moment, not just the same person.
  EXPECT_EQ(answer.keyChange->at, newest.createdAt);
  // A value that was not touched carries no mark, even when another value in the same answer does.
  EXPECT_FALSE(answer.lunchChange);

  EXPECT_EQ(as(anna).ok(setDinnerStatus{booking, MealStatus::done}).dinnerChange->userName,
            annaName);
  const RoomTaskStatus tasks = as(bram).ok(setCleaningStatus{booking, TaskStatus::done});
  ASSERT_TRUE(tasks.cleaningChange);
  EXPECT_EQ(tasks.cleaningChange->userName, bramName);
  EXPECT_FALSE(tasks.setupChange);
  EXPECT_EQ(as(anna).ok(setInterimTidyDone{booking, true}).interimTidyChange->userName, annaName);
  const SetupChecklistItem ticked = as(bram).ok(setSetupChecklistItemDone{item, true});
  EXPECT_TRUE(ticked.done);
  ASSERT_TRUE(ticked.lastChange);
  EXPECT_EQ(ticked.lastChange->userName, bramName);
  // Ticked again by Anna: Bram's tick still stands.
  EXPECT_EQ(as(anna).ok(setSetupChecklistItemDone{item, true}).lastChange->userName, bramName);

  // Shared by the four ways of reading a booking, so that none of them can drop or mix up a mark.
  // The ASSERT in it leaves this function and not the test.
  const auto expectMarks = [&](const BookingOverview& o) {
    EXPECT_EQ(o.receptionStatus.keyChange->userName, bramName);
    EXPECT_EQ(o.receptionStatus.keyChange->at, newest.createdAt);
    EXPECT_FALSE(o.receptionStatus.lunchChange);
    EXPECT_EQ(o.receptionStatus.dinnerChange->userName, annaName);
    EXPECT_EQ(o.roomTaskStatus.cleaningChange->userName, bramName);
    EXPECT_FALSE(o.roomTaskStatus.setupChange);
    EXPECT_EQ(o.roomTaskStatus.interimTidyChange->userName, annaName);
    ASSERT_EQ(o.setupChecklist.size(), 1u);
    EXPECT_EQ(o.setupChecklist[0].lastChange->userName, bramName);
  };
  {
    SCOPED_TRACE("day");
    expectMarks(overview());
  }
  {
    SCOPED_TRACE("range");
    // The same day as start and end still finds the booking, so the last day belongs to the range.
    expectMarks(as(anna).ok(forLocationAndRange{utrecht, at(0), at(0)}).at(0));
  }
  {
    SCOPED_TRACE("search");
    expectMarks(as(anna).ok(search{utrecht, {}, {}, "M-1"}).at(0));
  }
  {
    SCOPED_TRACE("M-number");
    expectMarks(*as(anna).ok(findByMNumber{utrecht, "M-1"}));
  }
}

TEST_P(BookingChangeLog, TheDatabaseRefusesToChangeOrRemoveAnEntry) {
  as(bram).ok(api::booking::setKeyStatus{booking, KeyStatus::issued});
  const std::vector<ChangeLogEntry> before = entries();
  ASSERT_EQ(before.size(), 1u);
  // Covers both ways of tampering: rewriting the text or the maker, and removing all entries or
  // just the newest.
  for (const char* sql :
       {"UPDATE change_log_entry SET summary = 'Niets gebeurd'",
        "UPDATE change_log_entry SET user_name = 'Iemand anders'", "DELETE FROM change_log_entry",
        "DELETE FROM change_log_entry WHERE id = (SELECT MAX(id) FROM"
        " change_log_entry)"}) {
    SCOPED_TRACE(sql);
    // Sent as plain SQL past the store's own code, so the refusal has to come from the database.
    // Each statement has a transaction of its own, which keeps one failure from affecting the
    // next.
    EXPECT_THROW(database().transaction([&](db::Transaction& tx) { return tx.execute(sql); }),
                 db::StorageError);
  }
  // Read again through the call, to see that the refused statements left the entry as it was.
  const std::vector<ChangeLogEntry> after = entries();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].summary, before[0].summary);
  EXPECT_EQ(after[0].userName, before[0].userName);
}

TEST_P(BookingChangeLog, PruningRemovesOnlyOlderEntriesAndClosesTheGateBehindIt) {
  // Entries that differ in time and summary alone, so the time decides which of them are removed.
  const auto entry = [&](DateTime when, std::string summary) {
    return store::StoredChange{.locationId = utrecht,
                               .entityType = "booking",
                               .entityId = booking,
                               .userId = bramId,
                               .userName = bramName,
                               .summary = std::move(summary),
                               .createdAt = when,
                               .bookingId = booking,
                               .itemId = std::nullopt,
                               .field = "keyStatus",
                               .before = "notIssued",
                               .after = "issued",
                               .importRunId = std::nullopt};
  };
  // Added through the store with chosen times: two before the limit of 1 December 2029 and one, of
  // 1 January 2030, after it.
  database().transaction([&](db::Transaction& tx) {
    store::ChangeLog log(tx);
    log.add(entry(makeDateTime(2029, 1, 1, 9), "oud"));
    log.add(entry(makeDateTime(2029, 6, 1, 9), "ook oud"));
    log.add(entry(makeDateTime(2030, 1, 1, 9), "nieuw"));
    return 0;
  });
  // The set-up's own entries (the location, roles and people made today) are older too.
  const DateTime cutoff = makeDateTime(2029, 12, 1);
  // Counted from the table instead of assumed to be two, because entries of the set-up can fall
  // before the limit as well. The limit is bound as its count since the epoch.
  const std::int64_t older = database().read([&](db::Transaction& tx) {
    return tx.queryOne("SELECT COUNT(*) FROM change_log_entry WHERE created_at < ?",
                       {cutoff.time_since_epoch().count()})
        .int64(0);
  });
  EXPECT_GE(older, 2);
  // The number returned must equal the count taken beforehand with the same strict comparison.
  EXPECT_EQ(database().transaction(
                [&](db::Transaction& tx) { return store::ChangeLog(tx).removeOlderThan(cutoff); }),
            older);
  // This log holds the booking's entries alone, so those of the set-up do not get into the list.
  std::vector<std::string> left;
  for (const ChangeLogEntry& e : entries()) left.push_back(e.summary);
  EXPECT_EQ(left, std::vector<std::string>{"nieuw"});
  // Tried after a successful removal: the permission to delete must not outlast the step, so the
  // same table refuses again.
  EXPECT_THROW(database().transaction(
                   [&](db::Transaction& tx) { return tx.execute("DELETE FROM change_log_entry"); }),
               db::StorageError);
  EXPECT_EQ(entries().size(), 1u);
}

// Instantiates the suite; without it the TEST_P bodies above would not run.
DZR_ON_EVERY_ENGINE(BookingChangeLog);

}  // namespace
}  // namespace dzr::server::testing
