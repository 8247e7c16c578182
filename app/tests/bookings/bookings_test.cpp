// Boekingen and a booking's detail page: the days each period asks for (inclusive, so a month
// ends on its last day), the search over the room a planner set, the row and detail lines, and
// the room change sending the trimmed room or taking the override away.
#include <memory>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "bookings/booking_detail_model.hpp"
#include "bookings/bookings_rules.hpp"
#include "common/notifier.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::bookings {
namespace {

using app::test::waitUntil;

DateTime on(int year, unsigned month, unsigned day, unsigned hour = 0) {
  return makeDateTime(year, month, day, hour, 0);
}

BookingOverview overview() {
  BookingOverview b;
  b.booking = {.id = 7,
               .mNumber = "M-24018",
               .zaal = "Zaal 1",
               .startTime = on(2026, 12, 16, 9),
               .endTime = on(2026, 12, 16, 17),
               .monitorText = "Teamdag Gemeente Zeist",
               .attendeeCount = 24};
  return b;
}

TEST(BookingsRules, EachPeriodAsksForWholeDaysTheServerTakesInclusively) {
  struct Case {
    RangeFilter range;
    DateTime today;
    RangeBounds bounds;
  };
  const Case cases[] = {
      // A Wednesday: Monday of this week to Thursday of the next.
      {RangeFilter::week, on(2026, 12, 16), {on(2026, 12, 14), on(2026, 12, 24)}},
      // A Sunday belongs to the week that began six days before.
      {RangeFilter::week, on(2026, 12, 20), {on(2026, 12, 14), on(2026, 12, 28)}},
      {RangeFilter::maand, on(2026, 12, 16), {on(2026, 12, 1), on(2026, 12, 31)}},
      {RangeFilter::maand, on(2028, 2, 10), {on(2028, 2, 1), on(2028, 2, 29)}},
      {RangeFilter::alles, on(2026, 12, 16), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rangeBounds(c.range, c.today), c.bounds) << static_cast<int>(c.range);
  }
}

TEST(BookingsRules, SearchRowAndDetailLines) {
  BookingOverview b = overview();
  b.booking.zaalOverride = "Serre";
  EXPECT_TRUE(matches(b, "  serre "));
  EXPECT_FALSE(matches(b, "zaal 1"));  // the room the booking tool supplied no longer counts
  EXPECT_TRUE(matches(b, "m-240"));
  EXPECT_TRUE(matches(b, "TEAMDAG"));
  EXPECT_FALSE(matches(b, "rabobank"));
  EXPECT_TRUE(matches(b, ""));
  EXPECT_EQ(rowLine(b), "16-12-2026 09:00–17:00 · Serre · M-24018");
  b.organization = Organization{.name = "Rabobank"};
  EXPECT_TRUE(matches(b, "rabobank"));
  EXPECT_EQ(rowLine(b), "16-12-2026 09:00–17:00 · Serre · Rabobank · M-24018");

  const auto fields = detailFields(b.booking, std::nullopt);
  ASSERT_EQ(fields.size(), 5u);  // no layout or notes: the five fixed fields
  EXPECT_EQ(fields[2].value, "16-12-2026 09:00 - 17:00");
  EXPECT_EQ(fields[3].value, "—");
  EXPECT_EQ(cateringLines({{.article = "Lunchbuffet", .quantity = 24, .room = "R Restaurant"}}),
            QStringList{"•  Lunchbuffet (24x) — R Restaurant"});
  EXPECT_EQ(materialLines({{.article = "Beamer", .quantity = 1}}), QStringList{"•  Beamer (1x)"});

  EXPECT_EQ(roomOverride("  Serre "), std::optional<std::string>("Serre"));
  EXPECT_EQ(roomOverride("   "), std::nullopt);
  EXPECT_TRUE(canChangeRoom(true, b.booking));
  EXPECT_FALSE(canChangeRoom(false, b.booking));
  b.booking.cancelled = true;
  EXPECT_FALSE(canChangeRoom(true, b.booking));
}

TEST(BookingDetailModel, ARoomChangeShowsTheAnswerAndAFailureOnlyItsFriendlyText) {
  app::test::ServerPeer peer;
  app::AppGlobals globals;
  globals.setClient(std::make_unique<client::Client>(peer.url()));
  QStringList messages;
  QObject receiver;
  QObject::connect(&app::Notifier::instance(), &app::Notifier::message, &receiver,
                   [&](const QString& text) { messages << text; });
  BookingOverview b = overview();
  b.booking.zaalOverride = "Serre";
  BookingDetailModel detail(b, true);
  EXPECT_EQ(detail.room(), "Serre");
  EXPECT_EQ(detail.orvoRoom(), "Zaal 1");

  Booking answer = b.booking;
  answer.zaalOverride.reset();
  peer.answer("/booking/setZaalOverride", answer);
  detail.changeRoom("   ");
  ASSERT_TRUE(waitUntil([&] { return !detail.hasOverride(); }));
  EXPECT_EQ(peer.requests().back().body, R"({"bookingId":7,"zaal":null})");
  EXPECT_EQ(detail.room(), "Zaal 1");

  peer.refuse("/booking/setZaalOverride", "Zaalnaam is te lang.");
  detail.changeRoom("Serre");
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_FALSE(messages.front().startsWith("Actie mislukt")) << messages.front().toStdString();
  EXPECT_EQ(detail.room(), "Zaal 1");
}

}  // namespace
}  // namespace dzr::bookings
