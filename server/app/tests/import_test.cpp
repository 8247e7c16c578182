// The three spreadsheet imports and the cleanup through the calls, on both engines: what a
// Draaiboek creates, updates and cancels, what the staff set that no import overwrites, row
// errors, files refused whole, catering and materials replaced, checklists rebuilt.
#include <chrono>

#include "dzr/import/cells.hpp"
#include "dzr/server/calls/import_gate.hpp"
#include "dzr/server/identity.hpp"
#include "dzr/server/store/bookings.hpp"
#include "dzr/server/venue_clock.hpp"
#include "support/call_fixture.hpp"
#include "support/location_events.hpp"
#include "workbooks.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono;
using import::testing::Empty;
using import::testing::Rows;
using import::testing::Value;
using import::testing::xlsx;

/// A day counted from today, as the lists write it.
sys_days day(int fromToday) {
  // Drops the time of day, so that adding days lands on midnight and the texts and times built
  // from it agree on the day.
  return floor<days>(venueToday()) + days(fromToday);
}
Value dayText(int fromToday) {
  return import::formatDay(day(fromToday));
}
DateTime at(int fromToday, minutes time) {
  return DateTime(day(fromToday)) + time;
}
Value t(const char* text) {
  return std::string(text);
}

// The cells pushed in draaiboek() follow this order. Tests that need other columns, such as the
// reservation note, bring their own header.
const std::vector<Value> kDraaiboekHeader = {
    t("M-nummer"),     t("Datum"),       t("Begintijd"),      t("Eindtijd"),        t("Zaal"),
    t("Omschrijving"), t("Organisatie"), t("Debiteurnummer"), t("Aantal personen"), t("Opstelling"),
    t("Status")};

// An aggregate with defaults, so a test writes the leading fields and leaves the rest. To reach a
// later field all earlier ones must be written out, which is why a cancelled row repeats its
// times, room and empty texts.
struct Planned {
  const char* mNumber;
  int day;
  const char* start = "09:00";
  const char* end = "17:00";
  const char* zaal = "Zaal 1";
  // An empty name and debtor number give a booking without an organization. With a number, that
  // number tells which organization it is, and the name may change under it.
  const char* organization = "";
  const char* debtor = "";
  double attendees = 10;
  // An empty layout does not clear one that was stored before.
  const char* setup = "";
  const char* status = "Definitief";
};

// The description is "Overleg" in every row, so it never causes a difference between two lists.
// Without bookings the workbook still has its header and counts as a valid, empty list.
std::vector<std::uint8_t> draaiboek(const std::vector<Planned>& bookings) {
  Rows rows = {kDraaiboekHeader};
  for (const Planned& b : bookings) {
    rows.push_back({t(b.mNumber), dayText(b.day), t(b.start), t(b.end), t(b.zaal), t("Overleg"),
                    t(b.organization), t(b.debtor), b.attendees, t(b.setup), t(b.status)});
  }
  return xlsx(rows);
}

// Leaves the id of the run at its default, since a test cannot know it beforehand.
ImportResult result(std::int64_t created, std::int64_t updated, std::int64_t cancelled,
                    std::vector<std::string> errors = {}) {
  return {.created = created, .updated = updated, .cancelled = cancelled, .errors = errors};
}

// Compares field by field instead of as a whole to keep the run's id out of it: each import gets a
// new one, also when it changes nothing.
void expectResult(const ImportResult& actual, const ImportResult& expected) {
  EXPECT_EQ(actual.created, expected.created);
  EXPECT_EQ(actual.updated, expected.updated);
  EXPECT_EQ(actual.cancelled, expected.cancelled);
  EXPECT_EQ(actual.errors, expected.errors);
}

class Imports : public TwoLocationsFixture {
 protected:
  ImportResult importDraaiboek(const std::vector<std::uint8_t>& bytes,
                               std::optional<std::int64_t> location = {}) {
    return as(anna).ok(api::import_::importDraaiboek{location.value_or(utrecht), {bytes}});
  }
  ImportResult importKeukenlijst(const Rows& rows) {
    return as(anna).ok(api::import_::importKeukenlijst{utrecht, {xlsx(rows)}});
  }
  ImportResult importHulpmiddelenlijst(const Rows& rows) {
    return as(anna).ok(api::import_::importHulpmiddelenlijst{utrecht, {xlsx(rows)}});
  }

  /// The location's bookings with this M-nummer and all that hangs on them.
  store::BookingRecords booking(const std::string& mNumber,
                                std::optional<std::int64_t> location = {}) {
    // Reads from the store and not through a call, so a test sees what was saved, including the
    // records that hang on a booking. An unknown number gives empty records, not an error.
    return database().read([&](db::Transaction& tx) {
      return store::Bookings(tx).withMNumber(location.value_or(utrecht), mNumber);
    });
  }
  // Takes the first match, and at(0) throws when there is none: a test uses this only after the
  // booking was imported.
  std::int64_t idOf(const std::string& mNumber) { return *booking(mNumber).bookings.at(0).id; }
  bool cancelled(const std::string& mNumber) {
    return booking(mNumber).bookings.at(0).cancelled.value_or(false);
  }
};
DZR_ON_EVERY_ENGINE(Imports);

