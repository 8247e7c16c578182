// Administration of the daily report's sections, quick links, organisations and arrangement
// rules: their orders, their refusals, who sees and changes which link, and the live events
// that make open screens reload. On both engines.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include "support/call_fixture.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;

// Dereferences each id unchecked, so pass only records the server has stored. The input order is
// kept, which lets one comparison check both which records came back and in what order.
std::vector<std::int64_t> idsOf(const auto& records) {
  std::vector<std::int64_t> out;
  for (const auto& record : records) out.push_back(*record.id);
  return out;
}

// Reads the numbers in the order the records came in, so a match with {0, 1, 2} proves that they
// are dense and that the list is sorted by them.
std::vector<std::int64_t> sortOrdersOf(const auto& records) {
  std::vector<std::int64_t> out;
  for (const auto& record : records) out.push_back(record.sortOrder);
  return out;
}

// Each test starts with a superadmin and two locations. A rule is usually proved by doing
// something in Utrecht and checking that Breda, or an administrator of Breda, stays out of it. The
// aliases further down give groups of tests their own suite names on this same fixture.
class Administration : public CallFixture {
 protected:
  // The base set-up has to come first, because superadmin() and the calls below rely on what it
  // prepares.
  void SetUp() override {
    CallFixture::SetUp();
    admin = superadmin();
    utrecht = *as(admin).ok(api::location::create{"Utrecht"}).id;
    breda = *as(admin).ok(api::location::create{"Breda"}).id;
  }

  // The scope follows from locationId: a value makes a role of that location, nullopt a
  // cross-location role. Without explicit permissions the role gets only "receptie", which the
  // tests below use for people who may not administer anything.
  std::int64_t role(const std::string& name, std::optional<std::int64_t> locationId,
                    std::vector<std::string> permissions = {"receptie"}) {
    return *as(admin)
                .ok(api::role::create{name,
                                      locationId ? RoleScope::location : RoleScope::crossLocation,
                                      locationId, std::move(permissions)})
                .id;
  }

  /// A signed-in person holding the roles (at the role's own location).
  std::string member(const std::string& subject, std::vector<std::int64_t> roleIds = {},
                     std::optional<DateTime> validUntil = std::nullopt) {
    const std::string token = person(subject, subject + "@example.com");
    // Signing in comes before the assignments because it yields the user id they need. Callers get
    // only the token back and must sign in again if they want the id.
    const std::int64_t userId = signIn(token);
    for (const std::int64_t roleId : roleIds) {
      as(admin).ok(api::userRoleAssignment::assign{userId, roleId, {}, {}, validUntil});
    }
    return token;
  }

  /// Someone with "instellingen" at one location only.
  std::string localAdmin(const std::string& subject, std::int64_t locationId) {
    // The subject is part of the role's name, so that two local administrators in one test get
    // roles with different names.
    return member(subject, {role("Beheer " + subject, locationId, {"instellingen"})});
  }

  // A sign-in token, not an id: it is what as() takes to make a call in someone's name.
  std::string admin;
  std::int64_t utrecht = 0;
  std::int64_t breda = 0;
};

// ---- Daily report sections and their items

using ReportSections = Administration;

TEST_P(ReportSections, AppendReorderAndHideKeepTheOrderDense) {
  using namespace api::reportSectionDefinition;
  const auto a = as(admin).ok(create{utrecht, "  Opening  "});
  const auto b = as(admin).ok(create{utrecht, "Zalen"});
  const auto c = as(admin).ok(create{utrecht, "Afsluiting"});
  // A section in Breda, made between the Utrecht steps. If the order were counted across
  // locations, the numbers checked below would show a gap.
  as(admin).ok(create{breda, "Elders"});
  EXPECT_EQ(a.title, "Opening");
  EXPECT_EQ(sortOrdersOf(std::vector{a, b, c}), (std::vector<std::int64_t>{0, 1, 2}));

  // Gives the ids in the wanted order; each place in the list becomes the sort order, so c gets 0,
  // a gets 1 and b gets 2.
  const auto reordered = as(admin).ok(reorder{utrecht, {*c.id, *a.id, *b.id}});
  EXPECT_EQ(idsOf(reordered), (std::vector{*c.id, *a.id, *b.id}));
  EXPECT_EQ(sortOrdersOf(reordered), (std::vector<std::int64_t>{0, 1, 2}));

  // Hiding keeps the record; the others close ranks and a new one comes last.
  const auto hidden = as(admin).ok(setActive{*a.id, false});
  EXPECT_FALSE(hidden.active);
  EXPECT_EQ(hidden.title, "Opening");
  const auto d = as(admin).ok(create{utrecht, "Nieuw"});
  const auto shown = as(admin).ok(forLocation{utrecht});
  // Before hiding, c, a and b stood at 0, 1 and 2. Without a, b moves up to 1 and the new d takes
  // 2; numbering d after all four records would have given it 3.
  EXPECT_EQ(idsOf(shown), (std::vector{*c.id, *b.id, *d.id}));
  EXPECT_EQ(sortOrdersOf(shown), (std::vector<std::int64_t>{0, 1, 2}));
}

