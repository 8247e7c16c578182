// A booking's detail page on screen as a screen reader meets it: its app bar has the M-number as
// its plain title, the back arrow and, for a planner only, "Planning bewerken", but no user menu;
// every control is named. Any QML warning fails the test.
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

}  // namespace
}  // namespace dzr::bookings
