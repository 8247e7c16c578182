// Boekingen and a booking's detail page: the days each period asks for (inclusive, so a month
// ends on its last day), the search over the room a planner set, the row and detail lines, and
// the room change sending the trimmed room or taking the override away, and the booking's
// history loaded with the page and following the location.
#include <memory>
#include <string>
#include <vector>

#include <QJsonObject>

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

// Without an hour this is midnight, the form in which the period bounds below are compared.
DateTime on(int year, unsigned month, unsigned day, unsigned hour = 0) {
  return makeDateTime(year, month, day, hour, 0);
}

// The bare booking the tests build on: no room override, organization or location set. A test that
// needs one adds it to its own copy.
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
  // The end of a week period follows today and not the Monday: it lies eight days on, so the 16th
  // gives the 24th and Sunday the 20th gives the 28th. February 2028 checks the leap day, and
  // "alles" leaves both bounds unset.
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

// One booking is changed step by step, so the order of the checks matters: first the room
// override, then the organization, and the cancellation last.
TEST(BookingsRules, SearchRowAndDetailLines) {
  BookingOverview b = overview();
  b.booking.zaalOverride = "Serre";
  EXPECT_TRUE(matches(b, "  serre "));
  EXPECT_FALSE(matches(b, "zaal 1"));  // the room the booking tool supplied no longer counts
  EXPECT_TRUE(matches(b, "m-240"));
  EXPECT_TRUE(matches(b, "TEAMDAG"));
  // The same search succeeds a few lines on, once the organization is set; until then the row line
  // leaves that part out as well, without an empty place between the dots.
  EXPECT_FALSE(matches(b, "rabobank"));
  EXPECT_TRUE(matches(b, ""));
  EXPECT_EQ(rowLine(b), "16-12-2026 09:00–17:00 · Serre · M-24018");
  b.organization = Organization{.name = "Rabobank"};
  EXPECT_TRUE(matches(b, "rabobank"));
  EXPECT_EQ(rowLine(b), "16-12-2026 09:00–17:00 · Serre · Rabobank · M-24018");

  const auto fields = detailFields(b.booking, std::nullopt);
  // An assertion that stops the test, since the two lines after it index into the list and would
  // read past the end of a shorter one.
  ASSERT_EQ(fields.size(), 5u);  // no layout or notes: the five fixed fields
  EXPECT_EQ(fields[2].value, "16-12-2026 09:00 - 17:00");
  EXPECT_EQ(fields[3].value, "—");
  EXPECT_EQ(cateringLines({{.article = "Lunchbuffet", .quantity = 24, .room = "R Restaurant"}}),
            QStringList{"•  Lunchbuffet (24x) — R Restaurant"});
  EXPECT_EQ(materialLines({{.article = "Beamer", .quantity = 1}}), QStringList{"•  Beamer (1x)"});

  // Blank input becomes no value at all, which the model's room change sends as null to take the
  // override away.
  EXPECT_EQ(roomOverride("  Serre "), std::optional<std::string>("Serre"));
  EXPECT_EQ(roomOverride("   "), std::nullopt);
  // Two conditions must both hold: the flag passed in is true and the booking is not cancelled.
  EXPECT_TRUE(canChangeRoom(true, b.booking));
  EXPECT_FALSE(canChangeRoom(false, b.booking));
  b.booking.cancelled = true;
  EXPECT_FALSE(canChangeRoom(true, b.booking));
}

// Entries differ only in id, summary and time on 16 December; location 3 and booking 7 match what
// atZeist() gives the model.
ChangeLogEntry entry(std::int64_t id, std::string summary, unsigned hour, unsigned minute) {
  return {.id = id,
          .locationId = 3,
          .entityType = "booking",
          .entityId = 7,
          .userName = "Anna de Vries",
          .summary = std::move(summary),
          .createdAt = makeDateTime(2026, 12, 16, hour, minute),
          .bookingId = 7};
}

// Runs the model against a local peer. A test first sets what the peer answers, then makes the
// model, which asks for its history without being told to.
class BookingHistory : public ::testing::Test {
 protected:
  void SetUp() override { globals.setClient(std::make_unique<client::Client>(peer.url())); }

  // The location matters here: the history request carries it, and it is the one the model watches
  // for changes.
  static BookingOverview atZeist() {
    BookingOverview b = overview();
    b.booking.locationId = 3;
    return b;
  }
  // Reads the list by role name and joins both texts of a row, so that one comparison checks
  // content and order together.
  static QStringList rows(const BookingDetailModel& detail) {
    QStringList out;
    const auto& history = detail.history();
    for (int row = 0; row < history.count(); ++row) {
      const QModelIndex at = history.index(row);
      out << history.data(at, history.role("summary")).toString() + " | " +
                 history.data(at, history.role("subtitle")).toString();
    }
    return out;
  }

  // The peer is declared before the globals that hold the client, so the client is destroyed first
  // and its server is still there at that moment.
  app::test::ServerPeer peer;
  app::AppGlobals globals;
};

