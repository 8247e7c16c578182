// What a call may carry: texts within their limits and of allowed characters, lists within
// theirs, large bodies only from importers, and a write that keeps conflicting answered as busy.
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "dzr/server/calls/limits.hpp"
#include "dzr/server/calls/refusals.hpp"
#include "support/call_fixture.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;

// `count` characters of two bytes each: limits count characters, not bytes.
std::string chars(std::size_t count) {
  // Each round adds one character made of two bytes, so chars(3) is 3 characters in 6 bytes. A
  // limit that counted bytes would refuse such a text at half its length, and the checks at
  // exactly the limit would fail.
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += "\xC3\xA9";  // é
  return out;
}

class Limits : public TwoLocationsFixture {
 protected:
  // The table name is pasted into the SQL text because a name cannot be bound as a parameter, so
  // pass table names written in the tests here and nothing from outside.
  std::int64_t rows(const std::string& table) {
    return database().read(
        [&](db::Transaction& tx) { return tx.queryOne("SELECT COUNT(*) FROM " + table).int64(0); });
  }

  // A field of each kind, and how a text is stored in it.
  struct Field {
    const char* name;  // as the refusal names it
    // The largest number of characters still accepted: a text of this length is stored, one
    // character more is refused.
    std::size_t most;
    // The table whose row count grows by one with an accepted call. For a barcode this is the
    // entry's table, because the entry is what one call creates.
    const char* table;
    // Makes a whole call as Anna with the text in one argument and valid values in the others, so
    // a refusal can be put down to the text. The reply comes back as it is, refused or not.
    std::function<Reply(const std::string& text)> store;
  };

  // The functions in the list capture the fixture itself, so the list must not be kept beyond the
  // test that asked for it.
  std::vector<Field> fieldOfEachKind() {
    return {
        {"Naam", limits::kNameChars, "location",
         [this](const std::string& text) { return as(anna).call(api::location::create{text}); }},
        {"Voorwerp", limits::kTextChars, "lost_found_item",
         [this](const std::string& text) {
           return as(anna).call(
               api::lostFound::create{utrecht, venueNow(), "Anna", text, {}, {}, {}});
         }},
        {"Vaste materialen", limits::kTextChars, "organization",
         [this](const std::string& text) {
           // Every call takes a number of its own, D-1 and then D-2, so the text at the limit and
           // the one beyond it do not compete for the same number.
           return as(anna).call(
               api::organization::create{"D-" + std::to_string(++debtors), "Acme", text});
         }},
        {"Barcode", limits::kBarcodeChars, "box_agenda_entry",
         [this](const std::string& text) {
           return as(anna).call(
               api::boxAgenda::create{utrecht, venueToday(), "M-1", "Acme", 1, {text}});
         }},
        {"Webadres", limits::kUrlChars, "quick_link",
         [this](const std::string& text) {
           const std::string prefix = "https://example.com/";
           // The prefix takes the place of the first 20 characters, so the length stays what the
           // caller asked for: 100 letters become 20 of prefix and 80 letters. A text shorter than
           // the prefix goes in unchanged, since substr throws when it starts past the end.
           const std::string url =
               text.size() < prefix.size() ? text : prefix + text.substr(prefix.size());
           return as(anna).call(api::quickLink::createPersonal{"Link", url, {}});
         }},
    };
  }

  // Raised before each use, so the first number is 1. GoogleTest builds a new fixture for every
  // test, so the count starts again each time.
  int debtors = 0;
};

// Takes every field over the same two steps: a text of exactly the limit must add one row, and a
// text one character longer must be refused under the field's name and add none.
TEST_P(Limits, EachKindOfTextIsStoredUpToItsLimitAndRefusedByNameBeyondIt) {
  for (const Field& field : fieldOfEachKind()) {
    // The web address must keep its scheme: plain letters, one byte each.
    const bool url = std::string(field.name) == "Webadres";
    // The web address needs one-byte letters because its store function cuts by bytes. With 100
    // two-byte characters, cutting 20 bytes would leave 90 characters, and the prefix would bring
    // the total to 110 instead of 100.
    const auto text = [&](std::size_t n) { return url ? std::string(n, 'a') : chars(n); };

    const std::int64_t before = rows(field.table);
    EXPECT_EQ(field.store(text(field.most)).status, 200u) << field.name;
    // Stops the test when the first text was not stored, because the check after the refusal
    // counts from this same number.
    ASSERT_EQ(rows(field.table), before + 1) << field.name;

    const Reply over = field.store(text(field.most + 1));
    EXPECT_EQ(over.status, 400u) << field.name;
    EXPECT_EQ(over.message(), refusal::tooLong(field.name, field.most));
    EXPECT_EQ(rows(field.table), before + 1) << field.name << ": nothing more is stored";
  }
}

