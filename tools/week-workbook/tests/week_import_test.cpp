// The generated week goes through the server's own import calls on a real database as the
// import page sends it, and comes out as the week the screens are looked at with.
#include <algorithm>
#include <map>
#include <set>

#include "dzr/server/venue_clock.hpp"
#include "support/call_fixture.hpp"
#include "week_workbook.hpp"

namespace dzr::week {
namespace {

using namespace std::chrono;
using server::testing::CallFixture;

// Builds the whole workbook in memory with the same xlsx() the command-line tool writes to disk.
ByteData bytesOf(const Rows& rows) {
  return {import::testing::xlsx(rows)};
}

// Signs in as superadmin and creates one location per test; the imports and queries below run as
// that user on that location.
class WeekImport : public CallFixture {
 protected:
  void SetUp() override {
    CallFixture::SetUp();
    anna = superadmin();
    // The tests hand the same name to weekLists, so the title rows carry the name of the location
    // they are imported into.
    amersfoort = *as(anna).ok(api::location::create{"Amersfoort"}).id;
  }
  // Works for each of the three import calls, as they share the fields locationId and bytes; the
  // method comes in by value and is filled in here.
  ImportResult importList(auto method, const Rows& rows) {
    method.locationId = amersfoort;
    method.bytes = bytesOf(rows);
    return as(anna).ok(method);
  }

