// The pages without a connection: the last load kept sealed per user and location, shown with
// the offline banner when the server cannot be reached (a page already open keeps its data, a
// page opened offline shows the cache), and live again by itself once the server is back. The
// cache is gone after sign-out.
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "offline/offline_key.hpp"
#include "offline/page_cache.hpp"
#include "offline/sealed_box.hpp"
#include "qml_test.hpp"
#include "receptie/receptie_page_model.hpp"
#include "server_peer.hpp"
#include "zalen/zalen_page_model.hpp"

namespace dzr::offline {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

constexpr std::int64_t kAnna = 7;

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
    QObject::connect(model.get(), &location::LocationBoundModel::loaded, model.get(),
                     [this] { ++loads; });
    model->start();
    return model;
  }

  static QByteArray cacheFile(const char* page) {
    QFile file(userFolder(kAnna) + QStringLiteral("/%1-3.dzc").arg(QLatin1String(page)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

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
  EXPECT_FALSE(PageCache(userFolder(kAnna), makeKey(), kAnna).load(3, QStringLiteral("receptie")))
      << "another key opens nothing";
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
  ASSERT_TRUE(
      waitUntil([&] { return page->bookings().count() == 1 && !peer.watchedLocations().empty(); }));
  EXPECT_FALSE(page->offline());

  peer.stop();  // the stream breaks; the page tries again and cannot reach the server
  ASSERT_TRUE(waitUntil([&] { return page->offline(); }));
  EXPECT_TRUE(page->offlineText().startsWith(offlineBanner())) << page->offlineText().toStdString();
  EXPECT_EQ(page->face(), app::PageViewModel::Face::Content);
  EXPECT_EQ(page->bookings().count(), 1);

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
  EXPECT_EQ(receptie->locationName(), QStringLiteral("Zeist"));
  EXPECT_TRUE(receptie->offlineText().startsWith(offlineBanner()));
  EXPECT_TRUE(zalen->offlineText().startsWith(offlineBanner()));
  EXPECT_TRUE(receptie->errorText().isEmpty());

  peer.answer("/booking/forLocationAndDay",
              std::vector<BookingOverview>{booking(1, 9), booking(2, 10)});
  peer.resume();
  ASSERT_TRUE(waitUntil([&] { return !receptie->offline() && !zalen->offline(); }, 10000));
  EXPECT_EQ(receptie->bookings().count(), 2);
}

TEST_F(PageOfflineTest, WithoutACacheTheServerOutOfReachIsTheErrorFace) {
  peer.stop();
  auto page = started<receptie::ReceptiePageModel>();
  ASSERT_TRUE(waitUntil([&] { return page->face() == app::PageViewModel::Face::Error; }));
  EXPECT_FALSE(page->offline());
  // Trying again by itself: the page turns live once the server is back.
  peer.resume();
  ASSERT_TRUE(waitUntil([&] { return page->face() == app::PageViewModel::Face::Content; }, 10000));
  EXPECT_EQ(page->bookings().count(), 1);
}

}  // namespace
}  // namespace dzr::offline
