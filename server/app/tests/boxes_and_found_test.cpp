// The box agenda, lost and found and their change log: the main paths, the refusals, who may
// do what where, the history that every change leaves and the live event it sends.
#include <chrono>

#include "dzr/server/calls/call_context.hpp"
#include "dzr/server/store/lost_found.hpp"
#include "dzr/server/venue_clock.hpp"
#include "support/call_fixture.hpp"
#include "support/location_events.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::days;

// Two locations; at Utrecht people with one key each, and the superadmin everywhere.
class BoxesAndFound : public TwoLocationsFixture {
 protected:
  // The base fixture goes first, because everything after it works through calls as anna, who
  // grants the other three people their keys. A new person with a key belongs after it too.
  void SetUp() override {
    TwoLocationsFixture::SetUp();
    annaName = as(anna).ok(api::auth::loginWithZitadelToken{anna}).name;
    dozen = withKey("dozen", "dozenagenda");
    zaalzet = withKey("zaalzet", "zaalzet");
    voorwerpen = withKey("voorwerpen", "voorwerpen");
    // Read once, so that all the dates a test derives from it hang on the same day.
    today = venueToday();
  }

  // A person with one key at Utrecht.
  std::string withKey(const std::string& subject, const std::string& key) {
    // The role is bound to the location and holds exactly one key, so a test that signs in with it
    // shows what that key alone allows. The key is part of the role's name, which keeps the three
    // roles apart.
    const std::int64_t role =
        *as(anna).ok(api::role::create{"Rol " + key, RoleScope::location, utrecht, {key}}).id;
    // The token is what as() takes and what the tests keep. The assignment needs the person's id
    // instead, hence the signIn below.
    const std::string token = person(subject, subject + "@example.com");
    as(anna).ok(api::userRoleAssignment::assign{signIn(token), role, utrecht, {}, {}});
    return token;
  }

  // Always made by anna, with organisation Acme and 2 boxes. Tests lean on that 2: after a refused
  // edit to 0 or 5 they check that it still stands.
  BoxAgendaEntryOverview addBox(std::int64_t location, DateTime date, const std::string& mNumber,
                                std::vector<std::string> codes = {}) {
    return as(anna).ok(
        api::boxAgenda::create{location, date, mNumber, "Acme", 2, std::move(codes)});
  }

  // The moment, the finder Piet and the empty optional fields are fixed. The change log test sends
  // these same values back to save an item unchanged, so a change here must be made there too.
  LostFoundItem addItem(std::int64_t location, const std::string& what) {
    return as(anna).ok(api::lostFound::create{
        location, makeDateTime(2026, 12, 14, 10, 30), "Piet", what, {}, {}, {}});
  }

  // Gives the summaries in the order of the reply, so a comparison also checks that order. It
  // expects anna behind each entry on the way, so use it only for records that nobody else has
  // changed; the box life test reads the log itself for that reason.
  std::vector<std::string> history(std::int64_t location, const char* type, std::int64_t id) {
    std::vector<std::string> out;
    for (const ChangeLogEntry& entry : as(anna).ok(api::changeLog::forEntity{location, type, id})) {
      EXPECT_EQ(entry.userName, annaName);
      EXPECT_EQ(entry.locationId, location);
      out.push_back(entry.summary);
    }
    return out;
  }

  // The last three are sign-in tokens to pass to as(). The first is anna's name as the log shows
  // it, not a token.
  std::string annaName, dozen, zaalzet, voorwerpen;
  DateTime today;
};

// Keeps the order of the list, so comparing the result checks the sorting as well as the contents.
std::vector<std::string> mNumbers(const std::vector<BoxAgendaEntryOverview>& list) {
  std::vector<std::string> out;
  for (const auto& overview : list) out.push_back(overview.entry.mNumber);
  return out;
}

std::vector<std::string> codesOf(const BoxAgendaEntryOverview& overview) {
  std::vector<std::string> out;
  for (const BoxBarcode& barcode : overview.barcodes) out.push_back(barcode.code);
  return out;
}

