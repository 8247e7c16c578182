// The Maaltijd page against a server stand-in. Its view-model: today's three calls stored as
// one, what a failed silent reload keeps, cancelled bookings kept out of every block and count.
// On screen: a long day scrolls with the location chips, a day without meals shows only its
// empty state, pulling the list down reloads, the week tab steps and picks weeks, and everything
// is readable.
#include <memory>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "list_rows.hpp"
#include "maaltijd/maaltijd_page_model.hpp"
#include "maaltijd/week_rules.hpp"
#include "page_on_screen.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::maaltijd {
namespace {

using app::PageViewModel;
using app::test::rowOf;
using app::test::rowsOf;
using app::test::ServerPeer;
using app::test::waitUntil;

const QByteArray kBookings = "/booking/forLocationAndDay";
const QByteArray kMultiDay = "/booking/multiDayBookingsFor";
const QByteArray kOverview = "/booking/lunchQuarterOverviewFor";
const QByteArray kWeekOverview = "/booking/weekOverviewFor";
const QByteArray kWeekDoorzitters = "/booking/multiDayBookingsForWeek";

// Counts from the same midnight the model sends as its day, so the bookings belong to the
// requested day whenever the tests run. The hour comes back unchanged on screen: today(12, 40)
// reads as "12:40".
DateTime today(unsigned hour, unsigned minute) {
  return app::todayAsUtc() + std::chrono::hours(hour) + std::chrono::minutes(minute);
}

// Leaves the note unset; a test that needs a diet note sets it on the item afterwards.
BookingCateringItem catering(std::string article, std::string room, std::int64_t quantity = 1) {
  return {.article = std::move(article), .quantity = quantity, .room = std::move(room)};
}

// The id also makes the number and the room: 10 gives "M10" and "Zaal 10", so a subtitle tells
// which booking a row came from. Each booking starts at 09:00, the time a subtitle falls back to
// without a lunch or dinner time. Meal status and cancellation are left at their defaults for the
// caller to set.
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
  auto jaarvergadering = booking(1, "Jaarvergadering", 24,
                                 {catering("Koffie/thee doorlopend", "Zaal 1", 24),
                                  catering("Lunchbuffet", "R Restaurant", 24)});
  // 12:40 here and 12:44 for the training both round down to 12:30, so the two lunches meet in one
  // quarter of 24 + 8 = 32 guests.
  jaarvergadering.receptionStatus = {.lunchTime = today(12, 40),
                                     .lunchStatus = MealStatus::upcoming};
  auto training =
      booking(2, "Training", 8,
              {catering("Lunch", "R Restaurant", 8), catering("Diëten", "R Restaurant", 1)});
  // The diet line shows the note in place of the article, so this text is what the tests look for
  // and not "Diëten".
  training.cateringItems[1].note = "1× glutenvrij";
  training.receptionStatus = {.lunchTime = today(12, 44), .lunchStatus = MealStatus::upcoming};
  // An article with "koek" in it is no room arrangement even though it is served in Zaal 3. The
  // category below lists the booking among the cakes. It has no meal time, so its subtitle starts
  // with 09:00.
  auto bestuur = booking(3, "Bestuur", 6, {catering("Koffie met koek", "Zaal 3", 6)});
  bestuur.arrangementCategories = {ArrangementCategory::koeken};
  return {jaarvergadering, training, bestuur};
}

const std::vector<MultiDayBooking> kDoorzitters{{.mNumber = "M9",
                                                 .locationId = 1,
                                                 .zaal = "Zaal 5",
                                                 .monitorText = "Driedaagse training",
                                                 .dayIndex = 2,
                                                 .totalDays = 3}};

// Expected means still to come, not the day's total: 8 done and 24 expected make the 32 in " van
// 32 binnen".
const LunchQuarterOverview kOverviewWithSlots{
    .slots = {{.time = today(12, 30), .doneCount = 8, .expectedCount = 24}},
    .totalDone = 8,
    .totalExpected = 24};

