// The Logboek tab of the daily report's view-model against the server stand-in: the day log
// loads with the report for holders of the right only, the chips and the search filter it
// without a call, scrolling asks for the page before the oldest entry until a short page ends the
// day, a change event reloads the newest page and keeps what was scrolled to, and another day
// starts over.
#include <memory>
#include <string>
#include <vector>

#include <QJsonObject>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dagverslag/dagverslag_page_model.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::dagverslag {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

const QByteArray kLog = "/changeLog/forLocationAndDay";

ChangeLogEntry entry(std::int64_t id, std::string type, std::optional<std::string> field,
                     std::string user, std::string summary) {
  ChangeLogEntry e{
      .id = id,
      .locationId = 1,
      .entityType = std::move(type),
      .entityId = 7,
      .userName = std::move(user),
      .summary = std::move(summary),
      .createdAt = app::todayAsUtc() + std::chrono::hours{9} + std::chrono::minutes{id % 60}};
  e.field = std::move(field);
  return e;
}

const std::vector<ChangeLogEntry> kDay = {
    entry(13, "booking", "keyStatus", "Anna de Vries", "M-2041 Sleutel: Nog niet → Uitgegeven"),
    entry(12, "booking", "setupStatus", "Piet Bakker", "M-2041 Zetten: Bezig → Klaar"),
    entry(11, "lost_found_item", std::nullopt, "Bram Jansen", "Paraplu gevonden"),
};

/// `count` key entries, the newest with id `newest`.
std::vector<ChangeLogEntry> page(std::int64_t newest, std::size_t count) {
  std::vector<ChangeLogEntry> out;
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back(
        entry(newest - static_cast<std::int64_t>(i), "booking", "keyStatus", "Anna", "Sleutel"));
  }
  return out;
}

QList<qint64> shownIds(const DagverslagPageModel& model) {
  QList<qint64> ids;
  for (const LogRow& row : model.logRows().records()) ids << row.id;
  return ids;
}

class LogboekPageModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.emptyDay();
    peer.answer(kLog, kDay);
    globals.setCurrentAccess(
        MyAccess{.locationPermissions = {{1, {"dagverslag"}}, {2, {"receptie"}}}});
    globals.setClient(std::make_unique<client::Client>(peer.url()));
  }

  std::unique_ptr<DagverslagPageModel> started() {
    auto model = std::make_unique<DagverslagPageModel>();
    model->start();
    EXPECT_TRUE(waitUntil([&] { return model->face() == app::PageViewModel::Face::Content; }));
    EXPECT_TRUE(waitUntil([&] { return !peer.watchedLocations().empty(); }));
    return model;
  }

  ServerPeer peer;
  app::AppGlobals globals;
};

