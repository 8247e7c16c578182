// The daily report's view-model against the server stand-in: one load of its three calls, answers
// put in place without a reload, closing and reopening, refusals announced with nothing changed,
// and text items typed faster than the server answers: one save per field under way, the latest
// text sent last, the typed text kept in its own item through answers and reloads, and a save
// still waiting when the page closes sent all the same.
#include <memory>
#include <string>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "common/notifier.hpp"
#include "dagverslag/dagverslag_page_model.hpp"
#include "dzr/client/client.hpp"
#include "qml_test.hpp"
#include "server_peer.hpp"

namespace dzr::dagverslag {
namespace {

using app::test::ServerPeer;
using app::test::waitUntil;

const QByteArray kOverview = "/dailyReport/forLocationAndDay";
const QByteArray kItemText = "/dailyReport/setItemText";

DailyReportSectionItemView textItem(std::int64_t id, std::string label, std::string text = {}) {
  return {.item = {.id = id, .dailyReportSectionId = 1, .text = std::move(text)},
          .label = std::move(label),
          .kind = ReportSectionItemKind::textField};
}

DailyReportOverview report() {
  DailyReportOverview o;
  o.report = {.id = 9, .locationId = 1, .date = app::todayAsUtc()};
  DailyReportSectionView receptie{.section = {.id = 1, .dailyReportId = 9},
                                  .definitionTitle = "Receptie"};
  receptie.items = {textItem(11, "Sleutels"), textItem(12, "Bijzonderheden", "Rustig")};
  receptie.points = {{.id = 21, .dailyReportSectionId = 1, .text = "Lamp kapot"}};
  DailyReportSectionView keuken{.section = {.id = 2, .dailyReportId = 9},
                                .definitionTitle = "Keuken"};
  o.sections = {receptie, keuken};
  return o;
}

class DagverslagPageModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.answer(kOverview, report());
    peer.answer("/dailyReport/openItemsFromPreviousReport", std::int64_t{2});
    peer.answer("/appUser/list", std::vector<AppUser>{{.id = 7, .name = "Bram Jansen"}});
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    QObject::connect(&app::Notifier::instance(), &app::Notifier::message, &receiver,
                     [this](const QString& text) { messages << text; });
  }

  std::unique_ptr<DagverslagPageModel> started() {
    auto model = std::make_unique<DagverslagPageModel>();
    model->start();
    EXPECT_TRUE(waitUntil([&] { return model->rows().count() > 0; }));
    EXPECT_TRUE(waitUntil([&] { return !peer.watchedLocations().empty(); }));
    return model;
  }

  /// The texts sent for an item, in order.
  QStringList textsSentFor(std::int64_t itemId) const {
    QStringList texts;
    for (const auto& body : peer.sent(kItemText)) {
      if (body.value("itemId").toInteger() == itemId) texts << body.value("text").toString();
    }
    return texts;
  }

  ServerPeer peer;
  app::AppGlobals globals;
  QObject receiver;
  QStringList messages;
};

TEST_F(DagverslagPageModelTest, LoadsTheReportOfTodayWithItsWarnings) {
  const auto model = started();
  EXPECT_EQ(peer.calls(kOverview), 1);
  EXPECT_EQ(peer.calls("/appUser/list"), 1);
  const auto asked = peer.sent(kOverview).front();
  EXPECT_EQ(asked.value("locationId").toInteger(), 1);
  EXPECT_EQ(asked.value("day").toString(),
            QString::fromStdString(encodeToString(app::todayAsUtc())).remove(u'"'));
  EXPECT_EQ(model->previousPointsWarningText(), "2 openstaand punten van het vorige dagverslag");
  EXPECT_TRUE(model->dayBar().isToday());
  EXPECT_FALSE(model->noSections());
  EXPECT_FALSE(model->canCloseReport());
  EXPECT_EQ(model->itemText(12), "Rustig");
  // Two headings, two items, a point, two "Punt toevoegen".
  EXPECT_EQ(model->rows().count(), 7);

  // "Volgende dag" does nothing on today; a day back asks for yesterday.
  model->dayBar().nextDay();
  EXPECT_EQ(peer.calls(kOverview), 1);
  model->dayBar().previousDay();
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kOverview) == 2; }));
  EXPECT_FALSE(model->dayBar().isToday());
  EXPECT_EQ(model->dayBar().lastDay(), controls::isoText(app::calendarDate(app::todayAsUtc())));
}

