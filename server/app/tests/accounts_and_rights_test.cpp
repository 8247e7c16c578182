// Who becomes whom, and who sees and changes what: the paths by which a person could get
// rights they were never given, each shown closed, on both engines.
#include <condition_variable>
#include <future>

#include "dzr/server/live/change_feed.hpp"
#include "dzr/server/live/clock_events.hpp"
#include "dzr/server/venue_clock.hpp"
#include "support/call_fixture.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;

DateTime day(int year, unsigned month, unsigned d) {
  return makeDateTime(year, month, d);
}

// Adds to the call fixture a probe that shows whether a second thread can write while a hook runs.
// Rights derives from this class too, so the token test and the identity provider test share the
// probe.
class Accounts : public CallFixture {
 protected:
  // Another thread must be able to write at once: nothing of the call holds the database's
  // write lock.
  void writeFromElsewhere() {
    // std::launch::async forces a real second thread; a deferred task would run inside get() on
    // this one. The update sets a name to itself, so it needs the write lock without changing any
    // data.
    auto other = std::async(std::launch::async, [&] {
      return database().transaction([&](db::Transaction& tx) {
        return tx.execute("UPDATE app_user SET name = name WHERE id = 0");
      });
    });
    // The wait is bounded, so a held write lock shows up as a failed expectation after three
    // seconds. get() then rethrows whatever the transaction threw, so a database error also fails
    // the test.
    EXPECT_EQ(other.wait_for(3s), std::future_status::ready);
    other.get();
  }
};

TEST_P(Accounts, TokensAreCheckedOutsideEveryTransaction) {
  const std::string anna = person("anna", "anna@example.com");
  int checks = 0;
  // The hook runs during token verification. If a transaction were open around that step, the
  // write from the other thread would have to wait, and the probe would report it.
  whileVerifying = [&] {
    ++checks;
    writeFromElsewhere();
  };
  EXPECT_EQ(as(anna).ok(api::auth::loginWithZitadelToken{anna}).zitadelSubjectId, "anna");
  EXPECT_EQ(checks, 2);  // the bearer token and the one in the arguments
}

TEST_P(Accounts, OnlyAVerifiedAddressLinksAnInvitationOrChangesTheStoredOne) {
  const std::string anna = superadmin();
  // The invitation exists before anyone signs in with this address. Its id is the reference for
  // the rest of the test: whoever ends up with the same id has taken over the invited record.
  const AppUser invited = as(anna).ok(api::appUser::invite{"Bram", "bram@example.com", {}});

  // Somebody claims Bram's address without the provider vouching for it.
  const std::string mallory = person("mallory", "bram@example.com", false);
  // An unverified address still lets the caller sign in, but as a separate user with an empty
  // email. Because the claimed address is not stored, a later invitation to it cannot find the
  // claimant.
  const AppUser claimed = as(mallory).ok(api::auth::loginWithZitadelToken{mallory});
  EXPECT_NE(claimed.id, invited.id);
  EXPECT_EQ(claimed.email, "");
  // Inviting the address again still answers the invitation, not the claimant.
  EXPECT_EQ(as(anna).ok(api::appUser::invite{"Bram", "BRAM@example.com", {}}).id, invited.id);

  const std::string bram = person("bram", "bram@example.com");
  // The verified sign-in keeps the invited id and attaches the subject to it, so the invited
  // record itself becomes Bram's account instead of a second one being made.
  const AppUser linked = as(bram).ok(api::auth::loginWithZitadelToken{bram});
  EXPECT_EQ(linked.id, invited.id);
  EXPECT_EQ(linked.zitadelSubjectId, "bram");
  // Now the address is Bram's verified one: an invitation answers him.
  EXPECT_EQ(as(anna).ok(api::appUser::invite{"B.", "bram@example.com", {}}).id, invited.id);

  // A later unverified claim does not change the stored address.
  person("bram", "elsewhere@example.com", false);
  // Calling person() again for the same subject replaces what the provider says about it. The
  // token in bram stays usable, so the next sign-in sees the new address: ignored while
  // unverified, stored once verified.
  EXPECT_EQ(as(bram).ok(api::auth::loginWithZitadelToken{bram}).email, "bram@example.com");
  person("bram", "bram.jansen@example.com", true);
  EXPECT_EQ(as(bram).ok(api::auth::loginWithZitadelToken{bram}).email, "bram.jansen@example.com");
}

