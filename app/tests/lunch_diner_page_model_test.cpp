// The Maaltijd page's view-model against a server stand-in: today's three calls stored as one,
// what a failed silent reload keeps, and cancelled bookings kept out of every block and count.
#include <memory>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "lunch_diner/lunch_diner_page_model.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::lunch_diner {
namespace {

using app::PageViewModel;
using app::test::ServerPeer;
using app::test::waitUntil;

const QByteArray kBookings = "/booking/forLocationAndDay";
const QByteArray kMultiDay = "/booking/multiDayBookingsFor";
const QByteArray kOverview = "/booking/lunchQuarterOverviewFor";

// Fixture times hang on the current day because the model asks the server for today. today(12, 40)
// is 12:40 counted from the start of that day, so the expected clock texts stay the same whenever
// the test runs.
DateTime today(unsigned hour, unsigned minute) {
  return app::todayAsUtc() + std::chrono::hours(hour) + std::chrono::minutes(minute);
}

// The article text and the room together decide which block an item ends up in: "R Restaurant" is
// the restaurant, and a room such as "Zaal 1" makes coffee a room arrangement. The note stays
// unset unless a test fills it in.
BookingCateringItem item(std::string article, std::string room, std::int64_t quantity = 1) {
  return {.article = std::move(article), .quantity = quantity, .room = std::move(room)};
}

// Number and room follow from the id, so id 3 becomes "M3" in "Zaal 3". The fixed start of 09:00
// is what a subtitle falls back on when the booking has no meal time.
BookingOverview booking(std::int64_t id, std::string title, std::int64_t guests,
                        std::vector<BookingCateringItem> items) {
  BookingOverview overview;
  overview.booking = {.id = id,
                      .mNumber = "M" + std::to_string(id),
                      .locationId = 1,
                      .zaal = "Zaal " + std::to_string(id),
                      .startTime = today(9, 0),
                      .endTime = today(17, 0),
                      .monitorText = std::move(title),
                      .attendeeCount = guests};
  overview.cateringItems = std::move(items);
  return overview;
}

/// A day with something in every block: restaurant lunch with coffee in the room, a diet, cake.
std::vector<BookingOverview> aFullDay() {
  // The coffee is served in Zaal 1 and gives a room arrangement row. The buffet stands in the
  // restaurant, so it stays out of that row and counts its 24 guests as a restaurant lunch
  // instead.
  auto jaarvergadering = booking(
      1, "Jaarvergadering", 24,
      {item("Koffie/thee doorlopend", "Zaal 1", 24), item("Lunchbuffet", "R Restaurant", 24)});
  // The lunch time serves two expectations: 12:40 rounds down to the 12:30 quarter, and it
  // replaces the 09:00 start in the subtitle.
  jaarvergadering.receptionStatus = {.lunchTime = today(12, 40),
                                     .lunchStatus = MealStatus::upcoming};
  auto training = booking(2, "Training", 8,
                          {item("Lunch", "R Restaurant", 8), item("Diëten", "R Restaurant", 1)});
  // Index 1 is the "Diëten" item, so the order of the items above matters. The diet line shows
  // this note in place of the article name.
  training.cateringItems[1].note = "1× glutenvrij";
  training.receptionStatus = {.lunchTime = today(12, 44), .lunchStatus = MealStatus::upcoming};
  auto bestuur = booking(3, "Bestuur", 6, {item("Koffie met koek", "Zaal 3", 6)});
  // The article contains "koek", which keeps it out of the room arrangements and supplies the cake
  // line "6× Koffie met koek".
  bestuur.arrangementCategories = {ArrangementCategory::koeken};
  return {jaarvergadering, training, bestuur};
}

// Day index 2 of 3 days gives the badge "dag 2 van 3". M9 is not among the bookings of the full
// day, so the doorzitters block is fed by this call alone.
const std::vector<MultiDayBooking> kDoorzitters{{.mNumber = "M9",
                                                 .locationId = 1,
                                                 .zaal = "Zaal 5",
                                                 .monitorText = "Driedaagse training",
                                                 .dayIndex = 2,
                                                 .totalDays = 3}};

// The 8 who ate and the 24 still expected make the 32 in " van 32 binnen". The same 32 comes out
// of the bookings, 24 plus 8 guests, so both sources agree on the 12:30 quarter.
const LunchQuarterOverview kOverviewWithSlots{
    .slots = {{.time = today(12, 30), .doneCount = 8, .expectedCount = 24}},
    .totalDone = 8,
    .totalExpected = 24};

/// The lines of a list block, row by row.
QStringList column(app::RecordListModelBase& list, const QByteArray& role) {
  // One entry per row, so comparing the result with a list checks the number of rows and their
  // order as well as their text.
  QStringList values;
  for (int row = 0; row < list.rowCount(); ++row) {
    values << list.data(list.index(row), list.role(role)).toString();
  }
  return values;
}

// GoogleTest builds a new fixture for each test, so scripted answers, call counts and flags do not
// carry over. A test that needs other answers sets them before it creates the model.
class LunchDinerPageModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A single location with id 1, the same id as in the bookings, in the expected request bodies
    // and in pushChange(1).
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.answer(kBookings, aFullDay());
    peer.answer(kMultiDay, kDoorzitters);
    peer.answer(kOverview, kOverviewWithSlots);
    // The model's constructor takes no client, so the client is placed in the globals before a
    // test builds the model.
    globals.setClient(std::make_unique<client::Client>(peer.url()));
  }

  /// A started model, once its first load is stored and its stream is open.
  std::unique_ptr<LunchDinerPageModel> started() {
    auto model = std::make_unique<LunchDinerPageModel>();
    // Both connections are made before start() so that no signal of the first load is missed. The
    // lambda takes the raw pointer because the local unique_ptr is gone once the model is
    // returned; with the model as context the connection ends with it.
    QObject::connect(model.get(), &PageViewModel::loadingChanged, model.get(),
                     [this, raw = model.get()] { showedLoading |= raw->loading(); });
    QObject::connect(model.get(), &location::LocationBoundModel::loaded, model.get(), [this] { ++loads; });
    model->start();
    // EXPECT is used because ASSERT returns without a value, which a function returning a pointer
    // does not allow. Stopping at an error as well spares a failed load the whole timeout.
    EXPECT_TRUE(waitUntil([&] { return loads > 0 || model->hasError(); }));
    // The stream must be open before a test calls pushChange(), or the change would have no
    // listener.
    EXPECT_TRUE(waitUntil([&] { return !peer.watchedLocations().empty(); }));
    // The first load shows loading too. Clearing the flag here makes it speak for later loads
    // alone.
    showedLoading = false;
    return model;
  }

  // Members are destroyed in reverse order, so the globals with their client go before the server
  // that client talks to.
  ServerPeer peer;
  app::AppGlobals globals;
  // Set with |=, so a short period of loading stays recorded after it has ended.
  bool showedLoading = false;
  int loads = 0;
};

