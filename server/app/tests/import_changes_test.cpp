// What an import changed, on both engines: the run each import records, the change log entries
// each list gives for what changed between two exports of the same days, nothing for an export
// imported again, and who has seen which change.
#include <chrono>
#include <map>
#include <tuple>

#include "dzr/import/cells.hpp"
#include "dzr/protocol/change_log_rules.hpp"
#include "dzr/server/venue_clock.hpp"
#include "support/call_fixture.hpp"
#include "workbooks.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono;
using import::testing::Empty;
using import::testing::Rows;
using import::testing::Value;
using import::testing::xlsx;

Value t(const char* text) {
  return std::string(text);
}
// Days are counted from the venue's own today, so the lists stay near the present whenever the
// test runs; dayText(1) is tomorrow as the exports write it.
Value dayText(int fromToday) {
  return import::formatDay(floor<days>(venueToday()) + days(fromToday));
}
// Cuts today down to midnight before adding the days and the time, so at(1, 9h + 30min) is
// tomorrow at 09:30 whatever the clock says now.
DateTime at(int fromToday, minutes time) {
  return DateTime(floor<days>(venueToday()) + days(fromToday)) + time;
}

/// One booking as an export lists it, tomorrow.
struct Listed {
  const char* start = "09:00";
  const char* end = "17:00";
  const char* zaal = "Zaal 1";
  // A double because that is how a number cell of the workbook is given.
  double attendees = 40;
  const char* description = "Overleg";
  const char* organization = "Acme";
  const char* status = "Definitief";
};
// A catering or material line. The time is used for catering alone; exportOf leaves it out of the
// material rows.
struct Line {
  const char* article;
  double quantity;
  Value time = Empty{};
};

/// What one booking is in the earlier export and in the later one (none: not named).
struct Case {
  const char* mNumber;
  std::optional<Listed> earlier;
  std::optional<Listed> later;
  // The entries of the later export: field, summary, before, after.
  std::vector<
      std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>>
      entries = {};
  // Lines go into an export only when the booking itself is listed on that side: exportOf skips an
  // unlisted case before it reaches them.
  std::vector<Line> earlierCatering = {};
  std::vector<Line> laterCatering = {};
  std::vector<Line> earlierMaterials = {};
  std::vector<Line> laterMaterials = {};
};

// The order of these names must match the order of the cells exportOf pushes, since a cell belongs
// to the column it stands under. The same holds for the two headers below, which put the article
// and the M-nummer in different places.
const std::vector<Value> kDraaiboekHeader = {
    t("M-nummer"),     t("Datum"),       t("Begintijd"),      t("Eindtijd"),        t("Zaal"),
    t("Omschrijving"), t("Organisatie"), t("Debiteurnummer"), t("Aantal personen"), t("Opstelling"),
    t("Status")};
const std::vector<Value> kKeukenHeader = {t("Artikel"), t("M-nummer"), t("Datum"), t("Aantal"),
                                          t("Tijd")};
const std::vector<Value> kHulpmiddelenHeader = {t("M-nummer"), t("Datum"), t("Artikel"),
                                                t("Aantal")};

/// The three lists of one export of tomorrow.
struct Export {
  std::vector<std::uint8_t> draaiboek, keukenlijst, hulpmiddelenlijst;
};

