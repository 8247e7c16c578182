// The change log of the daily report, location settings, roles, users, boxes and found items:
// every change leaves one entry with its field, values, summary and maker, a change that changes
// nothing leaves none; a deleted user's entries keep their name; old entries go by retention.
#include <chrono>
#include <functional>

#include "dzr/protocol/change_log_rules.hpp"
#include "dzr/server/live/change_log_retention.hpp"
#include "dzr/server/store/change_log.hpp"
#include "dzr/server/venue_clock.hpp"
#include "support/call_fixture.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::days;

// Anna (superadmin) and Piet, who keeps the daily report at Utrecht.
class ChangeLogOfAdministration : public TwoLocationsFixture {
 protected:
  void SetUp() override {
    TwoLocationsFixture::SetUp();
    // The name is taken from the login answer rather than written out, so the tests compare
    // entries with the name the server itself holds.
    annaName = as(anna).ok(api::auth::loginWithZitadelToken{anna}).name;
    piet = person("piet", "piet@example.com");
    pietId = signIn(piet);
    pietName = as(piet).ok(api::auth::loginWithZitadelToken{piet}).name;
    const Role role =
        as(anna).ok(api::role::create{"Verslag", RoleScope::location, utrecht, {"dagverslag"}});
    // The role must exist before this call, as its id is passed on. The two empty arguments leave
    // the assignment undated; a start in the fourth place would turn up in the summary, as "van
    // 01-02-2027" does further on.
    as(anna).ok(api::userRoleAssignment::assign{pietId, *role.id, utrecht, {}, {}});
  }

  // Reads through the call as Anna and not from the table, so the tests cover what a reader gets
  // back. The answer comes newest first, which expectEntries relies on when it takes front().
  std::vector<ChangeLogEntry> entries(std::int64_t location, const std::string& type,
                                      std::int64_t id) {
    return as(anna).ok(api::changeLog::forEntity{location, type, id});
  }

  // piet is the handle given to as() and to the login, not a display name; entries are compared
  // with pietName.
  std::string annaName, piet, pietName;
  std::int64_t pietId = 0;
};

// One change and the entry it leaves; ids are read when the case runs, as some are made by
// the cases before it.
struct Case {
  // Goes into SCOPED_TRACE, so a failing check in the shared loop names its row.
  std::string what;
  // Runs between two reads of the log. A row that creates something also stores the new id in the
  // variable that entityId or itemId points to, so the checks afterwards see it.
  std::function<void()> change;
  std::string entityType;
  // A pointer, because the row may be built before the thing exists; expectEntries dereferences it
  // after the change. The variable must outlive the table.
  const std::int64_t* entityId;
  const std::int64_t* locationId;  // none: an entry for every location
  const std::int64_t* itemId = nullptr;
  // Empty for entries about a thing as a whole, such as a role created or deleted; before and
  // after are then empty too.
  std::optional<std::string> field = {};
  std::optional<std::string> before = {};
  std::optional<std::string> after = {};
  std::string summary = {};
  // May be null only where logs is false, since expectEntries dereferences it for a row that logs.
  const std::string* user = nullptr;
  // False marks a change that sets the value already there; field, values, summary and user are
  // then not looked at.
  bool logs = true;
};

// Runs the rows in order against a growing log, so a row may build on the state left by the one
// before. The log is read once before and once after the change, and the difference in length
// tells whether an entry was made.
void expectEntries(ChangeLogOfAdministration& test, const std::vector<Case>& cases,
                   const std::function<std::vector<ChangeLogEntry>(const Case&)>& read) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counting from the length found here keeps entries of the set-up and of earlier rows out of
    // the comparison.
    const std::size_t before = read(c).size();
    c.change();
    const std::vector<ChangeLogEntry> after = read(c);
    if (!c.logs) {
      EXPECT_EQ(after.size(), before);
      continue;
    }
    // Has to stop the helper on failure, as front() on an empty vector is undefined. ASSERT
    // returns from this function, so the remaining rows are skipped while the calling test goes
    // on.
    ASSERT_EQ(after.size(), before + 1);
    const ChangeLogEntry& entry = after.front();
    EXPECT_EQ(entry.entityType, c.entityType);
    EXPECT_EQ(entry.entityId, *c.entityId);
    // An entry for every location is read back with location id 0, which a row expresses by a null
    // locationId.
    EXPECT_EQ(entry.locationId, c.locationId ? *c.locationId : 0);
    // Wrapping the id in an optional gives both branches one type; a null itemId expects an entry
    // without an item.
    EXPECT_EQ(entry.itemId, c.itemId ? std::optional(*c.itemId) : std::nullopt);
    EXPECT_EQ(entry.field, c.field);
    EXPECT_EQ(entry.before, c.before);
    EXPECT_EQ(entry.after, c.after);
    EXPECT_EQ(entry.summary, c.summary);
    EXPECT_EQ(entry.userName, *c.user);
    EXPECT_TRUE(entry.userId.has_value());
  }
  (void)test;
}

