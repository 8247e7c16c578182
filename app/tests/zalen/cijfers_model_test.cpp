// The Cijfers view-model against the server stand-in: one load asks for the last 14 days and
// the chosen period side by side and fills the chart and the tables; a period of more than 62
// days is not asked for and leaves the tables as they were; a refusal is the page's error.
// And the tab on screen: the chart, its description and the tables a screen reader reads;
// on Zalen only for holders of the keys at the shown location.

#include <memory>
#include <string>
#include <vector>

#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "page_on_screen.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"
#include "zalen/cijfers_model.hpp"
#include "zalen/zalen_page_model.hpp"

namespace dzr::zalen {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

// The route under which the peer's answer, refusal and call count are all kept; they must use the
// same key to meet.
const QByteArray kStats = "/roomStats/forLocationAndRange";

// The expected ranges are relative to the real date, so the tests count from the current day
// instead of a fixed one.
QDate today() {
  return QDate::currentDate();
}

// Two rooms with one cleaning and one setup each, all today, and no totals from the server. The
// day's medians must then come from the rooms: (20 + 14) / 2 = 17 for cleaning and (35 + 25) / 2 =
// 30 for setting up.
RoomStats stats() {
  const DateTime day = app::dayAsUtc(today());
  RoomStats s;
  s.days = {
      RoomDayStats{.date = day,
                   .room = "Serre",
                   .cleanings = 1,
                   .setups = 1,
                   .cleanMedianMinutes = 20,
                   .setupMedianMinutes = 35,
                   .lateSetups = 1},
      RoomDayStats{.date = day,
                   .room = "Tuin",
                   .cleanings = 1,
                   .setups = 1,
                   .cleanMedianMinutes = 14,
                   .setupMedianMinutes = 25},
  };
  s.people = {PersonRoomStats{.userId = 7,
                              .userName = "Piet",
                              .cleanings = 2,
                              .setups = 2,
                              .cleanMedianMinutes = 17,
                              .setupMedianMinutes = 30}};
  return s;
}

/// The day a request's date-time argument names, "2025-03-14".
QString dayOf(const QJsonObject& args, const char* key) {
  // An ISO date-time starts with its ten-character date, so the time part plays no role in the
  // comparison. A missing argument gives an empty string and fails the check.
  return args[QLatin1String(key)].toString().left(10);
}

// Puts a peer with one location and the figures behind the global client. SetUp has to run before
// a model starts, since the model's requests go out through that client.
class CijfersModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.answer(kStats, stats());
    globals.setClient(std::make_unique<client::Client>(peer.url()));
  }

  // Returns a model whose first load is done, so that tests can count requests from a known point:
  // two have been sent by then.
  std::unique_ptr<CijfersModel> started() {
    auto model = std::make_unique<CijfersModel>();
    model->start();
    EXPECT_TRUE(waitUntil([&] { return model->face() == app::PageViewModel::Face::Content; }));
    return model;
  }

  // Members are destroyed in reverse order, so globals and the client it holds go before the peer
  // they talk to.
  ServerPeer peer;
  app::AppGlobals globals;
};

// The chosen period starts out as the same fortnight, so both requests carry equal dates and the
// loop needn't know which is which. Going 13 days back and including today makes 14 days.
TEST_F(CijfersModelTest, LoadsTheFortnightAndThePeriod) {
  auto model = started();
  const std::vector<QJsonObject> sent = peer.sent(kStats);
  ASSERT_EQ(sent.size(), 2u);
  for (const QJsonObject& args : sent) {
    EXPECT_EQ(args["locationId"].toInt(), 1);
    EXPECT_EQ(dayOf(args, "from"), today().addDays(-13).toString(Qt::ISODate));
    EXPECT_EQ(dayOf(args, "to"), today().toString(Qt::ISODate));
  }
  // The chart has an entry for each day, also the 13 without work; today is the last one and holds
  // the figures.
  ASSERT_EQ(model->chart().size(), 14u);
  EXPECT_EQ(model->chart().back().cleanMedianMinutes, 17.0);
  EXPECT_EQ(model->chart().back().lateSetups, 1);
  // The highest median in the chart is 30 minutes, and the axis has to end above it, at 45.
  EXPECT_EQ(model->chartMaxMinutes(), 45.0);
  ASSERT_EQ(model->roomList().records().size(), 2u);
  EXPECT_EQ(model->roomList().records()[0].room, "Serre");
  ASSERT_EQ(model->personList().records().size(), 1u);
  EXPECT_EQ(model->personList().records()[0].userName, "Piet");
  EXPECT_EQ(model->fromDate(), today().addDays(-13).toString(Qt::ISODate));
}

TEST_F(CijfersModelTest, AsksOnlyForAPeriodItMay) {
  auto model = started();
  // From here the peer answers with no figures, so the room table shows whether a new answer was
  // taken in: two rows mean the old one, none the new one.
  peer.answer(kStats, RoomStats{});

  // 63 days: not asked for, the tables stay.
  model->pickFrom(today().addDays(-62).toString(Qt::ISODate));
  // Both ends count: from 62 days ago up to today is 63 days, one too many.
  EXPECT_EQ(model->periodProblemText(), QStringLiteral("Kies een periode van hoogstens 62 dagen."));
  // Gives a request that was queued by mistake the chance to go out before the count is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(peer.sent(kStats).size(), 2u);
  EXPECT_EQ(model->roomList().records().size(), 2u);

  // 62 days: asked for.
  QSignalSpy loaded(model.get(), &CijfersModel::loaded);
  model->pickFrom(today().addDays(-61).toString(Qt::ISODate));
  EXPECT_TRUE(model->periodProblemText().isEmpty());
  ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
  const std::vector<QJsonObject> sent = peer.sent(kStats);
  // An accepted period sends a pair again, which brings the total from 2 to 4. The last of them
  // carries the chosen start.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(dayOf(sent[3], "from"), today().addDays(-61).toString(Qt::ISODate));
  EXPECT_TRUE(model->roomList().records().empty());
}