// Sends each text twice, as a location's name and as an organization's note, because the two
// follow different rules for line breaks. Accepted texts must come back exactly as sent, with
// nothing trimmed or replaced.
TEST_P(Limits, ControlCharactersAreRefusedAndLineBreaksPassOnlyWhereTextHasLines) {
  struct Case {
    const char* what;
    std::string text;
    bool oneLine;    // allowed in a name
    // No text in the table is allowed in a name and refused here; the two kinds of line break are
    // where the columns differ.
    bool multiLine;  // allowed in a multi-line text
  };
  // Some literals are cut in two because a hex escape takes in every hex digit that follows:
  // "\x07b" would be the single character 0x7b, not a bell and a b. The text with the zero
  // character is given its length of 3, or it would end after the a.
  const Case cases[] = {
      {"a tab", "a\tb", true, true},
      {"a line break", "a\nb", false, true},
      {"a Windows line break", "a\r\nb", false, true},
      {"a zero character", std::string("a\0b", 3), false, false},
      {"a bell",
       "a\x07"
       "b",
       false, false},
      {"escape", "a\x1b[31mb", false, false},
      {"delete",
       "a\x7f"
       "b",
       false, false},
      {"a control of the second range",
       "a\xC2\x85"
       "b",
       false, false},
      {"letters of other scripts", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x89", true, true},
  };
  for (const Case& c : cases) {
    const Reply name = as(anna).call(api::location::create{c.text});
    const Reply note =
        as(anna).call(api::organization::create{"D-" + std::to_string(++debtors), "Acme", c.text});
    if (c.oneLine) {
      // Has to hold before the next line, which reads the body as a Location; a refusal's body is
      // not one.
      ASSERT_EQ(name.status, 200u) << c.what << ": " << name.body;
      EXPECT_EQ(name.as<Location>().name, c.text) << c.what;
    } else {
      EXPECT_EQ(name.status, 400u) << c.what;
      EXPECT_EQ(name.message(), refusal::forbiddenCharacter("Naam")) << c.what;
    }
    if (c.multiLine) {
      ASSERT_EQ(note.status, 200u) << c.what << ": " << note.body;
      EXPECT_EQ(note.as<Organization>().standingMaterialsNote, c.text) << c.what;
    } else {
      EXPECT_EQ(note.status, 400u) << c.what;
      EXPECT_EQ(note.message(), refusal::forbiddenCharacter("Vaste materialen")) << c.what;
    }
  }
  // Refused texts left nothing behind: Utrecht, Zeist and the two accepted names.
  EXPECT_EQ(rows("location"), 4);
}

// Sends the body as raw bytes through handle instead of using a typed call, so that the broken
// text arrives just as it is written here.
TEST_P(Limits, ArgumentsThatAreNotUtf8AreRefusedBeforeAnyMethodRuns) {
  const std::int64_t before = rows("location");
  // In order: a byte that UTF-8 never uses, a lead byte without its second byte, a slash encoded
  // in two bytes instead of one, an encoded surrogate, and the same surrogate as a JSON escape.
  // The last one is plain ASCII on the wire and goes wrong only once the escape is decoded.
  for (const std::string name : {"\xff", "a\xC3", "\xC0\xAF", "\xED\xA0\x80", "\\ud800"}) {
    const transport::CallResponse answer =
        service().handle({.endpoint = "location",
                          .method = "create",
                          .body = R"({"name":")" + name + R"("})",
                          .bearerToken = anna});
    EXPECT_EQ(answer.status, 400u) << name;
  }
  EXPECT_EQ(rows("location"), before);
}

TEST_P(Limits, ListsAreRefusedBeyondTheirLimitAndNeverReachTheDatabase) {
  // The same permission repeated up to the limit is accepted, so the limit counts the entries of
  // the list and not the different values in it. The role's id is used again below to fill lists
  // of ids.
  const std::int64_t role =
      *as(anna)
           .ok(api::role::create{"Veel", RoleScope::location, utrecht,
                                 std::vector<std::string>(limits::kIdsPerList, "receptie")})
           .id;
  struct Case {
    const char* what;
    // Filled while the table is being built, so all four calls have been made before the loop
    // checks the first of them.
    Reply reply;
    std::string refusal;
  };
  // Every entry is the id of an existing role, which leaves the length of the list as the reason
  // to refuse a link's roles.
  const std::vector<std::int64_t> tooManyIds(limits::kIdsPerList + 1, role);
  std::vector<std::int64_t> manyIds(40000);
  // Different ids from 1 to 40000, so this list is too long even when repeated ids are counted
  // once.
  for (std::size_t i = 0; i < manyIds.size(); ++i) manyIds[i] = static_cast<std::int64_t>(i + 1);
  const Case cases[] = {
      {"permissions",
       as(anna).call(
           api::role::create{"Te veel", RoleScope::location, utrecht,
                             std::vector<std::string>(limits::kIdsPerList + 1, "receptie")}),
       refusal::tooMany("rechten", limits::kIdsPerList)},
      {"roles of a link",
       as(anna).call(api::quickLink::create{tooManyIds, "Link", "https://example.com", {}}),
       refusal::tooMany("rollen", limits::kIdsPerList)},
      {"an order of forty thousand links", as(anna).call(api::quickLink::reorder{manyIds}),
       refusal::tooMany("links in de volgorde", limits::kIdsPerList)},
      {"an order of sections",
       as(anna).call(api::reportSectionDefinition::reorder{utrecht, tooManyIds}),
       refusal::tooMany("secties in de volgorde", limits::kIdsPerList)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.reply.status, 400u) << c.what << ": " << c.reply.body;
    // The message is read only from a refusal; the check above has already reported any other
    // status together with its body.
    if (c.reply.status == 400u) {
      EXPECT_EQ(c.reply.message(), c.refusal) << c.what;
    }
  }
  // One link may have its roles listed up to the limit, each once.
  EXPECT_EQ(as(anna)
                .call(api::quickLink::create{std::vector<std::int64_t>(limits::kIdsPerList, role),
                                             "Link",
                                             "https://example.com",
                                             {}})
                .status,
            200u);
}

TEST_P(Limits, AnEntryHoldsAtMostItsNumberOfBarcodes) {
  // The prefix keeps the two batches apart, A-0, A-1 and on against B-0, B-1 and on, so the second
  // call cannot be refused for repeating a barcode of the first.
  const auto codes = [](std::size_t count, const std::string& prefix) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
    return out;
  };
  const auto create = [&](std::vector<std::string> barcodes) {
    return as(anna).call(
        api::boxAgenda::create{utrecht, venueToday(), "M-1", "Acme", 1, std::move(barcodes)});
  };
  EXPECT_EQ(create(codes(limits::kBarcodesPerEntry, "A-")).status, 200u);
  const Reply over = create(codes(limits::kBarcodesPerEntry + 1, "B-"));
  EXPECT_EQ(over.status, 400u);
  EXPECT_EQ(over.message(), refusal::tooMany("barcodes", limits::kBarcodesPerEntry));
  // Counts the barcodes themselves: all of the first batch are there and none of the refused one,
  // not even those that would have fitted.
  EXPECT_EQ(rows("box_barcode"), static_cast<std::int64_t>(limits::kBarcodesPerEntry));
}

