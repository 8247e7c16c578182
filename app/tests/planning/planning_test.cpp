// Planning: the day's bookings grouped by room in room order, the day bar's text and steps, the
// lines of a row, and the view-model asking the server for the day the bar shows.
#include <memory>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "planning/planning_page_model.hpp"
#include "planning/planning_rules.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::planning {
namespace {

using app::test::waitUntil;

DateTime on(unsigned month, unsigned day, unsigned hour = 0) {
  return makeDateTime(2026, month, day, hour, 0);
}

// The booking lasts two hours, so startHour has to stay below 22 for the end to fall on the same
// day. The row lines checked below come from these values: id 7 at 9 gives "09:00–11:00" and "12
// pers. · M-7".
BookingOverview booking(std::int64_t id, std::string zaal, unsigned startHour) {
  BookingOverview b;
  b.booking = {.id = id,
               .mNumber = "M-" + std::to_string(id),
               .zaal = std::move(zaal),
               .startTime = on(12, 16, startHour),
               .endTime = on(12, 16, startHour + 2),
               .monitorText = "Bijeenkomst " + std::to_string(id),
               .attendeeCount = 12};
  return b;
}

TEST(PlanningRules, GroupsByEffectiveRoomInCharacterOrderAndEachRoomByStart) {
  // Booking 4 belongs to "Zaal 2" but is overridden to "Zaal 10", where its start at 8 puts it
  // before booking 3 at 11. Rooms compare as text: "Zaal 10" precedes "Zaal 2" because '1' sorts
  // before '2', and "zaal 1" comes last because lower case sorts after upper case.
  BookingOverview moved = booking(4, "Zaal 2", 8);
  moved.booking.zaalOverride = "Zaal 10";
  const auto rows = inRoomOrder({booking(1, "Zaal 2", 13), booking(2, "Zaal 2", 9),
                                 booking(3, "Zaal 10", 11), moved, booking(5, "zaal 1", 7)});
  std::vector<std::int64_t> ids;
  for (const PlanningRow& row : rows) ids.push_back(*row.overview.booking.id);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{4, 3, 2, 1, 5}));
  // The pairs are firstInRoom and lastInRoom for rows 4, 3, then 2, 1, then 5; a booking alone in
  // its room is both.
  const std::vector<std::pair<bool, bool>> edges = {
      {true, false}, {false, true}, {true, false}, {false, true}, {true, true}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(std::pair(rows[i].firstInRoom, rows[i].lastInRoom), edges[i]) << i;
  }
}

TEST(PlanningRules, DayBarAndRowLines) {
  EXPECT_EQ(app::dayBarText(on(12, 16), on(12, 16, 14)), "Vandaag — 16-12-2026");
  EXPECT_EQ(app::dayBarText(on(12, 15), on(12, 16, 14)), "15-12-2026");
  // Over the night the clocks go back, and over a year end: always the next calendar day.
  EXPECT_EQ(app::stepDay(on(10, 24), 1), on(10, 25));
  // In Dutch local time this day has 25 hours, so adding 24 of them to midnight would end at 23:00
  // on the same day.
  EXPECT_EQ(app::stepDay(on(10, 25), 1), on(10, 26));
  EXPECT_EQ(app::stepDay(makeDateTime(2027, 1, 1, 0, 0), -1), on(12, 31));

  BookingOverview b = booking(7, "Serre", 9);
  EXPECT_EQ(timesText(b.booking), "09:00–11:00");
  EXPECT_EQ(organisationText(b), "—");
  b.organization = Organization{.name = "Gemeente Zeist"};
  EXPECT_EQ(organisationText(b), "Gemeente Zeist");
  EXPECT_EQ(guestsLine(b.booking), "12 pers. · M-7");
}

TEST(PlanningPageModel, TheDayBarAsksForTheDayItShowsAndKeepsToThePickersWindow) {
  app::test::ServerPeer peer;
  peer.locations({{1, QStringLiteral("Zeist")}});
  // The later booking is answered first, so finding booking 2 at the front below shows that the
  // model sorts the rows itself.
  peer.answer("/booking/forLocationAndDay",
              std::vector<BookingOverview>{booking(1, "Serre", 13), booking(2, "Serre", 9)});
  app::AppGlobals globals;
  globals.setClient(std::make_unique<client::Client>(peer.url()));
  PlanningPageModel model;
  // Set before start(), so that "Vandaag" and the picker's window are reckoned from this day and
  // not from the date of the run.
  model.clock().setNow(on(12, 16, 10));
  model.start();
  ASSERT_TRUE(waitUntil([&] { return model.bookings().count() == 2; }));
  EXPECT_EQ(model.bookings().records().front().overview.booking.id, 2);

  // Requests on separate connections may arrive out of order: count them, then read the last.
  const auto dayCalls = [&] { return peer.calls("/booking/forLocationAndDay"); };
  const auto lastDay = [&] { return peer.requests().back().body; };
  const int loaded = dayCalls();
  // This day is already on show, yet picking it asks the server again: the count goes up by one.
  model.dayBar().pickDay(QStringLiteral("2026-12-16"));
  ASSERT_TRUE(waitUntil([&] { return dayCalls() == loaded + 1; }));
  EXPECT_TRUE(lastDay().contains("2026-12-16"));
  EXPECT_EQ(model.dayBar().text(), "Vandaag — 16-12-2026");
  model.dayBar().nextDay();
  ASSERT_TRUE(waitUntil([&] { return dayCalls() == loaded + 2; }));
  EXPECT_TRUE(lastDay().contains("2026-12-17"));
  EXPECT_EQ(model.dayBar().text(), "17-12-2026");
  // The window runs a year either side of the clock's day, 16 December, although the bar now shows
  // the 17th.
  EXPECT_EQ(model.dayBar().firstDay(), "2025-12-16");
  EXPECT_EQ(model.dayBar().lastDay(), "2027-12-16");

  const int calls = peer.calls("/booking/forLocationAndDay");
  model.dayBar().pickDay(QStringLiteral("2028-01-01"));  // past the window
  model.dayBar().pickDay(QStringLiteral("16-12-2026"));  // not a date the picker sends
  // The predicate never holds, so this waits out its whole limit and gives an unwanted request
  // time to arrive.
  waitUntil([] { return false; }, 200);
  EXPECT_EQ(peer.calls("/booking/forLocationAndDay"), calls);
  EXPECT_EQ(model.dayBar().dayIso(), "2026-12-17");
}

}  // namespace
}  // namespace dzr::planning