TEST_F(BookingHistory, LoadsWithThePageNewestFirstAndFollowsTheLocationSilently) {
  peer.answer("/changeLog/forEntity",
              std::vector<ChangeLogEntry>{entry(2, "Sleutel: Nog niet → Uitgegeven", 9, 12),
                                          entry(1, "Zaal: Zaal 1 → Serre", 8, 30)});
  BookingDetailModel detail(atZeist(), false);
  // Read straight after construction, before the test waits for anything, so the load is still
  // under way.
  EXPECT_EQ(detail.historyNote(), "Laden…");
  ASSERT_TRUE(waitUntil([&] { return detail.history().count() == 2; }));
  // Location, entity type and entity id together select the entries of this one booking.
  EXPECT_EQ(peer.sent("/changeLog/forEntity").at(0),
            (QJsonObject{{"locationId", 3}, {"entityType", "booking"}, {"entityId", 7}}));
  EXPECT_EQ(rows(detail), (QStringList{
                              "Sleutel: Nog niet → Uitgegeven | 16-12-2026 09:12 · Anna de Vries",
                              "Zaal: Zaal 1 → Serre | 16-12-2026 08:30 · Anna de Vries",
                          }));
  EXPECT_EQ(detail.historyNote(), "");
  // The watch has to be known to the peer before a change is pushed; a push sent earlier could
  // find no one listening.
  ASSERT_TRUE(waitUntil([&] { return peer.watchedLocations() == std::vector<std::int64_t>{3}; }));

  // A change at the location: the new entry comes in on top without a spinner.
  peer.answer("/changeLog/forEntity",
              std::vector<ChangeLogEntry>{entry(3, "Lunch: Nog te gaan → Gehad", 12, 41),
                                          entry(2, "Sleutel: Nog niet → Uitgegeven", 9, 12),
                                          entry(1, "Zaal: Zaal 1 → Serre", 8, 30)});
  // The new answer is already in place, because the push itself sets off the reload.
  peer.pushChange(3);
  ASSERT_TRUE(waitUntil([&] { return detail.history().count() == 3; }));
  EXPECT_TRUE(rows(detail).front().startsWith("Lunch: Nog te gaan → Gehad | "));
  EXPECT_EQ(detail.historyNote(), "");

  // A silent reload that fails keeps the rows and says nothing.
  peer.fail("/changeLog/forEntity", 500);
  peer.pushChange(3);
  // Call one was the first load and call two the reload after the first change, so the failing
  // reload is the third.
  ASSERT_TRUE(waitUntil([&] { return peer.calls("/changeLog/forEntity") == 3; }));
  // The count shows only that the request came in. The extra wait gives the failure time to reach
  // the model, so that the checks below look at the state after it.
  waitUntil([] { return false; }, 200);
  EXPECT_EQ(detail.history().count(), 3);
  EXPECT_EQ(detail.historyNote(), "");

  // The page went: the model follows nothing any more.
  detail.pageClosed();
  ASSERT_TRUE(waitUntil([&] { return peer.watchedLocations().empty(); }));
}

TEST_F(BookingHistory, NoEntriesOrAFailedLoadSayItInAPlainLine) {
  peer.answer("/changeLog/forEntity", std::vector<ChangeLogEntry>{});
  {
    // The inner block ends this model before the peer starts to refuse, so the second part begins
    // with a fresh one.
    BookingDetailModel detail(atZeist(), false);
    ASSERT_TRUE(waitUntil([&] { return detail.historyNote() != "Laden…"; }));
    EXPECT_EQ(detail.historyNote(), "Nog geen wijzigingen.");
  }

  peer.refuse("/changeLog/forEntity", "Geen toegang tot deze locatie.");
  BookingDetailModel detail(atZeist(), false);
  ASSERT_TRUE(waitUntil([&] { return detail.historyNote() != "Laden…"; }));
  // A first load that fails is reported, with the server's own text on the second line, unlike a
  // failed silent reload, which leaves the note empty.
  EXPECT_EQ(detail.historyNote(), "Kan de historie niet laden:\nGeen toegang tot deze locatie.");
  EXPECT_EQ(detail.history().count(), 0);

  // A later change at the location that loads clears the line.
  ASSERT_TRUE(waitUntil([&] { return !peer.watchedLocations().empty(); }));
  // Replaces the refusal before the push, or the reload would be refused again.
  peer.answer("/changeLog/forEntity",
              std::vector<ChangeLogEntry>{entry(1, "Zaal: Zaal 1 → Serre", 8, 30)});
  peer.pushChange(3);
  ASSERT_TRUE(waitUntil([&] { return detail.history().count() == 1; }));
  EXPECT_EQ(detail.historyNote(), "");
}

// Goes through both outcomes on one model: first the override is removed, then a new room is
// refused. The second part relies on the room the first one left.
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
  // The room the booking came with stays readable next to the override that room() prefers.
  EXPECT_EQ(detail.orvoRoom(), "Zaal 1");

  // The peer answers with the booking as it is after the change, without an override, and the
  // model takes its room from that answer.
  Booking answer = b.booking;
  answer.zaalOverride.reset();
  peer.answer("/booking/setZaalOverride", answer);
  detail.changeRoom("   ");
  ASSERT_TRUE(waitUntil([&] { return !detail.hasOverride(); }));
  // The blank text must travel as an explicit null and not as an empty string or a missing field.
  EXPECT_EQ(peer.requests().back().body, R"({"bookingId":7,"zaal":null})");
  EXPECT_EQ(detail.room(), "Zaal 1");

  peer.refuse("/booking/setZaalOverride", "Zaalnaam is te lang.");
  detail.changeRoom("Serre");
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  // The user should read the server's reason without the general "Actie mislukt" in front; the
  // message is streamed so that a failing check shows it.
  EXPECT_FALSE(messages.front().startsWith("Actie mislukt")) << messages.front().toStdString();
  // The refused "Serre" leaves no trace: the room is still the one from the last successful
  // answer.
  EXPECT_EQ(detail.room(), "Zaal 1");
}

}  // namespace
}  // namespace dzr::bookings