TEST_F(LunchDinerPageModelTest, OneLoadStoresTodaysThreeCallsTogether) {
  // The answer must be held before start(), since the load sends its calls from there.
  peer.hold(kOverview);
  auto model = std::make_unique<LunchDinerPageModel>();
  int changes = 0;
  QObject::connect(model.get(), &LunchDinerPageModel::todayChanged, [&] { ++changes; });
  model->start();
  // The overview call is left out of this condition because its answer is the one being held back.
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kBookings) == 1 && peer.calls(kMultiDay) == 1; }));
  // The condition cannot become true, so this runs the event loop for the whole timeout. It gives
  // a premature store the time to show itself before the checks below.
  waitUntil([] { return false; }, 100);
  // Two answers are in, the third is not: nothing shows yet.
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(model->face(), PageViewModel::Face::Loading);
  EXPECT_EQ(model->zaalarrangementen().rowCount(), 0);

  peer.release(kOverview);
  ASSERT_TRUE(waitUntil([&] { return model->face() == PageViewModel::Face::Content; }));
  // Three answers but one signal: they are stored together and announced once.
  EXPECT_EQ(changes, 1);
  // Each call asked for today at the location.
  const QByteArray day = QByteArray::fromStdString(formatDateTime(app::todayAsUtc()));
  // Counting the matches keeps the loop from passing without having compared anything, and the
  // total of 3 also rules out a repeated call.
  int asked = 0;
  for (const auto& request : peer.requests()) {
    if (request.path == kBookings || request.path == kMultiDay || request.path == kOverview) {
      EXPECT_EQ(request.body, R"({"locationId":1,"day":")" + day + R"("})") << request.path.data();
      ++asked;
    }
  }
  EXPECT_EQ(asked, 3);

  EXPECT_FALSE(model->nothingToday());
  EXPECT_TRUE(model->showsDoorzitters());
  EXPECT_TRUE(model->showsQuarterBars());
  EXPECT_FALSE(model->showsLunchQuarters());  // the live bars take its place
  EXPECT_FALSE(model->showsDinnerQuarters());
  EXPECT_EQ(model->quarterBars().value("doneTotal").toInt(), 8);
  // The text starts with a space because it follows the separate number 8.
  EXPECT_EQ(model->quarterBars().value("ofText").toString(), " van 32 binnen");
  ASSERT_EQ(model->doorzitters().size(), 1);
  EXPECT_EQ(model->doorzitters()[0].toMap().value("badgeText").toString(), "dag 2 van 3");
  EXPECT_EQ(column(model->zaalarrangementen(), "line"), QStringList{"24× Koffie/thee doorlopend"});
  EXPECT_EQ(column(model->zaalarrangementen(), "subtitle"),
            QStringList{"12:40 · Zaal 1 · Jaarvergadering"});
  EXPECT_EQ(column(model->diets(), "line"), QStringList{"1× glutenvrij"});
  EXPECT_EQ(column(model->cakes(), "line"), QStringList{"6× Koffie met koek"});
  // Bestuur has no lunch or dinner time, so its subtitle shows the 09:00 start.
  EXPECT_EQ(column(model->cakes(), "subtitle"), QStringList{"09:00 · Zaal 3 · Bestuur"});
  // Counted here all the same: two restaurant lunches of 24 and 8 in the 12:30 quarter.
  EXPECT_EQ(model->lunchQuarters(),
            (QVariantList{QVariantMap{{"count", qint64(32)}, {"timeText", "12:30"}}}));
}