/// The lines of a list block, row by row.
QStringList column(app::RecordListModelBase& list, const QByteArray& role) {
  // Looks the role up by name and turns each value into text, so a whole block compares with one
  // string list. A block without rows gives an empty list, which differs from a list holding one
  // empty string.
  QStringList values;
  for (int row = 0; row < list.rowCount(); ++row) {
    values << list.data(list.index(row), list.role(role)).toString();
  }
  return values;
}

class MaaltijdPageModelTest : public ::testing::Test {
 protected:
  // The answers stand before a model can start, because a model loads as soon as start() is
  // called. A test that wants another first load must replace an answer before it calls started().
  void SetUp() override {
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.answer(kBookings, aFullDay());
    peer.answer(kMultiDay, kDoorzitters);
    peer.answer(kOverview, kOverviewWithSlots);
    globals.setClient(std::make_unique<client::Client>(peer.url()));
  }

  /// A started model, once its first load is stored and its stream is open.
  std::unique_ptr<MaaltijdPageModel> started() {
    // Both signals are connected before start(), so the first load cannot slip past the counters.
    // The model is the context of both connections, so they end with it, while the fixture they
    // write to lives longer.
    auto model = std::make_unique<MaaltijdPageModel>();
    QObject::connect(model.get(), &PageViewModel::loadingChanged, model.get(),
                     [this, raw = model.get()] { showedLoading |= raw->loading(); });
    QObject::connect(model.get(), &location::LocationBoundModel::loaded, model.get(),
                     [this] { ++loads; });
    model->start();
    // Stops on an error as well, so a failed first load does not use up the whole wait. These are
    // EXPECTs because a fatal gtest assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(waitUntil([&] { return loads > 0 || model->hasError(); }));
    // A loaded model is not yet a listening one. Tests call pushChange right after this, and a
    // change sent before the stream is open could miss the model.
    EXPECT_TRUE(waitUntil([&] { return !peer.watchedLocations().empty(); }));
    // Forgets the loading state of the first load, so the flag speaks of later reloads alone.
    showedLoading = false;
    return model;
  }

  // Members are destroyed in reverse order, so the client inside globals goes before the server it
  // talks to. Keep peer declared first.
  ServerPeer peer;
  app::AppGlobals globals;
  bool showedLoading = false;
  int loads = 0;
};

TEST_F(MaaltijdPageModelTest, OneLoadStoresTodaysThreeCallsTogether) {
  // Has to come before start(), otherwise the third answer could be in before the test looks. For
  // the same reason started() is of no use here: it waits for a load that cannot finish while this
  // call is held.
  peer.hold(kOverview);
  auto model = std::make_unique<MaaltijdPageModel>();
  int changes = 0;
  QObject::connect(model.get(), &MaaltijdPageModel::todayChanged, [&] { ++changes; });
  model->start();
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kBookings) == 1 && peer.calls(kMultiDay) == 1; }));
  // The condition is never true, so this just waits out the given time. It gives a wrong early
  // update the chance to show before the checks that nothing changed.
  waitUntil([] { return false; }, 100);
  // Two answers are in, the third is not: nothing shows yet.
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(model->face(), PageViewModel::Face::Loading);
  EXPECT_EQ(model->zaalarrangementen().rowCount(), 0);

  peer.release(kOverview);
  ASSERT_TRUE(waitUntil([&] { return model->face() == PageViewModel::Face::Content; }));
  // Three answers, one signal: the load is stored in one step, so a view never sees bookings of
  // one load beside doorzitters of another.
  EXPECT_EQ(changes, 1);
  // Each call asked for today at the location.
  const QByteArray day = QByteArray::fromStdString(formatDateTime(app::todayAsUtc()));
  int asked = 0;
  for (const auto& request : peer.requests()) {
    if (request.path == kBookings || request.path == kMultiDay || request.path == kOverview) {
      // Compares the raw body, so the order of the keys and the date format count too.
      EXPECT_EQ(request.body, R"({"locationId":1,"day":")" + day + R"("})") << request.path.data();
      ++asked;
    }
  }
  // Without this count the loop would also pass when none of the three requests had been made.
  EXPECT_EQ(asked, 3);

  EXPECT_FALSE(model->nothingToday());
  EXPECT_TRUE(model->showsDoorzitters());
  EXPECT_TRUE(model->showsQuarterBars());
  EXPECT_FALSE(model->showsLunchQuarters());  // the live bars take its place
  EXPECT_FALSE(model->showsDinnerQuarters());
  EXPECT_EQ(model->quarterBars().doneTotal(), 8);
  // The text starts with a space because the count of guests already in is a separate value,
  // doneTotal(). On screen the two read "8 van 32 binnen".
  EXPECT_EQ(model->quarterBars().ofText(), " van 32 binnen");
  ASSERT_EQ(model->doorzitters().rows().rowCount(), 1);
  EXPECT_EQ(rowOf(model->doorzitters().rows(), 0).value("badgeText").toString(), "dag 2 van 3");
  // Of the five catering items this one is left: the lunch buffet, the lunch and the diet are in
  // the restaurant, and the coffee of the third booking counts as cake.
  EXPECT_EQ(column(model->zaalarrangementen(), "line"), QStringList{"24× Koffie/thee doorlopend"});
  EXPECT_EQ(column(model->zaalarrangementen(), "subtitle"),
            QStringList{"12:40 · Zaal 1 · Jaarvergadering"});
  // The item's quantity is not put in front: the "1×" is part of the note.
  EXPECT_EQ(column(model->diets(), "line"), QStringList{"1× glutenvrij"});
  EXPECT_EQ(column(model->cakes(), "line"), QStringList{"6× Koffie met koek"});
  EXPECT_EQ(column(model->cakes(), "subtitle"), QStringList{"09:00 · Zaal 3 · Bestuur"});
  // Counted here all the same: two restaurant lunches of 24 and 8 in the 12:30 quarter.
  EXPECT_EQ(rowsOf(model->lunchQuarters()),
            (QVariantList{QVariantMap{{"count", qint64(32)}, {"timeText", "12:30"}}}));
}