// The entries hang on the report's own id, and itemId tells which item, point or section changed.
// Two tables are used because the calls of the second carry the id of the point added by the
// first.
TEST_P(ChangeLogOfAdministration, EveryChangeOfTheDailyReportLeavesItsEntry) {
  // The section and its two items are defined before the day is read, so the report Piet gets
  // holds them in the order they were made.
  const std::int64_t definition =
      *as(anna).ok(api::reportSectionDefinition::create{utrecht, "Keuken"}).id;
  as(anna).ok(api::reportSectionItemDefinition::create{definition, "Koelcel",
                                                       ReportSectionItemKind::checkbox});
  as(anna).ok(api::reportSectionItemDefinition::create{definition, "Bijzonderheden",
                                                       ReportSectionItemKind::textField});
  const DailyReportOverview overview =
      as(piet).ok(api::dailyReport::forLocationAndDay{utrecht, venueToday()});
  const std::int64_t report = *overview.report.id;
  const std::int64_t section = *overview.sections.at(0).section.id;
  // Position 0 is the checkbox Koelcel, which gets the ticks; position 1 is the text field
  // Bijzonderheden, which gets the text.
  const std::int64_t coldRoom = *overview.sections.at(0).items.at(0).item.id;
  const std::int64_t remarks = *overview.sections.at(0).items.at(1).item.id;
  std::int64_t point = 0;
  // Ids in before and after are logged as text, so the expected value is made with wireText.
  const std::string pietText = wireText(pietId);

  // The call is copied into the returned function, which fixes its arguments when the table is
  // built. A row made this way cannot use an id that an earlier row of the same table produces.
  const auto byPiet = [&](auto call) { return [this, call] { as(piet).ok(call); }; };
  // Four of these five rows log. The second tick sets true over true and leaves nothing; unticking
  // then logs true to false. An item without text logs an empty string as before, while a new
  // point has no before at all.
  const std::vector<Case> cases = {
      {"item ticked", byPiet(api::dailyReport::setItemChecked{coldRoom, true}), "daily_report",
       &report, &utrecht, &coldRoom, "checked", "false", "true", "Keuken: Koelcel afgevinkt",
       &pietName},
      {"item ticked again",
       byPiet(api::dailyReport::setItemChecked{coldRoom, true}),
       "daily_report",
       &report,
       &utrecht,
       nullptr,
       {},
       {},
       {},
       "",
       nullptr,
       false},
      {"item unticked", byPiet(api::dailyReport::setItemChecked{coldRoom, false}), "daily_report",
       &report, &utrecht, &coldRoom, "checked", "true", "false",
       "Keuken: Koelcel niet meer afgevinkt", &pietName},
      {"item text", byPiet(api::dailyReport::setItemText{remarks, "Alles rustig"}), "daily_report",
       &report, &utrecht, &remarks, "text", "", "Alles rustig",
       "Keuken: Bijzonderheden: Alles rustig", &pietName},
      {"point added",
       [&] {
         // Sent with spaces around it and logged as "Lamp kapot", so the entry holds the trimmed
         // text.
         point = *as(anna).ok(api::dailyReport::addPoint{section, " Lamp kapot "}).id;
       },
       "daily_report", &report, &utrecht, &point, "point", std::nullopt, "Lamp kapot",
       "Punt toegevoegd: Lamp kapot", &annaName},
  };
  // Has to finish before pointCases is built: byPiet copies the value of point, which is 0 until
  // the last row here has run.
  expectEntries(*this, cases,
                [&](const Case&) { return entries(utrecht, "daily_report", report); });

  // The calls of these cases carry the point's id, known only now.

  const std::vector<Case> pointCases = {
      {"point text", byPiet(api::dailyReport::setPointText{point, "Lamp kapot in Zaal 3"}),
       "daily_report", &report, &utrecht, &point, "text", "Lamp kapot", "Lamp kapot in Zaal 3",
       "Punt gewijzigd: Lamp kapot → Lamp kapot in Zaal 3", &pietName},
      {"point done", byPiet(api::dailyReport::setPointDone{point, true}), "daily_report", &report,
       &utrecht, &point, "done", "false", "true", "Punt afgerond: Lamp kapot in Zaal 3", &pietName},
      {"point done again",
       byPiet(api::dailyReport::setPointDone{point, true}),
       "daily_report",
       &report,
       &utrecht,
       nullptr,
       {},
       {},
       {},
       "",
       nullptr,
       false},
      {"point important", byPiet(api::dailyReport::setPointImportant{point, true}), "daily_report",
       &report, &utrecht, &point, "importantForTomorrow", "false", "true",
       "Punt belangrijk voor morgen: Lamp kapot in Zaal 3", &pietName},
      {"point assigned", byPiet(api::dailyReport::setPointAssignee{point, pietId}), "daily_report",
       &report, &utrecht, &point, "assignedUserId", std::nullopt, pietText,
       "Punt toegewezen aan " + pietName + ": Lamp kapot in Zaal 3", &pietName},
      {"point assigned again",
       byPiet(api::dailyReport::setPointAssignee{point, pietId}),
       "daily_report",
       &report,
       &utrecht,
       nullptr,
       {},
       {},
       {},
       "",
       nullptr,
       false},
      {"point unassigned", byPiet(api::dailyReport::setPointAssignee{point, std::nullopt}),
       "daily_report", &report, &utrecht, &point, "assignedUserId", pietText, std::nullopt,
       "Punt niet meer toegewezen: Lamp kapot in Zaal 3", &pietName},
      {"section done",
       byPiet(api::dailyReport::setSectionStatus{section, ReportSectionStatus::done}),
       "daily_report", &report, &utrecht, &section, "status", "open", "done",
       "Sectie Keuken: klaar", &pietName},
      {"closed", byPiet(api::dailyReport::close{report}), "daily_report", &report, &utrecht,
       nullptr, "closed", "false", "true", "Verslag gesloten", &pietName},
      {"reopened", byPiet(api::dailyReport::reopen{report}), "daily_report", &report, &utrecht,
       nullptr, "closed", "true", "false", "Verslag heropend", &pietName},
      {"point deleted", byPiet(api::dailyReport::deletePoint{point}), "daily_report", &report,
       &utrecht, &point, "point", "Lamp kapot in Zaal 3", std::nullopt,
       "Punt verwijderd: Lamp kapot in Zaal 3", &pietName},
  };
  // The order matters to the expected summaries. The text is changed first, so later rows name the
  // point as "Lamp kapot in Zaal 3", and the deletion comes last because other rows still change
  // the point. Two of the eleven rows repeat a value and log nothing.
  expectEntries(*this, pointCases,
                [&](const Case&) { return entries(utrecht, "daily_report", report); });
}

