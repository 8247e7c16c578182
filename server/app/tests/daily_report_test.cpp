// The daily report: built from the location's definitions, closed and reopened, with the
// unfinished tasks of the day and the open points of the previous report.
#include <algorithm>

#include "dzr/server/store/daily_reports.hpp"
#include "dzr/server/venue_clock.hpp"
#include "support/call_fixture.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;

// Checks the daily report through the server's API, on a real database. Most tests write
// definitions or bookings with plain SQL, then ask for a report over the API; that request creates
// the day's report, and the ids in its answer feed the calls that change, close or reopen it. So
// the order matters: a definition must exist before the first request if that report is to be
// built with it. One further suite starts from an older schema, fills it by hand, migrates it and
// asks the store directly. The task list test also sets the venue clock, which it must put back.
std::int64_t micros(DateTime value) {
  return value.time_since_epoch().count();
}

// Holds the shorthand of these tests. Definitions have no API call here and go in by SQL, while
// reports are made only by asking for them, as the server does it.
class DailyReports : public TwoLocationsFixture {
 protected:
  // The base fixture goes first. The day is then read once, so every date in a test is counted
  // from the same value.
  void SetUp() override {
    TwoLocationsFixture::SetUp();
    today = venueToday();
  }

  // Runs in a transaction of its own, so the row is there for the API call that follows. The
  // statement has to end in RETURNING id, since that is the value handed back.
  std::int64_t insert(const std::string& sql, const db::Params& params) {
    return database().transaction([&](db::Transaction& tx) { return tx.insert(sql, params); });
  }
  void execute(const std::string& sql, const db::Params& params) {
    database().transaction([&](db::Transaction& tx) { tx.execute(sql, params); });
  }
  // The order is given apart from the moment of insertion, so that a test can tell sorting by
  // sort_order from sorting by id.
  std::int64_t section(std::int64_t locationId, const std::string& title, std::int64_t order,
                       bool active = true) {
    return insert(
        "INSERT INTO report_section_definition (location_id, title, sort_order, active)"
        " VALUES (?, ?, ?, ?) RETURNING id",
        {locationId, title, order, active});
  }
  // The kind is the stored name, such as "textField", which the API gives back as
  // ReportSectionItemKind::textField.
  std::int64_t item(std::int64_t sectionId, const std::string& label, const char* kind,
                    std::int64_t order, bool active = true) {
    return insert(
        "INSERT INTO report_section_item_definition (section_definition_id, label, kind,"
        " sort_order, active) VALUES (?, ?, ?, ?, ?) RETURNING id",
        {sectionId, label, std::string(kind), order, active});
  }
  // This is not a plain read: the first request for a location and day makes the report. Tests use
  // that both to create reports and to fix the moment from which later definitions count as new.
  DailyReportOverview report(std::int64_t locationId, DateTime day) {
    return as(anna).ok(api::dailyReport::forLocationAndDay{locationId, day});
  }
  // Keeps the order in which the server sent the sections, so comparing titles checks the sorting
  // as well as the selection.
  static std::vector<std::string> titles(const DailyReportOverview& overview) {
    std::vector<std::string> out;
    for (const auto& view : overview.sections) out.push_back(view.definitionTitle);
    return out;
  }

  // The venue's current day; earlier and later days are made by adding or subtracting
  // std::chrono::days.
  DateTime today;
};

