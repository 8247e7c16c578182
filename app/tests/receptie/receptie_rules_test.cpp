// The reception desk's rules, case by case: open rows, search, sort orders with their ties,
// badges and what a tap asks for, cancelled bookings, the clock, and the meal-times dialog.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "receptie/receptie_rules.hpp"

namespace dzr::receptie {
namespace {

// Checks the desk's rules with plain values: no window, server or running clock takes part, and
// where a rule depends on the time, the test passes that time in. Most tests walk a table of
// cases. A Row names just the fields that matter to a case, overview() turns it into the
// BookingOverview the rules work on, and ids() brings a list of results back to something short to
// compare. The dates lie in December 2026, with the 15th as the usual day, so a case on another
// day stands out.
DateTime at(int day, unsigned hour, unsigned minute = 0) {
  return makeDateTime(2026, 12, static_cast<unsigned>(day), hour, minute);
}

// The defaults give a booking at 09:00 on the 15th with its key not issued and no meals. Cases use
// designated initialisers, which must follow the order of declaration, so moving a field here
// breaks the cases that name it.
struct Row {
  std::int64_t id = 1;
  std::string mNumber = "M-1";
  std::string title = "Teamdag";
  DateTime start = at(15, 9);
  KeyStatus key = KeyStatus::notIssued;
  MealStatus lunch = MealStatus::none;
  MealStatus dinner = MealStatus::none;
  // Kept apart from the status: a meal can be due or late without an agreed time.
  std::optional<DateTime> lunchTime;
  std::optional<DateTime> dinnerTime;
  std::string zaal = "Zaal Zeist";
  // When set, it takes the place of zaal in the search and in the place line.
  std::optional<std::string> zaalOverride;
  std::optional<std::string> organization;
  // Absent and false both count as not cancelled; cases below cover each.
  std::optional<bool> cancelled;
};

// Builds the booking and its reception status under the same id.
BookingOverview overview(const Row& r) {
  BookingOverview b;
  b.booking.id = r.id;
  b.booking.mNumber = r.mNumber;
  b.booking.monitorText = r.title;
  b.booking.startTime = r.start;
  // Each booking lasts two hours, which is where the 11:05 in the time line test comes from.
  b.booking.endTime = r.start + std::chrono::hours{2};
  b.booking.zaal = r.zaal;
  b.booking.zaalOverride = r.zaalOverride;
  b.booking.cancelled = r.cancelled;
  b.receptionStatus.bookingId = r.id;
  b.receptionStatus.keyStatus = r.key;
  b.receptionStatus.lunchStatus = r.lunch;
  b.receptionStatus.dinnerStatus = r.dinner;
  b.receptionStatus.lunchTime = r.lunchTime;
  b.receptionStatus.dinnerTime = r.dinnerTime;
  // Without a name the booking has no organisation at all, which is different from one with an
  // empty name.
  if (r.organization) b.organization = Organization{.id = 9, .name = *r.organization};
  return b;
}

// Keeps the order of the rows, so comparing the ids checks the sorting as well as the selection.
// Each row must have an id, as overview() sees to.
std::vector<std::int64_t> ids(const std::vector<BookingOverview>& rows) {
  std::vector<std::int64_t> out;
  for (const auto& b : rows) out.push_back(*b.booking.id);
  return out;
}

// A cancelled booking is never open. Otherwise a key that is not back keeps it open whatever the
// meals say, and once the key is returned only a meal that is upcoming, due or late does. So a
// returned key with lunch had and dinner upcoming is open, and with no dinner it is closed.
TEST(ReceptieOpen, KeyFirstThenTheMealsStillToHave) {
  using K = KeyStatus;
  using M = MealStatus;
  struct Case {
    const char* what;
    Row row;
    bool open;
  };
  const Case cases[] = {
      {"key not issued, no meals", {.key = K::notIssued}, true},
      {"key not issued, meals had",
       {.key = K::notIssued, .lunch = M::done, .dinner = M::done},
       true},
      {"key issued", {.key = K::issued, .lunch = M::done}, true},
      {"returned, lunch had, no dinner", {.key = K::returned, .lunch = M::done}, false},
      {"returned, lunch had, dinner to come",
       {.key = K::returned, .lunch = M::done, .dinner = M::upcoming},
       true},
      {"returned, lunch due", {.key = K::returned, .lunch = M::due}, true},
      {"returned, dinner late", {.key = K::returned, .dinner = M::late}, true},
      {"returned, no meals", {.key = K::returned}, false},
      {"cancelled, key not issued", {.key = K::notIssued, .cancelled = true}, false},
      {"cancelled, lunch late", {.key = K::issued, .lunch = M::late, .cancelled = true}, false},
      {"cancelled false counts as not cancelled", {.key = K::issued, .cancelled = false}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isOpen(overview(c.row)), c.open) << c.what;
  }
}

// The text is trimmed and must occur as one piece, not word by word: "teamdag amersfoort" finds
// nothing although both words belong to this booking. Blank text matches every booking.
TEST(ReceptieSearch, TitleOrganisationMNumberOrEffectiveRoomWhateverTheCase) {
  const BookingOverview b = overview({.mNumber = "M-24018",
                                      .title = "Teamdag Financiën",
                                      .zaal = "Zaal Zeist",
                                      .zaalOverride = "Zaal Utrecht",
                                      .organization = "Gemeente Amersfoort"});
  // Has neither an override nor an organisation, for the two checks after the table.
  const BookingOverview plain = overview({.zaal = "Zaal Zeist"});
  struct Case {
    const char* text;
    bool found;
  };
  const Case cases[] = {
      {"", true},
      {"   ", true},
      {"teamdag", true},
      {"FINANCIËN", true},  // lower case beyond ASCII
      {"  amersfoort ", true},
      {"m-240", true},
      {"utrecht", true},
      {"zeist", false},  // the replaced room no longer counts
      {"teamdag amersfoort", false},
  };
  for (const Case& c : cases) {
    // The table holds UTF-8 bytes, so the text is decoded as such; the "Ë" takes more than one
    // byte.
    EXPECT_EQ(matchesSearch(b, QString::fromUtf8(c.text)), c.found) << c.text;
  }
  EXPECT_TRUE(matchesSearch(plain, "ZEIST")) << "without an override the booked room counts";
  EXPECT_FALSE(matchesSearch(plain, "gemeente")) << "no organisation, nothing to find there";
}

TEST(ReceptieSort, EachOrderWithItsTies) {
  // The set is full of ties on purpose: three bookings start at 09:00, two share M-2, two differ
  // only in their id, and two titles differ only in case.
  const std::vector<BookingOverview> bookings{
      overview({.id = 1,
                .mNumber = "M-3",
                .title = "beta",
                .start = at(15, 10),
                .lunchTime = at(15, 12, 30)}),
      overview({.id = 2, .mNumber = "M-10", .title = "Alfa", .start = at(15, 9)}),
      overview({.id = 3, .mNumber = "M-2", .title = "alfa", .start = at(15, 8)}),
      // Another date's lunch time: only its time of day counts.
      overview({.id = 4,
                .mNumber = "M-2",
                .title = "Gamma",
                .start = at(15, 11),
                .lunchTime = at(1, 12, 0)}),
      overview({.id = 5, .mNumber = "M-1", .title = "Delta", .start = at(15, 9)}),
      overview({.id = 6, .mNumber = "M-1", .title = "Delta", .start = at(15, 9)}),
  };
  struct Case {
    SortBy sort;
    std::vector<std::int64_t> order;
  };
  // Traced for arrival: 3 starts at 08:00; 5, 6 and 2 at 09:00, where M-1 goes before M-10 and id
  // 5 before 6; then 1 at 10:00 and 4 at 11:00. For lunch, 4 at 12:00 goes before 1 at 12:30, and
  // the other four follow in arrival order.
  const Case cases[] = {
      // Same start: M-number, then id.
      {SortBy::aankomsttijd, {3, 5, 6, 2, 1, 4}},
      // Without a lunch time last, among themselves by start.
      {SortBy::lunchtijd, {4, 1, 3, 5, 6, 2}},
      // Character by character: "M-10" before "M-2"; same M-number by start.
      {SortBy::mNummer, {5, 6, 2, 3, 4, 1}},
      // Case does not count: "alfa" and "Alfa" tie and go by start.
      {SortBy::alfabetisch, {3, 2, 1, 5, 6, 4}},
  };
  for (const Case& c : cases) {
    // With the switch off and no search nothing is filtered out, so only the sorting shows.
    EXPECT_EQ(ids(shownRows(bookings, false, {}, c.sort)), c.order) << static_cast<int>(c.sort);
    // A booking must not sort before itself. The standard sorting functions require this of a
    // comparison, and one that returns true for equal rows gives undefined behaviour.
    for (const auto& b : bookings) {
      EXPECT_FALSE(sortsBefore(b, b, c.sort)) << "a strict order";
    }
  }
}

// The rows share their start and M-number, so equal titles are left to the id. In lower case the
// order is "apple" (4, 6), "apple pie" (3), "zaal" (5), "zeist" (1) and "äpfel" (2). A
// locale-aware comparison would usually put "äpfel" near "apple" and fail here.
TEST(ReceptieSort, AlphabeticalIsLowerCaseCharacterOrderBeyondAsciiToo) {
  const std::vector<BookingOverview> rows = {
      overview({.id = 1, .title = "Zeist"}), overview({.id = 2, .title = "\u00c4pfel"}),
      overview({.id = 3, .title = "apple pie"}), overview({.id = 4, .title = "Apple"}),
      overview({.id = 5, .title = "zaal"}), overview({.id = 6, .title = "APPLE"})};
  // "ä" comes after "z" by its character code; "Apple" and "APPLE" tie and go by id.
  EXPECT_EQ(ids(shownRows(rows, false, {}, SortBy::alfabetisch)),
            (std::vector<std::int64_t>{4, 6, 3, 5, 1, 2}));
}

// The order of the options is part of what is tested, so adding or moving one means changing this
// list.
TEST(ReceptieSort, MenuListsTheFourOrdersInOrder) {
  std::vector<QString> labels;
  for (const SortOption& option : sortOptions()) labels.push_back(option.label);
  EXPECT_EQ(labels, (std::vector<QString>{"Aankomsttijd", "Lunchtijd", "M-nummer", "Alfabetisch"}));
  EXPECT_EQ(sortOptions().front().value, SortBy::aankomsttijd);
}

TEST(ReceptieRows, SwitchAndSearchCountAgainstTheDaysBookings) {
  // Booking 2 has its key back and no meals, so it is closed; 3 is cancelled; 1 and 4 are open.
  const std::vector<BookingOverview> bookings{
      overview({.id = 1, .title = "Open", .key = KeyStatus::issued}),
      overview({.id = 2, .title = "Afgehandeld", .key = KeyStatus::returned}),
      overview({.id = 3, .title = "Open geannuleerd", .cancelled = true}),
      overview({.id = 4, .title = "Ook open", .key = KeyStatus::notIssued}),
  };
  // The count covers the finished booking too: 1, 2 and 4 make three.
  EXPECT_EQ(countedBookings(bookings), 3) << "a cancelled booking is not one of the day's";
  EXPECT_EQ(ids(shownRows(bookings, true, {}, SortBy::aankomsttijd)),
            (std::vector<std::int64_t>{1, 4}));
  // Switch and search apply together, so a row has to pass both.
  EXPECT_EQ(ids(shownRows(bookings, true, "ook", SortBy::aankomsttijd)),
            (std::vector<std::int64_t>{4}));
  EXPECT_EQ(ids(shownRows(bookings, false, "open", SortBy::aankomsttijd)),
            (std::vector<std::int64_t>{1, 3, 4}))
      << "with the switch off a cancelled booking is listed (marked as such)";
}

// The singular follows the total and not the number shown: "0 van 1 boeking" but "1 van 2
// boekingen". A total of zero takes the plural.
TEST(ReceptieRows, CounterAndItsSpokenForm) {
  struct Case {
    int shown;
    int total;
    const char* text;
    const char* spoken;
  };
  const Case cases[] = {
      {0, 0, "0 / 0", "0 van 0 boekingen"},       {1, 1, "1 / 1", "1 van 1 boeking"},
      {0, 1, "0 / 1", "0 van 1 boeking"},         {1, 2, "1 / 2", "1 van 2 boekingen"},
      {12, 15, "12 / 15", "12 van 15 boekingen"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(counterText(c.shown, c.total), c.text);
    EXPECT_EQ(counterSpokenText(c.shown, c.total), c.spoken);
  }
}

// The questions go in a fixed order: are there rows, does the day have bookings, is there a search
// text. A day without bookings therefore says so even while "iets" is typed, and a search of only
// spaces counts as no search, which leaves nothingOpen.
TEST(ReceptieRows, EmptyStateFirstMatchWins) {
  struct Case {
    int shown;
    int total;
    const char* search;
    EmptyKind kind;
  };
  const Case cases[] = {
      {2, 5, "", EmptyKind::none},
      {0, 0, "iets", EmptyKind::noBookings},
      {0, 3, " iets ", EmptyKind::nothingFound},
      {0, 3, "   ", EmptyKind::nothingOpen},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(emptyKind(c.shown, c.total, c.search), c.kind) << c.shown << c.total << c.search;
  }
  EXPECT_EQ(emptyText(EmptyKind::noBookings).title, "Geen boekingen vandaag");
  // The only one of the three checked to have no second line.
  EXPECT_TRUE(emptyText(EmptyKind::noBookings).subtitle.isEmpty());
  EXPECT_EQ(emptyText(EmptyKind::nothingFound).title, "Niets gevonden");
  EXPECT_EQ(emptyText(EmptyKind::nothingOpen).title, "Niets meer openstaand");
  EXPECT_EQ(emptyText(EmptyKind::nothingOpen).subtitle,
            "Alle sleutels en maaltijden voor vandaag zijn afgehandeld.");
}

// The place line joins the organisation and the room in use with a dot, and leaves the dot out
// when there is no organisation. The time line gives start and end, then the M-number.
TEST(ReceptieRows, PlaceAndTimeLines) {
  const BookingOverview b = overview({.mNumber = "M-24018",
                                      .start = at(15, 9, 5),
                                      .zaal = "Zaal Zeist",
                                      .zaalOverride = "Zaal Utrecht",
                                      .organization = "Gemeente Zeist"});
  EXPECT_EQ(placeLine(b), QString::fromUtf8("Gemeente Zeist · Zaal Utrecht"));
  EXPECT_EQ(timeLine(b), QString::fromUtf8("09:05–11:05 · M-24018"));
  EXPECT_EQ(placeLine(overview({.zaal = "Zaal Zeist"})), "Zaal Zeist") << "no organisation";
}

// Three taps bring the key back to where it began, so a tap too many can be put right by tapping
// on.
TEST(ReceptieBadges, KeyBadgeAndItsCycle) {
  struct Case {
    KeyStatus status;
    const char* text;
    Tone tone;
    KeyStatus next;
  };
  const Case cases[] = {
      {KeyStatus::notIssued, "Nog niet", Tone::warn, KeyStatus::issued},
      {KeyStatus::issued, "Uitgegeven", Tone::brand, KeyStatus::returned},
      {KeyStatus::returned, "Ingeleverd", Tone::ok, KeyStatus::notIssued},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyBadge(c.status).text, c.text);
    EXPECT_EQ(keyBadge(c.status).tone, c.tone) << c.text;
    EXPECT_EQ(nextKeyStatus(c.status), c.next) << c.text;
  }
}

// A tap on a meal that is upcoming, due or late marks it as had, and a tap on one that was had
// returns it to upcoming. It never asks for due or late, since those follow from the time.
TEST(ReceptieBadges, MealBadgeTextToneAndTap) {
  struct Case {
    Meal meal;
    MealStatus status;
    std::optional<DateTime> time;
    const char* text;  // none: no badge
    Tone tone;
    std::optional<MealStatus> next;
  };
  // Hours and minutes are padded to two digits, and without a time the text goes straight from the
  // letter to the dot. In the last case there is an agreed time but still no badge: the status
  // decides, not the time.
  const Case cases[] = {
      {Meal::lunch, MealStatus::upcoming, at(15, 12, 30), "L 12:30 · nog te gaan", Tone::neutral,
       MealStatus::done},
      {Meal::lunch, MealStatus::due, at(15, 9, 5), "L 09:05 · aan de beurt", Tone::warn,
       MealStatus::done},
      {Meal::lunch, MealStatus::late, std::nullopt, "L · te laat", Tone::danger, MealStatus::done},
      {Meal::dinner, MealStatus::done, at(15, 18, 0), "D 18:00 · gehad", Tone::ok,
       MealStatus::upcoming},
      {Meal::dinner, MealStatus::done, std::nullopt, "D · gehad", Tone::ok, MealStatus::upcoming},
      {Meal::dinner, MealStatus::none, at(15, 18, 0), nullptr, Tone::neutral, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto badge = mealBadge(c.meal, c.status, c.time);
    EXPECT_EQ(nextMealStatus(c.status), c.next) << (c.text ? c.text : "none");
    // No text in the table means no badge is expected, so the checks that read the badge are
    // skipped.
    if (!c.text) {
      EXPECT_FALSE(badge.has_value());
      continue;
    }
    // Stops here when the badge is missing, because the next lines dereference it.
    ASSERT_TRUE(badge.has_value()) << c.text;
    EXPECT_EQ(badge->text, QString::fromUtf8(c.text));
    EXPECT_EQ(badge->tone, c.tone) << c.text;
  }
}

// The spoken text names the item in full, gives the badge's own text and ends with the result of a
// tap. For a meal the badge and the status are passed separately, as they may differ.
TEST(ReceptieBadges, ReadOutWithWhatATapDoes) {
  EXPECT_EQ(keySpokenText(KeyStatus::notIssued), "Sleutel: Nog niet; tik voor Uitgegeven");
  EXPECT_EQ(keySpokenText(KeyStatus::returned), "Sleutel: Ingeleverd; tik voor Nog niet");
  // The badge may read later than the server's word; the tap starts from the server's word.
  const Badge late{QStringLiteral("L 12:30 · te laat"), Tone::danger};
  EXPECT_EQ(mealSpokenText(Meal::lunch, late, MealStatus::upcoming),
            "Lunch: L 12:30 · te laat; tik voor gehad");
  // The server's status is done here, so the tap leads back to "nog te gaan".
  const Badge had{QStringLiteral("D · gehad"), Tone::ok};
  EXPECT_EQ(mealSpokenText(Meal::dinner, had, MealStatus::done),
            "Diner: D · gehad; tik voor nog te gaan");
}

// The sentence is made of the status word, the name and the time of the mark. Without a mark, or
// for a meal the booking does not have, it is empty.
TEST(ReceptieBadges, SayWhoSetThemAndWhen) {
  const ChangeMark anna{"Anna de Vries", at(15, 9, 12)};
  const ChangeMark piet{"Piet", at(15, 13, 5)};
  struct Case {
    const char* name;
    ReceptionStatus status;
    QString key;
    QString lunch;
    QString dinner;
  };
  // Expected texts left out of a case are empty. "the key set back" also leaves out the key status
  // and so relies on the default being notIssued.
  const std::vector<Case> cases{
      {"no marks: as before", {.keyStatus = KeyStatus::issued, .lunchStatus = MealStatus::done}},
      {"the key handed out",
       {.keyStatus = KeyStatus::issued, .keyChange = anna},
       "Uitgegeven door Anna de Vries om 09:12"},
      {"the key handed in",
       {.keyStatus = KeyStatus::returned, .keyChange = piet},
       "Ingeleverd door Piet om 13:05"},
      {"the key set back", {.keyChange = anna}, "Nog niet door Anna de Vries om 09:12"},
      {"lunch had, dinner set back",
       {.lunchStatus = MealStatus::done,
        .dinnerStatus = MealStatus::upcoming,
        .lunchChange = piet,
        .dinnerChange = anna},
       {},
       "Gehad door Piet om 13:05",
       "Nog te gaan door Anna de Vries om 09:12"},
      // Due and late are the clock's words: what the person set was a meal still to come.
      {"a late lunch given its time",
       {.lunchStatus = MealStatus::late, .lunchChange = anna},
       {},
       "Nog te gaan door Anna de Vries om 09:12"},
      {"a meal the booking does not have", {.dinnerChange = anna}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three texts are checked in each case, so a mark on one item cannot turn up at another
    // unnoticed.
    EXPECT_EQ(keyChangeText(c.status), c.key);
    EXPECT_EQ(mealChangeText(c.status, Meal::lunch), c.lunch);
    EXPECT_EQ(mealChangeText(c.status, Meal::dinner), c.dinner);
  }
}

// Fixes the exact value for each tone, so a change of colour has to be made here as well.
TEST(ReceptieBadges, TonesHaveTheBadgeColours) {
  EXPECT_EQ(toneColor(Tone::warn), 0xFFB06A1Cu);
  EXPECT_EQ(toneColor(Tone::brand), 0xFF0D5257u);
  EXPECT_EQ(toneColor(Tone::ok), 0xFF2F7A4Fu);
  EXPECT_EQ(toneColor(Tone::danger), 0xFFB23B3Bu);
  EXPECT_EQ(toneColor(Tone::neutral), 0xFF616161u);
}

TEST(ReceptieCancelled, ListedAsCancelledWithNothingToTend) {
  // Has everything that would normally call for attention: a key still out and a lunch that is due
  // with an agreed time.
  const BookingOverview cancelled = overview({.key = KeyStatus::issued,
                                              .lunch = MealStatus::due,
                                              .lunchTime = at(15, 12, 30),
                                              .cancelled = true});
  EXPECT_FALSE(canTend(cancelled));
  // This form takes the whole booking and the current time, so it can see the cancellation; the
  // form with a status and a time cannot.
  EXPECT_FALSE(mealBadge(cancelled, Meal::lunch, at(15, 12)).has_value());
  EXPECT_EQ(cancelledBadge().text, "Geannuleerd");
  EXPECT_EQ(cancelledBadge().tone, Tone::danger);
  // Cancelled as false and cancelled left out both leave the booking open to changes.
  EXPECT_TRUE(canTend(overview({.cancelled = false})));
  EXPECT_TRUE(canTend(overview({})));
}

// A meal is due from a quarter of an hour before its time up to and including half an hour after
// it, and late from then on. For 12:30 that is due from 12:15 through 13:00 and late at 13:01. The
// clock can only move the server's status forward, never back, and it leaves done and none alone.
TEST(ReceptieClock, MealsMoveForwardAsTheClockDoes) {
  using M = MealStatus;
  struct Case {
    const char* what;
    Row row;
    DateTime now;
    MealStatus shown;
  };
  const auto lunchAt = [](M status, std::optional<DateTime> time) {
    return Row{.start = at(15, 9), .lunch = status, .lunchTime = time};
  };
  // The booking's day counts before the hour: on the 16th a meal of the 15th is late even without
  // an agreed time, and on the 14th it stays upcoming even at 12:30. Of the agreed time only the
  // hour and minute are used, so one dated the 1st still makes the meal due at 12:20 on the 15th.
  const Case cases[] = {
      {"well before", lunchAt(M::upcoming, at(15, 12, 30)), at(15, 10), M::upcoming},
      {"a minute before its quarter", lunchAt(M::upcoming, at(15, 12, 30)), at(15, 12, 14),
       M::upcoming},
      {"a quarter before", lunchAt(M::upcoming, at(15, 12, 30)), at(15, 12, 15), M::due},
      {"half an hour after", lunchAt(M::upcoming, at(15, 12, 30)), at(15, 13, 0), M::due},
      {"after that", lunchAt(M::due, at(15, 12, 30)), at(15, 13, 1), M::late},
      {"time of another date counts by its hour", lunchAt(M::upcoming, at(1, 12, 30)),
       at(15, 12, 20), M::due},
      {"no agreed time: the server's word", lunchAt(M::upcoming, std::nullopt), at(15, 20),
       M::upcoming},
      {"a day gone by", lunchAt(M::upcoming, std::nullopt), at(16, 8), M::late},
      {"never back: late before its time", lunchAt(M::late, at(15, 12, 30)), at(15, 10), M::late},
      {"never back: due before its quarter", lunchAt(M::due, at(15, 12, 30)), at(15, 10), M::due},
      {"had stays had", lunchAt(M::done, at(15, 12, 30)), at(15, 15), M::done},
      {"no meal stays none", lunchAt(M::none, at(15, 12, 30)), at(15, 15), M::none},
      {"a day to come", lunchAt(M::upcoming, at(15, 12, 30)), at(14, 12, 30), M::upcoming},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mealStatusAt(overview(c.row), Meal::lunch, c.now), c.shown) << c.what;
  }
  // The same margins hold for dinner: for 18:00 it is due from 17:45, so 17:50 reads "aan de
  // beurt", and 18:31 is one minute past the half hour.
  const BookingOverview dinner = overview({.dinner = M::upcoming, .dinnerTime = at(15, 18, 0)});
  EXPECT_EQ(mealBadge(dinner, Meal::dinner, at(15, 17, 50))->text, "D 18:00 · aan de beurt");
  EXPECT_EQ(mealBadge(dinner, Meal::dinner, at(15, 18, 31))->text, "D 18:00 · te laat");
}

TEST(ReceptieMealTimes, QuickTimesArePerQuarterFromHalfPast) {
  std::vector<QString> lunch;
  for (const TimeOfDay& t : lunchQuickTimes()) lunch.push_back(timeText(t));
  EXPECT_EQ(lunch, (std::vector<QString>{"11:30", "11:45", "12:00", "12:15", "12:30", "12:45",
                                         "13:00", "13:15", "13:30", "13:45", "14:00"}));
  // From 17:30 to 20:00 is 150 minutes, which gives ten steps of a quarter and so eleven times.
  // ASSERT, because front() and back() below need a list that is not empty.
  ASSERT_EQ(dinnerQuickTimes().size(), 11u);
  EXPECT_EQ(dinnerQuickTimes().front(), (TimeOfDay{17, 30}));
  EXPECT_EQ(dinnerQuickTimes().back(), (TimeOfDay{20, 0}));
  // Compares addresses and not contents: quickTimes() has to hand out the same list, not a copy.
  EXPECT_EQ(&quickTimes(Meal::lunch), &lunchQuickTimes()) << "made once";
  // Without a time the picker opens at 12:30; otherwise it opens at the time already set.
  EXPECT_EQ(pickerStart(std::nullopt), (TimeOfDay{12, 30}));
  EXPECT_EQ(pickerStart(TimeOfDay{18, 45}), (TimeOfDay{18, 45}));
  EXPECT_EQ(timeOfDay(at(15, 9, 5)), (TimeOfDay{9, 5}));
  // No date and time gives no time of day, so a missing meal time does not turn into 00:00.
  EXPECT_EQ(timeOfDay(std::nullopt), std::nullopt);
}

// The hour may have one or two digits, the minutes must have exactly two, and the separator must
// be a colon. Spaces are not trimmed, and 24:00 and 12:60 are refused as out of range.
TEST(ReceptieMealTimes, TimeTextReadsBackWhatTimeTextWritesAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<TimeOfDay> time;
  };
  const Case cases[] = {
      {"12:30", TimeOfDay{12, 30}}, {"09:05", TimeOfDay{9, 5}},   {"9:05", TimeOfDay{9, 5}},
      {"00:00", TimeOfDay{0, 0}},   {"23:59", TimeOfDay{23, 59}}, {"24:00", std::nullopt},
      {"12:60", std::nullopt},      {"12:5", std::nullopt},       {"123:00", std::nullopt},
      {":30", std::nullopt},        {"12:", std::nullopt},        {"1230", std::nullopt},
      {"12.30", std::nullopt},      {" 12:30", std::nullopt},     {"12:30 ", std::nullopt},
      {"-1:30", std::nullopt},      {"12:3x", std::nullopt},      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    // The quotes in the message make leading and trailing spaces visible when a case fails.
    EXPECT_EQ(parseTimeText(QString::fromLatin1(c.text)), c.time) << '"' << c.text << '"';
  }
  // Writing a time and reading it back must give the same time for each choice on offer.
  for (const TimeOfDay& time : dinnerQuickTimes()) EXPECT_EQ(parseTimeText(timeText(time)), time);
}

// Saving needs at least one touched meal and no problem. The order is judged on both times even if
// only one was touched: lunch moved to 13:00 against an untouched dinner at 12:00 is refused, and
// so are equal times. Clearing a meal counts as a change and leaves nothing to compare.
TEST(ReceptieMealTimes, ProblemAndCanSave) {
  // Takes any numbers, so that times such as 24:00, 18:60 and -1:00 can be put in the table.
  const auto t = [](int h, int m) { return std::optional<TimeOfDay>(TimeOfDay{h, m}); };
  struct Case {
    const char* what;
    MealTimes times;
    const char* problem;
    bool canSave;
  };
  // The four values are the lunch time, whether lunch was touched, the dinner time and whether
  // dinner was touched.
  const Case cases[] = {
      {"nothing touched", {t(12, 30), false, t(18, 0), false}, "", false},
      {"lunch chosen", {t(12, 30), true, std::nullopt, false}, "", true},
      {"lunch cleared", {std::nullopt, true, t(18, 0), false}, "", true},
      {"both cleared", {std::nullopt, true, std::nullopt, true}, "", true},
      {"dinner before lunch",
       {t(13, 0), true, t(12, 0), false},
       "Het diner moet na de lunch vallen.",
       false},
      {"dinner at lunch",
       {t(13, 0), false, t(13, 0), true},
       "Het diner moet na de lunch vallen.",
       false},
      {"hour out of range", {t(24, 0), true, std::nullopt, false}, "Kies een geldige tijd.", false},
      {"minute out of range",
       {std::nullopt, false, t(18, 60), true},
       "Kies een geldige tijd.",
       false},
      {"negative", {t(-1, 0), true, std::nullopt, false}, "Kies een geldige tijd.", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mealTimesProblem(c.times), c.problem) << c.what;
    EXPECT_EQ(canSaveMealTimes(c.times), c.canSave) << c.what;
  }
}

// The changed flag tells a cleared meal from one that was left alone, since both can have no time.
// Here dinner is empty and flagged, so it is a clearing that has to be sent.
TEST(ReceptieMealTimes, ResultCarriesTheChosenTimesOnTheDay) {
  // Midnight of the day; the chosen hour and minute are placed on this date.
  const DateTime today = at(15, 0);
  const MealTimesResult r = mealTimesResult({TimeOfDay{12, 30}, true, std::nullopt, true}, today);
  EXPECT_EQ(r.lunchTime, at(15, 12, 30)) << "12:30 in the UTC fields of today";
  EXPECT_TRUE(r.lunchChanged);
  EXPECT_EQ(r.dinnerTime, std::nullopt) << "cleared: sent as null";
  EXPECT_TRUE(r.dinnerChanged);
  // The chosen 12:30 appears unchanged in the text, with no shift for a time zone despite the Z at
  // the end.
  EXPECT_EQ(formatDateTime(*r.lunchTime), "2026-12-15T12:30:00.000Z");
}

}  // namespace
}  // namespace dzr::receptie