TEST_P(ChangeLogOfAdministration, APointTellsWhoAddedItOnReadsAndAnswers) {
  const std::int64_t definition =
      *as(anna).ok(api::reportSectionDefinition::create{utrecht, "Receptie"}).id;
  (void)definition;
  const DailyReportOverview overview =
      as(piet).ok(api::dailyReport::forLocationAndDay{utrecht, venueToday()});
  const std::int64_t section = *overview.sections.at(0).section.id;
  // The clock is pinned so that the moment in added can be compared exactly: 09:12 for Piet's
  // point, 10:40 for Anna's.
  setVenueClock(venueToday() + 9h + 12min);
  const DailyReportPoint first = as(piet).ok(api::dailyReport::addPoint{section, "Sleutel kwijt"});
  setVenueClock(venueToday() + 10h + 40min);
  const DailyReportPoint second = as(anna).ok(api::dailyReport::addPoint{section, "Koffie op"});
  // added is optional, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(first.added);
  EXPECT_EQ(first.added->userName, pietName);
  EXPECT_EQ(first.added->at, venueToday() + 9h + 12min);
  // A later change keeps who added it.
  const DailyReportPoint done = as(anna).ok(api::dailyReport::setPointDone{*first.id, true});
  ASSERT_TRUE(done.added);
  EXPECT_EQ(done.added->userName, pietName);

  // A fresh read must tell the same as the answers did, although Anna has changed Piet's point in
  // between.
  const auto points =
      as(anna).ok(api::dailyReport::forLocationAndDay{utrecht, venueToday()}).sections.at(0).points;
  ASSERT_EQ(points.size(), 2u);
  ASSERT_TRUE(points[0].added && points[1].added);
  EXPECT_EQ(points[0].added->userName, pietName);
  EXPECT_EQ(points[0].added->at, venueToday() + 9h + 12min);
  EXPECT_EQ(points[1].added->userName, annaName);
  // Compared with the answer to addPoint, which holds the read and the answer to the same moment.
  EXPECT_EQ(points[1].added->at, second.added->at);
  // An empty value lets go of the pinned time, so it does not carry over into what runs next.
  setVenueClock(std::nullopt);
}