TEST_P(ReportSections, ReorderMustNameExactlyTheActiveSections) {
  using namespace api::reportSectionDefinition;
  const auto a = *as(admin).ok(create{utrecht, "A"}).id;
  const auto b = *as(admin).ok(create{utrecht, "B"}).id;
  // Made active first and then hidden, so its id is a real section of Utrecht that only its state
  // keeps out of the order.
  const auto hidden = *as(admin).ok(create{utrecht, "Weg"}).id;
  as(admin).ok(setActive{hidden, false});
  const auto elsewhere = *as(admin).ok(create{breda, "Elders"}).id;

  // Each list breaks the rule in one way: b missing, a hidden section added, a section of another
  // location, a repeated id, an unknown id, and nothing at all. In {a, a, b} every id is valid, so
  // checking membership alone would let it through.
  const std::vector<std::vector<std::int64_t>> wrong = {
      {a}, {a, b, hidden}, {a, b, elsewhere}, {a, a, b}, {a, b, 999}, {}};
  for (const auto& ids : wrong) {
    const Reply reply = as(admin).call(reorder{utrecht, ids});
    EXPECT_EQ(reply.status, 400u) << ::testing::PrintToString(ids);
  }
  // After six refusals the order is still the one of creation, so a refused reorder leaves nothing
  // half done.
  EXPECT_EQ(idsOf(as(admin).ok(forLocation{utrecht})), (std::vector{a, b}));
}

TEST_P(ReportSections, BlankTitlesAndLabelsAreRefused) {
  // A real section to hang the item on, so that the second refusal can only come from the blank
  // label and not from a missing parent.
  const auto section = as(admin).ok(api::reportSectionDefinition::create{utrecht, "Zalen"});
  EXPECT_EQ(as(admin).call(api::reportSectionDefinition::create{utrecht, "  "}).message(),
            "Vul een titel in.");
  EXPECT_EQ(as(admin)
                .call(api::reportSectionItemDefinition::create{*section.id, "\t",
                                                               ReportSectionItemKind::checkbox})
                .message(),
            "Vul een label in.");
}

TEST_P(ReportSections, ItemsFollowTheSameRulesWithinTheirSection) {
  using namespace api::reportSectionItemDefinition;
  const auto section = *as(admin).ok(api::reportSectionDefinition::create{utrecht, "Zalen"}).id;
  const auto other = *as(admin).ok(api::reportSectionDefinition::create{utrecht, "Keuken"}).id;
  const auto x = as(admin).ok(create{section, " Sleutels ", ReportSectionItemKind::checkbox});
  const auto y = as(admin).ok(create{section, "Bijzonderheden", ReportSectionItemKind::textField});
  const auto z = as(admin).ok(create{section, "Lampen", ReportSectionItemKind::checkbox});
  // Made after three items in the other section, yet it gets sort order 0: items are numbered per
  // section, not per location.
  const auto foreign = as(admin).ok(create{other, "Koelcel", ReportSectionItemKind::checkbox});
  EXPECT_EQ(x.label, "Sleutels");
  EXPECT_EQ(y.kind, ReportSectionItemKind::textField);
  EXPECT_EQ(foreign.sortOrder, 0);

  // Three ids for a section of three items, with the foreign one in the place of y. Comparing the
  // number of ids would not notice it; the ids themselves must be compared.
  EXPECT_EQ(as(admin).call(reorder{section, {*z.id, *x.id, *foreign.id}}).status, 400u);
  const auto reordered = as(admin).ok(reorder{section, {*z.id, *y.id, *x.id}});
  EXPECT_EQ(idsOf(reordered), (std::vector{*z.id, *y.id, *x.id}));
  EXPECT_EQ(sortOrdersOf(reordered), (std::vector<std::int64_t>{0, 1, 2}));

  // y stands in the middle, at 1, so hiding it would leave 0 and 2. The checks below expect x to
  // move up to 1.
  EXPECT_FALSE(as(admin).ok(setActive{*y.id, false}).active);
  const auto shown = as(admin).ok(forSection{section});
  EXPECT_EQ(idsOf(shown), (std::vector{*z.id, *x.id}));
  EXPECT_EQ(sortOrdersOf(shown), (std::vector<std::int64_t>{0, 1}));
}