class BootstrapByAddress : public CallFixture {
 protected:
  void SetUp() override {
    // Set before the base SetUp, so that the value is there when the fixture is built. The
    // capitals differ from the addresses in the cases below, so the boss case passes only if the
    // comparison ignores case.
    bootstrapEmail = "Boss@Example.com";
    CallFixture::SetUp();
  }
};

TEST_P(BootstrapByAddress, OnlyTheVerifiedBootstrapAddressBecomesSuperadmin) {
  struct Case {
    const char* who;
    const char* email;
    bool verified;
    unsigned status;
  };
  // The order matters, because the cases share one database. The third creates the superadmin, so
  // the fourth, with the same verified address, gets 400 instead of 200. Moved ahead of "boss", it
  // would take the role itself.
  const Case cases[] = {
      {"wrong", "someone@example.com", true, 403},
      {"claimant", "boss@example.com", false, 403},
      {"boss", "boss@example.com", true, 200},
      {"late", "boss@example.com", true, 400},  // there is one now
  };
  for (const Case& c : cases) {
    const std::string token = person(c.who, c.email, c.verified);
    // Signing in comes first, so that the caller is a known user by the time the bootstrap call is
    // judged.
    signIn(token);
    EXPECT_EQ(as(token).call(api::auth::bootstrapSuperadmin{}).status, c.status) << c.who;
  }
  // The fixture's tokens are the subject names, so "boss" can be used directly as one. Reading the
  // access afterwards checks the stored outcome and not just the status of the call.
  EXPECT_TRUE(as("boss").ok(api::auth::myAccess{}).superadmin);
  EXPECT_FALSE(as("claimant").ok(api::auth::myAccess{}).superadmin);
}

// Two locations with an administrator each, a cross-location planner, a newcomer without
// roles, and the superadmin.
class Rights : public Accounts {
 protected:
  // The steps build on each other: Anna must be superadmin to create anything, the roles need the
  // location ids, and the assignments need both the role ids and the user ids that signIn returns.
  // Eva signs in but gets no assignment, which makes her the user without roles.
  void SetUp() override {
    Accounts::SetUp();
    anna = superadmin();
    annaId = signIn(anna);
    utrecht = *as(anna).ok(api::location::create{"Utrecht"}).id;
    zeist = *as(anna).ok(api::location::create{"Zeist"}).id;
    beheerUtrecht = role("Beheer Utrecht", RoleScope::location, utrecht, {"instellingen"});
    beheerZeist = role("Beheer Zeist", RoleScope::location, zeist, {"instellingen"});
    regio = role("Regio", RoleScope::crossLocation, std::nullopt, {"planning"});
    // The inner assignment stores the token in the member and passes it on to signIn, which
    // returns the user id. One line thus fills both bram and bramId.
    bramId = signIn(bram = person("bram", "bram@example.com"));
    chrisId = signIn(chris = person("chris", "chris@example.com"));
    danaId = signIn(dana = person("dana", "dana@example.com"));
    evaId = signIn(eva = person("eva", "eva@example.com"));
    as(anna).ok(api::userRoleAssignment::assign{bramId, beheerUtrecht, utrecht, {}, {}});
    // This assignment's id is kept because a later test has Bram try to revoke it from outside
    // Zeist.
    chrisAssignment =
        *as(anna).ok(api::userRoleAssignment::assign{chrisId, beheerZeist, zeist, {}, {}}).id;
    // A cross-location role is assigned without a location. Dana therefore counts at Utrecht as
    // well as at Zeist, which the list, checklist and stream tests rely on.
    as(anna).ok(api::userRoleAssignment::assign{danaId, regio, {}, {}, {}});
  }

