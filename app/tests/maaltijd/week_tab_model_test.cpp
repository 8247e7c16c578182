// The Maaltijd "Week" tab's view-model against a server stand-in: the week asked for, stepping
// and picking weeks, what a failed silent refresh keeps, and how the Maaltijd page drives it
// (its location, its live changes).
#include <memory>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "list_rows.hpp"
#include "maaltijd/maaltijd_page_model.hpp"
#include "maaltijd/week_rules.hpp"
#include "maaltijd/week_tab_model.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::maaltijd {
namespace {

using app::PageViewModel;
using app::test::rowOf;
using app::test::rowsOf;
using app::test::ServerPeer;
using app::test::waitUntil;
using std::chrono::days;

// One load of the tab calls both paths, which is why the tests below count calls on each.
const QByteArray kWeek = "/booking/weekOverviewFor";
const QByteArray kDoorzitters = "/booking/multiDayBookingsForWeek";

// The model works with the real current date, so the expected dates are derived from today as well
// and are never written out.
DateTime thisMonday() {
  return mondayOf(app::todayAsUtc());
}

// The days are fixed in shape: Monday to Friday open, Saturday closed, with counts from 10 to 15.
// The number need not match the date; it serves to tell one server answer from another, such as 51
// from 99.
WeekOverview weekFrom(DateTime monday, std::int64_t number) {
  WeekOverview week{.weekNumber = number, .weekStart = monday};
  for (int i = 0; i < 6; ++i) {
    week.days.push_back({.date = monday + days{i}, .open = i < 5, .lunchCount = 10 + i});
  }
  return week;
}

QByteArray text(DateTime value) {
  return QByteArray::fromStdString(formatDateTime(value));
}

/// The week start of every call of path so far, in order.
QList<QByteArray> bodiesOf(const ServerPeer& peer, const QByteArray& path) {
  QList<QByteArray> bodies;
  for (const auto& request : peer.requests()) {
    // The order of the calls is kept, so index 0 is the first load and index 4 the fifth.
    if (request.path == path) bodies << request.body;
  }
  return bodies;
}

// The peer gives the same answer whichever week is asked for. Tests that move between weeks
// therefore look at the request bodies and at weekStart(), not at the title.
class WeekTabModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    peer.answer(kWeek, weekFrom(thisMonday(), 51));
    // A run of three days that began two weeks before this Monday is over on whatever day the
    // tests run.
    peer.answer(kDoorzitters, std::vector<WeekDoorzitter>{{.mNumber = "M9",
                                                           .zaal = "Zaal 5",
                                                           .monitorText = "Driedaagse training",
                                                           .organizationName = "Jansen BV",
                                                           .startDate = thisMonday() - days{14},
                                                           .totalDays = 3}});
    // The models are given no client of their own, so this has to be in place before the first one
    // is started.
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    // The flag only ever goes up, so a load that has already ended again by the time a test looks
    // is still noticed.
    QObject::connect(&model, &PageViewModel::loadingChanged, &model,
                     [this] { showedLoading |= model.loading(); });
  }

  /// Started on location 1, once the first week is in.
  void startOnLocation1() {
    model.setLocation(1, false);
    model.start();
    ASSERT_TRUE(waitUntil([&] { return model.hasWeek() && !model.loading(); }));
    // Clears what the first load left, so that a test sees only the loading it causes itself.
    showedLoading = false;
  }

  /// Waits for the calls-th week load to finish.
  bool loadsDone(int calls) {
    // The counts run from the start of the test and must match exactly: the first load is 1 and
    // each further one adds 1. Waiting for loading to end as well makes sure the answers have been
    // handled, not merely asked for.
    return waitUntil([&] {
      return peer.calls(kWeek) == calls && peer.calls(kDoorzitters) == calls && !model.loading();
    });
  }

  ServerPeer peer;
  app::AppGlobals globals;
  WeekTabModel model;
  bool showedLoading = false;
};

// A load needs both a started model and a location. Each is tried alone first, and both must leave
// the server uncalled.
TEST_F(WeekTabModelTest, AsksForThisWeeksMondayOnlyOnceShownAndWithALocation) {
  model.start();
  model.setLocation(std::nullopt, true);
  // The condition never comes true, so this simply lets events run for a while and gives an
  // unwanted call time to arrive.
  waitUntil([] { return false; }, 100);
  EXPECT_EQ(peer.requests().size(), 0u);  // without a location nothing is called
  EXPECT_FALSE(model.hasWeek());

  // This model has a location but is never started. If it did load, the lists of bodies below
  // would hold two entries instead of one.
  WeekTabModel unshown;
  unshown.setLocation(1, true);
  model.setLocation(1, false);
  ASSERT_TRUE(loadsDone(1));
  // The two calls name their date differently, anyDateInWeek and weekStart, but both carry the
  // Monday.
  EXPECT_EQ(bodiesOf(peer, kWeek),
            QList<QByteArray>{R"({"locationId":1,"anyDateInWeek":")" + text(thisMonday()) + "\"}"});
  EXPECT_EQ(bodiesOf(peer, kDoorzitters),
            QList<QByteArray>{R"({"locationId":1,"weekStart":")" + text(thisMonday()) + "\"}"});

  EXPECT_EQ(model.face(), PageViewModel::Face::Content);
  EXPECT_EQ(model.title(), "Week 51");
  EXPECT_EQ(model.rangeLabel(), rangeLabel(weekFrom(thisMonday(), 51)));
  ASSERT_EQ(model.days().rowCount(), 6);
  const QVariantMap saturday = rowOf(model.days(), 5);
  EXPECT_EQ(saturday.value("lunchCount").toInt(), 15);
  EXPECT_FALSE(saturday.value("open").toBool());
  ASSERT_EQ(model.doorzitters().rowCount(), 1);
  const QVariantMap row = rowOf(model.doorzitters(), 0);
  EXPECT_EQ(row.value("badge").toString(), "afgelopen");
  // One past the run's three days, which is how a finished run is numbered.
  EXPECT_EQ(row.value("dayIndex").toInt(), 4);
  EXPECT_EQ(row.value("subtitle").toString(), QString::fromUtf8("Zaal 5 · Jansen BV"));
}