TEST_P(ReportSections, OnlyAdministratorsOfTheLocationTouchItsSections) {
  const auto section = *as(admin).ok(api::reportSectionDefinition::create{utrecht, "Zalen"}).id;
  const auto item = *as(admin)
                         .ok(api::reportSectionItemDefinition::create{
                             section, "Sleutels", ReportSectionItemKind::checkbox})
                         .id;
  // Bram does hold "instellingen", but in Breda. The refusals below therefore test where the
  // permission applies, not whether he has it.
  const std::string bredaAdmin = localAdmin("bram", breda);
  EXPECT_EQ(as(bredaAdmin).call(api::reportSectionDefinition::forLocation{utrecht}).status, 403u);
  EXPECT_EQ(as(bredaAdmin).call(api::reportSectionDefinition::setActive{section, false}).status,
            403u);
  // An item call names only a section or an item, never a location, so the server has to find the
  // location through the section before it can judge the caller.
  EXPECT_EQ(as(bredaAdmin).call(api::reportSectionItemDefinition::forSection{section}).status,
            403u);
  EXPECT_EQ(as(bredaAdmin).call(api::reportSectionItemDefinition::setActive{item, false}).status,
            403u);
  // A missing section tells a local administrator nothing; the superadmin learns it is gone.
  EXPECT_EQ(as(bredaAdmin).call(api::reportSectionItemDefinition::forSection{section + 99}).status,
            403u);
  // The same missing id gives 403 to Bram and a message to the superadmin, so the permission must
  // be judged before the absence is reported.
  EXPECT_EQ(as(admin).call(api::reportSectionItemDefinition::forSection{section + 99}).message(),
            "Sectie niet gevonden.");
  // The section is still active: Bram's refused setActive did not take effect before the refusal.
  EXPECT_TRUE(as(admin).ok(api::reportSectionDefinition::forLocation{utrecht}).front().active);
}

// ---- Quick links

using QuickLinks = Administration;