TEST_P(Imports, ADraaiboekCreatesThenUpdatesOnlyWhatChangedAndCancelsWhatIsGone) {
  // M-9 is imported on its own, five days ahead. The later lists cover days 1 and 2, so they must
  // not take its absence for a cancellation. M-1 at Zeist has the same number as one at Utrecht
  // and must be left alone by Utrecht's lists.
  expectResult(importDraaiboek(draaiboek({{"M-9", 5}})), result(1, 0, 0));
  expectResult(importDraaiboek(draaiboek({{"M-1", 1}}), zeist), result(1, 0, 0));
  expectResult(importDraaiboek(draaiboek({
                   {"M-1", 1, "09:30", "12:00", "Zaal 1", "Acme", "4711", 24},
                   {"M-2", 1},
                   {"M-3", 2},
                   {"M-5", 2},
               })),
               result(4, 0, 0));

  const store::BookingRecords first = booking("M-1");
  ASSERT_EQ(first.bookings.size(), 1u);
  const Booking& m1 = first.bookings[0];
  EXPECT_EQ(m1.startTime, at(1, 9h + 30min));
  EXPECT_EQ(m1.endTime, at(1, 12h));
  EXPECT_EQ(m1.zaal, "Zaal 1");
  EXPECT_EQ(m1.monitorText, "Overleg");
  EXPECT_EQ(m1.attendeeCount, 24);
  EXPECT_EQ(first.organizations.at(*m1.organizationId).name, "Acme");
  // A new booking gets its reception and room task records at once, in their starting states, so
  // at() finds them here.
  EXPECT_EQ(first.receptions.at(*m1.id).keyStatus, KeyStatus::notIssued);
  EXPECT_EQ(first.roomTasks.at(*m1.id).setupStatus, TaskStatus::todo);

  // The second export: M-1 the same under its organisation's new name, M-2 moved, M-3
  // cancelled, M-4 new, M-5 gone. M-9 lies after the list's days and stays.
  const auto second = draaiboek({
      {"M-1", 1, "09:30", "12:00", "Zaal 1", "Acme B.V.", "4711", 24},
      {"M-2", 1, "09:00", "17:00", "Zaal 2"},
      {"M-3", 2, "09:00", "17:00", "Zaal 1", "", "", 10, "", "Geannuleerd (klant)"},
      {"M-4", 2},
  });
  // Created is M-4, updated is M-2, cancelled are M-3 by its status and M-5 by its absence. M-1 is
  // not counted: debtor 4711 is still the same organization, and its new name is stored there, not
  // on the booking.
  expectResult(importDraaiboek(second), result(1, 1, 2));
  EXPECT_EQ(booking("M-1").organizations.begin()->second.name, "Acme B.V.");
  EXPECT_EQ(booking("M-2").bookings.at(0).zaal, "Zaal 2");
  EXPECT_TRUE(cancelled("M-3"));
  EXPECT_TRUE(cancelled("M-5"));
  EXPECT_FALSE(cancelled("M-1"));
  EXPECT_FALSE(cancelled("M-9"));
  EXPECT_FALSE(booking("M-1", zeist).bookings.at(0).cancelled.value_or(false));

  // Cancellations count once: M-3 is listed as cancelled again and M-5 is missing again, but both
  // already were.
  expectResult(importDraaiboek(second), result(0, 0, 0));
  // A cancelled booking the list lists again is back.
  expectResult(
      importDraaiboek(draaiboek({{"M-1", 1, "09:30", "12:00", "Zaal 1", "Acme B.V.", "4711", 24},
                                 {"M-2", 1, "09:00", "17:00", "Zaal 2"},
                                 {"M-3", 2},
                                 {"M-4", 2}})),
      result(0, 1, 0));
  // Coming back is counted as an update, the single one in the result above.
  EXPECT_FALSE(cancelled("M-3"));
}