TEST_F(DagverslagPageModelTest, MarkingTheLastSectionDoneEnablesClosingWithoutAReload) {
  DailyReportOverview firstDone = report();
  firstDone.sections[0].section.status = ReportSectionStatus::done;
  peer.answer(kOverview, firstDone);
  const auto model = started();
  EXPECT_FALSE(model->canCloseReport());

  peer.answer("/dailyReport/setSectionStatus",
              DailyReportSection{.id = 2, .dailyReportId = 9, .status = ReportSectionStatus::done});
  model->toggleSection(2);
  ASSERT_TRUE(waitUntil([&] { return model->canCloseReport(); }));
  EXPECT_EQ(peer.sent("/dailyReport/setSectionStatus").front().value("status").toString(), "done");
  EXPECT_EQ(peer.calls(kOverview), 1);

  DailyReport closed = report().report;
  closed.closed = true;
  peer.answer("/dailyReport/close", closed);
  model->closeReport();
  ASSERT_TRUE(waitUntil([&] { return model->closed(); }));
  EXPECT_TRUE(model->canReopenReport());
  for (const auto& row : model->rows().records()) EXPECT_TRUE(row.readOnly);

  // Closed: nothing is sent, whatever QML asks.
  const auto before = peer.requests().size();
  model->toggleSection(2);
  model->typeItemText(11, "x");
  model->addPoint(1, "Nieuw");
  model->deletePoint(21);
  EXPECT_EQ(peer.requests().size(), before);

  peer.answer("/dailyReport/reopen", report().report);
  model->reopenReport();
  ASSERT_TRUE(waitUntil([&] { return !model->closed(); }));
  EXPECT_TRUE(model->canCloseReport());
}

TEST_F(DagverslagPageModelTest, PointsAreAddedAssignedAndDeletedByTheAnswer) {
  const auto model = started();
  peer.answer("/dailyReport/addPoint",
              DailyReportPoint{.id = 22, .dailyReportSectionId = 2, .text = "Vaatwasser lekt"});
  model->addPoint(2, "   ");  // blank: nothing
  model->addPoint(2, "  Vaatwasser lekt ");
  ASSERT_TRUE(waitUntil([&] { return model->rows().find(22 * 8 + 3) != nullptr; }));
  EXPECT_EQ(peer.sent("/dailyReport/addPoint").size(), 1u);
  EXPECT_EQ(peer.sent("/dailyReport/addPoint").front().value("text").toString(), "Vaatwasser lekt");
  // At the end of its own section, before its "Punt toevoegen".
  const auto& rows = model->rows().records();
  EXPECT_EQ(rows[rows.size() - 2].id, 22);

  // The assignee dialog: "Niemand" marked, then the users; choosing one sends its id.
  const QVariantList choices = model->assigneeChoices(21);
  ASSERT_EQ(choices.size(), 2);
  EXPECT_TRUE(choices[0].toMap().value("marked").toBool());
  EXPECT_TRUE(choices[0].toMap().value("userId").isNull());
  peer.answer("/dailyReport/setPointAssignee",
              DailyReportPoint{
                  .id = 21, .dailyReportSectionId = 1, .text = "Lamp kapot", .assignedUserId = 7});
  model->assignPoint(21, QVariant::fromValue<qint64>(7));
  ASSERT_TRUE(waitUntil([&] { return model->rows().find(21 * 8 + 3)->assignee == "Bram Jansen"; }));
  model->assignPoint(21, QVariant());
  ASSERT_TRUE(waitUntil([&] { return peer.sent("/dailyReport/setPointAssignee").size() == 2; }));
  EXPECT_TRUE(peer.sent("/dailyReport/setPointAssignee").back().value("userId").isNull());

  peer.answerNothing("/dailyReport/deletePoint");
  model->deletePoint(21);
  ASSERT_TRUE(waitUntil([&] { return model->rows().find(21 * 8 + 3) == nullptr; }));
  EXPECT_NE(model->rows().find(22 * 8 + 3), nullptr);
  EXPECT_EQ(peer.calls(kOverview), 1);
}