TEST_F(MaaltijdPageModelTest, FailedSilentReloadKeepsTheDayAndAVisibleOneSaysSo) {
  const auto model = started();
  ASSERT_EQ(model->cakes().rowCount(), 1);
  // One of the three calls fails while the bookings call succeeds with an empty day. If the model
  // stored answers one by one, the cakes would vanish although the load as a whole failed.
  peer.fail(kMultiDay, 500);
  peer.answer(kBookings, std::vector<BookingOverview>{});  // would empty the day
  // A change pushed by the server starts the silent kind of reload, as against the reload() call
  // further down.
  peer.pushChange(1);
  // The first call was made by started(), so the second belongs to the pushed change.
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kMultiDay) == 2; }));
  // The call count shows that the request reached the server, not that the model has handled the
  // answer. A failed silent reload leaves nothing to wait for, so a fixed pause has to do before
  // checking that the page stayed as it was.
  waitUntil([] { return false; }, 200);
  EXPECT_EQ(model->face(), PageViewModel::Face::Content);
  EXPECT_EQ(model->errorText(), QString());
  EXPECT_FALSE(showedLoading);
  EXPECT_FALSE(model->nothingToday());
  EXPECT_EQ(model->cakes().rowCount(), 1);
  EXPECT_EQ(model->doorzitters().rows().rowCount(), 1);

  // The failing answer still stands, so this load fails too, but now the page shows it. The rows
  // stay in the model even then: the error changes the face and not the stored day.
  model->reload();
  ASSERT_TRUE(waitUntil([&] { return model->hasError(); }));
  EXPECT_EQ(model->face(), PageViewModel::Face::Error);
  EXPECT_TRUE(model->errorText().startsWith("Kan Maaltijd niet laden:\n"));
  EXPECT_EQ(model->cakes().rowCount(), 1);
}