  // Creates the role as Anna, so it can be called only after she has been made superadmin. A
  // location role passes its location in `at`; a cross-location role passes nullopt.
  std::int64_t role(const std::string& name, RoleScope scope, std::optional<std::int64_t> at,
                    std::vector<std::string> keys) {
    return *as(anna).ok(api::role::create{name, scope, at, std::move(keys)}).id;
  }

  // The strings are bearer tokens and the numbers are database ids. Calls are made with the
  // former, and arguments refer to people by the latter.
  std::string anna, bram, chris, dana, eva;
  std::int64_t annaId = 0, bramId = 0, chrisId = 0, danaId = 0, evaId = 0;
  std::int64_t utrecht = 0, zeist = 0, beheerUtrecht = 0, beheerZeist = 0, regio = 0;
  std::int64_t chrisAssignment = 0;
};

// A set makes comparisons independent of the order in which the server lists things. Equal names
// collapse, so using size() as a head count works only while the people have different names.
template <class T>
std::set<std::string> names(const std::vector<T>& list) {
  std::set<std::string> out;
  for (const T& item : list) out.insert(item.name);
  return out;
}

TEST_P(Rights, ViewsAcrossLocationsShowOnlyTheCallersLocations) {
  // Bram gets the role of his own location and the cross-location one. The Zeist role and the
  // superadmin role are left out of his view, while Anna's view of the same call has them.
  EXPECT_EQ(names(as(bram).ok(api::role::all{})),
            (std::set<std::string>{"Beheer Utrecht", "Regio"}));
  EXPECT_EQ(names(as(anna).ok(api::role::all{})),
            (std::set<std::string>{"Beheer Utrecht", "Beheer Zeist", "Regio", "Superadmin"}));

  std::set<std::int64_t> holders;
  for (const auto& a : as(bram).ok(api::userRoleAssignment::all{})) holders.insert(a.userId);
  EXPECT_EQ(holders, (std::set<std::int64_t>{bramId, danaId}));
  holders.clear();
  for (const auto& a : as(bram).ok(api::userRoleAssignment::forLocation{utrecht})) {
    holders.insert(a.userId);
  }
  EXPECT_EQ(holders, (std::set<std::int64_t>{bramId, danaId}));  // no superadmin assignment
  // The four are Anna's own superadmin assignment and the three made in SetUp, for Bram, Chris and
  // Dana.
  EXPECT_EQ(as(anna).ok(api::userRoleAssignment::all{}).size(), 4u);

  // Of people elsewhere only the name shows.
  std::map<std::int64_t, AppUser> users;
  // std::move is only a cast here: the id is read for the key before the assignment moves the
  // record's contents out.
  for (AppUser& user : as(bram).ok(api::appUser::list{})) users[*user.id] = std::move(user);
  // This has to stop the test on a mismatch. The loops below use operator[], which inserts an
  // empty user for an absent id, and its empty email would satisfy the check for hidden people.
  ASSERT_EQ(users.size(), 5u);
  for (const std::int64_t hidden : {chrisId, annaId}) {
    EXPECT_EQ(users[hidden].email, "");
    EXPECT_EQ(users[hidden].zitadelSubjectId, "");  // signed in, who they are withheld
  }
  // Eva has no role anywhere, yet Bram sees her in full. Being visible is not the same as being
  // his to change: the checklist test expects 403 for her.
  for (const std::int64_t shown : {bramId, danaId, evaId}) {
    EXPECT_FALSE(users[shown].email.empty());
    EXPECT_TRUE(users[shown].zitadelSubjectId);
  }
  for (const AppUser& user : as(anna).ok(api::appUser::list{})) EXPECT_FALSE(user.email.empty());
}

