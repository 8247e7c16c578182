// A state-setting call that names the value its caller saw (`expected`) goes on when that is
// the stored value and is refused with 409 otherwise: a Dutch message naming who changed it and
// when, the current value beside it, and nothing stored or logged. Without `expected` a call
// sets the value whatever it was, as before.
#include <chrono>
#include <functional>

#include "dzr/server/store/bookings.hpp"
#include "dzr/server/store/locations.hpp"
#include "dzr/server/venue_clock.hpp"
#include "support/call_fixture.hpp"

namespace dzr::server::testing {
namespace {

using namespace std::chrono_literals;

const DateTime kDay = makeDateTime(2030, 3, 14);

// Piet works at Utrecht in every team whose states can be tapped; Anna, the superadmin, sends
// the calls of a client that saw an older state.
class ExpectedState : public TwoLocationsFixture {
 protected:
  void SetUp() override {
    TwoLocationsFixture::SetUp();
    setVenueClock(kDay + 10h + 41min);
    piet = person("piet", "piet@example.com");
    const auto user = as(piet).ok(api::auth::loginWithZitadelToken{piet});
    pietName = user.name;
    const std::int64_t role =
        *as(anna)
             .ok(api::role::create{"Team Utrecht",
                                   RoleScope::location,
                                   utrecht,
                                   {"receptie", "zaalzet", "dozenagenda", "voorwerpen"}})
             .id;
    as(anna).ok(api::userRoleAssignment::assign{*user.id, role, utrecht, {}, {}});
    as(anna).ok(api::arrangementRule::create{"Broodjes", ArrangementCategory::lunch});
    as(anna).ok(api::arrangementRule::create{"Diner buffet", ArrangementCategory::diner});
    booking = book("M-1", {});
    item = *overviewOf(booking).setupChecklist.at(0).id;
    box = *as(anna).ok(api::boxAgenda::create{utrecht, kDay, "M-1", "Acme", 2, {}}).entry.id;
    const auto found = [&](const char* what) {
      return *as(anna).ok(api::lostFound::create{utrecht, kDay + 9h, "Piet", what, {}, {}, {}}).id;
    };
    umbrella = found("Paraplu");
    scarf = found("Sjaal");
  }
  void TearDown() override {
    setVenueClock(std::nullopt);
    TwoLocationsFixture::TearDown();
  }

  // A booking of the day with lunch, dinner and a checklist, its records as given: data of an
  // import, which leaves no entry of its states.
  std::int64_t book(const std::string& mNumber, store::StoredReception reception) {
    return database().transaction([&](db::Transaction& tx) {
      store::Locations(tx).bumpRevision(utrecht);
      return store::Bookings(tx).create(
          {.booking = {.mNumber = mNumber,
                       .locationId = utrecht,
                       .zaal = "Zaal 3",
                       .startTime = kDay + 9h,
                       .endTime = kDay + 17h,
                       .monitorText = "Overleg"},
           .reception = reception,
           .catering = {{.article = "Broodjes", .quantity = 1, .room = "Zaal 3"},
                        {.article = "Diner buffet", .quantity = 1, .room = "Zaal 3"}},
           .checklist = {"Beamer aangesloten"}});
    });
  }

  BookingOverview overviewOf(std::int64_t id) {
    for (BookingOverview& found : as(anna).ok(api::booking::forLocationAndDay{utrecht, kDay})) {
      if (found.booking.id == id) return std::move(found);
    }
    ADD_FAILURE() << "no booking " << id;
    return {};
  }

  // Everything the calls below can change, and the log of it, as text.
  std::string everything() {
    std::string out =
        json::serialize(encodeAs(as(anna).ok(api::booking::forLocationAndDay{utrecht, kDay})));
    out += json::serialize(encodeAs(as(anna).ok(api::boxAgenda::forLocation{utrecht})));
    out += json::serialize(encodeAs(as(anna).ok(api::lostFound::forLocation{utrecht, true})));
    out += json::serialize(
        encodeAs(as(anna).ok(api::changeLog::forLocationAndDay{utrecht, kDay, std::nullopt})));
    return out;
  }

  std::string byPiet(const std::string& value, const char* when = "om 10:41") {
    return "Intussen gewijzigd door " + pietName + " " + when + ": " + value;
  }

