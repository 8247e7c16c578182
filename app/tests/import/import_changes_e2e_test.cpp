// What an import changed, end to end: Receptie open at one desk, a later Draaiboek imported at
// another moves a booking and changes its guests, the banner and the row's mark come up live;
// "Gezien" takes them away there, while a second user with the reception's right still has
// them unseen. Any QML warning fails the test.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include <QQuickItem>

#include <gtest/gtest.h>

#include "common/import_changes.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "page_end_to_end.hpp"
#include "qml_test.hpp"
#include "receptie/receptie_page_model.hpp"
#include "workbooks.hpp"

namespace dzr::imports {
namespace {

using app::test::waitUntil;
using auth::test::await;
using import::testing::Empty;
using State = client::MethodStreamSubscription::State;

ByteData draaiboek(const std::string& room, double guests) {
  const std::string day = app::fmtFullDate(app::todayAsUtc()).toStdString();
  const auto bytes = import::testing::xlsx(
      {{"M-nummer", "Datum", "Begintijd", "Eindtijd", "Zaal", "Omschrijving", "Organisatie",
        "Debiteurnummer", "Aantal personen", "Opstelling", "Status"},
       {"M-32001", day, "09:00", "17:00", room, "Jaarcongres", "Acme BV", "4711", guests, Empty{},
        "Definitief"}});
  return ByteData{bytes};
}

class ImportChangesEndToEnd : public app::test::PageEndToEnd {
 protected:
  /// Bram, invited at the location with a role that gives the reception's right.
  std::unique_ptr<client::Client> bramWithReceptie() {
    const auto invited =
        await(desk->appUser.invite("Bram Jansen", "bram.jansen@example.com", locationId));
    EXPECT_TRUE(invited.value) << invited.failure;
    const auto role =
        await(desk->role.create("Receptie", RoleScope::location, locationId, {"receptie"}));
    EXPECT_TRUE(role.value) << role.failure;
    if (!invited.value || !role.value) return nullptr;
    const auto given = await(desk->userRoleAssignment.assign(*invited.value->id, *role.value->id,
                                                             locationId, {}, {}));
    EXPECT_TRUE(given.value) << given.failure;
    std::string failure;
    auto bram = system->newClientAs(QStringLiteral("bram"), failure);
    EXPECT_TRUE(bram) << failure;
    return bram;
  }

  std::int64_t imported(const ByteData& bytes) {
    const auto result = await(desk->import_.importDraaiboek(locationId, bytes), 30000);
    EXPECT_TRUE(result.value) << result.failure;
    return result.value ? result.value->importRunId : 0;
  }

  std::vector<ChangeLogEntry> changesFor(client::Client& client) {
    const auto entries =
        await(client.changeLog.importChangesForLocationAndDay(locationId, app::todayAsUtc()));
    EXPECT_TRUE(entries.value) << entries.failure;
    return entries.value.value_or(std::vector<ChangeLogEntry>{});
  }
};

TEST_F(ImportChangesEndToEnd, AnImportAtOneDeskShowsAtAnotherUntilSeenThereAndStaysForAnother) {
  const auto bram = bramWithReceptie();
  ASSERT_TRUE(bram);

  // The morning's export, seen by Anna already.
  ASSERT_NE(imported(draaiboek("Zaal 1", 40)), 0);
  std::vector<std::int64_t> earlier;
  for (const ChangeLogEntry& e : changesFor(*desk)) earlier.push_back(*e.id);
  ASSERT_FALSE(earlier.empty());
  ASSERT_TRUE(await(desk->changeLog.markSeen(locationId, earlier)).value);

  auto* model = openPage<receptie::ReceptiePageModel>("ReceptiePage");
  ASSERT_TRUE(model);
  ASSERT_TRUE(waitUntil([&] { return model->rows()->rowCount() > 0; }, 15000))
      << model->errorText().toStdString();
  app::ImportChanges& changes = *model->importChangesObject();
  QQuickItem* banner = app::test::findItem(window.get(), QStringLiteral("importBanner"));
  ASSERT_TRUE(banner);
  EXPECT_FALSE(banner->isVisible());
  // The page follows the location's stream before the other desk imports.
  ASSERT_TRUE(waitUntil([&] { return model->watch() && model->watch()->state() == State::open; },
                        10000));

  // A later export at the other desk: the booking moves and has more guests.
  const std::int64_t run = imported(draaiboek("Zaal 5", 55));
  ASSERT_NE(run, 0);
  ASSERT_TRUE(waitUntil([&] { return banner->isVisible(); }, 10000));
  const auto unseen = changes.unseen();
  ASSERT_EQ(unseen.size(), 2u);
  EXPECT_TRUE(std::all_of(unseen.begin(), unseen.end(),
                          [&](const ChangeLogEntry& e) { return e.importRunId == run; }));
  EXPECT_TRUE(changes.bannerText().startsWith(QStringLiteral("2 wijzigingen uit de import van ")))
      << changes.bannerText().toStdString();
  const std::int64_t bookingId = *unseen.front().bookingId;
  ASSERT_TRUE(changes.changedRows().contains(bookingId));
  EXPECT_EQ(changes.changedRows().at(bookingId).was,
            (std::map<std::string, QString>{{"attendeeCount", "40"}, {"room", "Zaal 1"}}));
  QQuickItem* row = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    return (row = app::test::findItem(window.get(), QStringLiteral("bookingRow_%1").arg(bookingId)));
  }));
  QQuickItem* mark = app::test::findItem(row, QStringLiteral("changedMark"));
  ASSERT_TRUE(mark);
  EXPECT_TRUE(mark->isVisible());

  // "Gezien" at this desk.
  QMetaObject::invokeMethod(banner, "openSheet");
  auto* sheet = window->findChild<QObject*>(QStringLiteral("importChangesSheet"));
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
  QMetaObject::invokeMethod(app::test::findItem(window.get(), QStringLiteral("importSeenButton")),
                            "clicked");
  ASSERT_TRUE(waitUntil([&] { return !banner->isVisible(); }, 10000));
  EXPECT_FALSE(mark->isVisible());
  for (const ChangeLogEntry& e : changesFor(*desk)) {
    EXPECT_TRUE(e.seen.value_or(false)) << e.summary;
  }

  // Bram's Receptie still has them.
  app::ImportChanges bramsChanges(app::ImportScreen::Receptie);
  auto loaded = bramsChanges.fetch(*bram, locationId, app::todayAsUtc());
  ASSERT_TRUE(waitUntil([&] { return loaded.isFinished(); }, 10000));
  loaded.result()();
  EXPECT_TRUE(bramsChanges.shown());
  std::vector<std::int64_t> bramsIds;
  for (const ChangeLogEntry& e : bramsChanges.unseen()) bramsIds.push_back(*e.id);
  for (const ChangeLogEntry& e : unseen) {
    EXPECT_NE(std::find(bramsIds.begin(), bramsIds.end(), *e.id), bramsIds.end()) << e.summary;
  }
}

}  // namespace
}  // namespace dzr::imports