TEST_F(MaaltijdPageModelTest, SilentReloadChangesOnlyTheRowsThatChangedWithoutAReset) {
  const auto model = started();
  // Each list the today tab fills, including the two inside the doorzitters and quarter bar
  // models. A model reset makes a view rebuild its rows, so a single reset in any of these would
  // disturb someone reading the list.
  std::vector<QAbstractItemModel*> lists{&model->zaalarrangementen(),
                                         &model->diets(),
                                         &model->cakes(),
                                         &model->lunchQuarters(),
                                         &model->dinnerQuarters(),
                                         model->doorzittersModel()->rowsList(),
                                         model->quarterBarsModel()->barsList()};
  int resets = 0;
  for (QAbstractItemModel* list : lists) {
    QObject::connect(list, &QAbstractItemModel::modelAboutToBeReset, [&] { ++resets; });
  }
  // The spies start after the first load, so their counts hold the changes of the pushed reload
  // and nothing from filling the lists.
  QSignalSpy cakesChanged(&model->cakes(), &QAbstractItemModel::dataChanged);
  QSignalSpy roomsChanged(&model->zaalarrangementen(), &QAbstractItemModel::dataChanged);
  QSignalSpy doorzittersAdded(model->doorzittersModel()->rowsList(),
                              &QAbstractItemModel::rowsInserted);

  // The cake booking orders more, and a second doorzitter comes in.
  auto day = aFullDay();
  // From 6 to 8 changes the text of the one cake row. The other two bookings stay equal to the
  // first load.
  day[2].cateringItems[0].quantity = 8;
  peer.answer(kBookings, day);
  auto doorzitters = kDoorzitters;
  doorzitters.push_back({.mNumber = "M10",
                         .zaal = "Zaal 6",
                         .monitorText = "Tweedaagse",
                         .dayIndex = 1,
                         .totalDays = 2});
  peer.answer(kMultiDay, doorzitters);
  peer.pushChange(1);
  // The second doorzitter is a sign that the whole load is in: the three answers are stored
  // together, so the cakes can be checked without another wait.
  ASSERT_TRUE(waitUntil([&] { return model->doorzitters().rows().rowCount() == 2; }));

  EXPECT_FALSE(showedLoading);
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(cakesChanged.count(), 1);
  EXPECT_EQ(column(model->cakes(), "line"), QStringList{"8× Koffie met koek"});
  EXPECT_EQ(roomsChanged.count(), 0) << "an unchanged row is not named";
  // One insert for the new run, while the row below is still the first: the existing doorzitter
  // was kept in place and not removed and added again.
  EXPECT_EQ(doorzittersAdded.count(), 1);
  EXPECT_EQ(rowOf(model->doorzitters().rows(), 0).value("monitorText"), "Driedaagse training");
}

TEST_F(MaaltijdPageModelTest, CancelledBookingsAreInNoBlockAndNoCount) {
  auto day = aFullDay();
  // The three bookings keep their times, notes, categories and catering, so the cancelled flag is
  // the one thing that can keep them out of the blocks.
  for (auto& overview : day) overview.booking.cancelled = true;
  // One live booking keeps the day from being empty. Without it the blocks would be hidden by the
  // empty state, and the test would say little about how cancelled bookings are counted.
  auto dinner = booking(4, "Teamdag", 16, {catering("Diner", "R Restaurant", 16)});
  dinner.receptionStatus = {.dinnerTime = today(18, 0), .dinnerStatus = MealStatus::upcoming};
  day.push_back(dinner);
  peer.answer(kBookings, day);
  // Without slots the bars make way for the lunch block counted from the bookings. That block must
  // then be hidden because it has no lunches, not because the bars took its place.
  peer.answer(kOverview, LunchQuarterOverview{});
  const auto model = started();

  EXPECT_FALSE(model->nothingToday());
  EXPECT_FALSE(model->showsQuarterBars());
  EXPECT_FALSE(model->showsLunchQuarters());
  EXPECT_TRUE(model->showsDinnerQuarters());
  EXPECT_EQ(model->lunchQuarters().rowCount(), 0);
  EXPECT_EQ(rowsOf(model->dinnerQuarters()),
            (QVariantList{QVariantMap{{"count", qint64(16)}, {"timeText", "18:00"}}}));
  // The dinner is served in the restaurant, so it adds no room arrangement, and the cancelled
  // coffee in Zaal 1 may not either.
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
  // The server still answers with a doorzitter; the empty state wins over it.
  EXPECT_FALSE(model->showsDoorzitters());
  EXPECT_FALSE(model->showsDinnerQuarters());
}