// Writes one side of all cases: `later` picks both the booking and its lines. A case without a
// booking on that side adds no row to any list, which is how M-gone disappears and M-new is still
// absent. A list without lines still has its header row.
Export exportOf(const std::vector<Case>& cases, bool later) {
  Rows draaiboek = {kDraaiboekHeader}, keuken = {kKeukenHeader},
       hulpmiddelen = {kHulpmiddelenHeader};
  for (const Case& c : cases) {
    const auto& listed = later ? c.later : c.earlier;
    if (!listed) continue;
    // The debtor number follows the organization's name, so "Acme" to "Bakkerij" also goes from
    // D-Acme to D-Bakkerij. Under one unchanged number the import takes a new name as a renaming
    // of the same organization, and M-text would not be testing a move to another one.
    const std::string debtor = std::string("D-") + listed->organization;
    draaiboek.push_back({t(c.mNumber), dayText(1), t(listed->start), t(listed->end),
                         t(listed->zaal), t(listed->description), t(listed->organization), debtor,
                         listed->attendees, Empty{}, t(listed->status)});
    for (const Line& line : later ? c.laterCatering : c.earlierCatering) {
      keuken.push_back({t(line.article), t(c.mNumber), dayText(1), line.quantity, line.time});
    }
    for (const Line& line : later ? c.laterMaterials : c.earlierMaterials) {
      hulpmiddelen.push_back({t(c.mNumber), dayText(1), t(line.article), line.quantity});
    }
  }
  return {xlsx(draaiboek), xlsx(keuken), xlsx(hulpmiddelen)};
}

// A changed time is logged in wire form in `before` and `after`, while the summary shows just the
// clock time; this builds the former for tomorrow.
std::string moment(minutes time) {
  return wireText(at(1, time));
}

class ImportChanges : public TwoLocationsFixture {
 protected:
  /// Imports the three lists; returns their runs' ids.
  std::vector<std::int64_t> importAll(const Export& lists) {
    // The Draaiboek has to come first, because the other two lists attach their lines to bookings
    // that exist. The elements of a braced list are evaluated from left to right, so the order
    // written here is the order of the calls.
    return {
        as(anna).ok(api::import_::importDraaiboek{utrecht, {lists.draaiboek}}).importRunId,
        as(anna).ok(api::import_::importKeukenlijst{utrecht, {lists.keukenlijst}}).importRunId,
        as(anna)
            .ok(api::import_::importHulpmiddelenlijst{utrecht, {lists.hulpmiddelenlijst}})
            .importRunId,
    };
  }
  // Read as the given person, because `seen` in each entry depends on who asks. The default day is
  // tomorrow, where the tables put their bookings.
  std::vector<ChangeLogEntry> changesOf(const std::string& token, int fromToday = 1) {
    return as(token).ok(
        api::changeLog::importChangesForLocationAndDay{utrecht, at(fromToday, 0min)});
  }
};
DZR_ON_EVERY_ENGINE(ImportChanges);