// Covers which definitions get into a report, in which order, and what happens when definitions
// are added after it was made.
TEST_P(DailyReports, BuiltFromTheActiveDefinitionsAndKeptUpWhileOpen) {
  // Inserted in the opposite order to their sort_order: Keuken has 1 and Receptie 0, so Receptie
  // must come first. The inactive section and the one of the other location must not show up at
  // all.
  const std::int64_t kitchen = section(utrecht, "Keuken", 1);
  const std::int64_t reception = section(utrecht, "Receptie", 0);
  section(utrecht, "Oud", 2, false);
  section(zeist, "Elders", 0);
  item(reception, "Kassa geteld", "checkbox", 1);
  item(reception, "Bijzonderheden", "textField", 0);
  item(reception, "Weg", "checkbox", 2, false);

  const DailyReportOverview first = report(utrecht, today);
  EXPECT_EQ(titles(first), (std::vector<std::string>{"Receptie", "Keuken"}));
  // Three items were defined and one is inactive, which leaves two; Bijzonderheden, with order 0,
  // precedes Kassa geteld, with order 1, though it was inserted later.
  ASSERT_EQ(first.sections[0].items.size(), 2u);
  EXPECT_EQ(first.sections[0].items[0].label, "Bijzonderheden");
  EXPECT_EQ(first.sections[0].items[0].kind, ReportSectionItemKind::textField);
  // Asking again gives the same report.
  EXPECT_EQ(report(utrecht, today).report.id, first.report.id);

  // Definitions added later reach today's open report, but neither a closed one nor a past one.
  const DateTime yesterday = today - std::chrono::days(1);
  // Asked for before the new definitions are added, so that yesterday's report already exists with
  // two sections. Made afterwards, it could not show that a past report is left alone.
  const DailyReportOverview past = report(utrecht, yesterday);
  item(kitchen, "Koelcel", "checkbox", 0);
  section(utrecht, "Techniek", 3);
  EXPECT_EQ(titles(report(utrecht, today)),
            (std::vector<std::string>{"Receptie", "Keuken", "Techniek"}));
  // Section 1 is Keuken, which had no items when the report was made; the one found now is
  // Koelcel, so new items reach existing sections too.
  EXPECT_EQ(report(utrecht, today).sections[1].items.size(), 1u);
  EXPECT_EQ(titles(report(utrecht, yesterday)), titles(past));
}

// Walks one report through open, closed and open again, then tries the same with yesterday's,
// which can be closed but not reopened.
TEST_P(DailyReports, AClosedReportRefusesChangesAndReopensOnlyOnItsDay) {
  const std::int64_t reception = section(utrecht, "Receptie", 0);
  item(reception, "Kassa geteld", "checkbox", 0);
  const DailyReportOverview overview = report(utrecht, today);
  // The ids are optional in the model; those of a report that came back from the server are set,
  // so they are dereferenced here without a check.
  const std::int64_t reportId = *overview.report.id;
  const std::int64_t sectionId = *overview.sections[0].section.id;
  const std::int64_t itemId = *overview.sections[0].items[0].item.id;
  // The text has spaces at both ends, to show that the server trims it before storing.
  const DailyReportPoint point =
      as(anna).ok(api::dailyReport::addPoint{sectionId, "  Lamp kapot in zaal 2 "});
  EXPECT_EQ(point.text, "Lamp kapot in zaal 2");

  // Not every section is done yet.
  EXPECT_EQ(as(anna).call(api::dailyReport::close{reportId}).status, 400u);
  // The status of the only section is what counts: the report closes although its checkbox was
  // never ticked and its point is still open.
  as(anna).ok(api::dailyReport::setSectionStatus{sectionId, ReportSectionStatus::done});
  EXPECT_TRUE(as(anna).ok(api::dailyReport::close{reportId}).closed);

  // The elements of a braced list are evaluated in order, so all six calls are made while the
  // report is closed, before the first answer is judged.
  const Reply refusals[] = {
      as(anna).call(api::dailyReport::setItemChecked{itemId, true}),
      as(anna).call(api::dailyReport::setItemText{itemId, "x"}),
      as(anna).call(api::dailyReport::addPoint{sectionId, "Nog iets"}),
      as(anna).call(api::dailyReport::setPointDone{*point.id, true}),
      as(anna).call(api::dailyReport::deletePoint{*point.id}),
      as(anna).call(api::dailyReport::setSectionStatus{sectionId, ReportSectionStatus::open}),
  };
  // The message is compared as well, because status 400 is also the answer to other mistakes, such
  // as closing too early or adding a blank point.
  for (const Reply& reply : refusals) {
    EXPECT_EQ(reply.status, 400u) << reply.body;
    EXPECT_EQ(reply.message(),
              "Het dagverslag is afgesloten; heropen het eerst om iets te wijzigen.");
  }
  EXPECT_FALSE(as(anna).ok(api::dailyReport::reopen{reportId}).closed);
  // The very call that was refused above now succeeds, so it was the closed state that stood in
  // its way.
  EXPECT_EQ(as(anna).call(api::dailyReport::setPointDone{*point.id, true}).status, 200u);

  // Yesterday's report stays closed.
  const DailyReportOverview past = report(utrecht, today - std::chrono::days(1));
  // Closing needs every section done on a past day too, so the section is set first; otherwise the
  // refusal of the reopening below would prove nothing.
  as(anna).ok(
      api::dailyReport::setSectionStatus{*past.sections[0].section.id, ReportSectionStatus::done});
  as(anna).ok(api::dailyReport::close{*past.report.id});
  const Reply late = as(anna).call(api::dailyReport::reopen{*past.report.id});
  EXPECT_EQ(late.status, 400u);
  EXPECT_EQ(late.message(), "Alleen het dagverslag van vandaag kan worden heropend.");
}