TEST_P(QuickLinks, TheDashboardShowsTheLinksOfRolesHeldThereTodayThenPersonalOnes) {
  using namespace api::quickLink;
  const auto desk = role("Receptie", utrecht);
  const auto kitchen = role("Keuken", utrecht);
  const auto bredaDesk = role("Receptie Breda", breda);
  const auto everywhere = role("Planner", std::nullopt);
  const auto former = role("Oud", utrecht);
  // Two roles in Utrecht, one in Breda and one cross-location, so each dashboard below has to pick
  // a different part of them.
  const std::string user = member("cor", {desk, kitchen, bredaDesk, everywhere});
  // An assignment that ended yesterday no longer brings its links.
  const auto userId = *as(user).ok(api::auth::loginWithZitadelToken{user}).id;
  as(admin).ok(api::userRoleAssignment::assign{userId, former, {}, {}, makeDateTime(2020, 1, 1)});

  const auto deskLink = as(admin).ok(create{{desk}, "Orvo", "https://orvo.example", {}});
  // Bound to two roles that the user both holds in Utrecht. It must appear once on the dashboard,
  // so a plain join over roles would not do.
  const auto shared =
      as(admin).ok(create{{desk, kitchen}, "Rooster", "https://rooster.example", {"Team"}});
  const auto bredaLink = as(admin).ok(create{{bredaDesk}, "Breda", "https://breda.example", {}});
  const auto planning = as(admin).ok(create{{everywhere}, "Plan", "https://plan.example", {}});
  // Made only to be absent from the lists below, as the role that carries it was held until 2020.
  as(admin).ok(create{{former}, "Oud", "https://oud.example", {}});
  const auto own = as(user).ok(createPersonal{"Mijn mail", "https://mail.example", {}});
  // Somebody else's personal link, which must not turn up on this user's dashboard or in mine.
  as(admin).ok(createPersonal{"Van Anna", "https://anna.example", {}});

  // Role links come first in order of creation, then the personal one. The cross-location role
  // brings "Plan" to both dashboards, while the desk links stay at their own location.
  EXPECT_EQ(idsOf(as(user).ok(forCurrentUser{utrecht})),
            (std::vector{*deskLink.id, *shared.id, *planning.id, *own.id}));
  EXPECT_EQ(idsOf(as(user).ok(forCurrentUser{breda})),
            (std::vector{*bredaLink.id, *planning.id, *own.id}));
  EXPECT_EQ(idsOf(as(user).ok(mine{})), (std::vector{*own.id}));
  EXPECT_EQ(own.userId, userId);
  // A link carries a user id only when it is personal; one bound to roles has none.
  EXPECT_FALSE(deskLink.userId.has_value());

  // Somebody without rights at a location has no dashboard there.
  const std::string outsider = member("olga");
  EXPECT_EQ(as(outsider).call(forCurrentUser{utrecht}).status, 403u);
}

TEST_P(QuickLinks, PersonalLinksBelongToTheirOwnerAlone) {
  using namespace api::quickLink;
  const std::string owner = member("dirk");  // no rights anywhere
  const std::string other = member("els", {role("Receptie", utrecht)});
  const auto link = *as(owner).ok(createPersonal{"Mail", "https://mail.example", {}}).id;
  const auto second = *as(owner).ok(createPersonal{"Agenda", "https://agenda.example", {}}).id;
  const auto theirs = *as(other).ok(createPersonal{"Eigen", "https://eigen.example", {}}).id;

  // The superadmin is among the strangers on purpose: being allowed to administer everything gives
  // no access to somebody's personal links.
  for (const std::string& stranger : {other, admin}) {
    EXPECT_EQ(as(stranger).call(setGroup{link, {"X"}}).status, 403u) << stranger;
    EXPECT_EQ(as(stranger).call(delete_{link}).status, 403u) << stranger;
    EXPECT_EQ(as(stranger).call(reorder{{link}}).status, 403u) << stranger;
    EXPECT_EQ(as(stranger).call(roleIdsFor{link}).status, 403u) << stranger;
    // An empty list of roles is by itself a 400, as the test on role-bound links shows. Here it
    // has to be 403, so ownership is judged before the list.
    EXPECT_EQ(as(stranger).call(setRoles{link, {}}).status, 403u) << stranger;
  }
  // Mixing in someone else's link refuses the whole order.
  EXPECT_EQ(as(owner).call(reorder{{second, theirs}}).status, 403u);
  // A link that does not exist is refused like someone else's.
  EXPECT_EQ(as(other).call(delete_{link + 999}).status, 403u);

  // The label is stored trimmed, as "Werk". After the reorder below this link comes last, which is
  // why the check looks at the back of the list.
  as(owner).ok(setGroup{link, {"  Werk "}});
  as(owner).ok(reorder{{second, link}});
  auto links = as(owner).ok(mine{});
  EXPECT_EQ(idsOf(links), (std::vector{second, link}));
  EXPECT_EQ(links.back().groupLabel, "Werk");
  // A blank group label removes the group instead of storing an empty text.
  as(owner).ok(setGroup{link, {"   "}});
  as(owner).ok(delete_{second});
  links = as(owner).ok(mine{});
  // Stops the test here if the count is wrong, since front() on an empty vector is undefined.
  ASSERT_EQ(links.size(), 1u);
  EXPECT_FALSE(links.front().groupLabel.has_value());
}