class MaaltijdPageOnScreen : public app::test::PageOnScreen {
 protected:
  // Four locations, so there are chips to show. As in the other fixture, a test replaces an answer
  // before it shows the page, since showing it starts the load.
  void SetUp() override {
    PageOnScreen::SetUp();
    peer.locations({{1, QStringLiteral("Zeist")},
                    {2, QStringLiteral("Ede")},
                    {3, QStringLiteral("Baarn")},
                    {4, QStringLiteral("Utrecht")}});
    peer.answer(kBookings, aLongDay());
    peer.answer(kMultiDay, kDoorzitters);
    peer.answer(kOverview, kOverviewWithSlots);
  }

  /// Forty bookings with coffee in their room and cake.
  static std::vector<BookingOverview> aLongDay() {
    // Three bookings of a full day plus ids 10 to 49. Each of the forty gives one row under the
    // room arrangements and one under the cakes, about eighty rows together, which is far more
    // than a window holds. The last one is "Overleg 49", the text the scroll test looks for at the
    // end.
    std::vector<BookingOverview> day = aFullDay();
    for (std::int64_t id = 10; id < 50; ++id) {
      auto overview =
          booking(id, "Overleg " + std::to_string(id), 6,
                  {catering("Koffie/thee", "Zaal 2", 6), catering("Koek", "Zaal 2", 6)});
      overview.arrangementCategories = {ArrangementCategory::koeken};
      day.push_back(overview);
    }
    return day;
  }

  /// The page in a window, once its first load is stored.
  std::unique_ptr<QObject> shownPage(int width = 800) {
    // A page that could not be shown gives a null root, which each test checks before it goes on.
    auto root = showPage("MaaltijdPage", width);
    if (root) {
      model =
          qobject_cast<MaaltijdPageModel*>(item(root, "page")->property("model").value<QObject*>());
      EXPECT_TRUE(model);
      EXPECT_TRUE(waitUntil([&] {
        // Waits for content and for the open stream. A page in its error state never gets here, so
        // the wait runs out and the expectation fails.
        return model && model->face() == PageViewModel::Face::Content &&
               !peer.watchedLocations().empty();
      }));
    }
    return root;
  }

  // Set by shownPage() and not owned here, so use it only while the root that call returned is
  // alive.
  MaaltijdPageModel* model = nullptr;
};

TEST_F(MaaltijdPageOnScreen, ALongDayScrollsAndTheLocationChipsScrollAwayWithIt) {
  const auto root = shownPage();
  ASSERT_TRUE(root);
  auto* list = qobject_cast<QQuickItem*>(object(root, "todayList"));
  ASSERT_TRUE(list);
  // The chips in the list, not those the page body would show above it.
  auto* chips = list->findChild<QQuickItem*>(QStringLiteral("locationChips"));
  ASSERT_TRUE(chips);
  // The list gets its height as rows are laid out, after the model already has its content.
  // Scrolling earlier would aim at an end that is still moving.
  ASSERT_TRUE(waitUntil([&] { return list->property("contentHeight").toReal() > 3000; }));
  EXPECT_TRUE(chips->isVisible());
  // The lower edge of the chips in the list's own coordinates, measured anew at each call. Above 0
  // at least part of the chips is below the list's top edge; below 0 the whole row has scrolled
  // past it.
  const auto chipsBottom = [&] { return chips->mapToItem(list, {0, chips->height()}).y(); };
  EXPECT_GT(chipsBottom(), 0);

  // A snapshot of what a screen reader finds. It does not follow the page, so it is read again
  // after scrolling.
  auto nodes = app::test::readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  for (const char* chip : {"Zeist", "Ede", "Baarn", "Utrecht"}) {
    EXPECT_TRUE(app::test::find(nodes, chip, QAccessible::CheckBox)) << chip;
  }
  for (const char* tab : {"Vandaag", "Week"}) {
    EXPECT_TRUE(app::test::find(nodes, tab, QAccessible::PageTab)) << tab;
  }
  // The bar reads as one sentence with both counts. The last subtitle names Zaal 10 although its
  // catering is in Zaal 2: a subtitle takes the room of the booking, not that of the item.
  for (const char* text : {"Doorzitters", "Lunch per kwartier — 8 van 32 binnen",
                           "12:30: 8 geweest, 24 nog te verwachten", "Zaalarrangementen",
                           "24× Koffie/thee doorlopend", "Bijzonderheden", "1× glutenvrij",
                           "Koeken op zaal", "6× Koek", "09:00 · Zaal 10 · Overleg 10"}) {
    EXPECT_TRUE(app::test::find(nodes, QString::fromUtf8(text), QAccessible::StaticText)) << text;
  }

  // To the end of the list: the chips are gone above its top.
  list->setProperty("contentY", list->property("contentHeight").toReal() - list->height());
  EXPECT_TRUE(waitUntil([&] { return chipsBottom() < 0; }));
  // The last cake booking is on screen.
  nodes = app::test::readTree(root.get());
  EXPECT_TRUE(app::test::find(nodes, "09:00 · Zaal 49 · Overleg 49"));
}