TEST_P(Imports, WhatTheStaffSetIsNeverOverwritten) {
  importDraaiboek(draaiboek({{"M-1", 1, "09:00", "17:00", "Zaal 1", "", "", 10, "U-vorm"}}));
  const std::int64_t id = idOf("M-1");
  // From here the staff sets a room, a key state, a setup state and a lunch time. The two imports
  // that follow bring a different room and a different lunch time, so each could overwrite
  // something.
  as(anna).ok(api::booking::setZaalOverride{id, "Zaal 9"});
  as(anna).ok(api::booking::setKeyStatus{id, KeyStatus::issued});
  as(anna).ok(api::booking::setSetupStatus{id, TaskStatus::inProgress});
  as(anna).ok(api::booking::setLunchTime{id, at(1, 12h + 45min)});

  // A new room and times, and no layout this time: the layout comes from elsewhere.
  expectResult(importDraaiboek(draaiboek({{"M-1", 1, "10:00", "16:00", "Zaal 2"}})),
               result(0, 1, 0));
  // The booking is counted because it gains a catering line, even though the lunch at 12:00 leaves
  // the agreed 12:45 as it is. The columns stand in another order than in the other kitchen lists
  // here: they are found by name.
  expectResult(importKeukenlijst({{t("M-nummer"), t("Datum"), t("Tijd"), t("Artikel"), t("Aantal")},
                                  {t("M-1"), dayText(1), t("12:00"), t("Lunch"), 10.0}}),
               result(0, 1, 0));

  const store::BookingRecords after = booking("M-1");
  const Booking& b = after.bookings.at(0);
  // The planned room and the staff's room are kept in separate fields, so the import can renew the
  // first without losing the second.
  EXPECT_EQ(b.zaal, "Zaal 2");
  EXPECT_EQ(b.startTime, at(1, 10h));
  EXPECT_EQ(b.zaalOverride, "Zaal 9");
  EXPECT_EQ(b.setupOption, "U-vorm");
  EXPECT_EQ(after.receptions.at(id).keyStatus, KeyStatus::issued);
  EXPECT_EQ(after.receptions.at(id).lunchTime, at(1, 12h + 45min));
  EXPECT_EQ(after.roomTasks.at(id).setupStatus, TaskStatus::inProgress);
}

TEST_P(Imports, RowErrorsNameTheirRowsAndAListOfOnlyErrorsKeepsItsBookings) {
  importDraaiboek(draaiboek({{"M-1", 1}, {"M-2", 1}}));
  // Each row fails on something else: an unreadable time, a day that does not exist, and a day
  // some thirty years ahead. Messages count rows as the sheet does, with the header as row 1, so
  // the first booking is row 2.
  const Rows onlyErrors = {
      kDraaiboekHeader,
      {t("M-1"), dayText(1), t("09:00"), t("vijf uur"), t("Zaal 1")},
      {t("M-2"), t("31-02-2026"), t("09:00"), t("17:00"), t("Zaal 1")},
      {t("M-3"), import::formatDay(day(365 * 30)), t("09:00"), t("17:00"), t("Zaal 1")},
  };
  expectResult(
      importDraaiboek(xlsx(onlyErrors)),
      result(0, 0, 1,
             {"Rij 2: ongeldige eindtijd \"vijf uur\"", "Rij 3: ongeldige datum \"31-02-2026\"",
              "Rij 4: datum " + import::formatDay(day(365 * 30)) +
                  " ligt te ver in het verleden of de toekomst"}));
  // M-1 is named by its rejected row and stays; M-2 is not and is cancelled; M-3 never came.
  EXPECT_FALSE(cancelled("M-1"));
  // Row 3 does hold the number M-2, but without a readable day it does not stand for tomorrow's
  // booking. Row 2 has both its number and its day and fails on the end time alone, which is
  // enough to keep M-1.
  EXPECT_TRUE(cancelled("M-2"));
  EXPECT_TRUE(booking("M-3").bookings.empty());
}

TEST_P(Imports, AFileThatCannotBeReadIsRefusedInDutchAndChangesNothing) {
  importDraaiboek(draaiboek({{"M-1", 1}}));
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string message;
  };
  const std::string csv = "M-nummer;Datum\n";
  // The files fail at successive stages: no bytes, no workbook, no header row, an incomplete
  // header. The last one lacks more than one column, and the message names Begintijd.
  const Case cases[] = {
      {"empty", {}, "Het bestand is leeg."},
      {"not a workbook", {csv.begin(), csv.end()}, "Het bestand is geen geldig .xlsx-bestand."},
      {"no header", xlsx(Rows{{t("Boeking")}, {t("M-2")}}),
       "Geen kopregel met \"M-nummer\" gevonden in het eerste werkblad."},
      {"a column missing", xlsx(Rows{{t("M-nummer"), t("Datum"), t("Zaal")}}),
       "Kolom \"Begintijd\" ontbreekt in het bestand."},
  };
  for (const Case& c : cases) {
    // Uses call() and not the helper, which goes through ok(), because the refusal itself is
    // examined.
    const Reply reply = as(anna).call(api::import_::importDraaiboek{utrecht, {c.bytes}});
    EXPECT_EQ(reply.status, 400u) << c.what;
    EXPECT_EQ(reply.message(), c.message) << c.what;
  }
  // None of the refused files was taken for a list that no longer names M-1.
  EXPECT_FALSE(cancelled("M-1"));
}