TEST_P(Rights, ChecklistExceptionOnlyForPeopleOfTheCallersLocations) {
  struct Case {
    const char* who;
    std::int64_t userId;
    unsigned status;
  };
  // Dana is allowed because her role covers Utrecht too. Eva and the superadmin are refused
  // although neither belongs to another location: what counts is a role that reaches Bram's
  // location.
  const Case cases[] = {
      {"himself", bramId, 200},
      {"a cross-location planner", danaId, 200},
      {"an administrator elsewhere", chrisId, 403},
      {"someone without roles", evaId, 403},
      {"the superadmin", annaId, 403},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(as(bram).call(api::appUser::setRequireSetupChecklistOverride{c.userId, true}).status,
              c.status)
        << c.who;
  }
  // The same change to Eva succeeds for Anna, so Bram's 403 came from his rights and not from the
  // state of Eva's record.
  EXPECT_EQ(as(anna).call(api::appUser::setRequireSetupChecklistOverride{evaId, true}).status,
            200u);
}

TEST_P(Rights, RecordsOfOtherLocationsAreRefusedWhetherTheyExistOrNot) {
  constexpr std::int64_t missing = 987654;
  struct Case {
    const char* what;
    Reply reply;
  };
  // The calls run while the array is being filled, from top to bottom, and the loop only compares
  // the replies. Most cases come in pairs, one with an existing id and one with a missing id, so a
  // status that differs between them would tell Bram which records exist.
  const Case cases[] = {
      {"roles of Zeist", as(bram).call(api::role::forLocation{zeist})},
      {"roles of no location", as(bram).call(api::role::forLocation{missing})},
      {"rename Zeist", as(bram).call(api::location::rename{zeist, "Z"})},
      {"rename no location", as(bram).call(api::location::rename{missing, "Z"})},
      {"a role of Zeist", as(bram).call(api::role::setPermissions{beheerZeist, {"import"}})},
      {"no role", as(bram).call(api::role::setPermissions{missing, {"import"}})},
      {"an assignment at Zeist", as(bram).call(api::userRoleAssignment::revoke{chrisAssignment})},
      {"no assignment", as(bram).call(api::userRoleAssignment::revoke{missing})},
      {"no user", as(bram).call(api::appUser::setRequireSetupChecklistOverride{missing, true})},
      {"invite at Zeist", as(bram).call(api::appUser::invite{"X", "x@example.com", zeist})},
      {"invite at no location", as(bram).call(api::appUser::invite{"X", "x@example.com", missing})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.reply.status, 403u) << c.what << ": " << c.reply.body;
  }
  // Who may see every location is told what is missing.
  const Reply missingRole = as(anna).call(api::role::setPermissions{missing, {"import"}});
  EXPECT_EQ(missingRole.status, 400u);
  EXPECT_EQ(missingRole.message(), "Rol niet gevonden.");
}

TEST_P(Rights, TheLastSuperadminInForceCannotBeRevoked) {
  std::int64_t superadminRole = 0;
  for (const Role& r : as(anna).ok(api::role::all{})) {
    if (r.name == "Superadmin") superadminRole = *r.id;
  }
  // Looked up before other superadmins are assigned. At this point Anna's is the one assignment
  // with this role, so the loop cannot pick up somebody else's.
  std::int64_t annasOwn = 0;
  for (const auto& a : as(anna).ok(api::userRoleAssignment::all{})) {
    if (a.roleId == superadminRole) annasOwn = *a.id;
  }
  const auto assign = [&](std::int64_t userId, std::optional<DateTime> from,
                          std::optional<DateTime> until) {
    return *as(anna)
                .ok(api::userRoleAssignment::assign{userId, superadminRole, {}, from, until})
                .id;
  };
  // One assignment ended in 2001 and the other starts in 2090. Both carry the superadmin role, but
  // neither is in force now, so they must not count as a replacement for Anna.
  const std::int64_t expired = assign(bramId, day(2001, 1, 1), day(2001, 1, 31));
  const std::int64_t future = assign(chrisId, day(2090, 1, 1), {});
  const auto revoke = [&](std::int64_t id) {
    return as(anna).call(api::userRoleAssignment::revoke{id});
  };
  const Reply refused = revoke(annasOwn);
  EXPECT_EQ(refused.status, 400u);
  EXPECT_EQ(refused.message(), "De laatste superadmin kan niet worden ingetrokken.");
  EXPECT_EQ(revoke(expired).status, 200u);  // keeps nobody in charge
  // With the expired one gone, Chris's future assignment is still there. The second refusal shows
  // that a superadmin who has yet to start does not count either.
  EXPECT_EQ(revoke(annasOwn).status, 400u);
  // Without a start or end Dana's assignment is in force at once, so the next revocation leaves
  // somebody in charge and goes through.
  assign(danaId, {}, {});
  EXPECT_EQ(revoke(annasOwn).status, 200u);
  EXPECT_EQ(revoke(future).status, 403u);  // Anna is no longer superadmin
}