TEST_P(ChangeLogOfAdministration, SettingsRolesAndUsersLeaveTheirEntries) {
  // Zero means not made yet. Rows that create something overwrite these, and the reader below
  // treats 0 as a thing without a log.
  std::int64_t amersfoort = 0, role = 0, everywhere = 0, karin = 0, assignment = 0;
  // The calls are made when their case runs, with the ids of the cases before it.
  const auto byAnna = [&](auto call) { return [this, call] { as(anna).ok(call()); }; };
  // The first row shows that a new location is its own location: the entry carries the new id both
  // as entity and as location.
  const std::vector<Case> cases = {
      {"location created",
       [&] { amersfoort = *as(anna).ok(api::location::create{"Amersfoort"}).id; },
       "location",
       &amersfoort,
       &amersfoort,
       nullptr,
       {},
       {},
       {},
       "Locatie aangemaakt: Amersfoort",
       &annaName},
      {"renamed", byAnna([&] {
         return api::location::rename{utrecht, "Utrecht Centrum"};
       }),
       "location", &utrecht, &utrecht, nullptr, "name", "Utrecht", "Utrecht Centrum",
       "Naam: Utrecht → Utrecht Centrum", &annaName},
      {"renamed alike",
       byAnna([&] {
         // Equal to the name set by the row before, so nothing changes and nothing is logged.
         return api::location::rename{utrecht, "Utrecht Centrum"};
       }),
       "location",
       &utrecht,
       &utrecht,
       nullptr,
       {},
       {},
       {},
       "",
       nullptr,
       false},
      {"no dinner", byAnna([&] {
         // Booleans are logged as true and false, while the summary words them as ja and nee.
         return api::location::setOffersDinner{utrecht, false};
       }),
       "location", &utrecht, &utrecht, nullptr, "offersDinner", "true", "false", "Diner: ja → nee",
       &annaName},
      {"checklist required", byAnna([&] {
         return api::location::setRequireSetupChecklist{utrecht, true};
       }),
       "location", &utrecht, &utrecht, nullptr, "requireSetupChecklist", "false", "true",
       "Zetchecklist verplicht: nee → ja", &annaName},
      {"open on Saturday as it was",
       byAnna([&] {
         // Utrecht is open on Saturday from the start, so even the first call for this setting is
         // a repeat; the next row then logs true to false.
         return api::location::setOpenOnSaturday{utrecht, true};
       }),
       "location",
       &utrecht,
       &utrecht,
       nullptr,
       {},
       {},
       {},
       "",
       nullptr,
       false},
      {"closed on Saturday", byAnna([&] {
         return api::location::setOpenOnSaturday{utrecht, false};
       }),
       "location", &utrecht, &utrecht, nullptr, "openOnSaturday", "true", "false",
       "Open op zaterdag: ja → nee", &annaName},
      {"archived", byAnna([&] {
         // Archives Zeist and not Utrecht, which later rows still use. Entity and location are
         // both Zeist, so the entry is read from there.
         return api::location::setActive{zeist, false};
       }),
       "location", &zeist, &zeist, nullptr, "active", "true", "false", "Actief: ja → nee",
       &annaName},
      {"role created",
       [&] {
         role = *as(anna)
                     .ok(api::role::create{"Balie", RoleScope::location, utrecht, {"receptie"}})
                     .id;
       },
       "role",
       &role,
       &utrecht,
       nullptr,
       {},
       {},
       {},
       "Rol aangemaakt: Balie (rechten: receptie)",
       &annaName},
      {"rights changed", byAnna([&] {
         // The new list replaces the old one, so receptie counts as removed and the other two as
         // added. The values are logged as a JSON list in alphabetical order, which differs from
         // the order sent here.
         return api::role::setPermissions{role, {"instellingen", "dagverslag"}};
       }),
       "role", &role, &utrecht, nullptr, "permissions", R"(["receptie"])",
       R"(["dagverslag","instellingen"])",
       "Rechten van Balie: toegevoegd dagverslag, instellingen; verwijderd receptie", &annaName},
      {"same rights in another order",
       byAnna([&] {
         // Rights are compared as a set: the same two names the other way round are no change.
         return api::role::setPermissions{role, {"dagverslag", "instellingen"}};
       }),
       "role",
       &role,
       &utrecht,
       nullptr,
       {},
       {},
       {},
       "",
       nullptr,
       false},
      {"role checklist", byAnna([&] {
         // The role had no override yet, so before is empty, which the summary words as standaard.
         return api::role::setRequireSetupChecklistOverride{role, true};
       }),
       "role", &role, &utrecht, nullptr, "requireSetupChecklistOverride", std::nullopt, "true",
       "Zetchecklist voor Balie: standaard → verplicht", &annaName},
      {"cross-location role",
       [&] {
         // This role has no location, so the row's locationId is null and the entry is expected to
         // hold 0.
         everywhere =
             *as(anna).ok(api::role::create{"Overal", RoleScope::crossLocation, {}, {}}).id;
       },
       "role",
       &everywhere,
       nullptr,
       nullptr,
       {},
       {},
       {},
       "Rol aangemaakt: Overal",
       &annaName},
      {"invited",
       [&] {
         karin = *as(anna).ok(api::appUser::invite{"Karin", "karin@example.com", utrecht}).id;
       },
       "user",
       &karin,
       &utrecht,
       nullptr,
       {},
       {},
       {},
       "Uitgenodigd: Karin",
       &annaName},
  };
  // Anna holds "instellingen" everywhere: she reads the entries of every location too.
  const auto read = [&](const Case& c) {
    // With id 0 there is nothing to ask for and the log counts as empty, so a creating row goes
    // from 0 entries to 1. Entries without a location are asked for through Utrecht, as forEntity
    // takes a location.
    return *c.entityId == 0
               ? std::vector<ChangeLogEntry>{}
               : entries(c.locationId ? *c.locationId : utrecht, c.entityType, *c.entityId);
  };
  // Must run before assignmentCases is built: std::to_string(role) and std::to_string(everywhere)
  // are worked out at that moment and would give "0" otherwise.
  expectEntries(*this, cases, read);

  // These cases name the roles made above.
  const std::vector<Case> assignmentCases = {
      {"role given",
       [&] {
         // The entity is the user and the item is the assignment. The start of 1 February 2027
         // appears in the summary; the argument left empty adds nothing to it.
         assignment = *as(anna)
                           .ok(api::userRoleAssignment::assign{
                               karin, role, utrecht, makeDateTime(2027, 2, 1, 0, 0), std::nullopt})
                           .id;
       },
       "user", &karin, &utrecht, &assignment, "roleId", std::nullopt, std::to_string(role),
       "Rol Balie toegekend aan Karin (van 01-02-2027)", &annaName},
      {"role taken back", [&] { as(anna).ok(api::userRoleAssignment::revoke{assignment}); }, "user",
       &karin, &utrecht, &assignment, "roleId", std::to_string(role), std::nullopt,
       "Rol Balie ingetrokken bij Karin", &annaName},
      {"cross-location role given",
       [&] {
         // Reuses the variable for a second id. This works because the first assignment is already
         // revoked and a row is checked before the next one runs.
         assignment =
             *as(anna).ok(api::userRoleAssignment::assign{karin, everywhere, {}, {}, {}}).id;
       },
       "user", &karin, nullptr, &assignment, "roleId", std::nullopt, std::to_string(everywhere),
       "Rol Overal toegekend aan Karin", &annaName},
      {"user checklist", byAnna([&] {
         // false is a choice of its own, distinct from having no override: before is empty and
         // after is "false", worded as niet verplicht.
         return api::appUser::setRequireSetupChecklistOverride{karin, false};
       }),
       "user", &karin, nullptr, nullptr, "requireSetupChecklistOverride", std::nullopt, "false",
       "Zetchecklist voor Karin: standaard → niet verplicht", &annaName},
      {"role deleted",
       byAnna([&] { return api::role::delete_{role}; }),
       "role",
       &role,
       &utrecht,
       nullptr,
       {},
       {},
       {},
       "Rol verwijderd: Balie",
       &annaName},
      {"user deleted",
       byAnna([&] {
         return api::appUser::delete_{karin, false};
       }),
       "user",
       &karin,
       nullptr,
       nullptr,
       {},
       {},
       {},
       "Gebruiker verwijderd: Karin",
       &annaName},
  };
  // Karin's rows mix entries at Utrecht with entries for every location. Reading through Utrecht
  // returns both kinds, so the counts before and after stay comparable, and her log can still be
  // read once she is deleted.
  expectEntries(*this, assignmentCases, read);
}