TEST_F(DagverslagPageModelTest, ARefusalIsAnnouncedAndChangesNothing) {
  const auto model = started();
  peer.refuse("/dailyReport/setPointDone", "Dit dagverslag is afgesloten.");
  model->togglePointDone(21);
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.last(), "Actie mislukt: Dit dagverslag is afgesloten.");
  EXPECT_FALSE(model->rows().find(21 * 8 + 3)->on);
}

TEST_F(DagverslagPageModelTest, TypingFasterThanTheServerAnswersStoresTheWholeTextLast) {
  const auto model = started();
  // The server is slow and answers with what it stored first: a stale "S".
  peer.answer(kItemText, DailyReportSectionItem{.id = 11, .dailyReportSectionId = 1, .text = "S"});
  peer.hold(kItemText);
  model->typeItemText(11, "S");
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kItemText) == 1; }));
  model->typeItemText(11, "Sl");
  model->typeItemText(12, "Druk");  // another field does not wait for this one
  model->typeItemText(11, "Sle");
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kItemText) == 2; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(peer.calls(kItemText), 2);  // one save per field under way
  EXPECT_EQ(model->itemText(11), "Sle");

  peer.release(kItemText);
  ASSERT_TRUE(waitUntil([&] { return globals.textSaves().idle(); }));
  EXPECT_EQ(textsSentFor(11), (QStringList{"S", "Sle"}));
  EXPECT_EQ(textsSentFor(12), (QStringList{"Druk"}));
  // The answers did not move the field back.
  EXPECT_EQ(model->itemText(11), "Sle");
  EXPECT_EQ(model->itemText(12), "Druk");
}

TEST_F(DagverslagPageModelTest, AReloadWhileTypingKeepsTheTextInItsOwnItem) {
  const auto model = started();
  peer.answer(kItemText, DailyReportSectionItem{.id = 11, .dailyReportSectionId = 1, .text = "3"});
  model->typeItemText(11, "3 uit");
  // A change elsewhere: the reload lists the items the other way round, with other texts.
  DailyReportOverview reordered = report();
  std::swap(reordered.sections[0].items[0], reordered.sections[0].items[1]);
  reordered.sections[0].items[0].item.text = "Iets anders";
  peer.answer(kOverview, reordered);
  peer.pushChange(1);
  ASSERT_TRUE(
      waitUntil([&] { return peer.calls(kOverview) == 2 && model->rows().records()[1].id == 12; }));
  EXPECT_EQ(model->itemText(11), "3 uit");
  EXPECT_EQ(model->itemText(12), "Iets anders");
}

TEST_F(DagverslagPageModelTest, ASaveWaitingWhenThePageClosesIsStillSent) {
  auto model = started();
  peer.answer(kItemText, DailyReportSectionItem{.id = 11, .dailyReportSectionId = 1, .text = "S"});
  peer.hold(kItemText);
  model->typeItemText(11, "S");
  ASSERT_TRUE(waitUntil([&] { return peer.calls(kItemText) == 1; }));
  model->typeItemText(11, "Sleutels 4");
  model.reset();

  peer.release(kItemText);
  EXPECT_TRUE(globals.textSaves().waitUntilIdle(std::chrono::seconds(5)));
  EXPECT_EQ(textsSentFor(11), (QStringList{"S", "Sleutels 4"}));
}

}  // namespace
}  // namespace dzr::dagverslag
