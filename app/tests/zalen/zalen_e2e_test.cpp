// The Zalen view-model with the real server and the demo day: a key handed in at reception on
// another desk makes the room's cleaning due here, the cleaning and the setup are moved on, and
// a compulsory checklist keeps the setup from being done until every point is ticked.
#include <algorithm>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "common/notifier.hpp"
#include "page_end_to_end.hpp"
#include "zalen/zalen_page_model.hpp"

namespace dzr::zalen {
namespace {

using app::test::waitUntil;
using auth::test::await;

const RoomCard* cardOf(const ZalenPageModel& model, const QString& name) {
  const auto& cards = model.cards().records();
  const auto found = std::ranges::find(cards, name, &RoomCard::name);
  return found == cards.end() ? nullptr : &*found;
}

using ZalenEndToEnd = app::test::PageEndToEnd;

TEST_F(ZalenEndToEnd, AKeyHandedInElsewhereMakesTheRoomWorkAndTheChecklistGuardsTheSetup) {
  ASSERT_TRUE(await(desk->location.setRequireSetupChecklist(locationId, true)).value);

  signIn();
  QStringList messages;
  QObject receiver;
  QObject::connect(&app::Notifier::instance(), &app::Notifier::message, &receiver,
                   [&](const QString& text) { messages << text; });
  ZalenPageModel model;
  model.start();
  ASSERT_TRUE(waitUntil([&] { return !model.loading() && model.watch(); }, 15000));
  ASSERT_EQ(model.face(), app::PageViewModel::Face::Content) << model.errorText().toStdString();
  EXPECT_TRUE(model.checklistRequired());

  // The three-day training in Zaal 5: its guests still have the key; tomorrow they are back.
  const RoomCard* zaal5 = cardOf(model, "Zaal 5");
  ASSERT_TRUE(zaal5);
  EXPECT_EQ(zaal5->cleaning.text, "Wacht op sleutelinlevering");
  EXPECT_FALSE(zaal5->setup.tappable);
  EXPECT_TRUE(zaal5->nextLine.startsWith("Volgende: ")) << zaal5->nextLine.toStdString();
  const std::int64_t trainingId = zaal5->bookingId;

  // Reception takes the key back at another desk: the page hears of it.
  ASSERT_TRUE(await(desk->booking.setKeyStatus(trainingId, KeyStatus::returned)).value);
  ASSERT_TRUE(waitUntil([&] { return cardOf(model, "Zaal 5")->cleaning.tappable; }, 10000));
  EXPECT_EQ(cardOf(model, "Zaal 5")->cleaning.text, "Te doen");
  EXPECT_EQ(cardOf(model, "Zaal 5")->status, RoomStatus::todo);
  // Set up today for tomorrow's day of the run, with its checklist.
  ASSERT_TRUE(cardOf(model, "Zaal 5")->setup.tappable);
  ASSERT_TRUE(cardOf(model, "Zaal 5")->checklistShown);
  const std::vector<ChecklistLine> checklist = cardOf(model, "Zaal 5")->checklist;
  ASSERT_FALSE(checklist.empty());

  const auto shows = [&](auto field, const char* text) {
    return waitUntil([&] { return (cardOf(model, "Zaal 5")->*field).text == text; }, 10000);
  };
  model.cycleCleaning(trainingId);
  ASSERT_TRUE(shows(&RoomCard::cleaning, "Bezig"));
  EXPECT_EQ(cardOf(model, "Zaal 5")->status, RoomStatus::bezig);
  model.cycleCleaning(trainingId);
  ASSERT_TRUE(shows(&RoomCard::cleaning, "Klaar"));
  model.cycleSetup(trainingId);
  ASSERT_TRUE(shows(&RoomCard::setup, "Bezig"));

  // Done is refused while a point of the compulsory checklist is open.
  model.cycleSetup(trainingId);
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }, 10000));
  EXPECT_TRUE(messages.front().startsWith("Actie mislukt: ")) << messages.front().toStdString();
  EXPECT_EQ(cardOf(model, "Zaal 5")->setup.text, "Bezig");

  for (const ChecklistLine& line : checklist) model.toggleChecklistItem(line.itemId);
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto& lines = cardOf(model, "Zaal 5")->checklist;
        return std::ranges::all_of(lines, &ChecklistLine::done);
      },
      10000));
  model.cycleSetup(trainingId);
  ASSERT_TRUE(shows(&RoomCard::setup, "Klaar"));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(cardOf(model, "Zaal 5")->status, RoomStatus::klaar);
}

}  // namespace
}  // namespace dzr::zalen