TEST_P(ImportChanges, EachChangeBetweenTwoExportsGivesItsEntriesAndTheSameExportAgainNone) {
  const Listed usual;
  Listed zaal5 = usual, later = usual, more = usual, cancelled = usual, other = usual;
  zaal5.zaal = "Zaal 5";
  later.start = "09:30";
  later.end = "17:30";
  more.attendees = 55;
  cancelled.status = "Geannuleerd";
  other.description = "Jaarvergadering";
  other.organization = "Bakkerij";
  // M-same has a catering line on both sides and expects no entry at all. M-cancelled is listed
  // with a cancelled status and M-gone is left out, yet both give the same entry. In M-lunch a
  // line with the same article is a change of time or quantity, while Thee and Fruit have no
  // counterpart and give a removal and an addition.
  const std::vector<Case> cases = {
      {"M-same", usual, usual, {}, {{"Lunch", 40, t("12:00")}}, {{"Lunch", 40, t("12:00")}}},
      {"M-room", usual, zaal5, {{"room", "Zaal 1 \u2192 Zaal 5", "Zaal 1", "Zaal 5"}}},
      {"M-times",
       usual,
       later,
       {{"startTime", "Begintijd 09:00 \u2192 09:30", moment(9h), moment(9h + 30min)},
        {"endTime", "Eindtijd 17:00 \u2192 17:30", moment(17h), moment(17h + 30min)}}},
      {"M-guests", usual, more, {{"attendeeCount", "40 \u2192 55 personen", "40", "55"}}},
      {"M-text",
       usual,
       other,
       {{"description", "Omschrijving: Jaarvergadering", "Overleg", "Jaarvergadering"},
        {"organization", "Organisatie: Acme \u2192 Bakkerij", "Acme", "Bakkerij"}}},
      {"M-cancelled", usual, cancelled, {{"cancelled", "Geannuleerd", {}, {}}}},
      {"M-gone", usual, std::nullopt, {{"cancelled", "Geannuleerd", {}, {}}}},
      {"M-new", std::nullopt, usual, {{"new", "Nieuw", {}, {}}}},
      {"M-back", cancelled, usual, {{"reinstated", "Weer actief", {}, {}}}},
      {"M-lunch",
       usual,
       usual,
       {{"cateringItem", "Lunch 12:00 \u2192 12:30", "40\u00D7 Lunch 12:00",
         "40\u00D7 Lunch 12:30"},
        {"cateringItem", "Koffie 40 \u2192 45", "40\u00D7 Koffie", "45\u00D7 Koffie"},
        {"cateringItem", "Nieuw: 40\u00D7 Fruit", {}, "40\u00D7 Fruit"},
        {"cateringItem", "Vervalt: 10\u00D7 Thee", "10\u00D7 Thee", {}}},
       {{"Lunch", 40, t("12:00")}, {"Koffie", 40}, {"Thee", 10}},
       {{"Lunch", 40, t("12:30")}, {"Koffie", 45}, {"Fruit", 40}}},
      {"M-materials",
       usual,
       usual,
       {{"materialItem", "Flipover 1 \u2192 2", "1\u00D7 Flipover", "2\u00D7 Flipover"}},
       {},
       {},
       {{"Flipover", 1}, {"Beamer", 1}},
       {{"Flipover", 2}, {"Beamer", 1}}},
  };

  // M-back is cancelled in the earlier export: it was here before that.
  std::vector<Case> before = cases;
  // Builds a state from before the earlier export: every booking that export names, with its usual
  // values. M-back therefore exists uncancelled first, then gets cancelled, then returns. M-new
  // stays out, or its later entry would not be "new".
  for (Case& c : before) c.later = c.earlier ? std::optional(usual) : std::nullopt;
  importAll(exportOf(before, true));
  importAll(exportOf(cases, false));
  const Export laterExport = exportOf(cases, true);
  // Just these three runs are compared with the table. The two rounds before them leave entries of
  // their own, such as the "new" ones of the first.
  const std::vector<std::int64_t> runs = importAll(laterExport);

  // An entry names its booking by id, the table by M-nummer. The day's overviews must include
  // cancelled bookings too, since the lookups with at() below throw for an id that is missing
  // here.
  std::map<std::int64_t, std::string> mNumbers;
  for (const BookingOverview& o :
       as(anna).ok(api::booking::forLocationAndDay{utrecht, at(1, 0min)})) {
    mNumbers[*o.booking.id] = o.booking.mNumber;
  }
  std::map<std::string, std::vector<ChangeLogEntry>> byBooking;
  const std::vector<ChangeLogEntry> changes = changesOf(anna);
  for (const ChangeLogEntry& entry : changes) {
    if (std::find(runs.begin(), runs.end(), entry.importRunId) == runs.end()) continue;
    // The log comes newest first and the table is written in order of making, so each entry goes
    // in front of those already collected: M-times ends up with startTime before endTime.
    byBooking[mNumbers.at(*entry.bookingId)].insert(
        byBooking[mNumbers.at(*entry.bookingId)].begin(),
        entry);  // oldest first, as made
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mNumber);
    // The lookup makes an empty list for a booking without entries, so M-same compares 0 with 0.
    const auto& entries = byBooking[c.mNumber];
    // Stops the test on a difference, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(entries.size(), c.entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto& [field, summary, before, after] = c.entries[i];
      EXPECT_EQ(entries[i].field, field);
      EXPECT_EQ(entries[i].summary, summary);
      EXPECT_EQ(entries[i].before, before);
      EXPECT_EQ(entries[i].after, after);
      EXPECT_EQ(entries[i].entityType, "booking");
      EXPECT_EQ(entries[i].userName, "anna anna@example.com");
      // Nobody has marked anything yet. The dereference also relies on the call filling in `seen`
      // for each entry.
      EXPECT_FALSE(*entries[i].seen);
    }
  }
  // A line that is there names its record; a removed one the record it had.
  for (const ChangeLogEntry& entry : byBooking["M-lunch"]) EXPECT_TRUE(entry.itemId);
  EXPECT_EQ(changes.front().id > changes.back().id, true);  // newest first

  // The same export again changes nothing and says so.
  const std::vector<std::int64_t> again = importAll(laterExport);
  const std::vector<ChangeLogEntry> afterAgain = changesOf(anna);
  // An equal count shows that no entry was added, and the loop shows that none was moved to one of
  // the new runs. The runs themselves are still recorded and have ids.
  EXPECT_EQ(afterAgain.size(), changes.size());
  for (const ChangeLogEntry& entry : afterAgain) {
    EXPECT_EQ(std::find(again.begin(), again.end(), entry.importRunId), again.end());
  }
}