TEST_F(MaaltijdPageOnScreen, ADayWithoutMealsShowsOnlyItsEmptyState) {
  // A booking with guests but without catering or a meal status is not enough to fill the page.
  // The doorzitters answer of the fixture is left in place on purpose of the checks below.
  peer.answer(kBookings, std::vector<BookingOverview>{booking(1, "Vergadering", 10, {})});
  const auto root = shownPage();
  ASSERT_TRUE(root);
  EXPECT_TRUE(model->nothingToday());
  EXPECT_TRUE(item(root, "nothingToday")->isVisible());
  // Not even the chips of four locations, nor the doorzitters the server listed.
  for (auto* chips : root->findChildren<QQuickItem*>(QStringLiteral("locationChips"))) {
    EXPECT_FALSE(chips->isVisible());
  }
  EXPECT_FALSE(item(root, "doorzittersCard")->isVisible());
  const auto nodes = app::test::readTree(root.get());
  EXPECT_TRUE(app::test::find(nodes, "Geen lunch/diner-boekingen vandaag"));
  EXPECT_FALSE(app::test::find(nodes, "Zeist"));
  EXPECT_FALSE(app::test::find(nodes, "Doorzitters"));
}

TEST_F(MaaltijdPageOnScreen, PullingTheListDownReloadsVisibly) {
  const auto root = shownPage();
  ASSERT_TRUE(root);
  // Connected after the first load, so a true flag can come from the pull alone.
  bool showedLoading = false;
  QObject::connect(model, &PageViewModel::loadingChanged, model,
                   [&] { showedLoading |= model->loading(); });
  const int loadsBefore = peer.calls(kBookings);
  auto* window = qobject_cast<QQuickWindow*>(root.get());
  // Presses in the middle of the default width of 800 and drags 20 steps of 12 down, from y = 200
  // to 440. Small steps with a pause let the list follow a drag; one jump would not look like a
  // pull.
  QPoint at(400, 200);
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  for (int step = 0; step < 20; ++step) {
    at.ry() += 12;
    QTest::mouseMove(window, at, 16);
  }
  QTest::mouseRelease(window, Qt::LeftButton, {}, at, 16);
  // Exactly one more call than before: a single pull may not start a second load.
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kBookings) == loadsBefore + 1; }));
  EXPECT_TRUE(waitUntil([&] { return model->face() == PageViewModel::Face::Content; }));
  EXPECT_TRUE(showedLoading);
}

