// Who becomes whom, and who sees and changes what: the paths by which a person could get
// rights they were never given, each shown closed, on both engines.
#include <condition_variable>
#include <future>

#include "app/src/live/change_feed.hpp"
#include "support/call_fixture.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;

DateTime day(int year, unsigned month, unsigned d) {
  return makeDateTime(year, month, d);
}

class Accounts : public CallFixture {
 protected:
  // Another thread must be able to write at once: nothing of the call holds the database's
  // write lock.
  void writeFromElsewhere() {
    auto other = std::async(std::launch::async, [&] {
      return database().transaction([&](db::Transaction& tx) {
        return tx.execute("UPDATE app_user SET name = name WHERE id = 0");
      });
    });
    EXPECT_EQ(other.wait_for(3s), std::future_status::ready);
    other.get();
  }
};

TEST_P(Accounts, TokensAreCheckedOutsideEveryTransaction) {
  const std::string anna = person("anna", "anna@example.com");
  int checks = 0;
  whileVerifying = [&] {
    ++checks;
    writeFromElsewhere();
  };
  EXPECT_EQ(ok(anna, api::auth::loginWithZitadelToken{anna}).zitadelSubjectId, "anna");
  EXPECT_EQ(checks, 2);  // the bearer token and the one in the arguments
}

TEST_P(Accounts, OnlyAVerifiedAddressLinksAnInvitationOrChangesTheStoredOne) {
  const std::string anna = superadmin();
  const AppUser invited = ok(anna, api::appUser::invite{"Bram", "bram@example.com", {}});

  // Somebody claims Bram's address without the provider vouching for it.
  const std::string mallory = person("mallory", "bram@example.com", false);
  const AppUser claimed = ok(mallory, api::auth::loginWithZitadelToken{mallory});
  EXPECT_NE(claimed.id, invited.id);
  EXPECT_EQ(claimed.email, "");
  // Inviting the address again still answers the invitation, not the claimant.
  EXPECT_EQ(ok(anna, api::appUser::invite{"Bram", "BRAM@example.com", {}}).id, invited.id);

  const std::string bram = person("bram", "bram@example.com");
  const AppUser linked = ok(bram, api::auth::loginWithZitadelToken{bram});
  EXPECT_EQ(linked.id, invited.id);
  EXPECT_EQ(linked.zitadelSubjectId, "bram");
  // Now the address is Bram's verified one: an invitation answers him.
  EXPECT_EQ(ok(anna, api::appUser::invite{"B.", "bram@example.com", {}}).id, invited.id);

  // A later unverified claim does not change the stored address.
  person("bram", "elsewhere@example.com", false);
  EXPECT_EQ(ok(bram, api::auth::loginWithZitadelToken{bram}).email, "bram@example.com");
  person("bram", "bram.jansen@example.com", true);
  EXPECT_EQ(ok(bram, api::auth::loginWithZitadelToken{bram}).email, "bram.jansen@example.com");
}

class BootstrapByAddress : public CallFixture {
 protected:
  void SetUp() override {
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
  const Case cases[] = {
      {"wrong", "someone@example.com", true, 403},
      {"claimant", "boss@example.com", false, 403},
      {"boss", "boss@example.com", true, 200},
      {"late", "boss@example.com", true, 400},  // there is one now
  };
  for (const Case& c : cases) {
    const std::string token = person(c.who, c.email, c.verified);
    signIn(token);
    EXPECT_EQ(call(token, api::auth::bootstrapSuperadmin{}).status, c.status) << c.who;
  }
  EXPECT_TRUE(ok(std::string("boss"), api::auth::myAccess{}).superadmin);
  EXPECT_FALSE(ok(std::string("claimant"), api::auth::myAccess{}).superadmin);
}

// Two locations with an administrator each, a cross-location planner, a newcomer without
// roles, and the superadmin.
class Rights : public Accounts {
 protected:
  void SetUp() override {
    Accounts::SetUp();
    anna = superadmin();
    annaId = signIn(anna);
    utrecht = *ok(anna, api::location::create{"Utrecht"}).id;
    zeist = *ok(anna, api::location::create{"Zeist"}).id;
    beheerUtrecht = role("Beheer Utrecht", RoleScope::location, utrecht, {"instellingen"});
    beheerZeist = role("Beheer Zeist", RoleScope::location, zeist, {"instellingen"});
    regio = role("Regio", RoleScope::crossLocation, std::nullopt, {"planning"});
    bramId = signIn(bram = person("bram", "bram@example.com"));
    chrisId = signIn(chris = person("chris", "chris@example.com"));
    danaId = signIn(dana = person("dana", "dana@example.com"));
    evaId = signIn(eva = person("eva", "eva@example.com"));
    ok(anna, api::userRoleAssignment::assign{bramId, beheerUtrecht, utrecht, {}, {}});
    chrisAssignment =
        *ok(anna, api::userRoleAssignment::assign{chrisId, beheerZeist, zeist, {}, {}}).id;
    ok(anna, api::userRoleAssignment::assign{danaId, regio, {}, {}, {}});
  }