  std::string piet, pietName;
  std::int64_t booking = 0, item = 0, box = 0, umbrella = 0, scarf = 0;
};

struct Refused {
  std::string message;
  std::string current;  // wire text
  bool named = true;    // the conflict carries who set the value
};

TEST_P(ExpectedState, ACallGoesOnOnTheValueItsCallerSawAndIsRefusedOnAnother) {
  using namespace api::booking;
  using LF = LostFoundStatus;
  const auto byPietDoing = [&](auto method) {
    return std::function<void()>([this, method] { as(piet).ok(method); });
  };
  const auto byAnna = [&](auto method) {
    return std::function<Reply()>([this, method] { return as(anna).call(method); });
  };
  const std::int64_t imported = book("M-2", {.keyStatus = KeyStatus::issued});
  const std::int64_t cancelledSince = book("M-3", {});
  struct Case {
    const char* what;
    std::function<void()> meanwhile;  // a colleague's change first, if any
    std::function<Reply()> call;
    std::optional<Refused> refused;  // none: the call goes on
  };
  const std::vector<Case> cases = {
      {"key out by Piet, Anna saw none", byPietDoing(setKeyStatus{booking, KeyStatus::issued}),
       byAnna(setKeyStatus{booking, KeyStatus::issued, KeyStatus::notIssued}),
       Refused{byPiet("Uitgegeven"), "issued"}},
      {"Anna saw the key out", nullptr,
       byAnna(setKeyStatus{booking, KeyStatus::returned, KeyStatus::issued}), std::nullopt},
      {"without expected as before", nullptr, byAnna(setKeyStatus{booking, KeyStatus::issued}),
       std::nullopt},
      {"key out by an import", nullptr,
       byAnna(setKeyStatus{imported, KeyStatus::issued, KeyStatus::notIssued}),
       Refused{"Intussen gewijzigd: Uitgegeven", "issued", false}},

      {"lunch had by Piet, Anna saw it due", byPietDoing(setLunchStatus{booking, MealStatus::done}),
       byAnna(setLunchStatus{booking, MealStatus::done, MealStatus::due}),
       Refused{byPiet("Gehad"), "done"}},
      {"Anna saw it had", nullptr,
       byAnna(setLunchStatus{booking, MealStatus::upcoming, MealStatus::done}), std::nullopt},
      // Of a meal only whether it was had counts: the clock moves "nog te gaan" on to "te laat".
      {"Anna saw dinner late", nullptr,
       byAnna(setDinnerStatus{booking, MealStatus::done, MealStatus::late}), std::nullopt},
      {"dinner taken back by Piet, Anna saw it had",
       byPietDoing(setDinnerStatus{booking, MealStatus::upcoming}),
       byAnna(setDinnerStatus{booking, MealStatus::upcoming, MealStatus::done}),
       Refused{byPiet("Nog niet gehad"), "upcoming"}},

      {"cleaning started by Piet, Anna saw it to do",
       byPietDoing(setCleaningStatus{booking, TaskStatus::inProgress}),
       byAnna(setCleaningStatus{booking, TaskStatus::inProgress, TaskStatus::todo}),
       Refused{byPiet("Bezig"), "inProgress"}},
      {"Anna saw cleaning started", nullptr,
       byAnna(setCleaningStatus{booking, TaskStatus::done, TaskStatus::inProgress}), std::nullopt},
      {"setup done by Piet, Anna saw it to do",
       byPietDoing(setSetupStatus{booking, TaskStatus::done}),
       byAnna(setSetupStatus{booking, TaskStatus::inProgress, TaskStatus::todo}),
       Refused{byPiet("Klaar"), "done"}},
      {"Anna saw the setup done", nullptr,
       byAnna(setSetupStatus{booking, TaskStatus::todo, TaskStatus::done}), std::nullopt},
      // Cancelled by the planning since Piet started the setup Anna saw: the screens show no
      // task, and Piet's entry is not what set that.
      {"setup of a booking cancelled since",
       [&] {
         as(piet).ok(setSetupStatus{cancelledSince, TaskStatus::inProgress});
         database().transaction([&](db::Transaction& tx) {
           store::Locations(tx).bumpRevision(utrecht);
           return tx.execute("UPDATE booking SET cancelled = 1 WHERE id = ?", {cancelledSince});
         });
       },
       byAnna(setSetupStatus{cancelledSince, TaskStatus::done, TaskStatus::inProgress}),
       Refused{"Intussen gewijzigd: Niet nodig", "notApplicable", false}},

      {"glasses away by Piet, Anna saw them", byPietDoing(setInterimTidyDone{booking, true}),
       byAnna(setInterimTidyDone{booking, true, false}), Refused{byPiet("Weggehaald"), "true"}},
      {"Anna saw the glasses away", nullptr, byAnna(setInterimTidyDone{booking, false, true}),
       std::nullopt},
      {"item ticked by Piet, Anna saw it open", byPietDoing(setSetupChecklistItemDone{item, true}),
       byAnna(setSetupChecklistItemDone{item, true, false}), Refused{byPiet("Afgevinkt"), "true"}},
      {"Anna saw the item ticked", nullptr, byAnna(setSetupChecklistItemDone{item, false, true}),
       std::nullopt},

      {"boxes placed by Piet, Anna saw them not", byPietDoing(api::boxAgenda::setPlaced{box, true}),
       byAnna(api::boxAgenda::setPlaced{box, true, false}), Refused{byPiet("Gezet"), "true"}},
      {"Anna saw them placed", nullptr, byAnna(api::boxAgenda::setPlaced{box, false, true}),
       std::nullopt},

      {"umbrella claimed by Piet, Anna saw it open",
       byPietDoing(api::lostFound::claim{umbrella, "J. de Vries", {}, {}}),
       byAnna(api::lostFound::claim{umbrella, "K. Jansen", {}, {}, LF::open}),
       Refused{byPiet("Geclaimd"), "claimed"}},
      {"Anna saw it claimed", nullptr,
       byAnna(api::lostFound::pickup{umbrella, "Sanne", LF::claimed}), std::nullopt},
      // Handed over yesterday: the day is named.
      {"scarf picked up by Piet yesterday, Anna saw it open",
       [&] {
         setVenueClock(kDay - 24h + 16h + 5min);
         as(piet).ok(api::lostFound::pickup{scarf, "Piet"});
         setVenueClock(kDay + 10h + 41min);
       },
       byAnna(api::lostFound::pickup{scarf, "Sanne", LF::open}),
       Refused{byPiet("Opgehaald", "op 13-03-2030 om 16:05"), "pickedUp"}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.meanwhile) c.meanwhile();
    const std::string before = everything();
    const Reply reply = c.call();
    if (!c.refused) {
      EXPECT_EQ(reply.status, 200u) << reply.body;
      continue;
    }
    ASSERT_EQ(reply.status, 409u) << reply.body;
    EXPECT_EQ(everything(), before) << "a refused call changes and logs nothing";
    const Dynamic answer = Protocol::instance().deserializeByClassName(json::parse(reply.body));
    ASSERT_NE(answer.get<AppException>(), nullptr) << reply.body;
    const AppException& exception = *answer.get<AppException>();
    EXPECT_EQ(exception.message, c.refused->message);
    ASSERT_TRUE(exception.conflict);
    EXPECT_EQ(exception.conflict->current, c.refused->current);
    EXPECT_EQ(exception.conflict->change.has_value(), c.refused->named);
    if (exception.conflict->change) {
      EXPECT_EQ(exception.conflict->change->userName, pietName);
    }
  }
}

// The calls did what they were asked once they went on.
TEST_P(ExpectedState, ACallThatGoesOnSetsAndLogsItsValue) {
  using namespace api::booking;
  as(piet).ok(setCleaningStatus{booking, TaskStatus::inProgress});
  const RoomTaskStatus done =
      as(anna).ok(setCleaningStatus{booking, TaskStatus::done, TaskStatus::inProgress});
  EXPECT_EQ(done.cleaningStatus, TaskStatus::done);
  ASSERT_TRUE(done.cleaningChange);
  EXPECT_NE(done.cleaningChange->userName, pietName);
  const auto entries = as(anna).ok(api::changeLog::forEntity{utrecht, "booking", booking});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.front().before, "inProgress");
  EXPECT_EQ(entries.front().after, "done");
}

// Who may not touch the record learns nothing of its state from a stale call.
TEST_P(ExpectedState, ARightsRefusalComesBeforeTheComparison) {
  const std::string stranger = person("kees", "kees@example.com");
  signIn(stranger);
  const Reply reply = as(stranger).call(
      api::booking::setKeyStatus{booking, KeyStatus::issued, KeyStatus::returned});
  EXPECT_EQ(reply.status, 403u);
  EXPECT_EQ(reply.body.find("conflict"), std::string::npos);
}

DZR_ON_EVERY_ENGINE(ExpectedState);

}  // namespace
}  // namespace dzr::server::testing
