// What the imports changed, as the day screens see it: which fields concern which screen, the
// banner's text, the sheet's groups and each booking's old values.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/import_changes.hpp"
#include "common/local_date.hpp"
#include "dzr/protocol/values.hpp"

namespace dzr::app {
namespace {

using S = ImportScreen;

// Feeds hand-written lists of changes straight to the functions behind the banner, the sheet and
// the row marks, without a page or a server. unseenFor picks the entries for a screen, and its
// result goes into importBannerText; groupByBooking and changedBookings each turn a list into data
// per booking. The lists are written newest first. This helper gives a moment today, and entry
// below builds a change around it.
DateTime at(unsigned hour, unsigned minute = 0) {
  return todayAsUtc() + std::chrono::hours{hour} + std::chrono::minutes{minute};
}

// Before and after stay optional here, because an unset value means something: an added line has
// no before and a removed one has no after.
ChangeLogEntry entry(std::int64_t id, std::int64_t booking, std::string field,
                     std::string summary, DateTime created,
                     std::optional<std::string> before = {},
                     std::optional<std::string> after = {}, bool seen = false) {
  ChangeLogEntry e;
  e.id = id;
  e.entityType = "booking";
  e.entityId = booking;
  e.bookingId = booking;
  e.field = std::move(field);
  e.summary = std::move(summary);
  e.createdAt = created;
  e.before = std::move(before);
  e.after = std::move(after);
  e.importRunId = 1;
  e.seen = seen;
  return e;
}

TEST(ImportChangeRules, EachScreenIsShownTheChangesItsPeopleActOn) {
  // One row per field with a column per screen. Planning gets all twelve; the others miss what
  // their people do not act on, so a new room does not reach Maaltijd and a new organization
  // reaches only Receptie and Planning.
  struct Case {
    const char* field;
    bool receptie, zalen, maaltijd, planning;
  };
  const std::vector<Case> cases = {
      {"new", true, true, true, true},
      {"cancelled", true, true, true, true},
      {"reinstated", true, true, true, true},
      {"startTime", true, true, true, true},
      {"endTime", true, true, true, true},
      {"room", true, true, false, true},
      {"attendeeCount", true, true, true, true},
      {"description", false, false, false, true},
      {"organization", true, false, false, true},
      {"layout", false, true, false, true},
      {"cateringItem", false, false, true, true},
      {"materialItem", false, true, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(concernsScreen(S::Receptie, c.field), c.receptie) << c.field;
    EXPECT_EQ(concernsScreen(S::Zalen, c.field), c.zalen) << c.field;
    EXPECT_EQ(concernsScreen(S::Maaltijd, c.field), c.maaltijd) << c.field;
    EXPECT_EQ(concernsScreen(S::Planning, c.field), c.planning) << c.field;
  }
}

TEST(ImportChangeRules, TheBannerCountsWhatTheUserHasNotSeenWithTheNewestImportsTime) {
  const std::vector<ChangeLogEntry> entries = {
      entry(5, 1, "cateringItem", "Lunch 12:00 \u2192 12:30", at(7, 42)),
      entry(4, 1, "room", "Zaal 1 \u2192 Zaal 5", at(7, 42), "Zaal 1"),
      entry(3, 2, "attendeeCount", "40 \u2192 55 personen", at(7, 42), "40"),
      entry(2, 3, "cancelled", "Geannuleerd", at(6, 10)),
      entry(1, 3, "room", "Zaal 2 \u2192 Zaal 3", at(6, 10), "Zaal 2", "Zaal 3", /*seen=*/true),
  };
  // Of the five entries, the cateringItem is not for Receptie and the last one was seen, which
  // leaves ids 4, 3 and 2. The time is that of the newest, 07:42, although the cancellation came
  // in at 06:10.
  EXPECT_EQ(importBannerText(unseenFor(S::Receptie, entries)),
            "3 wijzigingen uit de import van 07:42");
  // Also three, but others: the catering line, the number of guests and the cancellation. The room
  // change drops out.
  EXPECT_EQ(importBannerText(unseenFor(S::Maaltijd, entries)),
            "3 wijzigingen uit de import van 07:42");
  // Every field concerns Planning, so only the seen entry is left out: 5 - 1 = 4.
  EXPECT_EQ(importBannerText(unseenFor(S::Planning, entries)),
            "4 wijzigingen uit de import van 07:42");
  // A single change takes the singular and its own import's time.
  EXPECT_EQ(importBannerText(unseenFor(S::Zalen, {entries[3]})),
            "1 wijziging uit de import van 06:10");
  // One entry is not for Zalen and the other was seen. With nothing left the text is empty, not a
  // count of zero.
  EXPECT_EQ(importBannerText(unseenFor(S::Zalen, {entries[0], entries[4]})), "");
}

TEST(ImportChangeRules, TheSheetGroupsPerBookingInTheOrderOfTheirNewestChange) {
  const std::vector<ChangeLogEntry> entries = {
      entry(4, 2, "attendeeCount", "40 \u2192 55 personen", at(8)),
      entry(3, 1, "room", "Zaal 1 \u2192 Zaal 5", at(8)),
      entry(2, 2, "startTime", "Begintijd 09:00 \u2192 09:30", at(7)),
      entry(1, 9, "new", "Nieuw", at(7)),
  };
  // Stands in for the page's lookup of a booking's title. It gives nothing for booking 9, which
  // must then appear as "Boeking 9" instead of a group without a title.
  const auto groups = groupByBooking(entries, [](std::int64_t id) {
    return id == 9 ? QString() : QStringLiteral("Boeking van ") + QString::number(id);
  });
  // Booking 2 leads because its id 4 is at the top of the list. Its older id 2 joins that group as
  // a second line instead of opening a new one after booking 1.
  const std::vector<ImportChangeGroup> expected = {
      {2, "Boeking van 2", {"40 \u2192 55 personen", "Begintijd 09:00 \u2192 09:30"}},
      {1, "Boeking van 1", {"Zaal 1 \u2192 Zaal 5"}},
      {9, "Boeking 9", {"Nieuw"}},
  };
  EXPECT_EQ(groups, expected);
}

TEST(ImportChangeRules, ABookingKeepsTheValueBeforeItsFirstUnseenChangeAndItsLastState) {
  const std::string nine = formatDateTime(at(9));
  const std::string nineThirty = formatDateTime(at(9, 30));
  // Newest first, as the server lists them.
  const std::vector<ChangeLogEntry> entries = {
      entry(6, 1, "room", "Zaal 5 \u2192 Zaal 7", at(8), "Zaal 5", "Zaal 7"),
      entry(5, 1, "startTime", "Begintijd 09:30 \u2192 10:00", at(8), nineThirty,
            formatDateTime(at(10))),
      entry(4, 1, "room", "Zaal 1 \u2192 Zaal 5", at(7), "Zaal 1", "Zaal 5"),
      entry(3, 1, "startTime", "Begintijd 09:00 \u2192 09:30", at(7), nine, nineThirty),
      entry(2, 2, "reinstated", "Weer actief", at(8)),
      entry(1, 2, "cancelled", "Geannuleerd", at(7)),
      entry(7, 3, "new", "Nieuw", at(7)),
  };
  const auto changed = changedBookings(entries);
  ASSERT_EQ(changed.size(), 3u);
  // The old value is the before of the oldest unseen change: "Zaal 1", not the "Zaal 5" of the
  // newest. The stored time comes out as hours and minutes.
  EXPECT_EQ(changed.at(1).was, (std::map<std::string, QString>{{"room", "Zaal 1"},
                                                                {"startTime", "09:00"}}));
  EXPECT_FALSE(changed.at(1).cancelled);
  EXPECT_FALSE(changed.at(2).cancelled);  // reinstated after it was cancelled
  // A new booking has no earlier state, so it carries the flag and no old values.
  EXPECT_TRUE(changed.at(3).isNew);
  EXPECT_TRUE(changed.at(3).was.empty());
}

TEST(ImportChangeRules, AFieldChangedBackWithinTheUnseenChangesShowsNoOldValue) {
  const std::string nine = formatDateTime(at(9));
  const std::string nineThirty = formatDateTime(at(9, 30));
  struct Case {
    const char* name;
    std::vector<ChangeLogEntry> entries;  // of booking 1, newest first
    std::map<std::string, QString> was;
    // Whether the booking appears in the result at all; an empty was does not decide that, as the
    // last two cases show.
    bool listed;
  };
  // A field drops out when the before of its oldest change equals the after of its newest: Zaal 1
  // to 5 and back to 1 leaves nothing, while 40 to 55 to 60 guests leaves 40. For the catering
  // line both ends are unset, which counts as equal too. "new", "cancelled" and "reinstated" are
  // not values that can cancel out, so they keep the booking listed.
  const std::vector<Case> cases = {
      {"room there and back",
       {entry(2, 1, "room", "Zaal 5 \u2192 Zaal 1", at(8), "Zaal 5", "Zaal 1"),
        entry(1, 1, "room", "Zaal 1 \u2192 Zaal 5", at(7), "Zaal 1", "Zaal 5")},
       {},
       false},
      {"time there and back, room moved on",
       {entry(4, 1, "startTime", "Begintijd 09:30 \u2192 09:00", at(8), nineThirty, nine),
        entry(3, 1, "room", "Zaal 5 \u2192 Zaal 7", at(8), "Zaal 5", "Zaal 7"),
        entry(2, 1, "startTime", "Begintijd 09:00 \u2192 09:30", at(7), nine, nineThirty),
        entry(1, 1, "room", "Zaal 1 \u2192 Zaal 5", at(7), "Zaal 1", "Zaal 5")},
       {{"room", "Zaal 1"}},
       true},
      {"guests changed twice, not back",
       {entry(2, 1, "attendeeCount", "55 \u2192 60 personen", at(8), "55", "60"),
        entry(1, 1, "attendeeCount", "40 \u2192 55 personen", at(7), "40", "55")},
       {{"attendeeCount", "40"}},
       true},
      {"a line added and removed again",
       {entry(2, 1, "cateringItem", "Vervalt: 2\u00D7 Lunch", at(8), "2\u00D7 Lunch"),
        entry(1, 1, "cateringItem", "Nieuw: 2\u00D7 Lunch", at(7), {}, "2\u00D7 Lunch")},
       {},
       false},
      {"new, its time changed back: still new",
       {entry(3, 1, "startTime", "Begintijd 09:30 \u2192 09:00", at(8), nineThirty, nine),
        entry(2, 1, "startTime", "Begintijd 09:00 \u2192 09:30", at(7, 30), nine, nineThirty),
        entry(1, 1, "new", "Nieuw", at(7))},
       {},
       true},
      {"cancelled and reinstated: listed",
       {entry(2, 1, "reinstated", "Weer actief", at(8)),
        entry(1, 1, "cancelled", "Geannuleerd", at(7))},
       {},
       true},
  };
  for (const Case& c : cases) {
    const auto changed = changedBookings(c.entries);
    // Asserted before at(1) is called, since std::map::at throws for a missing key.
    ASSERT_EQ(changed.contains(1), c.listed) << c.name;
    if (c.listed) {
      EXPECT_EQ(changed.at(1).was, c.was) << c.name;
    }
  }
}

}  // namespace
}  // namespace dzr::app