  std::int64_t role(const std::string& name, RoleScope scope, std::optional<std::int64_t> at,
                    std::vector<std::string> keys) {
    return *ok(anna, api::role::create{name, scope, at, std::move(keys)}).id;
  }

  std::string anna, bram, chris, dana, eva;
  std::int64_t annaId = 0, bramId = 0, chrisId = 0, danaId = 0, evaId = 0;
  std::int64_t utrecht = 0, zeist = 0, beheerUtrecht = 0, beheerZeist = 0, regio = 0;
  std::int64_t chrisAssignment = 0;
};

template <class T>
std::set<std::string> names(const std::vector<T>& list) {
  std::set<std::string> out;
  for (const T& item : list) out.insert(item.name);
  return out;
}

TEST_P(Rights, ViewsAcrossLocationsShowOnlyTheCallersLocations) {
  EXPECT_EQ(names(ok(bram, api::role::all{})), (std::set<std::string>{"Beheer Utrecht", "Regio"}));
  EXPECT_EQ(names(ok(anna, api::role::all{})),
            (std::set<std::string>{"Beheer Utrecht", "Beheer Zeist", "Regio", "Superadmin"}));

  std::set<std::int64_t> holders;
  for (const auto& a : ok(bram, api::userRoleAssignment::all{})) holders.insert(a.userId);
  EXPECT_EQ(holders, (std::set<std::int64_t>{bramId, danaId}));
  holders.clear();
  for (const auto& a : ok(bram, api::userRoleAssignment::forLocation{utrecht})) {
    holders.insert(a.userId);
  }
  EXPECT_EQ(holders, (std::set<std::int64_t>{bramId, danaId}));  // no superadmin assignment
  EXPECT_EQ(ok(anna, api::userRoleAssignment::all{}).size(), 4u);

  // Of people elsewhere only the name shows.
  std::map<std::int64_t, AppUser> users;
  for (AppUser& user : ok(bram, api::appUser::list{})) users[*user.id] = std::move(user);
  ASSERT_EQ(users.size(), 5u);
  for (const std::int64_t hidden : {chrisId, annaId}) {
    EXPECT_EQ(users[hidden].email, "");
    EXPECT_EQ(users[hidden].zitadelSubjectId, "");  // signed in, who they are withheld
  }
  for (const std::int64_t shown : {bramId, danaId, evaId}) {
    EXPECT_FALSE(users[shown].email.empty());
    EXPECT_TRUE(users[shown].zitadelSubjectId);
  }
  for (const AppUser& user : ok(anna, api::appUser::list{})) EXPECT_FALSE(user.email.empty());
}

TEST_P(Rights, ChecklistExceptionOnlyForPeopleOfTheCallersLocations) {
  struct Case {
    const char* who;
    std::int64_t userId;
    unsigned status;
  };
  const Case cases[] = {
      {"himself", bramId, 200},
      {"a cross-location planner", danaId, 200},
      {"an administrator elsewhere", chrisId, 403},
      {"someone without roles", evaId, 403},
      {"the superadmin", annaId, 403},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(bram, api::appUser::setRequireSetupChecklistOverride{c.userId, true}).status,
              c.status)
        << c.who;
  }
  EXPECT_EQ(call(anna, api::appUser::setRequireSetupChecklistOverride{evaId, true}).status, 200u);
}

TEST_P(Rights, RecordsOfOtherLocationsAreRefusedWhetherTheyExistOrNot) {
  constexpr std::int64_t missing = 987654;
  struct Case {
    const char* what;
    Reply reply;
  };
  const Case cases[] = {
      {"roles of Zeist", call(bram, api::role::forLocation{zeist})},
      {"roles of no location", call(bram, api::role::forLocation{missing})},
      {"rename Zeist", call(bram, api::location::rename{zeist, "Z"})},
      {"rename no location", call(bram, api::location::rename{missing, "Z"})},
      {"a role of Zeist", call(bram, api::role::setPermissions{beheerZeist, {"import"}})},
      {"no role", call(bram, api::role::setPermissions{missing, {"import"}})},
      {"an assignment at Zeist", call(bram, api::userRoleAssignment::revoke{chrisAssignment})},
      {"no assignment", call(bram, api::userRoleAssignment::revoke{missing})},
      {"no user", call(bram, api::appUser::setRequireSetupChecklistOverride{missing, true})},
      {"invite at Zeist", call(bram, api::appUser::invite{"X", "x@example.com", zeist})},
      {"invite at no location", call(bram, api::appUser::invite{"X", "x@example.com", missing})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.reply.status, 403u) << c.what << ": " << c.reply.body;
  }
  // Who may see every location is told what is missing.
  const Reply missingRole = call(anna, api::role::setPermissions{missing, {"import"}});
  EXPECT_EQ(missingRole.status, 400u);
  EXPECT_EQ(missingRole.message(), "Rol niet gevonden.");
}