TEST_F(LunchDinerPageModelTest, FailedSilentReloadKeepsTheDayAndAVisibleOneSaysSo) {
  const auto model = started();
  ASSERT_EQ(model->cakes().rowCount(), 1);
  // One failing call out of three is enough to reject the whole load, including the empty bookings
  // answer that does succeed.
  peer.fail(kMultiDay, 500);
  peer.answer(kBookings, std::vector<BookingOverview>{});  // would empty the day
  // A change pushed for location 1 starts a silent reload, the counterpart of reload() further
  // down.
  peer.pushChange(1);
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kMultiDay) == 2; }));
  // A counted call has reached the server, but its answer may still be on the way. The extra wait
  // lets the failure arrive before the checks that nothing changed.
  waitUntil([] { return false; }, 200);
  EXPECT_EQ(model->face(), PageViewModel::Face::Content);
  EXPECT_EQ(model->errorText(), QString());
  EXPECT_FALSE(showedLoading);
  EXPECT_FALSE(model->nothingToday());
  EXPECT_EQ(model->cakes().rowCount(), 1);
  EXPECT_EQ(model->doorzitters().size(), 1);

  // The same failure, now on a reload the user can see: the face turns to Error while the stored
  // cake row stays in the model.
  model->reload();
  ASSERT_TRUE(waitUntil([&] { return model->hasError(); }));
  EXPECT_EQ(model->face(), PageViewModel::Face::Error);
  EXPECT_TRUE(model->errorText().startsWith("Kan Maaltijd niet laden:\n"));
  EXPECT_EQ(model->cakes().rowCount(), 1);
}

TEST_F(LunchDinerPageModelTest, CancelledBookingsAreInNoBlockAndNoCount) {
  auto day = aFullDay();
  for (auto& overview : day) overview.booking.cancelled = true;
  // One live booking keeps the day from being empty, so the hidden blocks below are due to the
  // cancellations and not to the empty state.
  auto dinner = booking(4, "Teamdag", 16, {item("Diner", "R Restaurant", 16)});
  dinner.receptionStatus = {.dinnerTime = today(18, 0), .dinnerStatus = MealStatus::upcoming};
  day.push_back(dinner);
  peer.answer(kBookings, day);
  // Without slots there are no server bars to take the place of the lunch block, so that block can
  // be hidden only because no lunch is counted.
  peer.answer(kOverview, LunchQuarterOverview{});
  const auto model = started();

  EXPECT_FALSE(model->nothingToday());
  EXPECT_FALSE(model->showsQuarterBars());
  EXPECT_FALSE(model->showsLunchQuarters());
  EXPECT_TRUE(model->showsDinnerQuarters());
  EXPECT_TRUE(model->lunchQuarters().isEmpty());
  EXPECT_EQ(model->dinnerQuarters(),
            (QVariantList{QVariantMap{{"count", qint64(16)}, {"timeText", "18:00"}}}));
  EXPECT_FALSE(model->showsZaalarrangementen());
  EXPECT_FALSE(model->showsDiets());
  EXPECT_FALSE(model->showsCakes());
  EXPECT_EQ(model->zaalarrangementen().rowCount(), 0);
  EXPECT_EQ(model->diets().rowCount(), 0);
  EXPECT_EQ(model->cakes().rowCount(), 0);

  // Without the dinner only cancelled bookings are left: nothing today, doorzitters or not.
  day.pop_back();
  peer.answer(kBookings, day);
  peer.pushChange(1);
  ASSERT_TRUE(waitUntil([&] { return model->nothingToday(); }));
  EXPECT_FALSE(model->showsDoorzitters());
  EXPECT_FALSE(model->showsDinnerQuarters());
}

}  // namespace
}  // namespace dzr::lunch_diner
