/*
 * Checks how a sign-in becomes a stored user, how the first superadmin is appointed and which
 * permissions a user holds on a given day. The fixture's helpers wrap each step in its own
 * transaction, so later steps read committed rows. Sign-ins go through registerSignIn, while
 * invitations, roles and assignments are inserted with plain SQL. Access is then loaded for a
 * chosen day, which lets one set of assignments be tested before and after it expires.
 */
#include "dzr/server/identity.hpp"

#include "engines.hpp"

namespace dzr::server {
namespace {

using namespace std::chrono;

class Identity : public testing::EngineTest {
 protected:
  AppUser signIn(const SignedIn& who) {
    return database().transaction([&](db::Transaction& tx) { return registerSignIn(tx, who); });
  }
  std::int64_t add(const std::string& sql, const db::Params& params) {
    return database().transaction([&](db::Transaction& tx) { return tx.insert(sql, params); });
  }
  Access accessOn(std::int64_t userId, DateTime day) {
    return database().read([&](db::Transaction& tx) { return loadAccess(tx, userId, day); });
  }
};

TEST_P(Identity, FirstSignInRegistersAndLinksAnInvitedUser) {
  const AppUser anna = signIn({"anna", "Anna de Vries", "anna@example.com"});
  EXPECT_EQ(anna.zitadelSubjectId, "anna");
  EXPECT_EQ(anna.name, "Anna de Vries");
  // Signing in again refreshes name and e-mail without a second user.
  const AppUser again = signIn({"anna", "Anna Visser", "anna@example.com"});
  EXPECT_EQ(again.id, anna.id);
  EXPECT_EQ(again.name, "Anna Visser");

  const std::int64_t invited = add("INSERT INTO app_user (name, email) VALUES (?, ?) RETURNING id",
                                   {"Bram", "Bram@Example.com"});
  const AppUser bram = signIn({"bram", "Bram Jansen", "bram@example.com", true});
  EXPECT_EQ(bram.id, invited);
  EXPECT_EQ(bram.zitadelSubjectId, "bram");

  const AppUser nameless = signIn({"chris", std::nullopt, std::nullopt});
  // Without a name the subject id serves as the name, and a missing e-mail becomes an empty text.
  EXPECT_EQ(nameless.name, "chris");
  EXPECT_EQ(nameless.email, "");
  // Anna, the linked Bram and chris make three; a duplicate from either repeated identity would
  // make four.
  const auto count = database().read(
      [](db::Transaction& tx) { return tx.queryOne("SELECT COUNT(*) FROM app_user").int64(0); });
  EXPECT_EQ(count, 3);
}

TEST_P(Identity, BootstrapOnlyWhileNobodyIsSuperadmin) {
  const auto anna = *signIn({"anna", "Anna", "a@example.com"}).id;
  const auto bram = *signIn({"bram", "Bram", "b@example.com"}).id;
  auto bootstrap = [&](std::int64_t user) {
    return database().transaction(
        [&](db::Transaction& tx) { return bootstrapSuperadmin(tx, user); });
  };
  // The order matters: the first call appoints anna, after which bram is refused and so is anna
  // herself.
  EXPECT_TRUE(bootstrap(anna));
  EXPECT_FALSE(bootstrap(bram));
  EXPECT_FALSE(bootstrap(anna));
  const DateTime today = makeDateTime(2025, 3, 14);
  EXPECT_TRUE(accessOn(anna, today).superadmin);
  EXPECT_FALSE(accessOn(bram, today).superadmin);
}

TEST_P(Identity, AccessFromAssignmentsValidOnTheDay) {
  const auto user = *signIn({"anna", "Anna", "a@example.com"}).id;
  const auto utrecht = add("INSERT INTO location (name) VALUES (?) RETURNING id", {"Utrecht"});
  const auto zeist = add("INSERT INTO location (name) VALUES (?) RETURNING id", {"Zeist"});
  // Stores a role with its permission keys, numbered from 0 in the order given, and returns its id
  // for the assignments.
  auto role = [&](const char* name, const char* scope, std::optional<std::int64_t> location,
                  std::vector<std::string> keys) {
    const auto id = add("INSERT INTO role (name, scope, location_id) VALUES (?, ?, ?) RETURNING id",
                        {name, scope, location});
    for (std::size_t i = 0; i < keys.size(); ++i) {
      database().transaction([&](db::Transaction& tx) {
        tx.execute("INSERT INTO role_permission (role_id, position, permission) VALUES (?, ?, ?)",
                   {id, static_cast<std::int64_t>(i), keys[i]});
      });
    }
    return id;
  };
  // Validity bounds are bound as the integer tick count of a DateTime.
  const auto day = [](unsigned d) { return makeDateTime(2025, 3, d).time_since_epoch().count(); };
  const auto reception = role("Receptie", "location", utrecht, {"receptie", "zaalzet"});
  const auto support = role("Ondersteuning", "location", zeist, {"instellingen"});
  const auto planners = role("Planners", "crossLocation", std::nullopt, {"planning"});
  const char* assign =
      "INSERT INTO user_role_assignment (user_id, role_id, location_id, valid_from, valid_until)"
      " VALUES (?, ?, ?, ?, ?) RETURNING id";
  add(assign, {user, reception, utrecht, nullptr, nullptr});
  add(assign, {user, support, zeist, day(10), day(14)});     // temporary, inclusive
  add(assign, {user, planners, nullptr, nullptr, day(12)});  // ends on the 12th

  // The 12th is inside all three assignments, including the last day of planners. That role is
  // assigned without a location, yet its permission holds at Zeist.
  const Access on12 = accessOn(user, makeDateTime(2025, 3, 12));
  EXPECT_EQ(on12.atLocation.at(utrecht), (std::set<std::string>{"receptie", "zaalzet"}));
  EXPECT_TRUE(on12.has("instellingen", zeist));
  EXPECT_TRUE(on12.has("planning", zeist));

  const Access on14 = accessOn(user, makeDateTime(2025, 3, 14));
  EXPECT_TRUE(on14.has("instellingen", zeist));
  EXPECT_FALSE(on14.hasSomewhere("planning"));

  // Support ended on the 14th, so nothing is left at Zeist, while the assignment with two null
  // bounds still applies.
  const Access on15 = accessOn(user, makeDateTime(2025, 3, 15));
  EXPECT_FALSE(on15.hasAny(zeist));
  EXPECT_TRUE(on15.has("receptie", utrecht));

  const MyAccess wire = toMyAccess(on12);
  EXPECT_FALSE(wire.superadmin);
  EXPECT_EQ(wire.crossLocationPermissions, std::vector<std::string>{"planning"});
  ASSERT_EQ(wire.locationPermissions.size(), 2u);
}

DZR_ON_EVERY_ENGINE(Identity);

}  // namespace
}  // namespace dzr::server