TEST_P(ChangeLogOfAdministration, BoxesAndFoundItemsTellTheirFieldAndValues) {
  const std::int64_t box =
      *as(anna).ok(api::boxAgenda::create{utrecht, venueToday(), "M100", "Acme", 2, {}}).entry.id;
  const std::int64_t item =
      *as(anna).ok(api::lostFound::create{utrecht, venueToday(), "Piet", "Sjaal", {}, {}, {}}).id;
  // Copying finished calls is enough here, because the box and the found item exist before the
  // table is built.
  const auto byAnna = [&](auto call) { return [this, call] { as(anna).ok(call); }; };
  // The found item goes through its states in order: the claim logs open to claimed, and the
  // pickup starts there and logs claimed to pickedUp. The summaries name the person given in the
  // call, while the maker is Anna.
  const std::vector<Case> cases = {
      {"placed", byAnna(api::boxAgenda::setPlaced{box, true}), "box_agenda_entry", &box, &utrecht,
       nullptr, "placed", "false", "true", "Gemarkeerd als gezet", &annaName},
      {"placed again",
       byAnna(api::boxAgenda::setPlaced{box, true}),
       "box_agenda_entry",
       &box,
       &utrecht,
       nullptr,
       {},
       {},
       {},
       "",
       nullptr,
       false},
      {"claimed", byAnna(api::lostFound::claim{item, "Els", {}, {}}), "lost_found_item", &item,
       &utrecht, nullptr, "status", "open", "claimed", "Geclaimd door Els", &annaName},
      {"picked up", byAnna(api::lostFound::pickup{item, "Piet"}), "lost_found_item", &item,
       &utrecht, nullptr, "status", "claimed", "pickedUp", "Opgehaald, overhandigd door Piet",
       &annaName},
  };
  // The reader follows the row's entity type, because this table mixes the logs of a box and a
  // found item.
  expectEntries(*this, cases,
                [&](const Case& c) { return entries(utrecht, c.entityType, *c.entityId); });
}