// Three reports with different numbers of open points, so that each expected count can come from
// one report only.
TEST_P(DailyReports, CountsOpenPointsOfThePreviousReport) {
  // The id is not needed, but the section is: without a definition the reports would have no
  // section to hold points.
  const std::int64_t reception = section(utrecht, "Receptie", 0);
  (void)reception;
  // Makes the report of the day and adds points to its first section. With 2 open and 3 done,
  // points 0 and 1 stay open and points 2, 3 and 4 are set done.
  const auto addPoints = [&](DateTime day, int open, int done) {
    const std::int64_t sectionId = *report(utrecht, day).sections[0].section.id;
    for (int i = 0; i < open + done; ++i) {
      const auto point = as(anna).ok(api::dailyReport::addPoint{sectionId, "Punt"});
      if (i >= open) as(anna).ok(api::dailyReport::setPointDone{*point.id, true});
    }
  };
  addPoints(today - std::chrono::days(5), 4, 0);
  addPoints(today - std::chrono::days(2), 2, 3);
  // The seven points of today must not be counted when asking for today.
  addPoints(today, 7, 0);
  const auto openBefore = [&](DateTime day) {
    return as(anna).ok(api::dailyReport::openItemsFromPreviousReport{utrecht, day});
  };
  EXPECT_EQ(openBefore(today), 2);  // the latest report before today, two days back
  // The day asked about is left out: its own two open points do not count, and the four of five
  // days back do. The next line has no earlier report to look at and gets 0.
  EXPECT_EQ(openBefore(today - std::chrono::days(2)), 4);
  EXPECT_EQ(openBefore(today - std::chrono::days(5)), 0);
}

// Requesting a report creates it, so a day that was merely viewed would otherwise hide the points
// left open before it. This test follows the count as yesterday's report goes from viewed to
// worked on.
TEST_P(DailyReports, APreviousReportIsOneSomeoneWorkedOnNotOneOnlyLookedAt) {
  section(utrecht, "Receptie", 0);
  const auto openBefore = [&](DateTime day) {
    return as(anna).ok(api::dailyReport::openItemsFromPreviousReport{utrecht, day});
  };
  const DateTime twoDaysAgo = today - std::chrono::days(2),
                 yesterday = today - std::chrono::days(1);
  const std::int64_t sectionId = *report(utrecht, twoDaysAgo).sections[0].section.id;
  as(anna).ok(api::dailyReport::addPoint{sectionId, "Lamp kapot"});
  as(anna).ok(api::dailyReport::addPoint{sectionId, "Sleutel zoek"});
  EXPECT_EQ(openBefore(today), 2);

  // Looking back at yesterday makes its report, empty: it is not the previous report.
  const DailyReportOverview looked = report(utrecht, yesterday);
  // Tomorrow's report is made and left empty as well. Asking from two days ahead must then pass
  // over both empty reports to reach the two points of two days ago.
  report(utrecht, today + std::chrono::days(1));
  EXPECT_EQ(openBefore(today), 2);
  EXPECT_EQ(openBefore(today + std::chrono::days(2)), 2);

  // Once someone works on it, it is: a point added and taken away again leaves nothing open.
  const std::int64_t point =
      *as(anna).ok(api::dailyReport::addPoint{*looked.sections[0].section.id, "Vergissing"}).id;
  as(anna).ok(api::dailyReport::deletePoint{point});
  // Yesterday holds no points, just as before, yet the count drops from 2 to 0: having been worked
  // on is remembered and not derived from what is left.
  EXPECT_EQ(openBefore(today), 0);
  // Asked about yesterday itself, that report is excluded and the one before it is used again.
  EXPECT_EQ(openBefore(yesterday), 2);
}

// A database from before reports were marked as worked on: those that show work count.
class DailyReportsOfAnOlderSchema : public EngineTest {
 protected:
  // Gives the migrations before the one under test. The distance from the start to the match is
  // the length of that prefix, so with the match at index 12 the first 12 are applied. Without a
  // match it would be the whole list, which the test catches by looking the migration up again.
  std::span<const db::Migration> schemaAtStart() const override {
    const auto all = schemaMigrations();
    return all.first(static_cast<std::size_t>(
        std::find_if(all.begin(), all.end(), [](const db::Migration& m) { return isTouched(m); }) -
        all.begin()));
  }
  // Finds the migration by its name, so this text has to stay equal to the name in the schema.
  static bool isTouched(const db::Migration& m) {
    return m.name == "daily reports someone worked on";
  }
};

