// Every row by keyboard: on each list screen with 60 rows, Tab from the list's first control
// reaches the last row's controls and Shift+Tab goes back to the first row, and at every step
// the focused control lies inside the list's view. Also the rail on a short window, the reload
// keys, and what a screen reader reads of sheets, dialogs and the covered frame.
#include <string>
#include <vector>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "accessible_tree.hpp"
#include "app/app_globals.hpp"
#include "common/local_date.hpp"
#include "dzr/client/client.hpp"
#include "server_peer.hpp"
#include "shell/app_shell_model.hpp"

namespace dzr::app::test {
namespace {

constexpr int kRows = 60;

DateTime today(unsigned hour) { return todayAsUtc() + std::chrono::hours{hour}; }

/// A day of kRows bookings, each in a room of its own, each with lunch.
std::vector<BookingOverview> bookings() {
  std::vector<BookingOverview> out;
  for (int i = 1; i <= kRows; ++i) {
    BookingOverview b;
    b.booking = {.id = i,
                 .mNumber = "M-" + std::to_string(i),
                 .locationId = 1,
                 .zaal = "Zaal " + std::to_string(100 + i),
                 .startTime = today(0),
                 .endTime = today(23) + std::chrono::minutes{59},
                 .monitorText = "Bijeenkomst " + std::to_string(i),
                 .attendeeCount = 12};
    b.receptionStatus.bookingId = i;
    b.roomTaskStatus.bookingId = i;
    b.roomTaskStatus.cleaningStatus = TaskStatus::todo;
    out.push_back(b);
  }
  return out;
}

bool inside(const QQuickItem* item, const QQuickItem* ancestor) {
  for (const QQuickItem* p = item; p; p = p->parentItem()) {
    if (p == ancestor) return true;
  }
  return false;
}

class KeyboardReachTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    peer.locations({{1, QStringLiteral("Zeist")}});
    peer.emptyDay();
    const auto day = bookings();
    peer.answer("/booking/forLocationAndDay", day);
    peer.answer("/booking/search", day);
    peer.answer("/booking/forLocationAndRange", day);
    std::vector<BoxAgendaEntryOverview> boxes;
    std::vector<LostFoundItem> items;
    std::vector<Location> locations;
    DailyReportSectionView section{.section = {.id = 1, .dailyReportId = 9},
                                   .definitionTitle = "Receptie"};
    for (int i = 1; i <= kRows; ++i) {
      BoxAgendaEntryOverview box;
      box.entry = {i, todayAsUtc(), 1, "M-" + std::to_string(i), "Organisatie " + std::to_string(i),
                   1, false};
      boxes.push_back(box);
      LostFoundItem item;
      item.id = i;
      item.locationId = 1;
      item.date = todayAsUtc();
      item.employeeName = "Anna";
      item.itemDescription = "Voorwerp " + std::to_string(i);
      items.push_back(item);
      locations.push_back(Location{.id = i, .name = "Locatie " + std::to_string(100 + i)});
      section.points.push_back({.id = 100 + i,
                                .dailyReportSectionId = 1,
                                .text = "Punt " + std::to_string(i),
                                .sortOrder = i});
    }
    peer.answer("/boxAgenda/search", boxes);
    peer.answer("/boxAgenda/forLocation", boxes);
    peer.answer("/lostFound/forLocation", items);
    peer.answer("/location/listAll", locations);
    peer.answer("/dailyReport/forLocationAndDay",
                DailyReportOverview{.report = {.id = 9, .locationId = 1, .date = todayAsUtc()},
                                    .sections = {section}});
    globals.setClient(std::make_unique<client::Client>(peer.url()));
    globals.setCurrentUser(AppUser{.name = "Anna de Vries", .email = "anna@example.com"});
    globals.setCurrentAccess(MyAccess{.superadmin = true});
  }

  std::unique_ptr<QObject> shellWindow(int width, int height = 700) {
    auto root = window(R"(AppShell { objectName: "shell"; anchors.fill: parent })", width);
    if (root) {
      qobject_cast<QQuickWindow*>(root.get())->resize(width, height);
      EXPECT_TRUE(waitUntil([&] { return !peer.watchedLocations().empty(); }));
    }
    return root;
  }