  std::string anna;
  std::int64_t amersfoort = 0;
};
INSTANTIATE_TEST_SUITE_P(Engines, WeekImport, ::testing::Values("sqlite"),
                         server::testing::engineName);

// Takes its expected counts from the planned bookings, not from fixed numbers, and compares them
// with what each import reports and what the server returns.
TEST_P(WeekImport, TheWeekImportsWithoutErrorsAsARealSizedWeekOfBookings) {
  // The draws don't depend on the date, so seed 7 gives the same rooms, times and counts in
  // whichever week the test runs.
  const Day monday = mondayOf(floor<days>(server::venueToday()));
  const std::vector<BookingDay> planned = planWeek({.monday = monday, .seed = 7});
  const WeekLists lists = weekLists(planned, "Amersfoort");

  std::int64_t cancelled = 0, catered = 0, equipped = 0;
  for (const BookingDay& b : planned) {
    // Cancelled bookings are left out of the kitchen and equipment lists, so they must not count
    // towards the updates expected from those.
    if (b.cancelled) {
      ++cancelled;
    } else {
      catered += b.catering.empty() ? 0 : 1;
      equipped += b.materials.empty() && b.layout.empty() ? 0 : 1;
    }
  }
  // Without a cancelled booking the checks on cancellations below would compare zero with zero and
  // prove nothing.
  ASSERT_GT(cancelled, 0);

  const ImportResult earlier = importList(api::import_::importDraaiboek{}, lists.earlier);
  EXPECT_EQ(earlier.errors, std::vector<std::string>{});
  // The earlier export shows each booking as definite, and each day of a multi-day run counts as a
  // booking of its own.
  EXPECT_EQ(earlier.created, std::int64_t(planned.size()));
  const ImportResult draaiboek = importList(api::import_::importDraaiboek{}, lists.draaiboek);
  EXPECT_EQ(draaiboek.errors, std::vector<std::string>{});
  EXPECT_EQ(draaiboek.created, 0);
  // The second draaiboek differs from the first in the status column only, so cancellations are
  // the one change it may report.
  EXPECT_EQ(draaiboek.updated, 0);
  EXPECT_EQ(draaiboek.cancelled, cancelled);
  const ImportResult keuken = importList(api::import_::importKeukenlijst{}, lists.keukenlijst);
  EXPECT_EQ(keuken.errors, std::vector<std::string>{});
  // Counts bookings, not rows: one with coffee and lunch has two rows but is one update.
  EXPECT_EQ(keuken.updated, catered);
  const ImportResult hulp =
      importList(api::import_::importHulpmiddelenlijst{}, lists.hulpmiddelenlijst);
  EXPECT_EQ(hulp.errors, std::vector<std::string>{});
  // A layout without materials still gets a row in the list, so it counts as equipped too.
  EXPECT_EQ(hulp.updated, equipped);

  // What the screens load: the week as the server hands it out.
  const auto week = as(anna).ok(
      api::booking::forLocationAndRange{amersfoort, DateTime(monday), DateTime(monday + days(7))});
  ASSERT_EQ(week.size(), planned.size());
  std::map<int, int> activeByWeekday;
  std::set<std::string> rooms;
  std::map<std::string, int> daysOf;
  int lunches = 0, dinners = 0, checklists = 0, cancelledSeen = 0;
  for (const BookingOverview& o : week) {
    if (o.booking.cancelled.value_or(false)) {
      ++cancelledSeen;
      continue;
    }
    const auto day = floor<days>(o.booking.startTime);
    // Day 0 is Monday and day 5 is Saturday.
    ++activeByWeekday[static_cast<int>((day - monday).count())];
    rooms.insert(o.booking.zaal);
    ++daysOf[o.booking.mNumber];
    lunches += o.receptionStatus.lunchTime ? 1 : 0;
    dinners += o.receptionStatus.dinnerTime ? 1 : 0;
    checklists += o.setupChecklist.empty() ? 0 : 1;
  }
  EXPECT_EQ(cancelledSeen, cancelled);
  for (int weekday = 0; weekday < 5; ++weekday) {
    // Allows 300 bookings a day, give or take a quarter.
    EXPECT_GE(activeByWeekday[weekday], 225) << "weekday " << weekday;
    EXPECT_LE(activeByWeekday[weekday], 375) << "weekday " << weekday;
  }
  EXPECT_GE(activeByWeekday[5], 1);
  EXPECT_LE(activeByWeekday[5], 40);
  // Uses contains because operator[] would itself add an entry for Sunday.
  EXPECT_FALSE(activeByWeekday.contains(6));
  EXPECT_GE(rooms.size(), 60u);
  // Multi-day runs: one M-nummer on several days.
  EXPECT_GE(std::count_if(daysOf.begin(), daysOf.end(), [](auto& e) { return e.second >= 2; }), 5);
  EXPECT_GE(lunches, 300);
  EXPECT_GE(dinners, 100);
  EXPECT_EQ(checklists, equipped);
}

TEST_P(WeekImport, TheLaterExportGivesEveryKindOfChangeAndImportedAgainNone) {
  const Day monday = mondayOf(floor<days>(server::venueToday()));
  const std::vector<BookingDay> planned = planWeek({.monday = monday, .seed = 7});
  const WeekLists lists = weekLists(planned, "Amersfoort");
  importList(api::import_::importDraaiboek{}, lists.earlier);
  importList(api::import_::importDraaiboek{}, lists.draaiboek);
  importList(api::import_::importKeukenlijst{}, lists.keukenlijst);
  importList(api::import_::importHulpmiddelenlijst{}, lists.hulpmiddelenlijst);

  const WeekLists later = weekLists(laterWeek(planned, 7), "Amersfoort");
  const auto importLater = [&] {
    // A braced list is evaluated from left to right, so the draaiboek is imported before the two
    // lists that refer to its bookings.
    return std::vector<ImportResult>{
        importList(api::import_::importDraaiboek{}, later.draaiboek),
        importList(api::import_::importKeukenlijst{}, later.keukenlijst),
        importList(api::import_::importHulpmiddelenlijst{}, later.hulpmiddelenlijst)};
  };
  // Tallies the logged changes by field, for the given import runs only; without that filter the
  // entries of the first four imports could count as well.
  const auto fieldsOfRuns = [&](const std::vector<ImportResult>& results) {
    std::set<std::int64_t> runs;
    for (const ImportResult& result : results) {
      EXPECT_EQ(result.errors, std::vector<std::string>{});
      runs.insert(result.importRunId);
    }
    std::map<std::string, int> fields;
    // Six days reach from Monday to Saturday, the last day the plan uses.
    for (int d = 0; d < 6; ++d) {
      for (const ChangeLogEntry& entry : as(anna).ok(api::changeLog::importChangesForLocationAndDay{
               amersfoort, DateTime(monday + days(d))})) {
        if (runs.contains(*entry.importRunId)) ++fields[*entry.field];
      }
    }
    return fields;
  };
  const std::map<std::string, int> fields = fieldsOfRuns(importLater());
  for (const char* field : {"new", "cancelled", "reinstated", "room", "startTime", "endTime",
                            "attendeeCount", "cateringItem", "materialItem"}) {
    EXPECT_GT(fields.count(field) ? fields.at(field) : 0, 0) << field;
  }
  // The same files a second time must log nothing, so the map has to stay empty.
  EXPECT_EQ(fieldsOfRuns(importLater()), (std::map<std::string, int>{}));
}

}  // namespace
}  // namespace dzr::week
