// The Voorwerpen page in a window against the real server with the demo day: an item registered,
// claimed and picked up through the page's view-model, its history sheet listing those changes
// from the server's change log, another desk hearing of each change live, and an item registered
// at that desk appearing in front on the page without a reload asked for. Any QML warning fails
// the test.
#include <algorithm>
#include <memory>

#include <QQuickItem>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "live_system.hpp"
#include "page_end_to_end.hpp"
#include "qml_test.hpp"
#include "voorwerpen/voorwerpen_page_model.hpp"

namespace dzr::voorwerpen {
namespace {

using app::test::waitUntil;
using auth::test::await;

using VoorwerpenEndToEnd = app::test::PageEndToEnd;

TEST_F(VoorwerpenEndToEnd, RegisterClaimPickUpShowInTheHistoryAndReachAnotherDeskLive) {
  auto* model = openPage<VoorwerpenPageModel>("VoorwerpenPage");
  ASSERT_TRUE(model);
  // The demo day's open and claimed items.
  ASSERT_TRUE(waitUntil([&] { return model->items().count() >= 2; }, 15000))
      << model->errorText().toStdString();
  const auto demoCount = model->items().count();

  // The other desk watches the location from here on.
  const auto watch = desk->realtime.watchLocation(locationId);
  bool open = false;
  int events = 0;
  QObject::connect(watch.get(), &client::MethodStreamSubscription::opened, [&] { open = true; });
  QObject::connect(watch.get(), &client::LocationWatch::changed, [&] { ++events; });
  ASSERT_TRUE(waitUntil([&] { return open; }, 10000));
  ASSERT_TRUE(waitUntil([&] {
    return model->watch() &&
           model->watch()->state() == client::MethodStreamSubscription::State::open;
  }));

  // Registered: in front at once.
  std::unique_ptr<NewItemDraft> draft(model->newItem());
  ASSERT_TRUE(draft);
  draft->setItemDescription("Blauwe sjaal");
  draft->setEmployeeName("Receptie");
  draft->setZaal("Zaal 3");
  model->saveItem(draft.get());
  ASSERT_TRUE(waitUntil(
      [&] {
        return model->items().count() == demoCount + 1 &&
               model->items().records().front().itemDescription == "Blauwe sjaal";
      },
      10000));
  const std::int64_t id = *model->items().records().front().id;
  ASSERT_TRUE(waitUntil([&] { return events > 0; }, 10000)) << "the other desk hears of it";

  // Claimed, then picked up.
  const int beforeClaim = events;
  std::unique_ptr<ClaimDraft> claim(model->claimItem(id));
  ASSERT_TRUE(claim);
  claim->setName("Petra Smit");
  claim->setContact("06-11112222");
  model->saveClaim(claim.get());
  ASSERT_TRUE(waitUntil([&] { return model->items().find(id)->status == LostFoundStatus::claimed; },
                        10000));
  std::unique_ptr<PickupDraft> pickup(model->pickUpItem(id));
  ASSERT_TRUE(pickup);
  pickup->setName("Sanne");
  model->savePickup(pickup.get());
  ASSERT_TRUE(waitUntil(
      [&] { return model->items().find(id)->status == LostFoundStatus::pickedUp; }, 10000));

  // The other desk reads the item again on every event it hears, until it is handed over (the
  // server's last event comes after the last change).
  std::optional<LostFoundItem> atDesk;
  int readAt = beforeClaim;
  for (int round = 0; round < 5 && !(atDesk && atDesk->status == LostFoundStatus::pickedUp);
       ++round) {
    ASSERT_TRUE(waitUntil([&] { return events > readAt; }, 10000));
    readAt = events;
    const auto all = await(desk->lostFound.forLocation(locationId, true));
    ASSERT_TRUE(all.value) << all.failure;
    const auto it = std::find_if(all.value->begin(), all.value->end(),
                                 [&](const LostFoundItem& i) { return i.id == id; });
    ASSERT_NE(it, all.value->end());
    atDesk = *it;
  }
  ASSERT_TRUE(atDesk);
  EXPECT_EQ(atDesk->status, LostFoundStatus::pickedUp);
  EXPECT_EQ(atDesk->pickedUpByEmployeeName, "Sanne");

  // The history sheet lists the three changes. The live reload takes the handed-over item off
  // the list; "Toon opgehaald" brings it back.
  model->setShowPickedUp(true);
  ASSERT_TRUE(waitUntil([&] { return !model->loading() && model->items().find(id); }, 10000));
  model->showHistory(id);
  QObject* sheet = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        sheet = window->findChild<QObject*>(QStringLiteral("historySheet"));
        return sheet && sheet->property("opened").toBool();
      },
      10000));
  EXPECT_EQ(sheet->property("title").toString(), "Historie — Blauwe sjaal");
  const auto& entries = model->history()->entries();
  ASSERT_EQ(entries.count(), 3);
  QStringList summaries;
  for (const auto& entry : entries.records()) summaries << QString::fromStdString(entry.summary);
  const auto listed = [&](const QString& start) {
    return std::any_of(summaries.begin(), summaries.end(),
                       [&](const QString& s) { return s.startsWith(start); });
  };
  EXPECT_TRUE(listed("Geregistreerd: Blauwe sjaal")) << summaries.join(" | ").toStdString();
  EXPECT_TRUE(listed("Geclaimd door Petra Smit (06-11112222)"));
  EXPECT_TRUE(listed("Opgehaald, overhandigd door Sanne"));
  QQuickItem* list = app::test::findItem(window.get(), QStringLiteral("historyList"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->property("count").toInt(), 3);
  QMetaObject::invokeMethod(sheet, "close");
  ASSERT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); }));

  // An item registered at the other desk appears in front on the page by itself.
  model->setShowPickedUp(false);
  ASSERT_TRUE(waitUntil([&] { return !model->loading() && !model->items().find(id); }, 10000));
  ASSERT_TRUE(await(desk->lostFound.create(locationId, app::nowAsUtc(), "Zaalzet", "Leesbril",
                                           std::nullopt, std::nullopt, std::nullopt))
                  .value);
  EXPECT_TRUE(waitUntil(
      [&] {
        return !model->items().records().empty() &&
               model->items().records().front().itemDescription == "Leesbril";
      },
      10000));
  EXPECT_FALSE(model->loading());
}

}  // namespace
}  // namespace dzr::voorwerpen