// A stream end that the test can wait for.
class RecordingSink : public transport::StreamSink {
 public:
  // Values are accepted and dropped, since the tests look only at how a stream ends. Returning
  // true reports the value as sent.
  bool send(const json::value&) override { return true; }
  void close() override {}
  void fail(const json::value& exception) override {
    std::lock_guard lock(mutex_);
    failure_ = json::serialize(exception);
    changed_.notify_all();
  }
  // The predicate covers a failure that arrived before the wait began, which returns at once. On a
  // timeout the result is nullopt, so a short timeout can also be used to check that a stream is
  // still open.
  std::optional<std::string> waitForFailure(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return failure_.has_value(); });
    return failure_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::string> failure_;
};

// A read asked again by the same caller is answered from memory, on the I/O thread, only while
// nothing it was made from has changed: not the caller's rights, not the location's data.
TEST_P(Rights, ReadsAnsweredFromMemoryFollowRightsAndData) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "answered from memory on SQLite only";
  // The function turns a token into the caller it stands for. The fixture's tokens are the subject
  // names themselves, so returning the token unchanged is enough.
  service().answerKnownCallersAtOnce([](std::string_view token) { return std::string(token); });
  // Endpoint and method names come from the argument type, so one lambda serves different calls.
  // nullopt means that nothing was kept for this caller and these arguments, which is different
  // from an answer with an empty body.
  const auto atOnce = [&](const std::string& token, auto arguments) -> std::optional<std::string> {
    constexpr MethodName name = methodNameOf<decltype(arguments)>();
    const transport::CallHead head{std::string(name.endpoint), std::string(name.method), token,
                                   "127.0.0.1"};
    auto response = service().answerAtOnce(head, encodeArguments(arguments));
    if (!response) return std::nullopt;
    EXPECT_EQ(response->status, 200u);
    return response->keptBody ? *response->keptBody : response->body;
  };
  // The day is read once, so later calls ask with the same arguments even if midnight passes
  // during the test.
  const api::booking::forLocationAndDay today{utrecht, venueToday()};
  const api::auth::myAccess access{};

  EXPECT_EQ(atOnce(bram, today), std::nullopt);  // not asked before
  // The ordinary call is what fills the memory, and its body is the value that the answer from
  // memory must equal.
  const Reply first = as(bram).call(today);
  ASSERT_EQ(first.status, 200u);
  EXPECT_EQ(atOnce(bram, today), first.body);
  const Reply bramsAccess = as(bram).call(access);
  EXPECT_EQ(atOnce(bram, access), bramsAccess.body);
  // Nobody else gets Bram's answers, and a refusal is not kept.
  EXPECT_EQ(atOnce(chris, today), std::nullopt);
  EXPECT_EQ(as(chris).call(today).status, 403u);
  EXPECT_EQ(atOnce(chris, today), std::nullopt);

  // The location changes: asked again, it is answered from the database, then kept again.
  as(anna).ok(api::location::rename{utrecht, "Utrecht Centraal"});
  EXPECT_EQ(atOnce(bram, today), std::nullopt);
  EXPECT_EQ(as(bram).call(today).status, 200u);
  EXPECT_TRUE(atOnce(bram, today));

  // Bram's rights go: nothing he was answered is given again, and the database refuses him.
  as(anna).ok(api::role::setPermissions{beheerUtrecht, {}});
  EXPECT_EQ(atOnce(bram, today), std::nullopt);
  EXPECT_EQ(atOnce(bram, access), std::nullopt);
  EXPECT_EQ(as(bram).call(today).status, 403u);
  // Unlike the day's bookings, this read is compared by body: what matters is that the answer
  // given under the old rights does not come back.
  EXPECT_NE(as(bram).call(access).body, bramsAccess.body);
  EXPECT_EQ(atOnce(bram, today), std::nullopt);
}