TEST_P(QuickLinks, RoleBoundLinksAreManagedWhereTheRoleApplies) {
  using namespace api::quickLink;
  const auto utrechtDesk = role("Receptie", utrecht);
  const auto bredaDesk = role("Receptie Breda", breda);
  const auto everywhere = role("Planner", std::nullopt);
  const std::string bredaAdmin = localAdmin("bram", breda);

  EXPECT_EQ(as(bredaAdmin).call(create{{utrechtDesk}, "X", "https://x.example", {}}).status, 403u);
  // A cross-location role applies in Breda too, but administering one location is not enough to
  // bind links to it.
  EXPECT_EQ(as(bredaAdmin).call(create{{everywhere}, "X", "https://x.example", {}}).status, 403u);
  // Without roles there is no location to judge the caller by, so the answer is a message about
  // the missing choice and not a 403.
  EXPECT_EQ(as(bredaAdmin).call(create{{}, "X", "https://x.example", {}}).message(),
            "Kies ten minste één rol.");
  const auto own = as(bredaAdmin).ok(create{{bredaDesk}, "Breda", "https://breda.example", {}});
  const auto foreign = as(admin).ok(create{{utrechtDesk}, "Utrecht", "https://u.example", {}});
  const auto mixed =
      as(admin).ok(create{{bredaDesk, utrechtDesk}, "Beide", "https://beide.example", {}});

  // One Breda role is enough to see the mixed link in this list. Changing it is another matter:
  // setGroup below is refused because the link also hangs on a role in Utrecht.
  EXPECT_EQ(idsOf(as(bredaAdmin).ok(forRole{bredaDesk})), (std::vector{*own.id, *mixed.id}));
  EXPECT_EQ(as(bredaAdmin).call(forRole{utrechtDesk}).status, 403u);
  EXPECT_EQ(as(bredaAdmin).call(delete_{*foreign.id}).status, 403u);
  EXPECT_EQ(as(bredaAdmin).call(setGroup{*mixed.id, {"X"}}).status, 403u);
  // Bram may manage this link as it is, but not with the roles he wants to give it: both the
  // present and the new roles have to be within his reach.
  EXPECT_EQ(as(bredaAdmin).call(setRoles{*own.id, {bredaDesk, utrechtDesk}}).status, 403u);
  // His own link does not save the list; one link outside his reach refuses the whole order.
  EXPECT_EQ(as(bredaAdmin).call(reorder{{*own.id, *foreign.id}}).status, 403u);
  EXPECT_EQ(as(bredaAdmin).call(setRoles{*own.id, {}}).status, 400u);

  // The superadmin moves a link from one location to the other.
  as(admin).ok(setRoles{*foreign.id, {bredaDesk, bredaDesk}});
  // The role was given twice and is held once. From here on Bram manages a link that was refused
  // to him above, because only its present roles count.
  EXPECT_EQ(as(bredaAdmin).ok(roleIdsFor{*foreign.id}), (std::vector{bredaDesk}));
  as(bredaAdmin).ok(setGroup{*foreign.id, {"Verhuisd"}});
  as(bredaAdmin).ok(delete_{*own.id});
  const auto left = as(bredaAdmin).ok(forRole{bredaDesk});
  // The moved link was made before the mixed one and still comes before it: changing roles does
  // not send a link to the end.
  EXPECT_EQ(idsOf(left), (std::vector{*foreign.id, *mixed.id}));
  EXPECT_EQ(left.front().groupLabel, "Verhuisd");
}