TEST_F(MaaltijdPageOnScreen, WeekTabShowsTheWeekAndPicksAnother) {
  const DateTime monday = mondayOf(app::todayAsUtc());
  // The number is fixed at 51 whatever the date, so the title must show the number from the answer
  // and not one worked out from today.
  WeekOverview week{.weekNumber = 51, .weekStart = monday};
  // Monday to Saturday, with Saturday closed. Lunches run from 20 to 25 and dinners from 0 to 5,
  // so each tile has its own pair of counts.
  for (int i = 0; i < 6; ++i) {
    week.days.push_back({.date = monday + std::chrono::days{i},
                         .open = i < 5,
                         .lunchCount = 20 + i,
                         .dinnerCount = i});
  }
  peer.answer(kWeekOverview, week);
  // Three days from Wednesday, so the run ends on Friday and lies within the shown week.
  peer.answer(kWeekDoorzitters,
              std::vector<WeekDoorzitter>{{.mNumber = "M9",
                                           .zaal = "Zaal 5",
                                           .monitorText = "Driedaagse training",
                                           .startDate = monday + std::chrono::days{2},
                                           .totalDays = 3}});
  const auto root = shownPage();
  ASSERT_TRUE(root);
  EXPECT_EQ(peer.calls(kWeekOverview), 0);  // loaded on first show only
  // Presses through the accessibility interface, which also proves that the tab can be used
  // without a pointer.
  doAction(item(root, "weekTab"), QAccessibleActionInterface::pressAction());
  WeekTabModel* weekTab = model->weekTab();
  ASSERT_TRUE(waitUntil([&] { return item(root, "weekList")->isVisible(); }));
  EXPECT_FALSE(item(root, "vandaag")->isVisible());

  auto nodes = app::test::readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  for (const char* button : {"Vorige week", "Volgende week"}) {
    EXPECT_TRUE(app::test::find(nodes, button, QAccessible::Button)) << button;
  }
  const QString title = "Week 51, " + rangeLabel(week) + ", kies een week";
  EXPECT_TRUE(app::test::find(nodes, title, QAccessible::Button));
  // The label comes from the rule itself because it is given today's date and may differ when
  // Monday is today. The counts are written out, so those are really checked.
  const QString firstTile = dayTileLabel(week.days[0], app::todayAsUtc()) + ", lunch 20, diner 0";
  EXPECT_TRUE(app::test::find(nodes, firstTile, QAccessible::StaticText));
  EXPECT_TRUE(app::test::find(nodes, "Doorzitters deze week", QAccessible::StaticText));
  // The badge is taken from the model since this run has fixed weekdays while today moves. The
  // check is that the row reads out title, room and badge as one text.
  EXPECT_TRUE(app::test::find(nodes,
                              QString::fromUtf8("Driedaagse training, Zaal 5, ") +
                                  rowOf(weekTab->doorzitters(), 0).value("badge").toString(),
                              QAccessible::StaticText));
  EXPECT_TRUE(app::test::find(nodes, "vandaag", QAccessible::StaticText));  // the legend

  doAction(item(root, "nextWeek"), QAccessibleActionInterface::pressAction());
  // The second call alone is not enough: it is counted when the request arrives, while the week
  // may still be loading.
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kWeekOverview) == 2 && !weekTab->loading(); }));
  EXPECT_EQ(weekTab->weekStart(), monday + std::chrono::days{7});

  // The picker: the shown week marked, Escape keeps the week; a row loads its week.
  doAction(item(root, "weekTitle"), QAccessibleActionInterface::pressAction());
  QObject* picker = object(root, "weekPicker");
  ASSERT_TRUE(picker);
  // A popup reports opened once its entry animation is over, and visible turns false once its exit
  // has ended. Waiting for each keeps keys and presses from landing halfway.
  ASSERT_TRUE(waitUntil([&] { return picker->property("opened").toBool(); }));
  nodes = app::test::readTree(root.get());
  EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
  EXPECT_TRUE(app::test::find(nodes, "Kies een week", QAccessible::Dialog));
  EXPECT_TRUE(app::test::find(nodes, "Vandaag", QAccessible::Button));
  EXPECT_TRUE(app::test::find(nodes, "Volgende maand", QAccessible::Button));
  EXPECT_TRUE(
      app::test::find(nodes, monthTitle(monthOf(weekTab->weekStart())), QAccessible::StaticText));
  key(root, Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return !picker->property("visible").toBool(); }));
  // Closing with Escape loads nothing: the count is still that of the first show and the step
  // forward.
  EXPECT_EQ(peer.calls(kWeekOverview), 2);

  doAction(item(root, "weekTitle"), QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return picker->property("opened").toBool(); }));
  // The shown week is the next one, so picking today is a real change: it costs a third call, goes
  // back to this Monday and closes the picker.
  doAction(item(root, "pickToday"), QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kWeekOverview) == 3 && !weekTab->loading(); }));
  EXPECT_EQ(weekTab->weekStart(), monday);
  EXPECT_TRUE(waitUntil([&] { return !picker->property("visible").toBool(); }));
}

}  // namespace
}  // namespace dzr::maaltijd