// Writes reports in the older tables, runs the remaining migrations and checks which reports then
// count as the previous one.
TEST_P(DailyReportsOfAnOlderSchema, KeepTheirPreviousReportWhenMigrated) {
  const DateTime day = makeDateTime(2030, 3, 14);
  // One case: what was done to the report before the migration, and how many open points must be
  // found afterwards.
  struct Report {
    const char* what;
    std::vector<std::string> statements;  // ? is the report's section
    std::int64_t openBefore;              // the day after, once migrated
  };
  // The day before always has two open points. A result of 2 therefore means the report was passed
  // over, while 0 or 1 is the number of open points of the report itself, which was recognised as
  // worked on.
  const Report reports[] = {
      {"only looked at: the day before's", {}, 2},
      {"closed",
       {"UPDATE daily_report SET closed = 1 WHERE id ="
        " (SELECT daily_report_id FROM daily_report_section WHERE id = ?)"},
       0},
      {"an open point",
       {"INSERT INTO daily_report_point (daily_report_section_id, text,"
        " sort_order) VALUES (?, 'Lamp', 0)"},
       1},
      {"a section done", {"UPDATE daily_report_section SET status = 'done' WHERE id = ?"}, 0},
      {"an item ticked",
       {"UPDATE daily_report_section_item SET checked = 1 WHERE id IN"
        " (SELECT id FROM daily_report_section_item"
        " WHERE daily_report_section_id = ?)"},
       0},
      {"an item filled in",
       {"UPDATE daily_report_section_item SET text = 'x' WHERE id IN"
        " (SELECT id FROM daily_report_section_item"
        " WHERE daily_report_section_id = ?)"},
       0},
  };
  // One location per report, each with a report on `day` after an open point the day before.
  std::vector<std::int64_t> locations;
  // All rows go in by plain SQL, against the older tables and before the migration runs.
  database().transaction([&](db::Transaction& tx) {
    for (const Report& r : reports) {
      const std::int64_t location =
          tx.insert("INSERT INTO location (name) VALUES (?) RETURNING id", {std::string(r.what)});
      locations.push_back(location);
      const std::int64_t definition = tx.insert(
          "INSERT INTO report_section_definition (location_id, title, sort_order)"
          " VALUES (?, 'Receptie', 0) RETURNING id",
          {location});
      tx.execute(
          "INSERT INTO report_section_item_definition (section_definition_id, label, kind,"
          " sort_order) VALUES (?, 'Kassa', 'checkbox', 0)",
          {definition});
      // Builds a report with one section and its items, as rows nobody has touched, and returns
      // the section id that the statements of the cases need.
      const auto reportOn = [&](DateTime date) {
        const std::int64_t report =
            tx.insert("INSERT INTO daily_report (location_id, date) VALUES (?, ?) RETURNING id",
                      {location, micros(date)});
        const std::int64_t sectionId = tx.insert(
            "INSERT INTO daily_report_section (daily_report_id, section_definition_id)"
            " VALUES (?, ?) RETURNING id",
            {report, definition});
        // Copies one row per item definition. The cases that tick or fill in an item update these
        // rows and would change nothing without them.
        tx.execute(
            "INSERT INTO daily_report_section_item (daily_report_section_id,"
            " item_definition_id) SELECT ?, id FROM report_section_item_definition"
            " WHERE section_definition_id = ?",
            {sectionId, definition});
        return sectionId;
      };
      const std::int64_t before = reportOn(day - std::chrono::days(1));
      // Two open points under the same section, hence the id twice; these are the 2 expected when
      // the next report does not count.
      tx.execute(
          "INSERT INTO daily_report_point (daily_report_section_id, text, sort_order)"
          " VALUES (?, 'Eerder', 0), (?, 'Ook eerder', 1)",
          {before, before});
      const std::int64_t sectionId = reportOn(day);
      // Each statement has exactly one parameter, the section, from which it finds its report or
      // items itself.
      for (const std::string& statement : r.statements) tx.execute(statement, {sectionId});
    }
  });

  // Applies what schemaAtStart() held back and returns the versions in the order they were run.
  const std::vector<std::int64_t> applied = db::migrate(database(), schemaMigrations());
  const auto touched = std::find_if(schemaMigrations().begin(), schemaMigrations().end(),
                                    [](const db::Migration& m) { return isTouched(m); });
  ASSERT_NE(touched, schemaMigrations().end());
  // The first version applied must be the one under test, which shows that the database really
  // started just before it.
  EXPECT_EQ(applied.front(), touched->version);
  // Locations were added in the order of the cases, so the same index belongs to both lists.
  for (std::size_t i = 0; i < locations.size(); ++i) {
    SCOPED_TRACE(reports[i].what);
    EXPECT_EQ(database().read([&](db::Transaction& tx) {
      return store::DailyReports(tx).openPointsBefore(locations[i], day + std::chrono::days(1));
    }),
              reports[i].openBefore);
  }
}