TEST_P(ChangeLogOfAdministration, ADeletedUsersEntriesKeepTheNameTheyWereMadeUnder) {
  const std::int64_t definition =
      *as(anna).ok(api::reportSectionDefinition::create{utrecht, "Receptie"}).id;
  (void)definition;
  const DailyReportOverview overview =
      as(piet).ok(api::dailyReport::forLocationAndDay{utrecht, venueToday()});
  const DailyReportPoint point =
      as(piet).ok(api::dailyReport::addPoint{*overview.sections.at(0).section.id, "Lift stuk"});
  // Deleted after the point is added, so the entry already exists and has to stand without its
  // user.
  as(anna).ok(api::appUser::delete_{pietId, false});

  // The one entry comes from adding the point; defining the section and reading the day leave
  // nothing under this report.
  const auto log = entries(utrecht, "daily_report", *overview.report.id);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].userName, pietName);
  // The id stays next to the name, even though its user has been deleted.
  EXPECT_EQ(log[0].userId, pietId);
  const auto points =
      as(anna).ok(api::dailyReport::forLocationAndDay{utrecht, venueToday()}).sections.at(0).points;
  ASSERT_EQ(points.size(), 1u);
  ASSERT_TRUE(points[0].added);
  EXPECT_EQ(points[0].added->userName, pietName);
  EXPECT_EQ(*points[0].id, *point.id);
}