TEST_P(QuickLinks, ReorderKeepsTheLinksPlacesAmongTheOthers) {
  using namespace api::quickLink;
  const auto desk = role("Receptie", utrecht);
  std::vector<std::int64_t> ids;
  for (const char* label : {"a", "b", "c", "d"}) {
    // The ids are kept in order of creation, so ids[0] to ids[3] are a to d, at sort orders 0 to
    // 3.
    ids.push_back(*as(admin).ok(create{{desk}, label, "https://x.example", {}}).id);
  }
  // A repeated id would claim two places for one link, so it is refused as a bad request even for
  // the superadmin.
  EXPECT_EQ(as(admin).call(reorder{{ids[1], ids[1]}}).status, 400u);
  // b, c and d form one group; moving b to its end leaves a first.
  as(admin).ok(reorder{{ids[2], ids[3], ids[1]}});
  const auto links = as(admin).ok(forRole{desk});
  // b, c and d held places 1, 2 and 3. The new order c, d, b is dealt out over those same places,
  // and a, which was not named, keeps 0. Numbering the named links from 0 would have made them
  // collide with a.
  EXPECT_EQ(idsOf(links), (std::vector{ids[0], ids[2], ids[3], ids[1]}));
  EXPECT_EQ(sortOrdersOf(links), (std::vector<std::int64_t>{0, 1, 2, 3}));
}

TEST_P(QuickLinks, OnlyWebAddressesAreAccepted) {
  using namespace api::quickLink;
  const auto desk = role("Receptie", utrecht);
  // Besides other schemes the list holds addresses with a good scheme but no host, one without a
  // scheme, one with a space in the host, a blank one, and one with a line break after a valid
  // start, so checking only the beginning is not enough.
  const char* refused[] = {"javascript:alert(1)",  "file:///C:/Windows/system32/calc.exe",
                           "ftp://files.example",  "http://",
                           "https:///pad",         "orvo.example",
                           "https://a b.example",  "  ",
                           "data:text/html,hallo", "http://x.example/\nregel"};
  for (const char* url : refused) {
    EXPECT_EQ(as(admin).call(create{{desk}, "Link", url, {}}).message(),
              "Vul een geldig webadres in dat begint met http:// of https://.")
        << url;
    // Personal links go through a separate call, so each address is tried there as well.
    EXPECT_EQ(as(admin).call(createPersonal{"Link", url, {}}).status, 400u) << url;
  }
  // The scheme is recognised in capitals and stored as typed; only the surrounding spaces go. The
  // blank group label is accepted and does not stop the link.
  EXPECT_EQ(as(admin).ok(createPersonal{" Orvo ", "  HTTPS://orvo.example/p?q=1  ", {" "}}).url,
            "HTTPS://orvo.example/p?q=1");
  // The address is valid here, so the refusal can only be about the label.
  EXPECT_EQ(as(admin).call(createPersonal{"  ", "https://orvo.example", {}}).message(),
            "Vul een label in.");
}

TEST_P(QuickLinks, DeletingAUserDeletesTheirPersonalLinks) {
  const std::string owner = member("dirk");
  as(owner).ok(api::quickLink::createPersonal{"Mail", "https://mail.example", {}});
  as(admin).ok(api::quickLink::createPersonal{"Blijft", "https://blijft.example", {}});
  // member() returned only the token, so signing in once more gives the id that the deletion
  // needs.
  const auto ownerId = *as(owner).ok(api::auth::loginWithZitadelToken{owner}).id;
  as(admin).ok(api::appUser::delete_{ownerId, false});
  // Counts in the table itself, because the owner can no longer ask for the links. The one left is
  // the superadmin's, which shows that the deletion was limited to its owner.
  const auto left = database().read(
      [](db::Transaction& tx) { return tx.queryOne("SELECT COUNT(*) FROM quick_link").int64(0); });
  EXPECT_EQ(left, 1);
}

TEST_P(QuickLinks, DeletingARoleDeletesTheLinksOnlyItCarried) {
  // Three links tell the cases apart: "Rooster" hangs on this role alone, "Menu" also on the
  // kitchen, and "Eigen" on no role at all. A clean-up that removed every link without roles would
  // wrongly take the personal one too.
  const std::int64_t reception = role("Receptie", utrecht);
  const std::int64_t kitchen = role("Keuken", utrecht);
  as(admin).ok(api::quickLink::create{{reception}, "Rooster", "https://rooster.example", {}});
  as(admin).ok(api::quickLink::create{{reception, kitchen}, "Menu", "https://menu.example", {}});
  as(admin).ok(api::quickLink::createPersonal{"Eigen", "https://eigen.example", {}});
  as(admin).ok(api::role::delete_{reception});
  std::vector<std::string> left;
  // Sorted by label so that the comparison below does not depend on the order in which an engine
  // returns its rows.
  database().read([&](db::Transaction& tx) {
    for (const db::Row& row : tx.query("SELECT label FROM quick_link ORDER BY label")) {
      left.push_back(row.text(0));
    }
  });
  EXPECT_EQ(left, (std::vector<std::string>{"Eigen", "Menu"}));
}