TEST_P(Rights, TheLastSuperadminInForceCannotBeRevoked) {
  std::int64_t superadminRole = 0;
  for (const Role& r : ok(anna, api::role::all{})) {
    if (r.name == "Superadmin") superadminRole = *r.id;
  }
  std::int64_t annasOwn = 0;
  for (const auto& a : ok(anna, api::userRoleAssignment::all{})) {
    if (a.roleId == superadminRole) annasOwn = *a.id;
  }
  const auto assign = [&](std::int64_t userId, std::optional<DateTime> from,
                          std::optional<DateTime> until) {
    return *ok(anna, api::userRoleAssignment::assign{userId, superadminRole, {}, from, until}).id;
  };
  const std::int64_t expired = assign(bramId, day(2001, 1, 1), day(2001, 1, 31));
  const std::int64_t future = assign(chrisId, day(2090, 1, 1), {});
  const auto revoke = [&](std::int64_t id) {
    return call(anna, api::userRoleAssignment::revoke{id});
  };
  const Reply refused = revoke(annasOwn);
  EXPECT_EQ(refused.status, 400u);
  EXPECT_EQ(refused.message(), "De laatste superadmin kan niet worden ingetrokken.");
  EXPECT_EQ(revoke(expired).status, 200u);  // keeps nobody in charge
  EXPECT_EQ(revoke(annasOwn).status, 400u);
  assign(danaId, {}, {});
  EXPECT_EQ(revoke(annasOwn).status, 200u);
  EXPECT_EQ(revoke(future).status, 403u);  // Anna is no longer superadmin
}

// A stream end that the test can wait for.
class RecordingSink : public transport::StreamSink {
 public:
  bool send(const json::value&) override { return true; }
  void close() override {}
  void fail(const json::value& exception) override {
    std::lock_guard lock(mutex_);
    failure_ = json::serialize(exception);
    changed_.notify_all();
  }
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

TEST_P(Rights, OpenStreamsEndWhenTheirRightsGo) {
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
  auto [danasSink, danasHandle] = open(dana, zeist);
  auto [chrisSink, chrisHandle] = open(chris, zeist);

  // Bram's role loses its last key at Utrecht; Chris is deleted; Dana keeps hers.
  ok(anna, api::role::setPermissions{beheerUtrecht, {}});
  ok(anna, api::appUser::delete_{chrisId, false});
  const auto bramsEnd = bramsSink->waitForFailure(10s);
  ASSERT_TRUE(bramsEnd);
  EXPECT_NE(bramsEnd->find("Je hebt geen toegang meer tot deze locatie."), std::string::npos);
  EXPECT_TRUE(chrisSink->waitForFailure(10s));
  EXPECT_FALSE(danasSink->waitForFailure(200ms));
}

TEST_P(Rights, TheIdentityProviderIsCalledOutsideEveryTransaction) {
  std::vector<std::string> deleted;
  bool fail = true;
  atIdentityProvider = [&](const std::string& subject) {
    writeFromElsewhere();
    if (fail) throw AppError("De identiteitsprovider is niet bereikbaar; er is niets verwijderd.");
    deleted.push_back(subject);
  };
  const Reply refused = call(anna, api::appUser::delete_{evaId, true});
  EXPECT_EQ(refused.status, 400u);
  EXPECT_EQ(names(ok(anna, api::appUser::list{})).size(), 5u);  // nothing deleted

  fail = false;
  EXPECT_EQ(call(anna, api::appUser::delete_{evaId, true}).status, 200u);
  EXPECT_EQ(deleted, std::vector<std::string>{"eva"});
  EXPECT_EQ(names(ok(anna, api::appUser::list{})).size(), 4u);
}

DZR_ON_EVERY_ENGINE(Accounts);
DZR_ON_EVERY_ENGINE(BootstrapByAddress);
DZR_ON_EVERY_ENGINE(Rights);

}  // namespace
}  // namespace dzr::server::testing