// Large bodies are read only for those who can use them; the others are answered from the
// call's head.
TEST_P(Limits, OnlyImportersMaySendLargeBodies) {
  const std::string bram = person("bram", "bram@example.com");
  const std::string carl = person("carl", "carl@example.com");
  const std::string dirk = person("dirk", "dirk@example.com");  // never signed in
  // Carl becomes a registered user without any role, while Dirk merely has a token. Both must be
  // refused, each for a different reason.
  signIn(carl);
  // The right is given at Zeist alone. Admission sees the endpoint and the method but no location,
  // so an import right at one location has to be enough here.
  const std::int64_t importZeist =
      *as(anna).ok(api::role::create{"Import", RoleScope::location, zeist, {"import"}}).id;
  as(anna).ok(api::userRoleAssignment::assign{signIn(bram), importZeist, zeist, {}, {}});

  // Asks for the decision on a call's head: there is no body among the arguments.
  const auto admit = [&](const std::string& token, const char* endpoint, const char* method) {
    return service().admit({endpoint, method, token, "127.0.0.1"});
  };
  struct Case {
    const char* who;
    std::string token;
    bool importer;
  };
  const Case cases[] = {
      {"the superadmin", anna, true},
      {"an importer at another location", bram, true},
      {"a user without the import right", carl, false},
      {"someone not registered", dirk, false},
  };
  for (const Case& c : cases) {
    const transport::Admission large = admit(c.token, "import", "importDraaiboek");
    if (c.importer) {
      EXPECT_FALSE(large.refusal) << c.who;
      EXPECT_EQ(large.maxBodyBytes, CallService::kImportBodyBytes) << c.who;
    } else {
      ASSERT_TRUE(large.refusal) << c.who;
      EXPECT_EQ(large.refusal->status, 403u) << c.who;
      // The refusal carries a ready-made body, so it is wrapped in a Reply to read the message out
      // of it and compare that with the one of a thrown Forbidden.
      EXPECT_EQ((Reply{403, large.refusal->body}.message()), Forbidden().what()) << c.who;
    }
    // Every other method keeps the small limit, for everyone.
    const transport::Admission small = admit(c.token, "location", "list");
    EXPECT_FALSE(small.refusal) << c.who;
    EXPECT_EQ(small.maxBodyBytes, 0u) << c.who;
  }
  // Being superadmin does not help with a method that does not exist: the answer is 404 and not
  // the large limit of the import endpoint.
  const transport::Admission unknown = admit(anna, "import", "importEverything");
  ASSERT_TRUE(unknown.refusal);
  EXPECT_EQ(unknown.refusal->status, 404u);
}