TEST_P(ImportChanges, EveryRunIsRecordedWithItsCountsAndListedNewestFirstForAnyoneAtTheLocation) {
  // These rows stop after the room; the columns of the header that follow have no cell, and the
  // import accepts that.
  const Rows draaiboek = {kDraaiboekHeader,
                          {t("M-1"), dayText(1), t("09:00"), t("17:00"), t("Zaal 1")},
                          {t("M-2"), dayText(1), t("09:00"), t("17:00"), t("Zaal 2")}};
  const ImportResult first = as(anna).ok(api::import_::importDraaiboek{utrecht, {xlsx(draaiboek)}});
  const ImportResult second = as(anna).ok(api::import_::importKeukenlijst{
      utrecht, {xlsx({kKeukenHeader, {t("Lunch"), t("M-1"), dayText(1), 5.0}})}});
  // A run at the other location, which must stay out of the two listed for Utrecht.
  as(anna).ok(api::import_::importDraaiboek{zeist, {xlsx(draaiboek)}});

  const std::string bram = person("bram", "bram@example.com");
  const std::int64_t bramId = signIn(bram);
  // The role gives Bram the reception right at Utrecht but no import right: reading the runs asks
  // no more than that.
  const std::int64_t desk =
      *as(anna).ok(api::role::create{"Receptie", RoleScope::location, utrecht, {"receptie"}}).id;
  as(anna).ok(api::userRoleAssignment::assign{bramId, desk, utrecht, {}, {}});

  // Runs are found by the day they were made, not by the days of their bookings. Today up to and
  // including today finds both, whereas the range from tomorrow on finds none, although the
  // bookings are tomorrow's.
  const auto runs = as(bram).ok(api::import_::runs{utrecht, at(0, 0min), at(0, 0min)});
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].id, second.importRunId);
  EXPECT_EQ(runs[0].kind, "keukenlijst");
  // One kitchen line for M-1 counts as one updated booking; M-2 is not in that list and is not
  // counted.
  EXPECT_EQ(std::tie(runs[0].created, runs[0].updated, runs[0].cancelled), std::tuple(0, 1, 0));
  EXPECT_EQ(runs[1].id, first.importRunId);
  EXPECT_EQ(runs[1].kind, "draaiboek");
  EXPECT_EQ(runs[1].userName, "anna anna@example.com");
  EXPECT_EQ(std::tie(runs[1].created, runs[1].updated, runs[1].cancelled), std::tuple(2, 0, 0));
  EXPECT_TRUE(as(bram).ok(api::import_::runs{utrecht, at(1, 0min), at(3, 0min)}).empty());

  EXPECT_EQ(as(bram).call(api::import_::runs{zeist, at(0, 0min), at(0, 0min)}).status, 403u);
  EXPECT_EQ(
      as(bram).call(api::changeLog::importChangesForLocationAndDay{zeist, at(1, 0min)}).status,
      403u);
  // Day 0 up to and including day 62 is 63 days, just past the limit the message names.
  const auto tooLong = as(bram).call(api::import_::runs{utrecht, at(0, 0min), at(62, 0min)});
  EXPECT_EQ(tooLong.status, 400u);
  EXPECT_NE(tooLong.message().find("62"), std::string::npos) << tooLong.message();
}

