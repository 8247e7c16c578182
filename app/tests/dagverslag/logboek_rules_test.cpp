// The Logboek tab's rules: who may read the day log, which entries a filter lets through, the
// rows and the empty text, and how a reload and a further page join the entries held.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dagverslag/logboek_rules.hpp"

namespace dzr::dagverslag {
namespace {

// Checks the day log's rules by calling them on entries built in memory, without a server or a
// window. kDay is a constant day of seven entries, newest first; the filter test runs it through
// logRows and compares the ids that remain, so order is checked along with membership. Filters
// come from kinds, which sets one flag per chosen kind and adds a search text. The paging tests
// use run instead, whose ids count down by one, so the id expected at a position can be worked
// out.
ChangeLogEntry entry(std::int64_t id, std::string type, std::optional<std::string> field,
                     std::string user, std::string summary, int hour = 9, int minute = 12) {
  ChangeLogEntry e{.id = id,
                   .locationId = 1,
                   .entityType = std::move(type),
                   .entityId = 40 + id,
                   .userName = std::move(user),
                   .summary = std::move(summary),
                   .createdAt = makeDateTime(2026, 12, 16, static_cast<unsigned>(hour),
                                             static_cast<unsigned>(minute))};
  e.field = std::move(field);
  return e;
}

/// One entry of every kind, newest first.
const std::vector<ChangeLogEntry> kDay = {
    entry(9, "booking", "keyStatus", "Anna de Vries", "M-2041 Sleutel: Nog niet → Uitgegeven", 16,
          5),
    entry(8, "booking", "setupStatus", "Piet Bakker", "M-2041 Zetten: Bezig → Klaar", 10, 40),
    entry(7, "booking", "lunchTime", "Anna de Vries", "M-1990 Lunchtijd: 12:00 → 12:30"),
    entry(6, "box_agenda_entry", std::nullopt, "Bram Jansen", "Doos bezorgd"),
    entry(5, "lost_found_item", std::nullopt, "bram jansen", "Paraplu gevonden"),
    entry(4, "daily_report", "point", "Chris van den Berg", "Punt: Lamp kapot"),
    entry(3, "role", "permissions", "Beheerder", "Rol Receptie: rechten gewijzigd", 0, 3),
};

// An empty list leaves the flags unset, which the rules read as no restriction on kind. That lets
// kinds({}, "lamp") test the search on its own.
LogFilter kinds(std::initializer_list<ChangeKind> chosen, QString search = {}) {
  LogFilter filter{.search = std::move(search)};
  // The enumerator's value is the index into the flags, so the array needs a slot for each
  // ChangeKind.
  for (ChangeKind kind : chosen) filter.kinds[static_cast<std::size_t>(kind)] = true;
  return filter;
}

std::vector<std::int64_t> ids(const std::vector<LogRow>& rows) {
  std::vector<std::int64_t> out;
  for (const LogRow& row : rows) out.push_back(row.id);
  return out;
}

// The id of an entry is optional; one without an id shows up as -1 instead of stopping the test.
std::vector<std::int64_t> ids(const std::vector<ChangeLogEntry>& entries) {
  std::vector<std::int64_t> out;
  for (const ChangeLogEntry& e : entries) out.push_back(e.id.value_or(-1));
  return out;
}

TEST(LogboekRules, OfferedToHoldersOfTheReportOrTheSettingsAtTheLocation) {
  // Grants the keys at one location and leaves the cross-location rights and the superadmin flag
  // at their defaults, so a case turns on that one grant.
  const auto at = [](std::int64_t location, std::vector<std::string> keys) {
    return MyAccess{.locationPermissions = {{location, std::move(keys)}}};
  };
  struct Case {
    const char* what;
    std::optional<MyAccess> access;
    std::optional<std::int64_t> location;
    bool offered;
  };
  // Either of two rights is enough, but a right held per location counts only there: dagverslag at
  // 2 does not open the log of 1. Without a location the answer is no, even for a holder of the
  // right.
  const std::vector<Case> cases = {
      {"signed out", std::nullopt, 1, false},
      {"superadmin", MyAccess{.superadmin = true}, 1, true},
      {"dagverslag here", at(1, {"receptie", "dagverslag"}), 1, true},
      {"instellingen here", at(1, {"instellingen"}), 1, true},
      {"dagverslag elsewhere", at(2, {"dagverslag"}), 1, false},
      {"other rights here", at(1, {"receptie", "zaalzet", "voorwerpen"}), 1, false},
      {"dagverslag everywhere", MyAccess{.crossLocationPermissions = {"dagverslag"}}, 1, true},
      {"instellingen everywhere", MyAccess{.crossLocationPermissions = {"instellingen"}}, 5, true},
      {"no location shown", at(1, {"dagverslag"}), std::nullopt, false},
  };
  for (const Case& c : cases) EXPECT_EQ(offersLog(c.access, c.location), c.offered) << c.what;
}

TEST(LogboekRules, FilterByKindAndSearch) {
  using K = ChangeKind;
  struct Case {
    const char* what;
    LogFilter filter;
    std::vector<std::int64_t> shown;
  };
  // Kinds widen and the search narrows: Receptie with Keuken gives 9 and 7, and "anna" keeps both
  // because both carry her name. A booking's kind follows its changed field, so keyStatus,
  // setupStatus and lunchTime land in three different kinds. No chip and every chip give the same
  // full list.
  const std::vector<Case> cases = {
      {"nothing chosen: all", {}, {9, 8, 7, 6, 5, 4, 3}},
      {"Receptie", kinds({K::receptie}), {9}},
      {"Zalen", kinds({K::zalen}), {8}},
      {"Keuken", kinds({K::keuken}), {7}},
      {"Dozen and Voorwerpen", kinds({K::dozen, K::voorwerpen}), {6, 5}},
      {"Verslag", kinds({K::verslag}), {4}},
      {"Beheer", kinds({K::beheer}), {3}},
      {"every chip is all",
       kinds({K::receptie, K::zalen, K::keuken, K::dozen, K::voorwerpen, K::verslag, K::beheer}),
       {9, 8, 7, 6, 5, 4, 3}},
      {"name, any case", kinds({}, "BRAM"), {6, 5}},
      {"M-number", kinds({}, "m-2041"), {9, 8}},
      {"text", kinds({}, "lamp"), {4}},
      {"search trimmed", kinds({}, "  paraplu "), {5}},
      {"blank search: all", kinds({}, "   "), {9, 8, 7, 6, 5, 4, 3}},
      {"search within the chosen kinds", kinds({K::receptie, K::keuken}, "anna"), {9, 7}},
      {"chip and search that meet nowhere", kinds({K::beheer}, "M-2041"), {}},
      {"nothing matches", kinds({}, "olifant"), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ids(logRows(kDay, c.filter)), c.shown) << c.what;
}

TEST(LogboekRules, SearchReachesTheChangedValues) {
  // The summary holds neither room number, so a match on one has to come from before or after.
  ChangeLogEntry room = entry(1, "booking", "room", "Piet", "Zaal gewijzigd");
  room.before = "Zaal 3";
  room.after = "Zaal 5";
  EXPECT_TRUE(logEntryMatches(room, kinds({}, "zaal 5")));
  EXPECT_TRUE(logEntryMatches(room, kinds({}, "ZAAL 3")));
  // The word "Zaal" occurs in the entry but "Zaal 7" does not: the search text must match as a
  // whole, not word by word.
  EXPECT_FALSE(logEntryMatches(room, kinds({}, "Zaal 7")));
}

// The server names the booking of a day-log entry; the row leads with it and the search finds it.
TEST(LogboekRules, ABookingsEntryNamesTheBooking) {
  // The summary leaves out the booking's number and room, so the matches below depend on
  // bookingLabel.
  ChangeLogEntry key = entry(4, "booking", "keyStatus", "Piet", "Sleutel: Nog niet → Uitgegeven");
  key.bookingLabel = "Zaal 3 · M-2500123";
  EXPECT_TRUE(logEntryMatches(key, kinds({}, "m-2500123")));
  EXPECT_TRUE(logEntryMatches(key, kinds({}, "zaal 3")));
  EXPECT_EQ(logRow(key).summary, "Zaal 3 · M-2500123 — Sleutel: Nog niet → Uitgegeven");
  // Without a label the row is the bare summary, with no leading dash, and the number can no
  // longer be found.
  key.bookingLabel.reset();
  EXPECT_FALSE(logEntryMatches(key, kinds({}, "m-2500123")));
  EXPECT_EQ(logRow(key).summary, "Sleutel: Nog niet → Uitgegeven");
}

TEST(LogboekRules, RowsAndTheEmptyText) {
  const auto rows = logRows(kDay, {});
  // Compares the whole row, so a change in any of its fields fails here.
  EXPECT_EQ(rows.front(), (LogRow{.id = 9,
                                  .time = "16:05",
                                  .name = "Anna de Vries",
                                  .summary = "M-2041 Sleutel: Nog niet → Uitgegeven",
                                  .kind = "Receptie"}));
  // Three minutes past midnight keeps its leading zeros in both hour and minute.
  EXPECT_EQ(rows.back().time, "00:03");
  EXPECT_EQ(rows.back().kind, "Beheer");
  EXPECT_EQ(rows[3].kind, "Dozen");

  EXPECT_TRUE(LogFilter{}.search.isEmpty());
  EXPECT_FALSE(LogFilter{}.active());
  EXPECT_TRUE(kinds({ChangeKind::zalen}).active());
  EXPECT_TRUE(kinds({}, "x").active());
  // A search of spaces must count as inactive, in step with logRows, which lets the whole day
  // through for it. Otherwise an empty day would be blamed on a filter.
  EXPECT_FALSE(kinds({}, "  ").active());

  // The first flag chooses between the wording for an empty day and the one for a filter; with the
  // second set as well, no text is given.
  EXPECT_EQ(logEmptyText(false, false), "Nog niets gebeurd op deze dag");
  EXPECT_EQ(logEmptyText(true, false), "Geen regels voor dit filter");
  EXPECT_EQ(logEmptyText(true, true), "");
}

// Ids run down from newest without gaps: run(10, 3) gives 10, 9, 8. The remaining fields are the
// same in each entry.
std::vector<ChangeLogEntry> run(std::int64_t newest, std::size_t count) {
  std::vector<ChangeLogEntry> page;
  for (std::size_t i = 0; i < count; ++i) {
    page.push_back(entry(newest - static_cast<std::int64_t>(i), "booking", "keyStatus", "A", "s"));
  }
  return page;
}

TEST(LogboekRules, AReloadKeepsTheOlderPagesHeld) {
  // Two pages held (ids 1000 … 1); three new entries came in front.
  std::vector<ChangeLogEntry> held = run(1000, 1000);
  // The expected positions rest on a page of 500: the fresh page covers 1003 down to 504, and the
  // held entries add 503 down to 1. That makes 1003, with the overlap from 1000 to 504 counted
  // once.
  const auto merged = mergedFirstPage(run(1003, kLogPageSize), held);
  // Stops the test on a wrong size, because the lines below index into the result.
  ASSERT_EQ(merged.size(), 1003u);
  EXPECT_EQ(merged.front().id, 1003);
  EXPECT_EQ(merged[kLogPageSize - 1].id, 504);
  EXPECT_EQ(merged[kLogPageSize].id, 503);  // held, older than the page
  EXPECT_EQ(merged.back().id, 1);

  // A short page is the whole day: nothing held stays behind it.
  EXPECT_EQ(ids(mergedFirstPage(run(12, 3), run(11, 20))), (std::vector<std::int64_t>{12, 11, 10}));
  // An empty first page is also a short one: the day has no entries, so the five held are dropped.
  EXPECT_TRUE(mergedFirstPage({}, run(5, 5)).empty());
}

TEST(LogboekRules, AFurtherPageGoesBehindWithoutRepeats) {
  std::vector<ChangeLogEntry> held = run(10, 3);  // 10, 9, 8
  appendOlderPage(held, run(9, 4));               // 9 and 8 again (entries came in meanwhile)
  EXPECT_EQ(ids(held), (std::vector<std::int64_t>{10, 9, 8, 7, 6}));
  // An empty further page leaves the held entries as they are.
  appendOlderPage(held, {});
  EXPECT_EQ(held.size(), 5u);
}

}  // namespace
}  // namespace dzr::dagverslag
