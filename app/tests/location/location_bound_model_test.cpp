// The load cycle every location-bound screen shares, against a server stand-in with canned
// answers and real live streams: the shared selection, silent reloads on change events and on a
// choice elsewhere, and what failures do.
#include <memory>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "dzr/client/client.hpp"
#include "location/location_bound_model.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::location {
namespace {

using app::PageViewModel;
using app::test::ServerPeer;
using app::test::waitUntil;

// Exercises LocationBoundModel through a small subclass, ChecklistModel, whose fetch asks the peer
// for one boolean and records what was stored and for which location. Most of the work starts in
// started(), which returns a model whose first load has settled; a test then changes the peer's
// answers, pushes an event or alters the selection in globals, and polls with waitUntil, since
// answers come in asynchronously. Models in one test share the fixture's globals and peer, so a
// choice made through one reaches the others. Routes have to be set before the model makes the
// call that should see them.
const QByteArray kDataPath = "/location/requireSetupChecklistForCurrentUser";
const QString kGeneric = QStringLiteral(
    "Er ging iets mis aan onze kant. Probeer het opnieuw, en als dit blijft gebeuren, laat het "
    "weten.");

/// A screen that loads one value for its location, and notes whether it ever showed its
/// loading face since the last look.
class ChecklistModel : public LocationBoundModel {
 public:
  ChecklistModel() : LocationBoundModel(QStringLiteral("Zalen"), nullptr) {
    // Latched with |= because the loading face can come and go between two polls; sampling
    // loading() afterwards would miss it.
    connect(this, &PageViewModel::loadingChanged, this, [this] { showedLoading |= loading(); });
  }

  std::optional<bool> required;
  // The id the stored answer was asked for, which can lag behind location() while a switch is
  // still loading.
  std::optional<std::int64_t> loadedFor;
  bool showedLoading = false;
  // Counts stored answers, so a test can tell a reload that brought the same value from no reload.
  int stores = 0;

 protected:
  QFuture<Commit> fetch(const Location& location) override {
    // The id is copied into the callback: location is a reference, and the model may have moved on
    // before the answer arrives. It is dereferenced here, so the location must have an id.
    return commitWith(client().location.requireSetupChecklistForCurrentUser(*location.id),
                      [this, id = location.id](bool value) {
                        required = value;
                        loadedFor = id;
                        ++stores;
                      });
  }
  // Drops the loaded values but leaves stores and showedLoading alone, as those record the whole
  // run for the test.
  void clearData() override {
    required.reset();
    loadedFor.reset();
  }
};

class LocationBoundModelTest : public ::testing::Test {
 protected:
  // Two locations are the least that allow a switch. A test that needs another list calls
  // peer.locations again before started().
  void SetUp() override {
    peer.locations({{1, QStringLiteral("Zeist")}, {2, QStringLiteral("Ede")}});
    peer.answer(kDataPath, true);
    globals.setClient(std::make_unique<client::Client>(peer.url()));
  }

  /// A started model, once its first load is stored and its stream is open.
  std::unique_ptr<ChecklistModel> started() {
    auto model = std::make_unique<ChecklistModel>();
    model->start();
    // Three outcomes end the wait, so a test with an empty list or a failing load doesn't sit out
    // the timeout.
    EXPECT_TRUE(
        waitUntil([&] { return model->stores > 0 || model->noLocations() || model->hasError(); }));
    // The stream opens apart from the data, and an event pushed before it is open would reach
    // nobody. Without a location there is no stream to wait for.
    if (model->location()) {
      EXPECT_TRUE(waitUntil([&] { return streamsOf(*model->location()->id) > 0; }));
    }
    // The first load shows the loading face; clearing the flag makes it report later loads alone.
    model->showedLoading = false;
    return model;
  }

  int streamsOf(std::int64_t id) const {
    const auto watched = peer.watchedLocations();
    return static_cast<int>(std::count(watched.begin(), watched.end(), id));
  }