DZR_ON_EVERY_ENGINE(DailyReportsOfAnOlderSchema);

// The work after a booking is listed when the room screen counts it outstanding (the key is back
// and the room not cleaned; the setup is due and not done) or when it is late, not while it
// waits for the guests to hand in the key; on a day gone by, what was never done.
TEST_P(DailyReports, ListsTheOutstandingAndLateTasksOfTheDay) {
  // Puts the real clock back when the test ends, also on an early return or an exception. The
  // setting is not tied to this fixture, so a fixed time left behind would reach later tests.
  struct ClockBack {
    ~ClockBack() { setVenueClock(std::nullopt); }
  } clockBack;
  const DateTime thursday = makeDateTime(2030, 3, 14);
  // Adds a booking in Utrecht with its reception and room task rows, so each case is one line:
  // key, cleaning and setup status, in that order.
  const auto booking = [&](const std::string& mNumber, const std::string& zaal,
                           std::optional<std::string> override, DateTime start, DateTime end,
                           const std::string& text, const char* key, const char* cleaning,
                           const char* setup, bool cancelled = false) {
    // The day follows from the start, so a booking on Monday at 9:00 is stored under Monday
    // midnight.
    const DateTime day = std::chrono::floor<std::chrono::days>(start);
    const std::int64_t id = insert(
        "INSERT INTO booking (location_id, m_number, day, zaal, start_time, end_time,"
        " monitor_text, zaal_override, cancelled) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
        " RETURNING id",
        {utrecht, mNumber, micros(day), zaal, micros(start), micros(end), text, override,
         cancelled});
    execute("INSERT INTO reception_status (booking_id, key_status) VALUES (?, ?)",
            {id, std::string(key)});
    execute(
        "INSERT INTO room_task_status (booking_id, cleaning_status, setup_status)"
        " VALUES (?, ?, ?)",
        {id, std::string(cleaning), std::string(setup)});
  };
  // Hours count from Thursday midnight and may pass 24: at(24 + 8) is Friday 8:00.
  const auto at = [&](int hour, int minute = 0) {
    return thursday + std::chrono::hours(hour) + std::chrono::minutes(minute);
  };
  // Zaal 1: cleaned and set up for 11:00 by 10:00 and 10:30; nothing is due after 11:00 yet.
  booking("M-5", "Zaal 1", std::nullopt, at(8), at(10), "Alles open", "returned", "inProgress",
          "todo");
  // Its start at 11:00 sets the deadlines of the booking before it. It is the last in its room and
  // its guests still have the key, so it is in neither list itself.
  booking("M-6", "Zaal 1", std::nullopt, at(11), at(13), "Vervolg", "issued", "todo", "todo");
  // Zaal 5 by the planner's choice, the last booking there: set up as soon as the key is back.
  booking("M-2", "Zaal 1", "Zaal 5", at(9), at(11), "Training", "returned", "done", "inProgress");
  // Two that must stay out: one with everything done, and one cancelled although its key is back
  // and its room untouched.
  booking("M-3", "Zaal 2", std::nullopt, at(9), at(11), "Klaar", "returned", "done", "done");
  booking("M-4", "Zaal 4", std::nullopt, at(10), at(12), "Afgezegd", "returned", "todo", "todo",
          true);
  // The guests still have the key, and nothing needs the room after them.
  booking("M-1", "Zaal 3", std::nullopt, at(13), at(15), "Jaarvergadering", "notIssued", "todo",
          "done");
  // The guests stay on past the moment the room was to be cleaned for 12:15.
  booking("M-7", "Zaal 6", std::nullopt, at(9), at(11), "Uitgelopen", "issued", "todo", "todo");
  // The start at 12:15 makes cleaning due at 11:15 and setup at 11:45, which at noon is 45 and 15
  // minutes late.
  booking("M-8", "Zaal 6", std::nullopt, at(12, 15), at(14), "Middag", "notIssued", "todo", "todo");
  // Next in Zaal 7 on Monday: set up on Saturday, the last open day before it.
  booking("M-9", "Zaal 7", std::nullopt, at(9), at(11), "Vooruit", "returned", "done", "todo");
  booking("M-10", "Zaal 7", std::nullopt, at(4 * 24 + 9), at(4 * 24 + 11), "Maandag", "notIssued",
          "todo", "todo");

  setVenueClock(at(12));
  // The lines are sorted by room, and the Training booking appears under Zaal 5, its override, not
  // under Zaal 1. Alles open was due at 10:00 and 10:30, hence 2 hours and 1.5 hours late at noon.
  EXPECT_EQ(report(utrecht, thursday).incompleteTaskLines,
            (std::vector<std::string>{
                "Zaal 1 · Alles open — schoonmaak 2 u 00 min te laat, zetten 1 u 30 min te laat",
                "Zaal 5 · Training — zetten nog niet klaar",
                "Zaal 6 · Uitgelopen — schoonmaak 45 min te laat, zetten 15 min te laat"}));
  EXPECT_TRUE(report(zeist, thursday).incompleteTaskLines.empty());

  // From Friday on, Thursday is a day gone by: the lateness makes way for what was not done.
  // Vooruit is still absent, as its setup is not due before Saturday.
  setVenueClock(at(24 + 8));
  EXPECT_EQ(report(utrecht, thursday).incompleteTaskLines,
            (std::vector<std::string>{"Zaal 1 · Alles open — schoonmaak en zetten niet gedaan",
                                      "Zaal 5 · Training — zetten niet gedaan",
                                      "Zaal 6 · Uitgelopen — schoonmaak en zetten niet gedaan"}));
}

