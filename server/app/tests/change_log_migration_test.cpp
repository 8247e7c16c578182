// A database whose change log holds the box and found-item history of before: the entries stay
// readable, and new ones are numbered above them.
#include <algorithm>

#include "dzr/server/store/change_log.hpp"
#include "engines.hpp"

namespace dzr::server {
namespace {

using testing::EngineTest;

// Finds the step by its exact name. If that name changes in schemaMigrations(), find_if returns
// the end, the fixture starts with the full schema and there is nothing left to migrate.
bool isChangeLogStep(const db::Migration& m) { return m.name == "change log for every record"; }

class ChangeLogOfAnOlderSchema : public EngineTest {
 protected:
  // The schema stops just before the change log step: were that step at index 5, first(5) would
  // keep steps 0 to 4.
  std::span<const db::Migration> schemaAtStart() const override {
    const auto all = schemaMigrations();
    return all.first(
        static_cast<std::size_t>(std::find_if(all.begin(), all.end(), isChangeLogStep) - all.begin()));
  }
};

TEST_P(ChangeLogOfAnOlderSchema, KeepsItsEntriesAndNumbersNewOnesAboveThem) {
  const DateTime at = makeDateTime(2026, 12, 14, 9, 5);
  const auto micros = [](DateTime t) { return t.time_since_epoch().count(); };
  std::int64_t location = 0;
  database().transaction([&](db::Transaction& tx) {
    location = tx.insert("INSERT INTO location (name) VALUES ('Utrecht') RETURNING id");
    for (int i = 0; i < 3; ++i) {
      // Plain SQL with the columns of the older table; the entries lie a minute apart, so
      // "Wijziging 2" is the newest, at 9:07.
      tx.execute(
          "INSERT INTO change_log_entry (location_id, entity_type, entity_id, user_name, summary,"
          " created_at) VALUES (?, 'lost_found_item', 7, 'Anna', ?, ?)",
          {location, "Wijziging " + std::to_string(i), micros(at + std::chrono::minutes(i))});
    }
  });

  // Runs the held-back steps over a table that already has rows, so it must come after the
  // inserts.
  db::migrate(database(), schemaMigrations());

  const auto entries = database().read([&](db::Transaction& tx) {
    return store::ChangeLog(tx).forEntity(location, "lost_found_item", 7);
  });
  ASSERT_EQ(entries.size(), 3u);
  // Entries come newest first, so front() is i = 2 and back() is i = 0, made exactly at `at`.
  EXPECT_EQ(entries.front().summary, "Wijziging 2");
  EXPECT_EQ(entries.back().userName, "Anna");
  EXPECT_EQ(entries.back().createdAt, at);
  // The older rows were inserted without a field, which must read back as absent.
  EXPECT_FALSE(entries.back().field.has_value());
  const auto day = database().read([&](db::Transaction& tx) {
    return store::ChangeLog(tx).forLocationAndDay(location, makeDateTime(2026, 12, 14),
                                                  std::nullopt, false, 500);
  });
  EXPECT_EQ(day.size(), 3u);

  const std::int64_t added = database().transaction([&](db::Transaction& tx) {
    return store::ChangeLog(tx).add(store::StoredChange{.locationId = location,
                                                        .entityType = "lost_found_item",
                                                        .entityId = 7,
                                                        .userName = "Piet",
                                                        .summary = "Nieuw",
                                                        .createdAt = at});
  });
  // The new entry has the time of the oldest one, so only its id shows that it ranks above the
  // newest old entry.
  EXPECT_GT(added, *entries.front().id);
}

DZR_ON_EVERY_ENGINE(ChangeLogOfAnOlderSchema);

}  // namespace
}  // namespace dzr::server