TEST_P(Rights, OpenStreamsEndWhenTheirRightsGo) {
  // The order of declaration matters: live holds on to the feed, so the feed comes first and is
  // destroyed last. The stream handles are declared after both and go before them.
  ChangeFeed feed(database());
  LiveStreams live(database(), service(), feed);
  const auto open = [&](const std::string& token, std::int64_t locationId) {
    auto sink = std::make_shared<RecordingSink>();
    transport::StreamOpen request{
        "realtime", "watchLocation", token + "-stream", json::object{{"locationId", locationId}},
        token,      "127.0.0.1"};
    auto outcome = live.open(request, sink);
    EXPECT_EQ(outcome.result, transport::OpenResult::success) << token;
    return std::pair(sink, std::move(outcome.handle));
  };
  auto [bramsSink, bramsHandle] = open(bram, utrecht);
  // Dana has no assignment at Zeist itself; her cross-location role opens this stream. That makes
  // her the control: the changes below touch Utrecht and Chris, not her.
  auto [danasSink, danasHandle] = open(dana, zeist);
  auto [chrisSink, chrisHandle] = open(chris, zeist);

  // Bram's role loses its last key at Utrecht; Chris is deleted; Dana keeps hers.
  as(anna).ok(api::role::setPermissions{beheerUtrecht, {}});
  as(anna).ok(api::appUser::delete_{chrisId, false});
  const auto bramsEnd = bramsSink->waitForFailure(10s);
  ASSERT_TRUE(bramsEnd);
  EXPECT_NE(bramsEnd->find("Je hebt geen toegang meer tot deze locatie."), std::string::npos);
  EXPECT_TRUE(chrisSink->waitForFailure(10s));
  // Checked last, after the other two streams have ended. By then the changes have been handled,
  // so a short wait is enough to see that hers was left alone.
  EXPECT_FALSE(danasSink->waitForFailure(200ms));
}

// An assignment runs to the end of its last day: a stream held on it ends at that midnight.
TEST_P(Rights, AStreamEndsAtTheMidnightItsAssignmentRunsOut) {
  using namespace std::chrono_literals;
  const DateTime today = venueToday();
  // The clock is shifted, not frozen, so time runs on from 23:00. If it is really 10:00, the shift
  // is 13 hours.
  setVenueClock(today + 23h);
  // The shift is shared by the whole process. A destructor puts it back even when an ASSERT leaves
  // the test early; otherwise later tests would run at the wrong time.
  struct SystemClockAgain {
    ~SystemClockAgain() { setVenueClock(std::nullopt); }
  } systemClockAgain;
  // The end is given as today's date, which is the midnight that began this day. At 23:00 that
  // moment has passed, yet the assignment must still hold.
  as(anna).ok(api::userRoleAssignment::assign{evaId, beheerUtrecht, utrecht, {}, today});

  ChangeFeed feed(database());
  LiveStreams live(database(), service(), feed);
  ClockEvents clock(database(), feed);
  const auto open = [&](const std::string& token) {
    auto sink = std::make_shared<RecordingSink>();
    auto outcome = live.open({"realtime", "watchLocation", token + "-stream",
                              json::object{{"locationId", utrecht}}, token, "127.0.0.1"},
                             sink);
    EXPECT_EQ(outcome.result, transport::OpenResult::success) << token;
    return std::pair(sink, std::move(outcome.handle));
  };
  auto [evasSink, evasHandle] = open(eva);
  auto [bramsSink, bramsHandle] = open(bram);
  // Waiting longer than one tick gives the clock events a chance to run while it is still the last
  // day, so ending the stream too early would be noticed.
  EXPECT_FALSE(evasSink->waitForFailure(ClockEvents::kTick + 200ms)) << "still her last day";

  // The shift is computed afresh from the system clock and does not add to the earlier one. In the
  // example of 10:00 it becomes 14 hours and one second, which is just past midnight.
  setVenueClock(today + 24h + 1s);
  const auto evasEnd = evasSink->waitForFailure(10s);
  ASSERT_TRUE(evasEnd);
  EXPECT_NE(evasEnd->find("Je hebt geen toegang meer tot deze locatie."), std::string::npos);
  EXPECT_FALSE(bramsSink->waitForFailure(200ms)) << "an assignment without an end stays";
}