// ---- Organisations and arrangement rules

using ReferenceData = Administration;

TEST_P(ReferenceData, OrganisationsHaveUniqueDebtorNumbersAndTrimmedNotes) {
  using namespace api::organization;
  const auto org = as(admin).ok(create{" D100 ", " Acme ", {"   "}});
  EXPECT_EQ(org.debtorNumber, "D100");
  EXPECT_EQ(org.name, "Acme");
  EXPECT_FALSE(org.standingMaterialsNote.has_value());
  // Given without spaces and with another name, so it clashes only if the first number was stored
  // trimmed and the number alone decides.
  EXPECT_EQ(as(admin).call(create{"D100", "Ander", {}}).message(),
            "Er bestaat al een organisatie met dit debiteurnummer.");
  EXPECT_EQ(as(admin).call(create{" ", "Naamloos", {}}).status, 400u);
  EXPECT_EQ(as(admin).call(create{"D200", " ", {}}).status, 400u);

  EXPECT_EQ(as(admin).ok(setStandingMaterialsNote{*org.id, {" Flip-over\n"}}).standingMaterialsNote,
            "Flip-over");
  // A note of nothing but white space clears the earlier "Flip-over", so there is no separate call
  // for removing a note.
  EXPECT_FALSE(
      as(admin).ok(setStandingMaterialsNote{*org.id, {" \n "}}).standingMaterialsNote.has_value());
  EXPECT_EQ(as(admin).call(setStandingMaterialsNote{*org.id + 1, {"x"}}).message(),
            "Organisatie niet gevonden.");

  as(admin).ok(create{"D050", "Bakker", {}});
  const auto all = as(admin).ok(list{});
  ASSERT_EQ(all.size(), 2u);
  // D050 would come before D100, so Acme in front shows that the list is not sorted by debtor
  // number.
  EXPECT_EQ(all.front().name, "Acme");

  // Shared by all locations: an administrator of one location keeps them too; a receptionist not.
  EXPECT_EQ(as(localAdmin("bram", breda)).ok(list{}).size(), 2u);
  EXPECT_EQ(as(member("cor", {role("Receptie", utrecht)})).call(list{}).status, 403u);
}

TEST_P(ReferenceData, ArrangementRulesAreUniquePerTextAndCategory) {
  using namespace api::arrangementRule;
  const auto lunch = as(admin).ok(create{"  Lunch buffet ", ArrangementCategory::lunch});
  EXPECT_EQ(lunch.articleText, "Lunch buffet");
  // The first text was sent with spaces around it, so this is a duplicate only because texts are
  // compared after trimming.
  EXPECT_EQ(as(admin).call(create{"Lunch buffet", ArrangementCategory::lunch}).message(),
            "Dit arrangement bestaat al met deze categorie.");
  // The same text in another category is allowed: uniqueness covers the pair, not the text.
  const auto borrel = as(admin).ok(create{"Lunch buffet", ArrangementCategory::borrel});
  EXPECT_EQ(as(admin).call(create{" ", ArrangementCategory::koeken}).message(),
            "Vul een artikel-tekst in.");

  // Changing a category can create a duplicate just as creating a rule can, so the pair is checked
  // here too. Moving on to diner, which is still free for this text, succeeds.
  EXPECT_EQ(as(admin).call(setCategory{*borrel.id, ArrangementCategory::lunch}).status, 400u);
  EXPECT_EQ(as(admin).ok(setCategory{*borrel.id, ArrangementCategory::diner}).category,
            ArrangementCategory::diner);
  const auto koek = as(admin).ok(create{"Koek", ArrangementCategory::koeken});
  // Koek was made last but comes first, so the text decides the order. For the two rules with the
  // same text, lunch precedes diner, which is not alphabetical.
  EXPECT_EQ(idsOf(as(admin).ok(list{})), (std::vector{*koek.id, *lunch.id, *borrel.id}));

  as(admin).ok(delete_{*lunch.id});
  EXPECT_EQ(as(admin).call(delete_{*lunch.id}).message(), "Arrangement niet gevonden.");
  EXPECT_EQ(idsOf(as(admin).ok(list{})), (std::vector{*koek.id, *borrel.id}));
}