TEST_P(ImportChanges, SeenIsPerUserOnlyForTheLocationsEntriesAndAtMostAThousandAtOnce) {
  const auto draaiboek = [](const char* zaal) {
    return xlsx({kDraaiboekHeader, {t("M-1"), dayText(1), t("09:00"), t("17:00"), t(zaal)}});
  };
  as(anna).ok(api::import_::importDraaiboek{utrecht, {draaiboek("Zaal 1")}});
  as(anna).ok(api::import_::importDraaiboek{utrecht, {draaiboek("Zaal 2")}});
  as(anna).ok(api::import_::importDraaiboek{zeist, {draaiboek("Zaal 1")}});

  const std::string bram = person("bram", "bram@example.com");
  const std::int64_t bramId = signIn(bram);
  const std::int64_t desk =
      *as(anna).ok(api::role::create{"Receptie", RoleScope::location, utrecht, {"receptie"}}).id;
  as(anna).ok(api::userRoleAssignment::assign{bramId, desk, utrecht, {}, {}});

  // Picks the ids with the given mark, in the order of the log. An entry without a value for
  // `seen` equals neither true nor false and would be missing from both selections.
  const auto ids = [](const std::vector<ChangeLogEntry>& entries, bool seen) {
    std::vector<std::int64_t> out;
    for (const ChangeLogEntry& entry : entries) {
      if (entry.seen == seen) out.push_back(*entry.id);
    }
    return out;
  };
  const std::vector<ChangeLogEntry> all = changesOf(anna);
  ASSERT_EQ(all.size(), 2u);  // "Nieuw", then "Zaal 1 → Zaal 2"
  EXPECT_EQ(all[0].summary, "Zaal 1 \u2192 Zaal 2");
  const std::int64_t room = *all[0].id;

  // The answer counts entries newly marked, so the same id twice in one call gives 1 and a repeat
  // of the call gives 0.
  EXPECT_EQ(as(bram).ok(api::changeLog::markSeen{utrecht, {room, room}}), 1);
  EXPECT_EQ(as(bram).ok(api::changeLog::markSeen{utrecht, {room}}), 0);  // once is enough
  EXPECT_EQ(ids(changesOf(bram), true), std::vector<std::int64_t>{room});
  EXPECT_EQ(ids(changesOf(anna), true), std::vector<std::int64_t>{});  // Bram's marks are his

  // Another location's entry is refused like a read there, and nothing is marked.
  const std::int64_t elsewhere =
      *as(anna).ok(api::changeLog::importChangesForLocationAndDay{zeist, at(1, 0min)}).at(0).id;
  // One foreign id refuses the whole call. Bram's own entry all[1] is sent along to prove that it
  // is not marked halfway; it is still unseen below.
  EXPECT_EQ(as(bram).call(api::changeLog::markSeen{utrecht, {*all[1].id, elsewhere}}).status, 403u);
  EXPECT_EQ(as(bram).call(api::changeLog::markSeen{zeist, {elsewhere}}).status, 403u);
  EXPECT_EQ(ids(changesOf(bram), false), std::vector<std::int64_t>{*all[1].id});

  // The limit is on the ids sent, not on the different ones: 1001 copies of one id are refused,
  // and 1000 pass with 0 new marks because Bram has already seen that entry.
  std::vector<std::int64_t> many(1001, room);
  const auto tooMany = as(bram).call(api::changeLog::markSeen{utrecht, many});
  EXPECT_EQ(tooMany.status, 400u);
  EXPECT_NE(tooMany.message().find("1000"), std::string::npos) << tooMany.message();
  many.pop_back();
  EXPECT_EQ(as(bram).ok(api::changeLog::markSeen{utrecht, many}), 0);
}

}  // namespace
}  // namespace dzr::server::testing