TEST_P(Rights, TheIdentityProviderIsCalledOutsideEveryTransaction) {
  std::vector<std::string> deleted;
  bool fail = true;
  // The hook first proves that no write lock is held, then either fails or records the subject.
  // Because the throw comes before push_back, a failed attempt leaves no trace in the list.
  atIdentityProvider = [&](const std::string& subject) {
    writeFromElsewhere();
    if (fail) throw AppError("De identiteitsprovider is niet bereikbaar; er is niets verwijderd.");
    deleted.push_back(subject);
  };
  const Reply refused = as(anna).call(api::appUser::delete_{evaId, true});
  EXPECT_EQ(refused.status, 400u);
  EXPECT_EQ(names(as(anna).ok(api::appUser::list{})).size(), 5u);  // nothing deleted

  fail = false;
  EXPECT_EQ(as(anna).call(api::appUser::delete_{evaId, true}).status, 200u);
  // Exactly one entry is expected: the failed first attempt recorded nothing, and the second
  // reached the provider once.
  EXPECT_EQ(deleted, std::vector<std::string>{"eva"});
  EXPECT_EQ(names(as(anna).ok(api::appUser::list{})).size(), 4u);
}

// Adds nothing to the fixture, but gives these tests a suite name of their own, which TEST_P and
// the instantiation below need.
class Refusals : public CallFixture {};

// Two calls that race past a check meet the database's unique index: the caller still gets the
// Dutch refusal, not an internal error.
TEST_P(Refusals, AUniqueIndexAnswersItsDutchRefusal) {
  struct Case {
    const char* first;
    const char* second;
    const char* refusal;
  };
  // The first two pairs differ only in letter case, so those indexes must ignore it. The third
  // repeats a subject id under another name and gets the general refusal instead of one about a
  // particular field.
  const Case cases[] = {
      {"INSERT INTO location (name) VALUES ('Utrecht')",
       "INSERT INTO location (name) VALUES ('UTRECHT')", "Locatie bestaat al"},
      {"INSERT INTO role (name, scope) VALUES ('Regio', 'crossLocation')",
       "INSERT INTO role (name, scope) VALUES ('regio', 'crossLocation')",
       "Er bestaat al een rol met deze naam."},
      {"INSERT INTO app_user (zitadel_subject_id, name, email) VALUES ('x', 'X', '')",
       "INSERT INTO app_user (zitadel_subject_id, name, email) VALUES ('x', 'Y', '')",
       "Dit bestaat al."},
  };
  for (const Case& c : cases) {
    // The first insert is committed in a transaction of its own, so the second one meets a stored
    // row. That gives the outcome of a lost race without needing two threads.
    database().transaction([&](db::Transaction& tx) { tx.execute(c.first); });
    try {
      database().transaction([&](db::Transaction& tx) { tx.execute(c.second); });
      ADD_FAILURE() << c.second;
    } catch (const db::StorageError& e) {
      ASSERT_EQ(e.kind(), db::ErrorKind::uniqueViolation) << e.what();
      EXPECT_EQ(refusal::forUniqueViolation(e), c.refusal) << e.what();
    }
  }
}

// A parameterised suite runs only once it has been instantiated. A derived fixture does not
// inherit this, so Rights needs its own line besides Accounts.
DZR_ON_EVERY_ENGINE(Refusals);
DZR_ON_EVERY_ENGINE(Accounts);
DZR_ON_EVERY_ENGINE(BootstrapByAddress);
DZR_ON_EVERY_ENGINE(Rights);

}  // namespace
}  // namespace dzr::server::testing