TEST_F(WeekTabModelTest, StepsAndPicksWeeksWithAVisibleLoad) {
  startOnLocation1();
  model.changeWeek(+1);
  // Checked without waiting, so the loading state has to be raised inside changeWeek() itself.
  EXPECT_TRUE(showedLoading);
  ASSERT_TRUE(loadsDone(2));
  model.changeWeek(-1);
  ASSERT_TRUE(loadsDone(3));
  model.changeWeek(-1);
  ASSERT_TRUE(loadsDone(4));
  // Entry 0 is the load from the start; the steps are entries 1 to 3: a week ahead, back to this
  // week, and a week before it.
  const auto starts = bodiesOf(peer, kDoorzitters);
  EXPECT_TRUE(starts[1].contains(text(thisMonday() + days{7})));
  EXPECT_TRUE(starts[2].contains(text(thisMonday())));
  EXPECT_TRUE(starts[3].contains(text(thisMonday() - days{7})));

  // The picker opens on the shown week's month and marks its row; any row loads its Monday.
  model.openPicker();
  // The month is that of the shown week's Monday, which matters for a week lying across two
  // months.
  EXPECT_EQ(model.pickerMonth(), monthOf(thisMonday() - days{7}));
  int marked = 0;
  for (const QVariant& row : rowsOf(model.pickerRows())) {
    marked += row.toMap().value("marked").toBool();
  }
  EXPECT_EQ(marked, 1);
  model.movePickerMonth(-12);
  const std::chrono::year_month yearBefore =
      monthOf(thisMonday() - days{7}) - std::chrono::years{1};
  EXPECT_EQ(model.pickerMonth(), yearBefore);
  // Rows count from 0, as in pickerMondays(), so this is the second week listed for that month.
  model.choosePickerRow(1);
  ASSERT_TRUE(loadsDone(5));
  // The peer still answers with this week's Monday, so the value must come from the week that was
  // asked for and not from the answer.
  EXPECT_EQ(model.weekStart(), pickerMondays(yearBefore)[1]);
  EXPECT_TRUE(bodiesOf(peer, kWeek)[4].contains(text(pickerMondays(yearBefore)[1])));
  model.chooseToday();
  ASSERT_TRUE(loadsDone(6));
  EXPECT_EQ(model.weekStart(), thisMonday());
}

TEST_F(WeekTabModelTest, FailedSilentRefreshKeepsTheWeekAndAVisibleOneSaysSo) {
  startOnLocation1();
  // One call fails while the other brings a different week. If the model took over the half that
  // succeeded, the title would turn into "Week 99"; a load has to be applied whole or not at all.
  peer.fail(kDoorzitters, 500);
  peer.answer(kWeek, weekFrom(thisMonday(), 99));  // would change the title
  model.refresh();
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kDoorzitters) == 2; }));
  // A failed silent refresh changes nothing that could be waited for, so some time is given for
  // the failure to be handled before checking that everything stayed.
  waitUntil([] { return false; }, 200);
  EXPECT_FALSE(showedLoading);
  EXPECT_EQ(model.face(), PageViewModel::Face::Content);
  EXPECT_EQ(model.title(), "Week 51");
  EXPECT_EQ(model.doorzitters().rowCount(), 1);

  // The peer still fails here. The difference is that reload() is the visible kind, which replaces
  // the content with the error.
  model.reload();
  ASSERT_TRUE(waitUntil([&] { return model.hasError(); }));
  EXPECT_EQ(model.face(), PageViewModel::Face::Error);
  EXPECT_TRUE(model.errorText().startsWith("Kan de week niet laden:\n"))
      << model.errorText().toStdString();
}

TEST_F(WeekTabModelTest, FollowsTheMaaltijdPagesLocationAndLiveChanges) {
  peer.locations({{1, QStringLiteral("Zeist")}, {2, QStringLiteral("Ede")}});
  peer.emptyDay();
  MaaltijdPageModel page;
  // The page's own tab is used here; the fixture's model is never started and so adds no calls to
  // the counts.
  WeekTabModel& week = *page.weekTab();
  page.start();
  // A watched location shows that the page has settled on one. The week count is still 0 after
  // that, so knowing the location is not enough to load an unshown tab.
  ASSERT_TRUE(waitUntil([&] { return !peer.watchedLocations().empty(); }));
  EXPECT_EQ(peer.calls(kWeek), 0);  // not shown yet

  week.start();
  ASSERT_TRUE(waitUntil([&] { return week.hasWeek() && !week.loading(); }));
  // Which location the page picks first is read from the peer instead of assumed, and the other
  // one is derived from it below.
  const std::int64_t first = peer.watchedLocations().front();
  EXPECT_TRUE(bodiesOf(peer, kWeek)[0].contains("\"locationId\":" + QByteArray::number(first)));

  // A live change refreshes the week silently.
  peer.pushChange(first);
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kWeek) == 2; }));

  // Another location loads its week.
  const std::int64_t other = first == 1 ? 2 : 1;
  page.chooseLocation(other);
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kWeek) == 3; }));
  EXPECT_TRUE(bodiesOf(peer, kWeek)[2].contains("\"locationId\":" + QByteArray::number(other)));
}

}  // namespace
}  // namespace dzr::maaltijd