TEST_P(Imports, AFileComesAsBase64OrAsAShortListOfNumbers) {
  const std::vector<std::uint8_t> file = draaiboek({{"M-1", 1}});
  // A precondition of the test: the small workbook must fit within the limit, or sending it as
  // numbers below would be refused for its size.
  ASSERT_LE(file.size(), kMaxByteListLength);
  // Writes the JSON by hand, because the typed call sends the bytes as Base64. Bytes 80 and 75
  // become "bytes":[80,75].
  const auto arguments = [&](const std::vector<std::uint8_t>& bytes) {
    std::string list;
    for (const std::uint8_t byte : bytes) list += (list.empty() ? "" : ",") + std::to_string(byte);
    return R"({"locationId":)" + std::to_string(utrecht) + R"(,"bytes":[)" + list + "]}";
  };
  using Import = api::import_::importDraaiboek;
  // One number more than allowed. The zeros are no workbook either, but the answer is about the
  // length, so that is checked before the content.
  const Reply refused = as(anna).callWithText<Import>(
      arguments(std::vector<std::uint8_t>(kMaxByteListLength + 1, 0)));
  EXPECT_EQ(refused.status, 400u);
  EXPECT_EQ(refused.message(),
            "Het veld bytes is te groot als lijst van getallen (hoogstens 65536); stuur het als "
            "base64.");
  EXPECT_TRUE(booking("M-1").bookings.empty());

  const Reply asList = as(anna).callWithText<Import>(arguments(file));
  ASSERT_EQ(asList.status, 200u) << asList.body;
  expectResult(asList.as<ImportResult>(), result(1, 0, 0));
  // Nothing to change proves that both forms delivered the same bytes.
  expectResult(importDraaiboek(file), result(0, 0, 0));  // the same file in Base64
}

TEST_P(Imports, AKeukenlijstReplacesCateringAndSetsMealTimesNobodyAgreed) {
  importDraaiboek(draaiboek({{"M-1", 1}, {"M-2", 1}}));
  // The staff agrees on 19:00 for M-2 before any kitchen list arrives; the 18:30 in the list must
  // not replace it.
  as(anna).ok(api::booking::setDinnerTime{idOf("M-2"), at(1, 19h)});
  const std::vector<Value> header = {t("Artikel"), t("M-nummer"), t("Datum"),    t("Aantal"),
                                     t("Tijd"),    t("Ruimte"),   t("Opmerking")};
  // The lunch time is the number 0.5, a part of a day as a spreadsheet stores times: half a day is
  // 12:00. The dinner time is text. The last row names a booking that does not exist and is row 5,
  // counting the header.
  const Rows first = {
      header,
      {t("Koffie"), t("M-1"), dayText(1), 20.0},
      {t("Lunch buffet"), t("M-1"), dayText(1), 20.0, 0.5, t("R Restaurant"), t("2x vegan")},
      {t("Diner 3 gangen"), t("M-2"), dayText(1), 8.0, t("18:30")},
      {t("Koffie"), t("M-7"), dayText(1), 5.0},
  };
  expectResult(importKeukenlijst(first),
               result(0, 2, 0, {"Rij 5: onbekend M-nummer M-7 op " + import::formatDay(day(1))}));
  const store::BookingRecords m1 = booking("M-1");
  // Refers into m1, which therefore has to stay alive as long as the lines are used. They keep the
  // order of the rows, so index 1 is the lunch.
  const auto& lines = m1.catering.at(idOf("M-1"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].article, "Lunch buffet");
  EXPECT_EQ(lines[1].quantity, 20);
  EXPECT_EQ(lines[1].room, "R Restaurant");
  EXPECT_EQ(lines[1].note, "2x vegan");
  EXPECT_EQ(m1.receptions.at(idOf("M-1")).lunchTime, at(1, 12h));
  EXPECT_EQ(booking("M-2").receptions.at(idOf("M-2")).dinnerTime, at(1, 19h));

  // The same list changes nothing, yet the row error is given again: it is about the file, not
  // about a change.
  expectResult(importKeukenlijst(first),
               result(0, 0, 0, {"Rij 5: onbekend M-nummer M-7 op " + import::formatDay(day(1))}));
  // A booking named in the list loses all its former lines, so the coffee and lunch of M-1 make
  // way for one line of tea.
  expectResult(importKeukenlijst({header, {t("Thee"), t("M-1"), dayText(1), 10.0}}),
               result(0, 1, 0));
  ASSERT_EQ(booking("M-1").catering.at(idOf("M-1")).size(), 1u);
  EXPECT_EQ(booking("M-2").catering.at(idOf("M-2")).size(), 1u);  // not in the list: kept
}

