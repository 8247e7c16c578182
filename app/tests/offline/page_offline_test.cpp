// The pages without a connection: the last load kept sealed per user and location, shown with
// the offline banner when the server cannot be reached (a page already open keeps its data, a
// page opened offline shows the cache), and live again by itself once the server is back. The
// cache is gone after sign-out.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "bookings/bookings_page_model.hpp"
#include "common/local_date.hpp"
#include "dagverslag/dagverslag_page_model.hpp"
#include "dashboard/dashboard_page_model.hpp"
#include "dozenagenda/dozenagenda_page_model.hpp"
#include "dzr/client/client.hpp"
#include "maaltijd/maaltijd_page_model.hpp"
#include "maaltijd/week_tab_model.hpp"
#include "offline/offline_key.hpp"
#include "offline/page_cache.hpp"
#include "offline/sealed_box.hpp"
#include "planning/planning_page_model.hpp"
#include "qml_test.hpp"
#include "receptie/receptie_page_model.hpp"
#include "server_peer.hpp"
#include "voorwerpen/voorwerpen_page_model.hpp"
#include "zalen/zalen_page_model.hpp"

namespace dzr::offline {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

// Runs the page models against a scripted server peer, mostly in two steps: a page loads while the
// peer answers and its answers land in a file in the user's folder, then the peer stops and a page
// made anew has to find them there. SetUp empties that folder and waits for the user's key, which
// the cache files are sealed with, so no test sees another's load. started() makes a page and
// counts its loads, and cacheFile() lets a test wait until a load is on disk before it cuts the
// connection.
constexpr std::int64_t kAnna = 7;

// booking(1, 9) is M-250011, "Teamdag 1", from 9 to 12 today, with reception status 101.
BookingOverview booking(std::int64_t id, unsigned startHour) {
  BookingOverview b;
  b.booking.id = id;
  b.booking.mNumber = "M-25001" + std::to_string(id);
  b.booking.monitorText = "Teamdag " + std::to_string(id);
  b.booking.zaal = "Serre";
  b.booking.startTime = app::todayAsUtc() + std::chrono::hours{startHour};
  b.booking.endTime = b.booking.startTime + std::chrono::hours{3};
  b.receptionStatus.id = id + 100;
  b.receptionStatus.bookingId = id;
  return b;
}

class PageOfflineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(userFolder(kAnna)).removeRecursively();
    peer.locations({{3, QStringLiteral("Zeist")}});
    peer.emptyDay();
    // Two routes carry the same booking, because some pages ask by day and others by range.
    peer.answer("/booking/forLocationAndDay", std::vector<BookingOverview>{booking(1, 9)});
    peer.answer("/booking/forLocationAndRange", std::vector<BookingOverview>{booking(1, 9)});
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    globals.setCurrentUser(AppUser{.id = kAnna, .name = "Anna de Vries", .email = "anna@x.nl"});
    QFuture<bool> opened = OfflineKeys::instance().open(kAnna);
    ASSERT_TRUE(waitUntil([&] { return opened.isFinished(); }));
    ASSERT_TRUE(opened.result()) << "the keyring of the test session holds the key";
  }
  void TearDown() override { QDir(userFolder(kAnna)).removeRecursively(); }

  template <class Model>
  std::unique_ptr<Model> started() {
    auto model = std::make_unique<Model>();
    // Connected before start(), so the first load is counted too. The page itself is the context
    // object, so the connection ends with it.
    QObject::connect(model.get(), &location::LocationBoundModel::loaded, model.get(),
                     [this] { ++loads; });
    model->start();
    return model;
  }

  // The name is made of page and location: receptie at location 3 is receptie-3.dzc. A missing
  // file reads as empty, which the tests use as "not written yet" and, after sign-out, as "gone".
  static QByteArray cacheFile(const char* page) {
    QFile file(userFolder(kAnna) + QStringLiteral("/%1-3.dzc").arg(QLatin1String(page)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Only the fixed start of the banner; the time after it depends on when the test runs.
  static QString offlineBanner() { return QStringLiteral("Offline — bijgewerkt om "); }

  ServerPeer peer;
  app::AppGlobals globals;
  int loads = 0;
};

TEST_F(PageOfflineTest, ALoadIsKeptSealedAndGoesWithSignOut) {
  auto page = started<receptie::ReceptiePageModel>();
  ASSERT_TRUE(waitUntil([&] { return !cacheFile("receptie").isEmpty(); }));
  const QByteArray file = cacheFile("receptie");
  EXPECT_FALSE(file.contains("M-250011"));
  EXPECT_FALSE(file.contains("Teamdag"));

  const auto kept = PageCache::ofUser(kAnna).load(3, QStringLiteral("receptie"));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->answers.at("bookings").as_array().size(), 1u);
  EXPECT_TRUE(kept->answers.contains("location"));
  // Folder, user and location are right here, and only the key is new.
  EXPECT_FALSE(PageCache(userFolder(kAnna), makeKey(), kAnna).load(3, QStringLiteral("receptie")))
      << "another key opens nothing";
  // This time the key is right and only the user id differs, 8 instead of 7: the file has to be
  // tied to its user beyond the key.
  EXPECT_FALSE(PageCache(userFolder(kAnna), OfflineKeys::instance().keyFor(kAnna), 8)
                   .load(3, QStringLiteral("receptie")))
      << "nor does the file pass for another user's";

  QFuture<void> forgotten = OfflineKeys::instance().forget(kAnna);
  ASSERT_TRUE(waitUntil([&] { return forgotten.isFinished(); }));
  EXPECT_TRUE(cacheFile("receptie").isEmpty());
  EXPECT_FALSE(QDir(userFolder(kAnna)).exists());
  EXPECT_TRUE(OfflineKeys::instance().keyFor(kAnna).isEmpty());
}

TEST_F(PageOfflineTest, AnOpenPageKeepsItsDataOfflineAndGoesLiveAgain) {
  auto page = started<receptie::ReceptiePageModel>();
  // The live stream has to be open as well, or stopping the peer would have no stream to break.
  ASSERT_TRUE(
      waitUntil([&] { return page->bookings().count() == 1 && !peer.watchedLocations().empty(); }));
  EXPECT_FALSE(page->offline());

  peer.stop();  // the stream breaks; the page tries again and cannot reach the server
  ASSERT_TRUE(waitUntil([&] { return page->offline(); }));
  EXPECT_TRUE(page->offlineText().startsWith(offlineBanner())) << page->offlineText().toStdString();
  EXPECT_EQ(page->face(), app::PageViewModel::Face::Content);
  EXPECT_EQ(page->bookings().count(), 1);

  // The day grows while the page is away, so a count of 2 shows that it loaded again and did not
  // just drop the banner.
  peer.answer("/booking/forLocationAndDay",
              std::vector<BookingOverview>{booking(1, 9), booking(2, 10)});
  peer.resume();
  ASSERT_TRUE(waitUntil([&] { return !page->offline(); }, 10000));
  EXPECT_EQ(page->bookings().count(), 2);
  EXPECT_TRUE(page->offlineText().isEmpty());
  ASSERT_TRUE(waitUntil([&] { return !peer.watchedLocations().empty(); }))
      << "the live stream is back";
}

TEST_F(PageOfflineTest, PagesOpenedOfflineShowTheCachedDayThenLive) {
  {
    // These pages are gone before the peer stops, leaving only their files for the ones opened
    // below.
    auto receptie = started<receptie::ReceptiePageModel>();
    auto zalen = started<zalen::ZalenPageModel>();
    ASSERT_TRUE(waitUntil([&] { return loads >= 2; }));
    ASSERT_TRUE(waitUntil([&] { return !cacheFile("zalen").isEmpty(); }));
  }
  peer.stop();

  auto receptie = started<receptie::ReceptiePageModel>();
  auto zalen = started<zalen::ZalenPageModel>();
  ASSERT_TRUE(waitUntil([&] { return receptie->offline() && zalen->offline(); }));
  EXPECT_EQ(receptie->face(), app::PageViewModel::Face::Content);
  EXPECT_EQ(zalen->face(), app::PageViewModel::Face::Content);
  EXPECT_EQ(receptie->bookings().count(), 1);
  // The name comes from the cache as well, as the location cannot be asked for now.
  EXPECT_EQ(receptie->locationName(), QStringLiteral("Zeist"));
  EXPECT_TRUE(receptie->offlineText().startsWith(offlineBanner()));
  EXPECT_TRUE(zalen->offlineText().startsWith(offlineBanner()));
  // An unreachable server counts as an error only when there is nothing to show.
  EXPECT_TRUE(receptie->errorText().isEmpty());

  peer.answer("/booking/forLocationAndDay",
              std::vector<BookingOverview>{booking(1, 9), booking(2, 10)});
  peer.resume();
  ASSERT_TRUE(waitUntil([&] { return !receptie->offline() && !zalen->offline(); }, 10000));
  EXPECT_EQ(receptie->bookings().count(), 2);
}

TEST_F(PageOfflineTest, WithoutACacheTheServerOutOfReachIsTheErrorFace) {
  // SetUp emptied the folder, so there is no earlier load to fall back on.
  peer.stop();
  auto page = started<receptie::ReceptiePageModel>();
  ASSERT_TRUE(waitUntil([&] { return page->face() == app::PageViewModel::Face::Error; }));
  // offline() tells that kept data is on show, not merely that the server is away.
  EXPECT_FALSE(page->offline());
  // Trying again by itself: the page turns live once the server is back.
  peer.resume();
  ASSERT_TRUE(waitUntil([&] { return page->face() == app::PageViewModel::Face::Content; }, 10000));
  EXPECT_EQ(page->bookings().count(), 1);
}

// Every location page: opened with the server down, it shows the day it last loaded, with the
// banner, and its own data from that load.
TEST_F(PageOfflineTest, EveryPageOpenedOfflineShowsItsCachedLoad) {
  using location::LocationBoundModel;
  // Some pages ask routes of their own; each gets a single record, so a count of 1, or report id
  // 42, proves that it is shown.
  peer.answer("/booking/search", std::vector<BookingOverview>{booking(1, 9)});
  peer.answer("/lostFound/forLocation",
              std::vector<LostFoundItem>{{.id = 5, .locationId = 3, .itemDescription = "Sjaal"}});
  BoxAgendaEntryOverview box;
  box.entry.id = 6;
  box.entry.locationId = 3;
  box.entry.mNumber = "M-250016";
  peer.answer("/boxAgenda/search", std::vector<BoxAgendaEntryOverview>{box});
  peer.answer("/dailyReport/forLocationAndDay", DailyReportOverview{.report = {.id = 42}});

  // Each row names the cache file, makes the page and checks its data. The casts are unchecked and
  // hold because make and showsItsData of a row use the same type. The row for maaltijd has no
  // check of its own data, so it rests on the face, banner and location name.
  const struct {
    const char* page;
    std::function<std::unique_ptr<LocationBoundModel>()> make;
    std::function<bool(LocationBoundModel&)> showsItsData;
  } cases[] = {
      {"dashboard", [] { return std::make_unique<dashboard::DashboardPageModel>(); },
       [](LocationBoundModel& m) {
         return static_cast<dashboard::DashboardPageModel&>(m).bookingCount() == 1;
       }},
      {"maaltijd", [] { return std::make_unique<maaltijd::MaaltijdPageModel>(); },
       [](LocationBoundModel&) { return true; }},
      {"planning", [] { return std::make_unique<planning::PlanningPageModel>(); },
       [](LocationBoundModel& m) {
         return static_cast<planning::PlanningPageModel&>(m).bookings().count() == 1;
       }},
      {"dozenagenda", [] { return std::make_unique<dozenagenda::DozenagendaPageModel>(); },
       [](LocationBoundModel& m) {
         return static_cast<dozenagenda::DozenagendaPageModel&>(m).entries().count() == 1;
       }},
      {"voorwerpen", [] { return std::make_unique<voorwerpen::VoorwerpenPageModel>(); },
       [](LocationBoundModel& m) {
         return static_cast<voorwerpen::VoorwerpenPageModel&>(m).items().count() == 1;
       }},
      {"dagverslag", [] { return std::make_unique<dagverslag::DagverslagPageModel>(); },
       [](LocationBoundModel& m) {
         const auto& overview = static_cast<dagverslag::DagverslagPageModel&>(m).overview();
         return overview && overview->report.id == 42;
       }},
      {"boekingen", [] { return std::make_unique<bookings::BookingsPageModel>(); },
       [](LocationBoundModel& m) {
         return static_cast<bookings::BookingsPageModel&>(m).bookings().count() == 1;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    // The round before left the peer stopped.
    peer.resume();
    {
      auto live = c.make();
      live->start();
      // Stopping the peer before the file exists would leave the second page without a cache.
      ASSERT_TRUE(waitUntil([&] { return !cacheFile(c.page).isEmpty(); }));
      EXPECT_TRUE(c.showsItsData(*live));
    }
    peer.stop();
    auto page = c.make();
    page->start();
    ASSERT_TRUE(waitUntil([&] { return page->offline(); }));
    EXPECT_EQ(page->face(), app::PageViewModel::Face::Content);
    EXPECT_TRUE(page->offlineText().startsWith(offlineBanner()))
        << page->offlineText().toStdString();
    EXPECT_EQ(page->locationName(), QStringLiteral("Zeist"));
    EXPECT_TRUE(c.showsItsData(*page));
    // The state reaches the globals too, not just the page.
    EXPECT_TRUE(globals.readOnly());
  }
}

TEST_F(PageOfflineTest, TheWeekTabOpenedOfflineShowsItsCachedWeek) {
  {
    maaltijd::MaaltijdPageModel live;
    live.start();
    // The week tab is started apart from its page and keeps a file of its own, maaltijdweek beside
    // maaltijd.
    live.weekTab()->start();
    ASSERT_TRUE(waitUntil(
        [&] { return live.weekTab()->hasWeek() && !cacheFile("maaltijdweek").isEmpty(); }));
  }
  peer.stop();
  maaltijd::MaaltijdPageModel page;
  page.start();
  page.weekTab()->start();
  ASSERT_TRUE(waitUntil([&] { return page.offline(); }));
  // The tab finds its week separately from the page, so the page being offline does not yet mean
  // that the week is there.
  ASSERT_TRUE(waitUntil([&] { return page.weekTab()->hasWeek(); }));
  EXPECT_TRUE(page.weekTab()->errorText().isEmpty());
  EXPECT_EQ(page.weekTab()->face(), app::PageViewModel::Face::Content);
}

}  // namespace
}  // namespace dzr::offline