// ---- Live events

class LiveEvents : public Administration {
 protected:
  // Subscribes after the base set-up, so the locations already exist when listening starts. The
  // callback only records payloads and wakes the waiting test; judging them is left to heard().
  void SetUp() override {
    Administration::SetUp();
    subscription_ =
        database().subscribe(kLocationChangedChannel, [this](const db::Notification& n) {
          // The callback can run on another thread than the test, so the set is touched only under
          // the lock.
          std::lock_guard lock(mutex_);
          heard_.insert(n.payload);
          arrived_.notify_all();
        });
  }

  /// Waits until every location in `expected` was reported, then forgets what was heard.
  ::testing::AssertionResult heard(std::set<std::int64_t> expected) {
    std::unique_lock lock(mutex_);
    std::set<std::string> names;
    // Payloads arrive as text, so the ids are turned into the same decimal form before comparing.
    for (const std::int64_t id : expected) names.insert(std::to_string(id));
    // The condition is checked before any waiting, so an event that came in before this call
    // counts as well. Reports about other locations do not make it fail; it asks only that the
    // expected ones are there.
    const bool all = arrived_.wait_for(lock, 10s, [&] {
      return std::all_of(names.begin(), names.end(),
                         [&](const std::string& name) { return heard_.contains(name); });
    });
    // Cleared after a timeout too, so the next call needs reports of its own and cannot pass on
    // what this one had collected.
    heard_.clear();
    if (all) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not every location was reported";
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::set<std::string> heard_;
  // Declared last so that it is destroyed first: its callback uses the mutex, the condition and
  // the set above, which must still exist for as long as it can run.
  db::Subscription subscription_;
};

TEST_P(LiveEvents, ChangesReloadTheLocationsTheyConcern) {
  const auto section = as(admin).ok(api::reportSectionDefinition::create{utrecht, "Zalen"});
  EXPECT_TRUE(heard({utrecht}));
  as(admin).ok(api::reportSectionItemDefinition::create{*section.id, "Sleutels",
                                                        ReportSectionItemKind::checkbox});
  EXPECT_TRUE(heard({utrecht}));
  as(admin).ok(api::reportSectionDefinition::setActive{*section.id, false});
  EXPECT_TRUE(heard({utrecht}));

  const auto desk = role("Receptie Breda", breda);
  EXPECT_TRUE(heard({breda}));  // the role's own event, out of the way
  // The call names only a role, so the location to report has to be derived from it: the desk role
  // belongs to Breda.
  const auto link =
      as(admin).ok(api::quickLink::create{{desk}, "Orvo", "https://orvo.example", {}});
  EXPECT_TRUE(heard({breda}));
  // Once the link is gone its roles can no longer be looked up, so the locations concerned have to
  // be known before the deletion.
  as(admin).ok(api::quickLink::delete_{*link.id});
  EXPECT_TRUE(heard({breda}));

  // Reference data applies everywhere.
  as(admin).ok(api::organization::create{"D1", "Acme", {}});
  EXPECT_TRUE(heard({utrecht, breda}));
  const auto rule = as(admin).ok(api::arrangementRule::create{"Koek", ArrangementCategory::koeken});
  EXPECT_TRUE(heard({utrecht, breda}));
  as(admin).ok(api::arrangementRule::delete_{*rule.id});
  EXPECT_TRUE(heard({utrecht, breda}));
}

// A TEST_P suite runs only when it is instantiated under its own name, so every alias needs a line
// here although three of them share one fixture class.
DZR_ON_EVERY_ENGINE(ReportSections);
DZR_ON_EVERY_ENGINE(QuickLinks);
DZR_ON_EVERY_ENGINE(ReferenceData);
DZR_ON_EVERY_ENGINE(LiveEvents);

}  // namespace
}  // namespace dzr::server::testing