// Sets two users beside anna: one with another right at this location, and one with the report
// right at the other location.
TEST_P(DailyReports, ChangesNeedTheReportRightAtTheReportsLocation) {
  const std::int64_t reception = section(utrecht, "Receptie", 0);
  (void)reception;
  const DailyReportOverview overview = report(utrecht, today);
  const std::int64_t sectionId = *overview.sections[0].section.id;
  // Creates a role for one location and returns its id. The name is put together from the location
  // and the first key, which keeps the roles apart and requires at least one key.
  const auto role = [&](std::int64_t locationId, std::vector<std::string> keys) {
    return *as(anna)
                .ok(api::role::create{"Rol " + std::to_string(locationId) + keys.front(),
                                      RoleScope::location, locationId, keys})
                .id;
  };
  const std::string bram = person("bram", "bram@example.com");
  // Signing in yields the user id that the assignment below needs.
  const std::int64_t bramId = signIn(bram);
  as(anna).ok(api::userRoleAssignment::assign{bramId, role(utrecht, {"receptie"}), {}, {}, {}});
  const std::string chris = person("chris", "chris@example.com");
  const std::int64_t chrisId = signIn(chris);
  as(anna).ok(api::userRoleAssignment::assign{chrisId, role(zeist, {"dagverslag"}), {}, {}, {}});

  // Reading needs any right there; writing the report right there.
  EXPECT_EQ(as(bram).call(api::dailyReport::forLocationAndDay{utrecht, today}).status, 200u);
  EXPECT_EQ(as(bram).call(api::dailyReport::addPoint{sectionId, "x"}).status, 403u);
  EXPECT_EQ(as(chris).call(api::dailyReport::forLocationAndDay{utrecht, today}).status, 403u);
  EXPECT_EQ(as(chris).call(api::dailyReport::addPoint{sectionId, "x"}).status, 403u);
  // An unknown section gets chris the same 403 as an existing one; anna, who has the right, is
  // told that it was not found.
  EXPECT_EQ(as(chris).call(api::dailyReport::addPoint{987654, "x"}).status, 403u);
  EXPECT_EQ(as(anna).call(api::dailyReport::addPoint{987654, "x"}).message(),
            "Sectie niet gevonden.");
  // Nothing is left of this text after trimming, so it is refused even for someone with the right.
  EXPECT_EQ(as(anna).call(api::dailyReport::addPoint{sectionId, "   "}).status, 400u);
}

// The TEST_P bodies above run only through this instantiation, once for each engine it supplies.
DZR_ON_EVERY_ENGINE(DailyReports);

}  // namespace
}  // namespace dzr::server::testing