TEST_P(Imports, AHulpmiddelenlijstRebuildsTheChecklistKeepingTicksOfUnchangedItems) {
  importDraaiboek(draaiboek({{"M-1", 1, "09:00", "17:00", "Zaal 1", "", "", 10, "U-vorm"}}));
  const std::int64_t id = idOf("M-1");
  const std::vector<Value> header = {t("M-nummer"), t("Datum"),      t("Artikel"),
                                     t("Aantal"),   t("Opstelling"), t("Opmerking")};
  // Two material rows for one booking count as one update. The Beamer has an empty quantity, which
  // becomes 1 in its label.
  expectResult(
      importHulpmiddelenlijst({header,
                               {t("M-1"), dayText(1), t("Flipover"), 2.0},
                               {t("M-1"), dayText(1), t("Beamer"), Empty{}, Empty{}, t("HDMI")}}),
      result(0, 1, 0));
  std::vector<std::pair<std::string, bool>> checklist;
  const store::BookingRecords before = booking("M-1");
  // Walks over a copy read earlier, so ticking items during the loop does not disturb it.
  // Everything but the Beamer is ticked: the layout and the Flipover.
  for (const SetupChecklistItem& item : before.checklists.at(id)) {
    checklist.emplace_back(item.label, item.done);
    if (item.label != "1\u00D7 Beamer") {
      as(anna).ok(api::booking::setSetupChecklistItemDone{*item.id, true});
    }
  }
  // The layout comes first, then the materials in the order of the list. The states were noted
  // before the ticking, hence all false.
  EXPECT_EQ(checklist, (std::vector<std::pair<std::string, bool>>{{"Opstelling: U-vorm", false},
                                                                  {"2\u00D7 Flipover", false},
                                                                  {"1\u00D7 Beamer", false}}));

  // The row with "Carré" has no article: it sets the layout and adds no material, so two materials
  // remain. Rows are also put in another order, to show that a tick does not depend on the
  // position.
  expectResult(importHulpmiddelenlijst({header,
                                        {t("M-1"), dayText(1), Empty{}, Empty{}, t("Carré")},
                                        {t("M-1"), dayText(1), t("Beamer"), 2.0},
                                        {t("M-1"), dayText(1), t("Flipover"), 2.0}}),
               result(0, 1, 0));
  const store::BookingRecords after = booking("M-1");
  EXPECT_EQ(after.bookings.at(0).setupOption, "Carré");
  ASSERT_EQ(after.materials.at(id).size(), 2u);
  checklist.clear();
  for (const SetupChecklistItem& item : after.checklists.at(id)) {
    checklist.emplace_back(item.label, item.done);
  }
  // A tick goes with the exact label. "2× Flipover" is the same text and keeps it, although it
  // moved to the end. "Opstelling: U-vorm" was ticked too, but Carré is a new label and starts
  // open.
  EXPECT_EQ(checklist, (std::vector<std::pair<std::string, bool>>{{"Opstelling: Carré", false},
                                                                  {"2\u00D7 Beamer", false},
                                                                  {"2\u00D7 Flipover", true}}));
}

TEST_P(Imports, CleanupDeletesTheLocationsBookingsMoreThanTwentyYearsAheadWithAllAttached) {
  // Written through the store, since an import rejects a day that lies so far ahead.
  database().transaction([&](db::Transaction& tx) {
    store::Bookings bookings(tx);
    const auto book = [&](const char* mNumber, std::int64_t location, int fromToday) {
      bookings.create({.booking = {.mNumber = mNumber,
                                   .locationId = location,
                                   .zaal = "Zaal 1",
                                   .startTime = at(fromToday, 9h),
                                   .endTime = at(fromToday, 17h)},
                       .catering = {{.article = "Koffie", .quantity = 1}},
                       .checklist = {"Stoelen"}});
    };
    // 365 * 20 + 10 is 7310 days, and twenty years with five leap days are 7305, so this one lies
    // just past the limit. Nineteen years stays within it, and the booking at Zeist is far past it
    // but belongs to another location.
    book("M-2046", utrecht, 365 * 20 + 10);
    book("M-2080", utrecht, 365 * 54);
    book("M-2045", utrecht, 365 * 19);
    book("M-zeist", zeist, 365 * 54);
    return 0;
  });
  // The answer is the number of bookings deleted; asking again at the end gives 0.
  EXPECT_EQ(as(anna).ok(api::import_::cleanupCorruptedBookings{utrecht}), 2);
  EXPECT_TRUE(booking("M-2046").bookings.empty());
  EXPECT_TRUE(booking("M-2080").bookings.empty());
  EXPECT_EQ(booking("M-2045").bookings.size(), 1u);
  EXPECT_EQ(booking("M-zeist", zeist).bookings.size(), 1u);
  EXPECT_EQ(as(anna).ok(api::import_::cleanupCorruptedBookings{utrecht}), 0);
}

