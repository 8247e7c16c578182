// A booking's detail page on screen as a screen reader meets it: its app bar has the M-number as
// its plain title, the back arrow and, for a planner only, "Planning bewerken", but no user menu;
// every control is named; its "Historie" lists the booking's changes as the history sheet does,
// or says in a plain line that there are none. Any QML warning fails the test.
#include <QQmlContext>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "bookings/booking_detail_model.hpp"
#include "dzr/client/client.hpp"
#include "page_on_screen.hpp"
#include "server_peer.hpp"

namespace dzr::bookings {
namespace {

using app::test::findItem;
using app::test::readTree;

class BookingDetailOnScreen : public app::test::PageOnScreen {
 protected:
  std::unique_ptr<QObject> page(BookingDetailModel& detail) {
    engine->rootContext()->setContextProperty(QStringLiteral("shownDetail"), &detail);
    return window(R"(BookingDetailPage { anchors.fill: parent; detail: shownDetail })");
  }

  static BookingOverview teamdag() {
    BookingOverview b;
    b.booking = {.id = 7,
                 .mNumber = "M-24018",
                 .zaal = "Zaal 1",
                 .startTime = makeDateTime(2026, 12, 16, 9, 0),
                 .endTime = makeDateTime(2026, 12, 16, 17, 0),
                 .monitorText = "Teamdag Gemeente Zeist",
                 .attendeeCount = 24};
    return b;
  }
};

TEST_F(BookingDetailOnScreen, TheAppBarHasThePlainMNumberAndNoUserMenu) {
  for (const bool planner : {true, false}) {
    SCOPED_TRACE(planner ? "planner" : "not a planner");
    BookingDetailModel detail(teamdag(), planner);
    const auto root = page(detail);
    ASSERT_TRUE(root);
    const auto nodes = readTree(root.get());
    EXPECT_EQ(app::test::namelessControls(nodes), std::vector<std::string>{});
    EXPECT_TRUE(find(nodes, "M-24018", QAccessible::StaticText));
    EXPECT_TRUE(find(nodes, "Terug", QAccessible::Button));
    EXPECT_EQ(find(nodes, "Planning bewerken", QAccessible::Button) != nullptr, planner);
    EXPECT_FALSE(findItem(root.get(), QStringLiteral("userMenuButton"))->isVisible());
    EXPECT_FALSE(findItem(root.get(), QStringLiteral("brandWordmark")));
  }
}

TEST_F(BookingDetailOnScreen, HistorieListsTheChangesOrSaysThereAreNone) {
  peer.answer("/changeLog/forEntity", std::vector<ChangeLogEntry>{});
  {
    BookingDetailModel detail(teamdag(), false);
    const auto root = page(detail);
    ASSERT_TRUE(root);
    ASSERT_TRUE(app::test::waitUntil([&] { return detail.historyNote() != "Laden…"; }));
    const auto nodes = readTree(root.get());
    EXPECT_TRUE(find(nodes, "Historie", QAccessible::StaticText));
    EXPECT_TRUE(find(nodes, "Nog geen wijzigingen.", QAccessible::StaticText));
  }

  peer.answer("/changeLog/forEntity",
              std::vector<ChangeLogEntry>{{.id = 1,
                                           .entityType = "booking",
                                           .entityId = 7,
                                           .userName = "Anna de Vries",
                                           .summary = "Sleutel: Nog niet → Uitgegeven",
                                           .createdAt = makeDateTime(2026, 12, 16, 9, 12)}});
  BookingDetailModel detail(teamdag(), false);
  const auto root = page(detail);
  ASSERT_TRUE(root);
  ASSERT_TRUE(app::test::waitUntil([&] { return detail.history().count() == 1; }));
  const auto nodes = readTree(root.get());
  EXPECT_TRUE(find(nodes, "Sleutel: Nog niet → Uitgegeven", QAccessible::StaticText));
  EXPECT_TRUE(find(nodes, "16-12-2026 09:12 · Anna de Vries", QAccessible::StaticText));
  EXPECT_FALSE(find(nodes, "Nog geen wijzigingen."));
}

}  // namespace
}  // namespace dzr::bookings