TEST_F(LogboekPageModelTest, TheDayLogLoadsWithTheReportAndFiltersWithoutACall) {
  const auto model = started();
  EXPECT_TRUE(model->logOffered());
  ASSERT_EQ(peer.calls(kLog), 1);
  const QJsonObject asked = peer.sent(kLog).front();
  EXPECT_EQ(asked.value("locationId").toInteger(), 1);
  EXPECT_EQ(asked.value("day").toString(),
            QString::fromStdString(encodeToString(app::todayAsUtc())).remove(u'"'));
  EXPECT_TRUE(asked.value("beforeId").isNull() || asked.value("beforeId").isUndefined());
  EXPECT_EQ(shownIds(*model), (QList<qint64>{13, 12, 11}));
  EXPECT_EQ(model->logRows().records().front(),
            (LogRow{.id = 13,
                    .time = "09:13",
                    .name = "Anna de Vries",
                    .summary = "M-2041 Sleutel: Nog niet → Uitgegeven",
                    .kind = "Receptie"}));
  EXPECT_TRUE(model->logComplete());  // a short page is the whole day
  EXPECT_EQ(model->logEmptyText(), "");
  EXPECT_EQ(model->logKindLabels(), (QStringList{"Receptie", "Zalen", "Keuken", "Dozen",
                                                 "Voorwerpen", "Verslag", "Beheer"}));

  model->toggleLogKind(1);  // Zalen
  model->toggleLogKind(4);  // Voorwerpen
  EXPECT_EQ(shownIds(*model), (QList<qint64>{12, 11}));
  EXPECT_EQ(model->logKindsChosen(), (QVariantList{false, true, false, false, true, false, false}));
  model->setLogSearch("m-2041");
  EXPECT_EQ(shownIds(*model), (QList<qint64>{12}));
  model->setLogSearch("olifant");
  EXPECT_EQ(model->logEmptyText(), "Geen regels voor dit filter");
  model->setLogSearch("");
  model->toggleLogKind(1);
  model->toggleLogKind(4);
  EXPECT_EQ(shownIds(*model), (QList<qint64>{13, 12, 11}));
  EXPECT_EQ(peer.calls(kLog), 1);

  // Another day: its own log, from its newest page.
  peer.answer(kLog, std::vector<ChangeLogEntry>{});
  model->dayBar().previousDay();
  ASSERT_TRUE(waitUntil([&] { return model->logRows().count() == 0; }));
  EXPECT_EQ(model->logEmptyText(), "Nog niets gebeurd op deze dag");
  EXPECT_EQ(
      peer.sent(kLog).back().value("day").toString(),
      QString::fromStdString(encodeToString(app::stepDay(app::todayAsUtc(), -1))).remove(u'"'));
}

TEST_F(LogboekPageModelTest, WithoutTheRightThereIsNoLogAndNoCall) {
  globals.setCurrentAccess(
      MyAccess{.locationPermissions = {{1, {"receptie"}}, {2, {"dagverslag"}}}});
  const auto model = started();
  EXPECT_FALSE(model->logOffered());
  EXPECT_EQ(peer.calls(kLog), 0);
  EXPECT_EQ(model->logRows().count(), 0);
  model->loadMoreLog();
  EXPECT_EQ(peer.calls(kLog), 0);

  // The right granted: the page reloads and offers the log.
  globals.setCurrentAccess(MyAccess{.locationPermissions = {{1, {"instellingen"}}}});
  EXPECT_TRUE(model->logOffered());
  ASSERT_TRUE(waitUntil([&] { return model->logRows().count() == 3; }));
  // And taken away: the rows go with it.
  globals.setCurrentAccess(MyAccess{.locationPermissions = {{1, {"receptie"}}}});
  EXPECT_FALSE(model->logOffered());
  ASSERT_TRUE(waitUntil([&] { return model->logRows().count() == 0; }));
}

TEST_F(LogboekPageModelTest, ScrollingLoadsOlderPagesAndAChangeEventKeepsThem) {
  peer.answer(kLog, page(1000, kLogPageSize));
  const auto model = started();
  ASSERT_EQ(model->logRows().count(), 500);
  EXPECT_FALSE(model->logComplete());

  peer.answer(kLog, page(500, 120));
  model->loadMoreLog();
  model->loadMoreLog();  // one page under way at a time
  ASSERT_TRUE(waitUntil([&] { return model->logRows().count() == 620; }));
  ASSERT_EQ(peer.calls(kLog), 2);
  EXPECT_EQ(peer.sent(kLog).back().value("beforeId").toInteger(), 501);
  EXPECT_TRUE(model->logComplete());
  model->loadMoreLog();
  EXPECT_EQ(peer.calls(kLog), 2);

  // Two changes at the location: the newest page again, the older rows stay where they were.
  const LogRow* oldest = model->logRows().find(381);
  ASSERT_NE(oldest, nullptr);
  peer.answer(kLog, page(1002, kLogPageSize));
  peer.pushChange(1);
  ASSERT_TRUE(waitUntil([&] { return model->logRows().count() == 622; }));
  EXPECT_EQ(shownIds(*model).front(), 1002);
  EXPECT_EQ(shownIds(*model).back(), 381);
  EXPECT_TRUE(model->logComplete());
  EXPECT_EQ(peer.calls(kLog), 3);
}

}  // namespace
}  // namespace dzr::dagverslag