TEST_P(Imports, ListsOfManyRowsApplyEveryRowOnce) {
  // More rows than the database takes in one statement.
  constexpr int kBookings = 600;
  std::vector<Planned> planned;
  std::vector<std::string> numbers;
  // All numbers are made before the next loop starts, because Planned keeps just the pointer from
  // c_str(). Adding strings while pointers are already held could move the texts and leave those
  // pointers dangling.
  for (int i = 0; i < kBookings; ++i) numbers.push_back("M-" + std::to_string(i));
  // Spreads the bookings over days 1 to 3, 200 on each. The other lists repeat 1 + i % 3, since a
  // row must name the right day as well as the number.
  for (int i = 0; i < kBookings; ++i) planned.push_back({numbers[i].c_str(), 1 + i % 3});
  expectResult(importDraaiboek(draaiboek(planned)), result(kBookings, 0, 0));

  // With 2 lines each booking gets a Lunch and a Koffie, with 1 just the Lunch, so the second
  // import has to remove 600 lines.
  const auto catering = [&](int linesEach) {
    Rows rows = {{t("M-nummer"), t("Datum"), t("Tijd"), t("Artikel"), t("Aantal")}};
    for (int i = 0; i < kBookings; ++i) {
      for (int line = 0; line < linesEach; ++line) {
        rows.push_back(
            {numbers[i], dayText(1 + i % 3), t("12:30"), t(line ? "Koffie" : "Lunch"), 2.0});
      }
    }
    return rows;
  };
  const auto materials = [&](const char* article) {
    Rows rows = {{t("M-nummer"), t("Datum"), t("Artikel"), t("Opstelling")}};
    for (int i = 0; i < kBookings; ++i) {
      rows.push_back({numbers[i], dayText(1 + i % 3), t(article), t("Cabaret")});
    }
    return rows;
  };
  // 1200 rows give 600 updates: the result counts bookings, not rows.
  expectResult(importKeukenlijst(catering(2)), result(0, kBookings, 0));
  expectResult(importKeukenlijst(catering(1)), result(0, kBookings, 0));
  expectResult(importHulpmiddelenlijst(materials("Flipover")), result(0, kBookings, 0));
  // The Beamer replaces the Flipover in both the materials and the checklist; the layout stays
  // "Cabaret". There is no quantity column, so the label says 1.
  expectResult(importHulpmiddelenlijst(materials("Beamer")), result(0, kBookings, 0));

  const auto all = database().read([&](db::Transaction& tx) {
    return store::Bookings(tx).between(utrecht, std::nullopt, std::nullopt);
  });
  ASSERT_EQ(all.bookings.size(), static_cast<std::size_t>(kBookings));
  for (const Booking& b : all.bookings) {
    const std::int64_t id = *b.id;
    // Checked first because the at() calls below would throw for a booking whose records were
    // skipped, without saying which one.
    ASSERT_TRUE(all.receptions.contains(id) && all.roomTasks.contains(id)) << b.mNumber;
    ASSERT_EQ(all.catering.at(id).size(), 1u) << b.mNumber;
    // The time in the list is put on the booking's own day, so each of the three days gives
    // another moment.
    EXPECT_EQ(all.receptions.at(id).lunchTime, DateTime(floor<days>(b.startTime)) + 12h + 30min);
    ASSERT_EQ(all.materials.at(id).size(), 1u) << b.mNumber;
    std::vector<std::string> labels;
    for (const SetupChecklistItem& item : all.checklists.at(id)) labels.push_back(item.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Opstelling: Cabaret", "1\u00D7 Beamer"}));
  }
}

TEST_P(Imports, EveryImportTellsTheLocationAndNeedsTheImportRightThere) {
  // Listening starts before the first call, so that no event can be missed. Each next() takes the
  // event of the call just before it.
  LocationEvents events(database());
  // One header with the columns both other lists need. Without rows none of these imports changes
  // anything, and the location is told all the same.
  const Rows nothing = {{t("M-nummer"), t("Datum"), t("Artikel"), t("Aantal")}};
  const std::string expected = std::to_string(utrecht);
  importDraaiboek(draaiboek({}));
  EXPECT_EQ(events.next(), expected);
  importKeukenlijst(nothing);
  EXPECT_EQ(events.next(), expected);
  importHulpmiddelenlijst(nothing);
  EXPECT_EQ(events.next(), expected);
  as(anna).ok(api::import_::cleanupCorruptedBookings{utrecht});
  EXPECT_EQ(events.next(), expected);

  const std::string bram = person("bram", "bram@example.com");
  const std::int64_t bramId = signIn(bram);
  // Bram may import at Zeist alone. The right counts per location: the same file is refused for
  // Utrecht and creates its booking at Zeist.
  const std::int64_t importers =
      *as(anna).ok(api::role::create{"Import Zeist", RoleScope::location, zeist, {"import"}}).id;
  as(anna).ok(api::userRoleAssignment::assign{bramId, importers, zeist, {}, {}});
  EXPECT_EQ(as(bram).call(api::import_::importDraaiboek{utrecht, {draaiboek({{"M-1", 1}})}}).status,
            403u);
  EXPECT_EQ(as(bram).call(api::import_::cleanupCorruptedBookings{utrecht}).status, 403u);
  EXPECT_TRUE(booking("M-1").bookings.empty());
  EXPECT_EQ(as(bram).ok(api::import_::importDraaiboek{zeist, {draaiboek({{"M-1", 1}})}}).created,
            1);
}

TEST_P(Imports, OfManyBadRowsTheFirst500AreReturnedWithALineForTheRest) {
  Rows bad = {kDraaiboekHeader};
  for (int i = 0; i < 10'000; ++i) bad.push_back({t("M-1"), t("morgen"), t("09:00"), t("17:00")});
  const ImportResult bookings = importDraaiboek(xlsx(bad));
  // 500 messages and one line for the rest. Index i belongs to row i + 2, so index 499 is row 501,
  // and 10,000 - 500 leaves 9500.
  ASSERT_EQ(bookings.errors.size(), 501u);
  EXPECT_EQ(bookings.errors[0], "Rij 2: ongeldige datum \"morgen\"");
  EXPECT_EQ(bookings.errors[499], "Rij 501: ongeldige datum \"morgen\"");
  EXPECT_EQ(bookings.errors[500], "\u2026 en nog 9500 fouten.");

  // The rows the file rejects and those naming no booking are told together, in row order.
  importDraaiboek(draaiboek({{"M-1", 1}}));
  Rows catering = {{t("M-nummer"), t("Datum"), t("Artikel"), t("Aantal")}};
  // Rows 2 to 301 can be read but name no booking, rows 302 to 601 have no article. Those are
  // found at different moments. If the two groups were put one after the other instead of merged
  // by row, row 302 could come first. Of the 600 errors 100 remain for the last line.
  for (int i = 0; i < 300; ++i) catering.push_back({t("M-2"), dayText(1), t("Koffie"), 1.0});
  for (int i = 0; i < 300; ++i) catering.push_back({t("M-1"), dayText(1), Empty{}, 1.0});
  const ImportResult keuken = importKeukenlijst(catering);
  ASSERT_EQ(keuken.errors.size(), 501u);
  EXPECT_EQ(keuken.errors[0], "Rij 2: onbekend M-nummer M-2 op " + import::formatDay(day(1)));
  EXPECT_EQ(keuken.errors[300], "Rij 302: artikel ontbreekt");
  EXPECT_EQ(keuken.errors[500], "\u2026 en nog 100 fouten.");
}

TEST_P(Imports, TextsAreStoredCutToTheirLimitsInCharacters) {
  std::string longRoom, longNote, longSetup, longArticle;
  // With characters of two and three bytes, a cut made in bytes would keep too little or break a
  // character in two. Plain ASCII would not show the difference.
  for (int i = 0; i < 300; ++i) longRoom += "\u00E9";  // two bytes each
  for (int i = 0; i < 5'000; ++i) longNote += "n";
  for (int i = 0; i < 250; ++i) longSetup += "U";
  for (int i = 0; i < 250; ++i) longArticle += "\u20AC";
  // One character over the limit. A number is not shortened like the other texts: its row is
  // refused, as a cut number would be a different one.
  const std::string tooLongNumber(201, '7');
  const std::vector<Value> header = {t("M-nummer"),           t("Datum"), t("Begintijd"),
                                     t("Eindtijd"),           t("Zaal"),  t("Opstelling"),
                                     t("Reserveringsnotitie")};
  const ImportResult result = importDraaiboek(xlsx(Rows{
      header,
      {t("M-1"), dayText(1), t("09:00"), t("17:00"), longRoom, longSetup, longNote},
      {tooLongNumber, dayText(1), t("09:00"), t("17:00"), t("Zaal 1")},
  }));
  EXPECT_EQ(result.created, 1);
  EXPECT_EQ(result.errors,
            std::vector<std::string>{"Rij 3: M-nummer is te lang (meer dan 200 tekens)"});
  const Booking stored = booking("M-1").bookings.at(0);
  // 200 characters of two bytes each are 400 bytes. The article below has three bytes a character,
  // so its 200 take 600. The note has a wider limit of 4000.
  EXPECT_EQ(stored.zaal, longRoom.substr(0, 2 * 200));
  EXPECT_EQ(stored.setupOption, longSetup.substr(0, 200));
  EXPECT_EQ(stored.reservationNote, longNote.substr(0, 4'000));

  importHulpmiddelenlijst({{t("M-nummer"), t("Datum"), t("Artikel"), t("Aantal")},
                           {t("M-1"), dayText(1), longArticle, 2.0}});
  const store::BookingRecords after = booking("M-1");
  EXPECT_EQ(after.materials.at(idOf("M-1")).at(0).article, longArticle.substr(0, 3 * 200));
  std::vector<std::string> labels;
  for (const SetupChecklistItem& item : after.checklists.at(idOf("M-1"))) {
    labels.push_back(item.label);
  }
  // A checklist item is a label like any other: its prefix counts too.
  EXPECT_EQ(labels, (std::vector<std::string>{("Opstelling: " + longSetup).substr(0, 200),
                                              "2\u00D7 " + longArticle.substr(0, 3 * 197)}));
}

TEST_P(Imports, AThirdImportAtOnceIsAskedToWait) {
  // Each pass holds one of the two places for as long as it lives. They are optionals so that one
  // can be given back halfway.
  std::optional<ImportGate::Pass> first(ImportGate::enter()), second(ImportGate::enter());
  const Reply busy =
      as(anna).call(api::import_::importDraaiboek{utrecht, {draaiboek({{"M-1", 1}})}});
  EXPECT_EQ(busy.status, 503u);
  EXPECT_EQ(busy.message(), "Er lopen al twee imports. Probeer het over een minuut opnieuw.");
  EXPECT_TRUE(booking("M-1").bookings.empty());
  // Refused from the call's head, before the file is sent.
  const transport::Admission head = service().admit({"import", "importDraaiboek", anna, "::1"});
  // Stops here when there is no refusal, because the next line dereferences it.
  ASSERT_TRUE(head.refusal);
  EXPECT_EQ(head.refusal->status, 503u);

  second.reset();
  // `first` still holds its place, so this shows that a single free place is enough, both for the
  // head and for the whole import after it.
  EXPECT_FALSE(service().admit({"import", "importDraaiboek", anna, "::1"}).refusal);
  expectResult(importDraaiboek(draaiboek({{"M-1", 1}})), result(1, 0, 0));
  // The import gave its place back.
  std::optional<ImportGate::Pass> again(ImportGate::enter());
  // `first` and `again` now fill both places, so a third entry throws. Had the import kept its
  // place, `again` itself could not have been taken.
  EXPECT_THROW(ImportGate::enter(), Busy);
}

TEST_P(Imports, AReImportOfManyRowsChangesWhatChangedAndLeavesTheRest) {
  // More bookings than one statement updates.
  constexpr int kBookings = 1'200;
  // Whatever a text holds travels unchanged, also where texts go to the database as a list.
  static constexpr const char* kLayout = "Carr\u00E9, \"groot\" {1,2} \\ NULL\n'; --";
  // Filled completely before list() takes pointers into it, and kept alive for all later calls of
  // list().
  std::vector<std::string> numbers;
  for (int i = 0; i < kBookings; ++i) numbers.push_back("M-" + std::to_string(i));
  // Gives the same bookings each time; `changed` lays the differences over them. Every third one
  // moves and every fifth is cancelled, so number 15 gets both, and number 9 loses the
  // organization it had as an odd number.
  const auto list = [&](bool changed) {
    std::vector<Planned> planned;
    for (int i = 0; i < kBookings; ++i) {
      Planned p{numbers[i].c_str(), 1 + i % 4};
      if (i % 2) {
        p.organization = "Acme";
        p.debtor = "4711";
      }
      if (changed && i % 3 == 0) {  // another room, times and head count; the organisation goes
        p.setup = kLayout;
        p.start = "10:15";
        p.end = "12:00";
        p.zaal = "Zaal 7";
        p.attendees = 99;
        p.organization = "";
        p.debtor = "";
      }
      if (changed && i % 5 == 0) p.status = "Geannuleerd";
      planned.push_back(p);
    }
    return draaiboek(planned);
  };
  expectResult(importDraaiboek(list(false)), result(kBookings, 0, 0));
  int updated = 0, cancelledCount = 0;
  // Cancelled is tested first, because a booking that both moves and is cancelled counts as
  // cancelled alone. Of 1200 there are 240 cancelled; 400 move, 80 of them cancelled as well,
  // which leaves 320 updated. The other 640 are in no count.
  for (int i = 0; i < kBookings; ++i) {
    if (i % 5 == 0) {
      ++cancelledCount;
    } else if (i % 3 == 0) {
      ++updated;
    }
  }
  expectResult(importDraaiboek(list(true)), result(0, updated, cancelledCount));

  const auto all = database().read([&](db::Transaction& tx) {
    return store::Bookings(tx).between(utrecht, std::nullopt, std::nullopt);
  });
  ASSERT_EQ(all.bookings.size(), static_cast<std::size_t>(kBookings));
  for (const Booking& b : all.bookings) {
    const int i = std::stoi(b.mNumber.substr(2));
    // Does not look at the cancellation: a cancelled row still delivers its new values, so number
    // 15 is found in Zaal 7 and cancelled.
    const bool moved = i % 3 == 0;
    SCOPED_TRACE(b.mNumber);
    EXPECT_EQ(b.zaal, moved ? "Zaal 7" : "Zaal 1");
    EXPECT_EQ(b.startTime, at(1 + i % 4, moved ? 10h + 15min : 9h));
    EXPECT_EQ(b.endTime, at(1 + i % 4, moved ? 12h : 17h));
    EXPECT_EQ(b.attendeeCount, moved ? 99 : 10);
    // Empty organization cells remove the link, unlike an empty layout cell, which keeps what was
    // there. Number 7 keeps its organization, number 9 has lost it.
    EXPECT_EQ(b.organizationId.has_value(), i % 2 == 1 && !moved);
    // Must come back character for character, with its quotes, braces, backslash and line break.
    // The other bookings show that an empty cell is stored as no layout, not as an empty text.
    EXPECT_EQ(b.setupOption, moved ? std::optional<std::string>(kLayout) : std::nullopt);
    EXPECT_EQ(b.monitorText, "Overleg");
    EXPECT_EQ(b.cancelled.value_or(false), i % 5 == 0);
  }
  // Also proves that the odd layout text, once stored, compares equal to the one in the file;
  // otherwise the moved bookings would be updated again.
  expectResult(importDraaiboek(list(true)), result(0, 0, 0));
}

}  // namespace
}  // namespace dzr::server::testing