  // Declared before globals and so destroyed after it: the client goes while its server still
  // exists.
  ServerPeer peer;
  app::AppGlobals globals;
};

TEST_F(LocationBoundModelTest, FirstLoadTakesTheFirstLocationPublishesItAndWatchesIt) {
  const auto model = started();
  ASSERT_TRUE(model->location());
  EXPECT_EQ(model->location()->id, 1);
  EXPECT_EQ(globals.selectedLocationId(), 1);
  EXPECT_EQ(model->loadedFor, 1);
  EXPECT_EQ(model->required, true);
  EXPECT_EQ(model->watchedLocationId(), 1);
  EXPECT_EQ(peer.watchedLocations(), std::vector<std::int64_t>{1});
  EXPECT_TRUE(model->showLocationChips());
  EXPECT_FALSE(model->noLocations());
  EXPECT_FALSE(model->loading());
  EXPECT_EQ(model->face(), PageViewModel::Face::Content);
}

// Location 2 is selected before either screen starts, so taking the first of the list would show
// up as 1. Each screen opens its own stream, hence two entries for the same location.
TEST_F(LocationBoundModelTest, ASecondScreenFollowsTheFirstOnesSelection) {
  globals.setSelectedLocationId(2);
  const auto first = started();
  const auto second = started();
  EXPECT_EQ(first->location()->id, 2);
  EXPECT_EQ(second->location()->id, 2);
  EXPECT_EQ(peer.watchedLocations(), (std::vector<std::int64_t>{2, 2}));
}

TEST_F(LocationBoundModelTest, NoLocationsGiveTheEmptyStateAndNoStream) {
  peer.locations({});
  const auto model = started();
  EXPECT_TRUE(model->noLocations());
  EXPECT_EQ(model->face(), PageViewModel::Face::NoLocations);
  EXPECT_FALSE(model->showLocationChips());
  EXPECT_FALSE(model->watch());
  EXPECT_EQ(globals.selectedLocationId(), std::nullopt);
  // Without a location there is nothing to pass to fetch, so the data call is never made.
  EXPECT_EQ(peer.calls(kDataPath), 0);
  EXPECT_TRUE(peer.watchedLocations().empty());
}

TEST_F(LocationBoundModelTest, OneLocationShowsNoChips) {
  peer.locations({{4, QStringLiteral("Zeist")}});
  const auto model = started();
  EXPECT_FALSE(model->showLocationChips());
  EXPECT_EQ(model->location()->id, 4);
}

TEST_F(LocationBoundModelTest, ArchivedSelectionStaysOnItsScreenAndNewScreensTakeTheFirst) {
  globals.setSelectedLocationId(2);
  const auto shown = started();
  peer.locations({{1, QStringLiteral("Zeist")}});  // Ede is archived
  // The event makes the screen load again and see the shorter list; the second store shows that
  // this reload is done.
  peer.pushChange(2);
  ASSERT_TRUE(waitUntil([&] { return shown->stores == 2; }));
  EXPECT_EQ(shown->location()->id, 2);

  const auto fresh = started();
  EXPECT_EQ(fresh->location()->id, 1);
  // The new screen publishes its fallback, and the old one, whose list now holds it, follows.
  EXPECT_EQ(globals.selectedLocationId(), 1);
  EXPECT_EQ(shown->location()->id, 1);
}

TEST_F(LocationBoundModelTest, ChoiceElsewhereSwitchesSilentlyAndMovesTheStream) {
  const auto model = started();
  globals.setSelectedLocationId(2);
  EXPECT_EQ(model->location()->id, 2);  // shown at once, before the data is in
  // Data and stream arrive independently, so both are awaited before the old stream is checked.
  ASSERT_TRUE(waitUntil([&] { return model->loadedFor == 2 && streamsOf(2) == 1; }));
  EXPECT_FALSE(model->showedLoading);
  EXPECT_EQ(streamsOf(1), 0);
  EXPECT_EQ(model->watchedLocationId(), 2);
}

// A location created after the screen loaded (on a fresh install: the very first one) and then
// chosen in the user menu, whose own list already holds it.
struct NewLocationCase {
  const char* name;
  // What the server lists when the screen starts; empty puts the model in its empty state, with no
  // location or stream to switch from.
  std::vector<std::pair<std::int64_t, QString>> before;
};

class ChoiceOfANewLocation : public LocationBoundModelTest,
                             public ::testing::WithParamInterface<NewLocationCase> {};

TEST_P(ChoiceOfANewLocation, FetchesTheLocationsAgainAndFollowsSilently) {
  peer.locations(GetParam().before);
  const auto model = started();
  // Changes the server's list alone: the model still holds the old one, so it can't find 3 without
  // asking again.
  peer.locations({{1, QStringLiteral("Zeist")}, {3, QStringLiteral("Nieuw")}});
  globals.setSelectedLocationId(3);
  ASSERT_TRUE(waitUntil([&] { return model->loadedFor == 3 && streamsOf(3) == 1; }));
  EXPECT_EQ(model->locationName(), QStringLiteral("Nieuw"));
  EXPECT_FALSE(model->showedLoading);
  EXPECT_FALSE(model->noLocations());
  EXPECT_EQ(globals.selectedLocationId(), 3);

  globals.setSelectedLocationId(42);  // not listed: the screen stays where it is
  // A condition that never holds keeps events running for 200 ms, giving an unwanted switch time
  // to happen before the check.
  app::test::waitUntil([] { return false; }, 200);
  EXPECT_EQ(model->location()->id, 3);
}

INSTANTIATE_TEST_SUITE_P(LocationBoundModelTest, ChoiceOfANewLocation,
                         ::testing::Values(NewLocationCase{"AfterOtherLocations",
                                                           {{1, QStringLiteral("Zeist")}}},
                                           NewLocationCase{"OnAFreshInstall", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocationBoundModelTest, ChoosingTheShownLocationAgainChangesNothing) {
  const auto model = started();
  const int lists = peer.calls("/location/list");
  globals.setSelectedLocationId(2);
  globals.setSelectedLocationId(1);
  // loadedFor is 1 from the start, so the count decides: one store from the first load plus one
  // for each of the two switches makes 3. Those switches also account for the two extra list calls
  // below; the repeated choice adds none.
  ASSERT_TRUE(waitUntil([&] { return model->loadedFor == 1 && model->stores == 3; }));
  const int stores = model->stores;
  globals.setSelectedLocationId(1);
  app::test::waitUntil([] { return false; }, 200);
  EXPECT_EQ(model->stores, stores);
  EXPECT_EQ(peer.calls("/location/list"), lists + 2);
}

TEST_F(LocationBoundModelTest, ChangeEventReloadsSilentlyWithTheNewData) {
  const auto model = started();
  peer.answer(kDataPath, false);
  peer.pushChange(1);
  // An empty optional doesn't equal false, so this waits for a stored false and not for cleared
  // data.
  ASSERT_TRUE(waitUntil([&] { return model->required == false; }));
  EXPECT_FALSE(model->showedLoading);
  EXPECT_EQ(peer.watchedLocations(), std::vector<std::int64_t>{1});  // the same stream

  // Two events in quick succession: two silent reloads, the later answer stays.
  const int stores = model->stores;
  peer.pushChange(1);
  peer.answer(kDataPath, true);
  peer.pushChange(1);
  // Both events must lead to a store; with the answer changed between them, the last one has to
  // leave true.
  ASSERT_TRUE(waitUntil([&] { return model->stores == stores + 2; }));
  EXPECT_EQ(model->required, true);
  EXPECT_FALSE(model->showedLoading);
}

TEST_F(LocationBoundModelTest, FailedSilentReloadKeepsTheOldDataWithoutAMessage) {
  const auto model = started();
  peer.refuse(kDataPath, "Kapot", 500);
  peer.pushChange(1);
  // Call 1 was the first load, call 2 is the reload. The peer counts a call before the model has
  // handled its refusal, hence the extra 100 ms.
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kDataPath) == 2; }));
  app::test::waitUntil([] { return false; }, 100);
  EXPECT_EQ(model->required, true);
  EXPECT_EQ(model->errorText(), QString());
  EXPECT_FALSE(model->showedLoading);
}