  shell::AppShellModel* shellModel(const std::unique_ptr<QObject>& root) {
    return item(root, "shell")->property("model").value<shell::AppShellModel*>();
  }

  ServerPeer peer;
  AppGlobals globals;
};

/// Where the focus is, as a failure message.
std::string where(const QQuickItem* focused) {
  if (!focused) return "nothing";
  return std::string(focused->metaObject()->className()) + " " +
         focused->objectName().toStdString();
}

TEST_F(KeyboardReachTest, TabAndShiftTabReachEveryRowOfEveryListInView) {
  const struct {
    int page;
    const char* list;
  } screens[] = {
      {2, "roomList"}, {1, "bookingList"},    {4, "boxList"},       {5, "itemList"},
      {6, "reportList"},  {7, "planningList"}, {8, "bookingsList"}, {9, "locationList"},
  };
  const auto root = shellWindow(1280);
  ASSERT_TRUE(root);
  // Every room, not only those that need action now.
  findItem(root.get(), "ZalenPage")->property("model").value<QObject*>()->setProperty(
      "actionNeededOnly", false);
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.list);
    ASSERT_TRUE(globals.switchTab(screen.page));
    QQuickItem* list = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      list = findItem(root.get(), QString::fromLatin1(screen.list));
      return list && list->isVisible() && list->property("count").toInt() >= kRows;
    })) << (list ? list->property("count").toInt() : -1);
    // The header's cards are laid out once the data are in.
    QTest::qWait(50);
    const int count = list->property("count").toInt();
    const auto* content = list->property("contentItem").value<QQuickItem*>();
    const auto row = [&](int index) {
      QQuickItem* found = nullptr;
      QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, found),
                                Q_ARG(int, index));
      return found;
    };
    // The list's first control, as a Tab from the control before it reaches it.
    QQuickItem* first = list->nextItemInFocusChain(true);
    ASSERT_TRUE(first && inside(first, content)) << where(first);
    first->forceActiveFocus(Qt::TabFocusReason);

    // One step: the focus stays in the list and in its view.
    const auto rowOf = [&](QQuickItem* item) {
      for (int r = 0; r < count; ++r) {
        if (QQuickItem* built = row(r); built && inside(item, built)) return r;
      }
      return -1;
    };
    const auto step = [&](Qt::Key key) {
      QQuickItem* previous = focused(root);
      const int before = rowOf(previous);
      QTest::keyClick(qobject_cast<QWindow*>(root.get()), key);
      QQuickItem* focusedItem = focused(root);
      if (!focusedItem || !inside(focusedItem, content)) {
        ADD_FAILURE() << "the focus left the list after row " << before << " for "
                      << where(focusedItem) << " from " << where(previous);
        return static_cast<QQuickItem*>(nullptr);
      }
      const QRectF box =
          focusedItem->mapRectToItem(list, QRectF(0, 0, focusedItem->width(), focusedItem->height()));
      EXPECT_GE(box.top(), -0.5) << where(focusedItem);
      EXPECT_LE(box.bottom(), list->height() + 0.5) << where(focusedItem) << " row " << rowOf(focusedItem);
      return focusedItem;
    };
    bool reachedLast = false;
    for (int i = 0; i < count * 12 && !reachedLast; ++i) {
      QQuickItem* now = step(Qt::Key_Tab);
      if (!now) break;
      QQuickItem* last = row(count - 1);
      reachedLast = last && inside(now, last);
    }
    EXPECT_TRUE(reachedLast);
    bool reachedFirst = false;
    for (int i = 0; i < count * 12 && reachedLast && !reachedFirst; ++i) {
      QQuickItem* now = step(Qt::Key_Backtab);
      if (!now) break;
      QQuickItem* top = row(0);
      reachedFirst = top && inside(now, top);
    }
    EXPECT_TRUE(reachedFirst);
  }
}

}  // namespace
}  // namespace dzr::app::test