// The nightly step removes whole venue days older than the retention, and nothing else.
TEST_P(ChangeLogOfAdministration, RetentionRemovesExactlyTheEntriesOlderThanItsDays) {
  // Today, so that the entries of the set-up stay.
  const DateTime now = venueToday() + 30min;
  // The limit is a midnight, not ten times 24 hours before now. With now at 00:30, plain
  // subtraction would give 00:30 on that day and take the entry of 00:00, which must be kept.
  const DateTime cutoff = venueToday() - days(10);
  // Writes through the store, where the time of an entry can be chosen. An empty location makes an
  // entry for every location.
  const auto add = [&](std::optional<std::int64_t> location, DateTime at, std::string summary) {
    database().transaction([&](db::Transaction& tx) {
      store::ChangeLog(tx).add({.locationId = location,
                                .entityType = "location",
                                .entityId = utrecht,
                                .userName = "Anna",
                                .summary = std::move(summary),
                                .createdAt = at});
    });
  };
  add(utrecht, cutoff - days(400), "old");
  // One microsecond before the limit still goes, while the entry exactly on the limit stays: the
  // comparison is strictly before.
  add(std::nullopt, cutoff - 1us, "old, everywhere");
  add(zeist, cutoff - 1h, "old at Zeist");
  add(utrecht, cutoff, "kept: first moment of the oldest day kept");
  add(std::nullopt, cutoff + 23h, "kept, everywhere");
  add(utrecht, now, "kept: today");

  // Three of the six entries added here lie before the limit; those of the set-up are from today
  // and do not count.
  EXPECT_EQ(removeOldChangeLogEntries(database(), 10, now), 3);
  // A second run with the same limit finds nothing left, so repeating the step changes nothing.
  EXPECT_EQ(removeOldChangeLogEntries(database(), 10, now), 0);

  std::vector<std::string> left;
  database().read([&](db::Transaction& tx) {
    // Ordering by id returns the summaries in the order they were added, so they can be compared
    // as a list.
    for (const db::Row& row : tx.query("SELECT summary FROM change_log_entry ORDER BY id")) {
      // Skips the entries of the set-up. The prefix "old" is let through so that an entry wrongly
      // left behind would show up in the comparison.
      if (row.text(0).starts_with("kept") || row.text(0).starts_with("old")) {
        left.push_back(row.text(0));
      }
    }
  });
  EXPECT_EQ(left, (std::vector<std::string>{"kept: first moment of the oldest day kept",
                                            "kept, everywhere", "kept: today"}));
  // Outside the step the table stays closed to removal.
  EXPECT_ANY_THROW(database().transaction(
      [](db::Transaction& tx) { tx.execute("DELETE FROM change_log_entry"); }));
}

// TEST_P only describes the tests; GoogleTest runs them once the suite is instantiated, which
// happens here.
DZR_ON_EVERY_ENGINE(ChangeLogOfAdministration);

}  // namespace
}  // namespace dzr::server::testing