struct FailureCase {
  const char* name;
  QByteArray path;
  ServerPeer::Answer answer;
  // The whole error text: a line with the model's subject, then the server's message, or the
  // generic text when the answer has none.
  QString expected;
};

class VisibleLoadFailure : public LocationBoundModelTest,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VisibleLoadFailure, ShowsTheErrorFaceAndKeepsWhatItHad) {
  const FailureCase& c = GetParam();
  const auto model = started();
  peer.route(c.path, c.answer);
  model->reload();
  ASSERT_TRUE(waitUntil([&] { return model->hasError(); }));
  EXPECT_EQ(model->errorText(), c.expected);
  EXPECT_EQ(model->face(), PageViewModel::Face::Error);
  EXPECT_TRUE(model->showedLoading);
  EXPECT_FALSE(model->loading());
  // A failed load, whether of the list or of the data, leaves the location, the list and the
  // stored value in place behind the error face.
  EXPECT_EQ(model->location()->id, 1);
  EXPECT_EQ(model->locations().size(), 2u);
  EXPECT_EQ(model->required, true);

  // "Opnieuw proberen" after the server recovered.
  peer.locations({{1, QStringLiteral("Zeist")}, {2, QStringLiteral("Ede")}});
  // Each case broke one of the two paths, so both are restored. The answer is now false, which
  // differs from the kept true and so marks a new store.
  peer.answer(kDataPath, false);
  model->reload();
  ASSERT_TRUE(waitUntil([&] { return model->required == false; }));
  EXPECT_EQ(model->errorText(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VisibleLoadFailure,
    ::testing::Values(FailureCase{"LocationListFails",
                                  "/location/list",
                                  {500, {}},
                                  QStringLiteral("Kan Zalen niet laden:\n") + kGeneric},
                      FailureCase{
                          "DataFailsWithTheServersMessage", kDataPath,
                          app::test::refusal("Geen toegang tot deze locatie", 500),
                          QStringLiteral("Kan Zalen niet laden:\nGeen toegang tot deze locatie")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocationBoundModelTest, EndedStreamStaysDeadUntilTheLocationChanges) {
  const auto model = started();
  peer.endStreams(1);
  ASSERT_TRUE(waitUntil([&] {
    return model->watch() &&
           model->watch()->state() == client::MethodStreamSubscription::State::ended;
  }));
  const int stores = model->stores;
  peer.pushChange(1);  // no stream left to carry it
  model->reload();     // a reload keeps the dead subscription of the same location
  // Exactly one more store: it comes from reload(), as the pushed event had no stream to travel
  // on.
  ASSERT_TRUE(waitUntil([&] { return model->stores == stores + 1; }));
  EXPECT_TRUE(peer.watchedLocations().empty());

  globals.setSelectedLocationId(2);
  ASSERT_TRUE(waitUntil([&] { return streamsOf(2) == 1; }));
  peer.answer(kDataPath, false);
  peer.pushChange(2);
  ASSERT_TRUE(waitUntil([&] { return model->required == false; }));
}

TEST_F(LocationBoundModelTest, OwnPickerLoadsVisiblyAndTheOthersFollowSilently) {
  const auto picker = started();
  const auto other = started();
  // Unlike a change through globals, a choice in the screen's own picker shows the loading face
  // there, while publishing the selection at once.
  picker->chooseLocation(2);
  EXPECT_EQ(globals.selectedLocationId(), 2);
  ASSERT_TRUE(waitUntil([&] { return picker->loadedFor == 2 && other->loadedFor == 2; }));
  EXPECT_TRUE(picker->showedLoading);
  EXPECT_FALSE(other->showedLoading);
  picker->chooseLocation(99);  // not listed: nothing happens
  EXPECT_EQ(globals.selectedLocationId(), 2);
}

TEST_F(LocationBoundModelTest, ClosedScreenDropsItsStreamAndIgnoresLateAnswers) {
  auto model = started();
  globals.setSelectedLocationId(2);  // a silent reload is under way
  // Destroyed with its load still under way: the callback holds this, so an answer that comes in
  // during the wait below must not reach it.
  model.reset();
  ASSERT_TRUE(waitUntil([&] { return peer.watchedLocations().empty(); }));
}

}  // namespace
}  // namespace dzr::location