TEST_F(CijfersModelTest, ARefusalIsThePagesError) {
  // Replaces the answer given in SetUp. The model is made by hand because started() waits for
  // content, which never comes here.
  peer.refuse(kStats, "Geen toegang tot deze locatie.", 403);
  CijfersModel model;
  model.start();
  ASSERT_TRUE(waitUntil([&] { return model.face() == app::PageViewModel::Face::Error; }));
  EXPECT_TRUE(model.errorText().startsWith(QStringLiteral("Kan de cijfers niet laden:")))
      << model.errorText().toStdString();
}

// Has none of CijfersModelTest's SetUp, so each test below gives the peer its locations and
// answers before showing a page.
class CijfersOnScreen : public app::test::PageOnScreen {};

TEST_F(CijfersOnScreen, ReadsAsTables) {
  peer.locations({{1, QStringLiteral("Zeist")}});
  peer.answer(kStats, stats());
  CijfersModel* model = nullptr;
  // showPage fills in the model pointer, which is why it starts as null and is checked together
  // with the window.
  auto window = showPage("CijfersTab", model, 900, 1200);
  ASSERT_TRUE(window && model);
  ASSERT_TRUE(waitUntil([&] { return model->roomList().records().size() == 2; }));

  auto* roomTable = item(window, QStringLiteral("roomTable"));
  ASSERT_TRUE(roomTable);
  // The table follows the model with some delay, hence the wait; the model having two records
  // doesn't mean that the rows are there yet.
  EXPECT_TRUE(waitUntil([&] { return roomTable->property("rowCount").toInt() == 2; }));
  auto* dayTable = item(window, QStringLiteral("dayTable"));
  ASSERT_TRUE(dayTable);
  EXPECT_EQ(dayTable->property("rowCount").toInt(), 14);

  const std::vector<app::test::Node> tree = app::test::readTree(window.get());
  // Any control without an accessible name fails the test, not just those looked up below.
  EXPECT_TRUE(app::test::namelessControls(tree).empty());
  const app::test::Node* chart =
      app::test::find(tree, QStringLiteral("Grafiek van de laatste 14 dagen"), QAccessible::Chart);
  ASSERT_TRUE(chart);
  EXPECT_TRUE(app::test::find(tree, QStringLiteral("Per zaal"), QAccessible::Table));
  // A row is read as one sentence of header and value pairs. Counts of zero are spoken too, so the
  // listener hears the same columns in every row.
  EXPECT_TRUE(app::test::find(
      tree,
      QStringLiteral("Zaal: Serre, Schoonmaken: 1, Zetten: 1, Mediaan schoonmaken: 20 min, "
                     "Mediaan zetten: 35 min, Te laat gezet: 1, Niet klaar bij start: 0, "
                     "Controles: 0, Afgekeurd: 0"),
      QAccessible::Row));
  EXPECT_TRUE(app::test::find(tree,
                              QStringLiteral("Naam: Piet, Schoonmaken: 2, Zetten: 2, Mediaan "
                                             "schoonmaken: 17 min, Mediaan zetten: 30 min"),
                              QAccessible::Row));
}

TEST_F(CijfersOnScreen, OnZalenForHoldersOfTheKeysThere) {
  peer.locations({{1, QStringLiteral("Zeist")}});
  peer.emptyDay();
  peer.answer(kStats, stats());
  // The keys differ per location: the one at location 1 opens the tab here, and the one at
  // location 2 must not matter.
  globals.setCurrentAccess(MyAccess{.locationPermissions = {{1, {"zaalzet"}}, {2, {"controle"}}}});
  ZalenPageModel* zalen = nullptr;
  auto window = showPage("ZalenPage", zalen, 900, 900);
  ASSERT_TRUE(window && zalen);
  ASSERT_TRUE(waitUntil([&] { return zalen->face() == app::PageViewModel::Face::Content; }));
  QQuickItem* tabs = item(window, QStringLiteral("zalenTabs"));
  ASSERT_TRUE(tabs);
  EXPECT_TRUE(tabs->isVisible());
  EXPECT_EQ(peer.calls(kStats), 0);  // the figures load when their tab is first shown

  // Showing the tab is what creates its load: the count goes from 0 to the usual pair of requests.
  tabs->setProperty("currentIndex", 1);
  EXPECT_TRUE(waitUntil([&] { return peer.calls(kStats) == 2; }));
  EXPECT_TRUE(waitUntil([&] { return window->findChild<CijfersModel*>() != nullptr; }));

  // A notification's room: back on the rooms, all of them, searched by name.
  QMetaObject::invokeMethod(window->findChild<QObject*>(QStringLiteral("page")), "showRoom",
                            Q_ARG(QVariant, QStringLiteral("Zaal 3")));
  EXPECT_EQ(tabs->property("currentIndex").toInt(), 0);
  EXPECT_EQ(zalen->searchText(), QStringLiteral("Zaal 3"));
  EXPECT_FALSE(zalen->actionNeededOnly());

  // Only the reception's right here: no tab.
  globals.setCurrentAccess(MyAccess{.locationPermissions = {{1, {"receptie"}}}});
  // Changing the access is enough to hide the tab on the page that is already open; nothing is
  // reloaded for it.
  EXPECT_TRUE(waitUntil([&] { return !tabs->isVisible(); }));
}

}  // namespace
}  // namespace dzr::zalen