// One entry goes through eight changing calls by two people, and the log at the end must show six
// of them. The two calls that alter nothing, a repeated save and a repeated placing, must be
// missing there.
TEST_P(BoxesAndFound, ABoxEntryLivesThroughEditMovePlacingAndDeleteWithItsHistory) {
  // Each value is sent untidy. The time of 9 hours must fall away, the texts are trimmed, and of
  // the four codes " A1 " and "A1" become one and the blank one drops out, which leaves A1 and B2.
  const auto created = as(dozen).ok(api::boxAgenda::create{
      utrecht, today + days(2) + 9h, " M100 ", " Acme ", 2, {" A1 ", "A1", "  ", "B2"}});
  const std::int64_t id = *created.entry.id;
  EXPECT_EQ(created.entry.date, today + days(2));  // a calendar day
  EXPECT_EQ(created.entry.mNumber, "M100");
  EXPECT_EQ(created.entry.organizationName, "Acme");
  EXPECT_FALSE(created.entry.placed);
  EXPECT_EQ(codesOf(created), (std::vector<std::string>{"A1", "B2"}));
  for (const BoxBarcode& barcode : created.barcodes) EXPECT_EQ(barcode.boxAgendaEntryId, id);

  // A move sends only the date; the rest stays.
  const auto moved = as(dozen).ok(api::boxAgenda::update{id, today + days(3), {}, {}, {}});
  EXPECT_EQ(moved.entry.date, today + days(3));
  EXPECT_EQ(moved.entry.mNumber, "M100");
  EXPECT_EQ(moved.entry.boxCount, 2);
  EXPECT_EQ(codesOf(moved), codesOf(created));

  // One call changes three fields, which must give one log entry with three parts rather than
  // three entries. The date is sent again because an update carries it each time, and as it is
  // unchanged it is not mentioned.
  const auto edited =
      as(dozen).ok(api::boxAgenda::update{id, today + days(3), "M101", "Acme BV", 3});
  EXPECT_EQ(edited.entry.mNumber, "M101");
  EXPECT_EQ(edited.entry.organizationName, "Acme BV");
  EXPECT_EQ(edited.entry.boxCount, 3);
  // Saving without a change leaves no trace.
  as(dozen).ok(api::boxAgenda::update{id, today + days(3), "M101", "Acme BV", 3});

  // The second call finds the entry already placed. It must succeed with the same answer, yet add
  // nothing to the history.
  EXPECT_TRUE(as(zaalzet).ok(api::boxAgenda::setPlaced{id, true}).placed);
  EXPECT_TRUE(as(zaalzet).ok(api::boxAgenda::setPlaced{id, true}).placed);
  // Looks the entry up through another call and as another person, so the mark is seen to be
  // stored and not just echoed in the reply.
  EXPECT_TRUE(as(anna).ok(api::boxAgenda::findByBarcode{utrecht, "B2"})->entry.placed);
  EXPECT_FALSE(as(zaalzet).ok(api::boxAgenda::setPlaced{id, false}).placed);

  as(dozen).ok(api::boxAgenda::delete_{id});
  // The codes must go with their entry: A1 was on it until the delete.
  EXPECT_FALSE(as(anna).ok(api::boxAgenda::findByBarcode{utrecht, "A1"}));
  EXPECT_TRUE(as(anna).ok(api::boxAgenda::search{utrecht, {}, {}, {}}).empty());

  // Writes a day the way the log does, such as 14-12-2026: two digits for day and month, then the
  // year. A year_month_day is built from whole days, hence the floor. The ten characters and the
  // closing zero fit in the 16.
  const auto day = [&](int offset) {
    const std::chrono::year_month_day date{std::chrono::floor<days>(today + days(offset))};
    char text[16];
    std::snprintf(text, sizeof text, "%02u-%02u-%d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return std::string(text);
  };
  std::vector<std::string> entries;
  // The entry itself is gone by now. Its history is still found by location, kind and id.
  for (const ChangeLogEntry& entry :
       as(anna).ok(api::changeLog::forEntity{utrecht, "box_agenda_entry", id})) {
    EXPECT_EQ(entry.entityType, "box_agenda_entry");
    EXPECT_EQ(entry.entityId, id);
    entries.push_back(entry.userName + ": " + entry.summary);
  }
  // Newest first. The deletion describes the entry as it was last, M101 with 3 boxes on day 3, and
  // the creation as it was first, M100 with 2 boxes on day 2. The move names only the date,
  // because nothing else was sent.
  EXPECT_EQ(
      entries,
      (std::vector<std::string>{
          "dozen dozen@example.com: Verwijderd: M101 · Acme BV, 3 dozen, " + day(3),
          "zaalzet zaalzet@example.com: Niet meer gezet",
          "zaalzet zaalzet@example.com: Gemarkeerd als gezet",
          "dozen dozen@example.com: M-nummer gewijzigd van M100 naar M101; Organisatie "
          "gewijzigd van Acme naar Acme BV; Aantal dozen gewijzigd van 2 naar 3",
          "dozen dozen@example.com: Datum gewijzigd van " + day(2) + " naar " + day(3),
          "dozen dozen@example.com: Aangemaakt: M100 · Acme, 2 dozen, " + day(2) + ", 2 barcodes",
      }));
}

TEST_P(BoxesAndFound, SearchKeepsToTheLocationAndItsInclusiveDaysByDateThenMNumber) {
  // These are 14, 15 and 16 December 2026. Search takes its range from the caller, so fixed days
  // do here, unlike in the tests about what is current.
  const DateTime d1 = makeDateTime(2026, 12, 14), d2 = d1 + days(1), d3 = d1 + days(2);
  // Added in an order that matches neither the dates nor the numbers. M0 has the lowest number but
  // the latest day, so it comes last only if the date is compared first; M2 goes in before M1 on
  // the same day to test the second key.
  addBox(utrecht, d2, "M2");
  addBox(utrecht, d3, "M0");
  addBox(utrecht, d1, "M9");
  addBox(utrecht, d2, "M1", {"X-7"});
  // Falls on a day inside several of the ranges, so it would turn up if the location were not
  // applied.
  addBox(zeist, d2, "Z1");

  struct Case {
    const char* what;
    // An empty bound leaves that side of the range open.
    std::optional<DateTime> from, to;
    // Matched against barcodes and M-numbers, without regard to case and after trimming. In an SQL
    // LIKE pattern an underscore stands for any one character, so an unescaped "M_" would match
    // M9, M1, M2 and M0; the expected answer is none. A blank query counts as no query.
    std::optional<std::string> query;
    std::vector<std::string> expected;
  };
  // Bounds work by calendar day. From 15 December 13:00 to 15 December 01:00 looks reversed, but
  // both cut down to the 15th and give that whole day. From the 16th to the 14th stays reversed
  // after the cut and gives an empty list, not an error.
  const Case cases[] = {
      {"everything", {}, {}, {}, {"M9", "M1", "M2", "M0"}},
      {"both bounds inclusive", d2, d3, {}, {"M1", "M2", "M0"}},
      {"one day, bounds with a time", d2 + 13h, d2 + 1h, {}, {"M1", "M2"}},
      {"from only", d3, {}, {}, {"M0"}},
      {"to only", {}, d1, {}, {"M9"}},
      {"an empty range", d3, d1, {}, {}},
      {"query on a barcode, any case", {}, {}, "x-7", {"M1"}},
      {"query on the M-number", {}, {}, " m9 ", {"M9"}},
      {"query that matches nothing literally", {}, {}, "M_", {}},
      {"blank query", {}, {}, "  ", {"M9", "M1", "M2", "M0"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mNumbers(as(anna).ok(api::boxAgenda::search{utrecht, c.from, c.to, c.query})),
              c.expected)
        << c.what;
  }
}

TEST_P(BoxesAndFound, ForLocationListsTodayAndLaterWithBarcodes) {
  // Yesterday and today sit on either side of the limit. The later entry is added before today's,
  // so the expected order comes from the date and not from the order of adding.
  addBox(utrecht, today - days(1), "Gisteren");
  addBox(utrecht, today + days(5), "Later", {"L1"});
  addBox(utrecht, today, "Vandaag");
  addBox(zeist, today, "Zeist");
  const auto list = as(zaalzet).ok(api::boxAgenda::forLocation{utrecht});
  EXPECT_EQ(mNumbers(list), (std::vector<std::string>{"Vandaag", "Later"}));
  // Stops the test here when the list is short, because the next line reads its second element.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(codesOf(list[1]), std::vector<std::string>{"L1"});
}

TEST_P(BoxesAndFound, ABarcodeFindsItsEntryByTheExactTrimmedCode) {
  addBox(utrecht, today, "M1", {"Code-1"});
  addBox(zeist, today, "Z1", {"Zeist-1"});
  // An old delivery with the same code gives way to the current one.
  addBox(utrecht, today - days(30), "Oud", {"Code-2"});
  // Both entries may hold Code-2 because the other one is 30 days old. The lookup must then choose
  // the one for tomorrow.
  addBox(utrecht, today + days(1), "Nieuw", {"Code-2"});

  struct Case {
    const char* code;
    std::optional<std::string> found;
  };
  // Only white space at the ends is forgiven, a tab included. Another case, a part of the code, a
  // code of the other location and an empty code each find nothing. This is stricter than search,
  // which ignores case.
  const Case cases[] = {
      {"Code-1", "M1"}, {"  Code-1\t", "M1"}, {"code-1", {}}, {"Code", {}}, {"Zeist-1", {}},
      {"", {}},         {"Code-2", "Nieuw"},
  };
  for (const Case& c : cases) {
    const auto found = as(dozen).ok(api::boxAgenda::findByBarcode{utrecht, c.code});
    // Reduces the found entry to its M-number, so that found and not found both compare as an
    // optional string.
    EXPECT_EQ(found ? std::optional(found->entry.mNumber) : std::nullopt, c.found) << c.code;
  }
  // JSON null, not an error.
  const Reply none = as(dozen).call(api::boxAgenda::findByBarcode{utrecht, "nope"});
  EXPECT_EQ(none.status, 200u);
  EXPECT_EQ(none.body, "null");
}

TEST_P(BoxesAndFound, BoxEntriesAreRefusedWhenIncompleteOrTheirCodeIsOnAnotherCurrentEntry) {
  // An entry for today still counts as current, so its code DUP is taken. The one of two days ago
  // no longer holds on to OLD.
  const std::int64_t current = *addBox(utrecht, today, "M1", {"DUP"}).entry.id;
  const std::int64_t past = *addBox(utrecht, today - days(2), "Oud", {"OLD"}).entry.id;
  addBox(zeist, today, "Z1", {"ZEIST"});

  struct Case {
    const char* what;
    Reply reply;
    const char* message;
  };
  // The calls run while this table is being filled, from top to bottom, so a row sees what the
  // rows above it did. The loop below only judges the replies.
  const Case cases[] = {
      {"a code of a current entry",
       as(dozen).call(
           api::boxAgenda::create{utrecht, today + days(1), "M2", "Acme", 1, {"NEW", " DUP "}}),
       "Barcode \"DUP\" is al in gebruik bij M-nummer M1."},
      {"moving an old entry onto a code in use",
       [&] {
         // Allowed, because OLD is so far only on a past entry. The clash arises with the next
         // call, which moves that past entry to tomorrow and would put the code on two current
         // entries. So a move must check the codes too, even though it sends none.
         addBox(utrecht, today + days(3), "M3", {"OLD"});
         return as(dozen).call(api::boxAgenda::update{past, today + days(1), {}, {}, {}});
       }(),
       "Barcode \"OLD\" is al in gebruik bij M-nummer M3."},
      {"no boxes", as(dozen).call(api::boxAgenda::create{utrecht, today, "M2", "Acme", 0, {}}),
       "Het aantal dozen moet minstens 1 zijn."},
      {"an edit to no boxes", as(dozen).call(api::boxAgenda::update{current, today, {}, {}, 0}),
       "Het aantal dozen moet minstens 1 zijn."},
      {"a blank M-number",
       as(dozen).call(api::boxAgenda::create{utrecht, today, " ", "Acme", 1, {}}),
       "Vul een M-nummer in."},
      {"an edit to a blank organisation",
       as(dozen).call(api::boxAgenda::update{current, today, {}, "", {}}),
       "Vul een organisatie in."},
      {"a missing entry, for the superadmin", as(anna).call(api::boxAgenda::delete_{987654}),
       "Doos niet gevonden."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.reply.status, 400u) << c.what << ": " << c.reply.body;
    EXPECT_EQ(c.reply.message(), c.message) << c.what;
  }
  // Nothing of a refused call stays.
  EXPECT_EQ(mNumbers(as(anna).ok(api::boxAgenda::search{utrecht, {}, {}, {}})),
            (std::vector<std::string>{"Oud", "M1", "M3"}));
  // By date the list is Oud, M1, M3, so index 1 is M1, the entry that the refused edits tried to
  // give 0 boxes and a blank organisation.
  EXPECT_EQ(as(anna).ok(api::boxAgenda::search{utrecht, {}, {}, {}})[1].entry.boxCount, 2);

  // A code of a past delivery, or of another location, may be used again.
  as(dozen).ok(api::boxAgenda::create{utrecht, today, "M4", "Acme", 1, {"ZEIST"}});
  // DUP is still on M1 for today, but this entry is dated yesterday. The rule binds only when both
  // entries are current.
  as(dozen).ok(api::boxAgenda::create{utrecht, today - days(1), "M5", "Acme", 1, {"DUP"}});
  // The refused move must leave no line in the log either.
  EXPECT_EQ(history(utrecht, "box_agenda_entry", past).size(), 1u);  // only its creation
}

TEST_P(BoxesAndFound, RecordsOfAnotherLocationOrWithoutTheKeyAreRefused) {
  // A box and an item at each location, so that a refusal can be pinned on the location in some
  // rows and on the missing key in others.
  const std::int64_t box = *addBox(zeist, today, "Z1").entry.id;
  const std::int64_t item = *addItem(zeist, "Sjaal").id;
  const std::int64_t own = *addBox(utrecht, today, "U1").entry.id;
  const std::int64_t ownItem = *addItem(utrecht, "Tas").id;
  // With a key at one location, a missing record gets the same 403 as a record elsewhere, so the
  // reply does not tell which ids exist. The superadmin gets a 400 with "Doos niet gevonden."
  // instead, as the test above shows.
  constexpr std::int64_t missing = 987654;

  struct Case {
    const char* what;
    Reply reply;
    unsigned status;
  };
  // Rows run in order against the same records. The refused deletion of the own box must really
  // leave it, because the row that places it comes later and expects 200. The room key of zaalzet
  // covers placing but not editing, and reading boxes takes any key at the location.
  const Case cases[] = {
      {"edit a box elsewhere", as(dozen).call(api::boxAgenda::update{box, today, {}, {}, 5}), 403},
      {"place a box elsewhere", as(dozen).call(api::boxAgenda::setPlaced{box, true}), 403},
      {"delete a box elsewhere", as(dozen).call(api::boxAgenda::delete_{box}), 403},
      {"delete a missing box", as(dozen).call(api::boxAgenda::delete_{missing}), 403},
      {"list boxes elsewhere", as(dozen).call(api::boxAgenda::search{zeist, {}, {}, {}}), 403},
      {"history elsewhere",
       as(dozen).call(api::changeLog::forEntity{zeist, "box_agenda_entry", box}), 403},
      {"claim an item elsewhere", as(voorwerpen).call(api::lostFound::claim{item, "Jan", {}, {}}),
       403},
      {"pick up a missing item", as(voorwerpen).call(api::lostFound::pickup{missing, "Piet"}), 403},
      {"items elsewhere", as(voorwerpen).call(api::lostFound::forLocation{zeist, true}), 403},
      {"boxes without the key", as(voorwerpen).call(api::boxAgenda::delete_{own}), 403},
      {"items without the key", as(dozen).call(api::lostFound::claim{ownItem, "Jan", {}, {}}), 403},
      {"placing with the room key", as(zaalzet).call(api::boxAgenda::setPlaced{own, true}), 200},
      {"editing with the room key only",
       as(zaalzet).call(api::boxAgenda::update{own, today, {}, {}, 5}), 403},
      {"reading with any key", as(voorwerpen).call(api::boxAgenda::forLocation{utrecht}), 200},
  };
  for (const Case& c : cases) EXPECT_EQ(c.reply.status, c.status) << c.what << ": " << c.reply.body;

  // The refused edit asked for 5 boxes and a refused call tried to delete the entry, so finding it
  // with its 2 boxes rules out both.
  EXPECT_EQ(as(anna).ok(api::boxAgenda::search{zeist, {}, {}, {}}).front().entry.boxCount, 2);
  EXPECT_EQ(as(anna).ok(api::lostFound::forLocation{zeist, true}).front().status,
            LostFoundStatus::open);
}

TEST_P(BoxesAndFound, AFoundItemIsClaimedOnceAndPickedUpOnce) {
  // A second of slack here and in the upper bound below, so that a moment kept in whole seconds
  // still falls between the two.
  const DateTime before = venueNow() - 1s;
  // Names and texts are trimmed. Notes of only spaces must be stored as absent, just like the
  // M-number that is not sent.
  const LostFoundItem item = as(voorwerpen)
                                 .ok(api::lostFound::create{utrecht,
                                                            makeDateTime(2026, 12, 14, 10, 30),
                                                            " Piet ",
                                                            " Zwarte paraplu ",
                                                            " Zaal 3 ",
                                                            "  ",
                                                            {}});
  const std::int64_t id = *item.id;
  EXPECT_EQ(item.status, LostFoundStatus::open);
  EXPECT_EQ(item.date, makeDateTime(2026, 12, 14, 10, 30));  // the moment, kept as sent
  EXPECT_EQ(item.employeeName, "Piet");
  EXPECT_EQ(item.itemDescription, "Zwarte paraplu");
  EXPECT_EQ(item.zaal, "Zaal 3");
  EXPECT_FALSE(item.notes);
  EXPECT_FALSE(item.mNumber);

  const LostFoundItem claimed =
      as(voorwerpen).ok(api::lostFound::claim{id, " Jan ", "06-12345678", "komt vrijdag"});
  EXPECT_EQ(claimed.status, LostFoundStatus::claimed);
  EXPECT_EQ(claimed.claimedByName, "Jan");
  EXPECT_EQ(claimed.claimedByContact, "06-12345678");
  EXPECT_EQ(claimed.pickupNote, "komt vrijdag");
  ASSERT_TRUE(claimed.claimedAt);
  EXPECT_GE(*claimed.claimedAt, before);
  EXPECT_LE(*claimed.claimedAt, venueNow() + 1s);
  EXPECT_FALSE(claimed.pickedUpAt);

  // The first claim wins. That Kees did not replace Jan shows further down, where the picked-up
  // item still names Jan.
  const Reply twice = as(voorwerpen).call(api::lostFound::claim{id, "Kees", {}, {}});
  EXPECT_EQ(twice.status, 400u);
  EXPECT_EQ(twice.message(), "Dit voorwerp is al geclaimd.");

  const LostFoundItem picked = as(voorwerpen).ok(api::lostFound::pickup{id, " Sanne "});
  EXPECT_EQ(picked.status, LostFoundStatus::pickedUp);
  EXPECT_EQ(picked.pickedUpByEmployeeName, "Sanne");
  EXPECT_EQ(picked.claimedByName, "Jan");  // the claim stays on record
  ASSERT_TRUE(picked.pickedUpAt);
  EXPECT_GE(*picked.pickedUpAt, *claimed.claimedAt);

  // A found item of which nothing changes any more once handed over.
  const std::int64_t direct = *addItem(utrecht, "Sleutelbos").id;
  // A pick-up needs no claim before it: this item goes straight from open to picked up.
  EXPECT_EQ(as(voorwerpen).ok(api::lostFound::pickup{direct, "Sanne"}).status,
            LostFoundStatus::pickedUp);
  struct Case {
    const char* what;
    Reply reply;
    const char* message;
  };
  // Each refusal names its own reason, and the order of checks matters: a picked-up item that was
  // never claimed answers that it was picked up, not that it was claimed. The last row edits an
  // item that has been handed over and must fail on the empty description, as such edits are
  // otherwise allowed.
  const Case cases[] = {
      {"pick up again", as(voorwerpen).call(api::lostFound::pickup{id, "Piet"}),
       "Dit voorwerp is al opgehaald."},
      {"claim after the pick-up", as(voorwerpen).call(api::lostFound::claim{direct, "Jan", {}, {}}),
       "Dit voorwerp is al opgehaald."},
      {"claim without a name",
       as(voorwerpen).call(api::lostFound::claim{*addItem(utrecht, "Jas").id, " ", {}, {}}),
       "Vul de naam in van wie het voorwerp claimt."},
      {"pick up without a name",
       as(voorwerpen).call(api::lostFound::pickup{*addItem(utrecht, "Pet").id, ""}),
       "Vul de naam in van de medewerker."},
      {"register without a finder",
       as(voorwerpen).call(api::lostFound::create{utrecht, today, " ", "Jas", {}, {}, {}}),
       "Vul in wie het voorwerp heeft gevonden."},
      {"edit to no description",
       as(voorwerpen).call(api::lostFound::update{id, today, {}, "Piet", "", {}, {}}),
       "Vul in wat er gevonden is."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.reply.status, 400u) << c.what << ": " << c.reply.body;
    EXPECT_EQ(c.reply.message(), c.message) << c.what;
  }
  EXPECT_EQ(as(anna).ok(api::lostFound::forLocation{utrecht, true}).back().pickedUpByEmployeeName,
            "Sanne");
}

// Records made whole, as the demonstration data makes them, keep their claim and pick-up.
TEST_P(BoxesAndFound, AFoundItemIsStoredWithEveryFieldItIsGiven) {
  const DateTime found = makeDateTime(2026, 12, 14, 10, 30);
  // Goes straight to the store, because the create call has no fields for a status, a claim or a
  // pick-up.
  const LostFoundItem claimed{.locationId = utrecht,
                              .date = found,
                              .zaal = "Zaal 2",
                              .employeeName = "Zaalzet",
                              .itemDescription = "Laptoplader",
                              .notes = "Onder de tafel",
                              .mNumber = "M-4",
                              .status = LostFoundStatus::claimed,
                              .claimedByName = "J. de Vries",
                              .claimedByContact = "06-12345678",
                              .claimedAt = found + 2h,
                              .pickupNote = "Komt vrijdag"};
  // Keeps the claim of the copied record and adds a pick-up 26 hours after the find, so 24 hours
  // after the claim. One record then carries both sets of fields.
  LostFoundItem pickedUp = claimed;
  pickedUp.itemDescription = "Sjaal";
  pickedUp.status = LostFoundStatus::pickedUp;
  pickedUp.pickedUpByEmployeeName = "Sanne";
  pickedUp.pickedUpAt = found + 26h;
  const LostFoundItem bare{
      .locationId = utrecht, .date = found, .employeeName = "Piet", .itemDescription = "Paraplu"};
  // A copy per round, because the id is filled in below.
  for (LostFoundItem item : {claimed, pickedUp, bare}) {
    SCOPED_TRACE(item.itemDescription);
    // The new id goes into the expected record as well, since the stored one carries it and the
    // texts would differ otherwise.
    item.id = database().transaction(
        [&](db::Transaction& tx) { return store::LostFound(tx).create(item); });
    const auto stored =
        database().read([&](db::Transaction& tx) { return store::LostFound(tx).find(*item.id); });
    ASSERT_TRUE(stored);
    // Comparing the encoded text covers each field that is encoded, so one added later is checked
    // without a change here.
    EXPECT_EQ(encodeToString(*stored), encodeToString(item));
  }
}

TEST_P(BoxesAndFound, FoundItemsListNewestFirstAndPickedUpOnlyOnRequest) {
  // Only the day varies, so it alone decides the order of the list.
  const auto at = [&](unsigned day, const char* what) {
    return *as(anna)
                .ok(api::lostFound::create{
                    utrecht, makeDateTime(2026, 12, day, 9), "Piet", what, {}, {}, {}})
                .id;
  };
  // Added as 10, 12, 11 and 13 December, so neither the order of adding nor its reverse gives the
  // expected 13, 12, 11, 10.
  at(10, "Oud");
  const std::int64_t gone = at(12, "Opgehaald");
  const std::int64_t claimed = at(11, "Geclaimd");
  at(13, "Nieuw");
  addItem(zeist, "Elders");
  as(anna).ok(api::lostFound::pickup{gone, "Sanne"});
  as(anna).ok(api::lostFound::claim{claimed, "Jan", {}, {}});

  // A claimed item is not resolved yet: it shows in both lists, and only the picked-up one depends
  // on the flag.
  const auto descriptions = [&](bool includeResolved) {
    std::vector<std::string> out;
    for (const LostFoundItem& item :
         as(voorwerpen).ok(api::lostFound::forLocation{utrecht, includeResolved})) {
      out.push_back(item.itemDescription);
    }
    return out;
  };
  EXPECT_EQ(descriptions(false), (std::vector<std::string>{"Nieuw", "Geclaimd", "Oud"}));
  EXPECT_EQ(descriptions(true),
            (std::vector<std::string>{"Nieuw", "Opgehaald", "Geclaimd", "Oud"}));
}

TEST_P(BoxesAndFound, EveryChangeOfAFoundItemIsLoggedNewestFirst) {
  const std::int64_t id = *addItem(utrecht, "Paraplu").id;
  // Saving the dialog unchanged logs nothing.
  as(anna).ok(api::lostFound::update{
      id, makeDateTime(2026, 12, 14, 10, 30), {}, "Piet", "Paraplu", {}, {}});
  // Changes four fields in one go. The notes of one space equal the missing notes, and Piet stays
  // the finder, so neither may appear in the log.
  const LostFoundItem edited = as(anna).ok(api::lostFound::update{
      id, makeDateTime(2026, 12, 15), "Zaal 2", "Piet", "Zwarte paraplu", " ", "M42"});
  EXPECT_EQ(edited.date, makeDateTime(2026, 12, 15));
  EXPECT_EQ(edited.zaal, "Zaal 2");
  EXPECT_FALSE(edited.notes);
  as(anna).ok(api::lostFound::claim{id, "Jan", {}, "laat opsturen"});
  as(anna).ok(api::lostFound::pickup{id, "Sanne"});
  // An edit after the hand-over is still allowed and keeps the status.
  EXPECT_EQ(as(anna)
                .ok(api::lostFound::update{id, makeDateTime(2026, 12, 15), "Zaal 2", "Piet",
                                           "Zwarte paraplu", "Met naam", "M42"})
                .status,
            LostFoundStatus::pickedUp);

  // Six calls, five entries, as the unchanged save is missing. A dash stands for an absent value.
  // The old date shows its time, 10:30, while the new one is at midnight and shows the day alone.
  // The claim came without contact details, so its line has just the name and the note.
  EXPECT_EQ(history(utrecht, "lost_found_item", id),
            (std::vector<std::string>{
                "Bijzonderheden gewijzigd van — naar Met naam",
                "Opgehaald, overhandigd door Sanne",
                "Geclaimd door Jan; ophalen: laat opsturen",
                "Datum gewijzigd van 14-12-2026 10:30 naar 15-12-2026; Voorwerp gewijzigd van "
                "Paraplu naar Zwarte paraplu; Zaal gewijzigd van — naar Zaal 2; M-nummer gewijzigd "
                "van — naar M42",
                "Geregistreerd: Paraplu, gevonden door Piet",
            }));
  // Another kind, or the same id at another location, is another record.
  EXPECT_TRUE(history(utrecht, "box_agenda_entry", id).empty());
  EXPECT_TRUE(history(zeist, "lost_found_item", id).empty());
}

TEST_P(BoxesAndFound, EveryKindOfChangeTellsTheLocationsLiveScreens) {
  // Must exist before the first change, so that it can receive all the events that follow.
  LocationEvents events(database());
  const std::int64_t box = *addBox(utrecht, today, "M1").entry.id;
  as(anna).ok(api::boxAgenda::update{box, today + days(1), {}, {}, {}});
  as(anna).ok(api::boxAgenda::update{box, today + days(1), {}, {}, 4});
  as(anna).ok(api::boxAgenda::setPlaced{box, true});
  as(anna).ok(api::boxAgenda::delete_{box});
  const std::int64_t item = *addItem(utrecht, "Jas").id;
  // A real change on whatever day the test runs: today has no time of day, while addItem set
  // 10:30.
  as(anna).ok(api::lostFound::update{item, today, {}, "Piet", "Jas", {}, {}});
  as(anna).ok(api::lostFound::claim{item, "Jan", {}, {}});
  as(anna).ok(api::lostFound::pickup{item, "Sanne"});
  // Five calls on the box and four on the item. A change added above must be counted here.
  constexpr int changes = 9;
  // Reads and refusals send nothing.
  as(anna).ok(api::boxAgenda::search{utrecht, {}, {}, {}});
  // Uses call and not ok, because this one and the next are meant to be refused: the item is
  // already picked up, and a box entry needs at least one box.
  as(anna).call(api::lostFound::pickup{item, "Sanne"});
  as(anna).call(api::boxAgenda::create{utrecht, today, "M2", "Acme", 0, {}});
  addBox(zeist, today, "Z1");  // the marker that all before it arrived

  std::vector<std::string> expected(changes, std::to_string(utrecht));
  expected.push_back(std::to_string(zeist));
  // Expects nine times Utrecht and then Zeist. An event sent by the reads or refusals would stand
  // as an extra Utrecht before the marker, and a change that sent none would leave one short, so
  // no waiting time is needed to prove silence.
  EXPECT_EQ(events.until(zeist), expected);
}

// A TEST_P suite runs only once it is instantiated with its parameters, so this line has to stay
// for the tests above to run. A new TEST_P on the same fixture is covered by it.
DZR_ON_EVERY_ENGINE(BoxesAndFound);

}  // namespace
}  // namespace dzr::server::testing