DZR_ON_EVERY_ENGINE(Limits);

// A write that still conflicts after its retries is answered as busy, not as a failure: here
// another connection holds SQLite's write lock for as long as the call tries.
TEST(Conflicts, AWriteStillConflictingAfterItsRetriesIsAnsweredBusy) {
  // The process id keeps test runs at the same time out of each other's folder; the removal below
  // clears what an earlier process with the same id may have left.
  const auto folder =
      std::filesystem::temp_directory_path() / ("dzr-conflict-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const std::string url = "sqlite:" + (folder / "test.db").string();
  db::Database holder = db::Database::open(url);
  db::migrate(holder, schemaMigrations());
  // A second connection to the same file, with a short wait and two attempts, so that the call
  // gives up quickly while the holder keeps its lock.
  db::Database database = db::Database::open(url, {.busyTimeout = 20ms, .maxAttempts = 2});
  CallService calls(
      database,
      [](std::string_view token) {
        // Stands in for the identity provider: the one known token is Anna's, and any other is
        // answered as not signed in.
        if (token != "anna") throw Unauthenticated("unknown test token");
        return SignedIn{"anna", "Anna", "anna@example.com", true};
      },
      Log{});
  registerAllMethods(calls, {});
  const auto call = [&](std::string endpoint, std::string method, std::string body) {
    return calls.handle({.endpoint = std::move(endpoint),
                         .method = std::move(method),
                         .body = std::move(body),
                         .bearerToken = "anna"});
  };
  // Signing in and becoming superadmin both come before the lock is taken, because they write too
  // and would run into it.
  ASSERT_EQ(call("auth", "loginWithZitadelToken", R"({"idToken":"anna"})").status, 200u);
  ASSERT_EQ(call("auth", "bootstrapSuperadmin", "{}").status, 200u);

  // The first promise tells the test that the transaction is open, the second tells the holding
  // thread to end it.
  std::promise<void> locked, done;
  std::thread holding([&] {
    // The callback writes nothing itself, so the conflict rests on the transaction holding the
    // write lock from its start.
    holder.transaction([&](db::Transaction&) {
      locked.set_value();
      done.get_future().wait();
    });
  });
  locked.get_future().wait();
  const transport::CallResponse busy = call("location", "create", R"({"name":"Utrecht"})");
  // Released before the join, which would otherwise wait forever. The checks come after the join,
  // so a failing one cannot leave the thread running.
  done.set_value();
  holding.join();

  EXPECT_EQ(busy.status, 503u);
  EXPECT_EQ((Reply{busy.status, busy.body}.message()), refusal::kBusy);
  // The same call goes through once the lock is gone, so the busy answer left neither a half-made
  // location nor a stuck connection behind.
  EXPECT_EQ(call("location", "create", R"({"name":"Utrecht"})").status, 200u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace dzr::server::testing
