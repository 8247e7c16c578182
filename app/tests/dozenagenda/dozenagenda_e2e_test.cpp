// The Dozenagenda page in a window against the real server with the demo day: the search over
// barcodes, the barcode look-up that opens the booking, a delivery registered with its barcodes
// (a double scan kept once), moved to another day with nothing else changed, its history sheet
// listing both changes from the server's change log, deleted; another desk hearing of each change
// live, and a delivery registered at that desk appearing on the page by itself. Any QML warning
// fails the test.
#include <algorithm>
#include <memory>

#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "common/notifier.hpp"
#include "date_picker_rules.hpp"
#include "dozenagenda/dozenagenda_page_model.hpp"
#include "live_system.hpp"
#include "page_end_to_end.hpp"
#include "qml_test.hpp"

namespace dzr::dozenagenda {
namespace {

using app::test::waitUntil;
using auth::test::await;

using DozenagendaEndToEnd = app::test::PageEndToEnd;

TEST_F(DozenagendaEndToEnd, SearchLookUpRegisterMoveDeleteAndFollowAnotherDesk) {
  auto* model = openPage<DozenagendaPageModel>("DozenagendaPage");
  ASSERT_TRUE(model);
  // The demo day's two deliveries, both today.
  ASSERT_TRUE(waitUntil([&] { return model->entries().count() == 2; }, 15000))
      << model->errorText().toStdString();

  // Part of a barcode, in other case, finds its delivery.
  model->view()->setSearchText(QStringLiteral(" demo0000003 "));
  ASSERT_EQ(model->view()->count(), 1);
  EXPECT_EQ(model->view()->index(0, 0).data(model->entries().role("mNumber")).toString(),
            "DEMO-1003");
  model->view()->setSearchText({});
  EXPECT_EQ(model->view()->count(), 2);

  // The look-up opens the booking of the delivery with that code; an unknown code says so.
  QSignalSpy bookings(model, &DozenagendaPageModel::bookingFound);
  QSignalSpy messages(&app::Notifier::instance(), &app::Notifier::message);
  model->lookUpBarcode(QStringLiteral("DEMO0000001"));
  ASSERT_TRUE(waitUntil([&] { return bookings.count() == 1; }, 10000));
  EXPECT_TRUE(bookings.at(0).at(1).toStringList().contains("M-nummer: DEMO-1001"));
  QObject* bookingDialog = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    bookingDialog = window->findChild<QObject*>(QStringLiteral("boxBookingDialog"));
    return bookingDialog && bookingDialog->property("opened").toBool();
  }));
  QMetaObject::invokeMethod(bookingDialog, "close");
  model->lookUpBarcode(QStringLiteral("GEEN-CODE"));
  ASSERT_TRUE(waitUntil([&] { return messages.count() == 1; }, 10000));
  EXPECT_EQ(messages.at(0).at(0).toString(), "Geen doos gevonden voor barcode \"GEEN-CODE\".");
  EXPECT_FALSE(model->lookingUp());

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

  // Registered with the day's bookings to choose from; a double scan keeps one chip.
  std::unique_ptr<BoxDraft> draft(model->newBox());
  ASSERT_TRUE(draft);
  ASSERT_TRUE(waitUntil([&] { return !draft->bookingsLoading(); }, 10000));
  EXPECT_TRUE(draft->hasBookings());
  draft->setMNumber(QStringLiteral(" E2E-1 "));
  draft->setOrganizationName(QStringLiteral("Stichting Test"));
  draft->increase();
  draft->addBarcode(QStringLiteral("E2E0001"));
  draft->addBarcode(QStringLiteral("E2E0001 "));
  draft->addBarcode(QStringLiteral("E2E0002"));
  EXPECT_EQ(draft->barcodes(), (QStringList{"E2E0001", "E2E0002"}));
  model->saveBox(draft.get());
  // Today, after the demo deliveries of today by M-number.
  ASSERT_TRUE(waitUntil(
      [&] {
        return model->entries().count() == 3 &&
               model->entries().records().back().entry.mNumber == "E2E-1";
      },
      10000));
  const BoxAgendaEntryOverview created = model->entries().records().back();
  const std::int64_t id = *created.entry.id;
  EXPECT_EQ(created.entry.boxCount, 2);
  EXPECT_EQ(created.barcodes.size(), 2u);
  ASSERT_TRUE(waitUntil([&] { return events > 0; }, 10000)) << "the other desk hears of it";

  // Moved two days on: only the day changes.
  const int beforeMove = events;
  std::unique_ptr<MoveDraft> move(model->moveBox(id));
  ASSERT_TRUE(move);
  const QDate today = calendarDate(app::todayAsUtc());
  model->saveMove(move.get(), controls::isoText(today.addDays(2)));
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto* o = model->entries().find(id);
        return o && o->entry.date == app::dayAsUtc(today.addDays(2));
      },
      10000));
  const BoxAgendaEntry moved = model->entries().find(id)->entry;
  EXPECT_EQ(moved.mNumber, "E2E-1");
  EXPECT_EQ(moved.organizationName, "Stichting Test");
  EXPECT_EQ(moved.boxCount, 2);
  ASSERT_TRUE(waitUntil([&] { return events > beforeMove; }, 10000));

  // The history sheet lists both changes.
  model->showHistory(id);
  QObject* sheet = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        sheet = window->findChild<QObject*>(QStringLiteral("boxHistorySheet"));
        return sheet && sheet->property("opened").toBool();
      },
      10000));
  EXPECT_EQ(sheet->property("title").toString(), "Historie — E2E-1");
  QStringList summaries;
  for (const auto& entry : model->history()->entries().records()) {
    summaries << QString::fromStdString(entry.summary);
  }
  ASSERT_EQ(summaries.size(), 2) << summaries.join(" | ").toStdString();
  const auto listed = [&](const QString& start) {
    return std::any_of(summaries.begin(), summaries.end(),
                       [&](const QString& s) { return s.startsWith(start); });
  };
  EXPECT_TRUE(listed("Aangemaakt: E2E-1 · Stichting Test")) << summaries.join(" | ").toStdString();
  EXPECT_TRUE(listed("Datum gewijzigd")) << summaries.join(" | ").toStdString();
  QQuickItem* list = app::test::findItem(window.get(), QStringLiteral("historyList"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->property("count").toInt(), 2);
  QMetaObject::invokeMethod(sheet, "close");
  ASSERT_TRUE(waitUntil([&] { return !sheet->property("visible").toBool(); }));

  // Deleted: gone from the list, and the other desk hears of it.
  const int beforeDelete = events;
  EXPECT_EQ(model->deleteQuestion(id), "E2E-1 · Stichting Test, 2 doos/dozen wordt verwijderd.");
  model->deleteBox(id);
  ASSERT_TRUE(waitUntil([&] { return !model->entries().find(id); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return events > beforeDelete; }, 10000));

  // A delivery registered at the other desk appears on the page by itself.
  ASSERT_TRUE(
      await(desk->boxAgenda.create(locationId, app::todayAsUtc(), "E2E-2", "Balie", 1, {})).value);
  EXPECT_TRUE(waitUntil(
      [&] {
        return std::any_of(
            model->entries().records().begin(), model->entries().records().end(),
            [](const BoxAgendaEntryOverview& o) { return o.entry.mNumber == "E2E-2"; });
      },
      10000));
  EXPECT_FALSE(model->loading());
}

}  // namespace
}  // namespace dzr::dozenagenda
